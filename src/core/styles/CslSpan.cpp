/*
 * Reads the text out of a span tree: a span with children answers from them alone, and one whose
 * children are all empty counts as empty itself.
 */
#include "styles/CslSpan.h"

namespace zitavo {

bool CslSpan::isEmpty() const
{
    if (kids.empty())
        return text.isEmpty();
    for (const CslSpan &k : kids)
        if (!k.isEmpty())
            return false;
    return true;
}

QString CslSpan::plain() const
{
    if (kids.empty())
        return text;
    QString out;
    appendPlain(out);
    return out;
}

void CslSpan::appendPlain(QString &out) const
{
    if (kids.empty()) {
        out += text;
        return;
    }
    for (const CslSpan &k : kids)
        k.appendPlain(out);
}

} // namespace zitavo
