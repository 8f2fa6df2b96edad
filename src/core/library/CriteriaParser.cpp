/*
 * Turns a criteria text into a tree of CriteriaNode by recursive descent, or into the first error
 * met. Parser::run() starts the grammar, whose methods call each other from loosest to tightest
 * binding: or, and, not, comparison or like, "&", single value. They pull tokens through peek()
 * and take(), and scan() reads one only when asked. A grammar method returns null after a failure,
 * with the message kept in m_error, and its callers pass the null on. Node types tell conditions
 * from values, so requireCondition() and requireValue() check them where the operands are used.
 */
#include "library/CriteriaParser.h"

#include <deque>
#include <limits>

namespace zitavo {

namespace {

const char *const kEmptyCriteria = "The criteria text is empty.";
const char *const kUnclosedQuote = "A quoted text at position %1 has no closing quote.";
const char *const kUnclosedBracket = "The '[' at position %1 has no closing ']'.";
const char *const kUnknownField = "Unknown field name at position %1: '%2'.";
const char *const kUnexpectedChar = "Unexpected character at position %1: '%2'.";
const char *const kNumberTooLarge = "The number at position %1 is too large.";
const char *const kSyntaxError = "Syntax error at position %1.";
const char *const kUnexpectedEnd = "The criteria text ends too early.";
const char *const kConditionExpected = "A condition is expected at position %1.";
const char *const kValueExpected = "A field, a number or a quoted text is expected at position %1.";
const char *const kTypeMismatch = "A number is compared with a text at position %1.";
const char *const kPatternExpected = "'like' needs a pattern in quotes at position %1.";
const char *const kBadPattern = "Invalid pattern at position %1: %2";
const char *const kTooDeep = "The criteria text is nested too deeply.";
const char *const kTooLong = "The criteria text holds too many terms.";

using Node = CriteriaNode;
using NodePtr = std::unique_ptr<CriteriaNode>;

// Only the members that belong to kind are meant to be read: text for Text, number for Number,
// isPNum and field for Column, op for Compare.
struct Token {
    enum class Kind { End, Column, Number, Text, And, Or, Not, Like, Amp, Compare, LParen, RParen, Minus };
    Kind kind = Kind::End;
    qsizetype pos = 0; // zero-based offset in the criteria text
    QString text;
    qint64 number = 0;
    bool isPNum = false;
    Field field = Field::Author;
    Node::CompareOp op = Node::CompareOp::Equal;
};

class Parser {
public:
    explicit Parser(const QString &criteria) : m_src(criteria) {}

    NodePtr run(QString *error)
    {
        // A root may exist although parsing failed: in "PNum = 1 $" the comparison is still built
        // when the scanner refuses "$", so m_failed and not root decides.
        NodePtr root;
        if (at(Token::Kind::End)) {
            failAt(kEmptyCriteria, -1);
        } else {
            root = parseOr(0);
            if (root && !at(Token::Kind::End))
                failAt(kSyntaxError, peek().pos);
            else if (root && root->type != Node::Type::Condition)
                failAt(kConditionExpected, 0);
        }
        // A failure of the scanner shows to the grammar as the end of the text.
        if (m_failed)
            root.reset();
        if (!root && error)
            *error = m_error;
        return root;
    }

private:
    // --- tokens ---------------------------------------------------------------------------

    // Reads the next token; tokens are read as the grammar asks for them, so that a text that
    // fails early is not scanned to its end.
    bool scan(Token &t)
    {
        const qsizetype n = m_src.size();
        qsizetype &i = m_scanPos;
        while (i < n && m_src[i].isSpace())
            ++i;
        t.pos = i;
        if (i >= n) {
            t.kind = Token::Kind::End;
            return true;
        }
        const QChar c = m_src[i];
        // The name runs to the first ']' and is taken as it stands, blanks included. Keywords are
        // not looked for here, so "[and]" is looked up as a field while "and" is an operator.
        if (c == u'[') {
            const qsizetype close = m_src.indexOf(u']', i + 1);
            if (close < 0)
                return failAt(kUnclosedBracket, i);
            if (!setColumn(t, QStringView(m_src).sliced(i + 1, close - i - 1), i))
                return false;
            i = close + 1;
        } else if (c.isLetter() || c == u'_') {
            qsizetype end = i + 1;
            while (end < n && (m_src[end].isLetterOrNumber() || m_src[end] == u'_'))
                ++end;
            const QStringView word = QStringView(m_src).sliced(i, end - i);
            if (word.compare(u"and", Qt::CaseInsensitive) == 0)
                t.kind = Token::Kind::And;
            else if (word.compare(u"or", Qt::CaseInsensitive) == 0)
                t.kind = Token::Kind::Or;
            else if (word.compare(u"not", Qt::CaseInsensitive) == 0)
                t.kind = Token::Kind::Not;
            else if (word.compare(u"like", Qt::CaseInsensitive) == 0)
                t.kind = Token::Kind::Like;
            else if (!setColumn(t, word, i))
                return false;
            i = end;
        } else if (c >= u'0' && c <= u'9') {
            qint64 value = 0;
            while (i < n && m_src[i] >= u'0' && m_src[i] <= u'9') {
                const int digit = m_src[i].unicode() - u'0';
                // Tested before multiplying, as the overflow itself would be undefined. With the
                // largest value 9223372036854775807, the 18 digits 922337203685477580 still accept
                // a 7 but not an 8.
                if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
                    return failAt(kNumberTooLarge, t.pos);
                value = value * 10 + digit;
                ++i;
            }
            t.kind = Token::Kind::Number;
            t.number = value;
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote inside the text stands for one quote.
            qsizetype from = i + 1;
            for (;;) {
                const qsizetype close = m_src.indexOf(c, from);
                if (close < 0)
                    return failAt(kUnclosedQuote, t.pos);
                // For 'it''s' the first round appends it and one quote and goes on at offset 5,
                // the second appends s and ends at offset 6. The other kind of quote is an
                // ordinary character inside.
                t.text.append(QStringView(m_src).sliced(from, close - from));
                if (close + 1 < n && m_src[close + 1] == c) {
                    t.text.append(c);
                    from = close + 2;
                } else {
                    i = close + 1;
                    break;
                }
            }
            t.kind = Token::Kind::Text;
        } else {
            // Stepping past the character first lets '<' and '>' look at the next one; a blank
            // between them and '=' keeps the two apart. t.pos still marks the start.
            ++i;
            switch (c.unicode()) {
            case u'&':
                t.kind = Token::Kind::Amp;
                break;
            case u'(':
                t.kind = Token::Kind::LParen;
                break;
            case u')':
                t.kind = Token::Kind::RParen;
                break;
            case u'-':
                t.kind = Token::Kind::Minus;
                break;
            case u'=':
                t.kind = Token::Kind::Compare;
                t.op = Node::CompareOp::Equal;
                break;
            case u'<':
                t.kind = Token::Kind::Compare;
                t.op = Node::CompareOp::Less;
                if (i < n && m_src[i] == u'>')
                    t.op = Node::CompareOp::NotEqual, ++i;
                else if (i < n && m_src[i] == u'=')
                    t.op = Node::CompareOp::LessEqual, ++i;
                break;
            case u'>':
                t.kind = Token::Kind::Compare;
                t.op = Node::CompareOp::Greater;
                if (i < n && m_src[i] == u'=')
                    t.op = Node::CompareOp::GreaterEqual, ++i;
                break;
            default:
                return failAt(kUnexpectedChar, t.pos, QString(c));
            }
        }
        return true;
    }

    bool setColumn(Token &t, QStringView name, qsizetype pos)
    {
        t.kind = Token::Kind::Column;
        if (name.compare(u"PNum", Qt::CaseInsensitive) == 0) {
            t.isPNum = true;
            return true;
        }
        if (fieldFromName(name.toString(), t.field))
            return true;
        const QString shown = name.size() > 40 ? name.left(40).toString() + QStringLiteral("...") : name.toString();
        return failAt(kUnknownField, pos, shown);
    }

    // Fills the queue up to the wanted token. After a scanner failure no more text is read and
    // each further token is an End placed at the end of the text; reading past the real end gives
    // End as well, so looking ahead is possible at any point. The reference holds until take()
    // removes the token.
    const Token &peek(size_t ahead = 0)
    {
        while (m_lookahead.size() <= ahead) {
            Token t;
            if (m_failed || !scan(t)) {
                t = Token();
                t.pos = m_src.size();
            }
            m_lookahead.push_back(std::move(t));
        }
        return m_lookahead[ahead];
    }

    // Returns by value, since the queue entry is gone; callers that bind the result to a const
    // reference extend its life to the end of their block.
    Token take()
    {
        peek();
        Token t = std::move(m_lookahead.front());
        m_lookahead.pop_front();
        return t;
    }

    bool at(Token::Kind kind) { return peek().kind == kind; }

    // --- grammar ------------------------------------------------------------------------

    NodePtr parseOr(int depth) { return parseChain(depth, Token::Kind::Or, Node::Kind::Or); }

    NodePtr parseAnd(int depth) { return parseChain(depth, Token::Kind::And, Node::Kind::And); }

    // Serves both chains: operands of or are and chains, operands of and come from parseNot(),
    // which makes "a or b and c" an or of a and (b and c). Without a separator the single operand
    // goes up unchecked, because it may be a value: in "(PNum) = 3" the parentheses hold only a
    // field, and the comparison outside takes it.
    NodePtr parseChain(int depth, Token::Kind separator, Node::Kind kind)
    {
        const qsizetype startPos = peek().pos;
        NodePtr first = separator == Token::Kind::Or ? parseAnd(depth) : parseNot(depth);
        if (!first || !at(separator))
            return first;
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->type = Node::Type::Condition;
        if (!requireCondition(*first, startPos))
            return nullptr;
        node->children.push_back(std::move(first));
        while (at(separator)) {
            take();
            const qsizetype pos = peek().pos;
            NodePtr next = separator == Token::Kind::Or ? parseAnd(depth) : parseNot(depth);
            if (!next || !requireCondition(*next, pos))
                return nullptr;
            node->children.push_back(std::move(next));
        }
        return node;
    }

    NodePtr parseNot(int depth)
    {
        // A run of nots is counted instead of recursed into, so that it costs no stack.
        int nots = 0;
        while (at(Token::Kind::Not)) {
            take();
            ++nots;
        }
        const qsizetype pos = peek().pos;
        NodePtr operand = parsePredicate(depth);
        if (!operand || nots == 0)
            return operand;
        // Checked for an even count too: "not not PNum" is refused, although the two nots would
        // cancel out.
        if (!requireCondition(*operand, pos))
            return nullptr;
        if (nots % 2 == 0)
            return operand;
        return negate(std::move(operand));
    }

    // At most one like or comparison is read: in "PNum = 1 = 2" the second "=" stays in the queue
    // and run() reports it as a syntax error. With neither present, left goes up as it is, be it a
    // value or a condition in parentheses.
    NodePtr parsePredicate(int depth)
    {
        const qsizetype pos = peek().pos;
        NodePtr left = parseConcat(depth);
        if (!left)
            return nullptr;
        bool negated = false;
        // Two tokens are looked at before the not is taken, since a not without like after the
        // operand belongs to no rule here and has to stay for the callers to refuse.
        if (at(Token::Kind::Not) && peek(1).kind == Token::Kind::Like) {
            take();
            negated = true;
        }
        if (at(Token::Kind::Like)) {
            take();
            if (!requireValue(*left, pos))
                return nullptr;
            // The pattern is one quoted text, neither a field nor a join, so it can be compiled
            // here and a bad one reported with its position.
            const Token &patternToken = take();
            if (patternToken.kind != Token::Kind::Text)
                return failNode(kPatternExpected, patternToken.pos);
            auto pattern = std::make_shared<LikePattern>();
            QString why;
            if (!pattern->compile(patternToken.text, &why))
                return failNode(kBadPattern, patternToken.pos, why);
            if (!countLiteral())
                return nullptr;
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Like;
            node->type = Node::Type::Condition;
            node->text = patternToken.text;
            node->pattern = std::move(pattern);
            node->children.push_back(std::move(left));
            return negated ? negate(std::move(node)) : std::move(node);
        }
        if (at(Token::Kind::Compare)) {
            const Token &opToken = take();
            const qsizetype rightPos = peek().pos;
            NodePtr right = parseConcat(depth);
            if (!right || !requireValue(*left, pos) || !requireValue(*right, rightPos))
                return nullptr;
            // Types are compared after both sides are known to be values. A join counts as text
            // even when it holds numbers, so "PNum & '' = '12'" passes and "PNum = '12'" does not.
            if (left->type != right->type)
                return failNode(kTypeMismatch, opToken.pos);
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Compare;
            node->type = Node::Type::Condition;
            node->op = opToken.op;
            node->children.push_back(std::move(left));
            node->children.push_back(std::move(right));
            return node;
        }
        return left;
    }

    NodePtr parseConcat(int depth)
    {
        const qsizetype pos = peek().pos;
        NodePtr first = parsePrimary(depth);
        if (!first || !at(Token::Kind::Amp))
            return first;
        if (!requireValue(*first, pos))
            return nullptr;
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Concat;
        node->type = Node::Type::Text;
        appendPart(*node, std::move(first));
        while (at(Token::Kind::Amp)) {
            take();
            const qsizetype partPos = peek().pos;
            NodePtr part = parsePrimary(depth);
            if (!part || !requireValue(*part, partPos))
                return nullptr;
            appendPart(*node, std::move(part));
        }
        return node;
    }

    NodePtr parsePrimary(int depth)
    {
        const Token &t = take();
        switch (t.kind) {
        case Token::Kind::Column: {
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Column;
            node->isPNum = t.isPNum;
            node->field = t.field;
            node->type = t.isPNum ? Node::Type::Number : Node::Type::Text;
            return node;
        }
        case Token::Kind::Minus: {
            // Minus is part of a number literal only: "-PNum" and "--3" are refused at the token
            // after the first minus.
            const Token &number = take();
            if (number.kind != Token::Kind::Number)
                return failNode(kSyntaxError, number.pos);
            return numberNode(-number.number);
        }
        case Token::Kind::Number:
            return numberNode(t.number);
        case Token::Kind::Text: {
            if (!countLiteral())
                return nullptr;
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Text;
            node->type = Node::Type::Text;
            node->text = t.text;
            return node;
        }
        case Token::Kind::LParen: {
            // Parentheses are the one way the grammar recurses, so this bound limits the stack.
            // The outermost level is 0, thus 100 nested pairs pass and the 101st fails.
            if (depth + 1 > CriteriaParser::kMaxDepth)
                return failNode(kTooDeep, -1);
            NodePtr inner = parseOr(depth + 1);
            if (!inner)
                return nullptr;
            const Token &close = take();
            if (close.kind != Token::Kind::RParen)
                return failNode(close.kind == Token::Kind::End ? kUnexpectedEnd : kSyntaxError, close.pos);
            return inner;
        }
        case Token::Kind::End:
            return failNode(kUnexpectedEnd, -1);
        default:
            return failNode(kValueExpected, t.pos);
        }
    }

    // --- helpers --------------------------------------------------------------------------

    NodePtr numberNode(qint64 value)
    {
        if (!countLiteral())
            return nullptr;
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Number;
        node->type = Node::Type::Number;
        node->number = value;
        return node;
    }

    // Taking the child of a Not instead of wrapping it means that no Not becomes the direct child
    // of another: "not (not PNum = 1)" gives the plain comparison.
    static NodePtr negate(NodePtr operand)
    {
        if (operand->kind == Node::Kind::Not)
            return std::move(operand->children.front());
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Not;
        node->type = Node::Type::Condition;
        node->children.push_back(std::move(operand));
        return node;
    }

    // Keeps "&" flat: a parenthesised join inside a join adds its parts.
    static void appendPart(Node &concat, NodePtr part)
    {
        // One level is enough: a Concat was itself filled through this method, so its children are
        // no joins.
        if (part->kind == Node::Kind::Concat)
            for (auto &child : part->children)
                concat.children.push_back(std::move(child));
        else
            concat.children.push_back(std::move(part));
    }

    // Counts quoted texts, numbers and like patterns; the 30000th still passes and the 30001st
    // fails.
    bool countLiteral()
    {
        if (++m_literals > CriteriaParser::kMaxLiterals)
            return failAt(kTooLong, -1);
        return true;
    }

    bool requireCondition(const Node &node, qsizetype pos)
    {
        return node.type == Node::Type::Condition || failAt(kConditionExpected, pos);
    }

    bool requireValue(const Node &node, qsizetype pos)
    {
        return node.type != Node::Type::Condition || failAt(kValueExpected, pos);
    }

    // Messages take the one-based position as %1 and a detail as %2. The first failure is kept:
    // later ones are consequences of it.
    bool failAt(const char *message, qsizetype pos, const QString &detail = QString())
    {
        if (!m_failed) {
            m_failed = true;
            m_error = QString::fromLatin1(message);
            // A negative pos leaves the message as it is. With a detail both places are filled in
            // one arg() call, because a second call would also replace a "%1" or "%2" that the
            // criteria text brought in.
            if (pos >= 0)
                m_error = detail.isNull() ? m_error.arg(pos + 1) : m_error.arg(QString::number(pos + 1), detail);
        }
        return false;
    }

    NodePtr failNode(const char *message, qsizetype pos, const QString &detail = QString())
    {
        failAt(message, pos, detail);
        return nullptr;
    }

    // Held by reference: the text must outlive the parser, which parse() ensures by using a
    // temporary.
    const QString &m_src;
    // Runs ahead of the grammar by the tokens waiting in m_lookahead.
    qsizetype m_scanPos = 0;
    // Holds two tokens at most, the second only to recognise "not like".
    std::deque<Token> m_lookahead;
    int m_literals = 0;
    // Once true it stays true: it stops the scanner, freezes m_error and makes run() return null.
    bool m_failed = false;
    QString m_error;
};

} // namespace

std::unique_ptr<CriteriaNode> CriteriaParser::parse(const QString &criteria, QString *error)
{
    return Parser(criteria).run(error);
}

} // namespace zitavo
