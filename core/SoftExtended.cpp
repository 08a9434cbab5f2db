/*
 * Floating-point arithmetic on a format with an explicit 64-bit significand, done in integers so
 * that results do not depend on the host's own floating point. An operation first settles NaNs,
 * infinities and zeros, then unpacks its operands to integer significand times power of two. Sums,
 * products and quotients are formed in 128 bits, exactly or with a note of what was lost, and
 * rounded once by Round; square roots do their own final rounding. Decimal text is read through
 * MPFR, and two functions at the end carry values to and from MPFR numbers.
 */
#include "SoftExtended.h"

#include <mpfr.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ExtendedMpfr.h"

namespace limitcalc {

namespace {

#if defined(__SIZEOF_INT128__) && !defined(LIMITCALC_PORTABLE_U128)
// Defining LIMITCALC_PORTABLE_U128 selects the class below even where the compiler has a native
// type. __extension__ keeps pedantic builds from warning about the non-standard type.
__extension__ typedef unsigned __int128 U128;
#else
// An unsigned 128-bit integer for compilers without one (32-bit targets):
// the operations below need, slower but with the same results. Division
// takes a divisor below 2^64.
class U128 {
public:
    // Implicit on purpose: expressions such as `x != 0` or U128 times a 64-bit integer rely on it,
    // as they do with the native type.
    constexpr U128(std::uint64_t low = 0) : m_high(0), m_low(low) {}  // NOLINT
    explicit constexpr operator std::uint64_t() const { return m_low; }
    // May round, and values near 2^128 can become 2^128 itself. SquareRootFloor uses it just for a
    // first estimate and allows for both.
    explicit operator double() const {
        return static_cast<double>(m_high) * 0x1p64 + static_cast<double>(m_low);
    }

    friend U128 operator<<(U128 x, int n) {
        // Shifting a 64-bit word by 64 is undefined, so n = 0 must not reach the last line, where
        // 64 - n would be 64. n must be below 128.
        if (n == 0) return x;
        if (n >= 64) return Make(x.m_low << (n - 64), 0);
        return Make(x.m_high << n | x.m_low >> (64 - n), x.m_low << n);
    }
    friend U128 operator>>(U128 x, int n) {
        if (n == 0) return x;
        if (n >= 64) return Make(0, x.m_high >> (n - 64));
        return Make(x.m_high >> n, x.m_low >> n | x.m_high << (64 - n));
    }
    friend U128 operator|(U128 a, U128 b) { return Make(a.m_high | b.m_high, a.m_low | b.m_low); }
    friend U128 operator&(U128 a, U128 b) { return Make(a.m_high & b.m_high, a.m_low & b.m_low); }
    friend U128 operator+(U128 a, U128 b) {
        // An unsigned sum that wrapped is smaller than either operand, which is how the carry is
        // seen: low words 2^64 - 1 and 1 give 0, and 0 < 2^64 - 1 adds 1 to the high word.
        const std::uint64_t low = a.m_low + b.m_low;
        return Make(a.m_high + b.m_high + (low < a.m_low ? 1 : 0), low);
    }
    friend U128 operator-(U128 a, U128 b) {
        return Make(a.m_high - b.m_high - (a.m_low < b.m_low ? 1 : 0), a.m_low - b.m_low);
    }
    // The low 128 bits of the product.
    friend U128 operator*(U128 a, U128 b) {
        // Schoolbook product of 32-bit halves. The middle column adds three numbers below 2^32, so
        // it cannot overflow, and its upper part is the carry into the high word. The product of
        // the two high words weighs 2^128 and is left out.
        const std::uint64_t a0 = a.m_low & 0xffffffffu, a1 = a.m_low >> 32;
        const std::uint64_t b0 = b.m_low & 0xffffffffu, b1 = b.m_low >> 32;
        const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
        const std::uint64_t low = (middle << 32) | (p00 & 0xffffffffu);
        const std::uint64_t high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32) +
                                   a.m_high * b.m_low + a.m_low * b.m_high;
        return Make(high, low);
    }
    friend U128 operator/(U128 n, U128 d) { return Divide(n, d, false); }
    friend U128 operator%(U128 n, U128 d) { return Divide(n, d, true); }
    friend bool operator==(U128 a, U128 b) { return a.m_high == b.m_high && a.m_low == b.m_low; }
    friend std::strong_ordering operator<=>(U128 a, U128 b) {
        return a.m_high != b.m_high ? a.m_high <=> b.m_high : a.m_low <=> b.m_low;
    }

private:
    static U128 Make(std::uint64_t high, std::uint64_t low) {
        U128 x;
        x.m_high = high;
        x.m_low = low;
        return x;
    }
    // Bit by bit; the remainder stays below d < 2^64, so doubling it fits.
    static U128 Divide(U128 n, U128 d, bool remainder) {
        U128 q;
        U128 r;
        for (int i = 127; i >= 0; --i) {
            // Bring down the next bit of n, then subtract d if it fits. For 7 / 2 the last three
            // steps give remainders 1, 3 - 2 = 1 and 3 - 2 = 1 with quotient bits 0, 1, 1:
            // quotient 3, remainder 1.
            r = r << 1 | ((n >> i).m_low & 1);
            if (r >= d) {
                r = r - d;
                q = q | U128(1) << i;
            }
        }
        return remainder ? r : q;
    }

    std::uint64_t m_high;
    std::uint64_t m_low;
};
#endif

constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};
// The significand of the quiet NaN an invalid operation gives (x87's "real
// indefinite", negative).
constexpr std::uint64_t kDefaultNaN = std::uint64_t{3} << 62;

// A finite value as significand x 2^exponent (the significand is not
// normalised for subnormals and zero).
struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

// For finite values. A biased exponent of 0 counts as 1, because subnormals have the same scale as
// the smallest normal numbers. The 63 makes the significand an integer: 1.0 becomes 2^63 x 2^-63.
Unpacked Unpack(SoftExtended x) {
    const int biased = x.BiasedExponent();
    return {x.Negative(), (biased == 0 ? 1 : biased) - SoftExtended::kBias - 63, x.Significand()};
}

// The leading bit is stored explicitly, so an infinity carries it too. A zero significand
// therefore means a zero, a test that the multiplication and comparison rely on.
SoftExtended Infinity(bool negative) {
    return SoftExtended::FromFields(negative, SoftExtended::kMaxBiasedExponent,
                                    SoftExtended::kLeadingBit);
}
SoftExtended Zero(bool negative) { return SoftExtended::FromFields(negative, 0, 0); }
SoftExtended DefaultNaN() {
    return SoftExtended::FromFields(true, SoftExtended::kMaxBiasedExponent, kDefaultNaN);
}
// A NaN operand comes back quiet.
SoftExtended Quiet(SoftExtended nan) {
    // The OR sets the leading bit and the quiet bit below it, leaving the sign and the rest of the
    // payload as they were.
    return SoftExtended::FromFields(nan.Negative(), nan.BiasedExponent(),
                                    nan.Significand() | kDefaultNaN);
}

// Gives 128 for zero, which is not a valid shift count; Round therefore requires a nonzero
// significand.
int LeadingZeros(U128 x) {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? std::countl_zero(high)
                     : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

// x shifted right by n bits, with any bit shifted out kept as a 1 in the
// lowest bit, so that rounding still sees it.
U128 ShiftRightJam(U128 x, int n) {
    if (n <= 0) return x;
    // A shift by 128 or more is undefined, and here nothing but the sticky bit would remain
    // anyway.
    if (n >= 128) return x != 0 ? 1 : 0;
    // For example, binary 1011 shifted by 2 gives 10, and the lost 11 turns it into 11.
    return (x >> n) | ((x & ((U128{1} << n) - 1)) != 0 ? 1 : 0);
}

// The format's value nearest, ties to even, to (-1)^negative x (significand
// + d) x 2^exponent, where d lies strictly between 0 and 1 when `sticky` is
// set and is 0 otherwise. The significand is not 0.
SoftExtended Round(bool negative, int exponent, U128 significand, bool sticky) {
    const int normalise = LeadingZeros(significand);
    significand = significand << normalise;
    // Lowering the exponent by the same amount keeps the value unchanged while the leading bit
    // moves to bit 127.
    exponent -= normalise;
    // The leading bit, now bit 127, weighs 2^(exponent + 127).
    int biased = exponent + 127 + SoftExtended::kBias;
    int drop = 64;
    // Below the normal range the scale stays at biased exponent 1 and more low bits are dropped
    // instead. A computed exponent of -2 becomes 1 with drop = 67, leaving 61 bits. Rounding once
    // at this final position avoids rounding a subnormal twice.
    if (biased < 1) {
        drop += 1 - biased;
        biased = 1;
    }
    std::uint64_t kept = 0;
    bool up = false;
    if (drop < 128) {
        kept = static_cast<std::uint64_t>(significand >> drop);
        const U128 rest = significand & ((U128{1} << drop) - 1);
        const U128 half = U128{1} << (drop - 1);
        // An exact half goes to the even neighbour, but a sticky remainder puts the value above
        // the half and forces it up. Below the half, sticky changes nothing, since d is less than
        // one unit.
        up = rest > half || (rest == half && (sticky || (kept & 1) != 0));
    } else if (drop == 128) {
        const U128 half = U128{1} << 127;
        // The value is below the smallest subnormal, so the choice is between 0 and that
        // subnormal. A tie goes to 0, the even one. With drop above 128 the value is under half of
        // it and stays 0.
        up = significand > half || (significand == half && sticky);
    }
    // Rounding up a significand of all ones wraps to 0. The true result is 2^64, written as 2^63
    // with the exponent one higher.
    if (up && ++kept == 0) {
        kept = SoftExtended::kLeadingBit;
        ++biased;
    }
    if (biased >= SoftExtended::kMaxBiasedExponent) return Infinity(negative);
    // A missing leading bit occurs only for subnormals, whose exponent field is 0. One that was
    // rounded up to exactly kLeadingBit keeps the field 1 and becomes the smallest normal number.
    if (kept < SoftExtended::kLeadingBit) biased = 0;
    return SoftExtended::FromFields(negative, static_cast<std::uint16_t>(biased), kept);
}

bool IsSpecial(SoftExtended x) { return x.BiasedExponent() == SoftExtended::kMaxBiasedExponent; }

SoftExtended Add(SoftExtended a, SoftExtended b) {
    if (IsSpecial(a) || IsSpecial(b)) {
        // With two NaNs the first operand's is returned; multiplication and division follow the
        // same order.
        if (IsNaN(a)) return Quiet(a);
        if (IsNaN(b)) return Quiet(b);
        if (IsInf(a) && IsInf(b) && a.Negative() != b.Negative()) return DefaultNaN();
        return IsInf(a) ? a : b;
    }
    Unpacked x = Unpack(a);
    Unpacked y = Unpack(b);
    // A sum of zeros is negative only if both are: -0 + -0 is -0, while -0 + 0 is +0. Both zero
    // tests must come before the swap, after which x and y no longer correspond to a and b.
    if (y.significand == 0) return x.significand == 0 ? Zero(x.negative && y.negative) : a;
    if (x.significand == 0) return b;
    if (x.exponent < y.exponent) std::swap(x, y);
    // 62 bits of room below the significands: the exact sum or difference,
    // or with the bits of a far smaller operand folded into a sticky 1 well
    // below the rounding position.
    const U128 large = U128{x.significand} << 62;
    // Shifting by 62 leaves each operand below 2^126, so the sum cannot overflow. Up to an
    // exponent difference of 62 the alignment loses nothing. Beyond that, bits are lost only when
    // the larger operand is normal, and the result's leading bit then stays far above the sticky
    // bit.
    const U128 small = ShiftRightJam(U128{y.significand} << 62, x.exponent - y.exponent);
    if (x.negative == y.negative) return Round(x.negative, x.exponent - 62, large + small, false);
    // Exact cancellation gives +0 whichever operand was negative, as round-to-nearest requires.
    if (large == small) return Zero(false);
    // The swap ordered the exponents, not the magnitudes. With equal exponents y may still be the
    // larger, and the result then takes its sign.
    return large > small ? Round(x.negative, x.exponent - 62, large - small, false)
                         : Round(y.negative, x.exponent - 62, small - large, false);
}

// Significand with its leading bit at bit 63, the exponent lowered to match.
void Normalise(Unpacked& x) {
    // The significand must not be 0: the count would be 64, an undefined shift. Callers return for
    // zeros first.
    const int shift = std::countl_zero(x.significand);
    x.significand <<= shift;
    x.exponent -= shift;
}

// The largest r with r^2 <= m, for m in [2^126, 2^128).
std::uint64_t SquareRootFloor(U128 m) {
    const double estimate = std::sqrt(static_cast<double>(m));
    // For m close to 2^128 the estimate can be 2^64, which does not fit; converting it would be
    // undefined.
    std::uint64_t r = estimate >= 0x1p64 ? kAllOnes : static_cast<std::uint64_t>(estimate);
    // One Newton step from 53 good bits leaves an error below 1.
    const U128 next = (U128{r} + m / r) >> 1;
    // The mean can also reach 2^64: for m = 2^128 - 1 and r = 2^64 - 1, m / r is 2^64 + 1. The
    // loops then settle the last unit. The kAllOnes test stops r + 1 from wrapping to 0, whose
    // square would pass as small enough.
    r = next > kAllOnes ? kAllOnes : static_cast<std::uint64_t>(next);
    while (U128{r} * r > m) --r;
    while (r != kAllOnes && U128{r + 1} * (r + 1) <= m) ++r;
    return r;
}

}  // namespace

SoftExtended::SoftExtended(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    // A NaN's 52-bit fraction moves up by 11 so that its top bit lands on the quiet bit, bit 62.
    // For finite values the fraction is read as an integer: 1.0 has biased exponent 1023 and
    // becomes 2^52 x 2^(1023 - 1075). Subnormals have no hidden bit and use the scale 2^-1074.
    if (biased == 0x7ff) {
        *this = fraction == 0
                    ? Infinity(negative)
                    : FromFields(negative, kMaxBiasedExponent, kDefaultNaN | (fraction << 11));
    } else if (biased == 0) {
        *this = FromScaledInteger(negative, fraction, -1074);
    } else {
        *this = FromScaledInteger(negative, fraction | std::uint64_t{1} << 52, biased - 1075);
    }
}

// Works through frexp and ldexp rather than the bytes, since the layout and precision of long
// double differ between platforms. A NaN keeps its sign but not its payload.
SoftExtended::SoftExtended(long double value) {
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
        *this = FromFields(negative, kMaxBiasedExponent, kDefaultNaN);
    } else if (std::isinf(value)) {
        *this = Infinity(negative);
    } else if (value == 0) {
        *this = Zero(negative);
    } else {
        // Two 64-bit pieces of the significand and whether anything is left.
        int exponent = 0;
        // The fraction lies in [1/2, 1), so scaled lies in [2^63, 2^64) and its integer part fills
        // exactly 64 bits. What remains is scaled up again for the next 64. The two pieces
        // together stand for fraction x 2^128, hence the exponent - 128 passed to Round.
        const long double fraction = std::frexp(std::fabs(value), &exponent);
        const long double scaled = std::ldexp(fraction, 64);
        const auto high = static_cast<std::uint64_t>(scaled);
        const long double rest = std::ldexp(scaled - static_cast<long double>(high), 64);
        const auto low = static_cast<std::uint64_t>(rest);
        const bool sticky = rest != static_cast<long double>(low);
        *this = Round(negative, exponent - 128, U128{high} << 64 | low, sticky);
    }
}

SoftExtended::operator double() const {
    const bool negative = Negative();
    const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
    std::uint64_t bits = 0;
    if (IsSpecial(*this)) {
        bits = sign | std::uint64_t{0x7ff} << 52;
        if (IsNaN(*this))
            bits |=
                std::uint64_t{1} << 51 | ((m_significand >> 11) & ((std::uint64_t{1} << 52) - 1));
    } else if (m_significand != 0) {
        // Subnormals of this format lack a leading bit at bit 63; aligning them gives all values
        // the same path.
        const int shift = std::countl_zero(m_significand);
        const std::uint64_t significand = m_significand << shift;
        // The weight of the leading bit is 2^lead.
        const int lead = (BiasedExponent() == 0 ? 1 : BiasedExponent()) - kBias - shift;
        if (lead > 1023) {
            bits = sign | std::uint64_t{0x7ff} << 52;
        } else {
            int drop = 11;
            // One less than the biased exponent, because kept still contains the leading bit, and
            // adding that at bit 52 raises the field by 1. For 1.0, lead is 0: field 1022 plus
            // kept 2^52 gives the field 1023.
            std::uint64_t field = static_cast<std::uint64_t>(lead + 1022);
            if (lead < -1022) {
                // The result is subnormal as a double, so further bits are dropped before the
                // single rounding. If kept rounds up to 2^52, the sum below is the smallest normal
                // double.
                drop += -1022 - lead;
                field = 0;
            }
            std::uint64_t kept = 0;
            // With drop above 64 the value is less than half the smallest subnormal double and
            // becomes a signed zero. drop = 64 is handled apart because a 64-bit shift is
            // undefined; there exactly half, 2^-1075, ties to 0 and anything more gives 2^-1074.
            if (drop <= 64) {
                kept = drop == 64 ? 0 : significand >> drop;
                const std::uint64_t rest =
                    drop == 64 ? significand : significand & ((std::uint64_t{1} << drop) - 1);
                const std::uint64_t half = std::uint64_t{1} << (drop - 1);
                if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
            }
            // A carry out of the significand raises the exponent field, up to
            // the infinity's.
            bits = sign | ((field << 52) + kept);
        }
    } else {
        bits = sign;
    }
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

SoftExtended::operator long double() const {
    if (IsNaN(*this)) return std::numeric_limits<long double>::quiet_NaN();
    // Multiplying by the sign, rather than testing the value, also preserves -0. A NaN loses its
    // sign and payload in this conversion.
    const long double sign = Negative() ? -1.0L : 1.0L;
    if (IsInf(*this)) return sign * std::numeric_limits<long double>::infinity();
    const Unpacked x = Unpack(*this);
    return sign * std::ldexp(static_cast<long double>(x.significand), x.exponent);
}

SoftExtended SoftExtended::FromDecimal(std::string_view text) {
    // mpfr_strtofr needs a terminated string, which a string_view does not promise.
    const std::string terminated(text);
    ExtendedMpfr value;
    const ExtendedExponentRange range;
    // inexact tells on which side of the exact value the first rounding fell. mpfr_check_range and
    // mpfr_subnormalize need it in turn: a subnormal keeps fewer bits, and without the direction a
    // second rounding could turn a near tie the wrong way.
    int inexact = mpfr_strtofr(value.get(), terminated.c_str(), nullptr, 10, MPFR_RNDN);
    inexact = mpfr_check_range(value.get(), inexact, MPFR_RNDN);
    mpfr_subnormalize(value.get(), inexact, MPFR_RNDN);
    return SoftExtendedFromMpfr(value.get());
}

SoftExtended operator+(SoftExtended a, SoftExtended b) { return Add(a, b); }
// Through Add's zero rules, a - a is +0 for every finite a, including -0.
SoftExtended operator-(SoftExtended a, SoftExtended b) { return Add(a, -b); }

SoftExtended operator*(SoftExtended a, SoftExtended b) {
    const bool negative = a.Negative() != b.Negative();
    if (IsSpecial(a) || IsSpecial(b)) {
        if (IsNaN(a)) return Quiet(a);
        if (IsNaN(b)) return Quiet(b);
        if (a.Significand() == 0 || b.Significand() == 0) return DefaultNaN();  // inf x 0
        return Infinity(negative);
    }
    const Unpacked x = Unpack(a);
    const Unpacked y = Unpack(b);
    if (x.significand == 0 || y.significand == 0) return Zero(negative);
    // Two 64-bit significands multiply to at most 128 bits, so the product is exact and there is
    // nothing sticky. Subnormal operands need no alignment first, since Round normalises the
    // product.
    return Round(negative, x.exponent + y.exponent, U128{x.significand} * y.significand, false);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
    const bool negative = a.Negative() != b.Negative();
    if (IsSpecial(a) || IsSpecial(b)) {
        if (IsNaN(a)) return Quiet(a);
        if (IsNaN(b)) return Quiet(b);
        if (IsInf(a)) return IsInf(b) ? DefaultNaN() : Infinity(negative);
        return Zero(negative);  // finite / inf
    }
    Unpacked x = Unpack(a);
    Unpacked y = Unpack(b);
    // A finite nonzero value over zero is an infinity with the combined sign, while 0 / 0 is
    // invalid.
    if (y.significand == 0) return x.significand == 0 ? DefaultNaN() : Infinity(negative);
    if (x.significand == 0) return Zero(negative);
    // Aligning both keeps the quotient of significands between 1/2 and 2. Otherwise a subnormal
    // dividend could leave too few quotient bits to round correctly.
    Normalise(x);
    Normalise(y);
    // 66 quotient bits or more, and whether a remainder is left.
    const U128 numerator = U128{x.significand} << 64;
    U128 quotient = numerator / y.significand;
    U128 remainder = numerator % y.significand;
    // The remainder is below the divisor, so four times it yields a digit from 0 to 3, which fits
    // the two vacated bits. The quotient is scaled by 2^66 in all, which the exponent below takes
    // back. For 1 / 3 this gives floor(2^67 / 3) x 2^-67 with a remainder, so sticky is set.
    quotient = quotient << 2 | (remainder << 2) / y.significand;
    remainder = (remainder << 2) % y.significand;
    return Round(negative, x.exponent - y.exponent - 66, quotient, remainder != 0);
}

std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) {
    if (IsNaN(a) || IsNaN(b)) return std::partial_ordering::unordered;
    // +0 and -0 compare equal, so this must come before the sign test.
    if (a.Significand() == 0 && b.Significand() == 0) return std::partial_ordering::equivalent;
    if (a.Negative() != b.Negative()) {
        return a.Negative() ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    // Magnitudes order as (biased exponent, significand) pairs.
    std::partial_ordering magnitude = a.BiasedExponent() <=> b.BiasedExponent();
    if (magnitude == std::partial_ordering::equivalent) {
        magnitude = a.Significand() <=> b.Significand();
    }
    // Of two negative values the one with the larger magnitude is the smaller; 0 <=> magnitude
    // reverses the ordering.
    return a.Negative() ? 0 <=> magnitude : magnitude;
}

SoftExtended Sqrt(SoftExtended x) {
    if (IsNaN(x)) return Quiet(x);
    // Tested before the sign, so that -0 returns itself and not a NaN.
    if (x.Significand() == 0) return x;  // +-0
    if (x.Negative()) return DefaultNaN();
    if (IsInf(x)) return x;
    Unpacked u = Unpack(x);
    Normalise(u);
    // m = significand x 2^k, k making exponent - k even: value = m x 2^(2 half).
    const int k = (u.exponent & 1) == 0 ? 64 : 63;
    // With the significand in [2^63, 2^64), either shift puts m in [2^126, 2^128), the range
    // SquareRootFloor needs, and its root has a full 64 bits.
    const U128 m = U128{u.significand} << k;
    // The difference is even, so the division is exact for negative exponents too. For x = 4, 2^63
    // x 2^-61, k is 63, m is 2^126 and half is -62; the root 2^63 x 2^-62 is 2.
    const int half = (u.exponent - k) / 2;
    std::uint64_t root = SquareRootFloor(m);
    // The exact root lies above root + 1/2 when m - root^2 > root (no ties:
    // the square of a midpoint has too many bits).
    if (m - U128{root} * root > root) {
        if (++root == 0)
            return SoftExtended::FromScaledInteger(false, SoftExtended::kLeadingBit, half + 1);
    }
    return SoftExtended::FromScaledInteger(false, root, half);
}

// out must already be initialised. The transfer is exact if it has at least 64 bits of precision
// and its exponent range holds the value. A NaN's sign and payload are not carried over.
void SetMpfr(mpfr_ptr out, SoftExtended value) {
    const int sign = value.Negative() ? -1 : 1;
    if (IsNaN(value)) {
        mpfr_set_nan(out);
    } else if (IsInf(value)) {
        mpfr_set_inf(out, sign);
    } else if (value.Significand() == 0) {
        mpfr_set_zero(out, sign);
    } else {
        // In 32-bit halves, which an unsigned long holds on every target.
        const Unpacked x = Unpack(value);
        mpfr_set_ui(out, static_cast<unsigned long>(x.significand >> 32), MPFR_RNDN);
        mpfr_mul_2ui(out, out, 32, MPFR_RNDN);
        mpfr_add_ui(out, out, static_cast<unsigned long>(x.significand & 0xffffffffu), MPFR_RNDN);
        mpfr_mul_2si(out, out, x.exponent, MPFR_RNDN);
        if (sign < 0) mpfr_neg(out, out, MPFR_RNDN);
    }
}

SoftExtended SoftExtendedFromMpfr(mpfr_srcptr x) {
    const bool negative = mpfr_signbit(x) != 0;
    if (mpfr_nan_p(x))
        return SoftExtended::FromFields(false, SoftExtended::kMaxBiasedExponent, kDefaultNaN);
    if (mpfr_inf_p(x)) return Infinity(negative);
    if (mpfr_zero_p(x)) return Zero(negative);
    // |x| rounded to 64 bits and scaled to an integer in [2^63, 2^64).
    ExtendedMpfr scaled;
    ExtendedMpfr piece;
    mpfr_abs(scaled.get(), x, MPFR_RNDN);
    // Read after mpfr_abs, whose rounding may carry into the next power of two, and before
    // mpfr_set_exp overwrites it. MPFR takes the significand in [1/2, 1), so 1.0 has exponent 1;
    // scaled becomes 2^63 and the result 2^63 x 2^(1 - 64).
    const mpfr_exp_t exponent = mpfr_get_exp(scaled.get());
    mpfr_set_exp(scaled.get(), 64);
    mpfr_div_2ui(piece.get(), scaled.get(), 32, MPFR_RNDN);
    // Truncation gives the upper 32 bits. Subtracting them, scaled back by 2^32, leaves the lower
    // 32, so both halves fit an unsigned long even where that has 32 bits.
    const unsigned long high = mpfr_get_ui(piece.get(), MPFR_RNDZ);
    mpfr_set_ui(piece.get(), high, MPFR_RNDN);
    mpfr_mul_2ui(piece.get(), piece.get(), 32, MPFR_RNDN);
    mpfr_sub(piece.get(), scaled.get(), piece.get(), MPFR_RNDN);
    const unsigned long low = mpfr_get_ui(piece.get(), MPFR_RNDZ);
    const std::uint64_t significand = std::uint64_t{high} << 32 | low;
    return SoftExtended::FromScaledInteger(negative, significand, static_cast<int>(exponent) - 64);
}

}  // namespace limitcalc
