#pragma once

#include <QString>
#include <QStringList>

namespace zitavo {

// Turns the search window's search text, chosen fields and "inclusive search" state into a
// criteria text: the operator words " and not ", " or ", " and " and " not " (lower case, one
// blank each side) split the text into segments, and each segment becomes a like term over the
// joined fields, used unchanged.
class SearchCriteriaBuilder {
public:
    // selectedFields in the order of the field list. Empty when no field is chosen.
    static QString build(const QStringList &selectedFields, bool inclusive, const QString &searchText);

    // The names among fields (compared without regard to case) in the order of the search
    // window's field list, spelt as the list spells them; other names are left out.
    static QStringList inListOrder(const QStringList &fields);
};

inline QString buildSearchCriteria(const QStringList &selectedFields, bool inclusive, const QString &searchText)
{
    return SearchCriteriaBuilder::build(selectedFields, inclusive, searchText);
}

} // namespace zitavo
