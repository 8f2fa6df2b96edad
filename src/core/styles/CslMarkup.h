#pragma once

#include "styles/CslSpan.h"

namespace zitavo {

// The little markup that CSL data may carry in its texts (<i>, <b>, <sup>, <sub>, <sc>,
// <span class="nocase">, small-caps spans, straight quotes) read into spans; anything
// else stays literal text. Apostrophes become typographic ones.
class CslMarkup {
public:
    static CslSpan parse(const QString &text);
};

} // namespace zitavo
