#include "search/SearchCriteriaBuilder.h"

#include "search/SearchMessages.h"

namespace zitavo {

namespace {

// True when text from the one-based position i on begins with word.
bool beginsAt(const QString &text, qsizetype i, QStringView word)
{
    return i >= 1 && i - 1 <= text.size() && QStringView(text).sliced(i - 1).startsWith(word);
}

// The one-based, inclusive range first..last of text; empty when last < first.
QStringView segment(const QString &text, qsizetype first, qsizetype last)
{
    if (first > text.size() || last < first)
        return {};
    return QStringView(text).sliced(first - 1, std::min(last, text.size()) - first + 1);
}

} // namespace

QString SearchCriteriaBuilder::build(const QStringList &selectedFields, bool inclusive, const QString &searchText)
{
    if (selectedFields.isEmpty())
        return QString();
    QStringList bracketed;
    for (const QString &field : selectedFields)
        bracketed << QLatin1Char('[') + field + QLatin1Char(']');
    const QString expression = bracketed.join(QStringLiteral(" & "));
    const QString wildcard = inclusive ? QStringLiteral("*") : QString();

    QString criteria;
    auto term = [&](QStringView x) {
        criteria += expression;
        criteria += QStringLiteral(" like '");
        criteria += wildcard;
        // Names such as O'Connor are common: the apostrophe is doubled so that it stays inside
        // the quoted pattern. Brackets keep their meaning as pattern sets.
        for (const QChar c : x) {
            if (c == u'\'')
                criteria += c;
            criteria += c;
        }
        criteria += wildcard;
        criteria += QLatin1Char('\'');
    };

    const QString &s = searchText;
    qsizetype start = 1;
    const qsizetype bound = s.size();
    for (qsizetype i = 1; i <= bound; ++i) {
        // Each test sees the position as the tests before it in the same pass left it.
        if (beginsAt(s, i, u" and not ")) {
            term(segment(s, start, i - 1));
            criteria += QStringLiteral(" and not ");
            start = i = i + 9;
        }
        if (beginsAt(s, i, u" or ")) {
            term(segment(s, start, i - 1));
            criteria += QStringLiteral(" or ");
            start = i = i + 4;
        }
        if (beginsAt(s, i, u" and ")) {
            term(segment(s, start, i - 1));
            criteria += QStringLiteral(" and ");
            start = i = i + 5;
        }
        if (beginsAt(s, i, u" not ")) {
            term(segment(s, start, i - 1));
            criteria += QStringLiteral(" and not ");
            start = i = i + 5;
        }
    }
    term(segment(s, start, s.size()));
    return criteria;
}

QStringList SearchCriteriaBuilder::inListOrder(const QStringList &fields)
{
    QStringList ordered;
    for (const QString &item : SearchMessages::fieldListItems)
        if (fields.contains(item, Qt::CaseInsensitive))
            ordered << item;
    return ordered;
}

} // namespace zitavo
