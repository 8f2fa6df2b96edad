#pragma once

#include <QString>

namespace zitavo {

struct TextReplacement {
    QString text;
    int count = 0; // occurrences replaced
};

// Replaces the occurrences of a search text inside one field's text, left to right; the text
// that a replacement inserted is never searched again. Letter case counts only when caseSensitive.
class TextReplacer {
public:
    // An empty search text replaces nothing (it would be found at every position).
    static TextReplacement replace(const QString &text, const QString &searchText, const QString &replacement,
                                   bool caseSensitive);
};

} // namespace zitavo
