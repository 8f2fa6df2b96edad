/*
 * Builds the plain, HTML and RTF forms of citations and passes them to a clipboard port. Template
 * citations go through setText as one string, while journal style entries are assembled by
 * contentOf. List copies share walkList, which reports progress and can be stopped between
 * records.
 */
#include "output/ClipboardOutput.h"

#include "output/RtfDocument.h"
#include "base/BusyLoop.h"
#include "base/UserPort.h"
#include "styles/CslWriter.h"

namespace zitavo {

void ClipboardOutput::setText(ClipboardPort &clipboard, const QString &text)
{
    clipboard.setClipboard(text, RtfDocument::fromPlainText(text));
}

void ClipboardOutput::copyCitationToClipboard(ClipboardPort &clipboard, const QString &citation)
{
    setText(clipboard, citation);
}

void ClipboardOutput::addCitationToClipboard(ClipboardPort &clipboard, const QString &citation)
{
    setText(clipboard, clipboard.clipboardText() + citation);
}

int ClipboardOutput::walkList(const QList<qint32> &pnums, const std::function<bool(qint32 pnum)> &visit,
                              StatusModel &status, FeedbackPort &feedback)
{
    if (pnums.isEmpty())
        return 0;
    int visited = 0;
    BusyLoop loop(status, feedback);
    const qsizetype count = pnums.size();
    for (qsizetype i = 0; i < count; ++i) {
        // The percentage counts records already passed: three records give 0, 33 and 66. A false
        // return stops before the next record is visited.
        if (!loop.step(int(i * 100 / count)))
            break;
        if (visit(pnums.at(i)))
            ++visited;
    }
    return visited;
}

int ClipboardOutput::copyListToClipboard(const QList<qint32> &pnums, const CitationOfRecord &citationOf,
                                         ClipboardPort &clipboard, StatusModel &status, FeedbackPort &feedback)
{
    // Done before the check for an empty list, so that case also leaves the clipboard emptied.
    setText(clipboard, QString());
    if (pnums.isEmpty())
        return 0;
    // The citations are gathered here and put on the clipboard once: reading back and
    // rewriting a growing clipboard for every entry would cost quadratic time.
    QString text;
    QString citation;
    const int copied = walkList(
        pnums,
        [&](qint32 pnum) {
            citation.clear();
            if (!citationOf(pnum, citation))
                return false;
            text.append(citation);
            return true;
        },
        status, feedback);
    setText(clipboard, text);
    return copied;
}

ClipboardContent ClipboardOutput::contentOf(const JournalStyle::Entries &entries)
{
    ClipboardContent content;
    // CR LF as every text of the program ends its lines
    content.plainText = entries.text.join(QStringLiteral("\r\n"));
    if (!entries.html.isEmpty())
        content.html = JournalStyle::htmlBlock(entries.html);
    // Latin-1 has no place for characters above U+00FF, so they must already be escaped in the RTF
    // at this point.
    content.rtf = JournalStyle::rtfDocument(entries.rtf).toLatin1();
    return content;
}

JournalStyle::Entries ClipboardOutput::plainEntry(const QString &text)
{
    JournalStyle::Entries e;
    e.text << text;
    // Escaping comes before the line breaks are put in; the other way round the <br/> tags would
    // be escaped too. "a\r\nb" becomes "a<br/>b".
    QString html = CslWriter::escapeHtml(text);
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    e.html << html;
    QString rtf = text;
    // Leaves a single LF for each CR LF before the text is escaped.
    rtf.remove(u'\r');
    e.rtf << CslWriter::escapeRtf(rtf);
    return e;
}

} // namespace zitavo
