/*
 * Creates, recognises and compacts library files, which are SQLite databases with one fixed
 * schema. Creation builds the table from fieldNames(), and the check of an open database compares
 * its columns with that same list, so a changed field name or order makes existing libraries fail
 * the check. Nothing is kept between calls: create and compact open their own connection, while
 * the two table functions work on one that the caller has opened.
 */
#include "library/LibraryFile.h"

#include "library/LiteratureRecord.h"
#include "library/SqliteDatabase.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zitavo {

const QString &LibraryFile::localeString()
{
    static const QString locale = QStringLiteral(";LANGID=0x0809;CP=1252;COUNTRY=0");
    return locale;
}

bool LibraryFile::createLiteratureTable(SqliteDatabase &db, QString *error)
{
    QString columns = QStringLiteral("PNum INTEGER PRIMARY KEY AUTOINCREMENT");
    for (const QString &name : fieldNames())
        columns += QStringLiteral(", %1 TEXT DEFAULT ''").arg(name);
    // The first arg() fills %1; the two-argument call then fills %2 and %3 in one pass, so a
    // percent sign in the columns is not taken for a marker. The locale stands between plain
    // quotes and must hold no apostrophe.
    const QString sql = QStringLiteral("PRAGMA application_id = %1;"
                                       "BEGIN;"
                                       "CREATE TABLE Literature (%2);"
                                       "CREATE UNIQUE INDEX PrimaryKey ON Literature (PNum);"
                                       "CREATE TABLE LibraryProperties (Name TEXT PRIMARY KEY, Value TEXT);"
                                       "INSERT INTO LibraryProperties VALUES ('Locale', '%3');"
                                       "COMMIT;")
                            .arg(kApplicationId)
                            .arg(columns, localeString());
    if (!db.exec(sql)) {
        if (error)
            *error = db.errorMessage();
        // Ends the transaction a failing statement may have left open; the message is taken first,
        // as this call could replace it.
        db.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

bool LibraryFile::create(const QString &path, QString *error)
{
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone counts as absent; isSymLink() catches
    // it.
    if (info.exists() || info.isSymLink()) {
        if (error)
            *error = QStringLiteral("The file already exists.");
        return false;
    }
    if (!info.absoluteDir().exists()) {
        if (error)
            *error = QStringLiteral("The folder does not exist.");
        return false;
    }
    bool ok = false;
    {
        // The inner block ends the connection's life before a failed file is removed.
        SqliteDatabase db;
        ok = db.open(path, SqliteDatabase::Mode::Create) && createLiteratureTable(db, error);
        // createLiteratureTable reports its own failure, a failed open does not; the caller must
        // pass in an empty string for this to work.
        if (!ok && error && error->isEmpty())
            *error = db.errorMessage();
    }
    if (!ok)
        QFile::remove(path);
    return ok;
}

bool LibraryFile::hasDatabaseHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Fifteen characters and the closing zero byte make 16; a shorter file yields fewer bytes and
    // compares unequal.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

bool LibraryFile::hasLiteratureTable(SqliteDatabase &db)
{
    SqliteStatement st = db.prepare(QStringLiteral("PRAGMA table_info(Literature)"));
    QStringList expected = fieldNames();
    expected.prepend(QStringLiteral("PNum"));
    QStringList found;
    while (st.step())
        found.append(st.columnText(1));
    // Tells a finished listing from one cut short by an error. A missing table also finishes, with
    // no rows, and fails the size comparison.
    if (st.errorCode() != 101 /* SQLITE_DONE */)
        return false;
    if (found.size() != expected.size())
        return false;
    for (int i = 0; i < found.size(); ++i)
        if (found.at(i).compare(expected.at(i), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

bool LibraryFile::compact(const QString &source, const QString &target, QString *error)
{
    SqliteDatabase db;
    if (!db.open(source, SqliteDatabase::Mode::ReadOnly)) {
        if (error)
            *error = db.errorMessage();
        return false;
    }
    // Lies beside the target, so the rename stays within one folder: "books.bak" may go through
    // "books.bak.tmp4711". VACUUM INTO refuses a file that already has content, hence the removal.
    const QString temp = target + QStringLiteral(".tmp%1").arg(QRandomGenerator::global()->generate() % 1000000);
    QFile::remove(temp);
    SqliteStatement st = db.prepare(QStringLiteral("VACUUM INTO ?"));
    st.bind(1, temp);
    if (!st.exec()) {
        if (error)
            *error = st.errorMessage();
        QFile::remove(temp);
        return false;
    }
    db.close();
    // On POSIX systems rename replaces an existing target in one step, so an older copy stays
    // whole until the new one takes its name.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        return false;
    }
    return true;
}

} // namespace zitavo
