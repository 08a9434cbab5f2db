/*
 * Turns the time and date patterns of three sources, a QLocale, the C library's LC_TIME and
 * Windows pictures, into ClockFormats in Qt's syntax, and formats the clock's time and date with
 * them. The C library and Windows patterns are first translated by QtPattern or
 * QtPatternOfPicture. Time patterns then pass through NormalisedLongTimeFormat, which rebuilds
 * them in one fixed shape: hour, minutes and seconds with one separator, and perhaps "Ap" at one
 * end, a blank away. FormatClockTime relies on that shape when it puts the designator texts in
 * place of "Ap". Those texts are set for 12-hour formats from LC_TIME or Windows; with a QLocale
 * they stay empty and Qt supplies its own.
 */
#include "Clock.h"

#ifdef _WIN32
#include "RegionalSettings.h"
#else
#include <langinfo.h>
#include <locale.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace limitcalc::ui {

const QString kCreditText = QStringLiteral("limitcalc - cálculo do limitador de pico       ");

namespace {

// One piece of a Qt time pattern: a field (a run of one pattern letter, or an
// AM/PM designator) or literal text (quoted text, punctuation, blanks and
// letters Qt does not treat as fields).
struct Piece {
    // Other covers the field letters z and t. They are kept as pieces of their own so that a
    // separator is not read across them.
    enum class Kind { Hour, Minute, Second, Designator, Other, Literal };
    Kind kind;
    QString text;  // literal text with quotes resolved; the field's letters
};

// The designator letters a and A are missing here because SplitPattern tests for them first.
bool IsFieldLetter(QChar c) {
    return c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u'z' || c == u't';
}

// Scans the pattern once from left to right. Neighbouring literals are merged into one piece,
// which lets SeparatorOf expect the separator in a single piece: "HH'h'mm" gives Hour "HH",
// Literal "h", Minute "mm".
std::vector<Piece> SplitPattern(const QString& pattern) {
    std::vector<Piece> pieces;
    auto addLiteral = [&pieces](const QString& text) {
        if (!pieces.empty() && pieces.back().kind == Piece::Kind::Literal) {
            pieces.back().text += text;
        } else {
            pieces.push_back({Piece::Kind::Literal, text});
        }
    };
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // '' outside quotes is one quote; inside, text runs to the next lone quote.
            if (i + 1 < n && pattern[i + 1] == u'\'') {
                addLiteral(QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString text;
            ++i;
            // A quote that is not closed takes the rest of the pattern as its text.
            while (i < n) {
                if (pattern[i] == u'\'') {
                    if (i + 1 < n && pattern[i + 1] == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += pattern[i++];
            }
            addLiteral(text);
        } else if (c == u'a' || c == u'A') {
            qsizetype length = 1;
            // Both the one-letter "a" and the two-letter "ap" are designators, in either case.
            if (i + 1 < n && (pattern[i + 1] == u'p' || pattern[i + 1] == u'P')) length = 2;
            pieces.push_back({Piece::Kind::Designator, pattern.mid(i, length)});
            i += length;
        } else if (IsFieldLetter(c)) {
            // A field is a run of the same character, so "Hh" would make two hour pieces and "HH"
            // makes one.
            qsizetype j = i;
            while (j < n && pattern[j] == c) ++j;
            Piece::Kind kind = Piece::Kind::Other;
            if (c == u'h' || c == u'H') kind = Piece::Kind::Hour;
            if (c == u'm') kind = Piece::Kind::Minute;
            if (c == u's') kind = Piece::Kind::Second;
            pieces.push_back({kind, pattern.mid(i, j - i)});
            i = j;
        } else {
            addLiteral(QString(c));
            ++i;
        }
    }
    return pieces;
}

// Returns an index and not a pointer, so that callers can compare positions: which field comes
// first, and how many pieces lie between two.
std::optional<std::size_t> Find(const std::vector<Piece>& pieces, Piece::Kind kind,
                                std::size_t from = 0) {
    for (std::size_t i = from; i < pieces.size(); ++i) {
        if (pieces[i].kind == kind) return i;
    }
    return std::nullopt;
}

// The literal text between the hour and the minutes, if that is a usable
// separator: not empty, no letters, nothing but literal text in between.
std::optional<QString> SeparatorOf(const QString& pattern) {
    const std::vector<Piece> pieces = SplitPattern(pattern);
    const auto hour = Find(pieces, Piece::Kind::Hour);
    if (!hour) return std::nullopt;
    const auto minute = Find(pieces, Piece::Kind::Minute, *hour + 1);
    // Exactly one piece may lie between hour and minutes: "Hmm" has none and is refused. That
    // piece might still be a field, as in "Hsmm", but its text is then made of letters and the
    // loop below refuses it.
    if (!minute || *minute != *hour + 2) return std::nullopt;
    const QString& text = pieces[*hour + 1].text;
    if (text.isEmpty()) return std::nullopt;
    for (const QChar c : text) {
        if (c.isLetter()) return std::nullopt;
    }
    return text;
}

}  // namespace

// Keeps four things from the long format: leading zero, 12 or 24 hours, the designator's side and
// the separator; everything else is rebuilt. "h:mm:ss AP" becomes "h:mm:ss Ap", "HH.mm.ss t" loses
// its zone and becomes "HH.mm.ss", and "AP h:mm" gains seconds as "Ap h:mm:ss".
QString NormalisedLongTimeFormat(const QString& longTimeFormat, const QString& shortTimeFormat) {
    const std::vector<Piece> pieces = SplitPattern(longTimeFormat);
    const auto hour = Find(pieces, Piece::Kind::Hour);
    const auto designator = Find(pieces, Piece::Kind::Designator);

    // A pattern with no hour field gets two digits.
    const bool leadingZero = !hour || pieces[*hour].text.size() >= 2;
    // The designator decides, not the case of the hour letter: Qt runs "hh" as a 24-hour field
    // when no designator is present, so "hh:mm" becomes "HH:mm:ss".
    const bool twelveHour = designator.has_value();
    const bool designatorFirst = designator && hour && *designator < *hour;

    // The long format's separator wins, then the short format's, then a colon. With "H'h'mm" and
    // "H.mm" the letter rules out the first, and the result is "H.mm.ss".
    QString separator = SeparatorOf(longTimeFormat)
                            .value_or(SeparatorOf(shortTimeFormat).value_or(QStringLiteral(":")));
    // A quote in the separator must stay a literal quote in Qt's syntax.
    separator.replace(u'\'', QStringLiteral("''"));

    QString hourField(leadingZero ? 2 : 1, twelveHour ? u'h' : u'H');
    QString result =
        hourField + separator + QStringLiteral("mm") + separator + QStringLiteral("ss");
    if (twelveHour) {
        // "Ap" gives the locale's own designator text, without a change of case.
        result = designatorFirst ? QStringLiteral("Ap ") + result : result + QStringLiteral(" Ap");
    }
    return result;
}

// The designators stay empty, which makes FormatClockTime leave "Ap" to Qt and the locale.
ClockFormats ClockFormatsFor(const QLocale& locale) {
    return {NormalisedLongTimeFormat(locale.timeFormat(QLocale::LongFormat),
                                     locale.timeFormat(QLocale::ShortFormat)),
            locale.dateFormat(QLocale::ShortFormat),
            {},
            {}};
}

namespace {

// Text as a literal of Qt's date and time patterns: runs in quotes, each
// quote character as a doubled quote outside them.
QString Quoted(const QString& text) {
    // Quoting keeps letters in plain text, such as h or d, from being read as fields. An empty
    // text gives an empty result, not a pair of quotes, since flush skips an empty run.
    QString result;
    QString run;
    auto flush = [&] {
        if (!run.isEmpty()) result += u'\'' + run + u'\'';
        run.clear();
    };
    for (const QChar c : text) {
        if (c == u'\'') {
            flush();
            result += QStringLiteral("''");
        } else {
            run += c;
        }
    }
    flush();
    return result;
}

// A strftime pattern of LC_TIME in Qt's syntax. Flags ('-', '_', '0', '^',
// '#') and widths are read past; '-' and '_' drop a leading zero.
QString QtPattern(const QString& format, const QString& ampmFormat, int depth = 0) {
    // Plain characters gather in literal until a field arrives; field() writes them out first, so
    // the order of the format is kept. "%d.%m.%Y" becomes dd'.'MM'.'yyyy, and "%-d/%-m" becomes
    // d'/'M.
    QString result;
    QString literal;
    auto flush = [&] {
        result += Quoted(literal);
        literal.clear();
    };
    auto field = [&](const QString& qt) {
        flush();
        result += qt;
    };
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A percent sign at the very end starts no directive and is kept as text.
        if (format[i] != u'%' || i + 1 == n) {
            literal += format[i];
            continue;
        }
        ++i;
        // Flags, width and the E and O modifiers are read in that order, which is the order
        // strftime expects. Thus "%Ey" is treated like "%y", and "%-I" gives "h" where "%I" gives
        // "hh".
        bool noPad = false;
        while (i < n && QStringView(u"-_0^#").contains(format[i])) {
            noPad = noPad || format[i] == u'-' || format[i] == u'_';
            ++i;
        }
        while (i < n && format[i].isDigit()) ++i;
        while (i < n && (format[i] == u'E' || format[i] == u'O')) ++i;
        // A directive cut off by the end of the format is dropped; the text gathered before it is
        // still written after the loop.
        if (i == n) break;
        auto two = [noPad](char16_t letter) { return QString(noPad ? 1 : 2, QChar(letter)); };
        switch (format[i].unicode()) {
            case u'd':
                field(two(u'd'));
                break;
            case u'e':
                field(QStringLiteral("d"));
                break;
            // The two syntaxes use the letter m the other way round: in strftime %m is the month
            // and %M the minutes, in Qt M is the month and m the minutes.
            case u'm':
                field(two(u'M'));
                break;
            case u'y':
                field(QStringLiteral("yy"));
                break;
            case u'Y':
                field(QStringLiteral("yyyy"));
                break;
            case u'b':
            case u'h':
                field(QStringLiteral("MMM"));
                break;
            case u'B':
                field(QStringLiteral("MMMM"));
                break;
            case u'a':
                field(QStringLiteral("ddd"));
                break;
            case u'A':
                field(QStringLiteral("dddd"));
                break;
            case u'D':
                field(QStringLiteral("MM/dd/yy"));
                break;
            case u'F':
                field(QStringLiteral("yyyy-MM-dd"));
                break;
            case u'H':
                field(two(u'H'));
                break;
            case u'k':
                field(QStringLiteral("H"));
                break;
            case u'I':
                field(two(u'h'));
                break;
            case u'l':
                field(QStringLiteral("h"));
                break;
            case u'M':
                field(two(u'm'));
                break;
            case u'S':
                field(two(u's'));
                break;
            case u'p':
            case u'P':
                field(QStringLiteral("AP"));
                break;
            case u'T':
                field(QStringLiteral("HH:mm:ss"));
                break;
            case u'R':
                field(QStringLiteral("HH:mm"));
                break;
            case u'r':
                // The locale's own 12-hour format is expanded in place, after the text in front of
                // it. The depth stops a format that itself contains %r from recursing without end:
                // at depth 1 the fixed pattern is used.
                if (depth == 0 && !ampmFormat.isEmpty()) {
                    flush();
                    result += QtPattern(ampmFormat, ampmFormat, depth + 1);
                } else {
                    field(QStringLiteral("hh:mm:ss AP"));
                }
                break;
            // In a time format the zone goes no further than this pattern, as
            // NormalisedLongTimeFormat rebuilds the time without it.
            case u'z':
            case u'Z':
                field(QStringLiteral("t"));
                break;
            case u'n':
            case u't':
                literal += u' ';
                break;
            case u'%':
                literal += u'%';
                break;
            default:
                break;  // fields the clock has no use for
        }
    }
    // Text after the last field is still waiting in literal.
    flush();
    return result;
}

#ifndef _WIN32
// LC_TIME's texts, in the UTF-8 the locales of the program's users have.
QString LangInfo(nl_item item, locale_t locale) {
    // fromUtf8 makes a copy, so the text stays valid after the locale is freed.
    return QString::fromUtf8(nl_langinfo_l(item, locale));
}
#endif

// A Windows date or time picture in Qt's syntax: runs of one field letter
// become the Qt field of that length, quoted text and other characters
// literals.
QString QtPatternOfPicture(const QString& picture) {
    // Works like QtPattern, but on pictures whose fields are runs of letters: "h:mm:ss tt" becomes
    // h':'mm':'ss' 'AP, and "d.M.yyyy" becomes d'.'M'.'yyyy.
    QString result;
    QString literal;
    const qsizetype n = picture.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = picture[i];
        if (c == u'\'') {
            // 'text', with '' for a quote inside or outside
            if (i + 1 < n && picture[i + 1] == u'\'') {
                literal += u'\'';
                i += 2;
                continue;
            }
            // With no closing quote, the text runs to the end of the picture.
            const qsizetype close = picture.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? n : close;
            literal += picture.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            continue;
        }
        if (!QStringView(u"dMyhHmstg").contains(c)) {
            literal += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < n && picture[i + run] == c) ++run;
        // i moves past the run before the era case below, which looks at the characters that
        // follow the run.
        i += run;
        if (c == u'g') {
            // The era is not shown by the clock, nor the blanks that join it.
            while (literal.endsWith(u' ')) literal.chop(1);
            while (i < n && picture[i] == u' ') ++i;
            continue;
        }
        // Written after the era case on purpose: there the literal must still be open so that its
        // trailing blanks can be removed. "yyyy gg" becomes "yyyy", with no blank left at the end.
        result += Quoted(literal);
        literal.clear();
        switch (c.unicode()) {
            case u'y':
                // Qt knows years of two or four digits, so one or two letters give "yy" and longer
                // runs "yyyy".
                result += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
                break;
            case u't':
                result += QStringLiteral("AP");
                break;
            case u'd':
            case u'M':
                // Four letters, the full name, are the longest form of day and month in Qt; a
                // longer run would be read as more than one field.
                result += QString(std::min<qsizetype>(run, 4), c);
                break;
            default:  // hours, minutes, seconds
                result += QString(std::min<qsizetype>(run, 2), c);
                break;
        }
    }
    result += Quoted(literal);
    return result;
}

}  // namespace

// Takes plain strings and touches no locale, so it gives the same result on any system. "%I:%M:%S
// %p" is translated to hh':'mm':'ss' 'AP and then normalised to "hh:mm:ss Ap". No short format is
// passed, so a time without a usable separator gets colons.
ClockFormats ClockFormatsFromLangInfo(const QString& dateFormat, const QString& timeFormat,
                                      const QString& timeFormatAmPm, const QString& am,
                                      const QString& pm) {
    const QString time = QtPattern(timeFormat, timeFormatAmPm);
    ClockFormats formats{
        NormalisedLongTimeFormat(time, QString()), QtPattern(dateFormat, {}), {}, {}};
    // "Ap" can come from nothing but a designator, because a separator with letters is refused.
    // For a 24-hour format the texts stay empty even if the locale has them; otherwise
    // FormatClockTime would reduce the hour to 12.
    if (formats.longTime.contains(QLatin1String("Ap"))) {
        formats.amDesignator = am;
        formats.pmDesignator = pm;
    }
    return formats;
}

// The Windows counterpart of ClockFormatsFromLangInfo, with the same two steps for the time and
// the same rule for the designators.
ClockFormats ClockFormatsFromWindowsPictures(const QString& shortDate, const QString& longTime,
                                             const QString& am, const QString& pm) {
    ClockFormats formats{NormalisedLongTimeFormat(QtPatternOfPicture(longTime), QString()),
                         QtPatternOfPicture(shortDate),
                         {},
                         {}};
    if (formats.longTime.contains(QLatin1String("Ap"))) {
        formats.amDesignator = am;
        formats.pmDesignator = pm;
    }
    return formats;
}

#ifdef _WIN32
// The locale name has no effect here: pictures and designators come from
// platform::UserTimeFormats. fromStdString reads the strings as UTF-8.
ClockFormats ClockFormatsFromCLibrary(const QByteArray&) {
    const platform::RegionalTimeFormats user = platform::UserTimeFormats();
    return ClockFormatsFromWindowsPictures(
        QString::fromStdString(user.shortDate), QString::fromStdString(user.longTime),
        QString::fromStdString(user.am), QString::fromStdString(user.pm));
}
#else
// Tries the names in turn and uses the first one that loads. newlocale builds a locale object of
// its own, so the locale of the process is not changed.
ClockFormats ClockFormatsFromCLibrary(const QByteArray& localeName) {
    // The name asked for, then the environment as a whole, then its LC_TIME
    // and LANG by themselves (LC_ALL may name a locale that does not load).
    std::vector<QByteArray> names;
    if (!localeName.isEmpty()) names.push_back(localeName);
    names.push_back(QByteArray(""));
    for (const char* variable : {"LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is unset or empty adds no name.
        if (value != nullptr && *value != '\0') names.push_back(QByteArray(value));
    }
    names.push_back(QByteArray("C"));
    for (const QByteArray& name : names) {
        const locale_t time =
            newlocale(LC_TIME_MASK, name.constData(), static_cast<locale_t>(nullptr));
        if (time == static_cast<locale_t>(nullptr)) continue;
        // The formats must be complete before freelocale, as the texts of nl_langinfo_l belong to
        // the locale.
        const ClockFormats formats = ClockFormatsFromLangInfo(
            LangInfo(D_FMT, time), LangInfo(T_FMT, time), LangInfo(T_FMT_AMPM, time),
            LangInfo(AM_STR, time), LangInfo(PM_STR, time));
        freelocale(time);
        return formats;
    }
    // Reached when none of the names loads; gives a 24-hour time and the date as month, day and
    // two-digit year.
    return ClockFormatsFromLangInfo(QStringLiteral("%m/%d/%y"), QStringLiteral("%H:%M:%S"), {}, {},
                                    {});
}
#endif

// With both designators empty the pattern goes to Qt as it is. Otherwise the hour is reduced to 12
// here and the designator becomes quoted text: with "hh:mm:ss Ap" and "PM", 13:05:09 is shown as
// "01:05:09 PM", and hour 0 as 12. One text is enough to choose this path, and the half of the day
// whose text is empty shows the time alone.
QString FormatClockTime(const QTime& time, const ClockFormats& formats, const QLocale& locale) {
    QString pattern = formats.longTime;
    QTime shown = time;
    if (!formats.amDesignator.isEmpty() || !formats.pmDesignator.isEmpty()) {
        // Without Qt's designator field Qt would run a 24-hour clock.
        shown.setHMS(time.hour() % 12 == 0 ? 12 : time.hour() % 12, time.minute(), time.second());
        // The designator field is at one end, one blank from the time.
        const QString designator = time.hour() < 12 ? formats.amDesignator : formats.pmDesignator;
        // An empty designator takes its blank with it, hence three characters; otherwise the two
        // letters are replaced and the blank stays.
        if (pattern.startsWith(QLatin1String("Ap "))) {
            pattern = designator.isEmpty() ? pattern.mid(3) : Quoted(designator) + pattern.mid(2);
        } else if (pattern.endsWith(QLatin1String(" Ap"))) {
            pattern =
                designator.isEmpty() ? pattern.chopped(3) : pattern.chopped(2) + Quoted(designator);
        }
    }
    return locale.toString(shown, pattern);
}

// shortDate is in Qt's syntax whichever source it came from, so no further translation is needed.
QString FormatClockDate(const QDate& date, const ClockFormats& formats, const QLocale& locale) {
    return locale.toString(date, formats.shortDate);
}

}  // namespace limitcalc::ui
