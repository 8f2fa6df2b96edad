#include "RegisterEntries.h"

namespace zitavo {

QStringView RegisterEntries::trimBlanks(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

QStringList RegisterEntries::keywords(QStringView field)
{
    QStringList result;
    const qsizetype length = field.size();
    qsizetype start = 0;
    // The search for the next ";" starts two characters behind the last one, so a ";" right
    // behind another one is the dropped character, not a separator.
    for (qsizetype from = 0; from < length;) {
        const qsizetype pos = field.indexOf(u';', from);
        if (pos < 0)
            break;
        const QString keyword = trimBlanks(field.mid(start, pos - start)).toString().toUpper();
        if (keyword.size() >= 2)
            result.append(keyword);
        start = pos + 2;
        from = pos + 2;
    }
    if (start < length) {
        const QString last = trimBlanks(field.mid(start)).toString().toUpper();
        if (!last.isEmpty())
            result.append(last);
    }
    return result;
}

QString RegisterEntries::source(QStringView field)
{
    return trimBlanks(field).toString();
}

} // namespace zitavo
