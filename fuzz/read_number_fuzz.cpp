// Fuzzes the reading of field texts. Properties:
// - ReadNumber either gives a finite double or fails with EConvertError or
//   EOverflow, never anything else;
// - the number text of a value read back gives a value with the same text
//   (except past the double range, where 15 digits round up beyond it).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Failures.h"
#include "FuzzChecks.h"
#include "NumberText.h"

using namespace limitcalc;

static void CheckRoundTrip(double value, char separator) {
    const std::string text = NumberText(value, separator);
    double again = 0;
    try {
        again = ReadNumber(text, separator);
    } catch (const EOverflow&) {
        // Fifteen digits round the largest doubles up past the double range
        // ("1.79769313486232E308"); nothing else may overflow.
        FUZZ_CHECK(std::fabs(value) > 1.79769313486231e308, "a number text overflows");
        return;
    } catch (const Exception&) {
        FUZZ_CHECK(false, "a number text is not readable");
    }
    FUZZ_CHECK(NumberText(again, separator) == text, "number text does not read back to itself");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char separator = (data[0] & 1) ? ',' : '.';
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    try {
        const double value = ReadNumber(text, separator);
        FUZZ_CHECK(std::isfinite(value), "ReadNumber returned an infinity or NaN");
        CheckRoundTrip(value, separator);
    } catch (const EConvertError& e) {
        // what() is a C string: the comparison holds up to a NUL in the text.
        const std::string expected = "'" + text + "' is not a valid floating point value";
        if (text.find('\0') == std::string::npos)
            FUZZ_CHECK(expected == e.what(), "conversion message does not embed the text verbatim");
    } catch (const EOverflow&) {
    } catch (...) {
        FUZZ_CHECK(false, "ReadNumber failed with an unexpected kind");
    }

    // The same bytes taken as a double, when they hold a finite one.
    if (size >= 1 + sizeof(double)) {
        double raw;
        std::memcpy(&raw, data + 1, sizeof raw);
        if (std::isfinite(raw)) CheckRoundTrip(raw, separator);
    }
    return 0;
}
