// The program's start exactly as main() does it, ending as soon as the main
// window is shown and the event loop has gone idle: what the start-up
// benchmark times.
#include <QTimer>

#include "Controls.h"
#include "IdleQuit.h"
#include "Startup.h"
#include "Unit1.h"

int main(int argc, char** argv) {
    limitcalc::ui::Application app(argc, argv);
    limitcalc::ui::SetUpApplication(app, argv[0]);
    limitcalc::ui::ProgramWindows windows;
    windows.Main().ShowCentred();
    QuitWhenIdle();
    return app.exec();
}
