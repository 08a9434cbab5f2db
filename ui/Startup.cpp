#include "Startup.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTranslator>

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

// A style's standard icon, fetched from the style the first time it is drawn
// or measured. The menu bar asks for its overflow button's icon when it is
// built, and the style reads that icon from image files, loading every
// image-format plug-in to do so, at a cost greater than the rest of the menu
// bar; the button only shows when the window is too narrow for the menus.
class StyleIconWhenUsed : public QIconEngine {
public:
    StyleIconWhenUsed(QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
        : m_style(style), m_which(which), m_widget(widget) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("StyleIconWhenUsed"); }
    QIconEngine* clone() const override { return new StyleIconWhenUsed(*this); }

private:
    const QIcon& Icon() {
        if (!m_fetched) {
            m_fetched = true;
            if (!m_style.isNull()) m_icon = m_style->standardIcon(m_which, nullptr, m_widget);
        }
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    QPointer<const QWidget> m_widget;
    bool m_fetched = false;
    QIcon m_icon;
};

// The desktop's own style, with the tooltip wake-up delay of the program, the
// menu bar reached by a lone Alt press, and the menu bar's overflow icon
// fetched when it is first used.
class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) {
            return kToolTipWakeUpMs;
        }
        // A lone Alt press puts the menu bar under the keyboard, as on the
        // desktops whose style says so (the menus have no mnemonic letters,
        // so Alt with a letter opens none).
        if (hint == SH_MenuBar_AltKeyNavigation) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        const bool overflow = which == SP_ToolBarHorizontalExtensionButton ||
                              which == SP_ToolBarVerticalExtensionButton;
        if (overflow && option == nullptr) {
            return QIcon(new StyleIconWhenUsed(baseStyle(), which, widget));
        }
        return QProxyStyle::standardIcon(which, option, widget);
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

// Qt's own styles that paint every part from the palette.
bool PaintsFromThePalette(const QString& style) {
    return style.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
           style.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
}

// A style that paints its own button colours whatever the palette (a dark
// theme's) would make the fixed text colours unreadable: the program then
// takes its classic look, Qt's Fusion style on the classic palette. Qt's own
// styles are left unmeasured: they paint from the palette, already chosen.
void KeepAReadableStyle(QApplication& app) {
    const auto* proxy = qobject_cast<const QProxyStyle*>(app.style());
    const QStyle* base = proxy != nullptr ? proxy->baseStyle() : app.style();
    if (base == nullptr || PaintsFromThePalette(base->name())) return;
    if (StyleDrawsFixedColoursReadably(QApplication::palette())) return;
    app.setStyle(new ProgramStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    UseClassicPalette();
}

}  // namespace

bool LoadQtTranslations(QCoreApplication& app, const QLocale& locale) {
    // Only the base module's texts are Qt's here; looking up one file per
    // language the locale names costs a few file-system lookups at start.
    auto* translator = new QTranslator(&app);
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator)) {
        return true;
    }
    delete translator;
    return false;
}

void SetUpApplication(QApplication& app, const char* argv0) {
    QApplication::setApplicationName(ApplicationTitleFromPath(QString::fromLocal8Bit(argv0)));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(TaskbarIconImage())));
    // Tooltips are on by default; a control with a text shows it after 500 ms.
    app.setStyle(new ProgramStyle(QStyleFactory::create(app.style()->name())));
    // After the style, which brings a palette of its own.
    ChooseReadablePalette();
    KeepAReadableStyle(app);
    KeepFontsToTheLayoutsScale();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.limitcalc"));
    // The messages' language, as the user's locale asks for it (LANGUAGE,
    // LC_ALL, LC_MESSAGES, LANG).
    LoadQtTranslations(app, QLocale::system());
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
        return m_about.get();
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
