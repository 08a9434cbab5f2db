#pragma once

// The status bar clock's texts: the time in the user's long time format, the
// date in the short date format, and the fixed credit text. The window reads
// the formats from the C library's LC_TIME (ClockFormatsFromCLibrary) and
// calls the formatting once a tick.

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace limitcalc::ui {

// The two patterns of the clock, in Qt's date and time format syntax. The time
// pattern is always hour, separator, two-digit minutes, separator, two-digit
// seconds, with the AM/PM designator (Qt's "Ap": the locale's own text) one
// blank before or after it on a 12-hour clock. Never milliseconds, never a
// time zone.
struct ClockFormats {
    QString longTime;   // "h:mm:ss Ap" (en_US), "HH:mm:ss" (pt_BR), "Ap h:mm:ss" (ko_KR)
    QString shortDate;  // "M/d/yy" (en_US), "dd/MM/yyyy" (pt_BR), "dd.MM.yy" (de_DE)
    // The AM and PM designators of the regional settings; both empty: the
    // QLocale's own.
    QString amDesignator;
    QString pmDesignator;

    bool operator==(const ClockFormats&) const = default;
};

// Normalises a locale's long time pattern to the clock's rule. The hour field
// keeps its leading-zero choice and becomes a 12-hour field when the pattern
// has an AM/PM designator, which keeps its side. The time separator is the
// text between hour and minutes; when that holds letters it is taken from the
// short time pattern instead, else ":".
//   ("h:mm:ss AP t", "h:mm AP")          -> "h:mm:ss Ap"
//   ("HH:mm:ss t", "HH:mm")              -> "HH:mm:ss"
//   ("H.mm.ss t", "H.mm")                -> "H.mm.ss"
//   ("AP h시 m분 s초 t", "AP h:mm")      -> "Ap h:mm:ss"
//   ("HH 'h' mm 'min' ss 's' t", "HH 'h' mm") -> "HH:mm:ss"
QString NormalisedLongTimeFormat(const QString& longTimeFormat, const QString& shortTimeFormat);

// The clock's formats of a locale: its long time pattern normalised, its short
// date pattern as it stands.
//   QLocale("en_US") -> {"h:mm:ss Ap", "M/d/yy"}
ClockFormats ClockFormatsFor(const QLocale& locale);

// The clock's formats from the C library's LC_TIME fields, the same place the
// decimal separator comes from: the date pattern from D_FMT; the time from
// T_FMT, or from T_FMT_AMPM where T_FMT is "%r", normalised as above (a
// 12-hour hour field or %p makes a 12-hour clock); AM_STR and PM_STR as the
// designators. strftime conversions become Qt fields, other text literals.
//   ("%m/%d/%Y", "%r", "%I:%M:%S %p", "AM", "PM")
//       -> {"hh:mm:ss Ap", "MM'/'dd'/'yyyy", "AM", "PM"}
//   ("%d.%m.%Y", "%T", "", "", "")  -> {"HH:mm:ss", "dd'.'MM'.'yyyy", "", ""}
ClockFormats ClockFormatsFromLangInfo(const QString& dateFormat, const QString& timeFormat,
                                      const QString& timeFormatAmPm, const QString& am,
                                      const QString& pm);

// The clock's formats from Windows regional settings' pictures: the short
// date (d, dd, M, MM, y, yy, yyyy; ddd, MMM and longer names as well), the
// long time (h, hh 12-hour, H, HH 24-hour, m, mm, s, ss, t or tt the AM/PM
// designator), text in single quotes or outside the letters literal, eras
// (g) left out; the time normalised as above, the designators kept where
// the clock runs 12 hours.
//   ("M/d/yyyy", "h:mm:ss tt", "AM", "PM") -> {"h:mm:ss Ap", "M'/'d'/'yyyy", "AM", "PM"}
//   ("dd/MM/yyyy", "HH:mm:ss", "", "")     -> {"HH:mm:ss", "dd'/'MM'/'yyyy", "", ""}
ClockFormats ClockFormatsFromWindowsPictures(const QString& shortDate, const QString& longTime,
                                             const QString& am, const QString& pm);

// The clock's formats of the C library's LC_TIME, read through a locale
// object of that category alone (newlocale, nl_langinfo_l), so the process's
// own locale stays as it is. An empty name takes LC_TIME from the
// environment (LC_ALL, LC_TIME, LANG; a broken LANG does not matter when
// LC_TIME is valid); a name that does not load falls back to the
// environment, a broken LC_ALL to LC_TIME, then LANG, then "C".
//   "de_DE.UTF-8" -> {"HH:mm:ss", "dd'.'MM'.'yyyy", "", ""}
// On Windows the name is not used: the formats come from the user's regional
// settings (ClockFormatsFromWindowsPictures).
ClockFormats ClockFormatsFromCLibrary(const QByteArray& localeName = QByteArray());

// The time of day in the clock's time pattern, with the locale's digits and
// the formats' AM/PM designators (the locale's where the formats have none).
//   (00:05:09, {"h:mm:ss Ap", ...}, en_US) -> "12:05:09 AM"
//   (13:05:09, {"hh:mm:ss Ap", "", "vorm.", "nachm."}, de_DE) -> "01:05:09 nachm."
//   (13:05:09, {"HH:mm:ss", ...}, pt_BR)   -> "13:05:09"
QString FormatClockTime(const QTime& time, const ClockFormats& formats, const QLocale& locale);

// The date in the clock's short date pattern, with the locale's digits.
//   (2026-01-02, {..., "dd/MM/yyyy"}, pt_BR) -> "02/01/2026"
QString FormatClockDate(const QDate& date, const ClockFormats& formats, const QLocale& locale);

// The credit text of the right-hand panel: 47 characters, the last seven of
// them blanks, so that right-justified it ends seven blank widths short of the
// bar's right end.
extern const QString kCreditText;

}  // namespace limitcalc::ui
