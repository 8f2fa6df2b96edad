#pragma once

#include "library/CriteriaNode.h"
#include "library/LiteratureRecord.h"

#include <QString>
#include <memory>

namespace zitavo {

// Decides a criteria text for one record in memory, with the same answers as its compiled SQL
// gives in the database: NULL and empty fields alike, letters without regard to case.
class CriteriaEvaluator {
public:
    // Parses the criteria; false, with a description in *error, when they are not valid.
    bool setCriteria(const QString &criteria, QString *error = nullptr);
    bool isValid() const { return m_root != nullptr; }
    // False while no valid criteria are set.
    bool matches(const LiteratureRecord &record) const;

    static bool evaluate(const CriteriaNode &condition, const LiteratureRecord &record);

private:
    std::shared_ptr<const CriteriaNode> m_root;
};

} // namespace zitavo
