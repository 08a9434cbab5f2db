/*
 * Pins down the failure types and the texts shown for them. Exceptions are thrown and caught to
 * check which base catches which kind, and their messages are compared character by character. Two
 * text helpers are run over tables: one ends a message with a full stop where its last character
 * calls for it, the other cuts the middle out of a long text and notes how many characters went.
 */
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

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// place of a dump of the struct.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

// The last byte decides: '/', digits, ':' and letters lie above '.' in character code and gain a
// full stop, while '.', '-', the apostrophe, '!', blank and newline do not. The accented letter
// ends in byte 0xA9, which must be compared as unsigned, since a negative char would fall below
// '.'.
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
    // Handlers are tried in order, so the math handler has to stand first; behind the general one
    // it could not be reached.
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
    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after "a".
    const std::string withNul("a\0b", 3);
    // A plain C string comparison would stop at the zero byte, so 41 bytes are read: 3 of text, 2
    // quotes and 36 of fixed wording.
    EXPECT_EQ(std::string(EConvertError(withNul).what(), 3 + 38),
              "'" + withNul + "' is not a valid floating point value");
}

// Repeated texts are shortened in the middle by characters, not bytes: the
// kept ends hold whole characters, and the note counts what is left out.
struct ShortenCase {
    const char* name;
    std::string character;  // one character, repeated
    std::size_t repeats;
    std::size_t leftOut;  // 0: kept whole
};

class ShortenedInTheMiddleTest : public testing::TestWithParam<ShortenCase> {};

TEST_P(ShortenedInTheMiddleTest, KeepsBothEndsWhole) {
    const ShortenCase& c = GetParam();
    std::string text;
    for (std::size_t i = 0; i < c.repeats; ++i) text += c.character;
    const std::string shortened = ShortenedInTheMiddle(text);
    if (c.leftOut == 0) {
        EXPECT_EQ(shortened, text);
        return;
    }
    std::string end;
    for (std::size_t i = 0; i < kShortenedKept; ++i) end += c.character;
    // 5000 characters give a note of 2000, so both ends together hold 3000, whatever the bytes per
    // character.
    EXPECT_EQ(shortened,
              end + " [... " + std::to_string(c.leftOut) + " characters left out ...] " + end);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ShortenedInTheMiddleTest,
    testing::Values(ShortenCase{"AtTheLimit", "7", kShortenedLimit, 0},
                    ShortenCase{"OneBeyond", "7", kShortenedLimit + 1, kShortenedLimit + 1 - 3000},
                    // More bytes than the limit, but not more characters.
                    ShortenCase{"TwoByteCharactersAtTheLimit", "\xC3\xA9", kShortenedLimit, 0},
                    ShortenCase{"TwoByteCharacters", "\xC3\xA9", 5000, 2000},
                    ShortenCase{"FourByteCharacters", "\xF0\x9D\x84\x9E", 5000, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
