/*
 * Builds a Criteria only when CriteriaParser returns a tree, which is why recordNumber() can read
 * m_condition without a null check.
 */
#include "library/Criteria.h"

#include "library/CriteriaParser.h"

namespace zitavo {

Criteria::Criteria(const QString &text, std::shared_ptr<const CriteriaNode> condition)
    : m_text(text), m_condition(std::move(condition))
{
}

std::optional<Criteria> Criteria::parse(const QString &text, QString *error)
{
    std::unique_ptr<CriteriaNode> condition = CriteriaParser::parse(text, error);
    if (!condition)
        return std::nullopt;
    return Criteria(text, std::move(condition));
}

std::optional<qint64> Criteria::recordNumber() const
{
    const CriteriaNode &node = *m_condition;
    if (node.kind != CriteriaNode::Kind::Compare || node.op != CriteriaNode::CompareOp::Equal)
        return std::nullopt;
    // The sides are not interchangeable: PNum = 12 gives 12, but a tree with the number on the
    // left, or with the comparison inside a Not or And, gives nothing.
    const CriteriaNode &left = *node.children.at(0);
    const CriteriaNode &right = *node.children.at(1);
    if (left.kind != CriteriaNode::Kind::Column || !left.isPNum || right.kind != CriteriaNode::Kind::Number)
        return std::nullopt;
    return right.number;
}

} // namespace zitavo
