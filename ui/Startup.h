#pragma once

// The program's start, shared by the program entry and the start-up benchmark
// so that both do exactly the same.

#include <QApplication>
#include <QLocale>

#include <memory>

class TpnlVisorPri;
class TForm2;
class ColourClock;

namespace limitcalc::ui {

// The application-wide set-up that comes before any window: the title made
// from the executable's name, the task bar icon, the tooltip timing, the
// desktop entry's id, the decimal separator of the user's regional settings,
// Qt's own texts in the language of the user's locale (LoadQtTranslations),
// the palette and fonts taken from the desktop (DesktopLooks.h), and ending
// the program when the main window closes (QuitWhenClosed).
//   argv0 "/usr/bin/limitcalc" -> applicationName() "limitcalc"
void SetUpApplication(QApplication& app, const char* argv0);

// Qt's own texts (a field's context menu, the standard buttons of a message
// box) in the language `locale` asks for, from Qt's translations where the
// system has them (Debian's qt6-translations-l10n); the program's own texts
// are never translated. Returns whether a translation was installed.
//   QLocale("pt_BR") -> true: the context menu reads "Desfazer", "Colar"...
//   QLocale::c() -> false: Qt's texts stay English
bool LoadQtTranslations(QCoreApplication& app, const QLocale& locale);

// The program's two windows: the main window, then the About dialog's colour
// timer; the dialog itself is built hidden at its first use (EnsureForm2(),
// which Help > Sobre calls), since nothing of it shows before. Both live
// until the program ends.
class ProgramWindows {
public:
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    TpnlVisorPri& Main() { return *m_main; }

private:
    std::unique_ptr<TpnlVisorPri> m_main;
    std::unique_ptr<ColourClock> m_colourClock;
    std::unique_ptr<TForm2> m_about;
};

// Ends the application's event loop once `mainWindow` has been closed (a close
// that was accepted), and on no other window's closing: a hidden dialog keeps
// nothing alive, and an error box closed while no window is visible ends
// nothing.
void QuitWhenClosed(QWidget* mainWindow);

}  // namespace limitcalc::ui
