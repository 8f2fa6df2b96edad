#pragma once

#include "library/CriteriaNode.h"

#include <QString>
#include <memory>

namespace zitavo {

// Parses a criteria text into a tree: field names bare or in brackets, "&", like with a quoted
// pattern, comparisons, parentheses, and not before and before or. Any text that is not such a
// condition is refused with a description; nesting and the number of terms are bounded, so
// hostile input costs linear time and bounded stack.
class CriteriaParser {
public:
    static constexpr int kMaxDepth = 100;
    static constexpr int kMaxLiterals = 30000;

    // The condition's tree, or null with a description in *error.
    static std::unique_ptr<CriteriaNode> parse(const QString &criteria, QString *error = nullptr);
};

} // namespace zitavo
