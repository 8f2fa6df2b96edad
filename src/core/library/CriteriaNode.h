#pragma once

#include "library/LikePattern.h"
#include "library/LiteratureRecord.h"

#include <QString>
#include <memory>
#include <vector>

namespace zitavo {

// One node of a parsed criteria text. Conditions (or, and, not, like, comparisons) are true or
// false; values are texts (text fields, quoted texts, "&" joins) or numbers (PNum, number literals).
// And, or and "&" keep all their operands in one node, so long chains stay flat.
struct CriteriaNode {
    enum class Kind { Or, And, Not, Like, Compare, Concat, Column, Number, Text };
    enum class Type { Condition, Text, Number };
    enum class CompareOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

    Kind kind = Kind::Text;
    Type type = Type::Text;
    CompareOp op = CompareOp::Equal;            // Compare
    bool isPNum = false;                        // Column: PNum rather than a text field
    Field field = Field::Author;                // Column of a text field
    qint64 number = 0;                          // Number
    QString text;                               // Text: the literal; Like: the pattern as written
    std::shared_ptr<const LikePattern> pattern; // Like
    std::vector<std::unique_ptr<CriteriaNode>> children;
};

} // namespace zitavo
