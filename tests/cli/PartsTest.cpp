// The terminal tool's pieces in-process: which field each option fills, and the
// JSON texts it writes.

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Failures.h"
#include "Json.h"
#include "LocaleEnvironment.h"
#include "Messages.h"
#include "NumberText.h"
#include "Options.h"
#include "Session.h"
#include "VisibleText.h"
#include "Words.h"

namespace limitcalc::cli {
namespace {

// ---- Command line to field texts ---------------------------------------------

struct FieldsCase {
    // Becomes the test's name through the naming lambda of the instantiation below, so it has to
    // be unique within its suite and made of letters and digits only, as googletest demands.
    const char* name;
    // The arguments as the parser takes them, without the program's name in front: an empty list
    // stands for a bare call.
    std::vector<std::string> args;
    FieldTexts expected;  // starts from the window's defaults
};
// googletest finds this overload by the argument's type and prints the case's name in its
// messages. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const FieldsCase& c, std::ostream* os) { *os << c.name; }

// Takes a plain function pointer, so only lambdas without captures fit. The change is applied to a
// default-constructed FieldTexts, which lets each case state just the fields that differ from the
// defaults.
FieldTexts With(void (*change)(FieldTexts&)) {
    FieldTexts fields;
    change(fields);
    return fields;
}

// Carries no state; it only binds the parameter type to the suite name that TEST_P and the
// instantiation share.
class OptionFields : public ::testing::TestWithParam<FieldsCase> {};

// Fields that a case's options do not name are compared too, against their defaults, so an option
// that also wrote into a neighbouring field would fail here.
TEST_P(OptionFields, FillTheFieldTextsUnchanged) {
    const FieldsCase& c = GetParam();
    const ParseResult result = ParseArguments(c.args);
    // Has to be an ASSERT: the next line dereferences the request, which is absent when the
    // arguments were refused.
    ASSERT_TRUE(result.request) << result.error;
    const FieldTexts& f = result.request->fields;
    const FieldTexts& e = c.expected;
    EXPECT_EQ(f.Edit1, e.Edit1);
    EXPECT_EQ(f.Edit2, e.Edit2);
    EXPECT_EQ(f.Edit3, e.Edit3);
    EXPECT_EQ(f.Edit4, e.Edit4);
    EXPECT_EQ(f.Edit5, e.Edit5);
    EXPECT_EQ(f.Edit6, e.Edit6);
    EXPECT_EQ(f.Edit7, e.Edit7);
    EXPECT_EQ(f.Edit8, e.Edit8);
    // No case changes the radio buttons in its expectation, so both must keep their defaults even
    // on the gain route: the route shows in Edit6 and Edit7 alone.
    EXPECT_EQ(f.RadioButton1Checked, e.RadioButton1Checked);
    EXPECT_EQ(f.RadioButton2Checked, e.RadioButton2Checked);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, OptionFields,
    ::testing::Values(FieldsCase{"NoArguments", {}, FieldTexts{}},
                      FieldsCase{"EachOptionItsField",
                                 {"--impedance", "a", "--count", "b", "--unit-power", "c",
                                  "--amp-power", "d", "--cutoff", "e", "--sensitivity", "f"},
                                 With([](FieldTexts& f) {
                                     // The values are letters where numbers belong, which shows
                                     // that reading the options does not check or convert them.
                                     // Edit6 keeps its default here because --gain also empties
                                     // Edit7, which --sensitivity fills in this same case.
                                     f.Edit1 = "a";
                                     f.Edit2 = "b";
                                     f.Edit3 = "c";
                                     f.Edit4 = "d";
                                     f.Edit5 = "e";
                                     f.Edit7 = "f";
                                 })},
                      FieldsCase{
                          "GainEmptiesTheLevelField", {"--gain", "26"}, With([](FieldTexts& f) {
                              // One option changes two fields: the gain text lands in Edit6 and
                              // the level's default text in Edit7 has to go.
                              f.Edit6 = "26";
                              f.Edit7 = "";
                          })},
                      FieldsCase{"EmptyLevelBesideAGainIsTheGainRoute",
                                 {"--sensitivity=", "--gain=32"},
                                 With([](FieldTexts& f) {
                                     // An empty value counts as no value when the two options
                                     // meet, so "--sensitivity=" does not compete with the gain of
                                     // 32. In the next case the roles are swapped, and there Edit6
                                     // must equal its default.
                                     f.Edit6 = "32";
                                     f.Edit7 = "";
                                 })},
                      FieldsCase{"EmptyGainBesideALevelIsTheLevelRoute",
                                 {"--gain", "", "--sensitivity", "0"},
                                 With([](FieldTexts& f) { f.Edit7 = "0"; })},
                      FieldsCase{"EmptyGainStillEmptiesTheLevelField",
                                 {"--gain="},
                                 With([](FieldTexts& f) { f.Edit7 = ""; })},
                      // Only the first '=' separates; blanks, signs and '=' stay in the value.
                      FieldsCase{"ValuesKeptVerbatim",
                                 {"--impedance= 8 ", "--count", " ", "--unit-power=a=b",
                                  "--amp-power", "-", "--cutoff", "--json"},
                                 With([](FieldTexts& f) {
                                     // The blanks around the 8 survive, and so does the value in
                                     // Edit2 that is nothing but a blank: trimming is not the
                                     // parser's business.
                                     f.Edit1 = " 8 ";
                                     f.Edit2 = " ";
                                     f.Edit3 = "a=b";
                                     f.Edit4 = "-";
                                     // An option that needs a value takes the next argument
                                     // whatever it looks like, so "--json" ends up as the cutoff
                                     // text and not as the flag.
                                     f.Edit5 = "--json";
                                 })}),
    [](const auto& info) { return std::string(info.param.name); });

// Mixes the two spellings, value as the next argument and value after '=', in one call. Rows count
// from zero, so processor 3 is the fourth entry of the list.
TEST(OptionChoices, SelectRowsAndFlags) {
    const ParseResult result = ParseArguments(
        {"--transducer", "driver", "--compression=max", "--processor", "3", "--json"});
    ASSERT_TRUE(result.request) << result.error;
    EXPECT_EQ(result.request->transducer, Transducer::Driver);
    EXPECT_EQ(result.request->compression, Compression::Max);
    EXPECT_EQ(result.request->processorRow, 3);
    EXPECT_TRUE(result.request->json);
    // Calculate is what remains when neither --help nor --version was read.
    EXPECT_EQ(result.request->action, Action::Calculate);
}

// Arguments are read from left to right and the first of these two options ends the reading, so
// the order of the arguments decides between success and refusal.
TEST(OptionChoices, HelpAndVersionStopTheReading) {
    // What follows --help is never looked at, not even a bad option.
    const ParseResult help = ParseArguments({"--json", "--help", "--no-such"});
    ASSERT_TRUE(help.request) << help.error;
    EXPECT_EQ(help.request->action, Action::Help);
    // Row 9 does not exist and would be refused on its own; standing after --version it is not
    // reached.
    const ParseResult version = ParseArguments({"--version", "--processor", "9"});
    ASSERT_TRUE(version.request) << version.error;
    EXPECT_EQ(version.request->action, Action::Version);
    // An error before them still wins.
    EXPECT_FALSE(ParseArguments({"--processor", "9", "--help"}).request);
}

// ---- Choice words and column names -------------------------------------------------

struct ChoiceCase {
    const char* name;
    Input input;
    std::string text;
    std::optional<int> value;  // nullopt: refused
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ChoiceWordsTest : public ::testing::TestWithParam<ChoiceCase> {};

// Checks each word by two ways, the direct lookup and the command line, so that the two cannot
// drift apart. A word refused by one has to be refused by the other.
TEST_P(ChoiceWordsTest, MeanTheirRowInEitherLanguage) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(ChoiceValue(c.input, c.text), c.value);
    // The command line takes the same words, and refuses the same.
    const ParseResult parsed = ParseArguments({"--" + std::string(InputName(c.input)), c.text});
    // EXPECT is enough, since the block below looks at the request only if there is one.
    EXPECT_EQ(parsed.request.has_value(), c.value.has_value()) << parsed.error;
    // Only the processor is stored as a plain row number that can be compared with the expected
    // value. For the transducer and the compression the command line check is limited to accepted
    // or refused.
    if (parsed.request && c.input == Input::Processor) {
        EXPECT_EQ(parsed.request->processorRow, c.value);
    }
}

// The cases pin the matching rules. Letter case, outer blanks and a hyphen in place of a blank do
// not matter, and neither does the accent's case in "MÁXIMA". A processor is given by a row number
// from 0 to 4 without leading zeros, or by a part of a name found in one row only: "dcx" means row
// 2, while "D" occurs in several and is refused. "maximum" shows that a longer word is not cut
// down to "max".
INSTANTIATE_TEST_SUITE_P(
    Words, ChoiceWordsTest,
    ::testing::Values(ChoiceCase{"DriverCapitalised", Input::Transducer, "Driver", 1},
                      ChoiceCase{"LoudspeakerWithBlanks", Input::Transducer, " LoudSpeaker\t", 0},
                      ChoiceCase{"WindowsLoudspeakerRow", Input::Transducer, "    ALTO FALANTE", 0},
                      ChoiceCase{"AltoFalanteHyphened", Input::Transducer, "alto-falante", 0},
                      ChoiceCase{"Falante", Input::Transducer, "Falante", 0},
                      ChoiceCase{"Tweeter", Input::Transducer, "TWEETER", 1},
                      ChoiceCase{"WindowsDriverRow", Input::Transducer, "DRIVER / TWEETER", 1},
                      ChoiceCase{"Woofer", Input::Transducer, "woofer", std::nullopt},
                      ChoiceCase{"EmptyTransducer", Input::Transducer, "", std::nullopt},
                      ChoiceCase{"MaxUpperCase", Input::Compression, "MAX", 1},
                      ChoiceCase{"HalfCapitalised", Input::Compression, "Half", 0},
                      ChoiceCase{"MaximaAccented", Input::Compression, "Máxima", 1},
                      ChoiceCase{"MaximaUpperCaseAccented", Input::Compression, "MÁXIMA", 1},
                      ChoiceCase{"Metade", Input::Compression, " metade ", 0},
                      ChoiceCase{"Maximum", Input::Compression, "maximum", std::nullopt},
                      ChoiceCase{"RowNumber", Input::Processor, "2", 2},
                      ChoiceCase{"RowNumberWithBlanks", Input::Processor, " 4 ", 4},
                      ChoiceCase{"RowNumberLeadingZero", Input::Processor, "02", std::nullopt},
                      ChoiceCase{"RowNumberOutOfRange", Input::Processor, "5", std::nullopt},
                      // Digits are never a part of a name: "9" is in two, "2496" in one.
                      ChoiceCase{"DigitsInNames", Input::Processor, "9", std::nullopt},
                      ChoiceCase{"DigitsInOneName", Input::Processor, "2496", std::nullopt},
                      ChoiceCase{"NameAsListed", Input::Processor, "BEHRINGER - DCX 2496", 2},
                      ChoiceCase{"WindowsDefaultText", Input::Processor, "Quorvent QX 8", 0},
                      ChoiceCase{"UniquePart", Input::Processor, "dcx", 2},
                      ChoiceCase{"UniquePartOfTheMaker", Input::Processor, "Klark", 3},
                      ChoiceCase{"UniquePartWithSlash", Input::Processor, "omnidrive/minidrive", 4},
                      ChoiceCase{"UniquePartXta", Input::Processor, "XTA", 1},
                      ChoiceCase{"PartOfSeveral", Input::Processor, "D", std::nullopt},
                      ChoiceCase{"NoSuchModel", Input::Processor, "yamaha", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct ColumnCase {
    const char* name;
    std::string header;
    ColumnMeaning::Kind kind;
    // The English name that both languages lead to, and empty for an unknown header. A view is
    // enough because the cases fill it from string literals, which outlive the tests.
    std::string_view canonical;
    // The language the header was written in; it is absent exactly when the kind is Unknown in the
    // cases below.
    std::optional<Language> language;
};
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class ColumnNames : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnNames, NameTheirColumnInEitherLanguage) {
    const ColumnCase& c = GetParam();
    const ColumnMeaning meaning = ColumnNamed(c.header);
    EXPECT_EQ(meaning.kind, c.kind);
    EXPECT_EQ(meaning.canonical, c.canonical);
    EXPECT_EQ(meaning.language, c.language);
}

using Kind = ColumnMeaning::Kind;
// Underscores count as blanks and a run of them as one, so "FALANTES_EM__PARALELO" reads as
// "falantes em paralelo". A trailing unit in round or square brackets may be there or not. The
// spelling also settles the language: "attack (ms)" and "attack_ms" name the same result column,
// but the first is the Portuguese heading and the second the English one.
INSTANTIATE_TEST_SUITE_P(
    Words, ColumnNames,
    ::testing::Values(
        ColumnCase{"PortugueseWithUnit", "Potência do falante (W)", Kind::Input, "unit-power",
                   Language::Portuguese},
        ColumnCase{"EnglishWithBracketedUnit", "Unit Power [W]", Kind::Input, "unit-power",
                   Language::English},
        ColumnCase{"UnderscoresAndUpperCase", "FALANTES_EM__PARALELO", Kind::Input, "count",
                   Language::Portuguese},
        ColumnCase{"Quantidade", "quantidade", Kind::Input, "count", Language::Portuguese},
        ColumnCase{"Equipamento", " Equipamento ", Kind::Input, "processor", Language::Portuguese},
        ColumnCase{"FrequenciaWithoutAccent", "frequencia de corte", Kind::Input, "cutoff",
                   Language::Portuguese},
        ColumnCase{"Nome", "NOME", Kind::Name, "name", Language::Portuguese},
        ColumnCase{"Name", "Name", Kind::Name, "name", Language::English},
        ColumnCase{"PortugueseResult", "attack (ms)", Kind::Result, "attack_ms",
                   Language::Portuguese},
        ColumnCase{"EnglishResult", "attack_ms", Kind::Result, "attack_ms", Language::English},
        ColumnCase{"Erro", "erro", Kind::Result, "error", Language::Portuguese},
        // A unit alone is a name, not a unit to drop.
        ColumnCase{"UnitAlone", "(W)", Kind::Unknown, "", std::nullopt},
        ColumnCase{"Unknown", "ohms", Kind::Unknown, "", std::nullopt},
        // A non-breaking space is no blank: the name is another.
        ColumnCase{"NonBreakingSpace", "unit\xC2\xA0power", Kind::Unknown, "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The first header has one wrong letter, the second lacks an accent and a letter, and the third
// lacks its last letter and carries a unit. "ohms" is too far from every name, and then there must
// be no suggestion instead of a poor one. The parameterised suite is registered as
// Words/ColumnNames, so this plain test can use the same name.
TEST(ColumnNames, SuggestTheClosestInEitherLanguage) {
    EXPECT_EQ(ClosestColumnName("impedence"), "impedance");
    EXPECT_EQ(ClosestColumnName("Potencia do falnte"), "potência do falante");
    EXPECT_EQ(ClosestColumnName("sensibilidad (dBu)"), "sensibilidade");
    EXPECT_EQ(ClosestColumnName("ohms"), std::nullopt);
}

// A numbered directive picks its argument by position, counted from 1, and may use it twice. In
// the "%d %s %s" case the %d is copied and uses up no argument: the first %s takes "a", the second
// finds nothing, and the blank before it stays at the end of the result.
TEST(MessageFormat, PlacesArgumentsInOrderOrByNumber) {
    EXPECT_EQ(Format("%s and %s", {"a", "b"}), "a and b");
    EXPECT_EQ(Format("%2$s, %1$s", {"a", "b"}), "b, a");
    EXPECT_EQ(Format("%1$s %1$s", {"x"}), "x x");
    EXPECT_EQ(Format("100%% %s", {"ok"}), "100% ok");
    // What is no directive of ours stays, and a missing argument is empty.
    EXPECT_EQ(Format("%d %s %s", {"a"}), "%d a ");
    // A percent sign as the very last character has nothing after it to examine and must be copied
    // as it is.
    EXPECT_EQ(Format("ends in %", {}), "ends in %");
}

// ---- JSON texts -----------------------------------------------------------------

struct StringCase {
    const char* name;
    // May hold zero bytes. Cases that need one build the string with an explicit length, because a
    // bare literal would end at the first zero.
    std::string text;
    // The expected output. The Visible suite further down reuses this struct, and there the member
    // holds the terminal form, not JSON.
    std::string json;
};
void PrintTo(const StringCase& c, std::ostream* os) { *os << c.name; }

class JsonStrings : public ::testing::TestWithParam<StringCase> {};

// The result includes the surrounding quotes, so the empty text gives two quote characters.
TEST_P(JsonStrings, EscapeWhatJsonRequires) {
    EXPECT_EQ(JsonString(GetParam().text), GetParam().json);
}

// Malformed UTF-8 is replaced byte by byte with U+FFFD, written here as EF BF BD: the two bytes of
// the overlong slash give two of them, the surrogate's three give three. In LayoutControls the
// last four characters, U+2027, U+202F, U+2065 and U+206A, lie just outside the escaped ranges and
// must come through raw, which fixes both ends of those ranges.
INSTANTIATE_TEST_SUITE_P(
    Cli, JsonStrings,
    ::testing::Values(
        StringCase{"Empty", "", "\"\""},
        StringCase{"Plain", "THRESHOLD = 4dBu", "\"THRESHOLD = 4dBu\""},
        StringCase{"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        StringCase{"ShortEscapes", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        StringCase{"OtherControls", std::string("\x00\x01\x1f\x7f", 4),
                   "\"\\u0000\\u0001\\u001f\\u007f\""},
        StringCase{"SlashUntouched", "a/b", "\"a/b\""},
        // Valid JSON either way; escaped, a terminal showing the
        // line neither reorders it nor breaks it.
        StringCase{"LayoutControls", "\u202a\u202e\u2066\u2069\u2028\u2029\u2027\u202f\u2065\u206a",
                   "\"\\u202a\\u202e\\u2066\\u2069\\u2028\\u2029\u2027\u202f\u2065\u206a\""},
        StringCase{"Utf8Kept", "Impedância €😀", "\"Impedância €😀\""},
        StringCase{"StrayContinuationByte", "a\x80z", "\"a\xEF\xBF\xBDz\""},
        StringCase{"Latin1Byte", "Pot\xEAncia", "\"Pot\xEF\xBF\xBDncia\""},
        StringCase{"TruncatedSequence", "\xC3", "\"\xEF\xBF\xBD\""},
        StringCase{"OverlongSlash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        StringCase{"Surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        StringCase{"BeyondUnicode", "\xF4\x90\x80\x80",
                   "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
    const char* name;
    double value;
    std::string json;
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class JsonNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumbers, AreShortestRoundTripTexts) {
    EXPECT_EQ(JsonNumber(GetParam().value), GetParam().json);
}

// JSON has no infinity and no NaN, hence null for both. The shortest text wins even if it has an
// exponent: "1e+05" has five characters against six for "100000", while 10000 is as short as
// "1e+04" and stays plain. Negative zero keeps its sign, since dropping it would not read back as
// the same value.
INSTANTIATE_TEST_SUITE_P(
    Cli, JsonNumbers,
    ::testing::Values(NumberCase{"Integer", 2400, "2400"}, NumberCase{"Zero", 0, "0"},
                      NumberCase{"NegativeZero", -0.0, "-0"}, NumberCase{"Fraction", 14.3, "14.3"},
                      NumberCase{"NotShortenedBelowRoundTrip", 0.1 + 0.2, "0.30000000000000004"},
                      NumberCase{"Negative", -18, "-18"}, NumberCase{"Large", 1e21, "1e+21"},
                      NumberCase{"Small", 5e-324, "5e-324"},
                      NumberCase{"Largest", std::numeric_limits<double>::max(),
                                 "1.7976931348623157e+308"},
                      NumberCase{"InfinityIsNull", std::numeric_limits<double>::infinity(), "null"},
                      NumberCase{"NanIsNull", std::nan(""), "null"},
                      NumberCase{"WholeAtTheShortCutsEdge", 9999, "9999"},
                      NumberCase{"WholeAboveIt", 10000, "10000"},
                      NumberCase{"ShorterWithAnExponent", 100000, "1e+05"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whole numbers take a short cut past the shortest-form conversion; it must
// give the same text for every one of them (and all others go the long way).
TEST(JsonNumbersShortCut, SameTextsAsTheShortestForm) {
    // Runs past 10000 on both sides, so the switch from the short cut to the general conversion is
    // covered for negative and positive numbers.
    for (int k = -10001; k <= 10001; ++k) {
        // Besides the whole number itself, takes its half step and the very next double above it.
        // That last one differs from a whole number by the least possible amount, so a test for
        // wholeness that rounds would be caught; for k = 0 it is 5e-324.
        for (const double value :
             {static_cast<double>(k), k + 0.5, std::nextafter(static_cast<double>(k), 1e9)}) {
            // The longest shortest-form text of a double has 24 characters, as in
            // -1.7976931348623157e+308, so 32 always suffice and the conversion's error code needs
            // no check.
            std::array<char, 32> buffer{};
            // to_chars writes no terminating zero; the returned pointer is the only mark of where
            // the text ends.
            const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
            // ASSERT stops at the first difference; a broken conversion would otherwise report up
            // to 60009 of them.
            ASSERT_EQ(JsonNumber(value), std::string(buffer.data(), end)) << value;
        }
    }
}

// A batch row's line: the row is a count, never in a number's exponent form,
// and the members come in the order of the single run's object.
TEST(RowJson, RowNumberWholeAndMembersInOrder) {
    // The header names are given once, and each row then supplies its field texts in the same
    // order and number: here "name" goes with the quoted Sub "L" and "count" with "0".
    RowJsonWriter writer({"name", "count"});
    const std::vector<std::string> fields{"Sub \"L\"", "0"};
    const Failure failure{
        "EZeroDivide", "Floating point division by zero.", {"impedance", "count"}};
    std::string out;
    // This call passes a failure and a null outcome, the test below the reverse. With a failure
    // every result member is still present, as null. Row 100000 is chosen because JsonNumber would
    // write it as 1e+05.
    writer.Append(out, 100000, fields.data(), nullptr, &failure);
    EXPECT_EQ(out,
              "{\"schema\":1,\"row\":100000,\"inputs\":{\"name\":\"Sub \\\"L\\\"\","
              "\"count\":\"0\"},\"texts\":{\"impedance\":null,\"totalPower\":null,"
              "\"threshold\":null,\"attack\":null,\"release\":null},"
              "\"resultingImpedance\":null,\"totalPower\":null,\"sensitivityDbu\":null,"
              "\"attackMs\":null,\"releaseMs\":null,\"limitPower\":null,"
              "\"thresholdLevel\":null,\"levelUnit\":null,\"thresholdVoltsRms\":null,"
              "\"speakerVoltsRms\":null,\"error\":{\"kind\":\"EZeroDivide\","
              "\"message\":\"Floating point division by zero.\","
              "\"options\":[\"impedance\",\"count\"]}}\n");
    // The same members as a single run's failure, on one line.
    const std::string single = FailureJson(failure, true);
    // The comparison starts at "texts" because schema, row and inputs come before it in the batch
    // line. From there to the end, the closing newline included, both must be identical.
    EXPECT_EQ(out.substr(out.find(",\"texts\"")), single.substr(single.find(",\"texts\"")));
    // Append adds to what the string already holds, so the earlier line has to go before the start
    // of the next one can be checked.
    out.clear();
    writer.Append(out, 1000000, fields.data(), nullptr, &failure);
    EXPECT_TRUE(out.starts_with("{\"schema\":1,\"row\":1000000,")) << out;
}

// The program's own texts go out unescaped only while the decimal separator
// needs no escape itself; a separator that does (a quote, or a lone byte that
// is no UTF-8, as a locale could give) is escaped in them like any text.
TEST(RowJson, OwnTextsEscapedWhenTheSeparatorNeedsIt) {
    // The separator is shared by the whole process, so it is remembered here and put back at the
    // end for the tests that follow. The loop uses EXPECT and no ASSERT, because an ASSERT would
    // leave the test before that last step.
    const char before = DecimalSeparator();
    // The last literal is split in two because a hex escape takes as many hex digits as follow: in
    // one piece, the 5 would be read as part of \xBD. The comma needs no escape, the quote gets a
    // backslash, and the lone byte 9B becomes U+FFFD.
    for (const auto& [separator, written] :
         std::vector<std::pair<char, std::string>>{{',', "2,5"},
                                                   {'"', "2\\\"5"},
                                                   {'\x9b',
                                                    "2\xEF\xBF\xBD"
                                                    "5"}}) {
        // Comes before the run and before the writer is made, so that all of them work under the
        // same separator.
        SetDecimalSeparator(separator);
        Request request;
        request.fields.Edit1 = "5";  // 5 / 2 ohms
        request.fields.Edit2 = "2";
        Outcome outcome;
        Calculator().Run(request, outcome);
        RowJsonWriter writer({"count"});
        const std::string field = "2";
        std::string out;
        // With a single column, the address of one string serves as the array of fields.
        writer.Append(out, 1, &field, &outcome, nullptr);
        // The accented letter in the expected line shows that escaping touches the separator only
        // and leaves valid UTF-8 as it is.
        EXPECT_NE(out.find("\"impedance\":\"Impedância resultante = " + written + " ohms\""),
                  std::string::npos)
            << out;
    }
    SetDecimalSeparator(before);
}

// ---- Text shown on a terminal ---------------------------------------------------

class Visible : public ::testing::TestWithParam<StringCase> {};

// Unlike the JSON form, the visible form adds no quotes around the text and leaves quotes inside
// it alone.
TEST_P(Visible, EscapesWhatCouldSteerATerminal) {
    EXPECT_EQ(VisibleText(GetParam().text), GetParam().json);
}

// Bytes that are no valid UTF-8 are shown one by one as \xHH, so nothing is lost, where JSON puts
// a replacement character. A line feed is escaped but a tab is kept. U+202F is named here although
// JSON leaves it raw, because it looks like a plain space on a terminal.
INSTANTIATE_TEST_SUITE_P(
    Cli, Visible,
    ::testing::Values(
        StringCase{"Plain", "8 ohms, 'x' \"", "8 ohms, 'x' \""},
        // A typed "\x1b" must not read as an escaped ESC.
        StringCase{"BackslashDoubled", "C:\\x1b\\", "C:\\\\x1b\\\\"},
        StringCase{"LayoutControls",
                   "a\u202eb\u202a\u2066\u2069\u2028\u2029\u2027\u202f\u2065\u206ac",
                   "a\\u202eb\\u202a\\u2066\\u2069\\u2028\\u2029\u2027\\u202f\u2065\u206ac"},
        StringCase{"TruncatedLayoutControl", "a\xe2\x80", "a\\xe2\\x80"},
        StringCase{"TabKept", "a\tb", "a\tb"},
        StringCase{"C0AndDel", std::string("\x00\x1b\r\n\x7f", 5), "\\x00\\x1b\\x0d\\x0a\\x7f"},
        StringCase{"C1FirstAndLast", "\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
        // Spaces that a terminal shows as plain ones, or not at all, are
        // named; the character after them is kept.
        StringCase{"InvisibleSpacesShown", "\xc2\xa0\xc2\xa1\u200b\ufeff",
                   "\\u00a0\xc2\xa1\\u200b\\ufeff"},
        StringCase{"Utf8Kept", "Impedância €😀", "Impedância €😀"},
        StringCase{"StrayBytes", "\xff\x80", "\\xff\\x80"},
        StringCase{"TruncatedSequence", "a\xe2\x82", "a\\xe2\\x82"},
        StringCase{"OverlongSlash", "\xc0\xaf", "\\xc0\\xaf"}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads the visible form back: "\\" is a backslash, "\xHH" a byte, "\uHHHH"
// a character; anything else stands for itself.
std::string FromVisible(const std::string& visible) {
    std::string text;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        if (visible[i] != '\\') {
            text += visible[i];
            continue;
        }
        // at() makes a lone backslash at the end throw, which fails the test, where operator[]
        // would quietly give the terminating zero.
        const char kind = visible.at(i + 1);
        if (kind == '\\') {
            text += '\\';
            i += 1;
            continue;
        }
        const std::size_t digits = kind == 'x' ? 2 : 4;
        unsigned code = 0;
        const char* first = visible.data() + i + 2;
        // from_chars stops at the first character that is no hex digit, so comparing the end
        // pointer proves that the full number of digits was there.
        EXPECT_EQ(std::from_chars(first, first + digits, code, 16).ptr, first + digits) << visible;
        if (kind == 'x') {
            text += static_cast<char>(code);
        } else {
            EXPECT_EQ(kind, 'u') << visible;
            // Builds the three-byte UTF-8 form, which is right for U+0800 to U+FFFF: 0x202E gives
            // E2, 80, AE. A character below that range, such as U+00A0, needs two bytes, so the
            // pieces of the test below must not include one.
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
        i += 1 + digits;
    }
    return text;
}

// Every text of pieces that look like escapes, are escapes' targets or cut
// them in half: its visible form holds nothing a terminal acts on, and reads
// back as exactly that text, so no two texts look the same.
TEST(VisibleForm, ReadsBackAsTheTextAndHoldsNoControl) {
    // The backslash followed by "x1b" or "u202e" spells a false escape, which must stay distinct
    // from the real ESC byte and the real U+202E. The cut sequence tests that its two bytes are
    // not joined with whatever piece comes next.
    const std::vector<std::string> pieces{
        "\\",           "x1b", "u202e", "\x1b", "\xc2\x9b", "\xe2\x80\xae", "\xe2\x81\xa6",
        "\xe2\x80",  // a cut sequence
        "\xe2\x80\xaf", "é",   "\xff",  "\t",   "a"};
    const std::size_t n = pieces.size();
    // All combinations of four out of 13 pieces, repeats included, which makes 28561 texts.
    for (std::size_t k = 0; k < n * n * n * n; ++k) {
        std::string text;
        // Reads k as a four-digit number in base n, lowest digit first. With 13 pieces, k = 14
        // gives the digits 1, 1, 0, 0 and so the text x1bx1b followed by two backslashes.
        for (std::size_t rest = k, j = 0; j < 4; ++j, rest /= n) text += pieces[rest % n];
        const std::string visible = VisibleText(text);
        ASSERT_EQ(FromVisible(visible), text) << visible;
        for (std::size_t i = 0; i < visible.size();) {
            // The cast matters where char is signed: bytes from 0x80 up would be negative there
            // and fail the comparison with 0x20.
            const auto c = static_cast<unsigned char>(visible[i]);
            ASSERT_TRUE(c >= 0x20 || c == '\t') << visible;
            ASSERT_NE(c, 0x7F) << visible;
            const std::size_t length = Utf8SequenceLength(visible, i);
            // A length of zero means that no valid sequence starts here. The ASSERT also keeps the
            // loop finite, since adding zero would not move it on.
            ASSERT_NE(length, 0U) << visible;
            // C2 80 to C2 9F are the C1 controls U+0080 to U+009F, and some terminals act on them
            // like ESC sequences. Reading the second byte is in bounds because the sequence was
            // just found complete.
            ASSERT_FALSE(c == 0xC2 && static_cast<unsigned char>(visible[i + 1]) < 0xA0) << visible;
            ASSERT_EQ(LayoutControlAt(visible, i), 0U) << visible;
            i += length;
        }
    }
}

// ---- The user's locale from the environment -------------------------------------

#ifndef _WIN32  // Windows reads its regional settings (tests/windows), not these variables
// Sets environment variables for one test and puts them back afterwards, with
// the process's locale.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
            const char* value = std::getenv(name);
            // Copies the value, because the pointer from getenv may not survive a later setenv. An
            // absent variable is stored as nullopt, apart from an empty one, so that it is unset
            // again and not set to "".
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        // A null argument only asks for the current locale. The answer is copied since a later
        // setlocale may overwrite the buffer behind it.
        m_locale = std::setlocale(LC_ALL, nullptr);
    }
    void TearDown() override {
        // Runs after a failed ASSERT as well, which is why the restoring is done here and not at
        // the end of each test.
        for (const auto& [name, value] : m_saved) Set(name, value ? value->c_str() : nullptr);
        std::setlocale(LC_ALL, m_locale.c_str());
    }
    // A null value removes the variable, which lets a test state "not set" in the same call as a
    // value.
    static void Set(const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

private:
    // The names are string literals, so keeping bare pointers to them is fine; the values are
    // owned copies.
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
    std::string m_locale;
};

// The order of rank is LC_ALL, then LC_NUMERIC, then LANG, and only the first one set counts. The
// unknown locale xx_YY does no harm in LANG while LC_NUMERIC is set. In LC_ALL it gives the
// default '.', with no falling back to the valid pt_BR below it.
TEST_F(LocaleEnvironment, SeparatorFollowsTheNumericLocaleAlone) {
    struct Case {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        char separator;
    };
    for (const Case& c :
         {Case{nullptr, "pt_BR.UTF-8", "xx_YY", ','}, Case{nullptr, nullptr, "de_DE.UTF-8", ','},
          Case{nullptr, "en_US.UTF-8", "pt_BR.UTF-8", '.'},
          Case{"xx_YY", "pt_BR.UTF-8", nullptr, '.'},  // LC_ALL outranks
          Case{"pt_BR.UTF-8", "C", nullptr, ','}, Case{nullptr, nullptr, nullptr, '.'}}) {
        Set("LC_ALL", c.lcAll);
        Set("LC_NUMERIC", c.lcNumeric);
        Set("LANG", c.lang);
        // Gives every round the same known starting point, so that the last check of the round can
        // tell whether the lookup changed the process's locale.
        std::setlocale(LC_ALL, "C");
        EXPECT_EQ(platform::SeparatorFromEnvironment(), c.separator)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcNumeric ? c.lcNumeric : "-") << " "
            << (c.lang ? c.lang : "-");
        EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");  // left as it was
    }
}

// Needs pt_BR.UTF-8 installed on the machine, since the checks ask setlocale for the name actually
// in force.
TEST_F(LocaleEnvironment, ValidCategoriesSetWhenAnotherIsBroken) {
    Set("LC_ALL", nullptr);
    Set("LANG", "xx_YY");
    Set("LC_NUMERIC", "pt_BR.UTF-8");
    std::setlocale(LC_ALL, "C");
    // False reports that not all could be set, but it does not mean that nothing was: the numeric
    // category below has already taken effect.
    EXPECT_FALSE(platform::SetLocaleFromEnvironment());
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "pt_BR.UTF-8");
    // This category has only the broken LANG to go by and so stays at "C".
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");

    // With LANG mended, a second call succeeds as a whole and now also sets the category that was
    // left behind.
    Set("LANG", "pt_BR.UTF-8");
    EXPECT_TRUE(platform::SetLocaleFromEnvironment());
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "pt_BR.UTF-8");
}

#endif

// ---- The batch's calculator against the window's steps ------------------------

// What a run gives: the five lines and the stored numbers, or the failure.
std::string Described(const Outcome& o) {
    const CalcState& s = o.state;
    // The numbers go through JsonNumber because its texts read back exactly: two finite results
    // that differ in the last bit give different strings, which the rounded lines might hide.
    return o.impedanceLine + "|" + o.totalPowerLine + "|" + o.thresholdLine + "|" + o.attackLine +
           "|" + o.releaseLine + "|" + JsonNumber(s.ResultingImpedance) + "|" +
           JsonNumber(s.TotalPower) + "|" + JsonNumber(s.SensitivityDbu) + "|" +
           JsonNumber(s.LimitPower) + "|" + JsonNumber(s.ThresholdLevel) + "|" + s.LevelUnit;
}

// The Calculator reuses each choice's screen and leaves out RefreshTotalPower;
// one after another, with failures between, its runs must still give exactly
// what the window's whole sequence gives.
TEST(CalculatorShortCuts, GiveWhatTheWindowsStepsGive) {
    // The order is part of the test. Defaults and other valid lines are repeated after a failure,
    // so anything a failed run left behind in the calculator would change the next result. The
    // driver lines do the same for the reused screen of another transducer.
    const std::vector<std::vector<std::string>> commandLines{
        {},
        {"--count", "0"},  // fails in RefreshImpedance
        {},
        {"--unit-power", "abc"},  // fails where RefreshTotalPower would
        {"--unit-power", "1e309"},
        {"--transducer", "driver", "--count", "1"},
        {"--transducer", "driver", "--cutoff", "0"},  // fails after the attack divisor
        {"--transducer", "driver", "--count", "1"},
        {"--gain", "26", "--processor", "2"},
        {"--gain", "", "--processor", "2"},  // fails on the gain route
        {"--gain", "32", "--processor", "2", "--amp-power", "-1"},
        {"--gain", "26", "--processor", "2"},
        {"--compression", "max", "--count", "1", "--unit-power", "0"},
        {"--compression", "max", "--count", "1"},
    };
    // One calculator and one outcome serve all the lines; making them anew inside the loop would
    // hide any carry-over between runs.
    Calculator calculator;
    Outcome outcome;
    for (const std::vector<std::string>& args : commandLines) {
        const ParseResult parsed = ParseArguments(args);
        ASSERT_TRUE(parsed.request) << parsed.error;
        std::string expected;
        std::string got;
        try {
            // A failure is compared by its message, so both ways must fail for the same reason,
            // and a run that fails on one side only shows up as a message against a row of
            // results.
            expected = Described(RunAsTheWindowDoes(*parsed.request));
        } catch (const Exception& failure) {
            expected = failure.what();
        }
        try {
            calculator.Run(*parsed.request, outcome);
            // The outcome is read only when Run has returned; after a failure it may be partly
            // filled and is not compared.
            got = Described(outcome);
        } catch (const Exception& failure) {
            got = failure.what();
        }
        // EXPECT lets the later lines run too, which shows whether a difference stays with one
        // line or spreads to those after it.
        EXPECT_EQ(got, expected) << ::testing::PrintToString(args);
    }
}

}  // namespace
}  // namespace limitcalc::cli
