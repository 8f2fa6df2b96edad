#pragma once

#include "output/JournalStyle.h"

#include <QList>
#include <QString>
#include <functional>

namespace zitavo {

class ClipboardPort;
class FeedbackPort;
class StatusModel;
struct ClipboardContent;

// Puts citations on the clipboard: always the plain text under the plain-text format and the
// same text as an RTF document under the rich-text formats, so both hold the same citations.
class ClipboardOutput {
public:
    // Makes the record with this number current and formats it into `citation`; false when
    // the record is not in the record set (the entry is then skipped).
    using CitationOfRecord = std::function<bool(qint32 pnum, QString &citation)>;

    // Replaces the clipboard by the citation.
    static void copyCitationToClipboard(ClipboardPort &clipboard, const QString &citation);
    // Appends the citation to the clipboard's present plain text, with nothing in between.
    static void addCitationToClipboard(ClipboardPort &clipboard, const QString &citation);
    // Empties the clipboard, then puts on it the citations of the records of a hit or found
    // list, in list order, one directly behind the other. Pass no numbers for any other list.
    // Follows the busy/break protocol; after a break the citations made so far stay on the
    // clipboard. Returns the number of citations copied.
    static int copyListToClipboard(const QList<qint32> &pnums, const CitationOfRecord &citationOf,
                                   ClipboardPort &clipboard, StatusModel &status, FeedbackPort &feedback);

    // Puts one text on the clipboard under both formats.
    static void setText(ClipboardPort &clipboard, const QString &text);

    // Entries of a journal style's bibliography as the clipboard takes them: the plain text
    // one entry a line, the HTML block, the RTF document.
    static ClipboardContent contentOf(const JournalStyle::Entries &entries);
    // A plain text as an entry of its own, for entries that follow text of unknown origin.
    static JournalStyle::Entries plainEntry(const QString &text);
    // Walks the records of a list in order under the busy/break protocol; `visit` makes a
    // record current and uses it, false when the record is not in the record set. Returns the
    // number of records visited.
    static int walkList(const QList<qint32> &pnums, const std::function<bool(qint32 pnum)> &visit, StatusModel &status,
                        FeedbackPort &feedback);
};

} // namespace zitavo
