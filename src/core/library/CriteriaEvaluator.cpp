/*
 * Decides a record by walking the parsed tree: Or, And and Not nodes recurse, while Like and
 * Compare nodes fetch their values from the record. Both kinds of comparison, by number and by
 * text, are first reduced to a negative, zero or positive order, which holds() then turns into the
 * operator's answer.
 */
#include "library/CriteriaEvaluator.h"

#include "library/CriteriaFold.h"
#include "library/CriteriaParser.h"

namespace zitavo {

namespace {

using Node = CriteriaNode;

QString textValue(const Node &node, const LiteratureRecord &record)
{
    switch (node.kind) {
    case Node::Kind::Column:
        return node.isPNum ? QString::number(record.pnum) : record[node.field];
    case Node::Kind::Number:
        return QString::number(node.number);
    case Node::Kind::Concat: {
        QString joined;
        for (const auto &part : node.children)
            joined += textValue(*part, record);
        return joined;
    }
    default:
        return node.text;
    }
}

// Every column is read as the record number here, so a text column must not be passed.
qint64 numberValue(const Node &node, const LiteratureRecord &record)
{
    return node.kind == Node::Kind::Column ? qint64(record.pnum) : node.number;
}

bool holds(Node::CompareOp op, int order)
{
    switch (op) {
    case Node::CompareOp::Equal:
        return order == 0;
    case Node::CompareOp::NotEqual:
        return order != 0;
    case Node::CompareOp::Less:
        return order < 0;
    case Node::CompareOp::Greater:
        return order > 0;
    case Node::CompareOp::LessEqual:
        return order <= 0;
    case Node::CompareOp::GreaterEqual:
        return order >= 0;
    }
    return false;
}

} // namespace

bool CriteriaEvaluator::setCriteria(const QString &criteria, QString *error)
{
    // A failed parse also drops the earlier criteria, so matches() then answers false instead of
    // going by the old tree.
    m_root = CriteriaParser::parse(criteria, error);
    return m_root != nullptr;
}

bool CriteriaEvaluator::matches(const LiteratureRecord &record) const
{
    return m_root && evaluate(*m_root, record);
}

bool CriteriaEvaluator::evaluate(const CriteriaNode &node, const LiteratureRecord &record)
{
    switch (node.kind) {
    // Stops at the first child that holds. With no children Or is false and And is true.
    case Node::Kind::Or:
        for (const auto &child : node.children)
            if (evaluate(*child, record))
                return true;
        return false;
    case Node::Kind::And:
        for (const auto &child : node.children)
            if (!evaluate(*child, record))
                return false;
        return true;
    case Node::Kind::Not:
        return !evaluate(*node.children.front(), record);
    case Node::Kind::Like: {
        const Node &value = *node.children.front();
        // A text field goes to the pattern as it is; the record number has to become digits first,
        // so that record 120 is matched as "120".
        if (value.kind == Node::Kind::Column && !value.isPNum)
            return node.pattern->matches(record[value.field]);
        return node.pattern->matches(textValue(value, record));
    }
    case Node::Kind::Compare: {
        const Node &left = *node.children[0];
        const Node &right = *node.children[1];
        if (left.type == Node::Type::Number) {
            const qint64 a = numberValue(left, record);
            const qint64 b = numberValue(right, record);
            // Compared rather than subtracted, because the difference of two qint64 values can
            // overflow.
            return holds(node.op, a < b ? -1 : (a > b ? 1 : 0));
        }
        return holds(node.op, CriteriaFold::compare(textValue(left, record), textValue(right, record)));
    }
    default:
        return false;
    }
}

} // namespace zitavo
