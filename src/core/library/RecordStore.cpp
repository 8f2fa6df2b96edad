#include "RecordStore.h"

#include "CriteriaCompiler.h"
#include "LibraryFile.h"
#include "TrigramQuery.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <iterator>
#include <sqlite3.h>

namespace zitavo {

namespace {

QString columnList()
{
    return fieldNames().join(QStringLiteral(", "));
}

// "PNum=17", "PNum = 17", "[PNum] = 17": a find by number needs no query.
bool parseNumberCriteria(const QString &criteria, qint64 &number)
{
    static const QRegularExpression re(QStringLiteral("^\\s*\\[?PNum\\]?\\s*=\\s*(-?\\d{1,10})\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(criteria);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    number = m.captured(1).toLongLong(&ok);
    return ok;
}

} // namespace

struct RecordStore::FindCursor {
    QString criteria;
    qint32 lastPNum = 0;
    // Every number of the table passes (the hit in the second column), the last in previous.
    bool everyRow = false;
    qint32 previous = INT_MIN;
    SqliteStatement statement;
};

RecordStore::RecordStore(QObject *parent) : QObject(parent)
{
}

RecordStore::~RecordStore() = default;

bool RecordStore::bind(const QString &path, QString *error, bool readOnly)
{
    if (isBound())
        unbind();
    m_path = path;
    auto fail = [&](const QString &why) {
        m_db.close();
        m_readStmt.reset();
        m_lastError = why;
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("The file does not exist."));
    if (!info.isFile())
        return fail(QStringLiteral("This is not a file."));
    // A file without the database header is never handed to SQLite, so it stays untouched.
    if (!LibraryFile::hasDatabaseHeader(path))
        return fail(QStringLiteral("The file is not a database."));
    const bool writable = info.isWritable() && !readOnly;
    if (!m_db.open(path, writable ? SqliteDatabase::Mode::ReadWrite : SqliteDatabase::Mode::ReadOnly))
        return fail(m_db.errorMessage());
    if (!LibraryFile::hasLiteratureTable(m_db))
        return fail(QStringLiteral("The database holds no table Literature of this program."));
    registerCriteriaFunctions(m_db.handle());
    m_indexReady = SearchIndex::isReady(m_db);
    m_history.attach();
    m_readStmt = std::make_unique<SqliteStatement>(
        m_db.prepare(QStringLiteral("SELECT %1 FROM Literature WHERE PNum = ?").arg(columnList())));
    m_filtered = false;
    m_filterCriteria.clear();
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
    endReadTransaction();
    m_readStmt.reset();
    m_insertStmt.reset();
    m_updateStmt.reset();
    m_chunkStmt.reset();
    m_indexReady = false;
    m_history.detach();
    m_db.close();
    m_set.clear();
    m_setComplete = true;
    m_pos = -1;
    m_adding = false;
    m_currentDeleted = false;
    m_filtered = false;
    m_filterCriteria.clear();
    m_batchDepth = 0;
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

bool RecordStore::loadSet(const QString &where, const QVariantList &binds, QString *error)
{
    m_cursor.reset();
    // The PrimaryKey index holds only the numbers: reading it is far cheaper than the table.
    QString sql = where.isEmpty() ? QStringLiteral("SELECT PNum FROM Literature INDEXED BY PrimaryKey ORDER BY PNum")
                                  : QStringLiteral("SELECT PNum FROM Literature WHERE (%1) ORDER BY PNum").arg(where);
    SqliteStatement st = m_db.prepare(sql);
    if (!st.isValid() && where.isEmpty())
        st = m_db.prepare(QStringLiteral("SELECT PNum FROM Literature ORDER BY PNum"));
    if (!st.isValid()) {
        m_lastError = st.errorMessage();
        if (error)
            *error = m_lastError;
        return false;
    }
    st.bindAll(binds);
    std::vector<qint32> set;
    while (st.step())
        set.push_back(qint32(st.columnInt(0)));
    if (st.errorCode() != SQLITE_DONE) {
        m_lastError = st.errorMessage();
        if (error)
            *error = m_lastError;
        return false;
    }
    m_set.swap(set);
    m_setComplete = true;
    m_chunkStmt.reset();
    m_adding = false;
    m_currentDeleted = false;
    emit recordCountChanged(recordCount());
    return true;
}

bool RecordStore::startNumbers(QString *error)
{
    m_cursor.reset();
    m_set.clear();
    m_setComplete = false;
    m_adding = false;
    m_currentDeleted = false;
    // Through the PrimaryKey index when the library has it: it holds only the numbers, where
    // the table holds whole records. A library without it is read in row order all the same.
    m_chunkStmt = std::make_unique<SqliteStatement>(m_db.prepare(
        QStringLiteral("SELECT PNum FROM Literature INDEXED BY PrimaryKey WHERE PNum > ? ORDER BY PNum LIMIT ?")));
    if (!m_chunkStmt->isValid())
        m_chunkStmt = std::make_unique<SqliteStatement>(
            m_db.prepare(QStringLiteral("SELECT PNum FROM Literature WHERE PNum > ? ORDER BY PNum LIMIT ?")));
    SqliteStatement last = m_db.prepare(QStringLiteral("SELECT max(PNum) FROM Literature"));
    if (!m_chunkStmt->isValid() || !last.step()) {
        m_lastError = m_chunkStmt->isValid() ? last.errorMessage() : m_chunkStmt->errorMessage();
        if (error)
            *error = m_lastError;
        m_chunkStmt.reset();
        m_setComplete = true;
        return false;
    }
    m_lastPNum = qint32(last.columnInt(0));
    loadChunk();
    m_firstPNum = m_set.empty() ? 0 : m_set.front();
    if (m_setComplete)
        emit recordCountChanged(int(m_set.size()));
    else
        loadWhileIdle();
    return true;
}

bool RecordStore::loadChunk() const
{
    if (m_setComplete)
        return false;
    SqliteStatement &st = *m_chunkStmt;
    st.reset();
    st.bind(1, qint64(loadedThrough()));
    st.bind(2, qint64(m_numberChunk));
    int read = 0;
    while (st.step()) {
        m_set.push_back(qint32(st.columnInt(0)));
        ++read;
    }
    // A failed read ends the list where it is, as the whole-table read did.
    const bool failed = st.errorCode() != SQLITE_DONE;
    st.reset();
    if (failed || read < m_numberChunk) {
        m_setComplete = true;
        m_chunkStmt.reset();
        emit const_cast<RecordStore *>(this)->recordCountChanged(int(m_set.size()));
    }
    return true;
}

bool RecordStore::haveIndex(qsizetype index) const
{
    while (index >= qsizetype(m_set.size()) && loadChunk()) {
    }
    return index >= 0 && index < qsizetype(m_set.size());
}

void RecordStore::loadThrough(qint32 pnum) const
{
    while (loadedThrough() < pnum && loadChunk()) {
    }
}

void RecordStore::completeNumbers() const
{
    while (loadChunk()) {
    }
}

void RecordStore::loadWhileIdle()
{
    if (m_idleLoadQueued || m_setComplete)
        return;
    m_idleLoadQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_idleLoadQueued = false;
        QElapsedTimer clock;
        clock.start();
        // A few milliseconds at a time keep the window answering.
        while (!m_setComplete && clock.elapsed() < 8)
            loadChunk();
        loadWhileIdle();
    });
}

void RecordStore::noteTableNumber(qint32 previous, qint32 pnum) const
{
    // The walk passed every number from previous on: pnum is the table's next after the list.
    if (!m_setComplete && !m_filtered && previous <= loadedThrough() && pnum > loadedThrough())
        m_set.push_back(pnum);
}

void RecordStore::finishTableWalk(qint32 last) const
{
    // The walk ended at the table's end, having passed the last number of the list.
    if (!m_setComplete && !m_filtered && last >= loadedThrough()) {
        m_setComplete = true;
        m_chunkStmt.reset();
        emit const_cast<RecordStore *>(this)->recordCountChanged(int(m_set.size()));
    }
}

int RecordStore::recordCount() const
{
    completeNumbers();
    return int(m_set.size());
}

const std::vector<qint32> &RecordStore::recordNumbers() const
{
    completeNumbers();
    return m_set;
}

int RecordStore::progressAt(qsizetype index, qint32 pnum) const
{
    if (index < 0)
        return 0;
    if (m_setComplete)
        return m_set.empty() ? 0 : int(std::min<qint64>(100, qint64(index) * 100 / qint64(m_set.size())));
    if (m_lastPNum <= m_firstPNum)
        return 0;
    return int(std::clamp<qint64>((qint64(pnum) - m_firstPNum) * 100 / (qint64(m_lastPNum) - m_firstPNum + 1), 0, 99));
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
    const bool ok = startNumbers(nullptr);
    setPosition(0);
    if (wasFiltered)
        emit filterChanged(false);
    return ok;
}

bool RecordStore::applyFilter(const QString &query, QString *error)
{
    static const QRegularExpression re(QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM\\s+Literature\\s+WHERE\\s(.*)$"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(query);
    if (!m.hasMatch() || !isBound()) {
        if (error)
            *error = isBound() ? QStringLiteral("The filter query is not understood.") : QStringLiteral("No library is open.");
        return false;
    }
    const QString criteria = m.captured(1);
    QString where;
    QVariantList binds;
    bool indexed = false;
    if (!compile(criteria, where, binds, error, true, &indexed))
        return false;
    if (!leaveCurrent(LeaveReason::Requery))
        return false;
    if (!loadSet(where, binds, error)) {
        // An index that another program removed: the scan gives the same answers.
        if (!indexed || !compile(criteria, where, binds, error, false) || !loadSet(where, binds, error))
            return false;
    }
    m_filtered = true;
    m_filterCriteria = criteria;
    m_filterWhere = where;
    m_filterBinds = binds;
    setPosition(0);
    emit filterChanged(true);
    return true;
}

bool RecordStore::compile(const QString &criteria, QString &where, QVariantList &binds, QString *error,
                          bool useIndex, bool *indexed) const
{
    CriteriaSql sql;
    if (!CriteriaCompiler::compile(criteria, sql, error))
        return false;
    where = sql.where;
    binds = sql.binds;
    // Another program may have removed the index since: asked again at each new find or filter.
    if (useIndex && m_indexReady)
        m_indexReady = SearchIndex::isReady(m_db);
    const QString candidates = useIndex && m_indexReady ? TrigramQuery::forCriteria(criteria) : QString();
    if (indexed)
        *indexed = !candidates.isEmpty();
    if (!candidates.isEmpty()) {
        // Every record the condition holds for is a candidate; the condition still decides.
        where = QStringLiteral("PNum IN (SELECT rowid FROM %1 WHERE %1 MATCH ?) AND (%2)")
                    .arg(QLatin1String(SearchIndex::kTable), where);
        binds.prepend(candidates);
    }
    return true;
}

SearchIndex::Result RecordStore::buildSearchIndex(const std::function<bool(int percent)> &step, QString *error)
{
    if (!isBound() || isReadOnly()) {
        if (error)
            *error = isBound() ? QStringLiteral("The library is read-only.") : QStringLiteral("No library is open.");
        return SearchIndex::Result::Failed;
    }
    m_cursor.reset();
    m_indexReady = false;
    SearchIndex::Result result;
    {
        const Batch batch(*this);
        result = SearchIndex::build(m_db, step, error);
    }
    m_indexReady = isBound() && SearchIndex::isReady(m_db);
    return result;
}

bool RecordStore::dropSearchIndex(QString *error)
{
    if (!isBound()) {
        if (error)
            *error = QStringLiteral("No library is open.");
        return false;
    }
    // An open find may read the index: it starts again from where it stood, by the scan.
    m_cursor.reset();
    m_indexReady = false;
    bool ok;
    {
        const Batch batch(*this);
        ok = SearchIndex::drop(m_db, error);
    }
    m_indexReady = SearchIndex::isReady(m_db);
    return ok;
}

void RecordStore::setPosition(qsizetype pos)
{
    haveIndex(pos);
    m_pos = std::clamp<qsizetype>(pos, -1, qsizetype(m_set.size()));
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
    LiteratureRecord record;
    if (readRecord(currentPNum(), record)) {
        m_form.load(record);
    } else {
        m_form.clear();
        raiseError(kNoCurrentRecord, QStringLiteral("The record %1 is no longer in the library.").arg(currentPNum()));
    }
}

void RecordStore::ensureReadTransaction() const
{
    if (m_readTransaction || m_batchDepth > 0 || !m_db.isOpen() || !sqlite3_get_autocommit(m_db.handle()))
        return;
    if (sqlite3_exec(m_db.handle(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    m_readTransaction = true;
    QMetaObject::invokeMethod(const_cast<RecordStore *>(this), [this] { endReadTransaction(); }, Qt::QueuedConnection);
}

void RecordStore::endReadTransaction() const
{
    if (!m_readTransaction)
        return;
    m_readTransaction = false;
    if (m_db.isOpen() && !sqlite3_get_autocommit(m_db.handle()))
        sqlite3_exec(m_db.handle(), "COMMIT", nullptr, nullptr, nullptr);
}

bool RecordStore::readRecord(qint32 pnum, LiteratureRecord &record) const
{
    if (!m_readStmt || !m_readStmt->isValid())
        return false;
    ensureReadTransaction();
    m_readStmt->reset();
    m_readStmt->bind(1, qint64(pnum));
    if (!m_readStmt->step()) {
        m_readStmt->reset();
        return false;
    }
    record.pnum = pnum;
    for (int i = 0; i < kFieldCount; ++i)
        record.fields[size_t(i)] = m_readStmt->columnText(i);
    m_readStmt->reset();
    return true;
}

bool RecordStore::isEof() const
{
    return isEmpty() || !haveIndex(m_pos < 0 ? 0 : m_pos);
}

bool RecordStore::isBof() const
{
    return isEmpty() || m_pos < 0;
}

bool RecordStore::hasCurrent() const
{
    return !m_adding && !m_currentDeleted && m_pos >= 0 && m_pos < qsizetype(m_set.size());
}

qint32 RecordStore::currentPNum() const
{
    return hasCurrent() ? m_set[size_t(m_pos)] : 0;
}

bool RecordStore::contains(qint32 pnum) const
{
    loadThrough(pnum);
    return std::binary_search(m_set.begin(), m_set.end(), pnum);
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
            m_pos = m_posBeforeAdd;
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
        // Like the classic engine: after the insert the record current before the addition is current again.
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
    m_posBeforeAdd = m_pos;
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
    endReadTransaction();
    UndoHistory::WriteScope recorded(m_history, UndoHistory::Write::Delete);
    m_history.recordDeleting(pnum);
    SqliteStatement st = m_db.prepare(QStringLiteral("DELETE FROM Literature WHERE PNum = ?"));
    st.bind(1, qint64(pnum));
    if (!st.exec()) {
        recorded.fail();
        raiseError(kSaveFailed, st.errorMessage());
        return false;
    }
    m_set.erase(m_set.begin() + m_pos);
    m_cursor.reset();
    m_currentDeleted = true;
    m_form.clear();
    if (m_setComplete)
        emit recordCountChanged(recordCount());
    emit currentChanged();
    return true;
}

bool RecordStore::moveFirst()
{
    if (!isBound() || !leaveCurrent(LeaveReason::Move))
        return false;
    setPosition(0);
    return !isEmpty();
}

bool RecordStore::moveLast()
{
    if (!isBound() || !leaveCurrent(LeaveReason::Move))
        return false;
    completeNumbers();
    setPosition(m_set.empty() ? 0 : qsizetype(m_set.size()) - 1);
    return !m_set.empty();
}

bool RecordStore::moveNext()
{
    if (!isBound())
        return false;
    if (isEof() && !m_adding && !m_currentDeleted)
        return false;
    if (!leaveCurrent(LeaveReason::Move))
        return false;
    if (m_currentDeleted)
        setPosition(m_pos);
    else
        setPosition(m_pos + 1);
    return true;
}

bool RecordStore::movePrevious()
{
    if (!isBound())
        return false;
    if (isBof() && !m_adding && !m_currentDeleted)
        return false;
    if (!leaveCurrent(LeaveReason::Move))
        return false;
    setPosition(m_pos - 1);
    return true;
}

void RecordStore::navigateFirst()
{
    if (isEmpty())
        return raiseError(kNoCurrentRecord, QString());
    moveFirst();
}

void RecordStore::navigateLast()
{
    if (isEmpty())
        return raiseError(kNoCurrentRecord, QString());
    moveLast();
}

void RecordStore::navigateNext()
{
    if (isEmpty())
        return raiseError(kNoCurrentRecord, QString());
    if (!leaveCurrent(LeaveReason::Move))
        return;
    // The next number may still be in the table only.
    haveIndex(m_currentDeleted ? m_pos : m_pos + 1);
    const qsizetype last = qsizetype(m_set.size()) - 1;
    setPosition(m_currentDeleted ? std::min(m_pos, last) : std::clamp<qsizetype>(m_pos + 1, 0, last));
}

void RecordStore::navigatePrevious()
{
    if (isEmpty())
        return raiseError(kNoCurrentRecord, QString());
    if (!leaveCurrent(LeaveReason::Move))
        return;
    const qsizetype last = qsizetype(m_set.size()) - 1;
    setPosition(std::clamp<qsizetype>(m_pos - 1, 0, last));
}

int RecordStore::percentPosition() const
{
    completeNumbers();
    if (m_set.empty() || m_pos < 0)
        return 0;
    if (m_pos >= qsizetype(m_set.size()))
        return 100;
    return int(qint64(m_pos) * 100 / qint64(m_set.size()));
}

bool RecordStore::findNumber(qint32 pnum)
{
    m_stayed = false;
    loadThrough(pnum);
    const auto it = std::lower_bound(m_set.begin(), m_set.end(), pnum);
    m_noMatch = it == m_set.end() || *it != pnum;
    if (m_noMatch)
        return false;
    const qsizetype index = it - m_set.begin();
    if (!leaveCurrent(LeaveReason::Find))
        return false;
    // The save rules may have inserted a record before our target: look again.
    const auto again = std::lower_bound(m_set.begin(), m_set.end(), pnum);
    if (again == m_set.end() || *again != pnum) {
        m_noMatch = true;
        return false;
    }
    Q_UNUSED(index);
    setPosition(again - m_set.begin());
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
        after = m_pos > 0 ? m_set[size_t(m_pos - 1)] : INT_MIN;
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
    qint64 number = 0;
    if (parseNumberCriteria(criteria, number)) {
        if (number > afterPNum && number >= INT_MIN && number <= INT_MAX)
            return findNumber(qint32(number));
        return false;
    }
    const bool continuing = m_cursor && m_cursor->criteria == criteria && m_cursor->lastPNum == afterPNum;
    if (!continuing) {
        QString where;
        QVariantList binds;
        bool indexed = false;
        if (!compile(criteria, where, binds, error, true, &indexed))
            return false;
        auto cursor = std::make_unique<FindCursor>();
        cursor->criteria = criteria;
        // While the whole table's numbers are still being read, a find that scans reads every
        // number after its start and fills the list on the way, so the table is read once.
        loadThrough(afterPNum);
        auto prepare = [&] {
            cursor->everyRow = !m_setComplete && !m_filtered && !indexed;
            cursor->statement = m_db.prepare(
                cursor->everyRow
                    ? QStringLiteral("SELECT PNum, coalesce((%1), 0) FROM Literature WHERE PNum > ? ORDER BY PNum")
                          .arg(where)
                    : QStringLiteral("SELECT PNum FROM Literature WHERE PNum > ? AND (%1) ORDER BY PNum").arg(where));
        };
        prepare();
        // An index that another program removed: the scan gives the same answers.
        if (!cursor->statement.isValid() && indexed && compile(criteria, where, binds, nullptr, false, &indexed))
            prepare();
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
    while (m_cursor->statement.step()) {
        const qint32 pnum = qint32(m_cursor->statement.columnInt(0));
        if (m_cursor->everyRow) {
            noteTableNumber(m_cursor->previous, pnum);
            m_cursor->previous = pnum;
            if (m_cursor->statement.columnInt(1) == 0)
                continue;
        }
        if (!contains(pnum))
            continue;
        m_cursor->lastPNum = pnum;
        // Keep the cursor across the leave: the save rules may write, which does not disturb it.
        std::unique_ptr<FindCursor> keep = std::move(m_cursor);
        const bool found = findNumber(pnum);
        m_cursor = std::move(keep);
        if (found)
            return true;
        if (m_stayed) {
            // The save rules kept the current record: the find stops here.
            m_cursor.reset();
            return false;
        }
    }
    const int rc = m_cursor->statement.errorCode();
    if (rc == SQLITE_DONE && m_cursor->everyRow)
        finishTableWalk(m_cursor->previous);
    m_cursor.reset();
    if (rc != SQLITE_DONE) {
        if (error)
            *error = m_db.handle() ? QString::fromUtf8(sqlite3_errmsg(m_db.handle())) : QString();
        return false;
    }
    m_noMatch = true;
    return false;
}

bool RecordStore::scanRecords(const RecordVisitor &visit)
{
    LiteratureRecord record;
    return scan(allFields(), [&](qsizetype index, qint32 pnum, const QStringList &values) {
        record.pnum = pnum;
        for (int i = 0; i < kFieldCount; ++i)
            record.fields[size_t(i)] = values.at(i);
        return visit(index, record);
    });
}

bool RecordStore::scan(const QList<Field> &fields, const ScanVisitor &visit)
{
    if (!isBound())
        return false;
    QStringList columns;
    for (Field f : fields)
        columns.append(fieldName(f));
    const QString select = columns.isEmpty() ? QStringLiteral("PNum") : QStringLiteral("PNum, ") + columns.join(u", ");
    QStringList values;
    for (int i = 0; i < fields.size(); ++i)
        values.append(QString());
    // A small filtered set is read record by record; otherwise one pass over the table,
    // merged with the set (both ascending), visits exactly the set's records.
    if (m_filtered && m_set.size() < 50000) {
        SqliteStatement st = m_db.prepare(QStringLiteral("SELECT %1 FROM Literature WHERE PNum = ?").arg(select));
        for (size_t i = 0; i < m_set.size(); ++i) {
            st.reset();
            st.bind(1, qint64(m_set[i]));
            if (!st.step())
                continue;
            for (int c = 0; c < fields.size(); ++c)
                values[c] = st.columnText(c + 1);
            if (!visit(qsizetype(i), m_set[i], values))
                return true;
        }
        return true;
    }
    SqliteStatement st = m_db.prepare(QStringLiteral("SELECT %1 FROM Literature ORDER BY PNum").arg(select));
    if (!m_filtered) {
        // The whole table is the set: every row in row order, the list of numbers filled on the way.
        qsizetype index = 0;
        qint32 previous = INT_MIN;
        while (st.step()) {
            const qint32 pnum = qint32(st.columnInt(0));
            noteTableNumber(previous, pnum);
            previous = pnum;
            for (int c = 0; c < fields.size(); ++c)
                values[c] = st.columnText(c + 1);
            if (!visit(index++, pnum, values))
                return true;
        }
        if (st.errorCode() != SQLITE_DONE)
            return false;
        finishTableWalk(previous);
        return true;
    }
    size_t i = 0;
    while (i < m_set.size() && st.step()) {
        const qint32 pnum = qint32(st.columnInt(0));
        while (i < m_set.size() && m_set[i] < pnum)
            ++i;
        if (i >= m_set.size() || m_set[i] != pnum)
            continue;
        for (int c = 0; c < fields.size(); ++c)
            values[c] = st.columnText(c + 1);
        if (!visit(qsizetype(i), pnum, values))
            return true;
        ++i;
    }
    return st.errorCode() == SQLITE_DONE || st.errorCode() == SQLITE_ROW;
}

qint32 RecordStore::insertRecord(const LiteratureRecord &record, QString *error)
{
    endReadTransaction();
    if (!m_insertStmt || !m_insertStmt->isValid()) {
        m_insertStmt = std::make_unique<SqliteStatement>(m_db.prepare(
            QStringLiteral("INSERT INTO Literature (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(columnList())));
    }
    SqliteStatement &st = *m_insertStmt;
    if (!st.isValid()) {
        if (error)
            *error = st.errorMessage();
        return 0;
    }
    UndoHistory::WriteScope recorded(m_history, UndoHistory::Write::Insert);
    st.reset();
    for (int i = 0; i < kFieldCount; ++i)
        st.bind(i + 1, record.fields[size_t(i)]);
    if (!st.exec()) {
        recorded.fail();
        if (error)
            *error = st.errorMessage();
        st.reset();
        return 0;
    }
    st.reset();
    const qint64 id = m_db.lastInsertId();
    if (id > INT_MAX) {
        // Record numbers are 32-bit: refuse rather than wrap.
        SqliteStatement del = m_db.prepare(QStringLiteral("DELETE FROM Literature WHERE PNum = ?"));
        del.bind(1, id);
        del.exec();
        if (error)
            *error = QStringLiteral("The library has used up its record numbers.");
        return 0;
    }
    const qint32 pnum = qint32(id);
    m_history.recordInserted(pnum, record);
    // A number behind the part of the list read so far is read with the rest.
    if (!m_setComplete && pnum > loadedThrough())
        return pnum;
    if (m_set.empty() || m_set.back() < pnum)
        m_set.push_back(pnum);
    else
        m_set.insert(std::lower_bound(m_set.begin(), m_set.end(), pnum), pnum);
    emit recordCountChanged(recordCount());
    return pnum;
}

bool RecordStore::updateRecord(const LiteratureRecord &record, QString *error)
{
    endReadTransaction();
    if (!m_updateStmt || !m_updateStmt->isValid()) {
        QStringList sets;
        for (const QString &name : fieldNames())
            sets.append(name + QStringLiteral(" = ?"));
        m_updateStmt = std::make_unique<SqliteStatement>(
            m_db.prepare(QStringLiteral("UPDATE Literature SET %1 WHERE PNum = ?").arg(sets.join(u", "))));
    }
    SqliteStatement &st = *m_updateStmt;
    if (!st.isValid()) {
        if (error)
            *error = st.errorMessage();
        return false;
    }
    UndoHistory::WriteScope recorded(m_history, UndoHistory::Write::Update);
    m_history.recordUpdating(record);
    st.reset();
    for (int i = 0; i < kFieldCount; ++i)
        st.bind(i + 1, record.fields[size_t(i)]);
    st.bind(kFieldCount + 1, qint64(record.pnum));
    const bool ok = st.exec();
    if (!ok)
        recorded.fail();
    if (!ok && error)
        *error = st.errorMessage();
    st.reset();
    return ok;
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
    endReadTransaction();
    if (isBound() && m_batchDepth++ == 0)
        m_db.exec(QStringLiteral("BEGIN"));
}

void RecordStore::endBatch()
{
    if (!isBound() || m_batchDepth == 0)
        return;
    if (--m_batchDepth == 0)
        m_db.exec(QStringLiteral("COMMIT"));
}

UndoHistory::Outcome RecordStore::undo(int steps)
{
    endReadTransaction();
    UndoHistory::Outcome outcome = m_history.undo(steps);
    afterHistoryChange(outcome);
    return outcome;
}

UndoHistory::Outcome RecordStore::redo(int steps)
{
    endReadTransaction();
    UndoHistory::Outcome outcome = m_history.redo(steps);
    afterHistoryChange(outcome);
    return outcome;
}

void RecordStore::afterHistoryChange(const UndoHistory::Outcome &outcome)
{
    if (outcome.steps.isEmpty())
        return;
    // Records came and went: the set is read again (the filter kept), the touched record shown.
    loadSet(m_filtered ? m_filterWhere : QString(), m_filtered ? m_filterBinds : QVariantList(), nullptr);
    const auto it = std::lower_bound(m_set.begin(), m_set.end(), outcome.touched);
    setPosition(it == m_set.end() ? qsizetype(m_set.size()) - 1 : it - m_set.begin());
}

qint64 RecordStore::deleteRecords(const std::vector<qint32> &pnums, QString *error)
{
    if (!isBound())
        return 0;
    Batch batch(*this);
    UndoHistory::StepScope step(m_history, QStringLiteral("Delete"));
    SqliteStatement st = m_db.prepare(QStringLiteral("DELETE FROM Literature WHERE PNum = ?"));
    qint64 deleted = 0;
    for (qint32 pnum : pnums) {
        UndoHistory::WriteScope recorded(m_history, UndoHistory::Write::Delete);
        m_history.recordDeleting(pnum);
        st.reset();
        st.bind(1, qint64(pnum));
        if (!st.exec()) {
            recorded.fail();
            if (error)
                *error = st.errorMessage();
            break;
        }
        ++deleted;
    }
    // One pass keeps the set in step (both lists ascending).
    std::vector<qint32> kept;
    kept.reserve(m_set.size());
    std::set_difference(m_set.begin(), m_set.end(), pnums.begin(), pnums.begin() + deleted, std::back_inserter(kept));
    m_set.swap(kept);
    m_cursor.reset();
    setPosition(std::min(m_pos, qsizetype(m_set.size())));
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
