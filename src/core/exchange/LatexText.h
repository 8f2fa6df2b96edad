#pragma once

#include <QString>

namespace zitavo {

// The text of BibTeX values: LaTeX accents, escapes and dashes to Unicode and back.
class LatexText {
public:
    // Drops the braces that group or protect letters, turns the common accents, special
    // letters, Greek letters and escapes into their characters ({\"u} gives ü, \& gives &),
    // "--" into an en dash and "---" into an em dash, and runs of white space into one blank.
    static QString decode(const QString &text);
    // Escapes braces and the characters \ % & # _ $ ~ ^ for a braced value, and keeps "--"
    // from reading back as a dash.
    static QString escape(const QString &text);
};

} // namespace zitavo
