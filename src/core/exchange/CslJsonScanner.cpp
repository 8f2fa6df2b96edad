#include "exchange/CslJsonScanner.h"

#include "exchange/TextScan.h"
#include "output/CslJsonReading.h"

namespace zitavo {

namespace {
// Deeper nesting than items ever have is left to Qt's parser, which has its own limit.
constexpr int kMaxDepth = 32;
// So is an item larger than this (in characters).
constexpr qsizetype kMaxItem = qsizetype(1) << 24;
// Integers of more digits may not be exact as doubles; Qt's parser reads those.
constexpr int kMaxDigits = 15;

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The four hex digits of a \u escape at text[i] (the backslash); -1 when there are none.
int escapedUnit(QStringView text, qsizetype i)
{
    if (i + 6 > text.size() || text[i] != u'\\' || text[i + 1] != u'u')
        return -1;
    int unit = 0;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const int d = hexDigit(text[k].unicode());
        if (d < 0)
            return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

bool isHigh(int unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLow(int unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The character a one-letter escape stands for; 0 for a letter that is none ('u' included).
char16_t escapedCharacter(char16_t letter)
{
    switch (letter) {
    case u'"':
    case u'\\':
    case u'/':
        return letter;
    case u'b':
        return u'\b';
    case u'f':
        return u'\f';
    case u'n':
        return u'\n';
    case u'r':
        return u'\r';
    case u't':
        return u'\t';
    default:
        return 0;
    }
}

// A string's text between its quotes with its escapes replaced; the scan has checked them.
QString unescape(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (raw[i + 1] == u'u') {
            out += QChar(char16_t(escapedUnit(raw, i)));
            i += 4;
        } else {
            out += QChar(escapedCharacter(raw[i + 1].unicode()));
        }
        ++i;
    }
    return out;
}

// A scanned value as the shared reading wants it; index -1 is a missing value.
class ScannedValue {
public:
    using Kind = CslJsonScanner::Kind;

    ScannedValue(const CslJsonScanner &scanner, int index) : m_scanner(&scanner), m_index(index) {}
    bool isString() const { return is(Kind::String); }
    bool isDouble() const { return is(Kind::Number); }
    bool isArray() const { return is(Kind::Array); }
    bool isEmptyArray() const { return !isArray() || node().firstChild < 0; }
    QString toString() const
    {
        if (!isString())
            return QString();
        const QStringView raw = m_scanner->text().mid(node().begin, node().length);
        return node().escaped ? unescape(raw) : raw.toString();
    }
    double toDouble() const { return isDouble() ? double(node().number) : 0.0; }
    // As in Qt's objects, the last of several members of one name counts.
    ScannedValue value(QLatin1StringView key) const
    {
        int found = -1;
        if (is(Kind::Object)) {
            const QStringView text = m_scanner->text();
            for (int c = node().firstChild; c >= 0; c = nodeAt(c).next)
                if (text.mid(nodeAt(c).keyBegin, nodeAt(c).keyLength) == key)
                    found = c;
        }
        return ScannedValue(*m_scanner, found);
    }
    ScannedValue at(qsizetype i) const
    {
        int c = isArray() ? node().firstChild : -1;
        for (; c >= 0 && i > 0; --i)
            c = nodeAt(c).next;
        return ScannedValue(*m_scanner, c);
    }
    template <class F> void forEach(F f) const
    {
        if (isArray())
            for (int c = node().firstChild; c >= 0; c = nodeAt(c).next)
                f(ScannedValue(*m_scanner, c));
    }

private:
    bool is(Kind kind) const { return m_index >= 0 && node().kind == kind; }
    const CslJsonScanner::Node &nodeAt(int i) const { return m_scanner->nodes()[size_t(i)]; }
    const CslJsonScanner::Node &node() const { return nodeAt(m_index); }

    const CslJsonScanner *m_scanner;
    int m_index;
};
} // namespace

bool CslJsonScanner::scan(QStringView text, qsizetype from, qsizetype &end)
{
    m_text = text;
    m_nodes.clear();
    qsizetype i = from;
    if (i >= text.size() || text[i] != u'{')
        return false;
    int root = 0;
    if (!value(i, 0, root) || i - from > kMaxItem)
        return false;
    end = i;
    return true;
}

LiteratureRecord CslJsonScanner::record() const
{
    return CslJsonReading::recordOf(ScannedValue(*this, 0));
}

void CslJsonScanner::skipSpace(qsizetype &i) const
{
    while (i < m_text.size()) {
        const char16_t c = m_text[i].unicode();
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            return;
        ++i;
    }
}

void CslJsonScanner::append(int parent, int child)
{
    Node &p = m_nodes[size_t(parent)];
    if (p.lastChild < 0)
        p.firstChild = child;
    else
        m_nodes[size_t(p.lastChild)].next = child;
    p.lastChild = child;
}

bool CslJsonScanner::value(qsizetype &i, int depth, int &node)
{
    if (i >= m_text.size())
        return false;
    node = int(m_nodes.size());
    m_nodes.emplace_back();
    switch (m_text[i].unicode()) {
    case u'{':
        m_nodes.back().kind = Kind::Object;
        return depth < kMaxDepth && members(i, depth, node, true);
    case u'[':
        m_nodes.back().kind = Kind::Array;
        return depth < kMaxDepth && members(i, depth, node, false);
    case u'"': {
        m_nodes.back().kind = Kind::String;
        const qsizetype begin = i + 1;
        bool escaped = false;
        if (!string(i, escaped))
            return false;
        Node &n = m_nodes[size_t(node)];
        n.begin = begin;
        n.length = i - 1 - begin;
        n.escaped = escaped;
        return true;
    }
    case u't':
        m_nodes.back().kind = Kind::Boolean;
        return literal(i, QLatin1StringView("true"));
    case u'f':
        m_nodes.back().kind = Kind::Boolean;
        return literal(i, QLatin1StringView("false"));
    case u'n':
        return literal(i, QLatin1StringView("null"));
    default: {
        m_nodes.back().kind = Kind::Number;
        qint64 v = 0;
        if (!number(i, v))
            return false;
        m_nodes[size_t(node)].number = v;
        return true;
    }
    }
}

// The members of an object (keyed) or the elements of an array, from its opening bracket at i.
bool CslJsonScanner::members(qsizetype &i, int depth, int node, bool keyed)
{
    const char16_t close = keyed ? u'}' : u']';
    ++i;
    skipSpace(i);
    if (i < m_text.size() && m_text[i] == close) {
        ++i;
        return true;
    }
    for (;;) {
        qsizetype keyBegin = 0, keyLength = 0;
        if (keyed) {
            if (i >= m_text.size() || m_text[i] != u'"')
                return false;
            keyBegin = i + 1;
            bool escaped = false;
            // A key with escapes is so rare that Qt's parser may read it.
            if (!string(i, escaped) || escaped)
                return false;
            keyLength = i - 1 - keyBegin;
            skipSpace(i);
            if (i >= m_text.size() || m_text[i] != u':')
                return false;
            ++i;
            skipSpace(i);
        }
        int child = -1;
        if (!value(i, depth + 1, child))
            return false;
        m_nodes[size_t(child)].keyBegin = keyBegin;
        m_nodes[size_t(child)].keyLength = keyLength;
        append(node, child);
        skipSpace(i);
        if (i >= m_text.size())
            return false;
        if (m_text[i] == close) {
            ++i;
            return true;
        }
        if (m_text[i] != u',')
            return false;
        ++i;
        skipSpace(i);
    }
}

bool CslJsonScanner::string(qsizetype &i, bool &escaped) const
{
    const char16_t *d = reinterpret_cast<const char16_t *>(m_text.data());
    const qsizetype n = m_text.size();
    ++i; // the opening quote
    // Qt's parser drops a byte-order mark that opens a string (key or value) written without
    // escapes; such a string is left to it, so both readings agree.
    if (i < n && d[i] == 0xFEFF)
        return false;
    for (;;) {
        i = TextScan::skipPlain(d, i, n, u'"', u'\\', u'"');
        if (i >= n)
            return false;
        const char16_t c = d[i];
        if (c == u'"') {
            ++i;
            return true;
        }
        if (c == u'\\') {
            if (i + 1 >= n)
                return false;
            escaped = true;
            if (d[i + 1] != u'u') {
                if (escapedCharacter(d[i + 1]) == 0)
                    return false;
                i += 2;
                continue;
            }
            const int unit = escapedUnit(m_text, i);
            if (unit < 0 || isLow(unit))
                return false;
            if (isHigh(unit)) {
                // Only a whole pair; Qt's parser keeps a lone half as it is.
                if (!isLow(escapedUnit(m_text, i + 6)))
                    return false;
                i += 6;
            }
            i += 6;
            continue;
        }
        if (c < 0x20)
            return false;
        if (c >= 0xD800) {
            if (c <= 0xDBFF) {
                if (i + 1 >= n || d[i + 1] < 0xDC00 || d[i + 1] > 0xDFFF)
                    return false;
                ++i;
            } else if (c <= 0xDFFF || c >= 0xFFFE) {
                return false;
            }
        }
        ++i;
    }
}

bool CslJsonScanner::number(qsizetype &i, qint64 &value) const
{
    const qsizetype n = m_text.size();
    const bool negative = i < n && m_text[i] == u'-';
    qsizetype k = negative ? i + 1 : i;
    const qsizetype first = k;
    qint64 v = 0;
    while (k < n && m_text[k] >= u'0' && m_text[k] <= u'9') {
        if (k - first == kMaxDigits)
            return false;
        v = v * 10 + (m_text[k].unicode() - u'0');
        ++k;
    }
    // No digits, a leading zero, "-0", a fraction or an exponent, or the text ends here.
    const qsizetype digits = k - first;
    if (digits == 0 || k >= n || (m_text[first] == u'0' && (digits > 1 || negative)))
        return false;
    const char16_t after = m_text[k].unicode();
    if (after == u'.' || after == u'e' || after == u'E')
        return false;
    value = negative ? -v : v;
    i = k;
    return true;
}

bool CslJsonScanner::literal(qsizetype &i, QLatin1StringView word) const
{
    if (!m_text.mid(i).startsWith(word))
        return false;
    i += word.size();
    return true;
}

} // namespace zitavo
