// The icon theme sizes are made from 32 x 32 pixel art by nearest-neighbour
// scaling. These tests use sources whose pixels can be told apart, so every
// pixel of a scaled icon can be traced back to the one source pixel it copies.

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "IconScale.h"

namespace {

constexpr int kSource = 32;

// Opaque; each pixel's red and green encode its column and row, blue is fixed.
QRgb CoordinateColour(int x, int y) { return qRgba(x * 8 + 3, y * 8 + 3, 0x5a, 0xff); }

QImage CoordinateImage() {
    QImage image(kSource, kSource, QImage::Format_ARGB32);
    for (int y = 0; y < kSource; ++y)
        for (int x = 0; x < kSource; ++x) image.setPixel(x, y, CoordinateColour(x, y));
    return image;
}

// 2 x 2 blocks of opaque orange alternating with fully transparent ones.
bool CheckerOpaque(int x, int y) { return ((x / 2) + (y / 2)) % 2 == 0; }

QImage CheckerImage() {
    QImage image(kSource, kSource, QImage::Format_ARGB32);
    for (int y = 0; y < kSource; ++y)
        for (int x = 0; x < kSource; ++x)
            image.setPixel(x, y,
                           CheckerOpaque(x, y) ? qRgba(0xff, 0x80, 0x00, 0xff) : qRgba(0, 0, 0, 0));
    return image;
}

// The source pixel a scaled pixel copies, or {-1, -1} when its colour is
// not one of the source's (a blend).
struct SourcePixel {
    int x;
    int y;
};

SourcePixel Trace(QRgb pixel) {
    const int r = qRed(pixel), g = qGreen(pixel);
    if (qAlpha(pixel) != 0xff || qBlue(pixel) != 0x5a || r % 8 != 3 || g % 8 != 3) return {-1, -1};
    return {r / 8, g / 8};
}

class IconScaleSizes : public ::testing::TestWithParam<int> {};

TEST_P(IconScaleSizes, EveryPixelCopiesTheNearestSourcePixel) {
    const int size = GetParam();
    const QImage scaled = limitcalc::ScaleIconNearest(CoordinateImage(), size);
    ASSERT_EQ(scaled.width(), size);
    ASSERT_EQ(scaled.height(), size);

    // Nearest neighbour is separable: column x of the result copies one source
    // column for every row, and row y one source row for every column.
    std::vector<int> columnOf(size, -1), rowOf(size, -1);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const SourcePixel from = Trace(scaled.pixel(x, y));
            ASSERT_GE(from.x, 0) << "blended colour at " << x << "," << y;
            if (columnOf[x] < 0) columnOf[x] = from.x;
            if (rowOf[y] < 0) rowOf[y] = from.y;
            ASSERT_EQ(from.x, columnOf[x]) << "column " << x << " mixes source columns";
            ASSERT_EQ(from.y, rowOf[y]) << "row " << y << " mixes source rows";
        }
    }

    const double ratio = double(kSource) / size;
    for (int i = 0; i < size; ++i) {
        // Within one source pixel of the ideal sampling point, in order.
        const double ideal = (i + 0.5) * ratio;
        EXPECT_LT(std::abs(columnOf[i] + 0.5 - ideal), 1.0) << "column " << i;
        EXPECT_LT(std::abs(rowOf[i] + 0.5 - ideal), 1.0) << "row " << i;
        if (i > 0) {
            EXPECT_GE(columnOf[i], columnOf[i - 1]) << "column " << i;
            EXPECT_GE(rowOf[i], rowOf[i - 1]) << "row " << i;
        }
    }

    if (size >= kSource) {
        // Enlarging skips no source pixel: the edges and all between survive.
        const std::set<int> columns(columnOf.begin(), columnOf.end());
        const std::set<int> rows(rowOf.begin(), rowOf.end());
        EXPECT_EQ(columns.size(), std::size_t(kSource));
        EXPECT_EQ(rows.size(), std::size_t(kSource));
    }
    if (size % kSource == 0) {
        // Whole multiples give every source pixel an equal square block.
        const int factor = size / kSource;
        for (int i = 0; i < size; ++i) {
            EXPECT_EQ(columnOf[i], i / factor) << "column " << i;
            EXPECT_EQ(rowOf[i], i / factor) << "row " << i;
        }
    }
}

TEST_P(IconScaleSizes, TransparencyStaysAllOrNothing) {
    const int size = GetParam();
    const QImage scaled = limitcalc::ScaleIconNearest(CheckerImage(), size);
    ASSERT_EQ(scaled.size(), QSize(size, size));
    ASSERT_TRUE(scaled.hasAlphaChannel());

    int opaque = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = scaled.pixel(x, y);
            if (qAlpha(pixel) == 0) {
                continue;
            }
            ASSERT_EQ(pixel, qRgba(0xff, 0x80, 0x00, 0xff)) << "at " << x << "," << y;
            ++opaque;
        }
    }
    // Half the checker board is opaque; nearest neighbour keeps it about half.
    const double share = double(opaque) / (size * size);
    EXPECT_NEAR(share, 0.5, 0.15);
    if (size % kSource == 0) {
        const int factor = size / kSource;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(qAlpha(scaled.pixel(x, y)) != 0, CheckerOpaque(x / factor, y / factor))
                    << "at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(ThemeSizes, IconScaleSizes, ::testing::Values(16, 32, 48, 64, 128, 256),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "px" + std::to_string(info.param);
                         });

TEST(IconScale, NothingToScaleGivesANullImage) {
    struct Case {
        const char* name;
        QImage source;
        int size;
    };
    const Case cases[] = {
        {"null source", QImage(), 32},
        {"zero size", CoordinateImage(), 0},
        {"negative size", CoordinateImage(), -16},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(limitcalc::ScaleIconNearest(c.source, c.size).isNull()) << c.name;
}

TEST(IconScale, KeepsTheColoursOfAnIndexedSource) {
    // Pixel art may come as an indexed image; the result must still carry the
    // palette's colours and transparency, not indices or a dropped alpha.
    QImage indexed(kSource, kSource, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(0, 0, 0, 0), qRgba(0x10, 0x20, 0x30, 0xff)});
    for (int y = 0; y < kSource; ++y)
        for (int x = 0; x < kSource; ++x) indexed.setPixel(x, y, x < kSource / 2 ? 0 : 1);

    const QImage scaled = limitcalc::ScaleIconNearest(indexed, 64);
    ASSERT_EQ(scaled.size(), QSize(64, 64));
    EXPECT_EQ(qAlpha(scaled.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(scaled.pixel(31, 40)), 0);
    EXPECT_EQ(scaled.pixel(32, 40), qRgba(0x10, 0x20, 0x30, 0xff));
    EXPECT_EQ(scaled.pixel(63, 63), qRgba(0x10, 0x20, 0x30, 0xff));
}

}  // namespace
