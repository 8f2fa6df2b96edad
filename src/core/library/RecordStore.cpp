#include "library/RecordStore.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <utility>

namespace zitavo {

namespace {

// A filtered set up to this size is scanned record by record, each read by its number; a larger
// one by one pass over the whole table merged with the set. A read by number costs more than the
// next row of a pass, but the pass reads every record of the library, wanted or not.
constexpr size_t kScanByNumberLimit = 50000;

} // namespace

struct RecordStore::FindCursor {
    QString criteria;
    qint32 lastPNum = 0;
    // Every number of the table passes (the hit in the second column), the last in previous.
    bool everyRow = false;
    qint32 previous = INT_MIN;
    SqliteStatement statement;
    // The hit's fields as the statement gave them.
    LiteratureRecord record;
    // Since the last find went on with it: a walk that was left stands still.
    QElapsedTimer sinceStep;

    bool walking() const { return everyRow && sinceStep.isValid() && sinceStep.elapsed() < 500; }
};

RecordStore::RecordStore(QObject *parent) : QObject(parent)
{
    m_set.setCompletionHandler([this](int count) { emit recordCountChanged(count); });
}

RecordStore::~RecordStore()
{
    // The set's reader holds a statement of the table: it goes first.
    m_cursor.reset();
    m_set.clear();
}

bool RecordStore::bind(const QString &path, QString *error, bool readOnly)
{
    if (isBound())
        unbind();
    m_path = path;
    auto fail = [&](const QString &why) {
        m_set.clear();
        m_table.close();
        m_lastError = why;
        if (error)
            *error = why;
        return false;
    };
    QString why;
    if (!m_table.open(path, readOnly, &why))
        return fail(why);
    m_filtered = false;
    m_filterCriteria.clear();
    m_unfilteredNumbers = {};
    if (!startNumbers(error))
        return fail(m_lastError);
    setPosition(0);
    emit boundChanged(true);
    emit filterChanged(false);
    return true;
}

void RecordStore::unbind()
{
    if (isBound())
        leaveCurrent(LeaveReason::Unbind);
    m_cursor.reset();
    m_set.clear();
    m_table.close();
    m_adding = false;
    m_currentDeleted = false;
    m_filtered = false;
    m_filterCriteria.clear();
    m_unfilteredNumbers = {};
    m_form.clear();
    emit currentChanged();
    emit recordCountChanged(0);
    emit boundChanged(false);
}

void RecordStore::setDatabaseName(const QString &name)
{
    if (isBound())
        unbind();
    m_path = name;
}

bool RecordStore::loadSet(const QString &where, const QVariantList &binds, QString *error,
                          const LiteratureTable::NumberStep &step, bool everyRow, std::vector<qint32> *all)
{
    m_cursor.reset();
    std::vector<qint32> numbers;
    if (!m_table.readNumbers(where, binds, numbers, &m_lastError, step, everyRow, all)) {
        if (error)
            *error = m_lastError;
        return false;
    }
    useNumbers(std::move(numbers));
    return true;
}

void RecordStore::useNumbers(std::vector<qint32> numbers)
{
    m_cursor.reset();
    m_set.assign(std::move(numbers));
    m_adding = false;
    m_currentDeleted = false;
    emit recordCountChanged(recordCount());
}

bool RecordStore::startNumbers(QString *error)
{
    m_cursor.reset();
    m_set.clear();
    m_adding = false;
    m_currentDeleted = false;
    qint32 last = 0;
    RecordSet::ChunkReader reader = m_table.numberReader(last, &m_lastError);
    if (!reader) {
        if (error)
            *error = m_lastError;
        return false;
    }
    m_set.startChunked(std::move(reader), last);
    if (m_set.isComplete())
        emit recordCountChanged(int(m_set.loadedCount()));
    else
        loadWhileIdle();
    return true;
}

bool RecordStore::restoreUnfilteredNumbers()
{
    std::vector<qint32> numbers = std::exchange(m_unfilteredNumbers, {});
    if (numbers.empty() || m_table.database().changeMark() != m_unfilteredMark)
        return false;
    useNumbers(std::move(numbers));
    return true;
}

bool RecordStore::walkUnderWay() const
{
    return m_tableWalks > 0 || (m_cursor && m_cursor->walking());
}

void RecordStore::loadWhileIdle()
{
    if (m_idleLoadQueued || m_set.isComplete())
        return;
    m_idleLoadQueued = true;
    // A search that walks the table fills the list on its way: loading beside it would read
    // the table a second time within the walk's own passes of events.
    QTimer::singleShot(walkUnderWay() ? 100 : 0, this, [this] {
        m_idleLoadQueued = false;
        if (walkUnderWay()) {
            loadWhileIdle();
            return;
        }
        QElapsedTimer clock;
        clock.start();
        // A few milliseconds at a time keep the window answering.
        while (!m_set.isComplete() && clock.elapsed() < 8)
            m_set.loadChunk();
        loadWhileIdle();
    });
}

int RecordStore::recordCount() const
{
    return int(m_set.all().size());
}

const std::vector<qint32> &RecordStore::recordNumbers() const
{
    return m_set.all();
}

bool RecordStore::refresh()
{
    if (!isBound() || !leaveCurrent(LeaveReason::Requery))
        return false;
    const bool wasFiltered = m_filtered;
    m_filtered = false;
    m_filterCriteria.clear();
    m_filterWhere.clear();
    m_filterBinds.clear();
    const bool ok = (wasFiltered && restoreUnfilteredNumbers()) || startNumbers(nullptr);
    setPosition(0);
    if (wasFiltered)
        emit filterChanged(false);
    return ok;
}

bool RecordStore::applyFilter(const Criteria &criteria, QString *error, const LiteratureTable::NumberStep &step)
{
    if (!isBound()) {
        if (error)
            *error = QStringLiteral("No library is open.");
        return false;
    }
    QString where;
    QVariantList binds;
    bool indexed = false;
    m_table.compile(criteria.condition(), where, binds, true, &indexed);
    if (!leaveCurrent(LeaveReason::Requery))
        return false;
    // The whole table's numbers are kept for filter off: those already read, or, while they are
    // still loading, those the filter's walk over every record passes.
    std::vector<qint32> all;
    std::vector<qint32> *collect = nullptr;
    if (!m_filtered) {
        m_unfilteredNumbers = {};
        m_unfilteredMark = m_table.database().changeMark();
        if (m_set.isComplete())
            m_unfilteredNumbers = m_set.loaded();
        else if (!indexed)
            collect = &all;
    }
    bool stopped = false;
    LiteratureTable::NumberStep stepOrStop;
    if (step)
        stepOrStop = [&](int percent) {
            stopped = !step(percent);
            return !stopped;
        };
    // A scan tests every record in turn so that its progress shows; the index's candidates are few.
    const QScopedValueRollback<int> walk(m_tableWalks, m_tableWalks + 1);
    if (!loadSet(where, binds, error, stepOrStop, !indexed, collect)) {
        // An index that another program removed: the scan gives the same answers.
        if (stopped || !indexed)
            return false;
        m_table.compile(criteria.condition(), where, binds, false);
        if (!loadSet(where, binds, error, stepOrStop, true))
            return false;
    }
    if (collect)
        m_unfilteredNumbers = std::move(all);
    m_filtered = true;
    m_filterCriteria = criteria.text();
    m_filterWhere = where;
    m_filterBinds = binds;
    setPosition(0);
    emit filterChanged(true);
    return true;
}

SearchIndex::Result RecordStore::buildSearchIndex(const std::function<bool(int percent)> &step, QString *error,
                                                  int chunkTime)
{
    m_cursor.reset();
    return m_table.buildSearchIndex(step, error, chunkTime);
}

bool RecordStore::dropSearchIndex(QString *error)
{
    // An open find may read the index: it starts again from where it stood, by the scan.
    m_cursor.reset();
    return m_table.dropSearchIndex(error);
}

void RecordStore::setPosition(qsizetype pos)
{
    m_set.moveTo(pos);
    showCurrent();
}

void RecordStore::showCurrent()
{
    m_currentDeleted = false;
    m_adding = false;
    loadCurrent();
    emit currentChanged();
}

void RecordStore::loadCurrent()
{
    if (!hasCurrent()) {
        m_form.clear();
        return;
    }
    // A record a find has just read needs no second look-up, unless a save rule wrote since.
    if (m_foundRecord && m_foundRecord->pnum == currentPNum() &&
        m_foundRecordChanges == m_table.database().ownChanges()) {
        m_form.load(*m_foundRecord);
        return;
    }
    LiteratureRecord record;
    if (readRecord(currentPNum(), record)) {
        m_form.load(record);
    } else {
        m_form.clear();
        raiseError(kNoCurrentRecord, QStringLiteral("The record %1 is no longer in the library.").arg(currentPNum()));
    }
}

bool RecordStore::isEof() const
{
    return m_set.isEof();
}

bool RecordStore::isBof() const
{
    return m_set.isBof();
}

bool RecordStore::hasCurrent() const
{
    return !m_adding && !m_currentDeleted && m_set.atRecord();
}

qint32 RecordStore::currentPNum() const
{
    return hasCurrent() ? m_set.currentNumber() : 0;
}

bool RecordStore::contains(qint32 pnum) const
{
    return m_set.contains(pnum);
}

bool RecordStore::leaveCurrent(LeaveReason reason)
{
    m_stayed = false;
    if (!isBound() || (!hasCurrent() && !m_adding))
        return true;
    bool save = m_form.isChanged();
    m_stayRequested = false;
    if (m_onLeave)
        m_onLeave(reason, save);
    if (m_stayRequested) {
        m_stayRequested = false;
        m_stayed = true;
        return false;
    }
    if (save) {
        if (!writeForm())
            cancelEdits();
        else if (m_adding) {
            m_adding = false;
            m_set.restorePosition(m_posBeforeAdd);
        }
    } else if (m_form.isChanged() || m_adding) {
        cancelEdits();
    }
    return true;
}

bool RecordStore::writeForm()
{
    QString error;
    if (m_adding) {
        const qint32 pnum = insertRecord(m_form.record(), &error);
        if (pnum <= 0) {
            raiseError(kSaveFailed, error);
            return false;
        }
    } else if (hasCurrent()) {
        LiteratureRecord record = m_form.record();
        record.pnum = currentPNum();
        if (!updateRecord(record, &error)) {
            raiseError(kSaveFailed, error);
            return false;
        }
    }
    m_form.setChanged(false);
    return true;
}

bool RecordStore::saveEdits()
{
    if (!isBound())
        return false;
    if (m_adding) {
        if (!writeForm())
            return false;
        // After the insert the record that was current before the addition is current again, so that
        // adding a record does not move the user away from where they were.
        setPosition(m_posBeforeAdd);
        return true;
    }
    if (!hasCurrent()) {
        raiseError(kNoCurrentRecord, QString());
        return false;
    }
    return !m_form.isChanged() || writeForm();
}

void RecordStore::cancelEdits()
{
    if (m_adding) {
        setPosition(m_posBeforeAdd);
        return;
    }
    loadCurrent();
}

void RecordStore::addNew()
{
    if (!isBound() || !leaveCurrent(LeaveReason::AddNew))
        return;
    m_posBeforeAdd = m_set.position();
    m_currentDeleted = false;
    m_adding = true;
    m_form.clear();
    emit currentChanged();
}

bool RecordStore::deleteCurrent()
{
    if (m_adding) {
        cancelEdits();
        return false;
    }
    if (!hasCurrent())
        return false;
    const qint32 pnum = currentPNum();
    QString error;
    if (!m_table.deleteRecord(pnum, &error)) {
        raiseError(kSaveFailed, error);
        return false;
    }
    m_set.erase(m_set.position());
    m_cursor.reset();
    m_currentDeleted = true;
    m_form.clear();
    if (m_set.isComplete())
        emit recordCountChanged(recordCount());
    emit currentChanged();
    return true;
}

bool RecordStore::refusedAtEnds(AtEnds ends)
{
    if (ends != AtEnds::Stop || !isEmpty())
        return false;
    raiseError(kNoCurrentRecord, QString());
    return true;
}

bool RecordStore::moveFirst(AtEnds ends)
{
    if (refusedAtEnds(ends) || !isBound() || !leaveCurrent(LeaveReason::Move))
        return false;
    setPosition(0);
    return !isEmpty();
}

bool RecordStore::moveLast(AtEnds ends)
{
    if (refusedAtEnds(ends) || !isBound() || !leaveCurrent(LeaveReason::Move))
        return false;
    const qsizetype count = qsizetype(m_set.all().size());
    setPosition(count == 0 ? 0 : count - 1);
    return count != 0;
}

bool RecordStore::moveNext(AtEnds ends)
{
    if (refusedAtEnds(ends) || !isBound())
        return false;
    if (ends == AtEnds::Pass && isEof() && !m_adding && !m_currentDeleted)
        return false;
    if (!leaveCurrent(LeaveReason::Move))
        return false;
    const qsizetype pos = m_set.position();
    if (ends == AtEnds::Pass) {
        setPosition(m_currentDeleted ? pos : pos + 1);
        return true;
    }
    // The next number may still be in the table only.
    m_set.haveIndex(m_currentDeleted ? pos : pos + 1);
    const qsizetype last = m_set.loadedCount() - 1;
    setPosition(m_currentDeleted ? std::min(pos, last) : std::clamp<qsizetype>(pos + 1, 0, last));
    return true;
}

bool RecordStore::movePrevious(AtEnds ends)
{
    if (refusedAtEnds(ends) || !isBound())
        return false;
    if (ends == AtEnds::Pass && isBof() && !m_adding && !m_currentDeleted)
        return false;
    if (!leaveCurrent(LeaveReason::Move))
        return false;
    const qsizetype previous = m_set.position() - 1;
    setPosition(ends == AtEnds::Pass ? previous : std::clamp<qsizetype>(previous, 0, m_set.loadedCount() - 1));
    return true;
}

int RecordStore::percentPosition() const
{
    const qsizetype count = qsizetype(m_set.all().size());
    const qsizetype pos = m_set.position();
    if (count == 0 || pos < 0)
        return 0;
    if (pos >= count)
        return 100;
    return int(qint64(pos) * 100 / qint64(count));
}

bool RecordStore::findNumber(qint32 pnum)
{
    m_stayed = false;
    m_noMatch = m_set.indexOf(pnum) < 0;
    if (m_noMatch)
        return false;
    if (!leaveCurrent(LeaveReason::Find))
        return false;
    // The save rules may have inserted a record before our target: look again.
    return moveToListed(pnum);
}

bool RecordStore::moveToListed(qint32 pnum)
{
    const qsizetype index = m_set.indexOf(pnum);
    m_noMatch = index < 0;
    if (!m_noMatch)
        setPosition(index);
    return !m_noMatch;
}

bool RecordStore::goToFoundRow(qint32 pnum)
{
    m_stayed = false;
    const qint64 changes = m_table.database().ownChanges();
    if (!leaveCurrent(LeaveReason::Find))
        return false;
    // The save rules wrote: whether the record is still there is asked of the list.
    if (m_table.database().ownChanges() != changes)
        return moveToListed(pnum);
    m_set.moveToNumber(pnum);
    showCurrent();
    return true;
}

bool RecordStore::findFirst(const QString &criteria, QString *error)
{
    return findFrom(criteria, INT_MIN, error);
}

bool RecordStore::findNext(const QString &criteria, QString *error)
{
    qint32 after = INT_MIN;
    if (m_currentDeleted)
        after = m_set.position() > 0 ? m_set.at(m_set.position() - 1) : INT_MIN;
    else if (hasCurrent())
        after = currentPNum();
    else if (isEof() && !isEmpty()) {
        m_noMatch = true;
        return false;
    }
    return findFrom(criteria, after, error);
}

bool RecordStore::findFrom(const QString &criteria, qint32 afterPNum, QString *error)
{
    m_noMatch = true;
    if (!isBound()) {
        if (error)
            *error = QStringLiteral("No library is open.");
        return false;
    }
    const bool continuing = m_cursor && m_cursor->criteria == criteria && m_cursor->lastPNum == afterPNum;
    if (!continuing) {
        const std::optional<Criteria> parsed = Criteria::parse(criteria, error);
        if (!parsed)
            return false;
        if (const std::optional<qint64> number = parsed->recordNumber()) {
            // A find by number needs no query.
            if (*number > afterPNum && *number <= INT_MAX)
                return findNumber(qint32(*number));
            return false;
        }
        QString where;
        QVariantList binds;
        bool indexed = false;
        m_table.compile(parsed->condition(), where, binds, true, &indexed);
        auto cursor = std::make_unique<FindCursor>();
        cursor->criteria = criteria;
        // While the whole table's numbers are still being read, a find that scans reads every
        // number after its start and fills the list on the way, so the table is read once.
        m_set.loadThrough(afterPNum);
        auto prepare = [&] {
            cursor->everyRow = !m_set.isComplete() && !m_filtered && !indexed;
            cursor->statement = m_table.prepareFind(where, cursor->everyRow);
        };
        prepare();
        // An index that another program removed: the scan gives the same answers.
        if (!cursor->statement.isValid() && indexed) {
            m_table.compile(parsed->condition(), where, binds, false, &indexed);
            prepare();
        }
        if (!cursor->statement.isValid()) {
            if (error)
                *error = cursor->statement.errorMessage();
            return false;
        }
        if (cursor->everyRow) {
            cursor->statement.bindAll(binds, 1);
            cursor->statement.bind(int(binds.size()) + 1, qint64(afterPNum));
        } else {
            cursor->statement.bind(1, qint64(afterPNum));
            cursor->statement.bindAll(binds, 2);
        }
        cursor->previous = afterPNum;
        m_cursor = std::move(cursor);
    }
    m_cursor->sinceStep.start();
    while (m_cursor->statement.step()) {
        const SqliteStatement &row = m_cursor->statement;
        const qint32 pnum = qint32(row.columnInt(0));
        if (m_cursor->everyRow) {
            m_set.noteTableNumber(m_cursor->previous, pnum);
            m_cursor->previous = pnum;
        }
        if (!LiteratureTable::isFindHit(row, m_cursor->everyRow) || !m_set.holdsTableRow(pnum))
            continue;
        m_cursor->lastPNum = pnum;
        if (LiteratureTable::readFoundRecord(row, m_cursor->everyRow, m_cursor->record)) {
            m_foundRecord = &m_cursor->record;
            m_foundRecordChanges = m_table.database().ownChanges();
        }
        // Keep the cursor across the leave: the save rules may write, which does not disturb it.
        std::unique_ptr<FindCursor> keep = std::move(m_cursor);
        const bool found = goToFoundRow(pnum);
        m_cursor = std::move(keep);
        m_foundRecord = nullptr;
        if (found)
            return true;
        if (m_stayed) {
            // The save rules kept the current record: the find stops here.
            m_cursor.reset();
            return false;
        }
    }
    const bool done = m_cursor->statement.isDone();
    if (done && m_cursor->everyRow)
        m_set.finishTableWalk(m_cursor->previous);
    const QString failure = done ? QString() : m_cursor->statement.errorMessage();
    m_cursor.reset();
    if (!done) {
        if (error)
            *error = failure;
        return false;
    }
    m_noMatch = true;
    return false;
}

bool RecordStore::scanRecords(const RecordVisitor &visit)
{
    LiteratureRecord record;
    return scanRows(allFields(), [&](qsizetype index, qint32 pnum, const ScanRow &row) {
        record.pnum = pnum;
        for (int i = 0; i < kFieldCount; ++i)
            record.fields[size_t(i)] = row.columnText(i + 1);
        return visit(index, record);
    });
}

bool RecordStore::scan(const QList<Field> &fields, const ScanVisitor &visit)
{
    QStringList values;
    for (int i = 0; i < fields.size(); ++i)
        values.append(QString());
    return scanRows(fields, [&](qsizetype index, qint32 pnum, const ScanRow &row) {
        for (int c = 0; c < fields.size(); ++c)
            values[c] = row.columnText(c + 1);
        return visit(index, pnum, values);
    });
}

bool RecordStore::scanRows(const QList<Field> &fields, const RowVisitor &visit)
{
    if (!isBound())
        return false;
    const QScopedValueRollback<int> walk(m_tableWalks, m_tableWalks + 1);
    const std::vector<qint32> &set = m_set.loaded();
    if (m_filtered && set.size() < kScanByNumberLimit) {
        SqliteStatement st = m_table.prepareRowByNumber(fields);
        const ScanRow row(st);
        for (size_t i = 0; i < set.size(); ++i) {
            st.reset();
            st.bind(1, qint64(set[i]));
            if (!st.step())
                continue;
            if (!visit(qsizetype(i), set[i], row))
                return true;
        }
        return true;
    }
    SqliteStatement st = m_table.prepareAllRows(fields);
    TableReader reader(st, int(fields.size()), m_readAhead);
    if (!m_filtered) {
        // The whole table is the set: every row in row order, the list of numbers filled on the way.
        qsizetype index = 0;
        qint32 previous = INT_MIN;
        while (reader.step()) {
            const qint32 pnum = reader.pnum();
            m_set.noteTableNumber(previous, pnum);
            previous = pnum;
            if (!visit(index++, pnum, reader.row()))
                return true;
        }
        if (!reader.isDone())
            return false;
        m_set.finishTableWalk(previous);
        return true;
    }
    // Both the table's rows and the set ascend: one pass merged with the set visits exactly
    // the set's records.
    size_t i = 0;
    bool more = true;
    while (i < set.size() && (more = reader.step())) {
        const qint32 pnum = reader.pnum();
        while (i < set.size() && set[i] < pnum)
            ++i;
        if (i >= set.size() || set[i] != pnum)
            continue;
        if (!visit(qsizetype(i), pnum, reader.row()))
            return true;
        ++i;
    }
    return more || reader.isDone();
}

qint32 RecordStore::insertRecord(const LiteratureRecord &record, QString *error)
{
    const qint32 pnum = m_table.insertRecord(record, error);
    // A number behind the part of the list read so far is read with the rest.
    if (pnum > 0 && m_set.insert(pnum))
        emit recordCountChanged(recordCount());
    return pnum;
}

bool RecordStore::updateRecord(const LiteratureRecord &record, QString *error)
{
    return m_table.updateRecord(record, error);
}

RecordStore::Batch::Batch(RecordStore &store) : m_store(store)
{
    m_store.beginBatch();
}

RecordStore::Batch::~Batch()
{
    m_store.endBatch();
}

void RecordStore::beginBatch()
{
    m_table.beginBatch();
}

void RecordStore::endBatch()
{
    m_table.endBatch();
}

UndoHistory::Outcome RecordStore::undo(int steps)
{
    m_table.endReadTransaction();
    UndoHistory::Outcome outcome = history().undo(steps);
    afterHistoryChange(outcome);
    return outcome;
}

UndoHistory::Outcome RecordStore::redo(int steps)
{
    m_table.endReadTransaction();
    UndoHistory::Outcome outcome = history().redo(steps);
    afterHistoryChange(outcome);
    return outcome;
}

void RecordStore::afterHistoryChange(const UndoHistory::Outcome &outcome)
{
    if (outcome.steps.isEmpty())
        return;
    // Records came and went: the set is read again (the filter kept), the touched record shown.
    loadSet(m_filtered ? m_filterWhere : QString(), m_filtered ? m_filterBinds : QVariantList(), nullptr);
    const qsizetype index = m_set.lowerBound(outcome.touched);
    setPosition(index == m_set.loadedCount() ? index - 1 : index);
}

qint64 RecordStore::deleteRecords(const std::vector<qint32> &pnums, QString *error)
{
    if (!isBound())
        return 0;
    const qint64 deleted = m_table.deleteRecords(pnums, error);
    m_set.remove(pnums, qsizetype(deleted));
    m_cursor.reset();
    setPosition(std::min(m_set.position(), m_set.loadedCount()));
    emit recordCountChanged(recordCount());
    return deleted;
}

void RecordStore::raiseError(int code, const QString &message)
{
    int response = 1;
    if (m_onError)
        m_onError(code, response);
    m_lastError = message;
    if (response != 0)
        emit storeError(code, message);
}

} // namespace zitavo
