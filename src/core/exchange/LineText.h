#pragma once

#include <QString>

namespace zitavo {

// Small text steps shared by the readers, counted from 1 as the formats describe them.

// The line from its 1-based position on; empty when the line is shorter.
inline QString textFrom(const QString &line, qsizetype position)
{
    return position - 1 < line.size() ? line.mid(position - 1) : QString();
}

// Keyword lines add to the keywords: the first value stands alone, the next ones follow "; ".
inline void appendKeyword(QString &keywords, const QString &value)
{
    if (keywords.isEmpty())
        keywords = value;
    else
        keywords += QStringLiteral("; ") + value;
}

} // namespace zitavo
