#pragma once

// What the program takes from the desktop's look, decided once at start
// before any window is built: the desktop's colours where the windows' fixed
// text colours read on them, else a light classic palette; and fonts that keep
// to the layout's scale.

#include <QColor>
#include <QPalette>

namespace limitcalc::ui {

// The windows' fixed colours, which the choice of palette measures.
inline constexpr QColor kNavy{0, 0, 128};
inline constexpr QColor kTeal{0, 128, 128};
inline constexpr QColor kMoneyGreen{192, 220, 192};  // the About dialog's fill

// The contrast ratio of two colours by their relative luminance (WCAG 2):
// from 1 (the same) to 21 (black on white).
//   ContrastRatio(QColor(0, 0, 0), QColor(255, 255, 255)) == 21
//   ContrastRatio(QColor(0, 0, 128), QColor(239, 239, 239)) ~ 13.9
double ContrastRatio(const QColor& a, const QColor& b);

// The light palette of the classic desktop the windows were designed on:
// light grey faces, white fields, black text, navy selection (so the texts
// the windows draw in the highlight colours read on white and on the face).
QPalette ClassicPalette();

// Whether every fixed colour of the windows reads on `desktop`: the navy
// labels and the teal "CALCULAR" on the button face, the window text on the
// About dialog's money green. A pairing reads at a contrast of 4.5:1, or at
// what it has on the classic palette where that is less (teal on a light
// grey face reaches about 4.1:1).
//   Fusion's light palette -> true     GTK's Adwaita dark (face RGB 50, 50, 50) -> false
bool FixedColoursRead(const QPalette& desktop);

// Makes the classic palette the whole program's where the desktop's palette
// fails FixedColoursRead; otherwise leaves the desktop's colours.
void ChooseReadablePalette();
// Makes the classic palette the whole program's, the menus' included.
void UseClassicPalette();

// Whether the application's style, given `palette`, draws a push button's
// face so that the buttons' fixed text colours read on it (teal, the menu
// highlight colour, the window text) as well as on the palette's face, or at
// 4.5:1: decided on a rendered button, since a style may paint its own
// colours whatever the palette says.
//   Fusion, the classic palette -> true
//   Adwaita-Dark (buttons at RGB 57, 57, 57), the classic palette -> false
bool StyleDrawsFixedColoursReadably(const QPalette& palette);

// The window's layout is in pixels at 96 dpi, and Qt's own scaling (on by
// default) scales it together with everything else. Where the screen's
// logical density differs without that scaling (QT_ENABLE_HIGHDPI_SCALING=0
// on a 192-dpi screen, or QT_FONT_DPI), fonts given in points (the desktop's
// menu, status bar, tooltip and message fonts) would grow while the layout
// does not: they are set in pixels at 96 dpi instead. With the application
// attribute Qt::AA_Use96Dpi, set before the application object, the style's
// own sizes (radio marks, arrows, frames) stay at 96 dpi as well; so
// everything keeps one scale.
//   logical 192 dpi, menu font 10 pt -> 13 px;  logical 96 dpi -> nothing changes
void KeepFontsToTheLayoutsScale();

}  // namespace limitcalc::ui
