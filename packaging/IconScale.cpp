#include "IconScale.h"

namespace limitcalc {

QImage ScaleIconNearest(const QImage& source, int size) {
    if (source.isNull() || size <= 0) return {};
    // Straight (not premultiplied) alpha keeps the colour of every pixel
    // exactly, transparent ones included.
    return source.convertToFormat(QImage::Format_ARGB32)
        .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace limitcalc
