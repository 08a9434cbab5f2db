/*
 * Pins down, character by character, how typed text becomes a double and how doubles become the
 * texts and captions shown to the user. Each section pairs a table of cases with a parameterized
 * test, and most tables run once with a point and once with a comma. The sections build on each
 * other: reading first, then rounding to decimal digits, then general number text, pattern text
 * and the captions around it. Expected values are exact, so many cases sit on the double next to a
 * bound. The tests near the end change the process-wide separator and the C locale, and put both
 * back.
 */
#include "NumberText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "Failures.h"

using namespace limitcalc;

namespace {

// Names each test after its table row. GoogleTest accepts only letters, digits and underscores
// here and needs each name to be unique within a table, so row names must keep to that.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// Every table below is written with '.' as the separator and also run with ','
// by exchanging the two characters, so a text that reads under one separator
// reads the same under the other, and a rejected one is rejected with the
// exchanged text in its message.
std::string Exchanged(std::string text) {
    // Both characters change in a single pass; two replacements in a row would turn all of them
    // into the same one. "1,000.5" becomes "1.000,5".
    for (char& c : text) {
        if (c == '.') {
            c = ',';
        } else if (c == ',') {
            c = '.';
        }
    }
    return text;
}

// The decimal expansion of a double to the given number of significant digits;
// 60 digits hold the whole exact expansion of the doubles used here.
std::string ExactDigits(double x, int significant) {
    char buffer[900];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), x,
                                      std::chars_format::scientific, significant - 1);
    std::string text(buffer, result.ptr);
    return text.substr(0, 1) + text.substr(2, text.find('e') - 2);
}

// Directions for Next, which moves a double by exactly one representable step. The tables use them
// to test both sides of a bound.
const double kBelow = -std::numeric_limits<double>::infinity();
const double kAbove = std::numeric_limits<double>::infinity();
double Next(double x, double toward) { return std::nextafter(x, toward); }

// ---------------------------------------------------------------------------
// ReadNumber

enum class Read { Value, Rejected, Overflow };

struct ReadCase {
    const char* name;
    std::string text;
    Read outcome;
    // Stays 0 and is not looked at for rejected and overflowing texts.
    double value = 0;  // for Value
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

std::string Repeated(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

// Several rows mark limits that are easy to shift by accident. An exponent takes no further digit
// once it has reached 500: "1e500" is read and overflows, "1e5000" is rejected, yet "1e-4999"
// passes because 499 was still below the stop. The digits before the exponent must fit the
// extended type by themselves, so a 2 with 4932 zeros is rejected even though "e-4932" would bring
// it back to 2. 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even
// one; the slightest excess sends it up.
const ReadCase kReadCases[] = {
    // Accepted texts
    {"Integer", "8", Read::Value, 8},
    {"BlanksAround", " 8 ", Read::Value, 8},
    {"ManyBlanks", "    -3   ", Read::Value, -3},
    {"PlusSign", "+2.5", Read::Value, 2.5},
    {"MinusSeparatorFirst", "-.5", Read::Value, -0.5},
    {"SeparatorLast", "5.", Read::Value, 5},
    {"SeparatorAlone", ".", Read::Value, 0},
    {"Exponent", "1e3", Read::Value, 1000},
    {"ExponentUpperNegative", "1E-3", Read::Value, 0.001},
    {"ExponentPlus", "2.5e+2", Read::Value, 250},
    {"ExponentWithoutDigits", "1e", Read::Value, 1},
    {"ExponentSignWithoutDigits", "7E-", Read::Value, 7},
    {"SeparatorAloneWithExponent", ".e5", Read::Value, 0},
    {"LeadingZeros", "007.50", Read::Value, 7.5},
    {"CountWithDecimals", "2.5", Read::Value, 2.5},
    {"NearestOfPointOne", "0.1", Read::Value, 0.1},
    {"HalfwayRoundsToEven", "9007199254740993", Read::Value, 9007199254740992.0},
    {"AboveHalfwayRoundsUp", "9007199254740993.0000000000000001", Read::Value, 9007199254740994.0},
    {"LongMantissaScaled", "123456789012345678901234567890e-29", Read::Value, 1.2345678901234568},
    {"ExponentJustBelowStop", "1e-499", Read::Value, 0},
    {"ExponentLeadingZeros", "1e00003", Read::Value, 1000},
    {"FourDigitExponentWhileBelowStop", "1e-4999", Read::Value, 0},
    {"LargestDouble", "1.7976931348623158e308", Read::Value, std::numeric_limits<double>::max()},
    {"Subnormal", "1e-320", Read::Value, 1e-320},
    {"SmallestSubnormal", "2.4703282292062328e-324", Read::Value,
     std::numeric_limits<double>::denorm_min()},
    {"BelowHalfSmallestSubnormal", "2.4703282292062327e-324", Read::Value, 0},
    {"UnderflowToZero", "1e-400", Read::Value, 0},
    {"TinyFractionOfManyDigits", "0." + Repeated('0', 4999) + "1", Read::Value, 0},
    {"MantissaOfLimitDigitsScaledDown", "1" + Repeated('0', 4932) + "e-4932", Read::Value, 1},
    // Rejected texts
    {"Empty", "", Read::Rejected},
    {"OneBlank", " ", Read::Rejected},
    {"SignAlone", "-", Read::Rejected},
    {"BlankAfterSign", "- 5", Read::Rejected},
    {"TwoSigns", "+-5", Read::Rejected},
    {"OtherSeparator", "1,5", Read::Rejected},
    {"ThousandsBlank", "1 000", Read::Rejected},
    {"ThousandsAndDecimal", "1,000.5", Read::Rejected},
    {"SecondSeparator", "1.5.", Read::Rejected},
    {"Tab", "\t8", Read::Rejected},
    {"TrailingNewline", "8\n", Read::Rejected},
    {"NoBreakSpace",
     "\xC2\xA0"
     "8",
     Read::Rejected},
    {"Letters", "abc", Read::Rejected},
    {"TrailingLetter", "8x", Read::Rejected},
    {"ExponentAlone", "e5", Read::Rejected},
    {"BlankInsideExponent", "1e 5", Read::Rejected},
    {"BlankBeforeExponent", "1 e5", Read::Rejected},
    {"Hexadecimal", "0x10", Read::Rejected},
    {"Infinity", "inf", Read::Rejected},
    {"FormatDirectives", "%s%n%x", Read::Rejected},
    {"QuotedPlaceholder", "'%1'", Read::Rejected},
    {"ExponentDigitAfterStop", "1e5000", Read::Rejected},
    {"NegativeExponentDigitAfterStop", "1e-5000", Read::Rejected},
    {"ValueBeyondExtended", "1e4999", Read::Rejected},
    {"ValueJustBeyondExtended", "1.2e4932", Read::Rejected},
    {"MantissaBeyondExtended", "1" + Repeated('0', 4999), Read::Rejected},
    {"MantissaBeyondExtendedScaledDown", "1" + Repeated('0', 4999) + "e-4990", Read::Rejected},
    {"MantissaOfLimitDigitsBeyondExtended", "2" + Repeated('0', 4932) + "e-4932", Read::Rejected},
    // Readable, beyond the double range
    {"BeyondDouble", "1e400", Read::Overflow},
    {"NegativeBeyondDouble", "-1e309", Read::Overflow},
    {"JustAboveLargestDouble", "1.7976931348623159e308", Read::Overflow},
    {"ExponentReachingStop", "1e500", Read::Overflow},
    {"ExponentStopWithLeadingZero", "1e0500", Read::Overflow},
    {"InsideExtendedRange", "1.1e4932", Read::Overflow},
    {"FractionScaledNearExtendedTop", "0.0001e4935", Read::Overflow},
};

class ReadNumberTest : public testing::TestWithParam<ReadCase> {};

// Takes the text separately from the case, because the comma run passes the exchanged text and the
// error message has to quote what was really passed.
void CheckRead(const ReadCase& c, const std::string& text, char separator) {
    switch (c.outcome) {
        case Read::Value: {
            const double value = ReadNumber(text, separator);
            // Compared exactly, not within a tolerance: the result has to be the nearest double,
            // and one unit off is a failure.
            EXPECT_EQ(value, c.value);
            // The signs need a check of their own, since -0.0 and 0.0 compare equal.
            EXPECT_EQ(std::signbit(value), std::signbit(c.value));
            break;
        }
        case Read::Rejected:
            try {
                ReadNumber(text, separator);
                ADD_FAILURE() << "accepted";
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.what(), "'" + text + "' is not a valid floating point value");
            }
            break;
        case Read::Overflow:
            try {
                ReadNumber(text, separator);
                ADD_FAILURE() << "accepted";
            } catch (const EOverflow& e) {
                EXPECT_STREQ(e.what(), "Floating point overflow");
            }
            break;
    }
}

TEST_P(ReadNumberTest, WithPoint) { CheckRead(GetParam(), GetParam().text, '.'); }

TEST_P(ReadNumberTest, WithComma) { CheckRead(GetParam(), Exchanged(GetParam().text), ','); }

INSTANTIATE_TEST_SUITE_P(Texts, ReadNumberTest, testing::ValuesIn(kReadCases), CaseName<ReadCase>);

TEST(ReadNumber, NegativeUnderflowKeepsItsSign) {
    // The value is too small for a double and becomes zero, but the minus sign survives as -0.0.
    // The same holds for "-.", which has no digits at all.
    const double value = ReadNumber("-1e-400", '.');
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(std::signbit(value));
    EXPECT_TRUE(std::signbit(ReadNumber("-.", '.')));
}

TEST(ReadNumber, TakesAnyInjectedSeparator) {
    EXPECT_EQ(ReadNumber("1?5", '?'), 1.5);
    // With another separator in force the point has no meaning left and makes the text unreadable.
    EXPECT_THROW(ReadNumber("1.5", '?'), EConvertError);
}

TEST(ReadNumber, MessageCarriesTheWholeTextVerbatim) {
    // The text holds printf directives, a "%1" placeholder, a two-byte UTF-8 letter and blanks at
    // both ends. All must come back unchanged, so the message can neither be run through a
    // formatter nor be trimmed.
    const std::string text = "  %s%n%x '%1' \xC3\xA9  ";
    try {
        ReadNumber(text, '.');
        FAIL() << "accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "'  %s%n%x '%1' \xC3\xA9  ' is not a valid floating point value");
    }
}

// ---------------------------------------------------------------------------
// DecimalForm

struct FormCase {
    const char* name;
    double x;
    // The number of significant digits asked for, not of decimals: 12.35 with n = 4 gives "1235".
    int n;
    DecimalForm expected;
};

void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

// A form stands for 0.DIGITS times 10^exponent, so 12.35 is "1235" with exponent 2. Rounding goes
// to at most 18 digits first, with ties to even, and then to n digits, with halves away from zero.
// A carry out of the first digit raises the exponent: 9.99 to two digits is 10, written as "1"
// with exponent 2. With n = 0, 0.5 still carries to "1", while 0.004 leaves no digits, keeps its
// exponent of -2 and is not negative whatever its sign was.
const FormCase kFormCases[] = {
    {"Zero", 0.0, 15, {false, 0, ""}},
    {"NegativeZero", -0.0, 15, {false, 0, ""}},
    {"HeaderExample", 12.35, 4, {false, 2, "1235"}},
    {"NoDigitLeft", 0.004, 0, {false, -2, ""}},
    {"NoDigitNeverNegative", -0.04, 0, {false, -1, ""}},
    {"ZeroDigitsCarry", 0.5, 0, {false, 1, "1"}},
    {"CarryOutOfFirstDigit", 9.99, 2, {false, 2, "1"}},
    {"NegativeHalfAwayFromZero", -2.5, 1, {true, 1, "3"}},
    {"TrailingZerosDropped", 1.5, 15, {false, 1, "15"}},
    {"EighteenDigitsKept", 0.1, 18, {false, 0, "100000000000000006"}},
    {"MoreThanEighteenAsked", 0.1, 30, {false, 0, "100000000000000006"}},
    // Exact digits 1.234567890123904998...: to 18 digits ...390500, so the
    // 16th digit becomes 5 and the 15-digit form rounds up.
    {"TwoStageRoundsUp", 1.234567890123905, 15, {false, 1, "123456789012391"}},
    {"TwoStageEighteen", 1.234567890123905, 18, {false, 1, "1234567890123905"}},
    // 2^-27 = 7.450580596923828125e-9 exactly: a tie at the 19th digit stays
    // on the even 18th digit.
    {"TieKeepsEvenDigit", 0x1p-27, 18, {false, -8, "745058059692382812"}},
    // 10487 * 2^-20 = 0.01000118255615234375 exactly: odd 18th digit goes up.
    {"TieRaisesOddDigit", 10487 * 0x1p-20, 18, {false, -1, "100011825561523438"}},
    {"Largest", std::numeric_limits<double>::max(), 15, {false, 309, "179769313486232"}},
    {"SmallestSubnormal",
     std::numeric_limits<double>::denorm_min(),
     15,
     {false, -323, "494065645841247"}},
};

class DecimalFormTest : public testing::TestWithParam<FormCase> {};

TEST_P(DecimalFormTest, Of) {
    const FormCase& c = GetParam();
    const DecimalForm form = DecimalForm::Of(c.x, c.n);
    EXPECT_EQ(form.negative, c.expected.negative);
    EXPECT_EQ(form.exponent, c.expected.exponent);
    EXPECT_EQ(form.digits, c.expected.digits);
}

INSTANTIATE_TEST_SUITE_P(Values, DecimalFormTest, testing::ValuesIn(kFormCases),
                         CaseName<FormCase>);

// Verifies the digits that the comments in the table rely on. A last nonzero digit at index 18
// means that the expansion ends with its 19th digit, here a 5, so those doubles really are exact
// ties at 18 digits.
TEST(DecimalForm, PremisesOfTheRoundingCases) {
    EXPECT_EQ(ExactDigits(1.234567890123905, 60).substr(0, 19), "1234567890123904998");
    EXPECT_EQ(ExactDigits(0x1p-27, 60).find_last_not_of('0'), 18u);
    EXPECT_EQ(ExactDigits(0x1p-27, 60).substr(0, 19), "7450580596923828125");
    EXPECT_EQ(ExactDigits(10487 * 0x1p-20, 60).find_last_not_of('0'), 18u);
    EXPECT_EQ(ExactDigits(10487 * 0x1p-20, 60).substr(0, 19), "1000118255615234375");
}

// Whatever double, the 15-digit form is the exact value rounded twice: find
// doubles whose exact digits 16 to 18 are 4, 9, 9 followed by 5 or more, where
// rounding the exact value once would go down instead.
TEST(DecimalForm, RoundsTwiceWhereOnceWouldDiffer) {
    // The wanted digits run from 4995 up to 4999 out of 10000 possible endings, so about one
    // double in 2000 qualifies. Three turn up after some thousands of steps; the large limit only
    // keeps a faulty search from running on.
    int found = 0;
    double x = 3.14159265358979;
    for (int i = 0; i < 4000000 && found < 3; ++i) {
        x = std::nextafter(x, 4.0);
        const std::string exact = ExactDigits(x, 60);
        // Index 15 is the 16th digit. With 499 followed by 5 or more, rounding to 18 digits gives
        // 500, which then rounds the 15th digit up. Even an exact tie goes up, because the 9 is
        // odd.
        if (exact.compare(15, 3, "499") != 0 || exact[18] < '5') continue;
        ++found;
        std::string up = exact.substr(0, 15);
        // Adds one to the 15-digit number by hand: trailing nines become zeros and the digit
        // before them is raised. The carry cannot run off the front, since the numbers searched
        // begin with 3.
        int pos = 14;
        while (up[static_cast<std::size_t>(pos)] == '9') up[static_cast<std::size_t>(pos--)] = '0';
        ++up[static_cast<std::size_t>(pos)];
        while (!up.empty() && up.back() == '0') up.pop_back();
        // Trailing zeros were removed from the expected digits just before, because DecimalForm
        // drops them as well.
        EXPECT_EQ(DecimalForm::Of(x, 15).digits, up) << "exact digits " << exact;
    }
    // Without this the test would pass even if the search had found nothing to compare.
    EXPECT_EQ(found, 3);
}

// ---------------------------------------------------------------------------
// NumberText

struct TextCase {
    const char* name;
    double x;
    const char* expected;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

// Numbers are written with up to 15 significant digits, trailing zeros dropped, which is why 0.1 +
// 0.2 reads "0.3". From 10^15 upwards and below 10^-4 the text turns scientific, with no plus sign
// and no padding in the exponent. The rounded number decides, not the double itself:
// 999999999999999.5 is below 10^15 but rounds to it and reads "1E15", while its lower neighbour,
// .375, stays plain.
const TextCase kNumberTextCases[] = {
    {"Two", 2, "2"},
    {"TotalPower", 2400, "2400"},
    {"Gain", 26, "26"},
    {"EightThirds", 8.0 / 3, "2.66666666666667"},
    {"PointOnePlusPointTwo", 0.1 + 0.2, "0.3"},
    {"NegativeFraction", -2.5, "-2.5"},
    {"NegativeZero", -0.0, "0"},
    {"Zero", 0.0, "0"},
    {"TenToMinusFour", 0.0001, "0.0001"},
    {"BelowTenToMinusFour", 0.00009, "9E-5"},
    {"FifteenNines", 999999999999999, "999999999999999"},
    {"TenToFifteen", 1e15, "1E15"},
    {"Large", 1.5e20, "1.5E20"},
    {"NegativeScientific", -1.25e-7, "-1.25E-7"},
    {"IntegerPaddedWithZeros", 1.2e14, "120000000000000"},
    {"FractionOfManyDigits", 1234.5678, "1234.5678"},
    {"LeadingZerosAfterSeparator", 0.00123, "0.00123"},
    {"RoundsUpToNextPower", Next(1.0, kBelow), "1"},
    {"LargestDouble", std::numeric_limits<double>::max(), "1.79769313486232E308"},
    {"SmallestSubnormal", std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
    // Where rounding to 15 digits reaches 10^15 and 10^-4
    {"RoundsToTenToFifteen", 999999999999999.5, "1E15"},
    {"StaysBelowTenToFifteen", 999999999999999.375, "999999999999999"},
    {"RoundsToTenToMinusFour", 9.999999999999995e-05, "0.0001"},
    {"StaysBelowTenToMinusFour", 9.999999999999994e-05, "9.99999999999999E-5"},
    {"TwoStage", 1.234567890123905, "1.23456789012391"},
};

class NumberTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, WithPoint) { EXPECT_EQ(NumberText(GetParam().x, '.'), GetParam().expected); }

TEST_P(NumberTextTest, WithComma) {
    EXPECT_EQ(NumberText(GetParam().x, ','), Exchanged(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Values, NumberTextTest, testing::ValuesIn(kNumberTextCases),
                         CaseName<TextCase>);

TEST(NumberText, NeighboursOfTheScientificBounds) {
    // The doubles on either side of 999999999999999.5 and 9.999999999999995e-5
    // are the ones listed above; make sure they are neighbours.
    EXPECT_EQ(Next(999999999999999.5, kBelow), 999999999999999.375);
    EXPECT_EQ(Next(9.999999999999995e-05, kBelow), 9.999999999999994e-05);
    // The double just above 10^15 is 1000000000000000.125; its fraction disappears in the rounding
    // to 15 digits.
    EXPECT_EQ(NumberText(Next(1e15, kAbove), '.'), "1E15");
}

// Labels use the same 15-digit text as NumberText, followed by a blank and the unit, and the
// separator carries through to the fraction.
TEST(NumberText, LabelTexts) {
    EXPECT_EQ(ImpedanceText(2, '.'), "2 ohms");
    EXPECT_EQ(ImpedanceText(8.0 / 3, '.'), "2.66666666666667 ohms");
    EXPECT_EQ(ImpedanceText(8.0 / 3, ','), "2,66666666666667 ohms");
    EXPECT_EQ(PowerText(2400, '.'), "2400 W");
    EXPECT_EQ(PowerText(1e300, '.'), "1E300 W");
}

// ---------------------------------------------------------------------------
// PatternText

struct PatternCase {
    const char* name;
    double x;
    const char* oneDecimal;
    const char* twoDecimals;
};

void PrintTo(const PatternCase& c, std::ostream* out) { *out << c.name; }

// A pattern writes no zero before the separator and drops trailing zeros, so 0.5 is ".5" even with
// two decimals. If every digit is rounded away, the size of the number decides: with one decimal,
// 0.04 gives ".0" but anything below 0.01 gives an empty text; with two decimals the bound is
// 0.001. The minus sign goes too once no digit is left, as in -0.04 with one decimal. 0.15 becomes
// ".1" because the nearest double lies slightly below 0.15, whereas 0.25 is exact and its half
// rounds up to ".3".
const PatternCase kPatternCases[] = {
    {"Zero", 0, "", ""},
    {"NegativeZero", -0.0, "", ""},
    {"FourThousandths", 0.004, "", ".00"},
    {"FourHundredths", 0.04, ".0", ".04"},
    {"FiveHundredths", 0.05, ".1", ".05"},
    {"PointFifteenBelow", 0.15, ".1", ".15"},
    {"Quarter", 0.25, ".3", ".25"},
    {"Half", 0.5, ".5", ".5"},
    {"PointNineNineFiveBelow", 0.995, "1", ".99"},
    {"OnePointZeroZeroFiveBelow", 1.005, "1", "1"},
    {"TwelvePointThreeFour", 12.34, "12.3", "12.34"},
    {"TwelvePointThreeFiveBelow", 12.35, "12.3", "12.35"},
    {"Twenty", 20, "20", "20"},
    {"Hundred", 100, "100", "100"},
    {"NegativeFourHundredths", -0.04, ".0", "-.04"},
    {"NegativeFiveHundredths", -0.05, "-.1", "-.05"},
    {"NegativeFourThousandths", -0.004, "", ".00"},
    {"MinusOne", -1, "-1", "-1"},
    {"NegativeTwelvePointThreeFive", -12.35, "-12.3", "-12.35"},
    {"ThirtyThreePointThree", 1000.0 / 30, "33.3", "33.33"},
    {"LargeFixed", 1234567.891, "1234567.9", "1234567.89"},
    {"TenToEighteen", 1e18, "1E18", "1E18"},
    {"BelowTenToEighteen", 999999999999999872.0, "999999999999999872", "999999999999999872"},
    {"Tiny", 1e-300, "", ""},
    // Neighbours of the bounds: 0.01, 0.05, 0.001, 0.005 and 0.995 lie above
    // (or, for 0.995, below) their decimal; the next double on the other side
    // falls into the other case.
    {"PointZeroOne", 0.01, ".0", ".01"},
    {"BelowPointZeroOne", Next(0.01, kBelow), "", ".01"},
    {"BelowPointZeroFive", Next(0.05, kBelow), ".0", ".05"},
    {"PointZeroZeroOne", 0.001, "", ".00"},
    {"BelowPointZeroZeroOne", Next(0.001, kBelow), "", ""},
    {"PointZeroZeroFive", 0.005, "", ".01"},
    {"BelowPointZeroZeroFive", Next(0.005, kBelow), "", ".00"},
    {"AbovePointNineNineFive", Next(0.995, kAbove), "1", "1"},
};

class PatternTextTest : public testing::TestWithParam<PatternCase> {};

TEST_P(PatternTextTest, WithPoint) {
    EXPECT_EQ(PatternText(GetParam().x, Pattern::OneDecimal, '.'), GetParam().oneDecimal);
    EXPECT_EQ(PatternText(GetParam().x, Pattern::TwoDecimals, '.'), GetParam().twoDecimals);
}

TEST_P(PatternTextTest, WithComma) {
    EXPECT_EQ(PatternText(GetParam().x, Pattern::OneDecimal, ','),
              Exchanged(GetParam().oneDecimal));
    EXPECT_EQ(PatternText(GetParam().x, Pattern::TwoDecimals, ','),
              Exchanged(GetParam().twoDecimals));
}

INSTANTIATE_TEST_SUITE_P(Values, PatternTextTest, testing::ValuesIn(kPatternCases),
                         CaseName<PatternCase>);

// ---------------------------------------------------------------------------
// Readout captions

struct ThresholdCase {
    const char* name;
    double level;
    const char* unit;
    const char* expected;
};

void PrintTo(const ThresholdCase& c, std::ostream* out) { *out << c.name; }

// The level is written with the one-decimal pattern, and a "0" is put in front depending on the
// level, not on the text. 0.89 and 0.9 both give ".9", but only the first is below 0.9 and becomes
// "0.9". A level from -0.99 to -0.1 gets "- 0" before the text of its magnitude, so -0.5 reads "-
// 0.5", while -0.05 lies outside that range and keeps the bare "-.1". An empty pattern text, as
// for zero, is shown as "0".
const ThresholdCase kThresholdCases[] = {
    {"Zero", 0, "dBu", "THRESHOLD = 0dBu"},
    {"NegativeZero", -0.0, "dBu", "THRESHOLD = 0dBu"},
    {"FourHundredths", 0.04, "dBu", "THRESHOLD = 0.0dBu"},
    {"Half", 0.5, "dBu", "THRESHOLD = 0.5dBu"},
    {"PointEightNine", 0.89, "dBu", "THRESHOLD = 0.9dBu"},
    {"PointNine", 0.9, "dBu", "THRESHOLD = .9dBu"},
    {"PointNineFive", 0.95, "dBu", "THRESHOLD = .9dBu"},
    {"PointNineSix", 0.96, "dBu", "THRESHOLD = 1dBu"},
    {"MinusFourHundredths", -0.04, "dBu", "THRESHOLD = .0dBu"},
    {"MinusFiveHundredths", -0.05, "dBu", "THRESHOLD = -.1dBu"},
    {"MinusPointOne", -0.1, "dBu", "THRESHOLD = - 0.1dBu"},
    {"MinusHalf", -0.5, "dBu", "THRESHOLD = - 0.5dBu"},
    {"MinusPointNineFive", -0.95, "dBu", "THRESHOLD = - 0.9dBu"},
    {"MinusPointNineNine", -0.99, "dBu", "THRESHOLD = - 01dBu"},
    {"MinusOne", -1, "dBu", "THRESHOLD = -1dBu"},
    {"Four", 4, "dBu", "THRESHOLD = 4dBu"},
    {"TwelvePointThreeFour", 12.34, "dBu", "THRESHOLD = 12.3dBu"},
    {"MinusEighteenInDb", -18, "dB", "THRESHOLD = -18dB"},
    {"UnitNotYetSet", 4, "", "THRESHOLD = 4"},
    // The double nearest 0.9 lies above 0.9; the one below it takes the "0".
    {"BelowPointNine", Next(0.9, kBelow), "dBu", "THRESHOLD = 0.9dBu"},
    // Nearest -0.99 lies above -0.99 ("- 0"); the next one down is written plain.
    {"BelowMinusPointNineNine", Next(-0.99, kBelow), "dBu", "THRESHOLD = -1dBu"},
    // Nearest -0.1 lies below -0.1 ("- 0"); the next one up is written plain.
    {"AboveMinusPointOne", Next(-0.1, kAbove), "dBu", "THRESHOLD = -.1dBu"},
    {"SmallestPositive", Next(0.0, kAbove), "dBu", "THRESHOLD = 0dBu"},
    // Levels strictly between -0.01 and 0 read as zero.
    {"SmallestNegative", Next(0.0, kBelow), "dBu", "THRESHOLD = 0dBu"},
    {"MinusFiveThousandths", -0.005, "dBu", "THRESHOLD = 0dBu"},
    {"AboveMinusPointZeroOne", Next(-0.01, kAbove), "dBu", "THRESHOLD = 0dBu"},
    {"MinusPointZeroOne", -0.01, "dBu", "THRESHOLD = .0dBu"},
};

class ThresholdReadoutTest : public testing::TestWithParam<ThresholdCase> {};

TEST_P(ThresholdReadoutTest, WithPoint) {
    EXPECT_EQ(ThresholdReadout(GetParam().level, GetParam().unit, '.'), GetParam().expected);
}

TEST_P(ThresholdReadoutTest, WithComma) {
    // Exchanging the whole caption works because the wording and the units contain neither a point
    // nor a comma.
    EXPECT_EQ(ThresholdReadout(GetParam().level, GetParam().unit, ','),
              Exchanged(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Levels, ThresholdReadoutTest, testing::ValuesIn(kThresholdCases),
                         CaseName<ThresholdCase>);

struct TimeCase {
    const char* name;
    double ms;
    const char* attack;
    const char* release;
};

void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.name; }

// Both captions use the two-decimal pattern but differ in when they add the leading "0", and
// release also has a blank before the unit. Attack goes by the value, up to 0.99. Release, between
// 0.9 and 1, goes by the text and adds the zero only if that begins with the separator. So 0.995,
// whose pattern text is ".99", reads ".99" as attack and "0.99" as release; the next double up
// gives "1" and gets no zero in either.
const TimeCase kTimeCases[] = {
    {"FourThousandths", 0.004, "ATTACK = 0.00ms", "RELEASE = 0.00 ms"},
    {"Half", 0.5, "ATTACK = 0.5ms", "RELEASE = 0.5 ms"},
    {"PointEightNine", 0.89, "ATTACK = 0.89ms", "RELEASE = 0.89 ms"},
    {"PointNineNine", 0.99, "ATTACK = 0.99ms", "RELEASE = 0.99 ms"},
    {"PointNineNineFive", 0.995, "ATTACK = .99ms", "RELEASE = 0.99 ms"},
    {"One", 1, "ATTACK = 1ms", "RELEASE = 1 ms"},
    {"OnePointTwoThreeFour", 1.234, "ATTACK = 1.23ms", "RELEASE = 1.23 ms"},
    {"ThousandThirtieths", 1000.0 / 30, "ATTACK = 33.33ms", "RELEASE = 33.33 ms"},
    {"Twenty", 20, "ATTACK = 20ms", "RELEASE = 20 ms"},
    {"Zero", 0, "ATTACK = 0ms", "RELEASE = 0 ms"},
    {"Negative", -0.5, "ATTACK = 0-.5ms", "RELEASE = 0-.5 ms"},
    // Nearest 0.99 lies below 0.99; the next double up is above it.
    {"AbovePointNineNine", Next(0.99, kAbove), "ATTACK = .99ms", "RELEASE = 0.99 ms"},
    // Release times from 0.9 up to 1: a leading 0 only before the separator.
    {"BelowPointNine", Next(0.9, kBelow), "ATTACK = 0.9ms", "RELEASE = 0.9 ms"},
    {"PointNine", 0.9, "ATTACK = 0.9ms", "RELEASE = 0.9 ms"},
    {"PointNineFive", 0.95, "ATTACK = 0.95ms", "RELEASE = 0.95 ms"},
    {"AbovePointNineNineFive", Next(0.995, kAbove), "ATTACK = 1ms", "RELEASE = 1 ms"},
    {"BelowOne", Next(1.0, kBelow), "ATTACK = 1ms", "RELEASE = 1 ms"},
};

class TimeReadoutTest : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeReadoutTest, WithPoint) {
    EXPECT_EQ(AttackReadout(GetParam().ms, '.'), GetParam().attack);
    EXPECT_EQ(ReleaseReadout(GetParam().ms, '.'), GetParam().release);
}

TEST_P(TimeReadoutTest, WithComma) {
    EXPECT_EQ(AttackReadout(GetParam().ms, ','), Exchanged(GetParam().attack));
    EXPECT_EQ(ReleaseReadout(GetParam().ms, ','), Exchanged(GetParam().release));
}

INSTANTIATE_TEST_SUITE_P(Times, TimeReadoutTest, testing::ValuesIn(kTimeCases), CaseName<TimeCase>);

// ---------------------------------------------------------------------------
// The decimal separator

TEST(DecimalSeparator, SetAndRead) {
    // The separator is shared by the whole process, so the old one is put back at the end. The
    // check in between uses EXPECT, which lets the test run on to that line when it fails.
    const char before = DecimalSeparator();
    SetDecimalSeparator(',');
    EXPECT_EQ(DecimalSeparator(), ',');
    SetDecimalSeparator(before);
}

// A separator is one char, so a null pointer, an empty text and anything longer than one byte fall
// back to the point.
TEST(DecimalSeparator, OnlyASingleCharacterPointIsTaken) {
    EXPECT_EQ(SeparatorFromDecimalPoint(","), ',');
    EXPECT_EQ(SeparatorFromDecimalPoint("."), '.');
    EXPECT_EQ(SeparatorFromDecimalPoint("?"), '?');
    EXPECT_EQ(SeparatorFromDecimalPoint(""), '.');
    EXPECT_EQ(SeparatorFromDecimalPoint(",,"), '.');
    EXPECT_EQ(SeparatorFromDecimalPoint("\xD9\xAB"), '.');  // a two-byte UTF-8 point
    EXPECT_EQ(SeparatorFromDecimalPoint(nullptr), '.');
}

// Real locales: no conversion depends on the C locale (strtod would read "1.5"
// as 1 under pt_BR). The separator each locale gives is the terminal tool's
// and the window's concern, read from the environment.
class LocaleTest : public testing::TestWithParam<const char*> {
protected:
    // Asking with a null pointer reads the current locale without changing it. The name is copied
    // because a later setlocale call may overwrite the string it returned.
    void SetUp() override { m_saved = std::setlocale(LC_ALL, nullptr); }
    // Runs after a skipped or failed test body as well, so no locale leaks into the next test.
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST_P(LocaleTest, SeparatorAndConversions) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no POSIX locales; its regional settings are tested apart";
#endif
    // On failure setlocale returns null and leaves the locale as it was, so there is nothing to
    // undo before skipping.
    if (std::setlocale(LC_ALL, GetParam()) == nullptr) {
        // Under CI=true every locale the tests use has been installed, so a
        // missing one is a fault of the set-up, not a reason to skip.
        const char* ci = std::getenv("CI");
        if (ci != nullptr && std::string_view(ci) == "true") {
            FAIL() << GetParam() << " is not installed (CI=true: a missing requirement fails)";
        }
        GTEST_SKIP() << GetParam() << " is not installed";
    }
    // Both separators are tried under each locale: only the argument may decide, whether the
    // locale itself uses a point or, like pt_BR and de_DE, a comma.
    EXPECT_EQ(ReadNumber("1.5", '.'), 1.5);
    EXPECT_EQ(ReadNumber("1,5", ','), 1.5);
    EXPECT_EQ(NumberText(8.0 / 3, '.'), "2.66666666666667");
    EXPECT_EQ(ThresholdReadout(0.5, "dBu", ','), "THRESHOLD = 0,5dBu");
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest,
                         testing::Values("C", "en_US.UTF-8", "pt_BR.UTF-8", "de_DE.UTF-8"),
                         [](const auto& info) {
                             // Locale names contain characters that GoogleTest does not allow in a
                             // test name, so "pt_BR.UTF-8" becomes "pt_BR_UTF_8".
                             std::string name = info.param;
                             for (char& c : name) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
