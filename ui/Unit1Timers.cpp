// The start-up reveal chain and the status bar clock of the main window.
#include "Unit1.h"

#include <QEvent>

void TpnlVisorPri::BuildTimers() {}
void TpnlVisorPri::Timer1Timer() {}
void TpnlVisorPri::Timer2Timer() {}
void TpnlVisorPri::Timer3Timer() {}
void TpnlVisorPri::Timer4Timer() {}
void TpnlVisorPri::Timer5Timer() {}
void TpnlVisorPri::Timer6Timer() {}
void TpnlVisorPri::Timer7Timer() {}
void TpnlVisorPri::Timer8Timer() {}
void TpnlVisorPri::ReadRegionalSettings() {}
bool TpnlVisorPri::event(QEvent* event) { return QMainWindow::event(event); }
