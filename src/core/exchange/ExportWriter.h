#pragma once

#include "library/LiteratureRecord.h"

#include <QStringList>

namespace zitavo {

// The writer of one export format: turns each record, in the order they come, into the lines
// of the file (without line ends).
class ExportWriter {
public:
    virtual ~ExportWriter() = default;
    virtual void recordLines(const LiteratureRecord &record, QStringList &lines) = 0;
    // Lines before the first record and after the last one (the brackets of a JSON array).
    virtual void headLines(QStringList &lines) { Q_UNUSED(lines) }
    virtual void tailLines(QStringList &lines) { Q_UNUSED(lines) }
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

} // namespace zitavo
