// Pixel art of the program's icons. Each picture is 32 rows of 32 characters;
// each character names one colour of the picture's palette (a blank is
// transparent), so the art can be read and edited right here.
#include "AppIcons.h"

#include <QColor>
#include <QRgb>

#include <array>
#include <string_view>

namespace {

struct Ink {
    char key;
    QRgb rgba;
};

constexpr int kSide = 32;
using Art = std::array<std::string_view, kSide>;

// Builds an indexed image with a colour table of tableSize entries: the inks
// first, in their order (entry 0 is the transparent blank), the rest unused.
QImage Paint(const Art& art, const Ink* inks, int inkCount, int tableSize) {
    QImage image(kSide, kSide, QImage::Format_Indexed8);
    QList<QRgb> table(tableSize, qRgba(0, 0, 0, 255));
    for (int i = 0; i < inkCount; ++i) {
        table[i] = inks[i].rgba;
    }
    image.setColorTable(table);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            int index = 0;
            for (int i = 0; i < inkCount; ++i) {
                if (inks[i].key == art[y][x]) {
                    index = i;
                    break;
                }
            }
            image.setPixel(x, y, static_cast<uint>(index));
        }
    }
    return image;
}

// clang-format off
constexpr Ink kWindowInks[] = {
    {' ', qRgba(0, 0, 0, 0)},
    {'o', qRgb(140, 28, 0)},     // frame outline
    {'r', qRgb(255, 140, 80)},   // frame highlight
    {'R', qRgb(232, 72, 16)},    // frame, orange-red
    {'y', qRgb(196, 164, 0)},    // display bevel
    {'Y', qRgb(255, 226, 48)},   // display, yellow
    {'B', qRgb(24, 64, 208)},    // notes, blue
    {'b', qRgb(8, 28, 120)},     // note shadow
    {'K', qRgb(24, 24, 24)},     // loudspeaker
    {'g', qRgb(112, 112, 112)},  // sound waves
    {'G', qRgb(0, 148, 40)},     // bars
    {'L', qRgb(96, 216, 96)},    // bar tops
};

constexpr Art kWindowArt = {
    "  oooooooooooooooooooooooooooo  ",
    " orrrrrrrrrrrrrrrrrrrrrrrrrrrro ",
    "orRRRRRRRRRRRRRRRRRRRRRRRRRRRRRo",
    "orRyyyyyyyyyyyyyyyyyyyyyyyyyyRRo",
    "orRyYYYYYYYYYYYYYYYYYYYYYYYYYRRo",
    "orRyYYYYYYYYYYYYYYBBBBBBYYYYYRRo",
    "orRyYYYYYYYYBBBBBBBBBBBBYYYYYRRo",
    "orRyYYYYYYYYBBBBBBBBBBBBYYYYYRRo",
    "orRyYYYYYYYYBBBBBBBBBBBBYYYYYRRo",
    "orRyYYYYYYYYBBBBBYYYYYBBYYYYYRRo",
    "orRyYYYYYYYYBBYYYYYYYYBBYYYYYRRo",
    "orRyYYYYYYYYBBYYYYYYYYBBYYYYYRRo",
    "orRyYYYYYYYYBBYYYYYYYYBBYYYYYRRo",
    "orRyYYYYYYYYBBYYYYYYBBBBYYYYYRRo",
    "orRyYYYYYYYYBBYYYYBBBBBBYYYYYRRo",
    "orRyYYYYYYBBBBYYYBBBBBBBYYYYYRRo",
    "orRyYYYYBBBBBBYYYBBBBBYYYYYYYRRo",
    "orRyYYYBBBBBBBYYYYbbYYYYYYYYYRRo",
    "orRyYYYBBBBBYYYYYYYYYYYYYYYYYRRo",
    "orRyYYYYbbYYYYYYYYYYYYYYYYYYYRRo",
    "orRyYYYYYYYYYYYYYYYYYYYYYYYYYRRo",
    "orRyYYYYKKYYYYYYYYYYYYYYYLLYYRRo",
    "orRyYYYKKKYYYgYYYYYYYYYYYGGYYRRo",
    "orRyYKKKKKYgYgYYYYYYYYLLYGGYYRRo",
    "orRyYKKKKKYgYgYYYYYYYYGGYGGYYRRo",
    "orRyYKKKKKYgYgYYYYYLLYGGYGGYYRRo",
    "orRyYKKKKKYgYgYYYYYGGYGGYGGYYRRo",
    "orRyYYYKKKYYYgYYLLYGGYGGYGGYYRRo",
    "orRyYYYYKYYYYYYYGGYGGYGGYGGYYRRo",
    "oRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRo",
    " oRRRRRRRRRRRRRRRRRRRRRRRRRRRRo ",
    "  oooooooooooooooooooooooooooo  ",
};

constexpr Ink kTaskbarInks[] = {
    {' ', qRgba(0, 0, 0, 0)},
    {'n', qRgb(0, 0, 64)},       // outline
    {'N', qRgb(16, 24, 112)},    // background, dark blue
    {'k', qRgb(40, 40, 40)},     // fader slot
    {'d', qRgb(96, 96, 96)},     // slot shadow, scale marks, stands
    {'w', qRgb(224, 224, 224)},  // slot and knob highlight
    {'g', qRgb(168, 168, 168)},  // fader knob, grey
    {'K', qRgb(0, 0, 0)},        // knob line
    {'Y', qRgb(255, 220, 0)},    // horns, yellow
    {'y', qRgb(176, 140, 0)},    // horn rims
    {'o', qRgb(64, 48, 0)},      // drivers
    {'W', qRgb(255, 255, 255)},  // monogram
};

constexpr Art kTaskbarArt = {
    " nnnnnnnnnnnnnnnnnnnnnnnnnnnnnn ",
    "nNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNn",
    "nNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNn",
    "nNNNNNNNNNNNNNdkkwNNNNNNNNNNNNNn",
    "nNNNNNNNNNNNNNdkkwNNNNNNNNNNNNNn",
    "nNNNNNNNNNNNdNdkkwNdNNNNNNNNNNNn",
    "nNyyNNNNNNNNNNdkkwNNNNNNNNNNyyNn",
    "nNYYyyNNNNNNNNdkkwNNNNNNNNyyYYNn",
    "nNYYYYyyNNyyNNdkkwNNyyNNyyYYYYNn",
    "nNYYYYYYyyoodNdkkwNdooyyYYYYYYNn",
    "nNYYYYYYYYooNNdkkwNNooYYYYYYYYNn",
    "nNYYYYYYyyooNNdkkwNNooyyYYYYYYNn",
    "nNYYYYyyNNyywwwwwwwwyyNNyyYYYYNn",
    "nNYYyyNNNNNggggggggggNNNNNyyYYNn",
    "nNyyNNNNNNNgKKKKKKKKgNNNNNNNyyNn",
    "nNNNNNNNNNNggggggggggNNNNNNNNNNn",
    "nNNNNNNNNNNddddddddddNNNNNNNNNNn",
    "nNNNdNNNNNNNdNdkkwNdNNNNNNNdNNNn",
    "nNNNdNNNNNNNNNdkkwNNNNNNNNNdNNNn",
    "nNNNdNNNNNNNNNdkkwNNNNNNNNNdNNNn",
    "nNNNdNNNNNNNNNdkkwNNNNNNNNNdNNNn",
    "nNNNdNNNNNNNdNdkkwNdNNNNNNNdNNNn",
    "nNdddddNNNNNNNdkkwNNNNNNNdddddNn",
    "nNNNNNNNNNNNNNdkkwNNWWNNNNNWWWWn",
    "nNNNNNNNNNNNNNdkkwNNWWNNNNWWWWWn",
    "nNNNNNNNNNNNdNdkkwNdWWNNNNWWNNNn",
    "nNNNNNNNNNNNNNdkkwNNWWNNNNWWNNNn",
    "nNNNNNNNNNNNNNNNNNNNWWNNNNWWNNNn",
    "nNNNNNNNNNNNNNNNNNNNWWWWWNWWWWWn",
    "nNNNNNNNNNNNNNNNNNNNWWWWWNNWWWWn",
    "nNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNn",
    " nnnnnnnnnnnnnnnnnnnnnnnnnnnnnn ",
};

// clang-format on

}  // namespace

QImage WindowIconImage() { return Paint(kWindowArt, kWindowInks, std::size(kWindowInks), 256); }

QImage TaskbarIconImage() { return Paint(kTaskbarArt, kTaskbarInks, std::size(kTaskbarInks), 16); }
