// Developer tool behind scripts/screenshot: starts the program as main() does,
// lets the start-up reveal and refresh run, makes sure all four areas are
// shown, and saves a picture of the window (menu bar and client area) as PNG.
//   limitcalc-screenshot docs/screenshot.png
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "Controls.h"
#include "Startup.h"
#include "Unit1.h"

namespace {
// Past the end of the reveal and the start-up refresh (about 4.2 s).
constexpr int kSettleMs = 4600;
}  // namespace

int main(int argc, char** argv) {
    limitcalc::ui::Application app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    limitcalc::ui::SetUpApplication(app, "limitcalc");
    limitcalc::ui::ProgramWindows windows;
    TpnlVisorPri& window = windows.Main();
    window.ShowCentred();

    int status = 0;
    QTimer::singleShot(kSettleMs, &app, [&] {
        for (QWidget* area :
             {static_cast<QWidget*>(window.GroupBox1), static_cast<QWidget*>(window.GroupBox3),
              static_cast<QWidget*>(window.GroupBox2),
              static_cast<QWidget*>(window.pnlmMolduraVisor)}) {
            area->show();
        }
        if (!window.grab().save(output, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            status = 1;
        }
        QCoreApplication::quit();
    });
    app.exec();
    return status;
}
