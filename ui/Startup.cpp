#include "Startup.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

#include "AppIcons.h"
#include "Controls.h"
#include "DesktopLooks.h"
#include "LocaleEnvironment.h"
#include "NumberText.h"
#include "Unit1.h"
#include "Unit2.h"

namespace limitcalc::ui {

namespace {

// A tooltip comes up after the pointer has rested for this long.
constexpr int kToolTipWakeUpMs = 500;

// The desktop's own style, with the tooltip wake-up delay of the program.
class ToolTipTiming : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) {
            return kToolTipWakeUpMs;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Watches the main window's close events. The check runs after the event has
// been handled: only then is it known whether the close was accepted (the
// window is hidden) or refused.
class QuitOnClose : public QObject {
public:
    explicit QuitOnClose(QWidget* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Close) {
            QPointer<QWidget> window = m_window;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [window] {
                    if (window.isNull() || !window->isVisible()) {
                        QCoreApplication::quit();
                    }
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* m_window;
};

}  // namespace

void SetUpApplication(QApplication& app, const char* argv0) {
    QApplication::setApplicationName(ApplicationTitleFromPath(QString::fromLocal8Bit(argv0)));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(TaskbarIconImage())));
    // Tooltips are on by default; a control with a text shows it after 500 ms.
    app.setStyle(new ToolTipTiming(QStyleFactory::create(app.style()->name())));
    // After the style, which brings a palette of its own.
    ChooseReadablePalette();
    KeepFontsToTheLayoutsScale();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.limitcalc"));
    // From the environment's numeric locale itself: QApplication's setting of
    // the C library's locale fails as a whole when any variable names a
    // locale that does not exist, and would leave a valid LC_NUMERIC unheard.
    SetDecimalSeparator(platform::SeparatorFromEnvironment());
    // The main window alone decides the end (QuitWhenClosed).
    QApplication::setQuitOnLastWindowClosed(false);
}

ProgramWindows::ProgramWindows() : m_main(std::make_unique<TpnlVisorPri>()) {
    // The logo's colour cycle runs from here, as though the dialog were built.
    m_colourClock = std::make_unique<ColourClock>();
    SetForm2Builder([this] {
        m_about = std::make_unique<TForm2>(nullptr, m_colourClock.get());
        Form2 = m_about.get();
        return Form2;
    });
    QuitWhenClosed(m_main.get());
}

ProgramWindows::~ProgramWindows() {
    SetForm2Builder({});
    m_about.reset();
    Form2 = nullptr;
    m_colourClock.reset();
    m_main.reset();
}

void QuitWhenClosed(QWidget* mainWindow) { new QuitOnClose(mainWindow); }

}  // namespace limitcalc::ui
