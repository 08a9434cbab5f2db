// One case of the huge-paste benchmark, in the real window: pastes a text of
// N characters into Edit1 from the clipboard, leaves the focus there for
// SECONDS, clicks into Edit4 (whose click reads Edit1 and fails), and
// measures the time from the click until the error box has been painted,
// then the CPU the process uses while the box stays open for SECONDS. Prints
// one line:
//   N paste-ms cpu-%-focused click-to-box-ms cpu-%-box-open peak-rss-MB
//   paste-bench 1000000 [SECONDS]
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Controls.h"
#include "Startup.h"
#include "Unit1.h"

namespace {

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Digits only, as a pasted number would be: the reading goes through the
// whole text before it fails (the value is far beyond the double range).
QString PastedText(qsizetype length) {
    QString text(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i) text[i] = QChar(u'1' + static_cast<char16_t>(i % 9));
    return text;
}

// Notes when the error box has been painted for the first time: the paint
// event is handled and the loop has come round once more.
class BoxWatch : public QObject {
public:
    QElapsedTimer* clock = nullptr;
    qint64 paintedAtMs = -1;
    QPointer<QMessageBox> box;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (paintedAtMs < 0 && event->type() == QEvent::Paint) {
            if (auto* shown = qobject_cast<QMessageBox*>(watched)) {
                box = shown;
                QTimer::singleShot(0, this, [this] {
                    if (paintedAtMs < 0) paintedAtMs = clock->elapsed();
                });
            }
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s LENGTH [SECONDS]\n", argv[0]);
        return 2;
    }
    const qsizetype length = std::atoll(argv[1]);
    const double openSeconds = argc > 2 ? std::atof(argv[2]) : 2.0;

    limitcalc::ui::Application app(argc, argv);
    limitcalc::ui::SetUpApplication(app, "limitcalc");
    limitcalc::ui::ProgramWindows windows;
    TpnlVisorPri& window = windows.Main();
    // The areas at once, without the timed reveal and its start-up refresh.
    window.Timer1->SetEnabled(false);
    for (QWidget* area :
         {static_cast<QWidget*>(window.GroupBox1), static_cast<QWidget*>(window.GroupBox3),
          static_cast<QWidget*>(window.GroupBox2),
          static_cast<QWidget*>(window.pnlmMolduraVisor)}) {
        area->show();
    }
    window.ShowCentred();

    QElapsedTimer clock;
    BoxWatch watch;
    watch.clock = &clock;
    app.installEventFilter(&watch);

    double pasteMs = 0;
    qint64 clickAtMs = 0;
    double cpuPercent = 0;
    double focusedCpuPercent = 0;
    QTimer::singleShot(0, &app, [&] {
        QGuiApplication::clipboard()->setText(PastedText(length));
        window.Edit1->setFocus();
        window.Edit1->selectAll();
        QElapsedTimer paste;
        paste.start();
        window.Edit1->paste();
        QTest::qWait(0);
        pasteMs = static_cast<double>(paste.nsecsElapsed()) / 1e6;
        QTest::qWait(200);
        // The field keeps the focus for a while, its caret at the end.
        QElapsedTimer focused;
        focused.start();
        const double cpuBefore = CpuSeconds();
        QTest::qWait(static_cast<int>(openSeconds * 1000));
        focusedCpuPercent = 100.0 * (CpuSeconds() - cpuBefore) /
                            (static_cast<double>(focused.nsecsElapsed()) / 1e9);

        // Once the box is painted: the CPU over OPEN-SECONDS, then OK.
        QTimer poll;
        double cpuAtPaint = 0;
        QElapsedTimer open;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            if (watch.paintedAtMs < 0) return;
            if (!open.isValid()) {
                open.start();
                cpuAtPaint = CpuSeconds();
                return;
            }
            if (open.elapsed() >= static_cast<qint64>(openSeconds * 1000)) {
                const double wall = static_cast<double>(open.nsecsElapsed()) / 1e9;
                cpuPercent = 100.0 * (CpuSeconds() - cpuAtPaint) / wall;
                poll.stop();
                if (watch.box) watch.box->accept();
            }
        });
        poll.start();
        clock.start();
        clickAtMs = clock.elapsed();
        QTest::mouseClick(window.Edit4, Qt::LeftButton);  // returns when the box has closed
        QCoreApplication::quit();
    });
    app.exec();

    if (watch.paintedAtMs < 0) {
        std::fprintf(stderr, "paste-bench: no error box came up\n");
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld %.1f %.2f %lld %.2f %.1f\n", static_cast<long long>(length), pasteMs,
                focusedCpuPercent, static_cast<long long>(watch.paintedAtMs - clickAtMs),
                cpuPercent, static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
