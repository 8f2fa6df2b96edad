#include "library/SearchIndex.h"

#include "library/CriteriaFunctions.h"
#include "library/LiteratureRecord.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <climits>

namespace zitavo {

namespace {

// Records per chunk of the build: step is asked between chunks. Every statement that writes
// the index ends by writing out the terms it gathered as a new segment, which later merges read
// and write again; so the chunks grow while they take less than the chunk time, and the build
// writes few and large segments.
constexpr int kFirstChunk = 400;
constexpr int kLargestChunk = 1 << 20;
// The terms the index gathers in memory before it writes them out (SQLite's default is 1 MB):
// fewer and larger segments make the build and bulk imports faster by about a third.
constexpr int kGatherBytes = 32 * 1024 * 1024;
// The highest PNum that the index holds, in LibraryProperties; INT_MAX once complete.
const QString kThroughName = QStringLiteral("SearchIndexThrough");

QString through()
{
    return QStringLiteral("(SELECT CAST(Value AS INTEGER) FROM LibraryProperties WHERE Name = '%1')").arg(kThroughName);
}

QString columns(const QString &prefix)
{
    QStringList list;
    for (Field field : allFields())
        if (SearchIndex::covers(field))
            list << prefix + fieldName(field);
    return list.join(QStringLiteral(", "));
}

// The statement that moves the mark of how far the index goes (bound to the new value).
SqliteStatement prepareMark(const SqliteDatabase &db)
{
    return db.prepare(QStringLiteral("UPDATE LibraryProperties SET Value = ? WHERE Name = '%1'").arg(kThroughName));
}

bool run(SqliteDatabase &db, const QString &sql, QString *error)
{
    if (db.exec(sql))
        return true;
    if (error)
        *error = db.errorMessage();
    return false;
}

qint64 scalar(const SqliteDatabase &db, const QString &sql, qint64 fallback)
{
    SqliteStatement st = db.prepare(sql);
    return st.step() ? st.columnInt(0) : fallback;
}

// SQLite's trigram index reads a text only up to its first NUL character, where the scan reads
// it whole: a text with a NUL goes into the index behind a mark (three U+0001), which the index
// reads before the NUL and every search through the index takes as a candidate besides its
// trigrams (see kNulMark). A text without a NUL goes in as it is. An index built before held the
// plain texts; what fills it or takes from it must write them as its triggers do.
// The triggers and the view that the index reads its texts from (for SQLite's own rebuild and
// check of it) must work for every program that opens the library: they say it in SQL. The
// build and the import, which run here, call the function that does the same in one pass.
enum class ValueForm { Sql, NamedSql, Function };

QString values(const QString &prefix, bool marked, ValueForm form = ValueForm::Sql)
{
    if (!marked)
        return columns(prefix);
    QStringList list;
    for (Field field : allFields()) {
        if (!SearchIndex::covers(field))
            continue;
        const QString column = prefix + fieldName(field);
        if (form == ValueForm::Function)
            list << QStringLiteral("%1(%2)").arg(QLatin1String(kIndexTextFunction), column);
        else
            list << QStringLiteral("CASE WHEN instr(%1, char(0)) > 0 THEN char(1, 1, 1) || %1 ELSE %1 END%2")
                        .arg(column,
                             form == ValueForm::NamedSql ? QStringLiteral(" AS ") + fieldName(field) : QString());
    }
    return list.join(QStringLiteral(", "));
}

// Whether the index of db (if any) holds the texts with a NUL behind the mark: always so for an
// index built from now on, and as its own triggers say for one that exists.
bool marksNul(const SqliteDatabase &db)
{
    return !SearchIndex::exists(db) ||
           scalar(db,
                  QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name = '%1Insert' "
                                 "AND instr(sql, 'char(0)') > 0")
                      .arg(QLatin1String(SearchIndex::kTable)),
                  0) > 0;
}

} // namespace

bool SearchIndex::exists(const SqliteDatabase &db)
{
    return scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(QLatin1String(kTable)),
                  0) > 0;
}

bool SearchIndex::isReady(const SqliteDatabase &db)
{
    return exists(db) && scalar(db, QStringLiteral("SELECT ") + through(), 0) >= INT_MAX;
}

SearchIndex::Result SearchIndex::build(SqliteDatabase &db, const std::function<bool(int percent)> &step, QString *error,
                                       int chunkTime)
{
    const QString table = QLatin1String(kTable);
    const QString cols = columns(QString());
    // Asked before the schema below makes the index exist.
    const bool nul = marksNul(db);
    const QString when = QStringLiteral(" <= ") + through();
    // Triggers touch only the part already built; later records are read by the build itself.
    // The index's texts as the index holds them: SQLite's own rebuild and check of the index
    // read them there.
    const QString content = nul ? table + QStringLiteral("Text") : QStringLiteral("Literature");
    const QString view = nul ? QStringLiteral("CREATE VIEW IF NOT EXISTS %1 AS SELECT PNum, %2 FROM Literature;")
                                   .arg(content, values(QString(), true, ValueForm::NamedSql))
                             : QString();
    const QString schema =
        view +
        QStringLiteral("CREATE TABLE IF NOT EXISTS LibraryProperties (Name TEXT PRIMARY KEY, Value TEXT);"
                       "INSERT OR IGNORE INTO LibraryProperties VALUES ('%5', '%6');"
                       "CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5(%2, content='%9', content_rowid='PNum', "
                       "tokenize='trigram', detail='none', columnsize=0);"
                       "INSERT INTO %1(%1, rank) VALUES ('hashsize', %8);"
                       "CREATE TRIGGER IF NOT EXISTS %1Insert AFTER INSERT ON Literature WHEN new.PNum %4 BEGIN "
                       "INSERT INTO %1(rowid, %2) VALUES (new.PNum, %3); END;"
                       "CREATE TRIGGER IF NOT EXISTS %1Delete AFTER DELETE ON Literature WHEN old.PNum %4 BEGIN "
                       "INSERT INTO %1(%1, rowid, %2) VALUES ('delete', old.PNum, %7); END;"
                       "CREATE TRIGGER IF NOT EXISTS %1Update AFTER UPDATE OF PNum, %2 ON Literature BEGIN "
                       "INSERT INTO %1(%1, rowid, %2) SELECT 'delete', old.PNum, %7 WHERE old.PNum %4; "
                       "INSERT INTO %1(rowid, %2) SELECT new.PNum, %3 WHERE new.PNum %4; END;")
            .arg(table, cols, values(QStringLiteral("new."), nul), when, kThroughName)
            .arg(qint64(INT_MIN) - 1)
            .arg(values(QStringLiteral("old."), nul))
            .arg(kGatherBytes)
            .arg(content);
    if (!run(db, schema, error))
        return Result::Failed;
    const qint64 first = scalar(db, QStringLiteral("SELECT min(PNum) FROM Literature"), 0);
    const qint64 last = scalar(db, QStringLiteral("SELECT max(PNum) FROM Literature"), 0);
    SqliteStatement next = db.prepare(
        QStringLiteral("SELECT max(PNum) FROM (SELECT PNum FROM Literature WHERE PNum > ? ORDER BY PNum LIMIT ?)"));
    SqliteStatement fill = db.prepare(
        QStringLiteral("INSERT INTO %1(rowid, %2) SELECT PNum, %3 FROM Literature WHERE PNum > ? AND PNum <= ?")
            .arg(table, cols, values(QString(), nul, ValueForm::Function)));
    SqliteStatement mark = prepareMark(db);
    if (!next.isValid() || !fill.isValid() || !mark.isValid()) {
        if (error)
            *error = db.errorMessage();
        return Result::Failed;
    }
    int chunk = kFirstChunk;
    QElapsedTimer timer;
    for (;;) {
        const qint64 done = scalar(db, QStringLiteral("SELECT ") + through(), 0);
        if (done >= INT_MAX)
            return Result::Built;
        const int percent =
            last > first ? int(std::clamp<qint64>((done - first) * 100 / (last - first + 1), 0, 99)) : 0;
        if (step && !step(percent))
            return Result::Stopped;
        next.reset();
        next.bind(1, done);
        next.bind(2, chunk);
        if (!next.step()) {
            if (error)
                *error = next.errorMessage();
            return Result::Failed;
        }
        // No record after the part built: the index is complete and follows every new record.
        const bool end = next.columnText(0).isEmpty();
        const qint64 upTo = end ? qint64(INT_MAX) : next.columnInt(0);
        next.reset();
        fill.reset();
        fill.bind(1, done);
        fill.bind(2, upTo);
        mark.reset();
        mark.bind(1, QString::number(upTo));
        // The chunk and the mark of how far the index goes are written together or not at all.
        if (!run(db, QStringLiteral("SAVEPOINT SearchIndexChunk"), error))
            return Result::Failed;
        timer.start();
        const bool filled = fill.exec();
        if (!filled || !mark.exec()) {
            if (error)
                *error = filled ? mark.errorMessage() : fill.errorMessage();
            db.exec(QStringLiteral("ROLLBACK TO SearchIndexChunk; RELEASE SearchIndexChunk"));
            return Result::Failed;
        }
        if (!run(db, QStringLiteral("RELEASE SearchIndexChunk"), error))
            return Result::Failed;
        const qint64 took = timer.elapsed();
        if (took < chunkTime && chunk < kLargestChunk)
            chunk *= 2;
        else if (took > 2 * chunkTime && chunk > kFirstChunk)
            chunk /= 2;
    }
}

bool SearchIndex::deferNewRecords(SqliteDatabase &db, qint64 &after)
{
    if (!isReady(db))
        return false;
    // A trigger fires once per record, and each of its statements makes the index write out
    // what it holds so far: a thousand new records cost far more that way than in one statement.
    after = scalar(db, QStringLiteral("SELECT coalesce(max(PNum), 0) FROM Literature"), 0);
    SqliteStatement mark = prepareMark(db);
    mark.bind(1, QString::number(after));
    return mark.exec();
}

bool SearchIndex::indexNewRecords(SqliteDatabase &db, qint64 after, QString *error)
{
    const QString cols = columns(QString());
    SqliteStatement fill =
        db.prepare(QStringLiteral("INSERT INTO %1(rowid, %2) SELECT PNum, %3 FROM Literature "
                                  "WHERE PNum > ? ORDER BY PNum")
                       .arg(QLatin1String(kTable), cols, values(QString(), marksNul(db), ValueForm::Function)));
    SqliteStatement mark = prepareMark(db);
    fill.bind(1, after);
    mark.bind(1, QString::number(INT_MAX));
    // A failed fill leaves the mark where it is: the index then counts as unfinished, searches
    // scan, and the next build goes on from the mark.
    if (fill.exec() && mark.exec())
        return true;
    if (error)
        *error = db.errorMessage();
    return false;
}

bool SearchIndex::drop(SqliteDatabase &db, QString *error)
{
    const QString table = QLatin1String(kTable);
    if (!exists(db))
        return true;
    return run(db,
               // The mark first: an index without it is never read, whatever else remains.
               QStringLiteral("DELETE FROM LibraryProperties WHERE Name = '%2';"
                              "DROP TRIGGER IF EXISTS %1Insert; DROP TRIGGER IF EXISTS %1Delete;"
                              "DROP TRIGGER IF EXISTS %1Update; DROP TABLE IF EXISTS %1; DROP VIEW IF EXISTS %1Text;")
                   .arg(table, kThroughName),
               error);
}

qint64 SearchIndex::sizeInBytes(const SqliteDatabase &db)
{
    return scalar(db, QStringLiteral("SELECT sum(pgsize) FROM dbstat WHERE name LIKE '%1%'").arg(QLatin1String(kTable)),
                  0);
}

} // namespace zitavo
