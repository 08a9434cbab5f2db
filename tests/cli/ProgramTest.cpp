// Runs the built limitcalc-cli as a user's shell would and checks its exit
// status, stdout and stderr byte for byte.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

extern char** environ;

namespace {

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// Starts a program with the given arguments, the caller's environment with
// LC_ALL replaced, and stdout either captured or sent to a file; collects both
// streams until the child ends.
Finished Spawn(const std::string& program, const std::vector<std::string>& args,
               const std::string& lcAll = "C.UTF-8", const char* stdoutFile = nullptr) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (!entry.starts_with("LC_ALL=") && !entry.starts_with("LC_NUMERIC="))
            env.push_back(entry);
    }
    env.push_back("LC_ALL=" + lcAll);

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFile != nullptr) {
        posix_spawn_file_actions_addopen(&actions, 1, stdoutFile, O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    }
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        throw std::runtime_error("cannot start " + program);
    }

    Finished run;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[k]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[k].fd);
                fds[k].fd = -1;
                --open;
            }
        }
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return run;
}

Finished Cli(const std::vector<std::string>& args, const std::string& lcAll = "C.UTF-8") {
    return Spawn(LIMITCALC_CLI_PATH, args, lcAll);
}

// The five lines for the given texts of the resulting impedance, the total
// power and the three readouts.
std::string Lines(const std::string& ohms, const std::string& power, const std::string& threshold,
                  const std::string& attack, const std::string& release,
                  const std::string& powerCaption = "Potência total dos falantes = ") {
    return "Impedância resultante = " + ohms + "\n" + powerCaption + power + "\n" + threshold +
           "\n" + attack + "\n" + release + "\n";
}

const std::string kDefaults =
    Lines("2 ohms", "2400 W", "THRESHOLD = 4dBu", "ATTACK = 1ms", "RELEASE = 20 ms");

// ---- Successful calculations ------------------------------------------------

struct ResultCase {
    const char* name;
    std::vector<std::string> args;
    std::string lcAll;
    std::string out;
};
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class Results : public ::testing::TestWithParam<ResultCase> {};

TEST_P(Results, PrintsTheWindowTexts) {
    const ResultCase& c = GetParam();
    const Finished run = Cli(c.args, c.lcAll);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.status, 0);
}

const std::string kDriverCaption = "Potência total dos drivers = ";

INSTANTIATE_TEST_SUITE_P(
    Cli, Results,
    ::testing::Values(
        ResultCase{"Defaults", {}, "C.UTF-8", kDefaults},
        ResultCase{"DefaultsUnderBrazilianLocale", {}, "pt_BR.UTF-8", kDefaults},
        ResultCase{
            "GainRoute",
            {"--gain", "26"},
            "C.UTF-8",
            Lines("2 ohms", "2400 W", "THRESHOLD = 14.3dBu", "ATTACK = 1ms", "RELEASE = 20 ms")},
        ResultCase{
            "GainRouteOneUnit",
            {"--gain", "26", "--count", "1"},
            "C.UTF-8",
            Lines("8 ohms", "600 W", "THRESHOLD = 16dBu", "ATTACK = 1ms", "RELEASE = 20 ms")},
        // Below the amplifier's power the threshold drops by the power ratio.
        ResultCase{
            "OneUnitDirectRoute",
            {"--count", "1"},
            "C.UTF-8",
            Lines("8 ohms", "600 W", "THRESHOLD = - 0.3dBu", "ATTACK = 1ms", "RELEASE = 20 ms")},
        // Both sensitivity fields filled: neither is read, and a fresh
        // calculator's sensitivity is 0 dBu.
        ResultCase{
            "GainAndSensitivityBothKept",
            {"--gain", "26", "--sensitivity", "4"},
            "C.UTF-8",
            Lines("2 ohms", "2400 W", "THRESHOLD = 0dBu", "ATTACK = 1ms", "RELEASE = 20 ms")},
        ResultCase{"DriverRow",
                   {"--transducer", "driver"},
                   "C.UTF-8",
                   Lines("2 ohms", "2400 W", "THRESHOLD = 4dBu", "ATTACK = 0.5ms",
                         "RELEASE = 10 ms", kDriverCaption)},
        // 600 W x 1.6 / 1 = 960 W against 3200 W: 4 + 10 log10(0.3) = -1.23.
        ResultCase{"DriverRowOneUnitUsesMaximumCompression",
                   {"--transducer", "driver", "--count", "1", "--compression", "max"},
                   "C.UTF-8",
                   Lines("8 ohms", "600 W", "THRESHOLD = -1.2dBu", "ATTACK = 0.5ms",
                         "RELEASE = 10 ms", kDriverCaption)},
        ResultCase{"DriverRowOneUnitDefaultCompression",
                   {"--transducer", "driver", "--count", "1"},
                   "C.UTF-8",
                   Lines("8 ohms", "600 W", "THRESHOLD = -1.2dBu", "ATTACK = 0.5ms",
                         "RELEASE = 10 ms", kDriverCaption)},
        // The driver row locks the radio buttons on maximum compression: asking
        // for half changes nothing, as a click on a disabled button does.
        ResultCase{"DriverRowIgnoresHalfCompression",
                   {"--compression", "half", "--transducer", "driver", "--count", "1"},
                   "C.UTF-8",
                   Lines("8 ohms", "600 W", "THRESHOLD = -1.2dBu", "ATTACK = 0.5ms",
                         "RELEASE = 10 ms", kDriverCaption)},
        ResultCase{"LoudspeakerRowExplicit",
                   {"--transducer", "loudspeaker", "--compression", "half"},
                   "C.UTF-8",
                   kDefaults},
        // 600 W x 4 / 1 = 2400 W against 3200 W: 4 + 10 log10(0.75) = 2.75.
        ResultCase{
            "MaximumCompression",
            {"--count", "1", "--compression", "max"},
            "C.UTF-8",
            Lines("8 ohms", "600 W", "THRESHOLD = 2.8dBu", "ATTACK = 1ms", "RELEASE = 20 ms")},
        ResultCase{
            "ProcessorInDecibels",
            {"--processor", "2"},
            "C.UTF-8",
            Lines("2 ohms", "2400 W", "THRESHOLD = -18dB", "ATTACK = 1ms", "RELEASE = 20 ms")},
        ResultCase{"ProcessorLastRow", {"--processor", "4"}, "C.UTF-8", kDefaults},
        ResultCase{
            "EqualsForm",
            {"--gain=26", "--count=1", "--processor=0", "--transducer=loudspeaker"},
            "C.UTF-8",
            Lines("8 ohms", "600 W", "THRESHOLD = 16dBu", "ATTACK = 1ms", "RELEASE = 20 ms")},
        // A value that begins with '-' is still the option's value.
        ResultCase{
            "NegativeGainAsNextArgument",
            {"--gain", "-20"},
            "C.UTF-8",
            Lines("2 ohms", "2400 W", "THRESHOLD = 60.3dBu", "ATTACK = 1ms", "RELEASE = 20 ms")},
        // Blanks around a number are part of the field text and allowed.
        ResultCase{
            "BlanksAroundNumbers",
            {"--impedance", " 8 ", "--cutoff= 2000"},
            "C.UTF-8",
            Lines("2 ohms", "2400 W", "THRESHOLD = 4dBu", "ATTACK = 0.5ms", "RELEASE = 10 ms")},
        ResultCase{"LaterOptionWins", {"--count", "2", "--count", "4"}, "C.UTF-8", kDefaults},
        // The separator follows LC_NUMERIC, in the readouts and in the fields.
        ResultCase{
            "BrazilianSeparatorGainRoute",
            {"--gain", "26"},
            "pt_BR.UTF-8",
            Lines("2 ohms", "2400 W", "THRESHOLD = 14,3dBu", "ATTACK = 1ms", "RELEASE = 20 ms")},
        ResultCase{
            "BrazilianSeparatorInFields",
            {"--impedance", "1,5"},
            "pt_BR.UTF-8",
            Lines("0,375 ohms", "2400 W", "THRESHOLD = 4dBu", "ATTACK = 1ms", "RELEASE = 20 ms")},
        ResultCase{
            "GermanSeparator",
            {"--cutoff", "1500"},
            "de_DE.UTF-8",
            Lines("2 ohms", "2400 W", "THRESHOLD = 4dBu", "ATTACK = 0,67ms", "RELEASE = 13,33 ms")},
        // An unknown locale leaves the C library's default, and with it ".".
        ResultCase{
            "UnknownLocaleFallsBackToPoint",
            {"--impedance", "1.5"},
            "xx_NO.SUCH",
            Lines("0.375 ohms", "2400 W", "THRESHOLD = 4dBu", "ATTACK = 1ms", "RELEASE = 20 ms")}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Failures of the calculation --------------------------------------------

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    std::string lcAll;
    std::string err;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class Failures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failures, ShowTheErrorBoxTextAndNothingElse) {
    const FailureCase& c = GetParam();
    const Finished run = Cli(c.args, c.lcAll);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Failures,
    ::testing::Values(
        FailureCase{"ConvertLetters",
                    {"--impedance", "abc"},
                    "C.UTF-8",
                    "'abc' is not a valid floating point value.\n"},
        FailureCase{"ConvertEmpty",
                    {"--impedance", ""},
                    "C.UTF-8",
                    "'' is not a valid floating point value.\n"},
        FailureCase{"ConvertEmptyByEqualsForm",
                    {"--unit-power="},
                    "C.UTF-8",
                    "'' is not a valid floating point value.\n"},
        FailureCase{"ConvertBlank",
                    {"--sensitivity", " "},
                    "C.UTF-8",
                    "' ' is not a valid floating point value.\n"},
        // An empty gain with the level field emptied leaves nothing to read.
        FailureCase{"ConvertEmptyGain",
                    {"--gain="},
                    "C.UTF-8",
                    "'' is not a valid floating point value.\n"},
        // The field text is data: printf directives are printed as typed.
        FailureCase{"FormatDirectivesVerbatim",
                    {"--impedance", "%s%n%x"},
                    "C.UTF-8",
                    "'%s%n%x' is not a valid floating point value.\n"},
        FailureCase{"PlaceholderVerbatim",
                    {"--impedance", "'%1'"},
                    "C.UTF-8",
                    "''%1'' is not a valid floating point value.\n"},
        // "--help" after an option is that option's value.
        FailureCase{"OptionLookingValue",
                    {"--gain", "--help"},
                    "C.UTF-8",
                    "'--help' is not a valid floating point value.\n"},
        FailureCase{"PointUnderBrazilianLocale",
                    {"--impedance", "1.5"},
                    "pt_BR.UTF-8",
                    "'1.5' is not a valid floating point value.\n"},
        FailureCase{"CommaUnderCLocale",
                    {"--impedance", "1,5"},
                    "C.UTF-8",
                    "'1,5' is not a valid floating point value.\n"},
        FailureCase{
            "ZeroDivideCount", {"--count", "0"}, "C.UTF-8", "Floating point division by zero.\n"},
        // With --json a failure still prints nothing on stdout.
        FailureCase{"ZeroDivideInJsonMode",
                    {"--json", "--count", "0"},
                    "C.UTF-8",
                    "Floating point division by zero.\n"},
        FailureCase{
            "ZeroDivideCutoff", {"--cutoff", "0"}, "C.UTF-8", "Floating point division by zero.\n"},
        FailureCase{"InvalidOpZeroOverZero",
                    {"--impedance", "0", "--count", "0"},
                    "C.UTF-8",
                    "Invalid floating point operation.\n"},
        FailureCase{"InvalidOpNegativePower",
                    {"--unit-power=-600"},
                    "C.UTF-8",
                    "Invalid floating point operation.\n"},
        FailureCase{"InvalidOpNegativeAmplifierOnGainRoute",
                    {"--amp-power", "-3200", "--gain", "26"},
                    "C.UTF-8",
                    "Invalid floating point operation.\n"},
        FailureCase{"OverflowUnitPower",
                    {"--unit-power", "1e309"},
                    "C.UTF-8",
                    "Floating point overflow.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Usage errors -------------------------------------------------------------

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string reason;
};
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, GiveTheReasonAndUsageWithStatusTwo) {
    const UsageCase& c = GetParam();
    const Finished run = Cli(c.args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "limitcalc-cli: " + c.reason +
                           "\nUsage: limitcalc-cli [OPTION]...\n"
                           "Try 'limitcalc-cli --help' for more information.\n");
    EXPECT_EQ(run.status, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, UsageErrors,
    ::testing::Values(
        UsageCase{"UnknownOption", {"--ohms", "8"}, "unknown option '--ohms'"},
        UsageCase{"UnknownOptionEqualsForm", {"--ohms=8"}, "unknown option '--ohms'"},
        UsageCase{"ShortOption", {"-h"}, "unknown option '-h'"},
        UsageCase{"PlainArgument", {"8"}, "unexpected argument '8'"},
        UsageCase{"MissingValue", {"--count"}, "option '--count' needs a value"},
        UsageCase{"MissingValueAfterOthers",
                  {"--json", "--processor"},
                  "option '--processor' needs a value"},
        UsageCase{"FlagWithValue", {"--json=yes"}, "option '--json' takes no value"},
        UsageCase{"BadTransducer",
                  {"--transducer", "tweeter"},
                  "invalid --transducer value 'tweeter' (expected loudspeaker or driver)"},
        UsageCase{"BadCompression",
                  {"--compression=full"},
                  "invalid --compression value 'full' (expected half or max)"},
        UsageCase{"ProcessorOutOfRange",
                  {"--processor", "5"},
                  "invalid --processor value '5' (expected 0 to 4)"},
        UsageCase{"ProcessorNegative",
                  {"--processor", "-1"},
                  "invalid --processor value '-1' (expected 0 to 4)"},
        UsageCase{"ProcessorLeadingZero",
                  {"--processor=02"},
                  "invalid --processor value '02' (expected 0 to 4)"},
        UsageCase{
            "ProcessorEmpty", {"--processor="}, "invalid --processor value '' (expected 0 to 4)"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Help, version, output ----------------------------------------------------

TEST(CliInfo, VersionIsTheProjectVersion) {
    const Finished run = Cli({"--version"});
    EXPECT_EQ(run.out, "limitcalc-cli " LIMITCALC_VERSION "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST(CliInfo, HelpListsEveryOptionWithItsDefault) {
    // --help wins over options before it and needs no valid calculation.
    const Finished run = Cli({"--count", "0", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.starts_with("Usage: limitcalc-cli [OPTION]...\n")) << run.out;
    for (const char* expected :
         {"--impedance TEXT", "(default \"8\")", "--count TEXT", "(default \"4\")", "--unit-power",
          "(default \"600\")", "--amp-power", "(default \"3200\")", "--cutoff",
          "(default \"1000\")", "--sensitivity", "--gain", "--transducer", "loudspeaker or driver",
          "--compression", "half or max", "--processor N", "--json", "--version"}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected;
    }
}

TEST(CliInfo, UnwritableOutputIsAFailure) {
    const Finished run = Spawn(LIMITCALC_CLI_PATH, {}, "C.UTF-8", "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("limitcalc-cli: cannot write the output: ")) << run.err;
}

// The tool loads the C and C++ runtimes and the libraries of the correctly
// rounded logarithm (MPFR, its GMP, QD), nothing else, and no Qt at all.
TEST(CliInfo, LoadsOnlyTheRuntimesAndTheNumberLibraries) {
    const Finished run = Spawn("ldd", {LIMITCALC_CLI_PATH});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("libc.so"), std::string::npos) << run.out;  // ldd did list libraries
    EXPECT_EQ(run.out.find("libQt"), std::string::npos) << run.out;
    const std::set<std::string> allowed = {
        "linux-vdso.so.1", "libc.so.6",    "libm.so.6",  "libstdc++.so.6",      "libgcc_s.so.1",
        "libmpfr.so.6",    "libgmp.so.10", "libqd.so.0", "ld-linux-x86-64.so.2"};
    std::istringstream lines(run.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string path;
        words >> path;
        const std::string name = path.substr(path.rfind('/') + 1);
        // The sanitizer build's own runtimes.
        if (name.starts_with("libasan.") || name.starts_with("libubsan.")) continue;
        EXPECT_TRUE(allowed.contains(name)) << "loads " << name << "\n" << run.out;
    }
}

// ---- JSON ---------------------------------------------------------------------

// Just enough of a JSON reader for the tool's object: objects, strings with
// escapes, numbers; anything else fails the parse.
struct JsonValue;
using JsonObject = std::map<std::string, JsonValue>;
struct JsonValue {
    std::variant<double, std::string, std::shared_ptr<JsonObject>> value;
};

class JsonReader {
public:
    explicit JsonReader(const std::string& text) : m_text(text) {}

    JsonValue Document() {
        JsonValue v = Value();
        Blanks();
        if (m_pos != m_text.size()) Fail("text after the value");
        return v;
    }

private:
    [[noreturn]] void Fail(const std::string& what) {
        throw std::runtime_error(what + " at offset " + std::to_string(m_pos));
    }
    void Blanks() {
        while (m_pos < m_text.size() &&
               std::string_view(" \t\n\r").find(m_text[m_pos]) != std::string_view::npos) {
            ++m_pos;
        }
    }
    void Expect(char c) {
        Blanks();
        if (m_pos >= m_text.size() || m_text[m_pos] != c) Fail(std::string("expected ") + c);
        ++m_pos;
    }
    JsonValue Value() {
        Blanks();
        if (m_pos >= m_text.size()) Fail("unexpected end");
        if (m_text[m_pos] == '{') return {Object()};
        if (m_text[m_pos] == '"') return {String()};
        return {Number()};
    }
    std::shared_ptr<JsonObject> Object() {
        auto object = std::make_shared<JsonObject>();
        Expect('{');
        Blanks();
        if (m_text[m_pos] == '}') {
            ++m_pos;
            return object;
        }
        for (;;) {
            Blanks();
            std::string key = String();
            Expect(':');
            if (!object->emplace(key, Value()).second) Fail("duplicate key " + key);
            Blanks();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            Expect('}');
            return object;
        }
    }
    std::string String() {
        Expect('"');
        std::string out;
        while (m_pos < m_text.size() && m_text[m_pos] != '"') {
            const char c = m_text[m_pos++];
            if (static_cast<unsigned char>(c) < 0x20) Fail("raw control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size()) Fail("unfinished escape");
            const char e = m_text[m_pos++];
            if (e == 'u') Fail("escape \\u not expected in these texts");
            const std::string_view from = "\"\\/bfnrt";
            const std::string_view to = "\"\\/\b\f\n\r\t";
            if (from.find(e) == std::string_view::npos) Fail("bad escape");
            out += to[from.find(e)];
        }
        Expect('"');
        return out;
    }
    double Number() {
        // JSON's grammar: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
        const std::size_t start = m_pos;
        auto digits = [&] {
            const std::size_t from = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') ++m_pos;
            if (m_pos == from) Fail("digit expected");
        };
        if (m_text[m_pos] == '-') ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '0') {
            ++m_pos;
        } else {
            digits();
        }
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            digits();
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) ++m_pos;
            digits();
        }
        double value = 0;
        std::from_chars(m_text.data() + start, m_text.data() + m_pos, value);
        return value;
    }

    const std::string& m_text;
    std::size_t m_pos = 0;
};

const JsonObject& AsObject(const JsonValue& v) {
    return *std::get<std::shared_ptr<JsonObject>>(v.value);
}

struct JsonCase {
    const char* name;
    std::vector<std::string> args;
    std::string lcAll;
    std::map<std::string, std::string> texts;
    std::map<std::string, double> numbers;  // exact, or to 1e-9 for logarithms
    std::string levelUnit;
    std::map<std::string, double> exactNumbers = {};  // to the last bit
};
void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

class Json : public ::testing::TestWithParam<JsonCase> {};

TEST_P(Json, HoldsTheTextsAndTheStoredNumbers) {
    const JsonCase& c = GetParam();
    std::vector<std::string> args = c.args;
    args.push_back("--json");
    const Finished run = Cli(args, c.lcAll);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_TRUE(run.out.ends_with("}\n"));

    JsonValue document;
    ASSERT_NO_THROW(document = JsonReader(run.out).Document()) << run.out;
    const JsonObject& top = AsObject(document);

    std::vector<std::string> expectedKeys{"texts", "levelUnit"};
    for (const auto& [key, value] : c.numbers) expectedKeys.push_back(key);
    for (const auto& [key, value] : c.exactNumbers) expectedKeys.push_back(key);
    EXPECT_EQ(top.size(), expectedKeys.size()) << run.out;
    for (const std::string& key : expectedKeys) ASSERT_TRUE(top.contains(key)) << key;

    const JsonObject& texts = AsObject(top.at("texts"));
    EXPECT_EQ(texts.size(), c.texts.size());
    for (const auto& [key, text] : c.texts) {
        ASSERT_TRUE(texts.contains(key)) << key;
        EXPECT_EQ(std::get<std::string>(texts.at(key).value), text) << key;
    }
    for (const auto& [key, number] : c.numbers) {
        const double actual = std::get<double>(top.at(key).value);
        if (number == std::round(number)) {
            EXPECT_EQ(actual, number) << key;
        } else {
            EXPECT_NEAR(actual, number, 1e-9) << key;
        }
    }
    for (const auto& [key, number] : c.exactNumbers) {
        EXPECT_EQ(std::get<double>(top.at(key).value), number) << key;
    }
    EXPECT_EQ(std::get<std::string>(top.at("levelUnit").value), c.levelUnit);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Json,
    ::testing::Values(JsonCase{"Defaults",
                               {},
                               "C.UTF-8",
                               {{"impedance", "Impedância resultante = 2 ohms"},
                                {"totalPower", "Potência total dos falantes = 2400 W"},
                                {"threshold", "THRESHOLD = 4dBu"},
                                {"attack", "ATTACK = 1ms"},
                                {"release", "RELEASE = 20 ms"}},
                               {{"resultingImpedance", 2},
                                {"totalPower", 2400},
                                {"sensitivityDbu", 4},
                                {"attackMs", 1},
                                {"releaseMs", 20},
                                {"limitPower", 4800},
                                {"thresholdLevel", 4}},
                               "dBu"},
                      // Texts take the user's separator; JSON numbers never do.
                      JsonCase{"GainRouteDriverRowProcessorInDecibelsBrazilian",
                               {"--gain", "26", "--transducer", "driver", "--processor", "2",
                                "--cutoff", "1500"},
                               "pt_BR.UTF-8",
                               {{"impedance", "Impedância resultante = 2 ohms"},
                                {"totalPower", "Potência total dos drivers = 2400 W"},
                                {"threshold", "THRESHOLD = -7,7dB"},
                                {"attack", "ATTACK = 0,33ms"},
                                {"release", "RELEASE = 6,67 ms"}},
                               {{"resultingImpedance", 2},
                                {"totalPower", 2400},
                                {"sensitivityDbu", 14.273593945823851},
                                {"attackMs", 1.0 / 3},
                                {"releaseMs", 20.0 / 3},
                                {"limitPower", 3840},
                                {"thresholdLevel", 14.273593945823851 - 22}},
                               "dB"},
                      // The power ratio's logarithm is the nearest extended
                      // value (the C library's log10l gives -0.10000000000000142
                      // and the caption "THRESHOLD = - 0.1dBu").
                      JsonCase{"DriverRatioLogarithmNearest",
                               {"--transducer=driver", "--sensitivity=22.0", "--amp-power=1000.0",
                                "--unit-power=0.963429690408566", "--count=4"},
                               "C.UTF-8",
                               {{"impedance", "Impedância resultante = 2 ohms"},
                                {"totalPower", "Potência total dos drivers = 3.85371876163426 W"},
                                {"threshold", "THRESHOLD = -.1dBu"},
                                {"attack", "ATTACK = 0.5ms"},
                                {"release", "RELEASE = 10 ms"}},
                               {{"resultingImpedance", 2},
                                {"sensitivityDbu", 22},
                                {"attackMs", 0.5},
                                {"releaseMs", 10}},
                               "dBu",
                               {{"totalPower", 3.853718761634264},
                                {"limitPower", 6.165950018614822},
                                {"thresholdLevel", -0.09999999999999787}}},
                      // log10l gives 0.9900000000000015.
                      JsonCase{"CompressionRatioLogarithmNearest",
                               {"--compression=max", "--sensitivity=2.48", "--amp-power=3200.0",
                                "--unit-power=567.6622143707112", "--count=1"},
                               "C.UTF-8",
                               {{"impedance", "Impedância resultante = 8 ohms"},
                                {"totalPower", "Potência total dos falantes = 567.662214370711 W"},
                                {"threshold", "THRESHOLD = 1dBu"},
                                {"attack", "ATTACK = 1ms"},
                                {"release", "RELEASE = 20 ms"}},
                               {{"resultingImpedance", 8},
                                {"sensitivityDbu", 2.48},
                                {"attackMs", 1},
                                {"releaseMs", 20}},
                               "dBu",
                               {{"totalPower", 567.6622143707112},
                                {"limitPower", 2270.648857482845},
                                {"thresholdLevel", 0.9900000000000018}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
