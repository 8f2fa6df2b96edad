#pragma once

#include <cmath>

namespace zitavo {

// Window measures are kept in twips, 1440 to the inch.
constexpr int kTwipsPerInch = 1440;

// Twips in pixels at a resolution in dots per inch, rounded to the nearest pixel (halves away
// from zero, so that a measure and its negative land on the same pixel count).
inline int twipsToPixels(double twips, double dpi)
{
    return int(std::lround(twips * dpi / kTwipsPerInch));
}

// Pixels back in twips at the same resolution, rounded the same way.
inline int pixelsToTwips(double pixels, double dpi)
{
    return int(std::lround(pixels * kTwipsPerInch / dpi));
}

} // namespace zitavo
