#pragma once

#include <string>
#include <string_view>

namespace limitcalc {

// The program-wide decimal separator, '.' until set. The window sets it from the
// user's regional settings at start and again when they change.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// The separator for a locale's decimal point text: that character when the
// text is exactly one character (byte) long, otherwise '.'.
//   "," -> ','    "" -> '.'    "\xD9\xAB" (two bytes) -> '.'    nullptr -> '.'
char SeparatorFromDecimalPoint(const char* decimalPoint);

// Reads a field text as a number: blanks (spaces only) around, an optional sign
// glued to the mantissa, digits with at most one separator, an optional
// exponent. Correctly rounded to the nearest double.
//   ReadNumber(" -.5 ", '.') == -0.5     ReadNumber("1e", '.') == 1
//   ReadNumber("1,5", '.') throws EConvertError("'1,5' is not ...")
//   ReadNumber("1e400", '.') throws EOverflow (readable, beyond double range)
double ReadNumber(std::string_view text, char separator);

// The decimal form of x: |x| = 0.d1 d2 ... x 10^exponent, digits without
// trailing zeros (empty for zero), rounded first to 18 significant digits
// (nearest, ties to even), then half away from zero to n digits.
//   DecimalForm::Of(12.35, 4) == {false, 2, "1235"}  (the double is 12.3499999999999996...)
//   DecimalForm::Of(0.004, 0) == {false, -2, ""}
// A negative n keeps no digit; an infinity or NaN has the form of zero.
struct DecimalForm {
    bool negative = false;
    int exponent = 0;
    std::string digits;

    static DecimalForm Of(double x, int n);
    bool operator==(const DecimalForm&) const = default;
};

// At most 15 significant digits, scientific from 1E15 and below 1E-4.
//   NumberText(8.0 / 3, '.') == "2.66666666666667"   NumberText(1e15, '.') == "1E15"
// No operation passes an infinity or NaN; they would read "INF", "-INF", "NAN".
std::string NumberText(double x, char separator);

enum class Pattern { OneDecimal /* "#.#" */, TwoDecimals /* "#.##" */ };

// Fixed decimals without leading or trailing zeros.
//   PatternText(0.25, OneDecimal, '.') == ".3"    PatternText(12.34, TwoDecimals, ',') == "12,34"
std::string PatternText(double x, Pattern pattern, char separator);

// "2 ohms" for 2.
std::string ImpedanceText(double resultingImpedance, char separator);
// "2400 W" for 2400.
std::string PowerText(double totalPower, char separator);
// "ATTACK = 1ms" for 1, "ATTACK = 0.5ms" for 0.5.
std::string AttackReadout(double attackMs, char separator);
// "RELEASE = 20 ms" for 20, "RELEASE = 0.5 ms" for 0.5. From 0.9 up to 1 the
// leading "0" is written only where the number starts with the separator:
// "RELEASE = 0.95 ms" for 0.95, "RELEASE = 1 ms" for 0.999.
std::string ReleaseReadout(double releaseMs, char separator);
// "THRESHOLD = 4dBu" for 4, "dBu"; "THRESHOLD = - 0.5dBu" for -0.5. Levels
// strictly between -0.01 and 0, too small for a digit, read like 0:
// "THRESHOLD = 0dBu" for -0.005.
std::string ThresholdReadout(double thresholdLevel, std::string_view levelUnit, char separator);

}  // namespace limitcalc
