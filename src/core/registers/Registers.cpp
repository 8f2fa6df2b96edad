/*
 * Holds the keyword and source registers and carries entries between record fields, set texts,
 * lists and files. For each kind a RegisterSet decides whether an entry is new and a RegisterList
 * shows it; addEntry feeds both, loads and rebuilds refill both, while removing or clearing list
 * entries leaves the set alone. A changed flag per kind decides whether the save question is
 * asked. Register files are written from the set, exported list files from the list. A rebuild
 * streams the records once, however many kinds it refills.
 */
#include "registers/Registers.h"

#include "base/BusyScope.h"
#include "registers/RegisterEntries.h"
#include "registers/RegisterFiles.h"
#include "registers/RegisterMessages.h"
#include "registers/RegisterRecordSource.h"

#include "base/BusyLoop.h"
#include "base/StatusModel.h"
#include "base/UserPort.h"

namespace zitavo {

namespace {
QString extensionOf(RegisterKind kind)
{
    return kind == RegisterKind::Keywords ? QStringLiteral("key") : QStringLiteral("src");
}

FileDialogRequest registerDialog(RegisterKind kind, const QString &title, FileDialogRequest::Mode mode)
{
    FileDialogRequest request;
    request.title = title;
    request.filter = kind == RegisterKind::Keywords ? RegisterMessages::keywordFilter : RegisterMessages::sourceFilter;
    // Picks the second pair of the filter text, the kind's own *.key or *.src, instead of all
    // files.
    request.filterIndex = 2;
    request.mode = mode;
    return request;
}
} // namespace

Registers::Registers(UserPort &port, StatusModel &status, QObject *parent)
    : QObject(parent), m_port(port), m_status(status)
{
    // RegisterDrag translates between lists and such object names, so a rename here has to be
    // matched there.
    m_keyRegister.setObjectName(QStringLiteral("key_register"));
    m_sourceRegister.setObjectName(QStringLiteral("source_register"));
}

const RegisterSet &Registers::set(RegisterKind kind) const
{
    return kind == RegisterKind::Keywords ? m_keywordSet : m_sourceSet;
}

RegisterSet &Registers::setOf(RegisterKind kind)
{
    return kind == RegisterKind::Keywords ? m_keywordSet : m_sourceSet;
}

RegisterList &Registers::list(RegisterKind kind)
{
    return kind == RegisterKind::Keywords ? m_keyRegister : m_sourceRegister;
}

const RegisterList &Registers::list(RegisterKind kind) const
{
    return kind == RegisterKind::Keywords ? m_keyRegister : m_sourceRegister;
}

bool Registers::isChanged(RegisterKind kind) const
{
    return kind == RegisterKind::Keywords ? m_keywordSetChanged : m_sourceSetChanged;
}

void Registers::setChangedFlag(RegisterKind kind, bool changed)
{
    bool &flag = kind == RegisterKind::Keywords ? m_keywordSetChanged : m_sourceSetChanged;
    // Only a real change signals: a rebuild that adds thousands of entries emits at most once per
    // kind.
    if (flag == changed)
        return;
    flag = changed;
    emit changedFlagsChanged();
}

void Registers::setActiveRegister(int tab)
{
    if (m_activeRegister == tab)
        return;
    m_activeRegister = tab;
    emit activeRegisterChanged(tab);
}

// On the found, hits and output tabs this returns false and leaves kind unassigned, so a caller
// must test the result before it reads kind.
bool Registers::activeKind(RegisterKind &kind) const
{
    if (m_activeRegister == KeysTab)
        kind = RegisterKind::Keywords;
    else if (m_activeRegister == SourceTab)
        kind = RegisterKind::Sources;
    else
        return false;
    return true;
}

void Registers::addEntry(RegisterKind kind, QStringView entry)
{
    // The set alone judges what is new; a member returns here before the list or the flag is
    // touched, which keeps repeated keywords from showing twice.
    if (!setOf(kind).add(entry))
        return;
    list(kind).insert(entry.toString());
    setChangedFlag(kind, true);
}

void Registers::addKeywordsToSet(QStringView keywordsText)
{
    m_keywordSet.seedIfEmpty();
    // Each keyword is a view into m_keywordBuffer that the next one overwrites; addEntry copies it
    // into the set text and the list before it returns.
    RegisterEntries::forEachKeyword(keywordsText, m_keywordBuffer,
                                    [this](QStringView keyword) { addEntry(RegisterKind::Keywords, keyword); });
}

void Registers::addSourceToSet(QStringView sourceText)
{
    m_sourceSet.seedIfEmpty();
    // A blank source field needs no test of its own: trimmed to nothing, it equals the empty field
    // between the seed's first two backslashes and so counts as a member.
    addEntry(RegisterKind::Sources, RegisterEntries::source(sourceText));
}

void Registers::addToSet(RegisterKind kind, QStringView fieldText)
{
    if (kind == RegisterKind::Keywords)
        addKeywordsToSet(fieldText);
    else
        addSourceToSet(fieldText);
}

void Registers::removeRegisterEntry(RegisterKind kind, qsizetype row)
{
    if (row < 0 || row >= list(kind).size())
        return;
    // Only the list loses the entry. The set still holds it, so addEntry goes on treating it as
    // known until the set is refilled.
    list(kind).removeAt(row);
    setChangedFlag(kind, true);
}

// Empties what the panel shows; the set text and the changed flag stay as they are.
void Registers::clearRegisterList(RegisterKind kind)
{
    list(kind).clear();
}

void Registers::beginBatch()
{
    m_keyRegister.beginBatch();
    m_sourceRegister.beginBatch();
}

void Registers::endBatch()
{
    m_keyRegister.endBatch();
    m_sourceRegister.endBatch();
}

Registers::RebuildEnd Registers::refreshActiveRegister(RegisterRecordSource &records)
{
    RegisterKind kind;
    // On a tab without a register the list of kinds is empty, and the rebuild merely moves to the
    // last record and back to the first.
    return runRebuild(records, activeKind(kind) ? QList<RegisterKind>{kind} : QList<RegisterKind>{});
}

Registers::RebuildEnd Registers::refreshBothRegisters(RegisterRecordSource &records)
{
    return runRebuild(records, {RegisterKind::Keywords, RegisterKind::Sources});
}

Registers::RebuildEnd Registers::runRebuild(RegisterRecordSource &records, const QList<RegisterKind> &kinds)
{
    // A rebuild processes events while it runs, so a second request can arrive inside the first;
    // it is turned away before it can clear the sets and lists being filled.
    if (m_rebuilding)
        return RebuildEnd::Broken;
    m_rebuilding = true;
    const RebuildEnd end = rebuild(records, kinds);
    m_rebuilding = false;
    return end;
}

// Ends as Done after a whole scan, as Broken when the user stopped it, and as Truncated when a set
// grew too long or a move or read failed. Entries added before an early end of the scan stay in
// set and list.
Registers::RebuildEnd Registers::rebuild(RegisterRecordSource &records, const QList<RegisterKind> &kinds)
{
    m_status.setInfoText(RegisterMessages::refreshRegister);
    BusyLoop loop(m_status, m_port);
    // Leaving the current record runs the save rules on it, so this move comes before anything is
    // cleared.
    if (!records.moveLast()) {
        // A Cancel at "Save changes ?" keeps the record and stops here, the register untouched.
        if (m_status.breakRequested()) {
            // The request is answered by this return and must not linger in the status model.
            m_status.setBreakRequested(false);
            loop.finish();
            return RebuildEnd::Broken;
        }
        return endRebuildTruncated(loop, records);
    }
    if (!kinds.isEmpty()) {
        emit recordFormVisibleRequested(false);
        QList<Field> fields;
        for (const RegisterKind kind : kinds) {
            // Both start over together: a set that kept its old text would reject the old entries
            // as members, and they would be absent from the new list.
            list(kind).clear();
            setOf(kind).seed();
            // The fields follow the order of kinds, which is what lets the scan pair texts.at(i)
            // with kinds.at(i).
            fields.append(kind == RegisterKind::Sources ? Field::Source : Field::Keywords);
        }
        if (!records.moveFirst())
            return endRebuildTruncated(loop, records);
        m_port.processEvents();
        m_status.setInfoText(kinds.constFirst() == RegisterKind::Sources ? RegisterMessages::refreshingSources
                                                                         : RegisterMessages::refreshingKeywords);

        RebuildEnd end = RebuildEnd::Done;
        for (const RegisterKind kind : kinds)
            list(kind).beginBatch();
        const bool read = records.scanFields(fields, [&](const QStringList &texts, int percent) {
            if (!loop.step(percent)) {
                end = RebuildEnd::Broken;
                return false;
            }
            for (qsizetype i = 0; i < kinds.size(); ++i) {
                addToSet(kinds.at(i), texts.at(i));
                // Tested after the text is added, so a set can end longer than the limit by what
                // one record brought. When both registers are rebuilt, an overlong keyword set
                // stops the scan before that record's source is added.
                if (setOf(kinds.at(i)).length() > kMaxSetLength) {
                    end = RebuildEnd::Truncated;
                    return false;
                }
            }
            return true;
        });
        // Runs however the scan ended; otherwise the collected entries would stay pending and the
        // list would remain empty.
        for (const RegisterKind kind : kinds)
            list(kind).endBatch();
        // By the contract of scanFields, false means a failed read. A scan stopped by the visitor
        // is told apart by end, so a user's break goes on to the branch below.
        if (!read || end == RebuildEnd::Truncated)
            return endRebuildTruncated(loop, records);
        if (end == RebuildEnd::Broken) {
            // The break has hidden the Stop panel and shown the record form; the record set
            // stays where it was.
            loop.finish();
            emit recordFormVisibleRequested(true);
            return end;
        }
    }
    // Also reached without any kinds, when the form was not hidden.
    emit recordFormVisibleRequested(true);
    records.moveFirst();
    loop.finish();
    m_port.beep();
    return RebuildEnd::Done;
}

// The shared end for an overlong set, a failed move and a failed read. The message comes first, so
// the form reappears at the first record only after the user has answered it.
Registers::RebuildEnd Registers::endRebuildTruncated(BusyLoop &loop, RegisterRecordSource &records)
{
    m_port.message(RegisterMessages::truncated, programTitle, Buttons::Ok);
    loop.finish();
    emit recordFormVisibleRequested(true);
    records.moveFirst();
    return RebuildEnd::Truncated;
}

QString Registers::registerFilePath(const QString &databasePath, const QString &extension)
{
    return RegisterFiles::registerFilePath(databasePath, extension);
}

bool Registers::writeRegisterFile(RegisterKind kind, const QString &databasePath, QStringView setText,
                                  QString &error) const
{
    return RegisterFiles::writeRegisterFile(registerFilePath(databasePath, extensionOf(kind)), setText, &error);
}

void Registers::reportNotSaved(RegisterKind kind, const QString &error)
{
    m_port.message((kind == RegisterKind::Keywords ? RegisterMessages::keywordRegisterNotSaved
                                                   : RegisterMessages::sourceRegisterNotSaved)
                       .arg(error),
                   programTitle, Buttons::Ok);
}

// One question covers both registers: a change to either one writes both files, and each failed
// write gets its own message.
void Registers::saveRegisterSetsIfChanged(const QString &databasePath)
{
    if (databasePath.isEmpty() || (!m_keywordSetChanged && !m_sourceSetChanged))
        return;
    m_port.beep();
    if (m_port.message(RegisterMessages::saveQuestion, RegisterMessages::saveQuestionTitle, Buttons::YesNo) !=
        Answer::Yes)
        return;
    for (RegisterKind kind : {RegisterKind::Keywords, RegisterKind::Sources}) {
        QString error;
        if (!writeRegisterFile(kind, databasePath, set(kind).text(), error))
            reportNotSaved(kind, error);
    }
}

// Writes both files without a question and leaves the changed flags alone. A failure of one does
// not keep the other from being written; error receives the reasons joined by "; ", or an empty
// string on success.
bool Registers::writeRegisterFiles(const QString &databasePath, QString *error) const
{
    QStringList errors;
    for (RegisterKind kind : {RegisterKind::Keywords, RegisterKind::Sources}) {
        QString why;
        if (!writeRegisterFile(kind, databasePath, set(kind).text(), why))
            errors.append(why);
    }
    if (error)
        *error = errors.join(QStringLiteral("; "));
    return errors.isEmpty();
}

// Each file gets one empty line, which loads as an empty set text that the first addition seeds.
// The sets and lists in memory are not touched.
void Registers::createEmptyRegisterFiles(const QString &databasePath)
{
    for (RegisterKind kind : {RegisterKind::Keywords, RegisterKind::Sources}) {
        QString error;
        if (!writeRegisterFile(kind, databasePath, QStringView(), error))
            reportNotSaved(kind, error);
    }
    setChangedFlag(RegisterKind::Keywords, false);
    setChangedFlag(RegisterKind::Sources, false);
}

void Registers::loadRegisterFile(RegisterKind kind, const QString &databasePath)
{
    const bool keywords = kind == RegisterKind::Keywords;
    setActiveRegister(keywords ? KeysTab : SourceTab);
    if (keywords)
        m_status.setInfoText(RegisterMessages::loadingKeywords);
    // Lets the tab change and the info text appear before the read, which may take a while.
    m_port.processEvents();

    const QString path = registerFilePath(databasePath, extensionOf(kind));
    QString text;
    QString error;
    const RegisterFiles::ReadResult result = RegisterFiles::readRegisterFile(path, text, &error);
    if (result == RegisterFiles::ReadResult::Ok) {
        setOf(kind).setText(text);
        list(kind).setEntries(RegisterSet::listEntries(text));
        return;
    }
    // A failed load leaves the register empty, so entries of a library loaded earlier cannot mix
    // with this one.
    setOf(kind).clear();
    list(kind).clear();
    if (result == RegisterFiles::ReadResult::NotText)
        m_port.message(
            (keywords ? RegisterMessages::keywordRegisterNoText : RegisterMessages::sourceRegisterNoText).arg(error),
            programTitle, Buttons::Ok);
    else
        m_port.message(keywords ? RegisterMessages::keywordRegisterNotFound : RegisterMessages::sourceRegisterNotFound,
                       programTitle, Buttons::Ok);
}

// Each load brings its own tab to the front, so the order leaves the keyword tab showing. Both
// registers then count as unchanged, even when a file was not found.
void Registers::loadRegisterFiles(const QString &databasePath)
{
    loadRegisterFile(RegisterKind::Sources, databasePath);
    loadRegisterFile(RegisterKind::Keywords, databasePath);
    setChangedFlag(RegisterKind::Keywords, false);
    setChangedFlag(RegisterKind::Sources, false);
}

void Registers::saveRegisterToFile()
{
    RegisterKind kind;
    if (!activeKind(kind))
        return;
    const QString path =
        m_port.chooseFile(registerDialog(kind, RegisterMessages::saveRegisterTitle, FileDialogRequest::Mode::Save));
    if (path.isEmpty())
        return;
    BusyScope busy(m_port);
    QString error;
    // Writes the list as shown, in its sorted order and without removed entries, not the set text
    // that goes into a register file.
    if (RegisterFiles::writeListFile(path, list(kind).entries(), &error))
        setChangedFlag(kind, false);
    else
        m_port.message(RegisterMessages::listNotWritten.arg(error), programTitle, Buttons::Ok);
}

void Registers::loadRegisterFromFile()
{
    RegisterKind kind;
    if (!activeKind(kind))
        return;
    const QString path =
        m_port.chooseFile(registerDialog(kind, RegisterMessages::loadRegisterTitle, FileDialogRequest::Mode::Open));
    if (path.isEmpty())
        return;
    BusyScope busy(m_port);
    // The whole file is read before the register is touched, so a failed read changes nothing.
    QStringList lines;
    QString error;
    const RegisterFiles::ReadResult result = RegisterFiles::readListFile(path, lines, &error);
    m_port.processEvents();
    if (result != RegisterFiles::ReadResult::Ok) {
        m_port.message((result == RegisterFiles::ReadResult::NotText ? RegisterMessages::listNoText
                                                                     : RegisterMessages::listNotRead)
                           .arg(error),
                       programTitle, Buttons::Ok);
        return;
    }
    RegisterSet &set = setOf(kind);
    set.seed();
    // No membership test here: duplicate lines of the file stay in the set as well as in the list.
    for (const QString &line : std::as_const(lines))
        set.append(line);
    // Comes after the loop because it gives the lines away; the list sorts them, while the set
    // keeps the file's order.
    list(kind).setEntries(std::move(lines));
}

} // namespace zitavo
