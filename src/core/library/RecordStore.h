#pragma once

#include "LiteratureRecord.h"
#include "RecordForm.h"
#include "SearchIndex.h"
#include "SqliteDatabase.h"
#include "UndoHistory.h"

#include <QObject>
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

namespace zitavo {

// The library component: one library file with one bound record set (the whole table in
// ascending PNum, or a filter's result) and its current record, which the record form shows.
// The set is kept as an ordered list of record numbers: moves are O(1), a find by number
// O(log n); the current record's fields are read from SQLite on demand. The whole table's
// list is filled in chunks: the first at binding, the rest on demand or while the program
// is idle, so that a library of any size shows its first record at once.
class RecordStore : public QObject {
    Q_OBJECT
public:
    // Why the current record is being left; the save rules tell the addition of a new record apart.
    enum class LeaveReason { Move, AddNew, Find, Delete, Requery, Unbind };
    // Error codes raised through OnStoreError.
    static constexpr int kNoCurrentRecord = 3021;
    static constexpr int kSaveFailed = 3027;

    using RecordLeaveHandler = std::function<void(LeaveReason reason, bool &save)>;
    using StoreErrorHandler = std::function<void(int code, int &response)>;

    explicit RecordStore(QObject *parent = nullptr);
    ~RecordStore() override;

    RecordForm &form() { return m_form; }
    const RecordForm &form() const { return m_form; }

    // Binds the store to a library file: the whole table, first record current. Fails (with
    // the reason) on a file that is not a library; the store is then unbound.
    // readOnly opens the file for reading only (it is implied when the file is not writable).
    bool bind(const QString &path, QString *error = nullptr, bool readOnly = false);
    void unbind();
    bool isBound() const { return m_db.isOpen(); }
    bool isReadOnly() const { return m_db.isReadOnly(); }
    QString databasePath() const { return m_path; }
    // The database name without a binding (the failed-opening state).
    void setDatabaseName(const QString &name);
    // Binds again to the whole table (drops a filter); first record current.
    bool refresh();
    // Binds the filter query "SELECT * FROM Literature  WHERE " + criteria as the set.
    bool applyFilter(const QString &query, QString *error = nullptr);
    bool isFiltered() const { return m_filtered; }
    QString filterCriteria() const { return m_filterCriteria; }

    // Moves as the callers use them: MoveNext behind the last record sets EOF.
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    bool isEof() const;
    bool isBof() const;
    bool hasCurrent() const;
    // Whether the form may be typed into: a stored or new record is shown and the file is writable.
    bool canEdit() const { return isBound() && !isReadOnly() && (hasCurrent() || m_adding); }
    qint32 currentPNum() const;
    // The moves of the navigation bar: they stop at the ends and report through OnStoreError.
    void navigateFirst();
    void navigatePrevious();
    void navigateNext();
    void navigateLast();

    // Finds by criteria text in the set's order. A criteria text that does not parse is an
    // error (false, with the reason); a miss sets noMatch() and leaves the position.
    bool findFirst(const QString &criteria, QString *error = nullptr);
    bool findNext(const QString &criteria, QString *error = nullptr);
    bool noMatch() const { return m_noMatch; }
    // Makes the record with this number current; false (noMatch) when it is not in the set.
    bool findNumber(qint32 pnum);
    bool contains(qint32 pnum) const;

    void addNew();
    bool isAdding() const { return m_adding; }
    // Writes the form's edits now; after addNew the record is inserted and gets its PNum.
    bool saveEdits();
    void cancelEdits();
    bool deleteCurrent();

    // The position and the count are exact: they complete the list of numbers when needed.
    int percentPosition() const;
    int recordCount() const;
    qsizetype position() const { return m_pos; }
    const std::vector<qint32> &recordNumbers() const;
    // True when the bound set has no record (never waits for the whole list).
    bool isEmpty() const { return !haveIndex(0); }
    // Whether the list of the set's numbers is complete (a filter's always is).
    bool numbersComplete() const { return m_setComplete; }
    // The share of a walk done at the record with this index and number, 0 to 100: exact once
    // the list is complete, estimated from the numbers before (a walk never waits for it).
    int progressAt(qsizetype index, qint32 pnum) const;
    // The walk's progress at the current record.
    int walkProgress() const { return progressAt(m_pos, currentPNum()); }
    // Numbers read per chunk while the list fills (tests make it small).
    void setNumberChunk(int count) { m_numberChunk = std::max(1, count); }

    // Runs the save rules on the current record, as any move does; false when the rules
    // asked to stay (the edits stay in the form and whatever asked to leave stops).
    bool leaveCurrent(LeaveReason reason);
    // Called by the leave handler: keep the current record and its unsaved edits.
    void stayOnRecord() { m_stayRequested = true; }
    // The last attempt to leave the current record was refused by the save rules.
    bool stayed() const { return m_stayed; }

    // Streams the chosen fields of every record of the bound set in the set's order, without
    // touching the current record. The visitor returns false to stop. False on a read error.
    using ScanVisitor = std::function<bool(qsizetype index, qint32 pnum, const QStringList &values)>;
    bool scan(const QList<Field> &fields, const ScanVisitor &visit);
    // The same for whole records: every field, with the record number.
    using RecordVisitor = std::function<bool(qsizetype index, const LiteratureRecord &record)>;
    bool scanRecords(const RecordVisitor &visit);

    // Direct record access for batch work (no form, no save rules).
    qint32 insertRecord(const LiteratureRecord &record, QString *error = nullptr);
    bool updateRecord(const LiteratureRecord &record, QString *error = nullptr);
    bool readRecord(qint32 pnum, LiteratureRecord &record) const;

    // Batch work runs inside one transaction that commits at its end, and also when the
    // work fails part-way, so finished records are never lost.
    class Batch {
    public:
        explicit Batch(RecordStore &store);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        RecordStore &m_store;
    };
    void beginBatch();
    void endBatch();

    // The library's search index: finds and filters read only its candidates once it is
    // complete (with the same results as the scan). The build runs in one transaction and asks
    // step(percent) before each chunk; a search meanwhile scans.
    bool searchIndexReady() const { return m_indexReady; }
    SearchIndex::Result buildSearchIndex(const std::function<bool(int percent)> &step, QString *error = nullptr);
    bool dropSearchIndex(QString *error = nullptr);

    void setRecordLeaveHandler(RecordLeaveHandler handler) { m_onLeave = std::move(handler); }
    void setStoreErrorHandler(StoreErrorHandler handler) { m_onError = std::move(handler); }
    SqliteDatabase &database() { return m_db; }
    // Every write above is recorded in the library's undo history.
    UndoHistory &history() { return m_history; }
    // Takes back (does again) the newest steps; then the set is read again and the record
    // the step touched is current.
    UndoHistory::Outcome undo(int steps = 1);
    UndoHistory::Outcome redo(int steps = 1);
    // Deletes these records (ascending numbers) as batch work, without the form.
    qint64 deleteRecords(const std::vector<qint32> &pnums, QString *error = nullptr);
    QString lastError() const { return m_lastError; }

signals:
    void currentChanged();
    void boundChanged(bool bound);
    void filterChanged(bool filtered);
    void recordCountChanged(int count);
    // The store's own message for a failure nobody suppressed (code and text).
    void storeError(int code, const QString &message);

private:
    bool loadSet(const QString &where, const QVariantList &binds, QString *error);
    // The whole table's numbers: the first chunk now, the rest by loadChunk.
    bool startNumbers(QString *error);
    // Reads the next chunk of the whole table's numbers; false when the list was complete.
    bool loadChunk() const;
    // Fills the list until it holds this index (true) or is complete (false).
    bool haveIndex(qsizetype index) const;
    // Fills the list through this number (or to its end).
    void loadThrough(qint32 pnum) const;
    void completeNumbers() const;
    // A walk over the whole table in row order fills the list as it passes.
    void noteTableNumber(qint32 previous, qint32 pnum) const;
    void finishTableWalk(qint32 last) const;
    // One chunk while the program is idle, then again until the list is complete.
    void loadWhileIdle();
    qint32 loadedThrough() const { return m_set.empty() ? INT_MIN : m_set.back(); }
    void afterHistoryChange(const UndoHistory::Outcome &outcome);
    void setPosition(qsizetype pos);
    void loadCurrent();
    bool writeForm();
    void raiseError(int code, const QString &message);
    bool findFrom(const QString &criteria, qint32 afterPNum, QString *error);
    // Reads of the current record share one read transaction until the next pass of events
    // (or the next write): outside a transaction every read takes and drops the file lock.
    void ensureReadTransaction() const;
    void endReadTransaction() const;
    // With useIndex and a complete index, the condition also asks the index for candidates.
    bool compile(const QString &criteria, QString &where, QVariantList &binds, QString *error, bool useIndex = true,
                 bool *indexed = nullptr) const;

    SqliteDatabase m_db;
    UndoHistory m_history{m_db};
    RecordForm m_form;
    QString m_path;
    mutable std::vector<qint32> m_set;
    // The list holds every number of the set; otherwise the numbers after its last are still
    // in the table only (the whole table's set, filled in chunks).
    mutable bool m_setComplete = true;
    mutable std::unique_ptr<SqliteStatement> m_chunkStmt;
    int m_numberChunk = 4096;
    // The first and highest record numbers when the set was bound (for progress estimates).
    qint32 m_firstPNum = 0;
    qint32 m_lastPNum = 0;
    bool m_idleLoadQueued = false;
    mutable bool m_indexReady = false;
    qsizetype m_pos = -1; // -1 before the first record (BOF), size() behind the last (EOF)
    bool m_currentDeleted = false;
    bool m_adding = false;
    qsizetype m_posBeforeAdd = -1;
    bool m_noMatch = false;
    bool m_stayRequested = false;
    bool m_stayed = false;
    bool m_filtered = false;
    QString m_filterCriteria;
    QString m_filterWhere;
    QVariantList m_filterBinds;
    int m_batchDepth = 0;
    mutable bool m_readTransaction = false;
    QString m_lastError;
    RecordLeaveHandler m_onLeave;
    StoreErrorHandler m_onError;
    std::unique_ptr<SqliteStatement> m_readStmt;
    std::unique_ptr<SqliteStatement> m_insertStmt;
    std::unique_ptr<SqliteStatement> m_updateStmt;
    // An open cursor that lets findNext continue where the last find stopped.
    struct FindCursor;
    std::unique_ptr<FindCursor> m_cursor;
};

} // namespace zitavo
