// The event boundary: Dispatch(), the error box and the application object.

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QThread>

#include <algorithm>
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

// The room Qt's message box gives its text on the box's screen: it grows to
// half the screen's width (at most 500 px) before it wraps, and the icon,
// margins, button and frame take their share of the width and height.
constexpr int kWrapWidthLimit = 500;
constexpr int kBesideTheText = 120;
constexpr int kAboveAndBelowTheText = 200;

QString ScreenBoxText(QMessageBox& box, const std::string& message) {
    const QScreen* screen = box.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return BoxText(message);
    const QRect room = screen->availableGeometry();
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QFontMetrics metrics = label != nullptr ? label->fontMetrics() : box.fontMetrics();
    const int lineWidth = std::max(metrics.averageCharWidth() * 8,
                                   std::min(room.width() / 2, kWrapWidthLimit) - kBesideTheText);
    const int maxLines =
        std::max(4, (room.height() - kAboveAndBelowTheText) / std::max(1, metrics.lineSpacing()));
    return FitBoxText(message, metrics, lineWidth, maxLines);
}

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

    if (Presenter()) {
        Presenter()(active, title, BoxText(failure.what()));
    } else {
        QMessageBox box(QMessageBox::Critical, title, QString(), QMessageBox::Ok, active);
        // The message can hold a field's text: show it as typed, never as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(ScreenBoxText(box, failure.what()));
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

// `text` as the box lays it out in lines of at most `lineWidth` pixels in
// `metrics`: Qt wraps a line after its last blank, which is left to it, but
// cannot break a word wider than the line, which gets a line break between
// two characters (never inside a character made of several code points).
// Returns the number of lines in `lines`; stops counting, and breaking, once
// there are more than `maxLines`.
QString BreakLines(const QString& text, const QFontMetrics& metrics, int lineWidth,
                   qsizetype maxLines, qsizetype& lines) {
    QString broken;
    broken.reserve(text.size() + text.size() / 16);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype lineStart = 0;   // in `text`
    qsizetype lastBlank = -1;  // in `text`, after the blank; -1: none on this line
    int width = 0;
    lines = 1;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype to = characters.toNextBoundary();
        if (to < 0) to = text.size();
        const QStringView character = QStringView(text).sliced(from, to - from);
        if (character == u"\n") {
            broken += text.mid(lineStart, to - lineStart);
            lineStart = to;
            lastBlank = -1;
            width = 0;
            if (++lines > maxLines) return broken;
            from = to;
            continue;
        }
        const int advance = metrics.horizontalAdvance(character.toString());
        if (width + advance > lineWidth && from > lineStart) {
            const bool atBlank = lastBlank > lineStart;
            const qsizetype cut = atBlank ? lastBlank : from;
            broken += text.mid(lineStart, cut - lineStart);
            if (!atBlank) broken += QLatin1Char('\n');
            if (++lines > maxLines) return broken;
            lineStart = cut;
            lastBlank = -1;
            width = metrics.horizontalAdvance(text.mid(cut, from - cut));
        }
        width += advance;
        if (character == u" ") lastBlank = to;
        from = to;
    }
    broken += text.mid(lineStart);
    return broken;
}

// ---- Direction --------------------------------------------------------------
// The message reads left to right, in the program's words. A field text in a
// right-to-left script, or holding direction controls, would turn the whole
// line around (an Arabic word W would read ".is not a valid floating point
// value 'W'"), so
// it is set apart with Unicode isolates: each part of it takes its own
// direction inside, and the line's direction is decided outside them. A
// left-to-right mark opens the text too: Qt's rich-text label (the box's,
// where the style makes its text selectable) takes a line's direction from
// its first strong character, isolated or not.

constexpr char16_t kLeftToRightMark = u'\u200E';
constexpr char16_t kLeftToRightIsolate = u'\u2066';
constexpr char16_t kFirstStrongIsolate = u'\u2068';
constexpr char16_t kPopDirectionalIsolate = u'\u2069';

bool TurnsDirection(char32_t codePoint) {
    switch (QChar::direction(codePoint)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirLRE:
        case QChar::DirRLE:
        case QChar::DirLRO:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            return false;
    }
}

// `part` inside an isolate begun by `opener`, balanced: isolates the part
// closes that it never opened get openers of their own in front, and those
// it leaves open are closed, so that the isolate ends where the part does.
QString Isolated(QStringView part, char16_t opener) {
    int unopened = 0;
    int open = 0;
    for (const char32_t codePoint : part.toUcs4()) {
        switch (QChar::direction(codePoint)) {
            case QChar::DirLRI:
            case QChar::DirRLI:
            case QChar::DirFSI:
                ++open;
                break;
            case QChar::DirPDI:
                if (open > 0) {
                    --open;
                } else {
                    ++unopened;
                }
                break;
            default:
                break;
        }
    }
    QString isolated(1 + unopened, QChar(opener));
    isolated += part;
    isolated += QString(1 + open, QChar(kPopDirectionalIsolate));
    return isolated;
}

// The box text of a conversion failure ("'" + field text + tail), its field
// text isolated where it has a right-to-left character or a direction
// control; a note of characters left out inside it is isolated left to
// right, between the two ends of the field text. Any other text as it is.
QString WithFieldTextIsolated(const QString& shown) {
    static const QString tail =
        QString::fromUtf8(kConvertErrorTail.data(),
                          static_cast<qsizetype>(kConvertErrorTail.size())) +
        QLatin1Char('.');
    if (!shown.startsWith(QLatin1Char('\'')) || !shown.endsWith(tail)) return shown;
    const QStringView field = QStringView(shown).sliced(1, shown.size() - 1 - tail.size());
    const QList<uint> codePoints = field.toUcs4();
    if (std::none_of(codePoints.begin(), codePoints.end(),
                     [](uint c) { return TurnsDirection(c); })) {
        return shown;
    }
    static const QRegularExpression note(
        QStringLiteral(" \\[\\.\\.\\. [0-9]+ characters left out \\.\\.\\.\\] "));
    QString isolated = QString(QChar(kLeftToRightMark)) + QLatin1Char('\'');
    const QRegularExpressionMatch match = note.match(field);
    if (match.hasMatch()) {
        isolated += Isolated(field.first(match.capturedStart()), kFirstStrongIsolate);
        isolated += Isolated(match.capturedView(), kLeftToRightIsolate);
        isolated += Isolated(field.sliced(match.capturedEnd()), kFirstStrongIsolate);
    } else {
        isolated += Isolated(field, kFirstStrongIsolate);
    }
    return isolated + tail;
}

// Fewer characters would leave out the end of the message itself.
constexpr std::size_t kFewestKept = 48;

}  // namespace

QString BoxText(const std::string& message) {
    return WithFieldTextIsolated(
        QString::fromStdString(ShortenedInTheMiddle(ErrorBoxText(message))));
}

QString FitBoxText(const std::string& message, const QFontMetrics& metrics, int lineWidth,
                   int maxLines) {
    const std::string text = ErrorBoxText(message);
    qsizetype lines = 0;
    QString fitted =
        BreakLines(WithFieldTextIsolated(QString::fromStdString(ShortenedInTheMiddle(text))),
                   metrics, lineWidth, maxLines, lines);
    if (lines <= maxLines) return fitted;
    // The most characters at each end that still fit, found by halving: each
    // trial lays out only what it keeps.
    const auto keeping = [&](std::size_t kept) {
        return BreakLines(WithFieldTextIsolated(
                              QString::fromStdString(ShortenedInTheMiddle(text, 2 * kept, kept))),
                          metrics, lineWidth, maxLines, lines);
    };
    std::size_t low = kFewestKept;
    std::size_t high = std::min(CharacterCount(text) / 2, kShortenedKept);
    fitted = keeping(low);
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        QString trial = keeping(middle);
        if (lines <= maxLines) {
            low = middle;
            fitted = std::move(trial);
        } else {
            high = middle - 1;
        }
    }
    return fitted;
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
