#pragma once

// Scaling of the program's pixel-art icon to the sizes of an icon theme.

#include <QImage>

namespace limitcalc {

// Scales pixel art to a square of `size` pixels by nearest neighbour, so
// every pixel of the result has the colour and opacity of one source pixel:
// no blended edges, no half-transparent rims. Returns a null image when
// `source` is null or `size` is not positive.
//  - a 32 x 32 icon at 64 gives every source pixel a 2 x 2 block;
//  - at 48 some source pixels become 1 pixel wide and others 2.
QImage ScaleIconNearest(const QImage& source, int size);

}  // namespace limitcalc
