// The status bar clock's texts: time and date per locale, the credit text.
#include <QtTest>

#include <clocale>
#include <cstdlib>
#include <string>

#include "Clock.h"

using limitcalc::ui::ClockFormatsFor;
using limitcalc::ui::ClockFormatsFromCLibrary;
using limitcalc::ui::ClockFormatsFromLangInfo;
using limitcalc::ui::ClockFormatsFromWindowsPictures;
using limitcalc::ui::FormatClockDate;
using limitcalc::ui::FormatClockTime;
using limitcalc::ui::kCreditText;
using limitcalc::ui::NormalisedLongTimeFormat;

class ClockTest : public QObject {
    Q_OBJECT
private slots:
    void timeOfDay_data();
    void timeOfDay();
    void normalisedPattern_data();
    void normalisedPattern();
    void shortDate_data();
    void shortDate();
    void fromLangInfo_data();
    void fromLangInfo();
    void fromWindowsPictures_data();
    void fromWindowsPictures();
    void fromCLibrary_data();
    void fromCLibrary();
    void fromEnvironmentByCategory();
    void creditText();
};

void ClockTest::timeOfDay_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");

    // clang-format off
    // 24-hour locales with a leading zero on the hour.
    QTest::newRow("pt_BR midnight") << "pt_BR" << QTime(0, 5, 9) << "00:05:09";
    QTest::newRow("pt_BR morning") << "pt_BR" << QTime(9, 5, 9) << "09:05:09";
    QTest::newRow("pt_BR afternoon") << "pt_BR" << QTime(13, 5, 9) << "13:05:09";
    // The 999 milliseconds must be cut off, not rounded: rounding up would turn 23:59:59.999 into
    // 00:00:00.
    QTest::newRow("pt_BR no milliseconds") << "pt_BR" << QTime(23, 59, 59, 999) << "23:59:59";
    QTest::newRow("de_DE morning") << "de_DE" << QTime(9, 5, 9) << "09:05:09";
    QTest::newRow("de_DE noon") << "de_DE" << QTime(12, 0, 0) << "12:00:00";
    // 12-hour clock, designator after: 0 shows as 12 AM, 12 as 12 PM, 13 as 1 PM.
    QTest::newRow("en_US 00:05") << "en_US" << QTime(0, 5, 9) << "12:05:09 AM";
    QTest::newRow("en_US 09:05") << "en_US" << QTime(9, 5, 9) << "9:05:09 AM";
    // Half a second before noon still reads AM, so neither the seconds nor the designator may
    // round forward.
    QTest::newRow("en_US 11:59") << "en_US" << QTime(11, 59, 59, 500) << "11:59:59 AM";
    QTest::newRow("en_US 12:05") << "en_US" << QTime(12, 5, 9) << "12:05:09 PM";
    QTest::newRow("en_US 13:05") << "en_US" << QTime(13, 5, 9) << "1:05:09 PM";
    QTest::newRow("en_US 23:59") << "en_US" << QTime(23, 59, 59) << "11:59:59 PM";
    // 12-hour clock, designator first; its own pattern has one-digit minutes
    // and letters as separators, the clock keeps two digits and ':'.
    QTest::newRow("ko_KR 00:05") << "ko_KR" << QTime(0, 5, 9) << QStringLiteral("오전 12:05:09");
    QTest::newRow("ko_KR 12:05") << "ko_KR" << QTime(12, 5, 9) << QStringLiteral("오후 12:05:09");
    QTest::newRow("ko_KR 15:00") << "ko_KR" << QTime(15, 0, 0) << QStringLiteral("오후 3:00:00");
    // The regional separator, and no leading zero in 24-hour locales that ask so.
    QTest::newRow("fi_FI dot separator") << "fi_FI" << QTime(9, 5, 9) << "9.05.09";
    // Differs from the Finnish row only in the padded hour: 9 shows as 09 here and as 9 there,
    // though both use dots.
    QTest::newRow("da_DK dot separator") << "da_DK" << QTime(9, 5, 9) << "09.05.09";
    QTest::newRow("es_ES zone in brackets") << "es_ES" << QTime(9, 5, 9) << "9:05:09";
    QTest::newRow("ja_JP letters between fields") << "ja_JP" << QTime(9, 5, 9) << "9:05:09";
    QTest::newRow("fr_CA letters in both patterns") << "fr_CA" << QTime(9, 5, 9) << "09:05:09";
    QTest::newRow("zh_CN zone first") << "zh_CN" << QTime(21, 5, 9) << "21:05:09";
    // clang-format on
}

void ClockTest::timeOfDay() {
    // QFETCH looks a column up by the variable's name and type, so both must match the addColumn
    // calls of the data slot.
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(QString, expected);
    const QLocale regional(locale);
    // The same locale supplies the formats and goes to the formatter, so a row covers the whole
    // path from locale name to shown text.
    QCOMPARE(FormatClockTime(time, ClockFormatsFor(regional), regional), expected);
}

void ClockTest::normalisedPattern_data() {
    QTest::addColumn<QString>("longFormat");
    QTest::addColumn<QString>("shortFormat");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("zone after") << "h:mm:ss AP t" << "h:mm AP" << "h:mm:ss Ap";
    QTest::newRow("zone first") << "t HH:mm:ss" << "HH:mm" << "HH:mm:ss";
    QTest::newRow("milliseconds dropped") << "HH:mm:ss.zzz" << "HH:mm" << "HH:mm:ss";
    // Minutes and seconds are widened to two digits while the hour keeps its single H, so 9:05:09
    // can't shrink to 9:5:9.
    QTest::newRow("one-digit minutes and seconds") << "H:m:s" << "H:m" << "H:mm:ss";
    QTest::newRow("lower-case designator") << "hh:mm:ss ap" << "hh:mm ap" << "hh:mm:ss Ap";
    // A blank is put between a leading designator and the hour, giving "Ap h:mm:ss" from
    // "APh:mm:ss".
    QTest::newRow("designator first, glued") << "APh:mm:ss" << "APh:mm" << "Ap h:mm:ss";
    QTest::newRow("no separator") << "HHmmss" << "HHmm" << "HH:mm:ss";
    // Quotes around a dot are dropped because the dot stands for itself in a Qt pattern, with or
    // without them.
    QTest::newRow("quoted separator") << "HH'.'mm'.'ss" << "HH'.'mm" << "HH.mm.ss";
    // Two quotes in a row are Qt's way of writing one literal quote, so this separator has to stay
    // doubled in the result.
    QTest::newRow("quote as separator") << "H''mm''ss" << "H''mm" << "H''mm''ss";
    // With no hour in either pattern there is nothing to derive from, and the result is a plain
    // 24-hour pattern.
    QTest::newRow("no hour at all") << "t" << "" << "HH:mm:ss";
    // clang-format on
}

void ClockTest::normalisedPattern() {
    QFETCH(QString, longFormat);
    QFETCH(QString, shortFormat);
    QFETCH(QString, expected);
    QCOMPARE(NormalisedLongTimeFormat(longFormat, shortFormat), expected);
}

void ClockTest::shortDate_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("pt_BR") << "pt_BR" << QDate(2026, 1, 2) << "02/01/2026";
    QTest::newRow("de_DE") << "de_DE" << QDate(2026, 1, 2) << "02.01.26";
    QTest::newRow("en_US") << "en_US" << QDate(2026, 1, 2) << "1/2/26";
    QTest::newRow("en_US two-digit month and day") << "en_US" << QDate(2026, 12, 31) << "12/31/26";
    QTest::newRow("ko_KR year first") << "ko_KR" << QDate(2026, 1, 2) << "26. 1. 2.";
    // clang-format on
}

void ClockTest::shortDate() {
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    const QLocale regional(locale);
    QCOMPARE(FormatClockDate(date, ClockFormatsFor(regional), regional), expected);
}

void ClockTest::fromLangInfo_data() {
    // The test reads all five entries by index, so a row must supply five strings, with empty ones
    // where the locale has none.
    QTest::addColumn<QStringList>("langInfo");  // D_FMT, T_FMT, T_FMT_AMPM, AM_STR, PM_STR
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expectedTime");
    QTest::addColumn<QString>("expectedDate");  // of 2026-01-02

    // The time pattern is only %r, so the layout has to come from the third entry: 13:05:09 goes
    // through %I:%M:%S %p to 01:05:09 PM.
    const QStringList enUS{"%m/%d/%Y", "%r", "%I:%M:%S %p", "AM", "PM"};
    const QStringList deDE{"%d.%m.%Y", "%T", "", "", ""};
    // clang-format off
    QTest::newRow("de_DE") << deDE << QTime(9, 5, 9) << "09:05:09" << "02.01.2026";
    QTest::newRow("pt_BR") << QStringList{"%d/%m/%Y", "%T", "", "", ""} << QTime(23, 59, 59, 999) << "23:59:59" << "02/01/2026";
    // %r through T_FMT_AMPM: a leading zero on the hour; 0 is 12 AM, 12 is 12 PM.
    QTest::newRow("en_US 00:05") << enUS << QTime(0, 5, 9) << "12:05:09 AM" << "01/02/2026";
    QTest::newRow("en_US 09:05") << enUS << QTime(9, 5, 9) << "09:05:09 AM" << "01/02/2026";
    QTest::newRow("en_US 12:05") << enUS << QTime(12, 5, 9) << "12:05:09 PM" << "01/02/2026";
    QTest::newRow("en_US 13:05") << enUS << QTime(13, 5, 9) << "01:05:09 PM" << "01/02/2026";
    // Designators from AM_STR / PM_STR, also first; letters between the
    // fields give ':'; a two-digit year stays two digits.
    QTest::newRow("designator first") << QStringList{"%y/%m/%d", "%p %I시 %M분 %S초", "%p %I:%M:%S", QStringLiteral("오전"), QStringLiteral("오후")}
                                      << QTime(15, 0, 0) << QStringLiteral("오후 03:00:00") << "26/01/02";
    // No leading zero where the pattern pads with blanks or not at all.
    QTest::newRow("unpadded") << QStringList{"%-d.%-m.%Y", "%k.%M.%S", "", "", ""} << QTime(9, 5, 9) << "9.05.09" << "2.1.2026";
    // Lower-case designators are kept as given, and the zone asked for by %Z leaves neither text
    // nor a trailing blank.
    QTest::newRow("12-hour unpadded") << QStringList{"%e/%m/%y", "%l:%M:%S %P %Z", "", "am", "pm"} << QTime(21, 5, 9) << "9:05:09 pm" << "2/01/26";
    // %R stands for hours and minutes only, yet the clock still shows seconds: 09:05:09.
    QTest::newRow("%R and %D") << QStringList{"%D", "%R", "", "", ""} << QTime(9, 5, 9) << "09:05:09" << "01/02/26";
    QTest::newRow("quote as literal") << QStringList{"%d'%m'%Y", "%H:%M:%S", "", "", ""} << QTime(9, 5, 9) << "09:05:09" << "02'01'2026";
    // With both designator strings empty the 12-hour time still has to be told apart, so 13:05:09
    // ends in PM.
    QTest::newRow("empty designators") << QStringList{"%F", "%I:%M:%S %p", "", "", ""} << QTime(13, 5, 9) << "01:05:09 PM" << "2026-01-02";
    // clang-format on
}

void ClockTest::fromLangInfo() {
    QFETCH(QStringList, langInfo);
    QFETCH(QTime, time);
    QFETCH(QString, expectedTime);
    QFETCH(QString, expectedDate);
    const auto formats =
        ClockFormatsFromLangInfo(langInfo[0], langInfo[1], langInfo[2], langInfo[3], langInfo[4]);
    // The neutral C locale keeps regional data out of the result: the Korean designators, for
    // example, can only come from the formats.
    const QLocale c = QLocale::c();
    QCOMPARE(FormatClockTime(time, formats, c), expectedTime);
    QCOMPARE(FormatClockDate(QDate(2026, 1, 2), formats, c), expectedDate);
}

void ClockTest::fromWindowsPictures_data() {
    QTest::addColumn<QStringList>("pictures");  // short date, long time, AM, PM
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expectedTime");
    QTest::addColumn<QString>("expectedDate");  // of 2026-01-02

    const QStringList enUS{"M/d/yyyy", "h:mm:ss tt", "AM", "PM"};
    // clang-format off
    QTest::newRow("pt-BR") << QStringList{"dd/MM/yyyy", "HH:mm:ss", "", ""} << QTime(23, 59, 59) << "23:59:59" << "02/01/2026";
    QTest::newRow("de-DE") << QStringList{"dd.MM.yyyy", "HH:mm:ss", "", ""} << QTime(9, 5, 9) << "09:05:09" << "02.01.2026";
    // 12-hour clock: h without a leading zero; 0 is 12 AM, 12 is 12 PM.
    QTest::newRow("en-US 00:05") << enUS << QTime(0, 5, 9) << "12:05:09 AM" << "1/2/2026";
    QTest::newRow("en-US 12:05") << enUS << QTime(12, 5, 9) << "12:05:09 PM" << "1/2/2026";
    QTest::newRow("en-US 13:05") << enUS << QTime(13, 5, 9) << "1:05:09 PM" << "1/2/2026";
    // The designator first, one t as two; the user's own designators.
    QTest::newRow("designator first") << QStringList{"yyyy-MM-dd", "t hh:mm:ss", QStringLiteral("오전"), QStringLiteral("오후")}
                                      << QTime(15, 0, 0) << QStringLiteral("오후 03:00:00") << "2026-01-02";
    // Quoted text and letters that are no fields stay literal; a quote is ''.
    QTest::newRow("quoted text") << QStringList{"d 'de' MMMM 'de' yyyy", "HH'h'mm'm'ss", "", ""}
                                 << QTime(9, 5, 9) << "09:05:09" << QStringLiteral("2 de January de 2026");
    QTest::newRow("quote inside") << QStringList{"dd''MM''yy", "H:mm:ss", "", ""} << QTime(9, 5, 9) << "9:05:09" << "02'01'26";
    // An era is left out; a one-letter year is two digits; 24-hour without a zero.
    QTest::newRow("era and short year") << QStringList{"gg y/M/d", "H.mm.ss", "", ""} << QTime(9, 5, 9) << "9.05.09" << "26/1/2";
    // A designator the 24-hour clock has no use for is not shown.
    QTest::newRow("24-hour with designators set") << QStringList{"dd/MM/yyyy", "HH:mm:ss", "AM", "PM"} << QTime(13, 5, 9) << "13:05:09" << "02/01/2026";
    // clang-format on
}

void ClockTest::fromWindowsPictures() {
    QFETCH(QStringList, pictures);
    QFETCH(QTime, time);
    QFETCH(QString, expectedTime);
    QFETCH(QString, expectedDate);
    const auto formats =
        ClockFormatsFromWindowsPictures(pictures[0], pictures[1], pictures[2], pictures[3]);
    const QLocale c = QLocale::c();
    QCOMPARE(FormatClockTime(time, formats, c), expectedTime);
    QCOMPARE(FormatClockDate(QDate(2026, 1, 2), formats, c), expectedDate);
}

void ClockTest::fromCLibrary_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("date");  // of 2026-12-22, as `date +%x` shows it
    QTest::addColumn<QString>("time");  // of 21:05:09

    // clang-format off
    QTest::newRow("de_DE") << "de_DE.UTF-8" << "22.12.2026" << "21:05:09";
    QTest::newRow("en_US") << "en_US.UTF-8" << "12/22/2026" << "09:05:09 PM";
    QTest::newRow("pt_BR") << "pt_BR.UTF-8" << "22/12/2026" << "21:05:09";
    QTest::newRow("C") << "C" << "12/22/26" << "21:05:09";
    // clang-format on
}

void ClockTest::fromCLibrary() {
    QFETCH(QString, locale);
    QFETCH(QString, date);
    QFETCH(QString, time);
    // Copied into a string because setlocale returns a pointer to storage that a later call may
    // overwrite; comparing through the bare pointer could hide a change.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const auto formats = ClockFormatsFromCLibrary(locale.toUtf8());
    // The process's own locale is left alone.
    QCOMPARE(std::string(std::setlocale(LC_ALL, nullptr)), before);
    QCOMPARE(FormatClockDate(QDate(2026, 12, 22), formats, QLocale::c()), date);
    QCOMPARE(FormatClockTime(QTime(21, 5, 9), formats, QLocale::c()), time);
}

void ClockTest::fromEnvironmentByCategory() {
    // A LANG that names no locale does not keep a valid LC_TIME from counting,
    // nor does a broken LC_ALL; with nothing valid the C locale's formats show.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_TIME"), qgetenv("LANG")};
    // Each row sets all three variables, so nothing carries over from the row before or from the
    // caller's environment. In the last row no variable names a valid locale, and the C locale's
    // two-digit year, 12/22/26, shows the fallback.
    const struct {
        const char* lcAll;
        const char* lcTime;
        const char* lang;
        const char* date;
    } cases[] = {
        {"", "de_DE.UTF-8", "xx_YY.UTF-8", "22.12.2026"},
        {"xx_YY.UTF-8", "en_US.UTF-8", "", "12/22/2026"},
        {"", "", "pt_BR.UTF-8", "22/12/2026"},
        {"xx_YY.UTF-8", "", "xx_YY.UTF-8", "12/22/26"},
    };
    for (const auto& c : cases) {
        qputenv("LC_ALL", c.lcAll);
        qputenv("LC_TIME", c.lcTime);
        qputenv("LANG", c.lang);
        // Called without a name, it takes the locale from the environment, so the variables must
        // be set before this line.
        const auto formats = ClockFormatsFromCLibrary();
        QCOMPARE(FormatClockDate(QDate(2026, 12, 22), formats, QLocale::c()), QString(c.date));
    }
    // The environment belongs to the whole process, so the saved values go back before the next
    // slot runs.
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_TIME", saved[1]);
    qputenv("LANG", saved[2]);
}

void ClockTest::creditText() {
    // 47 is 40 visible characters, indexes 0 to 39, plus 7 trailing blanks, indexes 40 to 46. A
    // changed text needs this length and the index 39 below adjusted together.
    QCOMPARE(kCreditText.size(), 47);
    QVERIFY(kCreditText.endsWith(QString(7, u' ')));
    QVERIFY(kCreditText.at(39) != u' ');  // exactly seven: the visible part ends before them
    QVERIFY(kCreditText.at(0) != u' ');
}

// Runs the tests without creating an application object, so code under test here can't depend on
// one. The moc include after it is needed because a class with Q_OBJECT is defined in a source
// file.
QTEST_APPLESS_MAIN(ClockTest)
#include "tst_clock.moc"
