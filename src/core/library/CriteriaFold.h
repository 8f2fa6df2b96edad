#pragma once

#include <QStringView>
#include <array>
#include <cstddef>
#include <string>

namespace zitavo {

// Letter-case folding shared by the like matcher and the text comparison of the criteria
// language, so that the SQL functions and the in-memory evaluator give the same answers.
// ASCII text is folded byte by byte; anything else by simple Unicode case folding per code point.
class CriteriaFold {
public:
    // Maps every byte to itself, except 'A'..'Z' to 'a'..'z'.
    static const std::array<unsigned char, 256> &asciiTable();

    static char32_t fold(char32_t c);
    static bool isAscii(const char *text, size_t length);
    static bool isAscii(QStringView text);

    // Decodes into folded code points, replacing out; malformed UTF-8 bytes and lone
    // surrogates become U+FFFD.
    static void foldUtf8(const char *text, size_t length, std::u32string &out);
    static void foldUtf16(QStringView text, std::u32string &out);

    // Three-way comparison of two texts without regard to letter case (by folded code points).
    static int compare(QStringView a, QStringView b);
    static int compareUtf8(const char *a, size_t aLength, const char *b, size_t bLength);
};

} // namespace zitavo
