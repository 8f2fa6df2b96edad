/*
 * Builds the status bar's record count texts, turning zero-based positions into one-based numbers.
 */
#include "shell/RecordCountText.h"

namespace zitavo {

namespace {
QString grouped(qsizetype n)
{
    QString digits = QString::number(n);
    // Works from the right, so an insertion never shifts the places still to come: 1234567 becomes
    // 1234 567, then 1 234 567.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u' ');
    return digits;
}
} // namespace

QString recordCountText(qsizetype position, qsizetype count)
{
    const QString place = position >= 0 && position < count ? grouped(position + 1) : QStringLiteral("-");
    return place + QStringLiteral(" of ") + grouped(count);
}

QString recordPlaceText(qsizetype position)
{
    return (position >= 0 ? grouped(position + 1) : QStringLiteral("-")) + QStringLiteral(" of \u2026");
}

} // namespace zitavo
