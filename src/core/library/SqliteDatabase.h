#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace zitavo {

// A prepared SQLite statement as an RAII object. Values are bound by position (from 1);
// step() returns true while a row is available.
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    void bind(int index, const QString &text);
    void bind(int index, qint64 value);
    void bind(int index, const QVariant &value);
    void bindAll(const QVariantList &values, int first = 1);
    // True while a row is available; false at the end or on an error (see errorCode()).
    bool step();
    bool exec(); // steps to the end; true when no error occurred
    void reset();

    qint64 columnInt(int column) const;
    QString columnText(int column) const;
    // The column's UTF-8 bytes without a copy; valid until the next step.
    const char *columnUtf8(int column, int *length) const;
    // The column's bytes as a blob without a copy (nullptr and 0 for NULL); valid until the next step.
    const char *columnBlob(int column, int *length) const;

    int errorCode() const { return m_rc; }
    // The last step reached the end of the rows (no error).
    bool isDone() const;
    QString errorMessage() const;

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    int m_rc = 0;
};

// One SQLite database connection: opening, plain statements, error codes and texts.
class SqliteDatabase {
public:
    enum class Mode { ReadWrite, ReadOnly, Create };

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    bool open(const QString &path, Mode mode);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    bool isReadOnly() const;
    sqlite3 *handle() const { return m_db; }
    // A transaction is open (the connection is not in autocommit mode).
    bool inTransaction() const;

    bool exec(const QString &sql);
    // Runs sql and leaves the last error as it was: for the savepoint steps around a write,
    // whose own failure must not hide the failure of the write they close.
    bool execKeepingError(const char *sql);
    SqliteStatement prepare(const QString &sql) const { return SqliteStatement(m_db, sql); }
    qint64 lastInsertId() const;

    // A mark that differs once any row of the file was inserted, changed or deleted, through
    // this connection or by another program, since the mark was taken.
    struct ChangeMark {
        qint64 own = -1;
        qint64 others = -1;
        bool operator==(const ChangeMark &) const = default;
    };
    ChangeMark changeMark() const;
    // Rows inserted, changed or deleted through this connection since it opened.
    qint64 ownChanges() const;

    int errorCode() const { return m_rc; }
    QString errorMessage() const { return m_error; }
    void setError(int code, const QString &message);

private:
    sqlite3 *m_db = nullptr;
    int m_rc = 0;
    QString m_error;
};

} // namespace zitavo
