#include "Logo.h"

#include <QPainter>
#include <QRect>

#include <array>

namespace limitcalc::about {

namespace {

constexpr int kWidth = 156;
constexpr int kHeight = 100;

// Inner corner of the frame: the frame's outer edge runs over x 2..153 and
// y 2..96, 2 px wide, so the inside is x 4..151, y 4..94.
constexpr int kInsideLeft = 4;
constexpr int kInsideBottom = 94;

// The rising line climbs one pixel per row from the inner lower-left corner;
// on row y its left edge is at RisingLeft(y), and it is 6 px wide along a row.
constexpr int kRisingWidth = 6;
constexpr int RisingLeft(int y) { return kInsideLeft + (kInsideBottom - y); }

// Rows 20..23: the flat line (the limiter's ceiling), up to x 146.
constexpr int kFlatTop = 20;
constexpr int kLineThickness = 4;
constexpr int kRightEnd = 146;

// Top rows of the three dashed lower levels.
constexpr std::array<int, 3> kDashTops = {32, 45, 58};
// The dashes after the first one (which ends at x 89), shrinking to the right,
// each preceded by a 4-px gap: 94..107, 112..122, 127..133, 138..141, 146.
constexpr int kFirstDashEnd = 89;
constexpr int kDashGap = 4;
constexpr std::array<int, 5> kDashLengths = {14, 11, 7, 4, 1};
// Blank pixels between the rising line's right edge on a dashed line's top
// row and the start of that line's first dash.
constexpr int kDashLead = 4;

void Fill(QPainter& painter, int left, int top, int right, int bottom) {
    // Inclusive corners; integer rectangles are filled exactly, unantialiased.
    painter.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), Qt::black);
}

void DrawFrame(QPainter& painter) {
    Fill(painter, 2, 2, 153, 3);     // top
    Fill(painter, 2, 95, 153, 96);   // bottom
    Fill(painter, 2, 2, 3, 96);      // left
    Fill(painter, 152, 2, 153, 96);  // right
}

void DrawTransferCurve(QPainter& painter) {
    for (int y = kFlatTop; y <= kInsideBottom; ++y) {
        const int left = RisingLeft(y);
        const bool ceiling = y < kFlatTop + kLineThickness;
        Fill(painter, left, y, ceiling ? kRightEnd : left + kRisingWidth - 1, y);
    }
}

void DrawDashedLevels(QPainter& painter) {
    for (const int top : kDashTops) {
        const int bottom = top + kLineThickness - 1;
        const int start = RisingLeft(top) + kRisingWidth + kDashLead;
        Fill(painter, start, top, kFirstDashEnd, bottom);
        int x = kFirstDashEnd + 1;
        for (const int length : kDashLengths) {
            x += kDashGap;
            Fill(painter, x, top, x + length - 1, bottom);
            x += length;
        }
    }
}

// "LC" in block letters, 4-px strokes, filling x 99..142, y 74..85.
void DrawMonogram(QPainter& painter) {
    // L
    Fill(painter, 99, 74, 102, 85);
    Fill(painter, 99, 82, 118, 85);
    // C
    Fill(painter, 123, 74, 142, 77);
    Fill(painter, 123, 74, 126, 85);
    Fill(painter, 123, 82, 142, 85);
}

// The pixel (x, y) of `picture`, as QImage::pixel() gives it, `row` being line
// y. The common formats are read straight from the row: pixel() costs a call
// and a bounds check per pixel, which shows at start-up.
QRgb PixelAt(const QImage& picture, const uchar* row, int x, int y) {
    switch (picture.format()) {
        case QImage::Format_RGB888: {
            const uchar* const p = row + 3 * x;
            return qRgb(p[0], p[1], p[2]);
        }
        case QImage::Format_RGB32:
            return 0xff000000u | reinterpret_cast<const QRgb*>(row)[x];
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            return reinterpret_cast<const QRgb*>(row)[x];
        default:
            break;
    }
    return picture.pixel(x, y);
}

}  // namespace

QImage DrawLogo() {
    QImage picture(kWidth, kHeight, QImage::Format_RGB888);
    picture.fill(QColor::fromRgb(kLogoBlue));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawFrame(painter);
    DrawTransferCurve(painter);
    DrawDashedLevels(painter);
    DrawMonogram(painter);
    painter.end();
    return picture;
}

QBitmap TransparentMask(const QImage& picture) {
    if (picture.isNull()) return {};
    // One bit a pixel: 1 (drawn) for every pixel that differs from the key,
    // 0 (left undrawn) for the key colour itself.
    const QRgb key = picture.pixel(0, picture.height() - 1);
    QImage bits(picture.size(), QImage::Format_MonoLSB);
    bits.setColorTable({QColor(Qt::color0).rgb(), QColor(Qt::color1).rgb()});
    bits.fill(0);
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        uchar* const maskRow = bits.scanLine(y);
        const uchar* const row = picture.constScanLine(y);
        for (int x = 0; x < width; ++x)
            if (PixelAt(picture, row, x, y) != key) maskRow[x >> 3] |= uchar(1u << (x & 7));
    }
    return QBitmap::fromImage(bits);
}

}  // namespace limitcalc::about
