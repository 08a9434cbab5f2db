// Build step: writes the program's icon into an icon-theme tree, one PNG per
// size, scaled from the same pixel art the window uses.
//
//   render-icons OUTDIR NAME SIZE...   writes OUTDIR/<SIZE>x<SIZE>/apps/NAME.png

#include <charconv>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QImage>
#include <QString>

#include "AppIcons.h"
#include "IconScale.h"

namespace {

constexpr int kLargestSize = 1024;

// The whole text must be the number: from_chars stops at the "p" of "48px", so last != end refuses
// it, as an empty text or one past int is refused by the error. `size` may already be overwritten
// when this gives false, as with "2048".
bool ParseSize(const char* text, int& size) {
    const char* end = text + std::strlen(text);
    const auto [last, error] = std::from_chars(text, end, size);
    return error == std::errc() && last == end && size > 0 && size <= kLargestSize;
}

}  // namespace

// Exit status 2 means unusable arguments, 1 an unusable source icon or a failed write.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: render-icons OUTDIR NAME SIZE...\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    // mkpath below creates folders only down to "apps", so a slash would point the file into a
    // folder never made.
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        std::fprintf(stderr, "render-icons: the icon name must be a plain file name\n");
        return 2;
    }

    const QImage source = TaskbarIconImage();
    // A null image is 0 x 0 and would pass as square, hence its own test; any other shape would be
    // stretched, as the scaling ignores the aspect ratio.
    if (source.isNull() || source.width() != source.height()) {
        std::fprintf(stderr, "render-icons: the program's icon is not a square image (%d x %d)\n",
                     source.width(), source.height());
        return 1;
    }

    // Sizes are parsed as they are reached, so icons written before a bad one stay.
    for (int i = 3; i < argc; ++i) {
        int size = 0;
        if (!ParseSize(argv[i], size)) {
            std::fprintf(stderr, "render-icons: \"%s\" is not an icon size from 1 to %d\n", argv[i],
                         kLargestSize);
            return 2;
        }
        const QString sizeText = QString::number(size);
        const QString dir = outDir + QLatin1Char('/') + sizeText + QLatin1Char('x') + sizeText +
                            QLatin1String("/apps");
        const QString file = dir + QLatin1Char('/') + name + QLatin1String(".png");
        // Succeeds too when the folder already exists, so the step can be repeated.
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "render-icons: cannot create the folder %s\n",
                         qPrintable(QDir::toNativeSeparators(dir)));
            return 1;
        }
        if (!limitcalc::ScaleIconNearest(source, size).save(file, "PNG")) {
            std::fprintf(stderr, "render-icons: cannot write %s\n",
                         qPrintable(QDir::toNativeSeparators(file)));
            return 1;
        }
    }
    return 0;
}
