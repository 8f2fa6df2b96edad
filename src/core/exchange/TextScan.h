#pragma once

#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zitavo::TextScan {

// The first character of d[i, n) that is one of the three given, a control (below a space) or
// a surrogate or anything above (from U+D800); n when there is none. The readers' own scanners
// pass over plain text with it and look at the characters it stops at; most text is plain, so it
// goes eight characters at a time where the processor can.
inline qsizetype skipPlain(const char16_t *d, qsizetype i, qsizetype n, char16_t a, char16_t b, char16_t c)
{
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(short(a));
    const __m128i vb = _mm_set1_epi16(short(b));
    const __m128i vc = _mm_set1_epi16(short(c));
    // Signed comparisons stand for unsigned ones once the top bit is flipped.
    const __m128i flip = _mm_set1_epi16(short(0x8000));
    const __m128i belowSpace = _mm_set1_epi16(short(0x20 ^ 0x8000));
    const __m128i lastPlain = _mm_set1_epi16(short(0xD7FF ^ 0x8000));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const __m128i f = _mm_xor_si128(v, flip);
        const __m128i given =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)), _mm_cmpeq_epi16(v, vc));
        const __m128i outside = _mm_or_si128(_mm_cmplt_epi16(f, belowSpace), _mm_cmpgt_epi16(f, lastPlain));
        const int mask = _mm_movemask_epi8(_mm_or_si128(given, outside));
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    while (i < n && d[i] != a && d[i] != b && d[i] != c && d[i] >= 0x20 && d[i] < 0xD800)
        ++i;
    return i;
}

} // namespace zitavo::TextScan
