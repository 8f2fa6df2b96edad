#include "library/LikePattern.h"

#include "library/CriteriaFold.h"

#include <QChar>

#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zitavo {

namespace {

const char *const kUnclosedSet = "The pattern has a '[' without its ']'.";
const char *const kEmptySet = "The pattern has an empty set '[]'.";
const char *const kDescendingRange = "The pattern has a range whose first character is above its last.";

constexpr size_t kNotFound = size_t(-1);

// The capital of a folded ASCII character (the character itself where it has none).
unsigned char capitalOf(unsigned char folded)
{
    return (folded >= 'a' && folded <= 'z') ? (unsigned char)(folded - 32) : folded;
}

// Text views that hand out folded characters by index; skipTo() finds the next position in
// [from, limit) whose folded character is c, or limit.
struct AsciiBytes {
    const unsigned char *p;
    size_t n;
    const std::array<unsigned char, 256> &fold;
    size_t size() const { return n; }
    char32_t at(size_t i) const { return fold[p[i]]; }

    size_t skipTo(size_t from, size_t limit, char32_t c) const
    {
        if (c >= 0x80)
            return limit;
        const unsigned char lower = (unsigned char)c;
        const unsigned char upper = capitalOf(lower);
        size_t i = from;
#ifdef __SSE2__
        // Sixteen bytes at a time: this scan is where a search over many records spends its time.
        const __m128i vl = _mm_set1_epi8(char(lower));
        const __m128i vu = _mm_set1_epi8(char(upper));
        for (; i + 16 <= limit; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, vl), _mm_cmpeq_epi8(v, vu)));
            if (mask != 0)
                return i + size_t(__builtin_ctz(unsigned(mask)));
        }
#endif
        for (; i < limit; ++i)
            if (p[i] == lower || p[i] == upper)
                return i;
        return limit;
    }
};

// The next start in [from, end) at which the folded characters at start and start + gap are a
// and b, or end; the text must reach end + gap. Two characters that far apart rule out nearly
// every place of a word at once, where the first alone (a common letter) stops every few bytes.
size_t skipToPair(const unsigned char *p, size_t from, size_t end, char32_t a, char32_t b, size_t gap)
{
    if (a >= 0x80 || b >= 0x80)
        return end;
    const auto al = (unsigned char)a;
    const unsigned char au = capitalOf(al);
    const auto bl = (unsigned char)b;
    const unsigned char bu = capitalOf(bl);
    size_t i = from;
#ifdef __SSE2__
    const __m128i val = _mm_set1_epi8(char(al));
    const __m128i vau = _mm_set1_epi8(char(au));
    const __m128i vbl = _mm_set1_epi8(char(bl));
    const __m128i vbu = _mm_set1_epi8(char(bu));
    for (; i + 16 <= end; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + gap));
        const __m128i both = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, val), _mm_cmpeq_epi8(x, vau)),
                                           _mm_or_si128(_mm_cmpeq_epi8(y, vbl), _mm_cmpeq_epi8(y, vbu)));
        const int mask = _mm_movemask_epi8(both);
        if (mask != 0)
            return i + size_t(__builtin_ctz(unsigned(mask)));
    }
#endif
    for (; i < end; ++i)
        if ((p[i] == al || p[i] == au) && (p[i + gap] == bl || p[i + gap] == bu))
            return i;
    return end;
}

struct AsciiUnits {
    const char16_t *p;
    size_t n;
    const std::array<unsigned char, 256> &fold;
    size_t size() const { return n; }
    char32_t at(size_t i) const { return fold[p[i]]; }

    size_t skipTo(size_t from, size_t limit, char32_t c) const
    {
        while (from < limit && at(from) != c)
            ++from;
        return from;
    }
};

struct FoldedPoints {
    const char32_t *p;
    size_t n;
    size_t size() const { return n; }
    char32_t at(size_t i) const { return p[i]; }

    size_t skipTo(size_t from, size_t limit, char32_t c) const
    {
        while (from < limit && p[from] != c)
            ++from;
        return from;
    }
};

// The decoded text of the non-ASCII path; kept per thread so that rows reuse its memory.
std::u32string &scratch()
{
    thread_local std::u32string buffer;
    return buffer;
}

bool inRange(char32_t c, char32_t lo, char32_t hi)
{
    return c >= lo && c <= hi;
}

} // namespace

bool LikePattern::CharSet::containsSlow(char32_t folded) const
{
    bool hit = false;
    for (char32_t s : singles)
        if (s == folded) {
            hit = true;
            break;
        }
    if (!hit) {
        // A range written in capitals ("[A-Z]") must take lower-case text: test the folded
        // character, its capital, and the folded bounds.
        const char32_t upper = QChar::toUpper(folded);
        for (const auto &[lo, hi] : ranges)
            if (inRange(folded, lo, hi) || inRange(upper, lo, hi) ||
                inRange(folded, CriteriaFold::fold(lo), CriteriaFold::fold(hi))) {
                hit = true;
                break;
            }
    }
    return hit != negated;
}

bool LikePattern::CharSet::contains(char32_t folded) const
{
    return folded < 128 ? ascii[folded] : containsSlow(folded);
}

void LikePattern::closeSegment(uint32_t begin)
{
    Segment segment;
    segment.begin = begin;
    segment.end = uint32_t(m_elements.size());
    for (uint32_t i = segment.begin; i < segment.end; ++i)
        if (m_elements[i].kind != Kind::Literal)
            segment.literal = false;
    if (segment.literal && segment.length() > 0) {
        // Failure function of the literal run (Knuth-Morris-Pratt), for a search in linear time.
        segment.failOffset = uint32_t(m_fail.size());
        const Element *p = m_elements.data() + segment.begin;
        const size_t len = segment.length();
        m_fail.resize(m_fail.size() + len, 0);
        uint32_t *fail = m_fail.data() + segment.failOffset;
        uint32_t k = 0;
        for (size_t i = 1; i < len; ++i) {
            while (k > 0 && p[i].ch != p[k].ch)
                k = fail[k - 1];
            if (p[i].ch == p[k].ch)
                ++k;
            fail[i] = k;
        }
    }
    m_minLength += segment.length();
    m_segments.push_back(segment);
}

bool LikePattern::compile(QStringView pattern, QString *error)
{
    m_elements.clear();
    m_sets.clear();
    m_segments.clear();
    m_fail.clear();
    m_minLength = 0;
    m_hasStar = false;
    m_needsNonAscii = false;

    std::u32string cps;
    cps.reserve(size_t(pattern.size()));
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        char32_t c = pattern[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < pattern.size() && pattern[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), pattern[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        cps.push_back(c);
    }

    auto fail = [error](const char *message) {
        if (error)
            *error = QString::fromLatin1(message);
        return false;
    };

    uint32_t segmentBegin = 0;
    const size_t n = cps.size();
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = cps[i];
        switch (c) {
        case U'*':
            m_hasStar = true;
            closeSegment(segmentBegin);
            segmentBegin = uint32_t(m_elements.size());
            while (i + 1 < n && cps[i + 1] == U'*')
                ++i;
            break;
        case U'?':
            m_elements.push_back({Kind::AnyChar, 0, 0});
            break;
        case U'#':
            m_elements.push_back({Kind::Digit, 0, 0});
            break;
        case U'[': {
            CharSet set;
            size_t k = i + 1;
            if (k < n && cps[k] == U'!') {
                set.negated = true;
                ++k;
            }
            size_t close = k;
            while (close < n && cps[close] != U']')
                ++close;
            if (close >= n)
                return fail(kUnclosedSet);
            if (close == k)
                return fail(kEmptySet);
            while (k < close) {
                if (k + 2 < close && cps[k + 1] == U'-') {
                    if (cps[k] > cps[k + 2])
                        return fail(kDescendingRange);
                    set.ranges.emplace_back(cps[k], cps[k + 2]);
                    k += 3;
                } else {
                    set.singles.push_back(CriteriaFold::fold(cps[k]));
                    ++k;
                }
            }
            for (char32_t a = 0; a < 128; ++a)
                set.ascii[a] = set.containsSlow(a);
            m_elements.push_back({Kind::Set, 0, uint32_t(m_sets.size())});
            m_sets.push_back(std::move(set));
            i = close;
            break;
        }
        default:
            m_elements.push_back({Kind::Literal, CriteriaFold::fold(c), 0});
            if (m_elements.back().ch >= 0x80)
                m_needsNonAscii = true;
            break;
        }
    }
    closeSegment(segmentBegin);
    return true;
}

bool LikePattern::elementMatches(const Element &element, char32_t folded) const
{
    switch (element.kind) {
    case Kind::Literal:
        return element.ch == folded;
    case Kind::AnyChar:
        return true;
    case Kind::Digit:
        return folded >= U'0' && folded <= U'9';
    case Kind::Set:
        return m_sets[element.set].contains(folded);
    }
    return false;
}

template <class Text> bool LikePattern::matchAt(const Text &text, const Segment &segment, size_t pos) const
{
    const Element *p = m_elements.data() + segment.begin;
    const size_t len = segment.length();
    for (size_t k = 0; k < len; ++k)
        if (!elementMatches(p[k], text.at(pos + k)))
            return false;
    return true;
}

// The first start at or behind from of an occurrence of segment that ends at or before limit.
template <class Text>
size_t LikePattern::find(const Text &text, const Segment &segment, size_t from, size_t limit) const
{
    const size_t len = segment.length();
    if (limit < from || limit - from < len)
        return kNotFound;
    if constexpr (std::is_same_v<Text, AsciiBytes>) {
        if (segment.literal && len >= 2) {
            const Element *p = m_elements.data() + segment.begin;
            const size_t end = limit - len + 1; // past the last start
            for (size_t s = from;; ++s) {
                s = skipToPair(text.p, s, end, p[0].ch, p[len - 1].ch, len - 1);
                if (s >= end)
                    return kNotFound;
                if (matchAt(text, segment, s))
                    return s;
            }
        }
    }
    if (segment.literal) {
        const Element *p = m_elements.data() + segment.begin;
        const uint32_t *fail = m_fail.data() + segment.failOffset;
        size_t j = 0;
        for (size_t i = from; i < limit; ++i) {
            // With nothing matched yet, positions up to the next first character cannot start a match.
            if (j == 0) {
                i = text.skipTo(i, limit, p[0].ch);
                if (i >= limit)
                    break;
            }
            const char32_t c = text.at(i);
            while (j > 0 && p[j].ch != c)
                j = fail[j - 1];
            if (p[j].ch == c && ++j == len)
                return i + 1 - len;
        }
        return kNotFound;
    }
    for (size_t s = from; s + len <= limit; ++s)
        if (matchAt(text, segment, s))
            return s;
    return kNotFound;
}

template <class Text> bool LikePattern::matchText(const Text &text) const
{
    const size_t n = text.size();
    if (n < m_minLength)
        return false;
    const Segment &first = m_segments.front();
    if (!m_hasStar)
        return n == first.length() && matchAt(text, first, 0);
    // Stars split the pattern into runs of one-character elements: the first run is anchored at
    // the start, the last at the end, and each run between them is taken at its leftmost place,
    // which never loses a match.
    const Segment &last = m_segments.back();
    if (!matchAt(text, first, 0))
        return false;
    const size_t limit = n - last.length();
    size_t pos = first.length();
    for (size_t s = 1; s + 1 < m_segments.size(); ++s) {
        const size_t at = find(text, m_segments[s], pos, limit);
        if (at == kNotFound)
            return false;
        pos = at + m_segments[s].length();
    }
    return matchAt(text, last, limit);
}

// ASCII text folds to ASCII, so a literal that folds to anything else can never match it; other
// patterns match ASCII text directly on its units.
bool LikePattern::matches(QStringView text) const
{
    if (CriteriaFold::isAscii(text))
        return !m_needsNonAscii && matchText(AsciiUnits{text.utf16(), size_t(text.size()), CriteriaFold::asciiTable()});
    std::u32string &buffer = scratch();
    CriteriaFold::foldUtf16(text, buffer);
    return matchText(FoldedPoints{buffer.data(), buffer.size()});
}

bool LikePattern::matchesUtf8(const char *text, size_t length) const
{
    if (CriteriaFold::isAscii(text, length))
        return !m_needsNonAscii &&
               matchText(AsciiBytes{reinterpret_cast<const unsigned char *>(text), length, CriteriaFold::asciiTable()});
    std::u32string &buffer = scratch();
    CriteriaFold::foldUtf8(text, length, buffer);
    return matchText(FoldedPoints{buffer.data(), buffer.size()});
}

} // namespace zitavo
