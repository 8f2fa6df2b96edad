/*
 * Copies records between the hit list, the found list and the output text of the register panel,
 * and clears or saves whichever list belongs to the active tab. A drop is checked against a rule
 * table, then its record numbers are walked: each record is made current in the store, formatted
 * by the citation output and handed to the action of the target. With a journal style, output
 * records are gathered and set as one bibliography, which later copies extend as long as the
 * output text still ends with it. The found list is reached through a set of functions, any of
 * which may be unset.
 */
#include "registers/ResultLists.h"

#include "base/BusyScope.h"
#include "registers/RegisterMessages.h"
#include "registers/Registers.h"

#include "base/BusyLoop.h"
#include "base/StatusModel.h"
#include "base/TextFile.h"
#include "base/UserPort.h"
#include "library/LiteratureRecord.h"
#include "library/RecordStore.h"
#include "output/CitationOutput.h"

namespace zitavo {

namespace {
const QString kLineEnd = QStringLiteral("\r\n");

int percentOf(qsizetype done, qsizetype count)
{
    // Multiplies before dividing, so 1 of 3 gives 33 and not 0; an empty count gives 0 instead of
    // a division by zero.
    return count > 0 ? int(done * 100 / count) : 0;
}
} // namespace

ResultLists::FoundListAccess ResultLists::accessTo(ResultList &list)
{
    // The functions capture this pointer by value, so the list must outlive the access object.
    // They are matched to the fields by position: their order here must follow the declaration.
    ResultList *found = &list;
    return {[found](const QString &text, qint32 pnum) { found->add(text, pnum); },
            [found] { found->beginBatch(); },
            [found] { found->endBatch(); },
            [found] { return found->pnums(); },
            [found](qsizetype row) { found->removeAt(row); },
            [found] { found->clear(); }};
}

ResultLists::ResultLists(Registers &registers, RecordStore &store, CitationOutput &citations, StatusModel &status,
                         UserPort &port, QObject *parent)
    : QObject(parent), m_registers(registers), m_store(store), m_citations(citations), m_status(status), m_port(port)
{
    m_hits.setObjectName(QStringLiteral("hit_register"));
    // Entries of another style, or of none, start a bibliography of their own.
    connect(&m_citations, &CitationOutput::journalStyleChanged, this, [this] { m_outBibliography = {}; });
}

ResultLists::CopyRule ResultLists::copyRule(DropTarget target)
{
    // A list never takes its own entries: the hit targets accept the found list, the found tab
    // accepts the hits, and the output targets accept both. OutText is the one output target with
    // both closing flags false.
    switch (target) {
    case DropTarget::HitsTab:
    case DropTarget::HitButton:
        return {false, true, CopyAction::AddToHits, false, true};
    case DropTarget::FoundTab:
        return {true, false, CopyAction::AddToFound, true, true};
    case DropTarget::OutTab:
        return {true, true, CopyAction::AddToOutput, true, true};
    case DropTarget::OutButton:
        return {true, true, CopyAction::AddToOutput, false, true};
    case DropTarget::OutText:
        return {true, true, CopyAction::AddToOutput, false, false};
    case DropTarget::KeysTab:
    case DropTarget::SourceTab:
        break;
    }
    return {};
}

bool ResultLists::takes(DropTarget target, DragList source)
{
    const CopyRule rule = copyRule(target);
    return (source == DragList::HitRegister && rule.takesHits) ||
           (source == DragList::FoundRegister && rule.takesFound);
}

void ResultLists::setOutText(const QString &text)
{
    // Setting the same text again emits nothing, so a slot that hands the text straight back does
    // not start another round.
    if (m_outText == text)
        return;
    m_outText = text;
    // The looks are keyed by line text and are kept while any text remains, so lines that survive
    // a change still find theirs.
    if (m_outText.isEmpty())
        m_outLooks.clear();
    emit outTextChanged(m_outText);
}

StyledText ResultLists::styledOutText() const
{
    if (m_outLooks.isEmpty())
        return StyledText{m_outText, {}};
    // Looks are found by the exact text of a line: an edited line falls back to plain, and two
    // equal lines share one look.
    return StyledText::fromLines(m_outText, [this](const QString &line) { return m_outLooks.value(line); });
}

void ResultLists::appendOutText(const QString &text)
{
    if (text.isEmpty())
        return;
    // Signals just the added part, unlike setOutText(), which sends the whole text.
    m_outText += text;
    emit outTextAppended(text);
}

void ResultLists::addCurrentRecordToHits()
{
    if (!m_store.isBound())
        return;
    // Formatting comes first, because citationText() is read as its result on the next line.
    m_citations.formatCurrentListEntry();
    m_hits.add(m_citations.citationText(), m_store.form().recordNumber());
}

void ResultLists::addCurrentRecordToOutput()
{
    if (!m_store.isBound())
        return;
    m_citations.formatCurrentRecord();
    // A single record also goes through the bibliography, so that it is sorted in among the
    // records added before it.
    if (m_citations.hasJournalStyle())
        appendOutBibliography({m_store.form().record()});
    else
        appendOutEntry(m_citations.citationText());
}

void ResultLists::appendOutEntry(const QString &text)
{
    // An entry of a journal style's bibliography is a paragraph: it starts on a line of its own.
    if (m_citations.hasJournalStyle() && !text.isEmpty() && !m_outText.isEmpty() && !m_outText.endsWith(u'\n'))
        appendOutText(kLineEnd + text);
    else
        appendOutText(text);
}

void ResultLists::appendOutBibliography(const std::vector<LiteratureRecord> &records)
{
    if (records.empty())
        return;
    // A reference to the member, so resetting bib below forgets the stored bibliography. A
    // negative start means there is none. With start 5 and a text of 10 characters, the output
    // must be exactly 15 long and end in that text to be continued; one more typed character
    // starts a new one.
    OutBibliography &bib = m_outBibliography;
    // Text typed behind the bibliography, or into it, ends it: the records start a new one.
    const bool continues = bib.start >= 0 && m_outText.size() == bib.start + bib.text.size() &&
                           QStringView(m_outText).mid(bib.start) == bib.text;
    if (!continues)
        bib = {};
    bib.records.insert(bib.records.end(), records.begin(), records.end());
    BusyScope busy(m_port);
    const StyledText styled = m_citations.styledBibliography(bib.records);
    // The looks are stored before the text changes, so a slot that calls styledOutText() on the
    // signals below already finds them.
    for (const StyledText &line : styled.lines())
        if (!line.looks.isEmpty())
            m_outLooks.insert(line.text, line.looks);
    if (continues) {
        // The whole bibliography again: the style may sort the new entries in between.
        bib.text = styled.text;
        // What stands in front of the bibliography is kept; everything from its start on is
        // replaced.
        setOutText(m_outText.left(bib.start) + bib.text);
        return;
    }
    const qsizetype before = m_outText.size();
    appendOutEntry(styled.text);
    // Counted back from the end, because appendOutEntry() may have put a line end in front. With
    // "abc" in the output and 10 new characters, the size becomes 3 + 2 + 10 = 15 and the start 5,
    // not 3.
    bib.start = m_outText.size() - styled.text.size();
    bib.text = styled.text;
    // Nothing was appended, so there is no bibliography in the text to continue, and its records
    // are dropped too.
    if (m_outText.size() == before)
        bib = {};
}

bool ResultLists::makeRecordCurrent(qint32 pnum)
{
    // False can mean that the record was not found or that the user stayed on the edited one;
    // walkRecords() tells them apart with stayed().
    return m_store.isBound() && m_store.findNumber(pnum);
}

void ResultLists::copyCurrentCitation()
{
    if (m_store.isBound())
        m_citations.copyCitationToClipboard();
}

void ResultLists::runAction(CopyAction action)
{
    switch (action) {
    case CopyAction::AddToHits:
        addCurrentRecordToHits();
        break;
    case CopyAction::AddToFound:
        // Needs no isBound() test here when reached from walkRecords(), since makeRecordCurrent()
        // has just made it.
        m_citations.formatCurrentListEntry();
        if (m_found.add)
            m_found.add(m_citations.citationText(), m_store.form().recordNumber());
        break;
    case CopyAction::AddToOutput:
        addCurrentRecordToOutput();
        break;
    case CopyAction::None:
        break;
    }
}

int ResultLists::copyListRecords(DropTarget target, DragList source, const QList<qint32> &pnums)
{
    const CopyRule rule = copyRule(target);
    if (!takes(target, source) || pnums.isEmpty() || m_copying || !m_store.isBound())
        return 0;
    // Checked before the walk, so that no record is made current for a target that cannot store
    // it.
    if (rule.action == CopyAction::AddToFound && !m_found.add)
        return 0;
    // A second copy started while this one runs returns 0 at the test above.
    m_copying = true;
    // Collected and sorted once at the end: one insertion per entry would shift the list each time.
    if (rule.action == CopyAction::AddToHits)
        m_hits.beginBatch();
    else if (rule.action == CopyAction::AddToFound && m_found.beginBatch)
        m_found.beginBatch();

    // With a journal style the records dropped on the output list become one bibliography,
    // sorted and numbered as the style says.
    const bool bibliography = rule.action == CopyAction::AddToOutput && m_citations.hasJournalStyle();
    std::vector<LiteratureRecord> records;
    // The bibliography branch copies each record, because the form moves on to another one at the
    // next step. After a break, the records gathered so far are still put out.
    const int copied = walkRecords(pnums, rule.stopPanel, rule.breakTest, [&] {
        if (bibliography)
            records.push_back(m_store.form().record());
        else
            runAction(rule.action);
    });
    if (bibliography)
        appendOutBibliography(records);
    // A copy that never tests for a break must not leave a Cancel at "Save changes ?" behind
    // to stop the next loop at its first step.
    if (!rule.breakTest)
        m_status.setBreakRequested(false);

    // Must mirror the beginBatch() calls above: the hit list holds its new entries back until the
    // batch is closed.
    if (rule.action == CopyAction::AddToHits)
        m_hits.endBatch();
    else if (rule.action == CopyAction::AddToFound && m_found.endBatch)
        m_found.endBatch();
    // Cleared after the merge, so a copy started from the signals it emits is still refused.
    m_copying = false;
    return copied;
}

int ResultLists::walkRecords(const QList<qint32> &pnums, bool stopPanel, bool breakTest,
                             const std::function<void()> &visit)
{
    int visited = 0;
    BusyLoop loop(m_status, m_port, stopPanel);
    const qsizetype count = pnums.size();
    for (qsizetype i = 0; i < count; ++i) {
        // Without breakTest, step() is not called at all, so such a walk reports no percentage
        // either. The value counts the records already passed: three records give 0, 33 and 66.
        if (breakTest && !loop.step(percentOf(i, count)))
            break;
        // Emptied before the search, so a number that is not found does not leave the previous
        // record's citation standing.
        m_citations.setCitationText(QString());
        if (!makeRecordCurrent(pnums.at(i))) {
            // Cancel at "Save changes ?" keeps the edited record and ends the walk.
            if (m_store.stayed())
                break;
            // A record that is not found is skipped and not counted: of 5, 9 and 12 with 9
            // missing, the result is 2.
            continue;
        }
        visit();
        ++visited;
    }
    // Both breaks above also arrive here, so the loop is finished however the walk ended.
    loop.finish();
    return visited;
}

QList<qint32> ResultLists::listPnums(DragList list) const
{
    // The result is a list of its own, so a walk over it is not disturbed when entries are added
    // or removed meanwhile. The keyword and source registers hold no record numbers and give an
    // empty list.
    if (list == DragList::HitRegister)
        return m_hits.pnums();
    if (list == DragList::FoundRegister && m_found.pnums)
        return m_found.pnums();
    return {};
}

int ResultLists::dropList(DropTarget target, DragList source)
{
    // copyListRecords() tests this again; here it saves building the number list for a refused
    // drop.
    if (!takes(target, source))
        return 0;
    return copyListRecords(target, source, listPnums(source));
}

int ResultLists::dropListOnClipboard(DragList source)
{
    return m_citations.copyListToClipboard(listPnums(source));
}

void ResultLists::removeEntry(DragList list, qsizetype row)
{
    switch (list) {
    case DragList::KeyRegister:
        m_registers.removeRegisterEntry(RegisterKind::Keywords, row);
        break;
    case DragList::SourceRegister:
        m_registers.removeRegisterEntry(RegisterKind::Sources, row);
        break;
    case DragList::HitRegister:
        // A row outside the list is ignored by removeAt().
        m_hits.removeAt(row);
        break;
    case DragList::FoundRegister:
        if (m_found.removeAt)
            m_found.removeAt(row);
        break;
    case DragList::None:
        break;
    }
}

void ResultLists::clearActiveList()
{
    switch (m_registers.activeRegister()) {
    case Registers::KeysTab:
        m_registers.clearRegisterList(RegisterKind::Keywords);
        break;
    case Registers::SourceTab:
        m_registers.clearRegisterList(RegisterKind::Sources);
        break;
    case Registers::HitsTab:
        m_hits.clear();
        break;
    case Registers::FoundTab:
        if (m_found.clear)
            m_found.clear();
        break;
    case Registers::OutTab:
        clearOutText();
        break;
    }
}

void ResultLists::saveActiveList()
{
    switch (m_registers.activeRegister()) {
    case Registers::KeysTab:
    case Registers::SourceTab:
        m_registers.saveRegisterToFile();
        break;
    case Registers::HitsTab:
    case Registers::FoundTab:
        // The numbers are collected before the file dialog opens, so the file follows the list as
        // it stood at the call.
        saveRecordListToFile(listPnums(m_registers.activeRegister() == Registers::HitsTab ? DragList::HitRegister
                                                                                          : DragList::FoundRegister));
        break;
    case Registers::OutTab:
        saveOutputToFile();
        break;
    }
}

QString ResultLists::chooseListFile()
{
    FileDialogRequest request;
    request.title = RegisterMessages::saveRegisterTitle;
    request.filter = RegisterMessages::resultListFilter;
    request.filterIndex = 2;
    request.mode = FileDialogRequest::Mode::Save;
    return m_port.chooseFile(request);
}

void ResultLists::saveRecordListToFile(const QList<qint32> &pnums)
{
    const QString path = chooseListFile();
    // An empty path ends the save without a message; nothing has been opened yet.
    if (path.isEmpty())
        return;
    TextFileWriter writer(path);
    bool written = writer.open();
    if (written) {
        // With a journal style the file holds one bibliography of the listed records, sorted
        // and numbered as the style says, as the clipboard copy of the list does.
        const bool bibliography = m_citations.hasJournalStyle();
        std::vector<LiteratureRecord> records;
        walkRecords(pnums, true, true, [&] {
            if (bibliography) {
                records.push_back(m_store.form().record());
                return;
            }
            // Without a journal style each citation is written during the walk, and records stays
            // empty for the loop below.
            m_citations.formatCurrentRecord();
            writer.writeLine(m_citations.citationText());
        });
        // After a break the lines written so far (or the records walked so far) stay.
        BusyScope busy(m_port);
        for (const QString &line : m_citations.bibliographyLines(records))
            writer.writeLine(line);
        // Replaces the result of open(): from here on, success means that the commit succeeded.
        written = writer.commit();
    }
    // The busy scope has ended with the block above, so the message does not appear under it.
    if (!written)
        m_port.message(RegisterMessages::resultListNotWritten.arg(writer.errorString()), programTitle, Buttons::Ok);
}

void ResultLists::saveOutputToFile()
{
    const QString path = chooseListFile();
    if (path.isEmpty())
        return;
    BusyScope busy(m_port);
    QString error;
    // The added line end closes the last line; an empty output gives a file with just that line
    // end.
    const bool written = TextFile::write(path, m_outText + kLineEnd, &error);
    // Released by hand, because the scope would otherwise last until after the message.
    busy.release();
    if (!written)
        m_port.message(RegisterMessages::resultListNotWritten.arg(error), programTitle, Buttons::Ok);
}

} // namespace zitavo
