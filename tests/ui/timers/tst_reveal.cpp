// The main window's start-up reveal chain, its start-up refresh and the status
// bar clock. The chain is driven by delivering each timer's tick in turn, as
// the message loop would; one test runs the whole reveal in real time.
#include <QtTest>

#include <clocale>
#include <memory>

#include "Clock.h"
#include "NumberText.h"
#include "Unit1.h"

using limitcalc::ui::Timer;

namespace {

// Records the order in which the watched areas are made visible, and how many
// timers of the chain are armed at that moment.
class ShowRecorder : public QObject {
public:
    ShowRecorder(const QList<QWidget*>& areas, std::function<int()> armedCount)
        : m_armedCount(std::move(armedCount)) {
        for (QWidget* area : areas) area->installEventFilter(this);
    }
    QStringList shown;
    QList<int> armedAtShow;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShowToParent) {
            shown << watched->objectName();
            armedAtShow << m_armedCount();
        }
        return false;
    }

private:
    std::function<int()> m_armedCount;
};

}  // namespace

class RevealTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void timersAtCreation_data();
    void timersAtCreation();
    void revealOrder();
    void startupRefresh();
    void failedRefreshRepeats_data();
    void failedRefreshRepeats();
    void transducerIndexHoldsChain_data();
    void transducerIndexHoldsChain();
    void outOfTimersEndsChain_data();
    void outOfTimersEndsChain();
    void clockTick();
    void localeChangeRereadsSettings_data();
    void localeChangeRereadsSettings();
    void systemNoticeTakesSeparatorFromEnvironment();
    void systemNoticeTakesClockFromEnvironmentsLcTime();
    void realTimeReveal();

private:
    // The chain's timers in the order they run.
    QList<Timer*> chain() const;
    QStringList armedChainTimers() const;
    QStringList visibleAreas() const;
    // Delivers the ticks of the first `steps` timers of the chain.
    void runChain(int steps);
    limitcalc::ui::EditField* field(const QString& name) const;

    std::unique_ptr<TpnlVisorPri> m_window;
    QStringList m_errors;
};

void RevealTest::init() {
    m_errors.clear();
    limitcalc::ui::SetErrorPresenter(
        [this](QWidget*, const QString&, const QString& text) { m_errors << text; });
    m_window = std::make_unique<TpnlVisorPri>();
}

void RevealTest::cleanup() {
    m_window.reset();
    Timer::SetArmingFailsForTesting(false);
    limitcalc::ui::SetErrorPresenter({});
    limitcalc::SetDecimalSeparator('.');
}

QList<Timer*> RevealTest::chain() const {
    return {m_window->Timer1, m_window->Timer3, m_window->Timer4, m_window->Timer5,
            m_window->Timer6, m_window->Timer7, m_window->Timer2};
}

QStringList RevealTest::armedChainTimers() const {
    QStringList armed;
    for (Timer* timer : chain()) {
        if (timer->Armed()) armed << timer->objectName();
    }
    return armed;
}

QStringList RevealTest::visibleAreas() const {
    QStringList visible;
    const QList<QWidget*> areas = {m_window->GroupBox1, m_window->GroupBox3, m_window->GroupBox2,
                                   m_window->pnlmMolduraVisor};
    const QStringList names = {"GroupBox1", "GroupBox3", "GroupBox2", "pnlmMolduraVisor"};
    for (int i = 0; i < areas.size(); ++i) {
        if (areas[i]->isVisibleTo(m_window.get())) visible << names[i];
    }
    return visible;
}

void RevealTest::runChain(int steps) {
    const QList<Timer*> timers = chain();
    for (int i = 0; i < steps; ++i) timers[i]->Tick();
}

limitcalc::ui::EditField* RevealTest::field(const QString& name) const {
    if (name == "Edit1") return m_window->Edit1;
    if (name == "Edit2") return m_window->Edit2;
    if (name == "Edit3") return m_window->Edit3;
    if (name == "Edit4") return m_window->Edit4;
    return nullptr;
}

void RevealTest::timersAtCreation_data() {
    QTest::addColumn<int>("index");  // Timer1 is 0
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("Timer1") << 0 << 1700 << true;
    QTest::newRow("Timer2") << 1 << 1500 << false;
    QTest::newRow("Timer3") << 2 << 200 << false;
    QTest::newRow("Timer4") << 3 << 200 << false;
    QTest::newRow("Timer5") << 4 << 200 << false;
    QTest::newRow("Timer6") << 5 << 200 << false;
    QTest::newRow("Timer7") << 6 << 200 << false;
    QTest::newRow("Timer8") << 7 << 1000 << true;
}

void RevealTest::timersAtCreation() {
    QFETCH(int, index);
    QFETCH(int, interval);
    QFETCH(bool, enabled);
    const QList<Timer*> all = {m_window->Timer1, m_window->Timer2, m_window->Timer3,
                               m_window->Timer4, m_window->Timer5, m_window->Timer6,
                               m_window->Timer7, m_window->Timer8};
    Timer* timer = all[index];
    QVERIFY(timer != nullptr);
    QCOMPARE(timer->objectName(), QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(timer->Interval(), interval);
    QCOMPARE(timer->Enabled(), enabled);
    // The handler is set, so enabled means armed from the window's creation.
    QCOMPARE(timer->Armed(), enabled);
    // Nothing of the reveal or the clock has happened yet.
    QCOMPARE(visibleAreas(), QStringList());
    for (int panel = 0; panel < 3; ++panel) {
        QCOMPARE(m_window->StatusBar1->PanelText(panel), QString());
    }
}

void RevealTest::revealOrder() {
    struct Step {
        const char* ticking;
        QStringList visible;
        const char* armedAfter;  // the one chain timer armed after the tick, "" for none
    };
    const QList<Step> steps = {
        {"Timer1", {}, "Timer3"},
        {"Timer3", {"GroupBox1"}, "Timer4"},
        {"Timer4", {"GroupBox1"}, "Timer5"},  // the pause: nothing new shows
        {"Timer5", {"GroupBox1", "GroupBox3"}, "Timer6"},
        {"Timer6", {"GroupBox1", "GroupBox3", "GroupBox2"}, "Timer7"},
        {"Timer7", {"GroupBox1", "GroupBox3", "GroupBox2", "pnlmMolduraVisor"}, "Timer2"},
        {"Timer2", {"GroupBox1", "GroupBox3", "GroupBox2", "pnlmMolduraVisor"}, ""},
    };
    const QList<Timer*> timers = chain();
    QCOMPARE(armedChainTimers(), QStringList{"Timer1"});
    for (int i = 0; i < steps.size(); ++i) {
        QCOMPARE(timers[i]->objectName(), QString::fromLatin1(steps[i].ticking));
        timers[i]->Tick();
        const QString after = QString::fromLatin1(steps[i].armedAfter);
        QCOMPARE(armedChainTimers(), after.isEmpty() ? QStringList() : QStringList{after});
        QCOMPARE(visibleAreas(), steps[i].visible);
        // The value labels wait for the start-up refresh.
        if (i < steps.size() - 1) QCOMPARE(m_window->Label5->text(), QString());
    }
    // The clock is independent of the chain and keeps running.
    QVERIFY(m_window->Timer8->Armed());
    QCOMPARE(m_errors, QStringList());
}

void RevealTest::startupRefresh() {
    runChain(6);
    QCOMPARE(armedChainTimers(), QStringList{"Timer2"});
    // A profile chosen before the refresh does not keep ResetProfile from running.
    limitcalc::CalcState& state = m_window->State();
    state.PowerFactor = 1.6;
    state.CompressionDivisor = 1.0;
    state.LevelOffset = 22;
    state.LevelUnit = "dB";

    m_window->Timer2->Tick();

    QCOMPARE(m_errors, QStringList());
    QCOMPARE(state.LevelUnit, std::string("dBu"));
    QCOMPARE(state.LevelOffset, 0.0);
    QCOMPARE(state.PowerFactor, 4.0);
    QCOMPARE(state.CompressionDivisor, 2.0);
    QCOMPARE(state.ResultingImpedance, 2.0);
    QCOMPARE(state.TotalPower, 2400.0);
    QCOMPARE(m_window->Label5->text(), QString("2 ohms"));
    QCOMPARE(m_window->Label18->text(), QString("2 ohms"));
    QCOMPARE(m_window->Label12->text(), QString("2400 W"));
    QVERIFY(!m_window->Timer2->Armed());
    QVERIFY(!m_window->Timer2->Enabled());
}

void RevealTest::failedRefreshRepeats_data() {
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("badText");
    QTest::addColumn<QString>("goodText");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("label5AfterFailure");

    // clang-format off
    // The impedance refresh fails before it writes anything.
    QTest::newRow("no units in parallel")
        << "Edit2" << "0" << "4" << "Floating point division by zero." << "";
    // The total-power refresh fails after the impedance labels were written; they stay.
    QTest::newRow("unit power not a number")
        << "Edit3" << "x" << "600" << "'x' is not a valid floating point value." << "2 ohms";
    // clang-format on
}

void RevealTest::failedRefreshRepeats() {
    QFETCH(QString, fieldName);
    QFETCH(QString, badText);
    QFETCH(QString, goodText);
    QFETCH(QString, message);
    QFETCH(QString, label5AfterFailure);

    runChain(6);
    field(fieldName)->setText(badText);

    for (int attempt = 1; attempt <= 2; ++attempt) {
        m_window->State().PowerFactor = 1.6;
        m_window->Timer2->Tick();
        QCOMPARE(m_errors.size(), attempt);
        QCOMPARE(m_errors.last(), message);
        // The whole tick comes again, ResetProfile included; Timer2 stays the
        // one armed timer of the chain.
        QCOMPARE(m_window->State().PowerFactor, 4.0);
        QCOMPARE(armedChainTimers(), QStringList{"Timer2"});
        QCOMPARE(m_window->Label5->text(), label5AfterFailure);
        QCOMPARE(m_window->Label12->text(), QString());
    }

    // The next tick after the text is mended completes and ends the chain.
    field(fieldName)->setText(goodText);
    m_window->Timer2->Tick();
    QCOMPARE(m_errors.size(), 2);
    QCOMPARE(armedChainTimers(), QStringList());
    QCOMPARE(m_window->Label5->text(), QString("2 ohms"));
    QCOMPARE(m_window->Label12->text(), QString("2400 W"));
}

void RevealTest::transducerIndexHoldsChain_data() {
    QTest::addColumn<double>("transducerIndex");
    QTest::addColumn<bool>("starts");

    QTest::newRow("zero") << 0.0 << true;
    QTest::newRow("negative zero") << -0.0 << true;
    QTest::newRow("no row selected") << -1.0 << false;
    QTest::newRow("second row") << 1.0 << false;
    QTest::newRow("smallest positive double") << 4.9e-324 << false;
}

void RevealTest::transducerIndexHoldsChain() {
    QFETCH(double, transducerIndex);
    QFETCH(bool, starts);

    m_window->State().TransducerIndex = transducerIndex;
    m_window->Timer1->Tick();
    QCOMPARE(m_errors, QStringList());  // holding the chain is no failure
    QCOMPARE(visibleAreas(), QStringList());
    if (starts) {
        QCOMPARE(armedChainTimers(), QStringList{"Timer3"});
        return;
    }
    QCOMPARE(armedChainTimers(), QStringList{"Timer1"});
    m_window->Timer1->Tick();
    QCOMPARE(armedChainTimers(), QStringList{"Timer1"});
    // Timer1 tests again at every tick and starts the chain once the index is 0.
    m_window->State().TransducerIndex = 0;
    m_window->Timer1->Tick();
    QCOMPARE(armedChainTimers(), QStringList{"Timer3"});
}

void RevealTest::outOfTimersEndsChain_data() {
    // The index in the chain of the step that cannot arm the next timer.
    QTest::addColumn<int>("failingStep");
    QTest::addColumn<QStringList>("visible");

    QTest::newRow("Timer1 cannot arm Timer3") << 0 << QStringList();
    QTest::newRow("Timer3 cannot arm Timer4") << 1 << QStringList{"GroupBox1"};
    QTest::newRow("Timer4 cannot arm Timer5") << 2 << QStringList{"GroupBox1"};
    QTest::newRow("Timer7 cannot arm Timer2")
        << 5 << QStringList{"GroupBox1", "GroupBox3", "GroupBox2", "pnlmMolduraVisor"};
}

void RevealTest::outOfTimersEndsChain() {
    QFETCH(int, failingStep);
    QFETCH(QStringList, visible);

    runChain(failingStep);
    Timer* own = chain()[failingStep];
    Timer* next = chain()[failingStep + 1];
    Timer::SetArmingFailsForTesting(true);

    own->Tick();
    QCOMPARE(m_errors, QStringList{"Not enough timers available."});
    QVERIFY(own->Armed());
    QVERIFY(next->Enabled());
    QVERIFY(!next->Armed());
    QCOMPARE(visibleAreas(), visible);

    // The repeated step finds the next timer enabled already, so enabling it
    // does nothing and raises nothing; the step disarms its own timer and the
    // chain ends with what was shown so far.
    own->Tick();
    QCOMPARE(m_errors.size(), 1);
    QVERIFY(!own->Enabled());
    QVERIFY(!own->Armed());
    QVERIFY(next->Enabled());
    QCOMPARE(armedChainTimers(), QStringList());
    QCOMPARE(visibleAreas(), visible);
    QCOMPARE(m_window->Label5->text(), QString());
    QVERIFY(m_window->Timer8->Armed());
}

void RevealTest::clockTick() {
    m_window->setLocale(QLocale("en_US"));
    const QLocale regional("en_US");
    const limitcalc::ui::ClockFormats formats =
        limitcalc::ui::ClockFormatsFromCLibrary("en_US.UTF-8");

    const QDateTime before = QDateTime::currentDateTime();
    m_window->Timer8->Tick();
    const QDateTime after = QDateTime::currentDateTime();

    // The clock may have passed a second boundary during the tick.
    const QStringList times = {FormatClockTime(before.time(), formats, regional),
                               FormatClockTime(after.time(), formats, regional)};
    const QStringList dates = {FormatClockDate(before.date(), formats, regional),
                               FormatClockDate(after.date(), formats, regional)};
    QVERIFY2(times.contains(m_window->StatusBar1->PanelText(0)),
             qPrintable(m_window->StatusBar1->PanelText(0)));
    QVERIFY2(dates.contains(m_window->StatusBar1->PanelText(1)),
             qPrintable(m_window->StatusBar1->PanelText(1)));
    QCOMPARE(m_window->StatusBar1->PanelText(2), limitcalc::ui::kCreditText);
    QVERIFY(m_window->Timer8->Armed());
}

void RevealTest::localeChangeRereadsSettings_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("timePattern");
    QTest::addColumn<QString>("datePattern");

    // clang-format off
    // The C library's LC_TIME: de_DE "%d.%m.%Y", en_US "%m/%d/%Y" and "%r"
    // ("%I:%M:%S %p", a leading zero on the hour).
    QTest::newRow("pt_BR") << "pt_BR" << ',' << R"(^\d\d:\d\d:\d\d$)" << R"(^\d\d/\d\d/\d{4}$)";
    QTest::newRow("de_DE") << "de_DE" << ',' << R"(^\d\d:\d\d:\d\d$)" << R"(^\d\d\.\d\d\.\d{4}$)";
    QTest::newRow("en_US") << "en_US" << '.' << R"(^(1[0-2]|0[1-9]):\d\d:\d\d (AM|PM)$)"
                           << R"(^\d\d/\d\d/\d{4}$)";
    // clang-format on
}

void RevealTest::localeChangeRereadsSettings() {
    QFETCH(QString, locale);
    QFETCH(char, separator);
    QFETCH(QString, timePattern);
    QFETCH(QString, datePattern);

    // A first tick with the formats read at creation, and a separator no
    // locale has, so that both must be taken anew from the notice.
    m_window->Timer8->Tick();
    limitcalc::SetDecimalSeparator('?');

    m_window->setLocale(QLocale(locale));  // delivers QEvent::LocaleChange
    QCOMPARE(limitcalc::DecimalSeparator(), separator);

    m_window->Timer8->Tick();
    const QString time = m_window->StatusBar1->PanelText(0);
    const QString date = m_window->StatusBar1->PanelText(1);
    QVERIFY2(QRegularExpression(timePattern).match(time).hasMatch(), qPrintable(time));
    QVERIFY2(QRegularExpression(datePattern).match(date).hasMatch(), qPrintable(date));
}

void RevealTest::systemNoticeTakesSeparatorFromEnvironment() {
    // Without a locale of its own the window follows the system: on the notice
    // the C library's locale is taken anew from the environment.
    const QByteArray saved = qgetenv("LC_ALL");
    const struct Case {
        const char* locale;
        char separator;
    } cases[] = {{"de_DE.UTF-8", ','}, {"en_US.UTF-8", '.'}, {"pt_BR.UTF-8", ','}};
    for (const Case& c : cases) {
        QVERIFY2(std::setlocale(LC_ALL, c.locale) != nullptr, c.locale);  // generated locales
        std::setlocale(LC_ALL, "C");
        qputenv("LC_ALL", c.locale);
        limitcalc::SetDecimalSeparator('?');
        QEvent notice(QEvent::LocaleChange);
        QCoreApplication::sendEvent(m_window.get(), &notice);
        QCOMPARE(limitcalc::DecimalSeparator(), c.separator);
    }
    // A valid LC_NUMERIC counts under a LANG that names no locale, and the
    // process's own locale is left as it was.
    const QByteArray savedLang = qgetenv("LANG");
    const QByteArray savedNumeric = qgetenv("LC_NUMERIC");
    qunsetenv("LC_ALL");
    qputenv("LANG", "xx_YY");
    qputenv("LC_NUMERIC", "pt_BR.UTF-8");
    limitcalc::SetDecimalSeparator('?');
    QEvent notice(QEvent::LocaleChange);
    QCoreApplication::sendEvent(m_window.get(), &notice);
    QCOMPARE(limitcalc::DecimalSeparator(), ',');
    QCOMPARE(QByteArray(std::setlocale(LC_ALL, nullptr)), QByteArray("C"));
    qputenv("LANG", savedLang);
    qputenv("LC_NUMERIC", savedNumeric);
    qputenv("LC_ALL", saved);
    std::setlocale(LC_ALL, "");
}

void RevealTest::systemNoticeTakesClockFromEnvironmentsLcTime() {
    // Following the system, the clock reads LC_TIME anew on the notice; a
    // LANG that names no locale does not hide a valid LC_TIME.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_TIME"), qgetenv("LANG")};
    const struct {
        const char* lcTime;
        const char* date;
    } cases[] = {{"de_DE.UTF-8", R"(^\d\d\.\d\d\.\d{4}$)"},
                 {"en_US.UTF-8", R"(^\d\d/\d\d/\d{4}$)"}};
    for (const auto& c : cases) {
        qputenv("LC_ALL", "");
        qputenv("LC_TIME", c.lcTime);
        qputenv("LANG", "xx_YY.UTF-8");
        QEvent notice(QEvent::LocaleChange);
        QCoreApplication::sendEvent(m_window.get(), &notice);
        m_window->Timer8->Tick();
        const QString date = m_window->StatusBar1->PanelText(1);
        QVERIFY2(QRegularExpression(c.date).match(date).hasMatch(), qPrintable(date));
    }
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_TIME", saved[1]);
    qputenv("LANG", saved[2]);
    std::setlocale(LC_ALL, "");
}

void RevealTest::realTimeReveal() {
    // The whole reveal through the message loop, about 4.2 s: the areas show in
    // order, each while exactly one chain timer is armed, and the status bar
    // shows the clock. No timing is asserted.
    m_window->GroupBox1->setObjectName("GroupBox1");
    m_window->GroupBox3->setObjectName("GroupBox3");
    m_window->GroupBox2->setObjectName("GroupBox2");
    m_window->pnlmMolduraVisor->setObjectName("pnlmMolduraVisor");
    ShowRecorder recorder(
        {m_window->GroupBox1, m_window->GroupBox3, m_window->GroupBox2, m_window->pnlmMolduraVisor},
        [this] { return int(armedChainTimers().size()); });
    m_window->show();

    QVERIFY(QTest::qWaitFor(
        [this] { return m_window->Label12->text() == "2400 W" && !m_window->Timer2->Armed(); },
        30000));

    QCOMPARE(recorder.shown,
             (QStringList{"GroupBox1", "GroupBox3", "GroupBox2", "pnlmMolduraVisor"}));
    QCOMPARE(recorder.armedAtShow, (QList<int>{1, 1, 1, 1}));
    QCOMPARE(armedChainTimers(), QStringList());
    QCOMPARE(m_window->Label5->text(), QString("2 ohms"));
    QCOMPARE(m_errors, QStringList());
    QVERIFY(!m_window->StatusBar1->PanelText(0).isEmpty());
    QVERIFY(!m_window->StatusBar1->PanelText(1).isEmpty());
    QCOMPARE(m_window->StatusBar1->PanelText(2), limitcalc::ui::kCreditText);
}

QTEST_MAIN(RevealTest)
#include "tst_reveal.moc"
