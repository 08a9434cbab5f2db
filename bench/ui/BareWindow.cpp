// The baseline of the start-up benchmark: one QMainWindow with a label, shown,
// ending as soon as the event loop has gone idle.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "IdleQuit.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("limitcalc"), &window));
    window.resize(730, 535);
    window.show();
    QuitWhenIdle();
    return app.exec();
}
