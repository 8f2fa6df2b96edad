#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace zitavo {

class ClipboardPort;
class FeedbackPort;
class StatusModel;

// Puts citations on the clipboard: always the plain text under the plain-text format and the
// same text as an RTF document under the rich-text formats, so both hold the same citations.
class ClipboardOutput {
public:
    // Makes the record with this number current and formats it into `citation`; false when
    // the record is not in the record set (the entry is then skipped).
    using CitationOfRecord = std::function<bool(qint32 pnum, QString &citation)>;

    // Replaces the clipboard by the citation.
    static void CopyCitationToClipboard(ClipboardPort &clipboard, const QString &citation);
    // Appends the citation to the clipboard's present plain text, with nothing in between.
    static void AddCitationToClipboard(ClipboardPort &clipboard, const QString &citation);
    // Empties the clipboard, then puts on it the citations of the records of a hit or found
    // list, in list order, one directly behind the other. Pass no numbers for any other list.
    // Follows the busy/break protocol; after a break the citations made so far stay on the
    // clipboard. Returns the number of citations copied.
    static int CopyListToClipboard(const QList<qint32> &pnums, const CitationOfRecord &citationOf,
                                   ClipboardPort &clipboard, StatusModel &status, FeedbackPort &feedback);

    // Puts one text on the clipboard under both formats.
    static void setText(ClipboardPort &clipboard, const QString &text);
};

} // namespace zitavo
