/*
 * Folds letter case and compares texts held as UTF-8 or UTF-16. Each comparison first checks both
 * texts with isAscii(): if both pass, they are compared in place through a table, otherwise both
 * are decoded into folded code points and compared as such. The two ways must order texts alike,
 * by the first folded difference and then by length, since the content alone decides which one
 * runs.
 */
#include "library/CriteriaFold.h"

#include <QChar>

#include <algorithm>

namespace zitavo {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

constexpr std::array<unsigned char, 256> makeAsciiTable()
{
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = (i >= 'A' && i <= 'Z') ? (unsigned char)(i + 32) : (unsigned char)i;
    return table;
}

constexpr std::array<unsigned char, 256> kAsciiTable = makeAsciiTable();

// Reads one code point from UTF-8 at text[i], advancing i; malformed input yields U+FFFD for one byte.
char32_t decodeUtf8(const unsigned char *text, size_t length, size_t &i)
{
    const unsigned char b0 = text[i];
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // A sequence cut off by the end of the text loses only its first byte here. E2 82 at the end
    // therefore gives two U+FFFD, as 82 alone is no valid start either.
    if (i + size_t(extra) >= length) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = text[i + size_t(k)];
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: C3 A4 starts with 3 and becomes 3 * 64 + 0x24 =
        // 0xE4.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects values written in more bytes than they need, such as C0 80 for zero, as well as
    // surrogates and anything above U+10FFFF.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += size_t(extra) + 1;
    return cp;
}

} // namespace

const std::array<unsigned char, 256> &CriteriaFold::asciiTable()
{
    return kAsciiTable;
}

// One code point always folds to one code point, which the buffer sizes in foldUtf8() and
// foldUtf16() rely on; "ß" therefore does not equal "ss".
char32_t CriteriaFold::fold(char32_t c)
{
    if (c < 0x80)
        return kAsciiTable[c];
    return QChar::toCaseFolded(c);
}

bool CriteriaFold::isAscii(const char *text, size_t length)
{
    // An OR over all bytes without an early exit: the compiler turns it into wide loads.
    unsigned char acc = 0;
    for (size_t i = 0; i < length; ++i)
        acc |= (unsigned char)text[i];
    return acc < 0x80;
}

bool CriteriaFold::isAscii(QStringView text)
{
    char16_t acc = 0;
    const char16_t *p = text.utf16();
    for (qsizetype i = 0, n = text.size(); i < n; ++i)
        acc |= p[i];
    // A unit of 0x80 or more leaves a high bit set in acc that later units cannot clear. Empty
    // text counts as ASCII.
    return acc < 0x80;
}

void CriteriaFold::foldUtf8(const char *text, size_t length, std::u32string &out)
{
    // One code point per byte at most; writing through a pointer keeps the loop tight.
    out.resize(length);
    char32_t *dst = out.data();
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    size_t i = 0;
    while (i < length) {
        if (bytes[i] < 0x80)
            *dst++ = kAsciiTable[bytes[i++]];
        else
            *dst++ = QChar::toCaseFolded(decodeUtf8(bytes, length, i));
    }
    // The bytes 41 C3 84 fill only two of three slots, with the folded a and ä, and the spare one
    // is cut off.
    out.resize(size_t(dst - out.data()));
}

void CriteriaFold::foldUtf16(QStringView text, std::u32string &out)
{
    out.resize(size_t(text.size()));
    char32_t *dst = out.data();
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), p[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = kReplacement;
        }
        *dst++ = fold(c);
    }
    out.resize(size_t(dst - out.data()));
}

int CriteriaFold::compare(QStringView a, QStringView b)
{
    if (isAscii(a) && isAscii(b)) {
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            // The units stay within the 256 table entries only because isAscii() has passed both
            // texts.
            const int d = int(kAsciiTable[a.utf16()[i]]) - int(kAsciiTable[b.utf16()[i]]);
            if (d != 0)
                return d < 0 ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    std::u32string fa, fb;
    foldUtf16(a, fa);
    foldUtf16(b, fb);
    // Code points do not sort like raw UTF-16 units: U+FF01 comes before U+1F600 here, though its
    // unit 0xFF01 is above the surrogate 0xD83D. This keeps the order equal to that of
    // compareUtf8().
    const int c = fa.compare(fb);
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
}

int CriteriaFold::compareUtf8(const char *a, size_t aLength, const char *b, size_t bLength)
{
    if (isAscii(a, aLength) && isAscii(b, bLength)) {
        const size_t n = std::min(aLength, bLength);
        for (size_t i = 0; i < n; ++i) {
            const int d = int(kAsciiTable[(unsigned char)a[i]]) - int(kAsciiTable[(unsigned char)b[i]]);
            if (d != 0)
                return d < 0 ? -1 : 1;
        }
        // When one text begins with the other, the shorter comes first: "abc" against "ABCD" gives
        // -1.
        return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
    }
    std::u32string fa, fb;
    foldUtf8(a, aLength, fa);
    foldUtf8(b, bLength, fb);
    const int c = fa.compare(fb);
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
}

} // namespace zitavo
