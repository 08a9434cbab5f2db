// The program entry: set up the application, build the main window and arm
// the About dialog's colour timer, show the main window centred, run the
// message loop.
// The program reads no command line: Qt is given the program's name alone
// (Application), so none of its own options take effect either.
#include <cstdio>
#include <string>

#include "Controls.h"
#include "DisplayCheck.h"
#include "FloatEnvironment.h"
#include "Startup.h"
#include "Unit1.h"

int main(int argc, char** argv) {
    // A build whose arithmetic is not what the calculation needs (linked with
    // -ffast-math, for one) would show wrong thresholds: it opens no window.
    if (const std::string problem = limitcalc::FloatEnvironmentProblem(); !problem.empty()) {
        std::fprintf(stderr, "limitcalc: %s\n", problem.c_str());
        return 1;
    }
    if (!limitcalc::ui::DisplayAvailable()) return 1;  // says why, and what to do
    // Fonts, the style and the layout at one scale (see DesktopLooks.h).
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    limitcalc::ui::Application app(argc, argv);
    limitcalc::ui::EndDisplayCheck();
    limitcalc::ui::SetUpApplication(app, argv[0]);
    limitcalc::ui::ProgramWindows windows;
    windows.Main().ShowCentred();
    limitcalc::ui::DisplayStarted();  // a platform may refuse the first window
    return app.exec();
}
