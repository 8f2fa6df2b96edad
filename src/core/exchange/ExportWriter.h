#pragma once

#include "exchange/TextScan.h"
#include "library/LiteratureRecord.h"

#include <QStringList>

namespace zitavo {

// The writer of one export format: turns each record, in the order they come, into the lines
// of the file (without line ends).
class ExportWriter {
public:
    virtual ~ExportWriter() = default;
    virtual void recordLines(const LiteratureRecord &record, QStringList &lines) = 0;
    // The same lines, each followed by CR LF, appended to text. A format may write them there
    // directly: a file export of a large library then builds no string per line.
    virtual void appendRecord(const LiteratureRecord &record, QString &text)
    {
        m_lines.clear();
        recordLines(record, m_lines);
        for (const QString &line : std::as_const(m_lines)) {
            text += line;
            text += u"\r\n";
        }
    }
    // Lines before the first record and after the last one (the brackets of a JSON array).
    virtual void headLines(QStringList &lines) { Q_UNUSED(lines) }
    virtual void tailLines(QStringList &lines) { Q_UNUSED(lines) }

private:
    QStringList m_lines;
};

// A field that holds line breaks spans several lines of the file; each break becomes a line end.
inline void appendLines(QStringList &lines, const QString &text)
{
    // Most fields hold no break: they go whole, without a walk over their characters.
    if (!text.contains(u'\n') && !text.contains(u'\r')) {
        lines.append(text);
        return;
    }
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    lines.append(text.mid(start));
}

// The same into a text: the value, each of its breaks and its end as CR LF.
inline void appendWithLineEnds(QString &text, QStringView value)
{
    const char16_t *d = value.utf16();
    const qsizetype n = value.size();
    qsizetype start = 0;
    // Plain text is passed over eight characters at a time; the scan stops at every control
    // character (breaks among them) and at the surrogates and above.
    for (qsizetype i = 0; (i = TextScan::skipPlain(d, i, n, u'\n', u'\r', u'\n')) < n;) {
        const char16_t c = d[i];
        if (c != u'\n' && c != u'\r') {
            ++i;
            continue;
        }
        text.append(value.mid(start, i - start));
        text += u"\r\n";
        if (c == u'\r' && i + 1 < n && d[i + 1] == u'\n')
            ++i;
        start = ++i;
    }
    text.append(value.mid(start));
    text += u"\r\n";
}

} // namespace zitavo
