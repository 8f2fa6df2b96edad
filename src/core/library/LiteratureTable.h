#pragma once

#include "library/CriteriaNode.h"
#include "library/LiteratureRecord.h"
#include "library/RecordSet.h"
#include "library/SearchIndex.h"
#include "library/SqliteDatabase.h"
#include "library/UndoHistory.h"

#include <QObject>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace zitavo {

// The table Literature of one open library file: opening and checking the file, every SQL text
// the record store runs, its cached statements, the transactions (batch work and the shared read
// transaction) and the search index. Every write goes through here and into the undo history
// in the same transaction. Knows nothing of the bound set's position or of the form.
class LiteratureTable {
public:
    LiteratureTable();
    ~LiteratureTable();
    LiteratureTable(const LiteratureTable &) = delete;
    LiteratureTable &operator=(const LiteratureTable &) = delete;

    // Opens a library file after checking that it is one; on failure (with the reason) the
    // table is closed. readOnly opens for reading only (implied when the file is not writable).
    bool open(const QString &path, bool readOnly, QString *error);
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    bool isReadOnly() const { return m_db.isReadOnly(); }
    SqliteDatabase &database() { return m_db; }
    UndoHistory &history() { return m_history; }

    bool readRecord(qint32 pnum, LiteratureRecord &record) const;
    // The new record's number, or 0 with the reason.
    qint32 insertRecord(const LiteratureRecord &record, QString *error);
    bool updateRecord(const LiteratureRecord &record, QString *error);
    bool deleteRecord(qint32 pnum, QString *error);
    // Deletes these records as one step of the history; how many were deleted before a failure.
    qint64 deleteRecords(const std::vector<qint32> &pnums, QString *error);

    // The numbers of the records the condition holds for (every record without one), ascending.
    // With step, it is asked before the first record and between records with the share done
    // (0 to 100, from the record numbers); false from it ends the read (false, no error).
    // everyRow: the condition is tested on each record in turn, so that step is asked also
    // where few records match (for a condition that reads only candidates, leave it false);
    // every record's number then goes into all as well, when it is given.
    using NumberStep = std::function<bool(int percent)>;
    bool readNumbers(const QString &where, const QVariantList &binds, std::vector<qint32> &into, QString *error,
                     const NumberStep &step = {}, bool everyRow = false, std::vector<qint32> *all = nullptr);
    // A reader of the whole table's numbers in chunks, and the highest number now; a null
    // reader (with the reason) on a read error.
    RecordSet::ChunkReader numberReader(qint32 &lastNumber, QString *error);

    // The condition of a parsed criteria as SQL with its values. With useIndex and a complete
    // search index the condition also asks the index for candidates (*indexed tells).
    void compile(const CriteriaNode &condition, QString &where, QVariantList &binds, bool useIndex,
                 bool *indexed = nullptr) const;
    // The numbers after a bound number that the condition holds for, ascending, with the records'
    // fields; with everyRow every number after it, with the fields of those the condition holds
    // for. isFindHit and readFoundRecord read its rows.
    SqliteStatement prepareFind(const QString &where, bool everyRow) const;
    static bool isFindHit(const SqliteStatement &row, bool everyRow);
    // The record of a hit; false when its fields cannot be read.
    static bool readFoundRecord(const SqliteStatement &row, bool everyRow, LiteratureRecord &record);
    // The number and these fields of one record by its number, or of every record in order.
    SqliteStatement prepareRowByNumber(const QList<Field> &fields) const;
    SqliteStatement prepareAllRows(const QList<Field> &fields) const;

    // Batch work runs inside one transaction that commits at its end (nested calls join it).
    void beginBatch();
    void endBatch();
    // Reads share one read transaction until the next pass of events (or the next write):
    // outside a transaction every read takes and drops the file lock.
    void ensureReadTransaction() const;
    void endReadTransaction() const;

    bool searchIndexReady() const { return m_indexReady; }
    SearchIndex::Result buildSearchIndex(const std::function<bool(int percent)> &step, QString *error, int chunkTime);
    bool dropSearchIndex(QString *error);

private:
    // Mutable: a read opens the shared read transaction.
    mutable SqliteDatabase m_db;
    UndoHistory m_history{m_db};
    mutable bool m_indexReady = false;
    int m_batchDepth = 0;
    // The batch left the records after m_indexedThrough to be indexed at its end.
    bool m_deferredIndex = false;
    qint64 m_indexedThrough = 0;
    mutable bool m_readTransaction = false;
    // Ends the read transaction once the events pending at its start have passed.
    QObject m_readEnder;
    std::unique_ptr<SqliteStatement> m_readStmt;
    std::unique_ptr<SqliteStatement> m_insertStmt;
    std::unique_ptr<SqliteStatement> m_updateStmt;
};

} // namespace zitavo
