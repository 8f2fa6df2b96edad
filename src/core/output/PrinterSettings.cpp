#include "output/PrinterSettings.h"

#include <cmath>

namespace zitavo {

const QStringList &PrinterSettings::labels()
{
    static const QStringList names{QStringLiteral("FormFeed"), QStringLiteral("Top"),    QStringLiteral("Left"),
                                   QStringLiteral("Right"),    QStringLiteral("Bottom"), QStringLiteral("RowSpace")};
    return names;
}

const QStringList &PrinterSettings::defaultPageTexts()
{
    static const QStringList texts{QStringLiteral("2"),   QStringLiteral("2.5"), QStringLiteral("2.5"),
                                   QStringLiteral("2.5"), QStringLiteral("2.5"), QStringLiteral("1")};
    return texts;
}

double PrinterSettings::leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    auto digits = [&] {
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
    };
    digits();
    if (i < text.size() && text[i] == u'.') {
        ++i;
        digits();
    }
    // Converted without the locale, so a point is the decimal sign everywhere. A run of digits
    // too long for a double gives infinity; a sign or point alone gives 0.
    bool ok = false;
    const double value = text.mid(start, i - start).toLatin1().toDouble(&ok);
    return ok || std::isinf(value) ? value : 0;
}

int PrinterSettings::resolveFontIndex(int storedIndex, int fontCount)
{
    if (storedIndex >= -1 && storedIndex < fontCount)
        return storedIndex;
    if (fontCount >= 2)
        return 1;
    return fontCount == 1 ? 0 : -1;
}

} // namespace zitavo
