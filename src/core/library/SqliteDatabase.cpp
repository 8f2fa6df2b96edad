/*
 * Wraps SQLite's C interface in two classes: a connection that opens a file, runs plain SQL and
 * hands out statements, and a statement that binds values, steps and reads columns. A statement
 * borrows the connection's handle and owns only what it prepared. The two keep separate result
 * codes, so a failing statement leaves the connection's code and text as they were. A statement's
 * message is read from the live connection, so it has to be fetched before another call replaces
 * it. To run a statement again, reset it first, then bind.
 */
#include "library/SqliteDatabase.h"

#include "base/TextCodec.h"

#include <QFile>
#include <sqlite3.h>

namespace zitavo {

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql) : m_db(db)
{
    if (!db) {
        m_rc = SQLITE_MISUSE;
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement in the text is compiled; several at once need SqliteDatabase::exec.
    // An empty text gives SQLITE_OK but no statement, so isValid() is the test for success, not
    // the code.
    m_rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (m_rc != SQLITE_OK && m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_rc(other.m_rc)
{
    // Both objects would otherwise finalize the same statement.
    other.m_stmt = nullptr;
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_rc = other.m_rc;
        other.m_stmt = nullptr;
    }
    return *this;
}

void SqliteStatement::bind(int index, const QString &text)
{
    if (!m_stmt)
        return;
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone when this returns. The
    // explicit length keeps text behind an embedded NUL.
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, qint64 value)
{
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, value);
}

void SqliteStatement::bind(int index, const QVariant &value)
{
    if (!m_stmt)
        return;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        bind(index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    // Types without a case above are bound as text, and an invalid QVariant as NULL.
    default:
        if (value.isNull())
            sqlite3_bind_null(m_stmt, index);
        else
            bind(index, value.toString());
    }
}

void SqliteStatement::bindAll(const QVariantList &values, int first)
{
    for (int i = 0; i < values.size(); ++i)
        bind(first + i, values.at(i));
}

bool SqliteStatement::step()
{
    if (!m_stmt)
        return false;
    m_rc = sqlite3_step(m_stmt);
    return m_rc == SQLITE_ROW;
}

bool SqliteStatement::exec()
{
    while (step()) {
    }
    // Rows are stepped over unread. If preparing failed, step() leaves m_rc at that error, so the
    // result is false here too.
    return m_rc == SQLITE_DONE;
}

void SqliteStatement::reset()
{
    if (m_stmt) {
        // The return value only repeats the error of the last step, so it is not kept. Bindings
        // survive a reset: a loop needs to bind only the values that change.
        sqlite3_reset(m_stmt);
        m_rc = SQLITE_OK;
    }
}

qint64 SqliteStatement::columnInt(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString SqliteStatement::columnText(int column) const
{
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // Asked after the text call, which may convert the value: the length is then that of the UTF-8
    // form. A NULL column gives a null QString.
    const int n = sqlite3_column_bytes(m_stmt, column);
    return text ? TextCodec::fromUtf8(QByteArrayView(text, n)) : QString();
}

const char *SqliteStatement::columnUtf8(int column, int *length) const
{
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    *length = sqlite3_column_bytes(m_stmt, column);
    // NULL reads as an empty string of length 0, so callers such as TableReader can append the
    // bytes without a check.
    return text ? text : "";
}

const char *SqliteStatement::columnBlob(int column, int *length) const
{
    const char *bytes = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    *length = sqlite3_column_bytes(m_stmt, column);
    return bytes;
}

bool SqliteStatement::isDone() const
{
    return m_rc == SQLITE_DONE;
}

QString SqliteStatement::errorMessage() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no database");
}

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString &path, Mode mode)
{
    close();
    // SQLite takes no mutex for this connection: threads must take turns with it and its
    // statements.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::Create:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    const QByteArray name = QFile::encodeName(path);
    m_rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    if (m_rc != SQLITE_OK) {
        // A failed open usually still yields a handle. It carries the message, which must be
        // copied before close() releases it.
        m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        close();
        m_rc = m_rc ? m_rc : SQLITE_ERROR;
        return false;
    }
    // Result codes stay the primary ones, such as SQLITE_BUSY, without extended detail.
    sqlite3_extended_result_codes(m_db, 0);
    // A locked file is retried for up to two seconds before a call fails as busy.
    sqlite3_busy_timeout(m_db, 2000);
    return true;
}

void SqliteDatabase::close()
{
    if (m_db) {
        // With statements still alive, the v2 call puts off the real closing until the last one is
        // finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool SqliteDatabase::isReadOnly() const
{
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

bool SqliteDatabase::exec(const QString &sql)
{
    if (!m_db) {
        setError(SQLITE_MISUSE, QStringLiteral("no database"));
        return false;
    }
    char *err = nullptr;
    // Runs every statement in the text and stops at the first failure; outside a transaction, the
    // earlier ones remain in effect.
    m_rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (m_rc != SQLITE_OK) {
        m_error = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool SqliteDatabase::execKeepingError(const char *sql)
{
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteDatabase::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

qint64 SqliteDatabase::ownChanges() const
{
    return m_db ? sqlite3_total_changes64(m_db) : -1;
}

SqliteDatabase::ChangeMark SqliteDatabase::changeMark() const
{
    ChangeMark mark;
    if (!m_db)
        return mark;
    // Two counters are needed: data_version moves only when another connection commits, total
    // changes only through this one.
    mark.own = ownChanges();
    SqliteStatement version = prepare(QStringLiteral("PRAGMA data_version"));
    if (version.step())
        mark.others = version.columnInt(0);
    return mark;
}

qint64 SqliteDatabase::lastInsertId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

void SqliteDatabase::setError(int code, const QString &message)
{
    m_rc = code;
    m_error = message;
}

} // namespace zitavo
