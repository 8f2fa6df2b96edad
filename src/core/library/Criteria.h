#pragma once

#include "library/CriteriaNode.h"

#include <QString>
#include <memory>
#include <optional>

namespace zitavo {

// A criteria text parsed once into its condition: what a filter or a find is handed. The text
// is kept as written for display (the filter button's caption, the store's filterCriteria());
// nothing parses it again. Cheap to copy: copies share the one immutable tree.
class Criteria {
public:
    // The condition of this text, or nothing with a description in *error.
    static std::optional<Criteria> parse(const QString &text, QString *error = nullptr);

    const QString &text() const { return m_text; }
    const CriteriaNode &condition() const { return *m_condition; }
    // The record number when the whole condition is "PNum = n": such a find needs no query.
    std::optional<qint64> recordNumber() const;

private:
    Criteria(const QString &text, std::shared_ptr<const CriteriaNode> condition);

    QString m_text;
    std::shared_ptr<const CriteriaNode> m_condition;
};

} // namespace zitavo
