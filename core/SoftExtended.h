#pragma once

#include <bit>
#include <compare>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace limitcalc {

// The x87 extended format in software, for targets whose long double is
// something else (IEEE binary128, a double-double, plain double): a sign, a
// 15-bit biased exponent and a 64-bit significand with an explicit leading
// bit, the same range, subnormals and infinities. Every operation and
// conversion rounds to nearest, ties to even, as the x87 unit does at 64-bit
// precision, so each result has the same bits as long double on x86.
class SoftExtended {
public:
    static constexpr int kBias = 16383;
    static constexpr std::uint16_t kMaxBiasedExponent = 0x7fff;
    static constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

    constexpr SoftExtended() = default;
    // Exact.
    SoftExtended(double value);  // NOLINT: as implicit as double -> long double
    template <typename Integer>
    requires std::is_integral_v<Integer>
    constexpr SoftExtended(Integer value) {  // NOLINT
        const bool negative = value < 0;
        std::uint64_t magnitude = static_cast<std::uint64_t>(value);
        if (negative) magnitude = 0 - magnitude;
        *this = FromScaledInteger(negative, magnitude, 0);
    }
    // Rounded to nearest where long double holds more than 64 bits.
    explicit SoftExtended(long double value);

    // Rounded to nearest, ties to even, with the subnormals and infinities of
    // the target format.
    explicit operator double() const;
    explicit operator long double() const;

    // The value of the fields: (-1)^negative x significand x 2^(e - bias - 63),
    // with e = 1 for the subnormals and zero (biased exponent 0).
    static constexpr SoftExtended FromFields(bool negative, std::uint16_t biasedExponent,
                                             std::uint64_t significand) {
        SoftExtended x;
        x.m_significand = significand;
        x.m_signAndExponent =
            static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (biasedExponent & 0x7fff));
        return x;
    }
    constexpr bool Negative() const { return (m_signAndExponent & 0x8000) != 0; }
    constexpr std::uint16_t BiasedExponent() const { return m_signAndExponent & 0x7fff; }
    constexpr std::uint64_t Significand() const { return m_significand; }

    // (-1)^negative x magnitude x 2^exponent, exact when the value fits the
    // format (bits below the subnormal range are cut, an infinity beyond the
    // top); for constants and values already rounded to the format.
    static constexpr SoftExtended FromScaledInteger(bool negative, std::uint64_t magnitude,
                                                    int exponent) {
        if (magnitude == 0) return FromFields(negative, 0, 0);
        const int shift = std::countl_zero(magnitude);
        std::uint64_t significand = magnitude << shift;
        int biased = exponent - shift + 63 + kBias;
        if (biased >= kMaxBiasedExponent)
            return FromFields(negative, kMaxBiasedExponent, kLeadingBit);
        if (biased < 1) {
            significand = 1 - biased < 64 ? significand >> (1 - biased) : 0;
            biased = 0;
        }
        return FromFields(negative, static_cast<std::uint16_t>(biased), significand);
    }

    // The decimal text (std::from_chars syntax, no sign) rounded to nearest:
    // an infinity beyond the range, a subnormal or 0 below it.
    static SoftExtended FromDecimal(std::string_view text);

    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a, SoftExtended b);
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
    friend constexpr SoftExtended operator-(SoftExtended a) {
        a.m_signAndExponent ^= 0x8000;
        return a;
    }
    SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
    SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
    SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

    // IEEE comparisons: a NaN is unordered with everything, -0 == +0.
    friend std::partial_ordering operator<=>(SoftExtended a, SoftExtended b);
    friend bool operator==(SoftExtended a, SoftExtended b) {
        return (a <=> b) == std::partial_ordering::equivalent;
    }

    friend SoftExtended Sqrt(SoftExtended x);
    friend constexpr SoftExtended Abs(SoftExtended x) {
        x.m_signAndExponent &= 0x7fff;
        return x;
    }
    friend constexpr bool IsNaN(SoftExtended x) {
        return x.BiasedExponent() == kMaxBiasedExponent && x.m_significand != kLeadingBit;
    }
    friend constexpr bool IsInf(SoftExtended x) {
        return x.BiasedExponent() == kMaxBiasedExponent && x.m_significand == kLeadingBit;
    }

private:
    std::uint64_t m_significand = 0;
    std::uint16_t m_signAndExponent = 0;
};

namespace soft_extended_literal {

constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A hexadecimal floating literal ("0x9.a2p-5") or a decimal integer ("300"),
// which must be exact in the format; anything else stops the compilation.
consteval SoftExtended Parse(std::string_view text) {
    std::uint64_t significand = 0;
    int exponent = 0;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    std::size_t i = hex ? 2 : 0;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'') continue;
        if (c == '.' && hex) {
            afterPoint = true;
            continue;
        }
        const int digit = hex ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) break;
        if (hex) {
            if (significand >> 60 != 0) throw "more than 64 significant bits";
            significand = significand << 4 | static_cast<std::uint64_t>(digit);
            if (afterPoint) exponent -= 4;
        } else {
            if (significand > (~std::uint64_t{0} - 9) / 10) throw "more than 64 bits";
            significand = significand * 10 + static_cast<std::uint64_t>(digit);
        }
    }
    if (i < text.size()) {
        if (!hex || (text[i] != 'p' && text[i] != 'P')) throw "only hexadecimal or integers";
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        int binary = 0;
        for (; i < text.size(); ++i) binary = binary * 10 + (text[i] - '0');
        exponent += negative ? -binary : binary;
    }
    const SoftExtended value = SoftExtended::FromScaledInteger(false, significand, exponent);
    // Inexact below the subnormal range or beyond the top: refused.
    const int trailing = significand == 0 ? 0 : std::countr_zero(significand);
    if (significand != 0 && exponent + trailing < -16445) throw "below the subnormal range";
    if (value.BiasedExponent() >= SoftExtended::kMaxBiasedExponent) throw "beyond the range";
    return value;
}

}  // namespace soft_extended_literal

}  // namespace limitcalc

// Its limits as those of long double on x86.
template <>
class std::numeric_limits<limitcalc::SoftExtended> {
    using T = limitcalc::SoftExtended;

public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr bool is_iec559 = true;
    static constexpr int radix = 2;
    static constexpr int digits = 64;
    static constexpr int min_exponent = -16381;
    static constexpr int max_exponent = 16384;
    static constexpr std::float_round_style round_style = std::round_to_nearest;

    static constexpr T min() { return T::FromFields(false, 1, T::kLeadingBit); }
    static constexpr T max() { return T::FromFields(false, 0x7ffe, ~std::uint64_t{0}); }
    static constexpr T lowest() { return -max(); }
    static constexpr T epsilon() { return T::FromFields(false, T::kBias - 63, T::kLeadingBit); }
    static constexpr T denorm_min() { return T::FromFields(false, 0, 1); }
    static constexpr T infinity() { return T::FromFields(false, 0x7fff, T::kLeadingBit); }
    static constexpr T quiet_NaN() { return T::FromFields(false, 0x7fff, std::uint64_t{3} << 62); }
};
