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

// The lines of a field that holds line breaks (LF, CR or CR LF), each handed to line in turn;
// a field without a break is one line. Plain text is passed over eight characters at a time:
// the scan stops only at control characters (breaks among them) and at the surrogates and above.
template <typename LineVisitor> void forEachLine(QStringView value, LineVisitor &&line)
{
    const char16_t *d = value.utf16();
    const qsizetype n = value.size();
    qsizetype start = 0;
    for (qsizetype i = 0; (i = TextScan::skipPlain(d, i, n, u'\n', u'\r', u'\n')) < n;) {
        const char16_t c = d[i];
        if (c != u'\n' && c != u'\r') {
            ++i;
            continue;
        }
        line(value.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && d[i + 1] == u'\n')
            ++i;
        start = ++i;
    }
    line(value.mid(start));
}

// A field that holds line breaks spans several lines of the file; each break becomes a line end.
inline void appendLines(QStringList &lines, const QString &text)
{
    // A field without a break goes whole, without a copy.
    forEachLine(text, [&](QStringView line) { lines.append(line.size() == text.size() ? text : line.toString()); });
}

// The same into a text: the value, each of its breaks and its end as CR LF.
inline void appendWithLineEnds(QString &text, QStringView value)
{
    forEachLine(value, [&text](QStringView line) {
        text += line;
        text += u"\r\n";
    });
}

} // namespace zitavo
