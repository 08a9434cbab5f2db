#pragma once

// The status bar clock's texts: the time in the user's long time format, the
// date in the short date format, and the fixed credit text. Pure formatting;
// the window reads the formats from its locale and calls these once a tick.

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

// The time of day in the clock's time pattern, with the locale's digits and
// AM/PM designators.
//   (00:05:09, {"h:mm:ss Ap", ...}, en_US) -> "12:05:09 AM"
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
