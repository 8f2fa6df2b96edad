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
    for (const CslSpan &k : kids)
        out += k.plain();
    return out;
}

} // namespace zitavo
