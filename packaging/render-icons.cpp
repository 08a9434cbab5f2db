// Renders the program's icon into an icon-theme tree, one PNG per size,
// scaled from the same pixel art the window uses. The rendered tree is kept
// in the source (packaging/icons), so that a build, a cross build too,
// installs it without running a program of its own; the check mode proves
// that the kept files are what the window's pixel art gives now.
//
//   render-icons OUTDIR NAME SIZE...          writes OUTDIR/<SIZE>x<SIZE>/apps/NAME.png
//   render-icons --check DIR NAME SIZE...     exit status 1, naming each file, where
//                                             DIR's icons are missing or differ in a pixel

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

int main(int argc, char** argv) {
    const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    if (check) {
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: render-icons OUTDIR NAME SIZE...\n"
                     "       render-icons --check DIR NAME SIZE...\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        std::fprintf(stderr, "render-icons: the icon name must be a plain file name\n");
        return 2;
    }

    const QImage source = TaskbarIconImage();
    if (source.isNull() || source.width() != source.height()) {
        std::fprintf(stderr, "render-icons: the program's icon is not a square image (%d x %d)\n",
                     source.width(), source.height());
        return 1;
    }

    int differing = 0;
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
        const QImage rendered = limitcalc::ScaleIconNearest(source, size);
        if (check) {
            // Compared pixel by pixel in one format, so that another PNG
            // encoder's bytes for the same picture do not count.
            const QImage kept(file);
            if (kept.isNull()) {
                std::fprintf(stderr, "render-icons: %s is missing or not an image\n",
                             qPrintable(QDir::toNativeSeparators(file)));
                ++differing;
            } else if (kept.convertToFormat(QImage::Format_ARGB32) !=
                       rendered.convertToFormat(QImage::Format_ARGB32)) {
                std::fprintf(stderr,
                             "render-icons: %s is not the icon rendered now (render it anew "
                             "with: render-icons OUTDIR %s SIZE...)\n",
                             qPrintable(QDir::toNativeSeparators(file)), argv[2]);
                ++differing;
            }
            continue;
        }
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "render-icons: cannot create the folder %s\n",
                         qPrintable(QDir::toNativeSeparators(dir)));
            return 1;
        }
        if (!rendered.save(file, "PNG")) {
            std::fprintf(stderr, "render-icons: cannot write %s\n",
                         qPrintable(QDir::toNativeSeparators(file)));
            return 1;
        }
    }
    return differing == 0 ? 0 : 1;
}
