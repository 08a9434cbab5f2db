#pragma once

#include <QCoreApplication>
#include <QTimer>

// Ends the event loop once everything the showing of a window posted (expose,
// layout, paint) has been handled: a zero timer fires only when the loop has
// no posted events left, and the second one makes sure that what the first
// round posted is done too.
inline void QuitWhenIdle() {
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
    });
}
