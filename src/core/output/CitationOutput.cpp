/*
 * Turns the record held by the store's form into the citation text, through the journal style if
 * one is set and through the active template otherwise, and hands citations to the clipboard. The
 * formatting commands end in setCitationText, which keeps the text together with its looks and
 * signals the change. With a style, the clipboard commands go through putEntriesOnClipboard, which
 * remembers what it wrote so that a later addition can continue it.
 */
#include "output/CitationOutput.h"

#include "output/CitationFormatter.h"
#include "output/ClipboardOutput.h"
#include "output/FormatLibrary.h"
#include "base/UserPort.h"
#include "library/RecordStore.h"

namespace zitavo {

CitationOutput::CitationOutput(FormatLibrary &formats, RecordStore &store, StatusModel &status, UserPort &port,
                               QObject *parent)
    : QObject(parent), m_formats(formats), m_store(store), m_status(status), m_port(port)
{
}

void CitationOutput::setCitationText(const QString &text)
{
    // The empty looks replace those of the previous text, whose runs would not fit the new one.
    setCitationText(StyledText{text, {}});
}

void CitationOutput::setCitationText(const StyledText &text)
{
    // Text and looks are both stored before the signal, so a slot that reads citationLooks gets
    // the runs belonging to this text.
    m_citationText = text.text;
    m_citationLooks = text.looks;
    emit citationTextChanged(m_citationText);
}

void CitationOutput::setJournalStyle(std::shared_ptr<const JournalStyle> style)
{
    m_style = std::move(style);
    // The kept entry came from the former style. The citation text itself stays as it was until
    // the next formatting command.
    m_styledCitation = {};
    emit journalStyleChanged();
}

QString CitationOutput::bibliographyText(const std::vector<LiteratureRecord> &records) const
{
    return bibliographyLines(records).join(QStringLiteral("\r\n"));
}

QStringList CitationOutput::bibliographyLines(const std::vector<LiteratureRecord> &records) const
{
    if (!m_style || records.empty())
        return {};
    return m_style->bibliographyEntries(records, false).text;
}

StyledText CitationOutput::styledBibliography(const std::vector<LiteratureRecord> &records) const
{
    if (!m_style || records.empty())
        return {};
    const JournalStyle::Entries entries = m_style->bibliographyEntries(records, false, true);
    return StyledText::joinLines(entries.text, entries.looks);
}

void CitationOutput::formatCurrentRecord()
{
    formatCurrent(false);
}

void CitationOutput::formatCurrentRecordForPrint()
{
    formatCurrent(false, true);
}

void CitationOutput::formatCurrentListEntry()
{
    if (!m_style) {
        formatCurrentRecord();
        return;
    }
    m_styledCitation = {};
    setCitationText(m_style->listEntry(m_store.form().record()));
}

void CitationOutput::formatCurrent(bool rich, bool looks)
{
    if (m_style) {
        // The record is formatted as a bibliography of one. Without a style, rich and looks have
        // no effect.
        m_styledCitation = m_style->bibliographyEntries({m_store.form().record()}, rich, looks);
        setCitationText(StyledText::joinLines(m_styledCitation.text, m_styledCitation.looks));
        return;
    }
    setCitationText(CitationFormatter::formatRecord(m_formats.activeTemplate(), m_store.form().record()));
}

void CitationOutput::putEntriesOnClipboard(JournalStyle::Entries entries)
{
    // The content must be built before the entries are moved away below. Its plain text is kept
    // because addCitationToClipboard compares it with what the clipboard holds later.
    const ClipboardContent content = ClipboardOutput::contentOf(entries);
    m_port.setRichClipboard(content);
    m_clipboardEntries = std::move(entries);
    m_clipboardPlain = content.plainText;
}

bool CitationOutput::citationOf(qint32 pnum, QString &citation)
{
    if (!m_store.findNumber(pnum))
        return false;
    // Formatting reads the form, so it has to come after findNumber has changed the current
    // record. The text also passes through m_citationText, so a template list copy signals
    // citationTextChanged for each record found.
    formatCurrentRecord();
    citation = m_citationText;
    return true;
}

void CitationOutput::copyCitationToClipboard()
{
    formatCurrent(true);
    if (m_style) {
        putEntriesOnClipboard(m_styledCitation);
        return;
    }
    ClipboardOutput::copyCitationToClipboard(m_port, m_citationText);
}

void CitationOutput::addCitationToClipboard()
{
    if (!m_style) {
        formatCurrentRecord();
        ClipboardOutput::addCitationToClipboard(m_port, m_citationText);
        return;
    }
    // If "A" and "B" were put there as "A\r\nB" and the clipboard still reads so, adding C
    // continues from two entries with their formatting and gives three.
    const QString before = m_port.clipboardText();
    formatCurrent(true);
    // Text that another program put there keeps its words but has no formatting to keep.
    JournalStyle::Entries entries = before == m_clipboardPlain ? m_clipboardEntries
                                    : before.isEmpty()         ? JournalStyle::Entries{}
                                                               : ClipboardOutput::plainEntry(before);
    entries.text << m_styledCitation.text;
    entries.html << m_styledCitation.html;
    entries.rtf << m_styledCitation.rtf;
    putEntriesOnClipboard(std::move(entries));
}

void CitationOutput::copyStyledList(const QList<qint32> &pnums)
{
    // Clears the clipboard and the remembered entries first, so nothing of an earlier copy is left
    // while the walk runs.
    putEntriesOnClipboard({});
    std::vector<LiteratureRecord> records;
    records.reserve(size_t(pnums.size()));
    // A break only ends the collecting; the records gathered until then still go into the
    // bibliography.
    ClipboardOutput::walkList(
        pnums,
        [this, &records](qint32 pnum) {
            if (!m_store.findNumber(pnum))
                return false;
            records.push_back(m_store.form().record());
            return true;
        },
        m_status, m_port);
    // One bibliography of all the records, so that the style sorts and numbers them together.
    putEntriesOnClipboard(records.empty() ? JournalStyle::Entries{} : m_style->bibliographyEntries(records));
}

int CitationOutput::copyListToClipboard(const QList<qint32> &pnums)
{
    if (m_style) {
        copyStyledList(pnums);
        // copyStyledList has just replaced the remembered entries, so their number is the number
        // of entries copied.
        return int(m_clipboardEntries.text.size());
    }
    return ClipboardOutput::copyListToClipboard(
        pnums, [this](qint32 pnum, QString &citation) { return citationOf(pnum, citation); }, m_port, m_status, m_port);
}

} // namespace zitavo
