#pragma once

#include "library/Criteria.h"
#include "library/LiteratureRecord.h"
#include "library/LiteratureTable.h"
#include "library/RecordForm.h"
#include "library/RecordSet.h"
#include "library/SearchIndex.h"
#include "library/SqliteDatabase.h"
#include "library/TableReader.h"
#include "library/UndoHistory.h"

#include <QObject>
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

namespace zitavo {

// The library component as its callers see it: one library file (LiteratureTable) with one
// bound record set (RecordSet: the whole table in ascending PNum, or a filter's result) and its
// current record, which the record form shows. It owns what ties them together: the moves and
// finds, the save rules run whenever the current record is left, the filter and the scans.
// Moves are O(1), a find by number O(log n); the current record's fields are read on demand.
class RecordStore : public QObject {
    Q_OBJECT
public:
    // Why the current record is being left; the save rules tell the addition of a new record apart.
    enum class LeaveReason { Move, AddNew, Find, Delete, Requery, Unbind };
    // Error codes raised through raiseError: the store-error handler and the storeError signal.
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
    bool isBound() const { return m_table.isOpen(); }
    bool isReadOnly() const { return m_table.isReadOnly(); }
    QString databasePath() const { return m_path; }
    // The database name without a binding (the failed-opening state).
    void setDatabaseName(const QString &name);
    // Binds again to the whole table (drops a filter); first record current.
    bool refresh();
    // Binds the records the criteria hold for as the set; first record current. step (optional)
    // is asked between the records read, with the share done; false from it ends the filter
    // (false, no error) and leaves the set as it was.
    bool applyFilter(const Criteria &criteria, QString *error = nullptr, const LiteratureTable::NumberStep &step = {});
    bool isFiltered() const { return m_filtered; }
    QString filterCriteria() const { return m_filterCriteria; }

    // How a move meets the ends of the set. Pass: the moves of walks over the set, which
    // report nothing; Next behind the last record sets EOF, Previous before the first BOF.
    // Stop: the moves of the navigation bar, which stay on the first and last record and
    // report an empty set through raiseError.
    enum class AtEnds { Pass, Stop };
    // False when no move was made (a refused leave, an empty set, or EOF or BOF passed).
    bool moveFirst(AtEnds ends = AtEnds::Pass);
    bool moveLast(AtEnds ends = AtEnds::Pass);
    bool moveNext(AtEnds ends = AtEnds::Pass);
    bool movePrevious(AtEnds ends = AtEnds::Pass);
    bool isEof() const;
    bool isBof() const;
    bool hasCurrent() const;
    // Whether the form may be typed into: a stored or new record is shown and the file is writable.
    bool canEdit() const { return isBound() && !isReadOnly() && (hasCurrent() || m_adding); }
    qint32 currentPNum() const;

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
    qsizetype position() const { return m_set.position(); }
    const std::vector<qint32> &recordNumbers() const;
    // True when the bound set has no record (never waits for the whole list).
    bool isEmpty() const { return m_set.isEmpty(); }
    // Whether the list of the set's numbers is complete (a filter's always is).
    bool numbersComplete() const { return m_set.isComplete(); }
    // The share of a walk done at the record with this index and number, 0 to 100: exact once
    // the list is complete, estimated from the numbers before (a walk never waits for it).
    int progressAt(qsizetype index, qint32 pnum) const { return m_set.progressAt(index, pnum); }
    // The walk's progress at the current record.
    int walkProgress() const { return m_set.progressAtCurrent(currentPNum()); }
    // Numbers read per chunk while the list fills (tests make it small).
    void setNumberChunk(int count) { m_set.setChunkSize(count); }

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
    // The same without turning the texts into strings: the row holds the fields in columns 1
    // to n (read them with columnUtf8; valid until the visitor returns).
    using RowVisitor = std::function<bool(qsizetype index, qint32 pnum, const ScanRow &row)>;
    bool scanRows(const QList<Field> &fields, const RowVisitor &visit);
    // The same for whole records: every field, with the record number.
    using RecordVisitor = std::function<bool(qsizetype index, const LiteratureRecord &record)>;
    bool scanRecords(const RecordVisitor &visit);
    // Scans that pass over the table read it a step ahead on a second thread (TableReader).
    // Only for a caller that uses the library for nothing else while a scan runs (the batch
    // tool): the desktop program's events may read the library during a walk.
    void setReadAhead(bool on) { m_readAhead = on; }

    // Direct record access for batch work (no form, no save rules).
    qint32 insertRecord(const LiteratureRecord &record, QString *error = nullptr);
    bool updateRecord(const LiteratureRecord &record, QString *error = nullptr);
    bool readRecord(qint32 pnum, LiteratureRecord &record) const { return m_table.readRecord(pnum, record); }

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
    bool searchIndexReady() const { return m_table.searchIndexReady(); }
    SearchIndex::Result buildSearchIndex(const std::function<bool(int percent)> &step, QString *error = nullptr,
                                         int chunkTime = SearchIndex::kWindowChunkTime);
    bool dropSearchIndex(QString *error = nullptr);

    void setRecordLeaveHandler(RecordLeaveHandler handler) { m_onLeave = std::move(handler); }
    void setStoreErrorHandler(StoreErrorHandler handler) { m_onError = std::move(handler); }
    SqliteDatabase &database() { return m_table.database(); }
    // Every write above is recorded in the library's undo history.
    UndoHistory &history() { return m_table.history(); }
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
    // Reads the set again: the whole table without a condition, else the records it holds for.
    bool loadSet(const QString &where, const QVariantList &binds, QString *error,
                 const LiteratureTable::NumberStep &step = {}, bool everyRow = false,
                 std::vector<qint32> *all = nullptr);
    // Binds this complete, ascending list of numbers as the set.
    void useNumbers(std::vector<qint32> numbers);
    // The whole table's numbers: the first chunk now, the rest on demand or while idle.
    bool startNumbers(QString *error);
    // Takes back the whole table's numbers kept when the filter came on, if no row of the file
    // has changed since; false (and nothing kept) otherwise.
    bool restoreUnfilteredNumbers();
    // One chunk while the program is idle, then again until the list is complete.
    void loadWhileIdle();
    void afterHistoryChange(const UndoHistory::Outcome &outcome);
    // A move that stops at the ends in an empty set: reported, and no move.
    bool refusedAtEnds(AtEnds ends);
    void setPosition(qsizetype pos);
    // Shows the record at the set's position as the current one.
    void showCurrent();
    // After the leave: the record with this number current when the list holds it, else noMatch().
    bool moveToListed(qint32 pnum);
    // Goes to a record the find statement has just read (findNumber without reading the list
    // of numbers up to it).
    bool goToFoundRow(qint32 pnum);
    void loadCurrent();
    bool writeForm();
    void raiseError(int code, const QString &message);
    bool findFrom(const QString &criteria, qint32 afterPNum, QString *error);

    LiteratureTable m_table;
    RecordSet m_set;
    RecordForm m_form;
    QString m_path;
    bool m_idleLoadQueued = false;
    bool m_readAhead = false;
    // Filters and scans under way over the table: the idle loading of the numbers waits for
    // them, as it waits for a walking find (it would read the table a second time beside them).
    int m_tableWalks = 0;
    bool walkUnderWay() const;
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
    // The whole table's numbers when the filter came on, with the file's change mark then: a
    // library without the PrimaryKey index would otherwise be read whole to get them back.
    std::vector<qint32> m_unfilteredNumbers;
    SqliteDatabase::ChangeMark m_unfilteredMark;
    QString m_lastError;
    RecordLeaveHandler m_onLeave;
    StoreErrorHandler m_onError;
    // An open cursor that lets findNext continue where the last find stopped.
    struct FindCursor;
    std::unique_ptr<FindCursor> m_cursor;
    // The record a find has just read with its hit, for loadCurrent, while no row of the file
    // has been written through this connection since (ownChanges then).
    const LiteratureRecord *m_foundRecord = nullptr;
    qint64 m_foundRecordChanges = -1;
};

} // namespace zitavo
