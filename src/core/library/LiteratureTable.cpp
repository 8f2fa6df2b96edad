/*
 * Runs the SQL for one SQLite library file and keeps the connection, cached statements,
 * transactions, undo history and search index in step. open() checks the file and prepares the
 * record read; close() undoes all of it and is also the way out of a failed open. Single reads
 * share a lazily begun read transaction, which a write or a batch ends before it starts. Writes
 * run inside a history scope that is told when they fail. For finds and filters, compile() turns a
 * condition into SQL and values, and readNumbers() or prepareFind() puts that SQL into a query.
 */
#include "library/LiteratureTable.h"

#include "library/CriteriaCompiler.h"
#include "library/CriteriaFunctions.h"
#include "library/LibraryFile.h"
#include "library/TrigramQuery.h"

#include <QFileInfo>
#include <algorithm>
#include <climits>

namespace zitavo {

namespace {

// A condition as a result column, 1 where it holds and 0 elsewhere (NULL included). Written as
// CASE WHEN, whose test stops at the first AND or OR that decides it: as a plain value (the
// earlier coalesce()) SQLite computed both sides of each, and a filter ran its like tests about
// twice as often.
QString conditionAsColumn(const QString &where)
{
    return QStringLiteral("CASE WHEN (%1) THEN 1 ELSE 0 END").arg(where);
}

// The order of fieldNames() is the order in which readRecord() reads columns and insertRecord()
// binds values. PNum is not in the list, so field i is column i here.
QString columnList()
{
    return fieldNames().join(QStringLiteral(", "));
}

// PNum always comes first, so the field at position i of the list is result column i + 1. An empty
// list still gives a valid query for the number alone.
QString selectList(const QList<Field> &fields)
{
    QStringList columns{QStringLiteral("PNum")};
    for (Field f : fields)
        columns.append(fieldName(f));
    return columns.join(u", ");
}

void setError(QString *error, const QString &why)
{
    if (error)
        *error = why;
}

} // namespace

LiteratureTable::LiteratureTable() = default;

LiteratureTable::~LiteratureTable()
{
    close();
}

// The library open until now is closed before the new path is checked, so a wrong path leaves no
// library open.
bool LiteratureTable::open(const QString &path, bool readOnly, QString *error)
{
    close();
    auto fail = [&](const QString &why) {
        close();
        setError(error, why);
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
    // SQLite keeps application functions per connection, so they are registered anew at each open,
    // before any statement is prepared here.
    registerCriteriaFunctions(m_db.handle());
    m_indexReady = SearchIndex::isReady(m_db);
    m_history.attach();
    m_readStmt = std::make_unique<SqliteStatement>(
        m_db.prepare(QStringLiteral("SELECT %1 FROM Literature WHERE PNum = ?").arg(columnList())));
    return true;
}

// The order matters: the commit needs the open connection, and the cached statements must be gone
// before SQLite can close it. An unfinished batch is not committed here; SQLite rolls back a
// transaction that is still open when its connection closes.
void LiteratureTable::close()
{
    endReadTransaction();
    m_readStmt.reset();
    m_insertStmt.reset();
    m_updateStmt.reset();
    m_indexReady = false;
    m_batchDepth = 0;
    m_deferredIndex = false;
    m_history.detach();
    m_db.close();
}

// False means no row or a failed read alike, and leaves the record as it was. The statement is
// reset on each way out after a step, because one left on a row keeps its read lock even after the
// shared transaction commits.
bool LiteratureTable::readRecord(qint32 pnum, LiteratureRecord &record) const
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

qint32 LiteratureTable::insertRecord(const LiteratureRecord &record, QString *error)
{
    // Left open, the shared read transaction would take in this write, which would then stay
    // uncommitted until the queued end of that transaction.
    endReadTransaction();
    if (!m_insertStmt || !m_insertStmt->isValid()) {
        // The nine placeholders must match kFieldCount and the names in columnList(). record.pnum
        // is not written: SQLite gives the number, read back through lastInsertId().
        m_insertStmt = std::make_unique<SqliteStatement>(m_db.prepare(
            QStringLiteral("INSERT INTO Literature (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(columnList())));
    }
    SqliteStatement &st = *m_insertStmt;
    if (!st.isValid()) {
        setError(error, st.errorMessage());
        return 0;
    }
    UndoHistory::WriteScope recorded(m_history, UndoHistory::Write::Insert);
    st.reset();
    for (int i = 0; i < kFieldCount; ++i)
        st.bind(i + 1, record.fields[size_t(i)]);
    if (!st.exec()) {
        recorded.fail();
        setError(error, st.errorMessage());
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
        setError(error, QStringLiteral("The library has used up its record numbers."));
        return 0;
    }
    const qint32 pnum = qint32(id);
    // The history is told after the insert, since the number exists only now. Updates and deletes
    // are recorded before the statement runs, while the table still holds the old row.
    m_history.recordInserted(pnum, record);
    return pnum;
}

bool LiteratureTable::updateRecord(const LiteratureRecord &record, QString *error)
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
        setError(error, st.errorMessage());
        return false;
    }
    UndoHistory::WriteScope recorded(m_history, UndoHistory::Write::Update);
    m_history.recordUpdating(record);
    st.reset();
    for (int i = 0; i < kFieldCount; ++i)
        st.bind(i + 1, record.fields[size_t(i)]);
    // The fields take parameters 1 to kFieldCount in the order of the SET list, so the number in
    // the WHERE clause is the one after them.
    st.bind(kFieldCount + 1, qint64(record.pnum));
    const bool ok = st.exec();
    if (!ok) {
        recorded.fail();
        setError(error, st.errorMessage());
    }
    st.reset();
    return ok;
}

bool LiteratureTable::deleteRecord(qint32 pnum, QString *error)
{
    endReadTransaction();
    UndoHistory::WriteScope recorded(m_history, UndoHistory::Write::Delete);
    m_history.recordDeleting(pnum);
    SqliteStatement st = m_db.prepare(QStringLiteral("DELETE FROM Literature WHERE PNum = ?"));
    st.bind(1, qint64(pnum));
    if (st.exec())
        return true;
    recorded.fail();
    setError(error, st.errorMessage());
    return false;
}

// A failure stops the loop but rolls nothing back: if the third of five numbers fails, the result
// is 2 and the last two are not tried. The inner block ends the history step and the statement
// before endBatch() commits.
qint64 LiteratureTable::deleteRecords(const std::vector<qint32> &pnums, QString *error)
{
    beginBatch();
    qint64 deleted = 0;
    {
        UndoHistory::StepScope step(m_history, QStringLiteral("Delete"));
        SqliteStatement st = m_db.prepare(QStringLiteral("DELETE FROM Literature WHERE PNum = ?"));
        for (qint32 pnum : pnums) {
            UndoHistory::WriteScope recorded(m_history, UndoHistory::Write::Delete);
            m_history.recordDeleting(pnum);
            st.reset();
            st.bind(1, qint64(pnum));
            if (!st.exec()) {
                recorded.fail();
                setError(error, st.errorMessage());
                break;
            }
            ++deleted;
        }
    }
    endBatch();
    return deleted;
}

bool LiteratureTable::readNumbers(const QString &where, const QVariantList &binds, std::vector<qint32> &into,
                                  QString *error, const NumberStep &step, bool everyRow, std::vector<qint32> *all)
{
    // Testing every row serves only to call step regularly, so without a step or a condition it is
    // turned off. Then all stays untouched; without a condition, into receives every number
    // anyway.
    everyRow = everyRow && step && !where.isEmpty();
    if (!everyRow)
        all = nullptr;
    // The PrimaryKey index holds only the numbers: reading it is far cheaper than the table.
    QString sql;
    if (where.isEmpty())
        sql = QStringLiteral("SELECT PNum FROM Literature INDEXED BY PrimaryKey ORDER BY PNum");
    else if (everyRow)
        sql = QStringLiteral("SELECT PNum, %1 FROM Literature ORDER BY PNum").arg(conditionAsColumn(where));
    else
        sql = QStringLiteral("SELECT PNum FROM Literature WHERE (%1) ORDER BY PNum").arg(where);
    SqliteStatement st = m_db.prepare(sql);
    // INDEXED BY makes the prepare fail when the index does not exist, so the plain query is tried
    // next.
    if (!st.isValid() && where.isEmpty())
        st = m_db.prepare(QStringLiteral("SELECT PNum FROM Literature ORDER BY PNum"));
    if (!st.isValid()) {
        setError(error, st.errorMessage());
        return false;
    }
    st.bindAll(binds);
    // The share done is told from the record numbers: the rows come in their order.
    qint64 first = 0;
    // With numbers 11 to 210, first is 11 and span 200, so record 111 reports (111 - 11) * 100 /
    // 200 = 50. The span is never below 1, which keeps the division valid for an empty table.
    qint64 span = 1;
    if (step) {
        // Each in a query of its own: SQLite finds a lone min() or max() of the key at one end of
        // the table, but for both in one query it reads every row of the table.
        SqliteStatement range = m_db.prepare(
            QStringLiteral("SELECT (SELECT min(PNum) FROM Literature), (SELECT max(PNum) FROM Literature)"));
        if (range.step()) {
            first = range.columnInt(0);
            span = std::max<qint64>(1, qint64(range.columnInt(1)) - first + 1);
        }
        // A break returns false with an empty error text, which lets the caller tell it from a
        // failed read.
        if (!step(0)) {
            setError(error, QString());
            return false;
        }
    }
    // The step (progress, events, a break) comes every 256 rows: once a row, it made the filter
    // of a million records about 7% slower.
    constexpr int kRowsPerStep = 256;
    // Only rows the query returns are counted: 600 rows call step after the 256th and the 512th. A
    // filtered query with few hits may therefore never reach a call.
    int sinceStep = 0;
    while (st.step()) {
        const qint32 pnum = qint32(st.columnInt(0));
        if (!everyRow || st.columnInt(1) != 0)
            into.push_back(pnum);
        if (all)
            all->push_back(pnum);
        if (step && ++sinceStep == kRowsPerStep) {
            sinceStep = 0;
            if (!step(int(std::clamp<qint64>((pnum - first) * 100 / span, 0, 100)))) {
                setError(error, QString());
                return false;
            }
        }
    }
    // The loop also ends on an error, so only isDone() proves the list complete. After false, into
    // may hold part of the numbers.
    if (!st.isDone()) {
        setError(error, st.errorMessage());
        return false;
    }
    return true;
}

// Each chunk starts after a given number instead of at a row offset, so records deleted between
// chunks do not shift the rest. The reader shares ownership of its statement, which belongs to the
// connection open now, so it is for use only while this library stays open.
RecordSet::ChunkReader LiteratureTable::numberReader(qint32 &lastNumber, QString *error)
{
    // Through the PrimaryKey index when the library has it: it holds only the numbers, where
    // the table holds whole records. A library without it is read in row order all the same.
    auto chunk = std::make_shared<SqliteStatement>(m_db.prepare(
        QStringLiteral("SELECT PNum FROM Literature INDEXED BY PrimaryKey WHERE PNum > ? ORDER BY PNum LIMIT ?")));
    if (!chunk->isValid())
        *chunk = m_db.prepare(QStringLiteral("SELECT PNum FROM Literature WHERE PNum > ? ORDER BY PNum LIMIT ?"));
    SqliteStatement last = m_db.prepare(QStringLiteral("SELECT max(PNum) FROM Literature"));
    if (!chunk->isValid() || !last.step()) {
        setError(error, chunk->isValid() ? last.errorMessage() : chunk->errorMessage());
        return nullptr;
    }
    lastNumber = qint32(last.columnInt(0));
    return [chunk](qint32 after, int limit, std::vector<qint32> &into) {
        SqliteStatement &st = *chunk;
        st.reset();
        st.bind(1, qint64(after));
        st.bind(2, qint64(limit));
        while (st.step())
            into.push_back(qint32(st.columnInt(0)));
        const bool ok = st.isDone();
        // Resetting after each chunk ends the read, so no lock is held by this statement while the
        // caller works on the numbers.
        st.reset();
        return ok;
    };
}

void LiteratureTable::compile(const CriteriaNode &condition, QString &where, QVariantList &binds, bool useIndex,
                              bool *indexed) const
{
    CriteriaSql sql = CriteriaCompiler::toSql(condition);
    where = std::move(sql.where);
    binds = std::move(sql.binds);
    // Another program may have removed the index since: asked again at each new find or filter.
    if (useIndex && m_indexReady)
        m_indexReady = SearchIndex::isReady(m_db);
    // Without candidates the condition stays as it is and is tested against the table alone.
    const QString candidates = useIndex && m_indexReady ? TrigramQuery::forCondition(condition) : QString();
    if (indexed)
        *indexed = !candidates.isEmpty();
    if (!candidates.isEmpty()) {
        // Every record the condition holds for is a candidate; the condition still decides.
        where = QStringLiteral("PNum IN (SELECT rowid FROM %1 WHERE %1 MATCH ?) AND (%2)")
                    .arg(QLatin1String(SearchIndex::kTable), where);
        // The MATCH placeholder stands before those of the condition, so its value must go first:
        // values a, b become match, a, b.
        binds.prepend(QStringLiteral("(%1) OR %2").arg(candidates, QLatin1String(SearchIndex::kNulMark)));
    }
}

// The order of binding depends on everyRow. With it, the condition's values come first and the
// starting number last, as the condition stands in the column list; without it, the number is
// parameter 1 and the condition's values follow.
SqliteStatement LiteratureTable::prepareFind(const QString &where, bool everyRow) const
{
    // Every row passes, but only a hit's fields are read: one column holds them all, and it
    // is NULL where the condition does not hold.
    if (everyRow)
        return m_db.prepare(QStringLiteral("SELECT PNum, CASE WHEN (%1) THEN %2(%3) END FROM Literature "
                                           "WHERE PNum > ? ORDER BY PNum")
                                .arg(where, QLatin1StringView(kPackedTextsFunction), columnList()));
    return m_db.prepare(QStringLiteral("SELECT PNum, %1 FROM Literature WHERE PNum > ? AND (%2) ORDER BY PNum")
                            .arg(columnList(), where));
}

bool LiteratureTable::isFindHit(const SqliteStatement &row, bool everyRow)
{
    if (!everyRow)
        return true;
    // A packed value is never empty.
    int length = 0;
    return row.columnBlob(1, &length) != nullptr && length > 0;
}

// Meant for rows isFindHit() accepts: with everyRow, a row that is no hit has no packed value and
// gives false. Otherwise the fields start at column 1, after PNum.
bool LiteratureTable::readFoundRecord(const SqliteStatement &row, bool everyRow, LiteratureRecord &record)
{
    record.pnum = qint32(row.columnInt(0));
    if (everyRow) {
        int length = 0;
        const char *packed = row.columnBlob(1, &length);
        return packed && unpackTexts(packed, length, record.fields.data(), kFieldCount);
    }
    for (int i = 0; i < kFieldCount; ++i)
        record.fields[size_t(i)] = row.columnText(i + 1);
    return true;
}

SqliteStatement LiteratureTable::prepareRowByNumber(const QList<Field> &fields) const
{
    return m_db.prepare(QStringLiteral("SELECT %1 FROM Literature WHERE PNum = ?").arg(selectList(fields)));
}

SqliteStatement LiteratureTable::prepareAllRows(const QList<Field> &fields) const
{
    return m_db.prepare(QStringLiteral("SELECT %1 FROM Literature ORDER BY PNum").arg(selectList(fields)));
}

// SQLite does not nest BEGIN, so the shared read transaction ends first and only the outermost
// call begins one. With two nested calls the depth goes 0, 1, 2 and back, and the COMMIT comes
// when it returns to 0.
void LiteratureTable::beginBatch()
{
    endReadTransaction();
    if (!isOpen() || m_batchDepth++ > 0)
        return;
    m_db.exec(QStringLiteral("BEGIN"));
    // Records added by the batch are indexed all at once when it ends.
    m_deferredIndex = !isReadOnly() && m_indexReady && SearchIndex::deferNewRecords(m_db, m_indexedThrough);
    // Until the batch ends its new records are missing from the index, so a find made meanwhile
    // must not take candidates from it.
    if (m_deferredIndex)
        m_indexReady = false;
}

void LiteratureTable::endBatch()
{
    if (!isOpen() || m_batchDepth == 0)
        return;
    if (--m_batchDepth > 0)
        return;
    // Indexing comes before the COMMIT, so records and index entries are committed together. If it
    // fails, the index counts as not ready and finds go on without it.
    if (m_deferredIndex) {
        m_deferredIndex = false;
        m_indexReady = SearchIndex::indexNewRecords(m_db, m_indexedThrough);
    }
    m_db.exec(QStringLiteral("COMMIT"));
}

// Inside a batch or another transaction reads are already covered. If BEGIN fails, the flag stays
// false and each read simply runs by itself.
void LiteratureTable::ensureReadTransaction() const
{
    if (m_readTransaction || m_batchDepth > 0 || !m_db.isOpen() || m_db.inTransaction())
        return;
    if (!m_db.exec(QStringLiteral("BEGIN")))
        return;
    m_readTransaction = true;
    // The queued call runs when control returns to the event loop. Qt drops it if m_readEnder is
    // destroyed first, so it cannot reach a destroyed table.
    QMetaObject::invokeMethod(
        const_cast<QObject *>(&m_readEnder), [this] { endReadTransaction(); }, Qt::QueuedConnection);
}

void LiteratureTable::endReadTransaction() const
{
    // A queued call may arrive after a write or batch has already ended the read transaction. The
    // flag is false then, so it cannot commit a batch in progress.
    if (!m_readTransaction)
        return;
    m_readTransaction = false;
    if (m_db.isOpen() && m_db.inTransaction())
        m_db.exec(QStringLiteral("COMMIT"));
}

SearchIndex::Result LiteratureTable::buildSearchIndex(const std::function<bool(int percent)> &step, QString *error,
                                                      int chunkTime)
{
    if (!isOpen() || isReadOnly()) {
        setError(error, isOpen() ? QStringLiteral("The library is read-only.") : QStringLiteral("No library is open."));
        return SearchIndex::Result::Failed;
    }
    // Cleared before beginBatch(), so that the batch does not defer new records to an index being
    // rebuilt, and finds made from step do not use it. Readiness is then asked of the database,
    // whatever the result, and only if the library is still open.
    m_indexReady = false;
    beginBatch();
    const SearchIndex::Result result = SearchIndex::build(m_db, step, error, chunkTime);
    endBatch();
    m_indexReady = isOpen() && SearchIndex::isReady(m_db);
    return result;
}

bool LiteratureTable::dropSearchIndex(QString *error)
{
    if (!isOpen()) {
        setError(error, QStringLiteral("No library is open."));
        return false;
    }
    m_indexReady = false;
    beginBatch();
    const bool ok = SearchIndex::drop(m_db, error);
    endBatch();
    // Asked again instead of assumed: after a failed drop the index may still be complete and
    // usable.
    m_indexReady = SearchIndex::isReady(m_db);
    return ok;
}

} // namespace zitavo
