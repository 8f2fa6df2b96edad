#pragma once

#include "output/JournalStyle.h"
#include "output/StyledText.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace zitavo {

class FormatLibrary;
class RecordStore;
class StatusModel;
class UserPort;

// The citation text, the one output text of the program, and the commands that fill it from the
// record the form shows: formatting with the active template, or with the chosen journal style,
// and the clipboard copies (formatted text with a journal style).
class CitationOutput : public QObject {
    Q_OBJECT
public:
    CitationOutput(FormatLibrary &formats, RecordStore &store, StatusModel &status, UserPort &port,
                   QObject *parent = nullptr);

    QString citationText() const { return m_citationText; }
    // The formatted stretches of the citation text (a journal style's italics and the like),
    // when it was formatted for the printout; none otherwise.
    const QList<CslWriter::Run> &citationLooks() const { return m_citationLooks; }
    // The output list's print button puts the whole list here, with the looks of its entries.
    void setCitationText(const QString &text);
    void setCitationText(const StyledText &text);

    // With a journal style every citation is the record's entry in the style's bibliography;
    // none (null) brings back the active format's template.
    void setJournalStyle(std::shared_ptr<const JournalStyle> style);
    const JournalStyle *journalStyle() const { return m_style.get(); }
    bool hasJournalStyle() const { return m_style != nullptr; }
    // The bibliography of the records in the journal style, entries in the style's order and
    // numbering, one a line (CR LF between them); empty without a journal style.
    QString bibliographyText(const std::vector<LiteratureRecord> &records) const;
    // The same entries as a list of lines, and as one text with the entries' looks.
    QStringList bibliographyLines(const std::vector<LiteratureRecord> &records) const;
    StyledText styledBibliography(const std::vector<LiteratureRecord> &records) const;

    // The citation text becomes the active template (or the journal style) applied to the record
    // form, edits included; for the printout with the journal style's looks.
    void formatCurrentRecord();
    void formatCurrentRecordForPrint();
    // The citation text as an entry of the hit and found lists: with a journal style, the
    // record's entry without a number in the margin; else the template's citation.
    void formatCurrentListEntry();
    // Makes the record with this number current and formats it; false when it is not in the
    // record set (the citation text is then left alone).
    bool citationOf(qint32 pnum, QString &citation);

    // "Copy to Clipboard": the current record's citation replaces the clipboard.
    void copyCitationToClipboard();
    // "Add to Clipboard": the citation is appended to the clipboard's plain text.
    void addCitationToClipboard();
    // A hit or found list dropped on a clipboard button, handed down as its record numbers in
    // list order (no numbers for any other list). Records no longer in the set are skipped;
    // follows the busy/break protocol. Returns the number of citations copied.
    int copyListToClipboard(const QList<qint32> &pnums);

signals:
    void citationTextChanged(const QString &text);
    void journalStyleChanged();

private:
    void putEntriesOnClipboard(JournalStyle::Entries entries);
    // formatCurrentRecord, with the HTML and RTF of the entry kept for the clipboard, or with
    // the looks of its text.
    void formatCurrent(bool rich, bool looks = false);
    void copyStyledList(const QList<qint32> &pnums);

    FormatLibrary &m_formats;
    RecordStore &m_store;
    StatusModel &m_status;
    UserPort &m_port;
    QString m_citationText;
    QList<CslWriter::Run> m_citationLooks;
    std::shared_ptr<const JournalStyle> m_style;
    // the current record's entry in the three forms, after a clipboard command
    JournalStyle::Entries m_styledCitation;
    // what this program last put on the clipboard as formatted entries: "Add to Clipboard"
    // goes on from them while the clipboard still holds their plain text
    JournalStyle::Entries m_clipboardEntries;
    QString m_clipboardPlain;
};

} // namespace zitavo
