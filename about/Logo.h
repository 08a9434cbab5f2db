#pragma once

#include <QBitmap>
#include <QColor>
#include <QImage>

namespace limitcalc::about {

// The About dialog's logo: the transfer curve of a peak limiter with three
// dashed lower levels and the monogram "LC", black line art on pure blue.
// 156 x 100 pixels, 24 bits a pixel (QImage::Format_RGB888), drawn pixel by
// pixel in code so the program needs no picture file.
//   DrawLogo().pixelColor(0, 99) == QColor(0, 0, 255)
//   DrawLogo().pixelColor(2, 2)  == QColor(0, 0, 0)     (the frame)
QImage DrawLogo();

// Pure blue, the logo's background and the panel's colour before the first tick.
inline constexpr QRgb kLogoBlue = 0xff0000ff;

// The mask that draws a picture transparent: the colour of its bottom-left
// pixel is the key, and every pixel of exactly that colour is left undrawn.
//   TransparentMask(DrawLogo()) is 0 (transparent) at (0, 99) and 1 at (2, 2).
QBitmap TransparentMask(const QImage& picture);

}  // namespace limitcalc::about
