// The baseline of the idle-cost benchmark: a QMainWindow of the program's size
// with one label, shown and left running until it is closed or terminated.
// No timers: what it costs is what Qt and the X connection cost by themselves.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("idle-bare-window"));
    window.setCentralWidget(new QLabel(QStringLiteral("limitcalc"), &window));
    window.resize(730, 535);
    window.show();
    return app.exec();
}
