#pragma once

#include "styles/CslSpan.h"

namespace zitavo {

// text-case over a tree of spans: words may cross span borders, spans marked nocase keep
// their letters. Title case follows the English rules (minor words stay lower case).
class CslTextCase {
public:
    // turkic: the item's language dots the capital I ("i" -> "İ", "ı" -> "I").
    static void apply(CslSpan &span, const QString &textCase, bool english, bool turkic = false);
    static QString capitalizeFirst(const QString &word);
    static bool isMinorWord(const QString &lowerWord);
};

} // namespace zitavo
