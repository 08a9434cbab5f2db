#include "DesktopLooks.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace limitcalc::ui {

namespace {

// Normal text reads at this contrast.
constexpr double kReadableContrast = 4.5;

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
           0.0722 * Linear(colour.blueF());
}

// Each fixed colour with the colour of the palette it is drawn on or with.
std::vector<std::pair<QColor, QColor>> FixedPairings(const QPalette& palette) {
    const QColor face = palette.color(QPalette::Active, QPalette::Button);
    return {
        {kNavy, face},  // labels and radio buttons on the window's face
        {kTeal, face},  // "CALCULAR" on its button
        {palette.color(QPalette::Active, QPalette::WindowText), kMoneyGreen},  // About texts
    };
}

// The fonts Qt's platform themes give per kind of widget.
const char* const kThemedFontClasses[] = {
    "QMenu",
    "QMenuBar",
    "QMenuItem",
    "QMessageBox",
    "QLabel",
    "QTipLabel",
    "QStatusBar",
    "QMdiSubWindowTitleBar",
    "QDockWidgetTitle",
    "QPushButton",
    "QCheckBox",
    "QRadioButton",
    "QToolButton",
    "QAbstractItemView",
    "QListView",
    "QHeaderView",
    "QListBox",
    "QComboMenuItem",
    "QComboLineEdit",
    "QSmallFont",
    "QMiniFont",
};

// A font given in points as its pixel size at 96 dpi; others as they are.
QFont AtLayoutScale(QFont font) {
    if (font.pointSizeF() > 0) font.setPixelSize(std::max(1, qRound(font.pointSizeF() * 96 / 72)));
    return font;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double first = Luminance(a) + 0.05;
    const double second = Luminance(b) + 0.05;
    return std::max(first, second) / std::min(first, second);
}

QPalette ClassicPalette() {
    const QColor face(239, 239, 239);
    const QColor dark = face.darker(150);
    const QColor disabledText(190, 190, 190);
    QPalette palette(Qt::black, face, face.lighter(150), dark, face.darker(130), Qt::black,
                     Qt::white, Qt::white, face);
    palette.setColor(QPalette::Midlight, face.darker(130).lighter(110));
    palette.setColor(QPalette::Shadow, dark.darker(135));
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Link, QColor(0, 0, 255));
    palette.setColor(QPalette::LinkVisited, QColor(255, 0, 255));
    QColor placeholder(Qt::black);
    placeholder.setAlpha(128);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    // Navy, as on the classic desktop: the fields, lists, preset buttons and
    // group captions draw their texts in it, on white and on the face.
    palette.setColor(QPalette::Active, QPalette::Highlight, kNavy);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, kNavy);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    return palette;
}

bool FixedColoursRead(const QPalette& desktop) {
    const auto onDesktop = FixedPairings(desktop);
    const auto onClassic = FixedPairings(ClassicPalette());
    for (std::size_t i = 0; i < onDesktop.size(); ++i) {
        const double wanted =
            std::min(kReadableContrast, ContrastRatio(onClassic[i].first, onClassic[i].second));
        if (ContrastRatio(onDesktop[i].first, onDesktop[i].second) < wanted) return false;
    }
    return true;
}

bool StyleDrawsFixedColoursReadably(const QPalette& palette) {
    QPushButton button;
    button.setPalette(palette);
    button.resize(113, 23);
    const QImage drawn = button.grab().toImage();
    if (drawn.isNull()) return true;
    const QColor face = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
    const QColor paletteFace = palette.color(QPalette::Active, QPalette::Button);
    // The texts the buttons draw: "CALCULAR" in teal, the presets in the menu
    // highlight colour, the About dialog's OK in window text.
    const QColor texts[] = {
        kTeal, QApplication::palette("QMenu").color(QPalette::Active, QPalette::Highlight),
        palette.color(QPalette::Active, QPalette::WindowText)};
    for (const QColor& text : texts) {
        const double wanted = std::min(kReadableContrast, ContrastRatio(text, paletteFace));
        if (ContrastRatio(text, face) < wanted) return false;
    }
    return true;
}

void ChooseReadablePalette() {
    if (!FixedColoursRead(QApplication::palette())) UseClassicPalette();
}

void UseClassicPalette() {
    QApplication::setPalette(ClassicPalette());
    // A platform theme may give menus a palette of their own; the menus'
    // highlight is one of the windows' text colours.
    for (const char* kind : {"QMenu", "QMenuBar"}) QApplication::setPalette(ClassicPalette(), kind);
}

void KeepFontsToTheLayoutsScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || std::abs(screen->logicalDotsPerInchY() - 96) < 0.5) return;
    // Setting the application's font drops the per-kind fonts: read them first.
    std::vector<std::pair<const char*, QFont>> themed;
    for (const char* kind : kThemedFontClasses) {
        themed.emplace_back(kind, AtLayoutScale(QApplication::font(kind)));
    }
    QApplication::setFont(AtLayoutScale(QApplication::font()));
    for (const auto& [kind, font] : themed) QApplication::setFont(font, kind);
}

}  // namespace limitcalc::ui
