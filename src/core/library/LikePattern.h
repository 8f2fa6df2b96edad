#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zitavo {

// A compiled pattern of the criteria language's like operator: "*" any run of characters,
// "?" one character, "#" one digit, "[abc]", "[a-z]", "[!abc]" one character of a set; letters
// match without regard to case. Compiled once, it matches UTF-8 (SQL function) and UTF-16
// (in-memory evaluator) text alike; ASCII text is matched on its units without allocation, other
// text after decoding and folding.
class LikePattern {
public:
    // False, with a description in *error, when the pattern is malformed (an unclosed or empty set,
    // a descending range).
    bool compile(QStringView pattern, QString *error = nullptr);

    bool matches(QStringView text) const;
    bool matchesUtf8(const char *text, size_t length) const;

private:
    enum class Kind : uint8_t { Literal, AnyChar, Digit, Set };
    struct Element {
        Kind kind;
        char32_t ch;  // folded character of a literal
        uint32_t set; // index into m_sets
    };
    struct CharSet {
        bool negated = false;
        std::vector<char32_t> singles;                     // folded
        std::vector<std::pair<char32_t, char32_t>> ranges; // as written
        std::array<bool, 128> ascii{};                     // the answer for every folded ASCII character
        bool contains(char32_t folded) const;
        bool containsSlow(char32_t folded) const;
    };
    // A run of elements between stars; literal runs carry a failure table for a linear search.
    struct Segment {
        uint32_t begin = 0;
        uint32_t end = 0;
        uint32_t failOffset = 0;
        bool literal = true;
        size_t length() const { return end - begin; }
    };

    template <class Text> bool matchText(const Text &text) const;
    template <class Text> bool matchAt(const Text &text, const Segment &segment, size_t pos) const;
    template <class Text> size_t find(const Text &text, const Segment &segment, size_t from, size_t limit) const;
    bool elementMatches(const Element &element, char32_t folded) const;
    void closeSegment(uint32_t begin);

    std::vector<Element> m_elements;
    std::vector<CharSet> m_sets;
    std::vector<Segment> m_segments;
    std::vector<uint32_t> m_fail;
    size_t m_minLength = 0;
    bool m_hasStar = false;
    bool m_needsNonAscii = false; // a literal folds to a non-ASCII character
};

} // namespace zitavo
