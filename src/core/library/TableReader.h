#pragma once

#include "library/SqliteDatabase.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zitavo {

// A row of a walk over the table: the record number in column 0 and the chosen fields in
// columns 1 to n. Either the statement's current row, or a copy of it that a TableReader read
// ahead; its texts are valid until the walk moves on.
class ScanRow {
public:
    ScanRow() = default;
    explicit ScanRow(const SqliteStatement &statement) : m_statement(&statement) {}
    // A copied row: column c lies in bytes between offsets[c - 1] and offsets[c].
    ScanRow(const char *bytes, const qsizetype *offsets) : m_bytes(bytes), m_offsets(offsets) {}

    // The column's UTF-8 bytes without a copy (never null; NULL reads as empty).
    const char *columnUtf8(int column, int *length) const
    {
        if (m_statement)
            return m_statement->columnUtf8(column, length);
        const qsizetype begin = m_offsets[column - 1];
        *length = int(m_offsets[column] - begin);
        return m_bytes + begin;
    }
    QString columnText(int column) const;

private:
    const SqliteStatement *m_statement = nullptr;
    const char *m_bytes = nullptr;
    const qsizetype *m_offsets = nullptr;
};

// Steps a statement whose rows are a record number and fieldCount texts. Reading ahead, a
// second thread steps it and copies its rows in batches while the walk visits the rows read
// before, so that SQLite's reading and the walk's own work overlap. (Turning the texts into
// strings on that thread as well was slower: the walk then frees what the other thread
// allocated.) The connection serves one
// thread at a time: while a reader reads ahead, nothing else may use it.
class TableReader {
public:
    TableReader(SqliteStatement &statement, int fieldCount, bool ahead);
    ~TableReader();
    TableReader(const TableReader &) = delete;
    TableReader &operator=(const TableReader &) = delete;

    // The next row; false at the end of the rows or on a read error, and from then on.
    bool step();
    qint32 pnum() const { return m_pnum; }
    const ScanRow &row() const { return m_row; }
    // After step() returned false: the rows ended without an error.
    bool isDone() const;

private:
    struct Batch {
        std::vector<qint32> pnums;
        // fieldCount + 1 offsets per row: where each field begins, and where the last ends.
        std::vector<qsizetype> offsets;
        std::string bytes;
    };
    void readAhead();
    void stopReading();

    SqliteStatement &m_statement;
    const int m_fieldCount;
    const bool m_ahead;
    qint32 m_pnum = 0;
    ScanRow m_row;
    bool m_ended = false;

    // Reading ahead: the batch being visited and the row in it.
    std::unique_ptr<Batch> m_current;
    size_t m_next = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_ready;
    std::vector<std::unique_ptr<Batch>> m_spare;
    bool m_finished = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace zitavo
