#include "NumberText.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#include "Extended.h"
#include "Failures.h"

namespace limitcalc {

// ---------------------------------------------------------------------------
// The decimal separator

namespace {
std::atomic<char> g_separator{'.'};
}  // namespace

char DecimalSeparator() { return g_separator.load(std::memory_order_relaxed); }

void SetDecimalSeparator(char separator) {
    g_separator.store(separator, std::memory_order_relaxed);
}

char SeparatorFromDecimalPoint(const char* decimalPoint) {
    if (decimalPoint == nullptr || decimalPoint[0] == '\0' || decimalPoint[1] != '\0') return '.';
    return decimalPoint[0];
}

// ---------------------------------------------------------------------------
// Reading a field text

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Mantissas with more significant digits than this, taken as one whole number,
// are beyond the extended range (about 1.19e4932, which has 4933 digits).
constexpr std::int64_t kExtendedDigits = 4933;

// The largest exponent at which the exponent digits are still taken.
constexpr int kExponentStop = 500;

// Whether a large decimal text in std::from_chars syntax lies beyond the range
// of Extended, rounding to nearest. Only called for magnitudes near the top.
bool BeyondExtended(const char* first, const char* last) {
#if LIMITCALC_NATIVE_EXTENDED && !defined(_WIN32)
    Extended value = 0;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc::result_out_of_range;
#else
    // (Also on Windows, where MinGW's std::from_chars reads a long double as
    // a double, out of range above 1.8e308.)
    return IsInf(SoftExtended::FromDecimal({first, static_cast<std::size_t>(last - first)}));
#endif
}

// A short normalised copy lives on the stack; a text of thousands of digits
// goes to the heap.
class NormalisedText {
public:
    explicit NormalisedText(std::size_t capacity) {
        if (capacity > sizeof(m_local)) {
            m_heap.resize(capacity);
            m_begin = m_heap.data();
        } else {
            m_begin = m_local;
        }
        m_end = m_begin;
    }
    NormalisedText(const NormalisedText&) = delete;
    NormalisedText& operator=(const NormalisedText&) = delete;

    void Append(const char* first, const char* last) {
        const std::size_t count = static_cast<std::size_t>(last - first);
        std::memcpy(m_end, first, count);
        m_end += count;
    }
    void Push(char c) { *m_end++ = c; }
    void AppendNumber(std::int64_t value) { m_end = std::to_chars(m_end, m_end + 24, value).ptr; }
    const char* begin() const { return m_begin; }
    const char* end() const { return m_end; }

private:
    char m_local[96];
    std::string m_heap;
    char* m_begin;
    char* m_end;
};

}  // namespace

double ReadNumber(std::string_view text, char separator) {
    const char* p = text.data();
    const char* const end = p + text.size();

    while (p != end && *p == ' ') ++p;

    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }

    const char* const intBegin = p;
    while (p != end && IsDigit(*p)) ++p;
    const char* const intEnd = p;
    const char* fracBegin = p;
    const char* fracEnd = p;
    bool hasSeparator = false;
    if (p != end && *p == separator) {
        hasSeparator = true;
        ++p;
        fracBegin = p;
        while (p != end && IsDigit(*p)) ++p;
        fracEnd = p;
    }
    if (intBegin == intEnd && !hasSeparator) throw EConvertError(text);

    int exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-')) {
            exponentNegative = *p == '-';
            ++p;
        }
        // A digit after the exponent has reached the stop is left over, and so
        // rejects the text below.
        while (p != end && IsDigit(*p) && exponent < kExponentStop) {
            exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        if (exponentNegative) exponent = -exponent;
    }

    while (p != end && *p == ' ') ++p;
    if (p != end) throw EConvertError(text);

    // The mantissa digits as one whole number: leading zeros carry nothing.
    const char* significant = intBegin;
    while (significant != intEnd && *significant == '0') ++significant;
    const bool intSignificant = significant != intEnd;
    if (!intSignificant) {
        significant = fracBegin;
        while (significant != fracEnd && *significant == '0') ++significant;
    }
    const std::int64_t fracDigits = fracEnd - fracBegin;
    const std::int64_t digitCount =
        intSignificant ? (intEnd - significant) + fracDigits : (fracEnd - significant);
    if (digitCount == 0) return negative ? -0.0 : 0.0;

    // The value is digits x 10^scale, and 10^(magnitude-1) <= value < 10^magnitude.
    const std::int64_t scale = exponent - fracDigits;
    const std::int64_t magnitude = digitCount + scale;

    NormalisedText normal(static_cast<std::size_t>(digitCount) + 32);
    if (intSignificant) {
        normal.Append(significant, intEnd);
        normal.Append(fracBegin, fracEnd);
    } else {
        normal.Append(significant, fracEnd);
    }
    const char* const digitsEnd = normal.end();

    if (digitCount > kExtendedDigits ||
        (digitCount == kExtendedDigits && BeyondExtended(normal.begin(), digitsEnd))) {
        throw EConvertError(text);
    }

    normal.Push('e');
    normal.AppendNumber(scale);

    if (magnitude > kExtendedDigits ||
        (magnitude == kExtendedDigits && BeyondExtended(normal.begin(), normal.end()))) {
        throw EConvertError(text);
    }

    double value = 0;
    const auto result = std::from_chars(normal.begin(), normal.end(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // std::from_chars reports both ends of the range this way and leaves
        // the value alone; the decimal magnitude tells which end it was.
        if (magnitude > 0) throw EOverflow();
        value = 0;
    } else if (result.ec != std::errc()) {
        throw EConvertError(text);
    }
    return negative ? -value : value;
}

// ---------------------------------------------------------------------------
// The decimal form

namespace {

// |x| rounded to 18 significant digits, nearest with ties to even, as
// 0.d1...d18 x 10^exponent. std::to_chars works from the exact binary value.
struct EighteenDigits {
    char digits[18];
    int exponent;

    explicit EighteenDigits(double x) {
        char buffer[40];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), std::fabs(x),
                                          std::chars_format::scientific, 17);
        // buffer holds "d.ddddddddddddddddde+XX"
        digits[0] = buffer[0];
        std::memcpy(digits + 1, buffer + 2, 17);
        const char* p = buffer + 20;  // after 'e'
        const bool negativeExponent = *p == '-';
        ++p;
        int value = 0;
        for (; p != result.ptr; ++p) value = value * 10 + (*p - '0');
        exponent = (negativeExponent ? -value : value) + 1;
    }
};

// A decimal form held without allocation while a text is laid out.
struct ShortForm {
    bool negative = false;
    int exponent = 0;
    int length = 0;
    char digits[18];

    std::string_view Digits() const { return {digits, static_cast<std::size_t>(length)}; }
};

// Reduces the 18 digits to n, half away from zero, and drops trailing zeros.
ShortForm Reduce(bool negative, const EighteenDigits& full, int n) {
    ShortForm form;
    char* const digits = form.digits;
    std::memcpy(digits, full.digits, sizeof(form.digits));
    int exponent = full.exponent;
    int length = 18;
    if (n < 18) {
        length = n < 0 ? 0 : n;
        if (n >= 0 && digits[n] >= '5') {
            int i = n - 1;
            while (i >= 0 && digits[i] == '9') --i;
            if (i < 0) {
                digits[0] = '1';
                length = 1;
                ++exponent;
            } else {
                ++digits[i];
                length = i + 1;
            }
        }
    }
    while (length > 0 && digits[length - 1] == '0') --length;
    form.length = length;
    form.exponent = exponent;
    form.negative = negative && length > 0;
    return form;
}

void AppendZeros(std::string& text, int count) {
    if (count > 0) text.append(static_cast<std::size_t>(count), '0');
}

std::string NonFiniteText(double x) {
    if (std::isnan(x)) return "NAN";
    return x < 0 ? "-INF" : "INF";
}

}  // namespace

DecimalForm DecimalForm::Of(double x, int n) {
    if (x == 0 || !std::isfinite(x)) return DecimalForm{};
    const ShortForm reduced = Reduce(x < 0, EighteenDigits(x), n);
    return DecimalForm{reduced.negative, reduced.exponent, std::string(reduced.Digits())};
}

std::string NumberText(double x, char separator) {
    if (!std::isfinite(x)) return NonFiniteText(x);
    if (x == 0) return "0";
    const ShortForm form = Reduce(x < 0, EighteenDigits(x), 15);

    std::string text;
    if (form.negative) text += '-';
    const std::string_view digits = form.Digits();
    const int count = static_cast<int>(digits.size());
    const int e = form.exponent;
    if (e > 15 || e < -3) {
        text += digits[0];
        if (count > 1) {
            text += separator;
            text += digits.substr(1);
        }
        text += 'E';
        const int shown = e - 1;
        if (shown < 0) text += '-';
        char buffer[8];
        const auto result =
            std::to_chars(buffer, buffer + sizeof(buffer), shown < 0 ? -shown : shown);
        text.append(buffer, result.ptr);
    } else if (e <= 0) {
        text += '0';
        text += separator;
        AppendZeros(text, -e);
        text += digits;
    } else {
        if (count >= e) {
            text += digits.substr(0, static_cast<std::size_t>(e));
        } else {
            text += digits;
            AppendZeros(text, e - count);
        }
        if (count > e) {
            text += separator;
            text += digits.substr(static_cast<std::size_t>(e));
        }
    }
    return text;
}

std::string PatternText(double x, Pattern pattern, char separator) {
    if (!std::isfinite(x)) return NonFiniteText(x);
    if (x == 0) return {};
    const int decimals = pattern == Pattern::OneDecimal ? 1 : 2;
    const EighteenDigits full(x);
    if (full.exponent > 18) return NumberText(x, separator);
    const int n = full.exponent + decimals;
    if (n < 0) return {};

    const ShortForm form = Reduce(x < 0, full, n);
    std::string text;
    if (form.length == 0) {
        text += separator;
        AppendZeros(text, decimals);
        return text;
    }
    if (form.negative) text += '-';
    const std::string_view digits = form.Digits();
    const int count = static_cast<int>(digits.size());
    const int e = form.exponent;
    int used = 0;
    if (e > 0) {
        if (count >= e) {
            text += digits.substr(0, static_cast<std::size_t>(e));
            used = e;
        } else {
            text += digits;
            AppendZeros(text, e - count);
            used = count;
        }
    }
    if (count > used) {
        text += separator;
        AppendZeros(text, -e);
        text += digits.substr(static_cast<std::size_t>(used));
    }
    return text;
}

// ---------------------------------------------------------------------------
// Label texts and readout captions

std::string ImpedanceText(double resultingImpedance, char separator) {
    return NumberText(resultingImpedance, separator) + " ohms";
}

std::string PowerText(double totalPower, char separator) {
    return NumberText(totalPower, separator) + " W";
}

namespace {

// The ordering of two decimal magnitudes 0.digits x 10^exponent, digits without
// leading or trailing zeros (empty for zero).
int CompareMagnitudes(const std::string& aDigits, int aExponent, const std::string& bDigits,
                      int bExponent) {
    if (aDigits.empty() || bDigits.empty()) {
        return aDigits.empty() ? (bDigits.empty() ? 0 : -1) : 1;
    }
    if (aExponent != bExponent) return aExponent < bExponent ? -1 : 1;
    const int order = aDigits.compare(bDigits);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void TrimZeros(std::string& digits, int& exponent) {
    std::size_t first = 0;
    while (first < digits.size() && digits[first] == '0') ++first;
    digits.erase(0, first);
    exponent -= static_cast<int>(first);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

// A readout bound: an exact decimal number, the double nearest to it and the
// side of the bound on which that double lies. The exact value of any double x
// then compares with the bound as x compares with the nearest double, except
// for the nearest double itself, which takes its recorded side.
class DecimalBound {
public:
    explicit DecimalBound(std::string_view decimal) {
        std::from_chars(decimal.data(), decimal.data() + decimal.size(), m_nearest);

        // The bound as sign and magnitude.
        bool boundNegative = false;
        std::string boundDigits;
        int boundExponent = 0;
        bool afterPoint = false;
        for (char c : decimal) {
            if (c == '-') {
                boundNegative = true;
            } else if (c == '.') {
                afterPoint = true;
            } else {
                boundDigits += c;
                if (!afterPoint) ++boundExponent;
            }
        }
        TrimZeros(boundDigits, boundExponent);

        // The exact value of the nearest double: 800 significant digits cover
        // every double's full expansion.
        std::string exact(820, '\0');
        const auto result = std::to_chars(exact.data(), exact.data() + exact.size(),
                                          std::fabs(m_nearest), std::chars_format::scientific, 800);
        exact.resize(static_cast<std::size_t>(result.ptr - exact.data()));
        const std::size_t e = exact.find('e');
        std::string nearestDigits = exact.substr(0, 1) + exact.substr(2, e - 2);
        int nearestExponent = 0;
        const char* exponentText = exact.data() + e + 1;
        if (*exponentText == '+') ++exponentText;
        std::from_chars(exponentText, exact.data() + exact.size(), nearestExponent);
        ++nearestExponent;
        if (m_nearest == 0) nearestDigits.clear();
        TrimZeros(nearestDigits, nearestExponent);

        const int magnitudeOrder =
            CompareMagnitudes(nearestDigits, nearestExponent, boundDigits, boundExponent);
        // Nearest and bound have the same sign unless the bound is zero.
        m_side = boundNegative ? -magnitudeOrder : magnitudeOrder;
    }

    // -1, 0 or 1 as the exact value of x lies below, at or above the bound.
    int Compare(double x) const {
        if (x < m_nearest) return -1;
        if (x > m_nearest) return 1;
        return m_side;
    }

private:
    double m_nearest = 0;
    int m_side = 0;
};

const DecimalBound& Bound099() {
    static const DecimalBound bound("0.99");
    return bound;
}
const DecimalBound& Bound09() {
    static const DecimalBound bound("0.9");
    return bound;
}
const DecimalBound& BoundMinus099() {
    static const DecimalBound bound("-0.99");
    return bound;
}
const DecimalBound& BoundMinus01() {
    static const DecimalBound bound("-0.1");
    return bound;
}
const DecimalBound& BoundMinus001() {
    static const DecimalBound bound("-0.01");
    return bound;
}

constexpr Pattern kTimePattern = Pattern::TwoDecimals;
constexpr Pattern kLevelPattern = Pattern::OneDecimal;

}  // namespace

std::string AttackReadout(double attackMs, char separator) {
    const char* before = Bound099().Compare(attackMs) <= 0 ? "ATTACK = 0" : "ATTACK = ";
    return before + PatternText(attackMs, kTimePattern, separator) + "ms";
}

std::string ReleaseReadout(double releaseMs, char separator) {
    const std::string number = PatternText(releaseMs, kTimePattern, separator);
    bool leadingZero = Bound09().Compare(releaseMs) < 0;
    // From 0.9 up to 1 the caption follows the number: a leading "0" only where
    // the pattern starts with the separator, so no caption reads "1" after a 0.
    if (!leadingZero && releaseMs < 1) leadingZero = !number.empty() && number[0] == separator;
    return (leadingZero ? "RELEASE = 0" : "RELEASE = ") + number + " ms";
}

std::string ThresholdReadout(double thresholdLevel, std::string_view levelUnit, char separator) {
    const double t = thresholdLevel;
    std::string text;
    if (t >= 0 && Bound09().Compare(t) < 0) {
        text = "THRESHOLD = 0" + PatternText(t, kLevelPattern, separator);
    } else if (BoundMinus099().Compare(t) > 0 && BoundMinus01().Compare(t) < 0) {
        text = "THRESHOLD = - 0" + PatternText(-t, kLevelPattern, separator);
    } else if (t < 0 && BoundMinus001().Compare(t) > 0) {
        // Too small to show a digit: reads as zero rather than a bare unit.
        text = "THRESHOLD = 0";
    } else {
        text = "THRESHOLD = " + PatternText(t, kLevelPattern, separator);
    }
    text += levelUnit;
    return text;
}

}  // namespace limitcalc
