#include "Clock.h"

#include <optional>
#include <vector>

namespace limitcalc::ui {

const QString kCreditText = QStringLiteral("limitcalc - cálculo do limitador de pico       ");

namespace {

// One piece of a Qt time pattern: a field (a run of one pattern letter, or an
// AM/PM designator) or literal text (quoted text, punctuation, blanks and
// letters Qt does not treat as fields).
struct Piece {
    enum class Kind { Hour, Minute, Second, Designator, Other, Literal };
    Kind kind;
    QString text;  // literal text with quotes resolved; the field's letters
};

bool IsFieldLetter(QChar c) {
    return c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u'z' || c == u't';
}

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
            if (i + 1 < n && (pattern[i + 1] == u'p' || pattern[i + 1] == u'P')) length = 2;
            pieces.push_back({Piece::Kind::Designator, pattern.mid(i, length)});
            i += length;
        } else if (IsFieldLetter(c)) {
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
    if (!minute || *minute != *hour + 2) return std::nullopt;
    const QString& text = pieces[*hour + 1].text;
    if (text.isEmpty()) return std::nullopt;
    for (const QChar c : text) {
        if (c.isLetter()) return std::nullopt;
    }
    return text;
}

}  // namespace

QString NormalisedLongTimeFormat(const QString& longTimeFormat, const QString& shortTimeFormat) {
    const std::vector<Piece> pieces = SplitPattern(longTimeFormat);
    const auto hour = Find(pieces, Piece::Kind::Hour);
    const auto designator = Find(pieces, Piece::Kind::Designator);

    const bool leadingZero = !hour || pieces[*hour].text.size() >= 2;
    const bool twelveHour = designator.has_value();
    const bool designatorFirst = designator && hour && *designator < *hour;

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

ClockFormats ClockFormatsFor(const QLocale& locale) {
    return {NormalisedLongTimeFormat(locale.timeFormat(QLocale::LongFormat),
                                     locale.timeFormat(QLocale::ShortFormat)),
            locale.dateFormat(QLocale::ShortFormat)};
}

QString FormatClockTime(const QTime& time, const ClockFormats& formats, const QLocale& locale) {
    return locale.toString(time, formats.longTime);
}

QString FormatClockDate(const QDate& date, const ClockFormats& formats, const QLocale& locale) {
    return locale.toString(date, formats.shortDate);
}

}  // namespace limitcalc::ui
