/*
 * Keeps the undo and redo history in two tables of the library's own database: one row per step,
 * and one row per changed record holding the side that is not in Literature now. A writer opens a
 * WriteScope, or brackets several writes with beginStep() and endStep(), and announces each record
 * through the recordX methods; the first one creates the step's row, and the outermost endStep()
 * completes it and drops steps beyond the limit. undo() and redo() both go through takeSteps() to
 * swapStep(), which exchanges the two sides, so that one routine serves both directions. A failure
 * to write or understand the history sets m_broken, which stops recording and undoing until the
 * next attach().
 */
#include "library/UndoHistory.h"

#include "library/LibraryMessages.h"
#include "library/SqliteDatabase.h"

#include <sqlite3.h>

#include <QHash>
#include <QtEndian>

namespace zitavo {

namespace {

const QString kStepTable = QStringLiteral("ZitavoUndoStep");
const QString kRecordTable = QStringLiteral("ZitavoUndoRecord");
// checkLayout() compares these names and their order with the file, so a change here must go with
// the CREATE TABLE text in ready().
const QStringList kStepColumns = {QStringLiteral("Step"),    QStringLiteral("Time"),      QStringLiteral("Kind"),
                                  QStringLiteral("Records"), QStringLiteral("FirstPNum"), QStringLiteral("Undone"),
                                  QStringLiteral("Inserted")};

// The order is that of the table itself: the rows are inserted without a column list, so the
// values bound at 1 to 4 and from 5 on land by position.
QStringList recordColumns()
{
    QStringList columns = {QStringLiteral("Step"), QStringLiteral("PNum"), QStringLiteral("Present"),
                           QStringLiteral("Hash")};
    columns.append(fieldNames());
    return columns;
}

QString fieldList()
{
    return fieldNames().join(QStringLiteral(", "));
}

// The marks for n bound values: 3 gives "?, ?, ?".
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

// A check of a record's fields: 0 stands for "no such record". Fixed by this code alone (it is
// stored in the file), and fast: four characters per multiply.
qint64 recordHash(const LiteratureRecord &record)
{
    // Another constant or another way of mixing would make the checks already stored differ from
    // the records, and their steps would be refused as conflicts.
    constexpr quint64 kMul = 0x9E3779B97F4A7C15ull;
    quint64 h = 0x243F6A8885A308D3ull;
    for (const QString &field : record.fields) {
        const ushort *data = field.utf16();
        const qsizetype n = field.size();
        qsizetype i = 0;
        for (; i + 4 <= n; i += 4) {
            // Put together by shifts rather than by copying memory, so that the result is the same
            // on either byte order.
            const quint64 block =
                quint64(data[i]) | quint64(data[i + 1]) << 16 | quint64(data[i + 2]) << 32 | quint64(data[i + 3]) << 48;
            h = (h ^ block) * kMul;
            // A multiply carries bits only upwards; the shift brings the high ones back down,
            // where the next block can meet them.
            h ^= h >> 29;
        }
        for (; i < n; ++i) {
            h = (h ^ data[i]) * kMul;
            h ^= h >> 29;
        }
        // The length closes each field, so that text moved between neighbours shows: "ab", "c" and
        // "a", "bc" give different input. An empty field counts too, while NULL, read as an empty
        // text, is the same as empty.
        h = (h ^ (quint64(n) | 0xFFFF000000000000ull)) * kMul;
        h ^= h >> 32;
    }
    // A real record must not get the value that means "no such record".
    return h == 0 ? 1 : qint64(h);
}

// "1 204": thousands set apart by a blank.
QString groupDigits(qint64 n)
{
    QString digits = QString::number(n);
    // From the right, so that an insertion does not shift the places still to come: 1234567
    // becomes "1234 567" and then "1 234 567".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u' ');
    return digits;
}

QString extent(const UndoHistory::Step &step)
{
    if (step.records == 1)
        return QStringLiteral("record %1").arg(step.firstPNum);
    return QStringLiteral("%1 records").arg(groupDigits(step.records));
}

} // namespace

// For example "Edit: record 12" or "Delete: 1 204 records".
QString UndoHistory::Step::description() const
{
    return kind + QStringLiteral(": ") + extent(*this);
}

QString UndoHistory::Step::menuText() const
{
    return kind + QStringLiteral(" (") + extent(*this) + QStringLiteral(")");
}

// The step being recorded, from the outermost beginStep() to its endStep(). It lives in memory
// alone until a first record is announced, so a step that changes nothing leaves no trace in the
// file.
struct UndoHistory::Pending {
    QString kind;
    // The step's key in the step table; 0 until openStep() has inserted its row.
    qint64 number = 0;
    // Each record is counted when the step first meets it; a second change to it adds nothing.
    qint64 records = 0;
    qint32 firstPNum = 0;
    // Set when the step can't be recorded or its write failed: later records are ignored and
    // endStep() doesn't complete the step.
    bool failed = false;
    // Records the step added: number and check, until the step ends.
    std::vector<std::pair<qint32, qint64>> inserted;
    // Record number to its place in inserted, so that a later change within the step finds the
    // check to replace.
    QHash<qint32, size_t> insertedIndex;
    // Records the step changed or deleted: the row that keeps their other side.
    QHash<qint32, qint64> rows;
    // Prepared once in openStep() and reused for each record, as a step may cover many.
    SqliteStatement readRecord;
    SqliteStatement insertRow;
};

UndoHistory::UndoHistory(SqliteDatabase &db, QObject *parent) : QObject(parent), m_db(db) {}

UndoHistory::~UndoHistory() = default;

// Starts afresh for a newly opened database. The layout is looked at when first needed, not here;
// a step still open is dropped together with its statements, and an endStep() that comes later
// finds depth 0 and does nothing.
void UndoHistory::attach()
{
    m_depth = 0;
    m_checked = false;
    m_hasTable = false;
    m_broken = false;
    m_reported = false;
    m_editKind.clear();
    m_pending.reset();
}

void UndoHistory::detach()
{
    attach();
}

// Gives up the history until the next attach(), and tells so once, however many failures follow.
// The pending step goes as well, but m_depth stays, so that the endStep() calls still to come
// match their beginStep().
void UndoHistory::markBroken(const QString &why)
{
    Q_UNUSED(why);
    m_broken = true;
    m_pending.reset();
    if (m_reported)
        return;
    m_reported = true;
    emit problemFound(LibraryMessages::historyDamaged);
}

// Finds out whether the tables exist and have exactly the expected columns. Both missing is fine
// and leaves m_hasTable false; one missing, or columns added, renamed or in another order, counts
// as damage, because rows are written by position.
bool UndoHistory::checkLayout()
{
    m_checked = true;
    auto columnsOf = [this](const QString &table, bool &ok) {
        QStringList found;
        SqliteStatement st = m_db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (st.step())
            found.append(st.columnText(1));
        ok = st.isValid() && st.errorCode() == SQLITE_DONE;
        return found;
    };
    bool okSteps = false, okRecords = false;
    const QStringList steps = columnsOf(kStepTable, okSteps);
    const QStringList records = columnsOf(kRecordTable, okRecords);
    if (!okSteps || !okRecords) {
        markBroken(QStringLiteral("unreadable"));
        return false;
    }
    if (steps.isEmpty() && records.isEmpty())
        return true; // a library of an older version: the table comes with the first change
    if (steps != kStepColumns || records != recordColumns()) {
        markBroken(QStringLiteral("unknown layout"));
        return false;
    }
    m_hasTable = true;
    return true;
}

bool UndoHistory::hasTable()
{
    if (!m_checked && m_db.isOpen())
        checkLayout();
    return m_hasTable;
}

// Whether the history can be used; with create, for recording, the tables are made if they are
// missing. Switching recording off blocks only that: with create false, steps already stored can
// still be listed and taken back.
bool UndoHistory::ready(bool create)
{
    if (m_broken || !m_db.isOpen() || (create && !m_enabled))
        return false;
    if (!m_checked && !checkLayout())
        return false;
    if (m_hasTable || !create)
        return m_hasTable;
    // A read-only library is no damage: nothing is reported, the change is just not recorded.
    if (m_db.isReadOnly())
        return false;
    // Names and order must agree with recordColumns(), and the step table's with kStepColumns;
    // otherwise the tables made here would be refused as an unknown layout at the next attach().
    QStringList recordDefs = {QStringLiteral("Step INTEGER NOT NULL"), QStringLiteral("PNum INTEGER NOT NULL"),
                              QStringLiteral("Present INTEGER NOT NULL"), QStringLiteral("Hash INTEGER NOT NULL")};
    for (const QString &name : fieldNames())
        recordDefs.append(name + QStringLiteral(" TEXT"));
    const bool made =
        m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Step INTEGER PRIMARY KEY, Time TEXT NOT NULL, "
                                 "Kind TEXT NOT NULL, Records INTEGER NOT NULL, FirstPNum INTEGER NOT NULL, "
                                 "Undone INTEGER NOT NULL DEFAULT 0, Inserted BLOB)")
                      .arg(kStepTable)) &&
        m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(kRecordTable, recordDefs.join(u", "))) &&
        m_db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ZitavoUndoRecordStep ON %1 (Step)").arg(kRecordTable));
    if (!made) {
        markBroken(m_db.errorMessage());
        return false;
    }
    m_hasTable = true;
    return true;
}

// Calls nest: only the outermost names the step, and the inner ones join it. The depth is counted
// even when the history is broken, so that every beginStep() has its endStep().
void UndoHistory::beginStep(const QString &kind)
{
    if (m_depth++ > 0 || m_broken)
        return;
    m_pending = std::make_unique<Pending>();
    m_pending->kind = kind;
}

void UndoHistory::endStep()
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    if (m_pending && !m_pending->failed)
        closeStep();
    m_pending.reset();
}

// Creates the step's row at the first record and returns at once for the others. The undone steps
// go first, and their record rows before them, since the subquery still needs the steps. Their
// rows can't stay: a new key is one above the largest in the table, so with steps 1 to 5 and 4 and
// 5 undone, the new step is 4 again and would inherit what the old 4 left.
bool UndoHistory::openStep()
{
    if (!m_pending || m_pending->failed)
        return false;
    if (m_pending->number != 0)
        return true;
    if (!ready(true)) {
        m_pending->failed = true;
        return false;
    }
    // A new change ends what could be done again.
    bool ok = m_db.exec(QStringLiteral("DELETE FROM %1 WHERE Step IN (SELECT Step FROM %2 WHERE Undone = 1)")
                            .arg(kRecordTable, kStepTable)) &&
              m_db.exec(QStringLiteral("DELETE FROM %1 WHERE Undone = 1").arg(kStepTable));
    // Records and FirstPNum are 0 for now; closeStep() fills them in when they are known.
    SqliteStatement st = m_db.prepare(
        QStringLiteral("INSERT INTO %1 (Time, Kind, Records, FirstPNum) VALUES (?, ?, 0, 0)").arg(kStepTable));
    st.bind(1, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    st.bind(2, m_pending->kind);
    ok = ok && st.exec();
    if (!ok) {
        markBroken(m_db.errorMessage());
        return false;
    }
    // Taken before any other insert on this connection, as rows added to the record table would
    // replace it.
    m_pending->number = m_db.lastInsertId();
    m_pending->readRecord = m_db.prepare(QStringLiteral("SELECT %1 FROM Literature WHERE PNum = ?").arg(fieldList()));
    m_pending->insertRow =
        m_db.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(kRecordTable, placeholders(4 + kFieldCount)));
    return true;
}

// Completes the step's row with the counts and the added records, then drops the oldest steps. A
// step that met no record has no row and needs nothing.
void UndoHistory::closeStep()
{
    Pending &p = *m_pending;
    if (p.number == 0)
        return;
    QByteArray packed;
    if (!p.inserted.empty()) {
        // Twelve bytes for each added record: the number in four, the check in eight, both
        // little-endian whatever the machine. swapStep() reads the same form.
        packed.resize(qsizetype(p.inserted.size()) * 12);
        char *out = packed.data();
        for (const auto &[pnum, hash] : p.inserted) {
            qToLittleEndian<qint32>(pnum, out);
            qToLittleEndian<qint64>(hash, out + 4);
            out += 12;
        }
    }
    SqliteStatement st = m_db.prepare(
        QStringLiteral("UPDATE %1 SET Records = ?, FirstPNum = ?, Inserted = ? WHERE Step = ?").arg(kStepTable));
    st.bind(1, p.records);
    st.bind(2, qint64(p.firstPNum));
    if (packed.isEmpty())
        st.bind(3, QVariant());
    else
        st.bind(3, QVariant(packed));
    st.bind(4, p.number);
    bool ok = st.exec();
    // Only the newest steps are kept.
    SqliteStatement keep =
        m_db.prepare(QStringLiteral("SELECT Step FROM %1 ORDER BY Step DESC LIMIT 1 OFFSET ?").arg(kStepTable));
    // With a limit of 100 the offset is 99, which gives the 100th newest step; those below it go.
    // With fewer steps there is no row and nothing is dropped.
    keep.bind(1, qint64(m_limit - 1));
    if (ok && keep.step()) {
        const qint64 oldest = keep.columnInt(0);
        // Ends the read of the step table before rows are deleted from it; the value has to be
        // fetched first.
        keep.reset();
        SqliteStatement dropRows = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE Step < ?").arg(kRecordTable));
        dropRows.bind(1, oldest);
        SqliteStatement dropSteps = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE Step < ?").arg(kStepTable));
        dropSteps.bind(1, oldest);
        ok = dropRows.exec() && dropSteps.exec();
    }
    if (!ok)
        markBroken(m_db.errorMessage());
}

// Surrounds one write to Literature, so that the change and its history entry stand or fall
// together. ready() comes before the savepoint, so a rollback of this write doesn't take newly
// made tables away while m_hasTable says they exist.
UndoHistory::WriteScope::WriteScope(UndoHistory &history, Write write) : m_history(history)
{
    if (!m_history.ready(true))
        return;
    // Inside a transaction the caller decides about commit and rollback, so no savepoint is set.
    if (!m_history.m_db.inTransaction())
        m_savepoint = m_history.m_db.execKeepingError("SAVEPOINT zitavo_write");
    // A write outside any step becomes a step of its own, named after the kind of write; within an
    // open step it joins that one.
    if (m_history.m_depth == 0) {
        m_ownStep = true;
        QString kind;
        switch (write) {
        case Write::Update:
            kind = m_history.m_editKind.isEmpty() ? QStringLiteral("Edit") : m_history.m_editKind;
            break;
        case Write::Insert:
            kind = QStringLiteral("Add");
            break;
        case Write::Delete:
            kind = QStringLiteral("Delete");
            break;
        }
        m_history.beginStep(kind);
    }
}

// The step ends before the savepoint is released, so that what closeStep() writes belongs to the
// same unit as the change.
UndoHistory::WriteScope::~WriteScope()
{
    if (m_ownStep) {
        if (m_failed && m_history.m_pending)
            m_history.m_pending->failed = true;
        m_history.endStep();
    }
    if (m_savepoint) {
        // ROLLBACK TO undoes the work but leaves the savepoint open, so the release follows in
        // both cases.
        if (m_failed)
            m_history.m_db.execKeepingError("ROLLBACK TO zitavo_write");
        m_history.m_db.execKeepingError("RELEASE zitavo_write");
    }
}

// Reads a record as it is now. A missing one is no error: present is false, the fields are empty
// and the result is true; false means that the read failed.
bool UndoHistory::readLiterature(qint32 pnum, LiteratureRecord &record, bool &present)
{
    SqliteStatement st = m_db.prepare(QStringLiteral("SELECT %1 FROM Literature WHERE PNum = ?").arg(fieldList()));
    st.bind(1, qint64(pnum));
    present = st.step();
    record = LiteratureRecord{};
    record.pnum = pnum;
    if (present)
        for (int i = 0; i < kFieldCount; ++i)
            record.fields[size_t(i)] = st.columnText(i);
    return st.errorCode() == SQLITE_ROW || st.errorCode() == SQLITE_DONE;
}

// Must be called before Literature is changed: the old side is read from the table here, while
// after gives the check of the new one. Only a record's first change in a step stores its fields.
// For a title going from A to B to C, the row keeps A and its check ends as that of C, so an undo
// leads straight back to A.
void UndoHistory::recordUpdating(const LiteratureRecord &after)
{
    if (!openStep())
        return;
    Pending &p = *m_pending;
    const qint64 hash = recordHash(after);
    // A record added in this step has no earlier side to keep; only its check follows the change.
    if (const auto it = p.insertedIndex.constFind(after.pnum); it != p.insertedIndex.constEnd()) {
        p.inserted[*it].second = hash;
        return;
    }
    if (const auto it = p.rows.constFind(after.pnum); it != p.rows.constEnd()) {
        SqliteStatement st = m_db.prepare(QStringLiteral("UPDATE %1 SET Hash = ? WHERE rowid = ?").arg(kRecordTable));
        st.bind(1, hash);
        st.bind(2, *it);
        if (!st.exec())
            markBroken(m_db.errorMessage());
        return;
    }
    SqliteStatement &read = p.readRecord;
    read.reset();
    read.bind(1, qint64(after.pnum));
    const bool present = read.step();
    SqliteStatement &row = p.insertRow;
    row.reset();
    row.bind(1, p.number);
    row.bind(2, qint64(after.pnum));
    row.bind(3, qint64(present ? 1 : 0));
    row.bind(4, hash);
    for (int i = 0; i < kFieldCount; ++i)
        row.bind(5 + i, present ? read.columnText(i) : QString());
    // After the texts have been taken, as they belong to the statement's current row.
    read.reset();
    if (!row.exec()) {
        markBroken(m_db.errorMessage());
        return;
    }
    row.reset();
    p.rows.insert(after.pnum, m_db.lastInsertId());
    if (p.records++ == 0)
        p.firstPNum = after.pnum;
}

// Must be called before the record is deleted, for the same reason as recordUpdating(). Check 0
// then says that Literature should hold no such record after the step.
void UndoHistory::recordDeleting(qint32 pnum)
{
    if (!openStep())
        return;
    Pending &p = *m_pending;
    if (const auto it = p.insertedIndex.constFind(pnum); it != p.insertedIndex.constEnd()) {
        p.inserted[*it].second = 0; // added and deleted within the step: nothing to take back
        return;
    }
    LiteratureRecord after;
    after.pnum = pnum;
    if (p.rows.contains(pnum)) {
        SqliteStatement st = m_db.prepare(QStringLiteral("UPDATE %1 SET Hash = 0 WHERE rowid = ?").arg(kRecordTable));
        st.bind(1, p.rows.value(pnum));
        if (!st.exec())
            markBroken(m_db.errorMessage());
        return;
    }
    // The row of an update keeps the record as it was; a deleted record leaves nothing behind.
    recordUpdating(after);
    if (const auto it = p.rows.constFind(pnum); it != p.rows.constEnd()) {
        SqliteStatement st = m_db.prepare(QStringLiteral("UPDATE %1 SET Hash = 0 WHERE rowid = ?").arg(kRecordTable));
        st.bind(1, *it);
        if (!st.exec())
            markBroken(m_db.errorMessage());
    }
}

// Keeps no fields: an undo just deletes the record and can read them from Literature at that
// moment. A large import thus costs twelve bytes a record in the history.
void UndoHistory::recordInserted(qint32 pnum, const LiteratureRecord &record)
{
    if (!openStep())
        return;
    Pending &p = *m_pending;
    // The size before the append is the place the new entry gets, so this line has to come first.
    p.insertedIndex.insert(pnum, p.inserted.size());
    p.inserted.emplace_back(pnum, recordHash(record));
    if (p.records++ == 0)
        p.firstPNum = pnum;
}

// The first step that the given clause selects; number stays 0, which takeSteps() reads as "none",
// when there is no history or no match.
UndoHistory::Step UndoHistory::readStep(const QString &where)
{
    Step step;
    if (!ready(false))
        return step;
    SqliteStatement st = m_db.prepare(
        QStringLiteral("SELECT Step, Time, Kind, Records, FirstPNum, Undone FROM %1 %2").arg(kStepTable, where));
    if (st.step()) {
        step.number = st.columnInt(0);
        step.time = QDateTime::fromString(st.columnText(1), Qt::ISODate);
        step.kind = st.columnText(2);
        step.records = st.columnInt(3);
        step.firstPNum = qint32(st.columnInt(4));
        step.undone = st.columnInt(5) != 0;
    }
    return step;
}

QList<UndoHistory::Step> UndoHistory::steps()
{
    QList<Step> list;
    if (!ready(false))
        return list;
    SqliteStatement st =
        m_db.prepare(QStringLiteral("SELECT Step, Time, Kind, Records, FirstPNum, Undone FROM %1 ORDER BY Step DESC")
                         .arg(kStepTable));
    while (st.step()) {
        Step step;
        step.number = st.columnInt(0);
        step.time = QDateTime::fromString(st.columnText(1), Qt::ISODate);
        step.kind = st.columnText(2);
        step.records = st.columnInt(3);
        step.firstPNum = qint32(st.columnInt(4));
        step.undone = st.columnInt(5) != 0;
        list.append(step);
    }
    return list;
}

UndoHistory::Step UndoHistory::nextUndo()
{
    return readStep(QStringLiteral("WHERE Undone = 0 ORDER BY Step DESC LIMIT 1"));
}

// The oldest undone step, the reverse of the order of undoing. After undoing 4 and then 3, a redo
// takes 3 first; undone steps are newer than the others because a new change deletes them.
UndoHistory::Step UndoHistory::nextRedo()
{
    return readStep(QStringLiteral("WHERE Undone = 1 ORDER BY Step ASC LIMIT 1"));
}

// Exchanges what Literature holds with what the step keeps, for each of its records. Afterwards
// the row holds the side just replaced and the check of the side just restored, so the next call
// in the other direction works the same way. On false, changes may already have been made: the
// caller has to roll back.
bool UndoHistory::swapStep(const Step &step, bool undo, QString &error, qint32 &touched)
{
    // First every record is checked: a step whose records were changed since is refused whole.
    std::vector<qint64> rowIds;
    {
        SqliteStatement rows = m_db.prepare(
            QStringLiteral("SELECT rowid, PNum, Hash FROM %1 WHERE Step = ? ORDER BY rowid").arg(kRecordTable));
        rows.bind(1, step.number);
        LiteratureRecord current;
        bool present = false;
        while (rows.step()) {
            const qint32 pnum = qint32(rows.columnInt(1));
            readLiterature(pnum, current, present);
            // A record that should be absent has check 0, so one that has since been added under a
            // deleted number is a conflict as well.
            if ((present ? recordHash(current) : 0) != rows.columnInt(2)) {
                error = LibraryMessages::undoConflict.arg(pnum);
                return false;
            }
            // Collected before anything is written, so the rows added further down for the same
            // step are not swapped in this pass.
            rowIds.push_back(rows.columnInt(0));
        }
    }
    std::vector<std::pair<qint32, qint64>> inserted;
    // Only an undo can find added records here: it turns them into rows and clears the column, and
    // a redo then works from those rows.
    if (undo) {
        SqliteStatement blob = m_db.prepare(QStringLiteral("SELECT Inserted FROM %1 WHERE Step = ?").arg(kStepTable));
        blob.bind(1, step.number);
        if (blob.step()) {
            int length = 0;
            const char *data = blob.columnUtf8(0, &length);
            for (int at = 0; data && at + 12 <= length; at += 12)
                inserted.emplace_back(qFromLittleEndian<qint32>(data + at), qFromLittleEndian<qint64>(data + at + 4));
        }
        LiteratureRecord current;
        bool present = false;
        for (const auto &[pnum, hash] : inserted) {
            // Added and deleted within the step, so there is nothing in Literature to compare or
            // remove.
            if (hash == 0)
                continue;
            readLiterature(pnum, current, present);
            if (!present || recordHash(current) != hash) {
                error = LibraryMessages::undoConflict.arg(pnum);
                return false;
            }
        }
    }

    const QString fields = fieldList();
    QStringList sets;
    for (const QString &name : fieldNames())
        sets.append(name + QStringLiteral(" = ?"));
    SqliteStatement readRow =
        m_db.prepare(QStringLiteral("SELECT PNum, Present, %1 FROM %2 WHERE rowid = ?").arg(fields, kRecordTable));
    SqliteStatement update =
        m_db.prepare(QStringLiteral("UPDATE Literature SET %1 WHERE PNum = ?").arg(sets.join(u", ")));
    SqliteStatement insert = m_db.prepare(
        QStringLiteral("INSERT INTO Literature (PNum, %1) VALUES (?, %2)").arg(fields, placeholders(kFieldCount)));
    SqliteStatement remove = m_db.prepare(QStringLiteral("DELETE FROM Literature WHERE PNum = ?"));
    SqliteStatement writeRow = m_db.prepare(
        QStringLiteral("UPDATE %1 SET Present = ?, Hash = ?, %2 WHERE rowid = ?").arg(kRecordTable, sets.join(u", ")));
    SqliteStatement addRow =
        m_db.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(kRecordTable, placeholders(4 + kFieldCount)));
    auto failed = [&](const SqliteStatement &st) {
        error = st.errorMessage();
        return false;
    };
    LiteratureRecord current;
    bool present = false;
    for (qint64 rowId : rowIds) {
        readRow.reset();
        readRow.bind(1, rowId);
        if (!readRow.step())
            return failed(readRow);
        LiteratureRecord other;
        other.pnum = qint32(readRow.columnInt(0));
        const bool otherPresent = readRow.columnInt(1) != 0;
        for (int i = 0; i < kFieldCount; ++i)
            other.fields[size_t(i)] = readRow.columnText(2 + i);
        readRow.reset();
        // Read before the write below, since this is the side the row will keep from now on.
        readLiterature(other.pnum, current, present);
        // Only the first record of the whole undo or redo is noted, even over several steps.
        if (touched == 0)
            touched = other.pnum;
        SqliteStatement *st = nullptr;
        // The kept side decides: absent means delete, otherwise update or insert by whether the
        // record exists now. A deleted record's row has Present 1 and check 0; undo inserts the
        // record and leaves Present 0 with its check, so that redo deletes it again.
        if (!otherPresent) {
            st = &remove;
            remove.reset();
            remove.bind(1, qint64(other.pnum));
        } else if (present) {
            st = &update;
            update.reset();
            for (int i = 0; i < kFieldCount; ++i)
                update.bind(i + 1, other.fields[size_t(i)]);
            update.bind(kFieldCount + 1, qint64(other.pnum));
        } else {
            st = &insert;
            insert.reset();
            insert.bind(1, qint64(other.pnum));
            for (int i = 0; i < kFieldCount; ++i)
                insert.bind(i + 2, other.fields[size_t(i)]);
        }
        if (!st->exec())
            return failed(*st);
        writeRow.reset();
        writeRow.bind(1, qint64(present ? 1 : 0));
        writeRow.bind(2, otherPresent ? recordHash(other) : qint64(0));
        for (int i = 0; i < kFieldCount; ++i)
            writeRow.bind(3 + i, present ? current.fields[size_t(i)] : QString());
        writeRow.bind(3 + kFieldCount, rowId);
        if (!writeRow.exec())
            return failed(writeRow);
    }
    // Records the step added go, and are kept as rows so that a redo brings them back.
    for (const auto &[pnum, hash] : inserted) {
        if (hash == 0)
            continue;
        readLiterature(pnum, current, present);
        if (touched == 0)
            touched = pnum;
        remove.reset();
        remove.bind(1, qint64(pnum));
        if (!remove.exec())
            return failed(remove);
        addRow.reset();
        addRow.bind(1, step.number);
        addRow.bind(2, qint64(pnum));
        // The state after the undo: the kept side exists, and check 0 says that Literature no
        // longer has the record.
        addRow.bind(3, qint64(1));
        addRow.bind(4, qint64(0));
        for (int i = 0; i < kFieldCount; ++i)
            addRow.bind(5 + i, current.fields[size_t(i)]);
        if (!addRow.exec())
            return failed(addRow);
    }
    // Inserted is cleared because the added records are rows now; left in place, the next undo
    // would handle them twice.
    SqliteStatement mark =
        m_db.prepare(QStringLiteral("UPDATE %1 SET Undone = ?, Inserted = NULL WHERE Step = ?").arg(kStepTable));
    mark.bind(1, qint64(undo ? 1 : 0));
    mark.bind(2, step.number);
    if (!mark.exec())
        return failed(mark);
    return true;
}

// Takes up to count steps, looking up the next one each time, since the swap has just changed
// which steps are undone. Running out after the first is no error: asking for 5 with 3 left takes
// 3 and succeeds.
UndoHistory::Outcome UndoHistory::takeSteps(int count, bool undo)
{
    Outcome outcome;
    for (int i = 0; i < count; ++i) {
        const Step step = undo ? nextUndo() : nextRedo();
        if (step.number == 0) {
            if (i == 0)
                outcome.error = m_broken ? LibraryMessages::historyDamaged
                                : undo   ? LibraryMessages::nothingToUndo
                                         : LibraryMessages::nothingToRedo;
            break;
        }
        if (m_db.isReadOnly()) {
            outcome.error = LibraryMessages::readOnlyLibrary;
            break;
        }
        // Each step in one transaction: taken back whole or not at all.
        m_db.execKeepingError("SAVEPOINT zitavo_undo");
        QString error;
        if (!swapStep(step, undo, error, outcome.touched)) {
            m_db.execKeepingError("ROLLBACK TO zitavo_undo");
            m_db.execKeepingError("RELEASE zitavo_undo");
            outcome.error = error;
            break;
        }
        m_db.execKeepingError("RELEASE zitavo_undo");
        outcome.steps.append(step);
    }
    // An error in a later step leaves the earlier ones taken and listed in steps, yet ok is false.
    outcome.ok = !outcome.steps.isEmpty() && outcome.error.isEmpty();
    return outcome;
}

UndoHistory::Outcome UndoHistory::undo(int count)
{
    return takeSteps(count, true);
}

UndoHistory::Outcome UndoHistory::redo(int count)
{
    return takeSteps(count, false);
}

} // namespace zitavo
