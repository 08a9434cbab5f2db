#pragma once

// Small helpers shared by the controls' tests: an event log and a recording
// error presenter.

#include <QString>
#include <QStringList>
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

}  // namespace testing_controls
