/*
 * Walks a parsed condition tree and writes it as SQL, collecting the literals it meets in a list
 * beside the text. condition() handles the nodes that are true or false and recurses through
 * chain() and Not, while like() and compare() write the values below them. Placeholders and values
 * are paired by position alone, so each "?" has to appear in the text in the order in which its
 * value was appended.
 */
#include "library/CriteriaCompiler.h"

#include "library/CriteriaParser.h"

namespace zitavo {

namespace {

using Node = CriteriaNode;

// SQLite accepts a bounded number of function arguments; longer joins are passed as one text.
constexpr size_t kMaxLikeArguments = 100;

class SqlWriter {
public:
    explicit SqlWriter(QVariantList &binds) : m_binds(binds) {}

    QString condition(const Node &node)
    {
        switch (node.kind) {
        case Node::Kind::Or:
            return chain(node, QStringLiteral(" OR "));
        case Node::Kind::And:
            return chain(node, QStringLiteral(" AND "));
        case Node::Kind::Not:
            return QStringLiteral("NOT (") + condition(*node.children.front()) + QLatin1Char(')');
        case Node::Kind::Like:
            return like(node);
        case Node::Kind::Compare:
            return compare(node);
        default:
            // A value node such as a column or a number has no truth value and must not be passed
            // here. The compiler may assume this point is never reached, so the return below is no
            // fallback.
            Q_UNREACHABLE();
        }
        return QString();
    }

private:
    // And and or chains are written as a balanced tree of parentheses, so that SQLite's
    // expression depth grows with the logarithm of the number of terms.
    QString chain(const Node &node, const QString &op)
    {
        std::vector<QString> parts;
        parts.reserve(node.children.size());
        for (const auto &child : node.children)
            parts.push_back(condition(*child));
        return balanced(parts, 0, parts.size(), op);
    }

    static QString balanced(const std::vector<QString> &parts, size_t from, size_t to, const QString &op)
    {
        // The range is half open and must hold at least one part, as an empty one would split into
        // itself without end. Five parts a to e joined by OR split at 2 and then at 3, giving ((a
        // OR b) OR (c OR (d OR e))).
        if (to - from == 1)
            return parts[from];
        const size_t mid = from + (to - from) / 2;
        return QLatin1Char('(') + balanced(parts, from, mid, op) + op + balanced(parts, mid, to, op) + QLatin1Char(')');
    }

    QString like(const Node &node)
    {
        // The pattern is the first argument and so the first value bound. A column joined with a
        // literal gives (?, column, ?) and two binds, the pattern and then the literal.
        QString sql = QLatin1String(kCriteriaLikeFunction) + QStringLiteral("(?");
        m_binds.append(node.text);
        const Node &value = *node.children.front();
        // Only the joined values are counted; with the pattern the call can have 101 arguments.
        if (value.kind == Node::Kind::Concat && value.children.size() <= kMaxLikeArguments) {
            for (const auto &part : value.children)
                sql += QStringLiteral(", ") + likeArgument(*part);
        } else if (value.kind == Node::Kind::Concat) {
            // In SQL, NULL joined to a text is NULL, so one empty field would lose the whole
            // value; text() guards each column against that.
            sql += QStringLiteral(", ") + text(value);
        } else {
            sql += QStringLiteral(", ") + likeArgument(value);
        }
        return sql + QLatin1Char(')');
    }

    // The like function reads NULL as empty text and numbers as their decimal digits.
    QString likeArgument(const Node &node)
    {
        if (node.kind == Node::Kind::Column)
            return columnName(node);
        return literal(node);
    }

    // Only the type of the left side is looked at, so both sides must be of the same type.
    QString compare(const Node &node)
    {
        const Node &left = *node.children[0];
        const Node &right = *node.children[1];
        // Each side appends its values to the binds, so the left side must be written first.
        const bool numbers = left.type == Node::Type::Number;
        const QString leftSql = numbers ? number(left) : text(left);
        const QString rightSql = numbers ? number(right) : text(right);
        if (numbers)
            return QLatin1Char('(') + leftSql + op(node.op) + rightSql + QLatin1Char(')');
        // SQLite applies an explicit collation on one operand to the whole comparison, so the
        // right side needs none.
        return QLatin1Char('(') + leftSql + QStringLiteral(" COLLATE ") + QLatin1String(kCriteriaCollation) +
               op(node.op) + rightSql + QLatin1Char(')');
    }

    QString number(const Node &node) { return node.kind == Node::Kind::Column ? columnName(node) : literal(node); }

    // A text value in which NULL reads as empty text.
    QString text(const Node &node)
    {
        switch (node.kind) {
        case Node::Kind::Column:
            return node.isPNum ? columnName(node)
                               : QStringLiteral("ifnull(") + columnName(node) + QStringLiteral(", '')");
        case Node::Kind::Concat: {
            std::vector<QString> parts;
            parts.reserve(node.children.size());
            for (const auto &part : node.children)
                parts.push_back(text(*part));
            return balanced(parts, 0, parts.size(), QStringLiteral(" || "));
        }
        default:
            return literal(node);
        }
    }

    // Appends exactly one value for the "?" it returns, so a caller must use the result once and
    // in the order of the calls.
    QString literal(const Node &node)
    {
        if (node.kind == Node::Kind::Number)
            m_binds.append(QVariant::fromValue<qint64>(node.number));
        else
            m_binds.append(node.text);
        return QStringLiteral("?");
    }

    static QString columnName(const Node &node) { return node.isPNum ? QStringLiteral("PNum") : fieldName(node.field); }

    static QString op(Node::CompareOp op)
    {
        switch (op) {
        case Node::CompareOp::Equal:
            return QStringLiteral(" = ");
        case Node::CompareOp::NotEqual:
            return QStringLiteral(" <> ");
        case Node::CompareOp::Less:
            return QStringLiteral(" < ");
        case Node::CompareOp::Greater:
            return QStringLiteral(" > ");
        case Node::CompareOp::LessEqual:
            return QStringLiteral(" <= ");
        case Node::CompareOp::GreaterEqual:
            return QStringLiteral(" >= ");
        }
        return QString();
    }

    QVariantList &m_binds;
};

} // namespace

CriteriaSql CriteriaCompiler::toSql(const CriteriaNode &condition)
{
    CriteriaSql sql;
    // The writer holds a reference to sql.binds, so this call fills both members.
    sql.where = SqlWriter(sql.binds).condition(condition);
    return sql;
}

bool CriteriaCompiler::compile(const QString &criteria, CriteriaSql &out, QString *error)
{
    const std::unique_ptr<CriteriaNode> root = CriteriaParser::parse(criteria, error);
    // On failure out keeps what it held before.
    if (!root)
        return false;
    out = toSql(*root);
    return true;
}

} // namespace zitavo
