#pragma once

// Small helpers shared by the controls' tests: an event log, a recording
// error presenter, and key strokes with modifiers.

#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>

#include "Controls.h"

namespace testing_controls {

// Records the error boxes that would have opened.
struct BoxRecorder {
    struct Box {
        QWidget* parent;
        QString title;
        QString text;
    };
    QList<Box> boxes;
    std::function<void()> whileOpen;  // runs while the box is "open"

    BoxRecorder() {
        limitcalc::ui::SetErrorPresenter(
            [this](QWidget* parent, const QString& title, const QString& text) {
                boxes.append({parent, title, text});
                if (whileOpen) whileOpen();
            });
    }
    ~BoxRecorder() { limitcalc::ui::SetErrorPresenter({}); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    QStringList Texts() const {
        QStringList texts;
        for (const Box& box : boxes) texts << box.text;
        return texts;
    }
};

// Presses keys on `widget` as the platform delivers them, each with the text
// it carries there also when a modifier is held (X gives Alt+H the text "h").
// Strokes are separated by blanks; each is modifiers joined by '+' ("alt",
// "ctrl", "shift", "meta" for the logo key) and one character, "Down" or
// "End".
//   "alt+h ctrl+a ctrl+x 2"
inline void PressKeys(QWidget* widget, const QString& strokes) {
    for (const QString& stroke : strokes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QStringList parts = stroke.split(QLatin1Char('+'));
        const QString key = parts.takeLast();
        Qt::KeyboardModifiers modifiers;
        for (const QString& name : parts) {
            if (name == QLatin1String("alt")) modifiers |= Qt::AltModifier;
            if (name == QLatin1String("ctrl")) modifiers |= Qt::ControlModifier;
            if (name == QLatin1String("shift")) modifiers |= Qt::ShiftModifier;
            if (name == QLatin1String("meta")) modifiers |= Qt::MetaModifier;
        }
        if (key == QLatin1String("Down")) {
            QTest::keyClick(widget, Qt::Key_Down, modifiers);
        } else if (key == QLatin1String("End")) {
            QTest::keyClick(widget, Qt::Key_End, modifiers);
        } else {
            QTest::keyClick(widget, key.at(0).toLatin1(), modifiers);
        }
    }
}

}  // namespace testing_controls
