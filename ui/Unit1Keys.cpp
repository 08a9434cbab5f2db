// The window's own keys: F10 opens the menu bar, Shift+F10 the focused
// field's context menu. (A lone Alt press highlights the menu bar through the
// program's style, see Startup.cpp; the Menu key is Qt's own.) The menus keep
// their captions without mnemonic letters, so these keys and the arrows are
// how a keyboard reaches File > Exit and Help > Sobre.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>

#include "Unit1.h"

void TpnlVisorPri::keyPressEvent(QKeyEvent* event) {
    // Keys the focused control leaves come here, and every key while no
    // control has the focus yet (during the start-up reveal).
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F10 && modifiers == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat()) OpenMenuBar();
        return;
    }
    if (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        event->accept();
        if (!event->isAutoRepeat()) OpenContextMenuOfFocus();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TpnlVisorPri::OpenMenuBar() {
    // The first menu opens with its first item highlighted: Enter chooses
    // it, Up and Down move in the menu, Left and Right to the other menu,
    // Escape goes back to the bar and then to the control that had the focus.
    MainMenu1->setActiveAction(File1->menuAction());
    if (!File1->actions().isEmpty()) File1->setActiveAction(File1->actions().constFirst());
}

void TpnlVisorPri::OpenContextMenuOfFocus() {
    // What Qt does for the Menu key: a keyboard context menu at the caret.
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || target->window() != this || !target->isEnabled()) return;
    const QPoint at = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at),
                           Qt::NoModifier);
    QApplication::sendEvent(target, &menu);
}
