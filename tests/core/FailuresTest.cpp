#include "Failures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace limitcalc;

namespace {

struct BoxCase {
    const char* name;
    std::string message;
    std::string expected;
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

const BoxCase kBoxCases[] = {
    {"Overflow", "Floating point overflow", "Floating point overflow."},
    {"ConvertMessage", "'abc' is not a valid floating point value",
     "'abc' is not a valid floating point value."},
    {"Empty", "", ""},
    {"EndsInFullStop", "Done.", "Done."},
    {"EndsInBlank", "Done ", "Done "},
    {"EndsInNewline", "Done\n", "Done\n"},
    {"EndsInBang", "Stop!", "Stop!"},
    {"EndsInApostrophe", "'x'", "'x'"},
    {"EndsInMinus", "a-", "a-"},
    {"EndsInSlash", "a/", "a/."},
    {"EndsInDigit", "Timer 2", "Timer 2."},
    {"EndsInColon", "Reason:", "Reason:."},
    {"EndsInAccentedLetter", "Potência do caf\xC3\xA9", "Potência do caf\xC3\xA9."},
    {"SingleLetter", "x", "x."},
};

class ErrorBoxTextTest : public testing::TestWithParam<BoxCase> {};

TEST_P(ErrorBoxTextTest, FullStopRule) {
    EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Messages, ErrorBoxTextTest, testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Failures, MessagesAndKinds) {
    EXPECT_STREQ(EZeroDivide().what(), "Floating point division by zero");
    EXPECT_STREQ(EInvalidOp().what(), "Invalid floating point operation");
    EXPECT_STREQ(EOverflow().what(), "Floating point overflow");
    // The three floating-point kinds are caught as one kind, the conversion
    // failure is not.
    EXPECT_THROW(throw EZeroDivide(), EMathError);
    EXPECT_THROW(throw EInvalidOp(), EMathError);
    EXPECT_THROW(throw EOverflow(), EMathError);
    EXPECT_THROW(throw EConvertError("x"), Exception);
    EXPECT_THROW(throw EOverflow(), Exception);
    bool caughtAsMath = false;
    try {
        throw EConvertError("x");
    } catch (const EMathError&) {
        caughtAsMath = true;
    } catch (const Exception&) {
    }
    EXPECT_FALSE(caughtAsMath);
}

TEST(Failures, ConvertMessageEmbedsTheTextAsData) {
    EXPECT_STREQ(EConvertError("").what(), "'' is not a valid floating point value");
    EXPECT_STREQ(EConvertError("1,5").what(), "'1,5' is not a valid floating point value");
    EXPECT_STREQ(EConvertError("%s%n%x").what(), "'%s%n%x' is not a valid floating point value");
    EXPECT_STREQ(EConvertError("'%1'").what(), "''%1'' is not a valid floating point value");
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(std::string(EConvertError(withNul).what(), 3 + 38),
              "'" + withNul + "' is not a valid floating point value");
}

}  // namespace
