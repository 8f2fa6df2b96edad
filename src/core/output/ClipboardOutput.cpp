#include "ClipboardOutput.h"

#include "RtfDocument.h"
#include "base/BusyLoop.h"
#include "base/UserPort.h"

namespace zitavo {

void ClipboardOutput::setText(ClipboardPort &clipboard, const QString &text)
{
    clipboard.setClipboard(text, RtfDocument::fromPlainText(text));
}

void ClipboardOutput::CopyCitationToClipboard(ClipboardPort &clipboard, const QString &citation)
{
    setText(clipboard, citation);
}

void ClipboardOutput::AddCitationToClipboard(ClipboardPort &clipboard, const QString &citation)
{
    setText(clipboard, clipboard.clipboardText() + citation);
}

int ClipboardOutput::CopyListToClipboard(const QList<qint32> &pnums, const CitationOfRecord &citationOf,
                                         ClipboardPort &clipboard, StatusModel &status, FeedbackPort &feedback)
{
    setText(clipboard, QString());
    if (pnums.isEmpty())
        return 0;
    // The citations are gathered here and put on the clipboard once: reading back and
    // rewriting a growing clipboard for every entry would cost quadratic time.
    QString text;
    int copied = 0;
    {
        BusyLoop loop(status, feedback);
        QString citation;
        const qsizetype count = pnums.size();
        for (qsizetype i = 0; i < count; ++i) {
            if (!loop.step(int(i * 100 / count)))
                break;
            citation.clear();
            if (!citationOf(pnums.at(i), citation))
                continue;
            text.append(citation);
            ++copied;
        }
    }
    setText(clipboard, text);
    return copied;
}

} // namespace zitavo
