#pragma once

#include "LiteratureRecord.h"
#include "RecordForm.h"
#include "SqliteDatabase.h"
#include "UndoHistory.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace zitavo {

// The library component: one library file with one bound record set (the whole table in
// ascending PNum, or a filter's result) and its current record, which the record form shows.
// The set is kept as an ordered list of record numbers: moves are O(1), a find by number
// O(log n); the current record's fields are read from SQLite on demand.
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

    int percentPosition() const;
    int recordCount() const { return int(m_set.size()); }
    qsizetype position() const { return m_pos; }
    const std::vector<qint32> &recordNumbers() const { return m_set; }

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
    bool compile(const QString &criteria, QString &where, QVariantList &binds, QString *error) const;

    SqliteDatabase m_db;
    UndoHistory m_history{m_db};
    RecordForm m_form;
    QString m_path;
    std::vector<qint32> m_set;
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
