// The event boundary: Dispatch(), the error box and the application object.

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

#include <utility>
#include <vector>

#include "Controls.h"
#include "DispatchInternal.h"

namespace limitcalc::ui {

namespace {

// One running handler (or one Qt call made from a handler) at an event-loop
// level. A modal box or dialog opened by a handler runs a loop one level
// deeper, so the events it delivers are outermost again, not nested.
struct Frame {
    int loopLevel;
    std::exception_ptr kept;  // a nested failure caught inside a Qt signal
};

std::vector<Frame>& Frames() {
    static std::vector<Frame> frames;
    return frames;
}

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

ErrorPresenter& Presenter() {
    static ErrorPresenter presenter;
    return presenter;
}

bool g_boxOpen = false;
unsigned g_captureEpoch = 0;

// A failure that is no std::exception still gets a box rather than ending the
// program.
class UnknownFailure : public limitcalc::Exception {
public:
    UnknownFailure() : Exception("Unknown failure") {}
};

void ShowFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        ShowError(e);
    } catch (...) {
        ShowError(UnknownFailure());
    }
}

// Runs a handler in a frame of its own; returns its failure, or the nested
// failure kept in its frame, or nothing.
std::exception_ptr RunInFrame(const Event& handler) {
    Frames().push_back({LoopLevel(), nullptr});
    std::exception_ptr failure;
    try {
        handler();
    } catch (...) {
        failure = std::current_exception();
    }
    std::exception_ptr kept = std::move(Frames().back().kept);
    Frames().pop_back();
    return failure ? failure : kept;
}

struct BoxOpenGuard {
    BoxOpenGuard() { g_boxOpen = true; }
    ~BoxOpenGuard() { g_boxOpen = false; }
    BoxOpenGuard(const BoxOpenGuard&) = delete;
    BoxOpenGuard& operator=(const BoxOpenGuard&) = delete;
};

}  // namespace

namespace detail {

unsigned CaptureEpoch() { return g_captureEpoch; }

bool InsideHandler() { return !Frames().empty() && Frames().back().loopLevel == LoopLevel(); }

void RunFromSignal(const Event& handler) {
    if (!InsideHandler()) {
        Dispatch(handler);
        return;
    }
    try {
        Dispatch(handler);
    } catch (...) {
        // Thrown on, it would cross Qt's signal emission: keep it for the Qt
        // call or the handler around us, first failure wins.
        std::exception_ptr& kept = Frames().back().kept;
        if (!kept) kept = std::current_exception();
    }
}

void RunFromLoop(const Event& handler) {
    if (!handler) return;
    if (std::exception_ptr failure = RunInFrame(handler)) ShowFailure(failure);
}

QtCall::QtCall() { Frames().push_back({LoopLevel(), nullptr}); }

QtCall::~QtCall() {
    if (!m_finished) Frames().pop_back();
}

void QtCall::Finish() {
    m_finished = true;
    std::exception_ptr kept = std::move(Frames().back().kept);
    Frames().pop_back();
    if (kept) std::rethrow_exception(kept);
}

}  // namespace detail

void Dispatch(const Event& handler) {
    if (!handler) return;
    const bool nested = detail::InsideHandler();
    std::exception_ptr failure = RunInFrame(handler);
    if (!failure) return;
    if (nested) std::rethrow_exception(failure);
    // The frame is gone: events that come while the box is open are outermost
    // events of their own.
    ShowFailure(failure);
}

void ShowError(const std::exception& failure) {
    // A press held on a control ends without a click, and an open list or an
    // explicit grab lets go before the box takes the input.
    ++g_captureEpoch;
    if (PushButton* held = PushButton::HeldPress()) held->CancelPress();
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close()) break;
    }
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();

    // One box at a time: a failure while a box is open (a timer ticking behind
    // it) is dropped rather than stacking boxes on top of each other.
    if (g_boxOpen) return;
    BoxOpenGuard open;

    QPointer<QWidget> active = QApplication::activeWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();
    // main() sets the application name from the executable's path.
    const QString title = QCoreApplication::applicationName();
    const QString text = BoxText(failure.what());

    if (Presenter()) {
        Presenter()(active, title, text);
    } else {
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, active);
        // The message can hold a field's text: show it as typed, never as markup.
        box.setTextFormat(Qt::PlainText);
        // No description: a screen reader reads an alert's message from its
        // label, and would read a description holding it a second time.
        // Closing the box never ends the program, even with no other window shown.
        box.setAttribute(Qt::WA_QuitOnClose, false);
        box.exec();
    }

    if (active) active->activateWindow();
    if (focus && focus->window() == active) focus->setFocus(Qt::ActiveWindowFocusReason);
}

namespace {

// The characters kept at each end of a shortened text.
constexpr qsizetype kBoxTextKept = 1500;

// The UTF-16 position `count` code points from the start (forward) or from
// the end (backward) of `text`.
qsizetype CodePointsFromStart(const QString& text, qsizetype count) {
    qsizetype i = 0;
    for (; i < text.size() && count > 0; --count) {
        i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                              : 1;
    }
    return i;
}

qsizetype CodePointsFromEnd(const QString& text, qsizetype count) {
    qsizetype i = text.size();
    for (; i > 0 && count > 0; --count) {
        i -= text[i - 1].isLowSurrogate() && i >= 2 && text[i - 2].isHighSurrogate() ? 2 : 1;
    }
    return i;
}

qsizetype CodePoints(QStringView text) {
    qsizetype count = text.size();
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) --count;
    }
    return count;
}

}  // namespace

QString BoxText(const std::string& message) {
    const QString text = QString::fromStdString(ErrorBoxText(message));
    // Counted in UTF-16 units first: a text within the limit that way is
    // within it in code points too.
    if (text.size() <= kBoxTextLimit || CodePoints(text) <= kBoxTextLimit) return text;
    const qsizetype headEnd = CodePointsFromStart(text, kBoxTextKept);
    const qsizetype tailStart = CodePointsFromEnd(text, kBoxTextKept);
    const qsizetype leftOut = CodePoints(QStringView(text).sliced(headEnd, tailStart - headEnd));
    return text.left(headEnd) + QStringLiteral(" [... %1 characters left out ...] ").arg(leftOut) +
           text.mid(tailStart);
}

void SetErrorPresenter(ErrorPresenter presenter) { Presenter() = std::move(presenter); }

QString ApplicationTitleFromPath(const QString& executablePath) {
    qsizetype start = executablePath.lastIndexOf(QLatin1Char('/')) + 1;
#ifdef Q_OS_WIN
    start = std::max(start, executablePath.lastIndexOf(QLatin1Char('\\')) + 1);
#endif
    QString name = executablePath.mid(start);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

detail::ProgramNameOnly::ProgramNameOnly(const char* programName)
    : name(programName != nullptr ? programName : "") {
    argv[0] = name.data();
}

// The base holding the name is built first, so Qt gets storage that outlives it.
Application::Application(int& argc, char** argv)
    : ProgramNameOnly(argc > 0 ? argv[0] : nullptr),
      QApplication(ProgramNameOnly::argc, ProgramNameOnly::argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Last-resort net: handlers run through Dispatch(), so only a failure
    // outside any of them gets here. Qt's own frames are left as they are.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        ShowError(failure);
    } catch (...) {
        ShowError(UnknownFailure());
    }
    return false;
}

}  // namespace limitcalc::ui
