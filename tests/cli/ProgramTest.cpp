// Runs the built limitcalc-cli as a user's shell would and checks its exit
// status, stdout and stderr byte for byte.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Feeds a limiter calculator with option lists and table files in child processes and holds what
// comes back against literal texts and figures. Spawn starts a child and returns a Finished; Cli
// wraps it for the tool, while one batch test drives its own pipes because it must write and read
// in turns. The parameterised suites pair a case struct with one test body, so a new case is a new
// table entry. JSON output passes through JsonReader into JsonValue trees, which must stay alive
// while references from AsObject are in use. Expected statuses are 0 for success, 1 for a failed
// calculation or output and 2 for a usage error or a malformed table.
extern char** environ;

namespace {

// Result of one child process, filled in by Spawn: the two streams grow while the child runs, the
// status is set last, after the child has been reaped.
struct Finished {
    // Stays at -1 until the child has been waited for, a value no decoded status can take: an exit
    // gives 0 to 255, a death by signal 128 plus the signal number.
    int status = -1;
    // Raw bytes with no line ending or encoding conversion, so comparisons also cover the final
    // newline. Empty when stdout was sent to a file.
    std::string out;
    std::string err;
};

// The caller's environment without any of its regional settings (LANG,
// LANGUAGE, every LC_*), and with LC_ALL=lcAll: what the tool prints must not
// depend on the locale of whoever runs the tests (LANGUAGE alone translates
// the C library's error texts, LANG the batch output's figures).
std::vector<std::string> EnvironmentWith(const std::string& lcAll) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (!entry.starts_with("LC_") && !entry.starts_with("LANG=") &&
            !entry.starts_with("LANGUAGE="))
            env.push_back(entry);
    }
    env.push_back("LC_ALL=" + lcAll);
    return env;
}

// Starts a program with the given arguments, the caller's environment with
// its regional settings replaced by LC_ALL (or exactly the environment
// given), stdin from a file or empty, and stdout either captured or sent to
// a file; collects both streams until the child ends.
Finished Spawn(const std::string& program, const std::vector<std::string>& args,
               const std::string& lcAll = "C.UTF-8", const char* stdoutFile = nullptr,
               const char* stdinFile = "/dev/null",
               const std::vector<std::string>* exactEnv = nullptr) {
    std::vector<std::string> env = exactEnv != nullptr ? *exactEnv : EnvironmentWith(lcAll);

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
    posix_spawn_file_actions_addopen(&actions, 0, stdinFile, O_RDONLY, 0);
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

// Short form for the usual run of the tool: stdin empty, both streams captured, and only the
// arguments and the locale to choose.
Finished Cli(const std::vector<std::string>& args, const std::string& lcAll = "C.UTF-8") {
    return Spawn(LIMITCALC_CLI_PATH, args, lcAll);
}

// The five lines for the given texts of the resulting impedance, the total
// power and the three readouts.
std::string Lines(const std::string& ohms, const std::string& power, const std::string& threshold,
                  const std::string& attack, const std::string& release,
                  const std::string& powerCaption = "Potência total dos falantes = ") {
    // The first two lines get their captions here, while threshold, attack and release are passed
    // as whole lines, because their unit and spacing vary from case to case ("4dBu" and "-18dB",
    // but "20 ms"). Each line ends in a newline, the last one too.
    return "Impedância resultante = " + ohms + "\n" + powerCaption + power + "\n" + threshold +
           "\n" + attack + "\n" + release + "\n";
}

// Output for a run without options. The help's defaults explain it: 8 ohms / 4 units = 2 ohms and
// 600 W x 4 = 2400 W. Those units may take 4800 W, more than the amplifier's 3200 W, so the
// threshold stays at the sensitivity of 4 dBu. A cutoff of 1000 goes with an attack of 1 ms and a
// release of 20 ms.
const std::string kDefaults =
    Lines("2 ohms", "2400 W", "THRESHOLD = 4dBu", "ATTACK = 1ms", "RELEASE = 20 ms");

// ---- Successful calculations ------------------------------------------------

struct ResultCase {
    // Becomes the last part of the test's name through the lambda at the end of the suite, so it
    // must be unique within the suite and consist of letters, digits and underscores, as
    // GoogleTest requires.
    const char* name;
    std::vector<std::string> args;
    // Value of LC_ALL for the child. The Brazilian and German locales must be installed where the
    // tests run: an unknown locale falls back to the decimal point, and the expected commas would
    // not appear.
    std::string lcAll;
    // Complete stdout, compared byte for byte. Minus signs differ between cases, as in "- 0.3dBu"
    // and "-1.2dBu", and must be kept exactly as they stand.
    std::string out;
};
// GoogleTest finds this overload by argument-dependent lookup when it describes a parameter. A
// failure then shows the case's name instead of a dump of the struct's bytes. The other case
// structs have one for the same reason.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

// Holds no state, since each case runs its own child process and the parameter carries everything
// the test body needs.
class Results : public ::testing::TestWithParam<ResultCase> {};

// A successful run must leave stderr empty, so a stray warning fails the case as much as a wrong
// figure does. The checks do not stop at the first mismatch, which lets a failure show message,
// output and status together.
TEST_P(Results, PrintsTheWindowTexts) {
    const ResultCase& c = GetParam();
    const Finished run = Cli(c.args, c.lcAll);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.status, 0);
}

// Takes the place of the loudspeaker caption in the second line whenever the driver row is chosen.
const std::string kDriverCaption = "Potência total dos drivers = ";

// The gain route can be followed by hand. 3200 W into 2 ohms are 80 V, about 40.3 dBu; less a gain
// of 26 dB that leaves 14.3dBu, and a gain of -20 gives 60.3dBu. With one unit, 160 V are about
// 46.3 dBu, less 26 is 20.3, and 10 log10(1200/3200) = -4.3 takes it to 16dBu. Processor 2 lowers
// the level by 22, so 4 becomes -18dB. Attack follows the cutoff: 1500 gives 1000/1500 = 0.67 ms.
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
        // An empty level text beside a gain is the gain route.
        ResultCase{
            "GainWithEmptySensitivity",
            {"--sensitivity", "", "--gain", "26", "--count", "1"},
            "C.UTF-8",
            Lines("8 ohms", "600 W", "THRESHOLD = 16dBu", "ATTACK = 1ms", "RELEASE = 20 ms")},
        // getopt_long's conventions: unique abbreviations, "--" ending the
        // options, a value taken whatever it looks like.
        ResultCase{
            "Abbreviations",
            {"--imp", "8", "--cou=1", "--g", "26", "--tr", "loudspeaker", "--"},
            "C.UTF-8",
            Lines("8 ohms", "600 W", "THRESHOLD = 16dBu", "ATTACK = 1ms", "RELEASE = 20 ms")},
        ResultCase{
            "NegativeGainAbbreviated",
            {"--ga", "-5", "--count", "1"},
            "C.UTF-8",
            Lines("8 ohms", "600 W", "THRESHOLD = 47dBu", "ATTACK = 1ms", "RELEASE = 20 ms")},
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
    // Arguments that the option parser accepts but the calculation cannot use; those it refuses
    // itself belong to UsageCase, with another status and a longer message.
    std::vector<std::string> args;
    std::string lcAll;
    std::string err;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class Failures : public ::testing::TestWithParam<FailureCase> {};

// Status 1 separates a failed calculation from the 2 of a usage error, and the usage lines must
// not follow the message. stdout has to stay empty, so that a script reading it cannot pick up
// half a result.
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
                    "limitcalc-cli: --impedance: 'abc' is not a valid floating point value.\n"},
        FailureCase{"ConvertEmpty",
                    {"--impedance", ""},
                    "C.UTF-8",
                    "limitcalc-cli: --impedance: '' is not a valid floating point value.\n"},
        FailureCase{"ConvertEmptyByEqualsForm",
                    {"--unit-power="},
                    "C.UTF-8",
                    "limitcalc-cli: --unit-power: '' is not a valid floating point value.\n"},
        FailureCase{"ConvertBlank",
                    {"--sensitivity", " "},
                    "C.UTF-8",
                    "limitcalc-cli: --sensitivity: ' ' is not a valid floating point value.\n"},
        // An empty gain with the level field emptied leaves nothing to read.
        FailureCase{"ConvertEmptyGain",
                    {"--gain="},
                    "C.UTF-8",
                    "limitcalc-cli: --gain: '' is not a valid floating point value.\n"},
        // The field text is data: printf directives are printed as typed.
        FailureCase{"FormatDirectivesVerbatim",
                    {"--impedance", "%s%n%x"},
                    "C.UTF-8",
                    "limitcalc-cli: --impedance: '%s%n%x' is not a valid floating point value.\n"},
        FailureCase{"PlaceholderVerbatim",
                    {"--impedance", "'%1'"},
                    "C.UTF-8",
                    "limitcalc-cli: --impedance: ''%1'' is not a valid floating point value.\n"},
        // "--help" after an option is that option's value.
        FailureCase{"OptionLookingValue",
                    {"--gain", "--help"},
                    "C.UTF-8",
                    "limitcalc-cli: --gain: '--help' is not a valid floating point value.\n"},
        FailureCase{"PointUnderBrazilianLocale",
                    {"--impedance", "1.5"},
                    "pt_BR.UTF-8",
                    "limitcalc-cli: --impedance: '1.5' is not a valid floating point value.\n"},
        FailureCase{"CommaUnderCLocale",
                    {"--impedance", "1,5"},
                    "C.UTF-8",
                    "limitcalc-cli: --impedance: '1,5' is not a valid floating point value.\n"},
        FailureCase{"ZeroDivideCount",
                    {"--count", "0"},
                    "C.UTF-8",
                    "limitcalc-cli: --impedance, --count: Floating point division by zero.\n"},
        FailureCase{"ZeroDivideCutoff",
                    {"--cutoff", "0"},
                    "C.UTF-8",
                    "limitcalc-cli: --transducer, --cutoff: Floating point division by zero.\n"},
        FailureCase{"InvalidOpZeroOverZero",
                    {"--impedance", "0", "--count", "0"},
                    "C.UTF-8",
                    "limitcalc-cli: --impedance, --count: Invalid floating point operation.\n"},
        FailureCase{"InvalidOpNegativePower",
                    {"--unit-power=-600"},
                    "C.UTF-8",
                    "limitcalc-cli: --unit-power, --count, --transducer, --compression, "
                    "--amp-power: Invalid floating point operation.\n"},
        FailureCase{"InvalidOpNegativeAmplifierOnGainRoute",
                    {"--amp-power", "-3200", "--gain", "26"},
                    "C.UTF-8",
                    "limitcalc-cli: --impedance, --count, --amp-power, --gain: Invalid floating "
                    "point operation.\n"},
        FailureCase{"OverflowUnitPower",
                    {"--unit-power", "1e309"},
                    "C.UTF-8",
                    "limitcalc-cli: --unit-power: Floating point overflow.\n"},
        // A step's failure names every option it reads; these lie further on
        // in the calculation than the reading of a field.
        FailureCase{"OverflowOfTheGainsPower",
                    {"--gain", "-7000"},
                    "C.UTF-8",
                    "limitcalc-cli: --gain: Floating point overflow.\n"},
        FailureCase{"ZeroDivideNoPowerToLimit",
                    {"--unit-power", "0"},
                    "C.UTF-8",
                    "limitcalc-cli: --unit-power, --count, --transducer, --compression, "
                    "--amp-power: Floating point division by zero.\n"},
        FailureCase{"OverflowOfTheAttack",
                    {"--cutoff", "1e-320"},
                    "C.UTF-8",
                    "limitcalc-cli: --transducer, --cutoff: Floating point overflow.\n"},
        // Terminal controls in a field text come out visible, not obeyed: a
        // line wipe with a fake result, an OSC clipboard write, a C1 control
        // and bytes that are not UTF-8; a tab and UTF-8 letters stay.
        FailureCase{"ControlCharactersEscaped",
                    {"--impedance", "\r\x1b[2KTHRESHOLD = 40dBu\x1b[8m"},
                    "C.UTF-8",
                    "limitcalc-cli: --impedance: '\\x0d\\x1b[2KTHRESHOLD = 40dBu\\x1b[8m' is not a "
                    "valid floating point value.\n"},
        FailureCase{
            "OscC1AndInvalidUtf8Escaped",
            {"--cutoff", "\x1b]52;c;aGk=\x07\xc2\x9b\xff\x7f\tçã\n"},
            "C.UTF-8",
            "limitcalc-cli: --cutoff: '\\x1b]52;c;aGk=\\x07\\xc2\\x9b\\xff\\x7f\tçã\\x0a' is "
            "not a valid floating point value.\n"},
        // Characters that turn the rest of the line around or break it: an
        // override would show the message as "...cba'".
        FailureCase{"BidiAndLineSeparatorsEscaped",
                    {"--count", "\u202eabc\u2066\u2029"},
                    "C.UTF-8",
                    "limitcalc-cli: --count: '\\u202eabc\\u2066\\u2029' is not a valid floating "
                    "point value.\n"},
        // A backslash typed by the user is doubled, so that a typed "\x1b"
        // differs from an escaped ESC.
        FailureCase{"TypedEscapeDiffersFromARealOne",
                    {"--cutoff", "\\x1b\x1b"},
                    "C.UTF-8",
                    "limitcalc-cli: --cutoff: '\\\\x1b\\x1b' is not a valid floating point "
                    "value.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Usage errors -------------------------------------------------------------

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    // Just the part that varies. The test adds the program's name in front and the three fixed
    // usage lines after it, so the text has no newline of its own.
    std::string reason;
};
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

// Runs in the default C.UTF-8 locale. The usage lines are spelled out in full, so a change to the
// tool's usage text has to be repeated here; the help test checks the first of them too.
TEST_P(UsageErrors, GiveTheReasonAndUsageWithStatusTwo) {
    const UsageCase& c = GetParam();
    const Finished run = Cli(c.args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "limitcalc-cli: " + c.reason +
                           "\nUsage: limitcalc-cli [OPTION]...\n"
                           "       limitcalc-cli --batch FILE [--json] [OPTION]...\n"
                           "Try 'limitcalc-cli --help' for more information.\n");
    EXPECT_EQ(run.status, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, UsageErrors,
    ::testing::Values(
        UsageCase{"UnknownOption", {"--ohms", "8"}, "unknown option '--ohms'"},
        UsageCase{"UnknownOptionEqualsForm", {"--ohms=8"}, "unknown option '--ohms'"},
        UsageCase{"ShortOption", {"-x"}, "unknown option '-x'"},
        UsageCase{"LoneShortOptionBeforeAWord", {"-x", "-xcount"}, "unknown option '-x'"},
        UsageCase{"LongOptionWithOneDash",
                  {"--count", "1", "-impedance", "4"},
                  "unknown option '-i'; did you mean --impedance?"},
        UsageCase{"LongOptionWithOneDashAndSlip",
                  {"-cutof=100"},
                  "unknown option '-c'; did you mean --cutoff?"},
        UsageCase{"ShortOptionsMeaningNothing", {"-xyz"}, "unknown option '-x'"},
        UsageCase{"PlainArgument", {"8"}, "unexpected argument '8'"},
        UsageCase{"UnknownEncoding",
                  {"--batch", "-", "--encoding=latin1"},
                  "invalid --encoding value 'latin1' (expected utf-8, windows-1252 or utf-16)"},
        UsageCase{"ArgumentAfterDoubleDash", {"--", "--count"}, "unexpected argument '--count'"},
        UsageCase{"Suggestion",
                  {"--impedence", "8"},
                  "unknown option '--impedence'; did you mean --impedance?"},
        UsageCase{"SuggestionForTransposedLetters",
                  {"--cuotff=8"},
                  "unknown option '--cuotff'; did you mean --cutoff?"},
        UsageCase{"AmbiguousAbbreviation",
                  {"--co", "1"},
                  "ambiguous option '--co' (--count, --compression)"},
        UsageCase{"UserTextInUsageErrorEscaped",
                  {"--transducer", "\x1b[2Kdriver"},
                  "invalid --transducer value '\\x1b[2Kdriver' (expected loudspeaker or driver)"},
        UsageCase{"BothSensitivityRoutes",
                  {"--gain", "26", "--sensitivity", "4"},
                  "--sensitivity and --gain both given; leave one of them out or empty"},
        UsageCase{"BothSensitivityRoutesAbbreviated",
                  {"--sens=0", "--ga=32"},
                  "--sensitivity and --gain both given; leave one of them out or empty"},
        UsageCase{"MissingValue", {"--count"}, "option '--count' needs a value"},
        UsageCase{"MissingValueAfterOthers",
                  {"--count", "1", "--processor"},
                  "option '--processor' needs a value"},
        UsageCase{"FlagWithValue", {"--json=yes"}, "option '--json' takes no value"},
        UsageCase{"BadTransducer",
                  {"--transducer", "woofer"},
                  "invalid --transducer value 'woofer' (expected loudspeaker or driver)"},
        UsageCase{"BadCompression",
                  {"--compression=full"},
                  "invalid --compression value 'full' (expected half or max)"},
        UsageCase{"ProcessorOutOfRange",
                  {"--processor", "5"},
                  "invalid --processor value '5' (expected 0 to 4, or a model's name)"},
        UsageCase{"ProcessorNegative",
                  {"--processor", "-1"},
                  "invalid --processor value '-1' (expected 0 to 4, or a model's name)"},
        UsageCase{"ProcessorLeadingZero",
                  {"--processor=02"},
                  "invalid --processor value '02' (expected 0 to 4, or a model's name)"},
        UsageCase{"ProcessorEmpty",
                  {"--processor="},
                  "invalid --processor value '' (expected 0 to 4, or a model's name)"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Help, version, output ----------------------------------------------------

TEST(CliInfo, VersionGnuStyleWithCopyrightAndLicence) {
    // The full name, the short form and a unique abbreviation must all give the same text and
    // count as success.
    for (const char* option : {"--version", "-V", "--vers"}) {
        const Finished run = Cli({option});
        // LIMITCALC_VERSION is joined to its neighbours as an adjacent literal, so it has to be
        // defined as a quoted string; a bare number would not compile.
        EXPECT_EQ(run.out, "limitcalc-cli (limitcalc) " LIMITCALC_VERSION
                           "\n"
                           "Copyright (c) 2026 Equipe limitcalc\n"
                           "License MIT: <https://opensource.org/licenses/MIT>.\n"
                           "This is free software: you are free to change and redistribute it.\n"
                           "There is NO WARRANTY, to the extent permitted by law.\n")
            << option;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

TEST(CliInfo, ShortHelp) {
    const Finished run = Cli({"-h"});
    EXPECT_EQ(run.status, 0);
    // Compares the short form with the long one instead of repeating the help text; the text
    // itself is checked in HelpListsEveryOptionWithItsDefault.
    EXPECT_EQ(run.out, Cli({"--help"}).out);
}

// glibc refuses setlocale(LC_ALL, "") as a whole when one variable names a
// locale it lacks; the numeric locale must still count on its own.
TEST(CliLocale, ValidNumericLocaleUnderBrokenLang) {
    // The child gets exactly these two variables. LC_ALL is absent, because it would outrank
    // LC_NUMERIC and hide what is tested here.
    const std::vector<std::string> env{"LANG=xx_YY", "LC_NUMERIC=pt_BR.UTF-8"};
    // The empty lcAll is a filler for the parameter's position; Spawn ignores it when an exact
    // environment is given.
    const Finished run = Spawn(LIMITCALC_CLI_PATH, {"--count", "1", "--impedance", "1,5"}, "",
                               nullptr, "/dev/null", &env);
    EXPECT_EQ(run.err, "");
    // The comma shows in both directions: "1,5" was accepted as a field, and the readouts print
    // it. One unit may take 1200 W against the amplifier's 3200 W, so the threshold is 4 - 4.26 =
    // -0.26, shown as "- 0,3dBu".
    EXPECT_EQ(run.out, Lines("1,5 ohms", "600 W", "THRESHOLD = - 0,3dBu", "ATTACK = 1ms",
                             "RELEASE = 20 ms"));
    EXPECT_EQ(run.status, 0);

    // LC_ALL outranks LC_NUMERIC, even when it names no locale: then ".".
    const std::vector<std::string> brokenAll{"LC_ALL=xx_YY", "LC_NUMERIC=pt_BR.UTF-8"};
    // Under the Brazilian numeric locale "1.5" is refused, as the failure cases show. A clean run
    // with that text therefore proves that the decimal point is in force and LC_NUMERIC was passed
    // over.
    const Finished point =
        Spawn(LIMITCALC_CLI_PATH, {"--impedance", "1.5"}, "", nullptr, "/dev/null", &brokenAll);
    EXPECT_EQ(point.err, "");
    EXPECT_EQ(point.status, 0);
}

// Under a memory limit the tool still ends with a message and status 1, not
// with an escaped std::bad_alloc (abort, status 134).
TEST(CliLimits, OutOfMemoryEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves a huge range of addresses for its shadow memory, far beyond the limit
    // set below, so the child would end before reaching the code under test.
    GTEST_SKIP() << "the address sanitizer cannot start under a small address-space limit";
#elif defined(LIMITCALC_CLI_EMULATED)
    GTEST_SKIP() << "the emulator cannot start under a small address-space limit";
#else
    // Linux limits one argument to 128 KiB where pages are 4 KiB, which is 131072 bytes with the
    // closing NUL. 131000 digits plus the added "x" still fit; a noticeably longer text would make
    // the exec fail instead of testing the tool.
    const std::string big(131000, '7');
    // The shell sets the limit on itself and exec then replaces it with the tool, which inherits
    // the limit; the status seen is the tool's own. ulimit -v counts KiB, so about 10 MB of
    // address space are left. The first word after the script becomes $0, the rest "$@", quoted so
    // that no argument is split.
    const Finished run =
        Spawn("/bin/sh", {"-c", "ulimit -v 10000 && exec \"$0\" \"$@\"", LIMITCALC_CLI_PATH,
                          "--impedance", big + "x", "--count", big, "--unit-power", big});
    // The message may repeat a field of 131000 digits, so only its first 200 characters are
    // printed when a check fails.
    EXPECT_EQ(run.status, 1) << run.err.substr(0, 200);
    // Only the program's name at the start is required. The wording stays open, because the limit
    // may strike at different points of the run.
    EXPECT_TRUE(run.err.starts_with("limitcalc-cli: ")) << run.err.substr(0, 200);
    // The C++ runtime writes "terminate called after throwing" when an exception escapes. Its
    // absence shows that the exception was caught inside the tool.
    EXPECT_EQ(run.err.find("terminate"), std::string::npos);
#endif
}

TEST(CliInfo, HelpListsEveryOptionWithItsDefault) {
    // --help wins over options before it and needs no valid calculation.
    const Finished run = Cli({"--count", "0", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.starts_with("Usage: limitcalc-cli [OPTION]...\n")) << run.out;
    for (const char* expected : {"--impedance TEXT",   "(default \"8\")",       "--count TEXT",
                                 "(default \"4\")",    "--unit-power",          "(default \"600\")",
                                 "--amp-power",        "(default \"3200\")",    "--cutoff",
                                 "(default \"1000\")", "--sensitivity",         "--gain",
                                 "--transducer",       "loudspeaker or driver", "--compression",
                                 "half or max",        "--processor MODEL",     "--json",
                                 "--version",          "--separator SEP",       "--decimal SEP",
                                 "--template"}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected;
    }
}

// Declared ahead of its definition among the batch helpers, because the next test already needs a
// file.
std::string TestFile(const std::string& name, const std::string& content);

TEST(CliInfo, UnwritableOutputIsAFailure) {
    // The last: a failed row, whose rows before it are written first.
    const std::string failingRow = TestFile("unwritable", "count\n4\n0\n");
    // The four runs cover the ways of writing results: plain texts, CSV, JSON Lines, and a batch
    // in which one row fails. /dev/full accepts being opened and refuses each write with "no space
    // left", so the error shows only when the tool checks its writes or its flush.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"--batch", LIMITCALC_EXAMPLE_RIG},
                                                 {"--json", "--batch", LIMITCALC_EXAMPLE_RIG},
                                                 {"--batch", failingRow}}) {
        const Finished run = Spawn(LIMITCALC_CLI_PATH, args, "C.UTF-8", "/dev/full");
        EXPECT_EQ(run.status, 1);
        // The comparison is exact, so for the last run the failed row's own message must not
        // appear beside this one. The text after the colon is the system's error message, in
        // English because the child runs under C.UTF-8.
        EXPECT_EQ(run.err, "limitcalc-cli: cannot write the output: No space left on device\n");
    }
}

// The tool loads the C and C++ runtimes and the libraries of the correctly
// rounded logarithm (MPFR, its GMP, QD), nothing else, and no Qt at all.
TEST(CliInfo, LoadsOnlyTheRuntimesAndTheNumberLibraries) {
    // ldd, or for a cross-built tool the target's dynamic loader run as ldd.
    const Finished run = Spawn(LIMITCALC_LDD, {LIMITCALC_CLI_BINARY});
    // Later checks read the list of libraries, so the test stops here if the listing itself
    // failed.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("libc.so"), std::string::npos) << run.out;  // ldd did list libraries
    EXPECT_EQ(run.out.find("libQt"), std::string::npos) << run.out;
    // The names include each library's major version. Moving to another major version, or linking
    // one more library, fails the test until the name is added here deliberately.
    const std::set<std::string> allowed = {"linux-vdso.so.1", "libc.so.6",     "libm.so.6",
                                           "libstdc++.so.6",  "libgcc_s.so.1", "libmpfr.so.6",
                                           "libgmp.so.10",    "libqd.so.0"};
    std::istringstream lines(run.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string path;
        // A line of ldd looks like "libm.so.6 => /lib/libm.so.6 (0x...)" behind a tab. Extracting
        // one word skips the tab and takes the name before the arrow. The loader's line has no
        // arrow and begins with a path.
        words >> path;
        // The emulator's vDSO has no name: " (0x...)".
        if (path.starts_with("(")) continue;
        // Keeps what follows the last slash: "/lib64/ld-linux-x86-64.so.2" becomes
        // "ld-linux-x86-64.so.2". Without a slash rfind gives npos, and npos + 1 wraps round to 0,
        // so a bare name stays whole.
        const std::string name = path.substr(path.rfind('/') + 1);
        // The sanitizer build's own runtimes.
        if (name.starts_with("libasan.") || name.starts_with("libubsan.")) continue;
        // The dynamic loader, named after the architecture (ld-linux-x86-64.so.2,
        // ld-linux-aarch64.so.1, ld64.so.1).
        if (name.starts_with("ld-linux") || name.starts_with("ld64.so.")) continue;
        EXPECT_TRUE(allowed.contains(name)) << "loads " << name << "\n" << run.out;
    }
}

// ---- JSON ---------------------------------------------------------------------

// Just enough of a JSON reader for the tool's objects: objects, arrays,
// strings with escapes, numbers, null; anything else fails the parse.
struct JsonValue;
using JsonObject = std::map<std::string, JsonValue>;
using JsonArray = std::vector<JsonValue>;
// One parsed value. std::monostate stands for null and is also what a default-constructed value
// holds. true and false have no alternative, since the reader refuses them.
struct JsonValue {
    // Objects and arrays sit behind shared_ptr because JsonValue is still incomplete at this point
    // and cannot yet be stored in its own containers by value. Copying a JsonValue therefore
    // shares its object or array instead of duplicating it.
    std::variant<std::monostate, double, std::string, std::shared_ptr<JsonObject>,
                 std::shared_ptr<JsonArray>>
        value;
};

// Recursive descent over one text with a single cursor, m_pos. Each method starts at the cursor
// and leaves it just behind what it has read, and any departure from the grammar throws, so a tree
// that comes back means the whole text was well formed. It is strict where output could go wrong
// unnoticed: duplicate keys, raw control characters, trailing commas and text after the value are
// errors.
class JsonReader {
public:
    // Keeps a reference, so the text must live as long as the reader. Passing a temporary works in
    // the form JsonReader(text).Document(), as the temporary lasts to the end of that expression
    // and the returned tree holds its own copies of the strings.
    explicit JsonReader(const std::string& text) : m_text(text) {}

    // Accepts exactly one value with blanks around it. Two lines of JSON Lines output would fail
    // at the second object, so tests of longer output cut out one line at a time.
    JsonValue Document() {
        JsonValue v = Value();
        Blanks();
        if (m_pos != m_text.size()) Fail("text after the value");
        return v;
    }

private:
    // Reports the place of the cursor, which can be one past the character complained of when that
    // character has already been taken. Being noreturn, it lets the methods call it without a
    // return behind it.
    [[noreturn]] void Fail(const std::string& what) {
        throw std::runtime_error(what + " at offset " + std::to_string(m_pos));
    }
    // Skips the four characters JSON counts as whitespace and stops at the end of the text without
    // an error, so a caller has to check the position before it reads on.
    void Blanks() {
        while (m_pos < m_text.size() &&
               std::string_view(" \t\n\r").find(m_text[m_pos]) != std::string_view::npos) {
            ++m_pos;
        }
    }
    // Skips blanks, then requires one given character and steps over it. The end of the text
    // counts as a mismatch, which is how unfinished objects, arrays and strings are found.
    void Expect(char c) {
        Blanks();
        if (m_pos >= m_text.size() || m_text[m_pos] != c) Fail(std::string("expected ") + c);
        ++m_pos;
    }
    // Chooses the method by the first character that is not blank. What begins none of the other
    // forms goes to Number, so "true" fails there with "digit expected".
    JsonValue Value() {
        Blanks();
        if (m_pos >= m_text.size()) Fail("unexpected end");
        if (m_text[m_pos] == '{') return {Object()};
        if (m_text[m_pos] == '"') return {String()};
        if (m_text[m_pos] == '[') return {Array()};
        // compare looks at four characters at most and simply finds a difference when fewer are
        // left. Anything stuck to the word, as in "nullx", is caught by the next reading step.
        if (m_text.compare(m_pos, 4, "null") == 0) {
            m_pos += 4;
            return {};
        }
        return {Number()};
    }
    std::shared_ptr<JsonArray> Array() {
        auto array = std::make_shared<JsonArray>();
        Expect('[');
        Blanks();
        // The empty array needs its own exit, because the loop below demands a value before each
        // comma or closing bracket.
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            return array;
        }
        for (;;) {
            // A comma leads back to here, so "[1,]" fails: the bracket after the comma is no value
            // and Number finds no digit.
            array->push_back(Value());
            Blanks();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            Expect(']');
            return array;
        }
    }
    std::shared_ptr<JsonObject> Object() {
        auto object = std::make_shared<JsonObject>();
        Expect('{');
        Blanks();
        // At the end of the text the index equals the size, where a std::string yields a NUL
        // character. The comparison then fails and String below reports the missing key.
        if (m_text[m_pos] == '}') {
            ++m_pos;
            return object;
        }
        for (;;) {
            Blanks();
            // Keys must be strings. After a trailing comma, as in {"a":1,}, the closing brace
            // stands where the quote is expected and the parse ends.
            std::string key = String();
            Expect(':');
            // emplace does not replace an existing entry, so a repeated key would vanish silently
            // from the map. Its second result is false in that case, and the document is refused.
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
    // Returns the decoded text as UTF-8. Bytes above 127 are copied as they come, without a check
    // that they form valid UTF-8.
    std::string String() {
        Expect('"');
        std::string out;
        while (m_pos < m_text.size() && m_text[m_pos] != '"') {
            const char c = m_text[m_pos++];
            // JSON forbids unescaped control characters. The cast matters where char is signed:
            // the first byte of "ê", 0xC3, would be negative and be taken for a control character.
            if (static_cast<unsigned char>(c) < 0x20) Fail("raw control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size()) Fail("unfinished escape");
            const char e = m_text[m_pos++];
            if (e == 'u') {
                unsigned code = 0;
                // The end is clamped to the text, so a cut-off escape cannot lead to reading past
                // it. The condition below then asks that hexadecimal digits reach this end and
                // that there are exactly four of them.
                const auto end = m_text.data() + std::min(m_pos + 4, m_text.size());
                // Surrogates are refused because the reader does not join pairs; a character
                // outside the Basic Multilingual Plane is understood only when written directly in
                // UTF-8.
                if (std::from_chars(m_text.data() + m_pos, end, code, 16).ptr != end ||
                    end - (m_text.data() + m_pos) != 4 || (code >= 0xD800 && code < 0xE000)) {
                    Fail("bad \\u escape");
                }
                m_pos += 4;
                // Encodes the code point as UTF-8 in one, two or three bytes. 0xE7 becomes C3 A7;
                // 0x202E becomes E2 80 AE. Four hexadecimal digits stay below 0x10000, so a
                // four-byte form cannot arise.
                if (code < 0x80) {
                    out += static_cast<char>(code);
                } else if (code < 0x800) {
                    out += static_cast<char>(0xC0 | (code >> 6));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (code >> 12));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
                continue;
            }
            // The two strings run in parallel: the letter at one place in from means the character
            // at the same place in to, so they must be extended together. A form such as \x1b is
            // no JSON escape and fails, which would reveal the tool's own escapes put into JSON
            // without doubling their backslash.
            const std::string_view from = "\"\\/bfnrt";
            const std::string_view to = "\"\\/\b\f\n\r\t";
            if (from.find(e) == std::string_view::npos) Fail("bad escape");
            out += to[from.find(e)];
        }
        // The loop stops at a quote or at the end of the text. Expect steps over the first and
        // fails on the second.
        Expect('"');
        return out;
    }
    // Walks the grammar first and converts afterwards, because from_chars on its own would accept
    // forms that JSON does not allow, such as a number ending in a point.
    double Number() {
        // JSON's grammar: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
        const std::size_t start = m_pos;
        // Requires at least one digit wherever it is called, so "-", "1." and "1e" are all errors.
        auto digits = [&] {
            const std::size_t from = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') ++m_pos;
            if (m_pos == from) Fail("digit expected");
        };
        if (m_text[m_pos] == '-') ++m_pos;
        // A leading zero stands alone. In "02" the cursor stops behind the 0, and the 2 is then
        // refused by whatever reads next.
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
        // from_chars ignores the locale and gives the nearest double, which the comparisons to the
        // last bit rely on. A number out of range leaves the value at 0.
        double value = 0;
        std::from_chars(m_text.data() + start, m_text.data() + m_pos, value);
        return value;
    }

    const std::string& m_text;
    // Offset of the next unread byte. It only moves forward and does not pass the size of the
    // text.
    std::size_t m_pos = 0;
};

// Gives a reference into the tree, so the JsonValue must be kept in a variable while the reference
// is used; the tests therefore store the document before they call this. A value that is no object
// throws std::bad_variant_access and so fails the test.
const JsonObject& AsObject(const JsonValue& v) {
    return *std::get<std::shared_ptr<JsonObject>>(v.value);
}

struct JsonCase {
    const char* name;
    std::vector<std::string> args;
    std::string lcAll;
    // All members of "texts" with their complete captions; the test also compares the number of
    // entries.
    std::map<std::string, std::string> texts;
    std::map<std::string, double> numbers;  // exact, or to 1e-9 for logarithms
    std::string levelUnit;
    // Used where 1e-9 would be too coarse to tell two results apart. A member belongs in this map
    // or in numbers, not in both: the test adds up the two sizes, and a name in both would be
    // counted twice.
    std::map<std::string, double> exactNumbers = {};  // to the last bit
};
void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

class Json : public ::testing::TestWithParam<JsonCase> {};

// Checks that the members are exactly the expected ones before it looks at any value, then
// compares texts, numbers and the null error. A new member in the tool's output fails each case
// until it is added to the tables.
TEST_P(Json, HoldsTheTextsAndTheStoredNumbers) {
    const JsonCase& c = GetParam();
    std::vector<std::string> args = c.args;
    // Added here so that the case tables list only the options that matter to the calculation.
    args.push_back("--json");
    const Finished run = Cli(args, c.lcAll);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The object has to be closed and its line ended; the reader alone would not notice a missing
    // newline, since it skips blanks.
    ASSERT_TRUE(run.out.ends_with("}\n"));

    JsonValue document;
    // Malformed JSON stops the test here with the raw output shown, instead of letting the
    // exception end it without that context.
    ASSERT_NO_THROW(document = JsonReader(run.out).Document()) << run.out;
    const JsonObject& top = AsObject(document);

    // These three are in each object besides the numbers. Equal sizes together with each expected
    // name being present mean that there is no unexpected member.
    std::vector<std::string> expectedKeys{"texts", "levelUnit", "error"};
    for (const auto& [key, value] : c.numbers) expectedKeys.push_back(key);
    for (const auto& [key, value] : c.exactNumbers) expectedKeys.push_back(key);
    EXPECT_EQ(top.size(), expectedKeys.size()) << run.out;
    // Stops the test at a missing name, because the later calls of at would throw for it.
    for (const std::string& key : expectedKeys) ASSERT_TRUE(top.contains(key)) << key;

    const JsonObject& texts = AsObject(top.at("texts"));
    EXPECT_EQ(texts.size(), c.texts.size());
    for (const auto& [key, text] : c.texts) {
        ASSERT_TRUE(texts.contains(key)) << key;
        EXPECT_EQ(std::get<std::string>(texts.at(key).value), text) << key;
    }
    for (const auto& [key, number] : c.numbers) {
        const double actual = std::get<double>(top.at(key).value);
        // The expected number decides how strict the comparison is. A whole one such as 80 must be
        // met exactly; one with a fraction, such as 4 + 10 log10(0.375), may differ by 1e-9, since
        // the test computes it with the ordinary C library.
        if (number == std::round(number)) {
            EXPECT_EQ(actual, number) << key;
        } else {
            EXPECT_NEAR(actual, number, 1e-9) << key;
        }
    }
    for (const auto& [key, number] : c.exactNumbers) {
        // No tolerance: -0.09999999999999787 and -0.10000000000000142 are only about 4e-15 apart,
        // yet they give different captions.
        EXPECT_EQ(std::get<double>(top.at(key).value), number) << key;
    }
    EXPECT_EQ(std::get<std::string>(top.at("levelUnit").value), c.levelUnit);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(top.at("error").value));
}

// limitPower is the total power times a factor: 2 for a loudspeaker at half compression (4800 from
// 2400), 4 at maximum and 1.6 for a driver. speakerVoltsRms is the root of the smaller of limit
// and amplifier power, times the impedance: sqrt(3200 x 2) = 80. In the first logarithm case 22
// dBu meets a ratio of about -22.1 dB, which puts the level right at -0.1, where the last digits
// decide the caption; in the second, 2.48 - 1.49 gives 0.99.
INSTANTIATE_TEST_SUITE_P(
    Cli, Json,
    ::testing::Values(
        JsonCase{"Defaults",
                 {},
                 "C.UTF-8",
                 {{"impedance", "Impedância resultante = 2 ohms"},
                  {"totalPower", "Potência total dos falantes = 2400 W"},
                  {"threshold", "THRESHOLD = 4dBu"},
                  {"attack", "ATTACK = 1ms"},
                  {"release", "RELEASE = 20 ms"}},
                 {{"schema", 1},
                  {"resultingImpedance", 2},
                  {"totalPower", 2400},
                  {"sensitivityDbu", 4},
                  {"attackMs", 1},
                  {"releaseMs", 20},
                  {"limitPower", 4800},
                  {"thresholdLevel", 4},
                  // 0 dBu = sqrt(0.6) V; the amplifier's whole
                  // 3200 W into 2 ohms.
                  {"thresholdVoltsRms", std::sqrt(0.6) * std::pow(10.0, 4.0 / 20)},
                  {"speakerVoltsRms", 80}},
                 "dBu"},
        // Texts take the user's separator; JSON numbers never do.
        JsonCase{"GainRouteDriverRowProcessorInDecibelsBrazilian",
                 {"--gain", "26", "--transducer", "driver", "--processor", "2", "--cutoff", "1500"},
                 "pt_BR.UTF-8",
                 {{"impedance", "Impedância resultante = 2 ohms"},
                  {"totalPower", "Potência total dos drivers = 2400 W"},
                  {"threshold", "THRESHOLD = -7,7dB"},
                  {"attack", "ATTACK = 0,33ms"},
                  {"release", "RELEASE = 6,67 ms"}},
                 {{"schema", 1},
                  {"resultingImpedance", 2},
                  {"totalPower", 2400},
                  {"sensitivityDbu", 14.273593945823851},
                  {"attackMs", 1.0 / 3},
                  {"releaseMs", 20.0 / 3},
                  {"limitPower", 3840},
                  {"thresholdLevel", 14.273593945823851 - 22},
                  // The level in dBu again, with the 22 dB put back.
                  {"thresholdVoltsRms", std::sqrt(0.6) * std::pow(10.0, 14.273593945823851 / 20)},
                  {"speakerVoltsRms", 80}},
                 "dB"},
        // 1200 W may reach one 8-ohm unit, less than the
        // amplifier's 3200 W: sqrt(1200 x 8) at the speaker.
        JsonCase{"LimiterBelowTheAmplifier",
                 {"--count", "1"},
                 "C.UTF-8",
                 {{"impedance", "Impedância resultante = 8 ohms"},
                  {"totalPower", "Potência total dos falantes = 600 W"},
                  {"threshold", "THRESHOLD = - 0.3dBu"},
                  {"attack", "ATTACK = 1ms"},
                  {"release", "RELEASE = 20 ms"}},
                 {{"schema", 1},
                  {"resultingImpedance", 8},
                  {"totalPower", 600},
                  {"sensitivityDbu", 4},
                  {"attackMs", 1},
                  {"releaseMs", 20},
                  {"limitPower", 1200},
                  {"thresholdLevel", 4 + 10 * std::log10(1200.0 / 3200)},
                  {"thresholdVoltsRms",
                   std::sqrt(0.6) * std::pow(10.0, (4 + 10 * std::log10(1200.0 / 3200)) / 20)},
                  {"speakerVoltsRms", std::sqrt(1200.0 * 8)}},
                 "dBu"},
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
                 {{"schema", 1},
                  {"resultingImpedance", 2},
                  {"sensitivityDbu", 22},
                  {"thresholdVoltsRms", std::sqrt(0.6) * std::pow(10.0, -0.09999999999999787 / 20)},
                  {"speakerVoltsRms", std::sqrt(6.165950018614822 * 2)},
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
                 {{"schema", 1},
                  {"resultingImpedance", 8},
                  {"sensitivityDbu", 2.48},
                  {"thresholdVoltsRms", std::sqrt(0.6) * std::pow(10.0, 0.9900000000000018 / 20)},
                  {"speakerVoltsRms", std::sqrt(2270.648857482845 * 8)},
                  {"attackMs", 1},
                  {"releaseMs", 20}},
                 "dBu",
                 {{"totalPower", 567.6622143707112},
                  {"limitPower", 2270.648857482845},
                  {"thresholdLevel", 0.9900000000000018}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The members of every object: those of a calculation, null when it failed,
// and "error".
const std::vector<std::string> kObjectMembers{
    "schema",         "texts",     "resultingImpedance", "totalPower",
    "sensitivityDbu", "attackMs",  "releaseMs",          "limitPower",
    "thresholdLevel", "levelUnit", "thresholdVoltsRms",  "speakerVoltsRms",
    "error"};
// Members of the "texts" object, in reading order. The checks sort the list first, because a
// parsed object gives its keys in alphabetical order.
const std::vector<std::string> kTextMembers{"impedance", "totalPower", "threshold", "attack",
                                            "release"};

// The names come out sorted, as std::map iterates in key order, so an expected list has to pass
// through Sorted before it is compared.
std::vector<std::string> Keys(const JsonObject& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object) keys.push_back(key);
    return keys;
}
// Takes its argument by value and sorts the copy, which leaves the constant lists untouched.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The error object's options, as strings.
std::vector<std::string> OptionsOf(const JsonObject& error) {
    // Keeps the order of the array, so comparisons check the sequence in which the options are
    // named as well as their names. A missing "options" member or an entry that is no string
    // throws.
    std::vector<std::string> options;
    for (const JsonValue& v : *std::get<std::shared_ptr<JsonArray>>(error.at("options").value)) {
        options.push_back(std::get<std::string>(v.value));
    }
    return options;
}

// A failure with --json still gives stdout one JSON object, beside the message
// on stderr and with the same status: the members of a calculation, each text
// and figure null, and the error. Under --batch it is one line (JSON Lines),
// usage errors included; a single run's is indented.
struct JsonFailureCase {
    const char* name;
    std::vector<std::string> args;
    // Same status as without --json: 1 when the calculation failed, 2 for a usage error or an
    // unreadable table.
    int status;
    std::string kind;
    // The bare message, without the program's name and the list of options that stand before it on
    // stderr; those options have a member of their own.
    std::string message;
    // Full names in the order reported, even when the user abbreviated them. Empty when the
    // failure concerns no option that the tool has.
    std::vector<std::string> options;
};
void PrintTo(const JsonFailureCase& c, std::ostream* os) { *os << c.name; }

class JsonFailures : public ::testing::TestWithParam<JsonFailureCase> {};

// Reads the object from stdout and checks in turn its shape, the nulls and the error. stderr only
// has to be non-empty here, as its exact wording belongs to the Failures and UsageErrors suites.
TEST_P(JsonFailures, PrintAnErrorObject) {
    const JsonFailureCase& c = GetParam();
    const Finished run = Cli(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_FALSE(run.err.empty());
    // Matches both "--batch" and "--batch=FILE", but not an abbreviation. A case with a shortened
    // --batch would be taken for a single run and then fail on the number of lines.
    const bool batch = std::find_if(c.args.begin(), c.args.end(), [](const std::string& a) {
                           return a.starts_with("--batch");
                       }) != c.args.end();
    // Line breaks tell the two layouts apart: JSON Lines output has one object and one newline, a
    // single run's indented object has several.
    const auto lines = std::count(run.out.begin(), run.out.end(), '\n');
    if (batch) {
        EXPECT_EQ(lines, 1) << run.out;
    } else {
        EXPECT_GT(lines, 1) << run.out;
    }
    JsonValue document;
    ASSERT_NO_THROW(document = JsonReader(run.out).Document()) << run.out;
    const JsonObject& top = AsObject(document);
    EXPECT_EQ(Keys(top), Sorted(kObjectMembers)) << run.out;
    EXPECT_EQ(std::get<double>(top.at("schema").value), 1);
    // Whatever remains besides the version number, the texts and the error must be null, including
    // levelUnit; a reader of the output then finds each name but no leftover figure.
    for (const auto& [key, value] : top) {
        if (key == "schema" || key == "texts" || key == "error") continue;
        EXPECT_TRUE(std::holds_alternative<std::monostate>(value.value)) << key;
    }
    const JsonObject& texts = AsObject(top.at("texts"));
    EXPECT_EQ(Keys(texts), Sorted(kTextMembers));
    for (const auto& [key, value] : texts) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(value.value)) << key;
    }
    const JsonObject& error = AsObject(top.at("error"));
    // kind is a stable word for programs to test, while message is the sentence for people. The
    // tables expect the same EUsage for several different usage messages.
    EXPECT_EQ(std::get<std::string>(error.at("kind").value), c.kind);
    EXPECT_EQ(std::get<std::string>(error.at("message").value), c.message);
    EXPECT_EQ(OptionsOf(error), c.options);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, JsonFailures,
    ::testing::Values(
        JsonFailureCase{"ZeroDivide",
                        {"--json", "--count", "0"},
                        1,
                        "EZeroDivide",
                        "Floating point division by zero.",
                        {"--impedance", "--count"}},
        JsonFailureCase{"Convert",
                        {"--cutoff", "", "--js"},
                        1,
                        "EConvertError",
                        "'' is not a valid floating point value.",
                        {"--cutoff"}},
        JsonFailureCase{
            "InvalidOp",
            {"--unit-power", "-600", "--json"},
            1,
            "EInvalidOp",
            "Invalid floating point operation.",
            {"--unit-power", "--count", "--transducer", "--compression", "--amp-power"}},
        JsonFailureCase{"Overflow",
                        {"--json", "--impedance", "1e400"},
                        1,
                        "EOverflow",
                        "Floating point overflow.",
                        {"--impedance"}},
        // --json seen after the faulty option still counts. An unknown option
        // is no option of the tool: none is named.
        JsonFailureCase{
            "Usage", {"--ohms", "8", "--json"}, 2, "EUsage", "unknown option '--ohms'", {}},
        // A usage error names the option it is about, by its full name.
        JsonFailureCase{"UsageChoiceShortened",
                        {"--json", "--proc", "9"},
                        2,
                        "EUsage",
                        "invalid --processor value '9' (expected 0 to 4, or a model's name)",
                        {"--processor"}},
        JsonFailureCase{"UsageBothRoutes",
                        {"--json", "--gain", "26", "--sensitivity", "4"},
                        2,
                        "EUsage",
                        "--sensitivity and --gain both given; leave one of them out or empty",
                        {"--sensitivity", "--gain"}},
        JsonFailureCase{"UsageMissingValue",
                        {"--json", "--count"},
                        2,
                        "EUsage",
                        "option '--count' needs a value",
                        {"--count"}},
        JsonFailureCase{"UsageFlagWithValue",
                        {"--json=yes", "--json"},
                        2,
                        "EUsage",
                        "option '--json' takes no value",
                        {"--json"}},
        // Under --batch every object is one line, whatever the fault.
        JsonFailureCase{"BatchUsageChoice",
                        {"--batch", LIMITCALC_EXAMPLE_RIG, "--json", "--processor", "9"},
                        2,
                        "EUsage",
                        "invalid --processor value '9' (expected 0 to 4, or a model's name)",
                        {"--processor"}},
        JsonFailureCase{"BatchUsageUnknownOption",
                        {"--json", "--batch=" LIMITCALC_EXAMPLE_RIG, "--ohms", "8"},
                        2,
                        "EUsage",
                        "unknown option '--ohms'",
                        {}},
        JsonFailureCase{"BatchFileMissing",
                        {"--json", "--batch"},
                        2,
                        "EUsage",
                        "option '--batch' needs a value",
                        {"--batch"}},
        JsonFailureCase{"BatchFileUnreadable",
                        {"--json", "--batch", "/nonexistent/rig.csv"},
                        2,
                        "EBadFile",
                        "/nonexistent/rig.csv: No such file or directory",
                        {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a voltage has no real value it is null rather than a made-up number:
// a negative impedance leaves a negative product under the root.
TEST(CliJson, SpeakerVoltageWithoutRealValueIsNull) {
    // -8 ohms over 4 units are -2 ohms, and 3200 x -2 has no real square root. The run still
    // succeeds: the power, the level and the times do not need that root.
    const Finished run = Cli({"--json", "--impedance", "-8"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Kept in a variable because top refers into it.
    const JsonValue document = JsonReader(run.out).Document();
    const JsonObject& top = AsObject(document);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(top.at("speakerVoltsRms").value));
    // The threshold voltage comes from the level in dBu, not from the impedance, so it keeps its
    // number.
    EXPECT_TRUE(std::holds_alternative<double>(top.at("thresholdVoltsRms").value));

    // A -0 impedance gives no voltage at all, not a negative zero.
    const Finished zero = Cli({"--json", "--impedance", "-0"});
    ASSERT_EQ(zero.status, 0) << zero.err;
    // Searches the raw text because a parsed value would not show the difference: -0.0 equals 0.0
    // when doubles are compared. The comma and newline in the pattern make sure that the number
    // ends after its 0.
    EXPECT_NE(zero.out.find("\"speakerVoltsRms\": 0,\n"), std::string::npos) << zero.out;
}

// ---- Batch --------------------------------------------------------------------

// A folder of this test process's own under the temporary folder, made when
// first asked for and removed with everything in it when the process ends,
// so that runs of several users or builds at once never share a file.
class PrivateFolder {
public:
    ~PrivateFolder() {
        if (!m_path.empty()) Spawn("/bin/rm", {"-rf", "--", m_path});
    }
    const std::string& Path() {
        if (m_path.empty()) {
            std::string pattern = ::testing::TempDir() + "limitcalc-cli-test-XXXXXX";
            if (mkdtemp(pattern.data()) == nullptr)
                throw std::runtime_error("cannot create a folder like " + pattern);
            m_path = pattern;
        }
        return m_path;
    }

private:
    std::string m_path;
};
PrivateFolder g_folder;

// Writes a file for one test in the private folder and gives its path.
std::string TestFile(const std::string& name, const std::string& content) {
    const std::string path = g_folder.Path() + "/limitcalc-batch-" + name + ".csv";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path);
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
    return path;
}

// Replaces each occurrence from left to right and goes on behind the inserted text, so a
// replacement that contains the searched text, as in "," to ",count", is not replaced again. The
// searched text must not be empty: it would be found everywhere and the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Fourteen columns: five texts, eight figures with their unit, and the error. They follow the
// file's own columns, so a case writes its header and a separator before this. kDefaultTexts and
// kNoResults each fill the first thirteen and end with a separator, which leaves the place for the
// error: nothing for a good row, the message for a failed one. A new result column has to be added
// to all three.
const std::string kResultHeader =
    "impedance_text,total_power_text,threshold_text,attack_text,release_text,"
    "resulting_impedance_ohms,total_power_w,threshold_level,level_unit,attack_ms,release_ms,"
    "threshold_vrms,speaker_vrms,error\n";
// The five texts and the figures of the design-time values, as CSV fields.
const std::string kDefaultTexts =
    "Impedância resultante = 2 ohms,Potência total dos falantes = 2400 W,THRESHOLD = 4dBu,"
    "ATTACK = 1ms,RELEASE = 20 ms,2,2400,4,dBu,1,20,1.2276529879838798,80,";
// The empty texts and figures of a failed row.
const std::string kNoResults(13, ',');

// The text in UTF-16 with its byte order mark, as "Unicode text" is saved.
// The text is UTF-8 of the Basic Multilingual Plane.
std::string Utf16(const std::string& utf8, bool littleEndian) {
    // The byte order mark comes first, FF FE for little-endian and FE FF for big-endian. The
    // result is full of NUL bytes, which a std::string can hold.
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    // Decodes one UTF-8 sequence per turn. The lead byte gives the length and its own payload
    // bits, and each following byte adds six more. "é" is C3 A9: 3 shifted by six, plus 0x29, is
    // 0xE9, written as E9 00 or 00 E9. The input must be complete, valid UTF-8, as continuation
    // bytes are read without a check.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        unsigned code = b;
        std::size_t length = 1;
        if (b >= 0xE0) {
            code = b & 0x0FU;
            length = 3;
        } else if (b >= 0xC0) {
            code = b & 0x1FU;
            length = 2;
        }
        for (std::size_t k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3FU);
        }
        i += length;
        const char high = static_cast<char>(code >> 8);
        const char low = static_cast<char>(code & 0xFF);
        // Swaps the order of the two halves of the unit. One unit per character is enough, since
        // no surrogate pairs are needed in the Basic Multilingual Plane.
        out += littleEndian ? low : high;
        out += littleEndian ? high : low;
    }
    return out;
}

// The header of the results with another separator.
std::string ResultHeader(char separator) { return Replaced(kResultHeader, ",", {separator}); }

struct BatchCase {
    // Serves twice: as the end of the test's name and, through TestFile, as part of the file's
    // name.
    const char* name;
    std::vector<std::string> args;  // "FILE" stands for the file's path
    std::string file;
    // The tool then reads the same bytes from a descriptor instead of opening a path, and its
    // messages call the input <stdin>.
    bool viaStandardInput;  // the file on stdin, with "--batch -"
    std::string lcAll;
    std::string out;
    std::string err;  // "FILE" stands for the name in messages
    // 0 when each row was calculated, 1 when a row failed, 2 when the file or one of its records
    // was malformed. With both kinds in one file the 2 wins, as MalformedRecordsCostOnlyThemselves
    // shows.
    int status;
};
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class Batch : public ::testing::TestWithParam<BatchCase> {};

// Writes the table, runs the tool on it by path or through stdin, and compares both streams and
// the status. The place-holder is filled in for arguments and messages, not for the expected
// stdout.
TEST_P(Batch, StreamsOneRowPerInputRow) {
    const BatchCase& c = GetParam();
    const std::string path = TestFile(c.name, c.file);
    // The case's own arguments come after these, so a second --batch among them replaces this one.
    // UnreadableFile uses that to name a path with ".missing" added, which does not exist.
    std::vector<std::string> args{"--batch", c.viaStandardInput ? "-" : path};
    for (const std::string& a : c.args) args.push_back(Replaced(a, "FILE", path));
    // When the table is given by path, stdin is empty; a tool that read it by mistake would find
    // no rows.
    const Finished run = Spawn(LIMITCALC_CLI_PATH, args, c.lcAll, nullptr,
                               c.viaStandardInput ? path.c_str() : "/dev/null");
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, Replaced(c.err, "FILE", c.viaStandardInput ? "<stdin>" : path));
    EXPECT_EQ(run.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Batch,
    ::testing::Values(
        BatchCase{"DefaultsForAbsentColumns",
                  {},
                  "name\nfront left\n",
                  false,
                  "C.UTF-8",
                  "name," + kResultHeader + "front left," + kDefaultTexts + "\n",
                  "",
                  0},
        // Quoted fields with a comma, doubled quotes and a line break; CR LF
        // line ends, a byte order mark, a blank line skipped; columns in any
        // order; the byte order mark is given back. The line break stays in
        // its quoted field.
        BatchCase{"QuotedFieldsCrLfAndByteOrderMark",
                  {},
                  "\xEF\xBB\xBF\"name\",count,gain\r\n\"Sub L, \"\"stack\"\"\",1,26\r\n\r\n"
                  "\"two\r\nlines\",\"4\",\"\"\r\n",
                  false,
                  "C.UTF-8",
                  "\xEF\xBB\xBFname,count,gain," + kResultHeader +
                      "\"Sub L, \"\"stack\"\"\",1,26,Impedância resultante = 8 ohms,Potência total "
                      "dos falantes = 600 W,THRESHOLD = 16dBu,ATTACK = 1ms,RELEASE = 20 "
                      "ms,8,600,16.034506536380665,dBu,1,20,"
                      "4.906829323859608,97.97958971132712,\n"
                      "\"two\r\nlines\",4,,,,,,,,,,,,,,,'' is not a valid floating point value.\n",
                  "limitcalc-cli: FILE:4: gain: '' is not a valid floating point value.\n",
                  1},
        // A failing row does not stop the batch; its texts stay empty.
        BatchCase{"FailingRowAmongGoodOnes",
                  {},
                  "impedance,count\n8,4\n8,0\n0,0\n8,4\n",
                  false,
                  "C.UTF-8",
                  "impedance,count," + kResultHeader + "8,4," + kDefaultTexts +
                      "\n8,0,,,,,,,,,,,,,,Floating point division by zero.\n"
                      "0,0,,,,,,,,,,,,,,Invalid floating point operation.\n8,4," +
                      kDefaultTexts + "\n",
                  "limitcalc-cli: FILE:3: impedance, count: Floating point division by zero.\n"
                  "limitcalc-cli: FILE:4: impedance, count: Invalid floating point operation.\n",
                  1},
        // The field separator stays the comma; a Brazilian file quotes "1,5",
        // and texts and figures take the decimal comma, quoted.
        BatchCase{"BrazilianFile",
                  {},
                  "impedance,cutoff\n\"1,5\",1500\n1.5,1000\n",
                  false,
                  "pt_BR.UTF-8",
                  "impedance,cutoff," + kResultHeader +
                      "\"1,5\",1500,\"Impedância resultante = 0,375 ohms\",Potência total dos "
                      "falantes = 2400 W,THRESHOLD = 4dBu,\"ATTACK = 0,67ms\",\"RELEASE = 13,33 "
                      "ms\",\"0,375\",2400,4,dBu,\"0,6666666666666666\",\"13,333333333333332\","
                      "\"1,2276529879838798\",\"34,64101615137755\",\n1.5,1000,,,,,,,,,,,,,,'1.5' "
                      "is not a "
                      "valid floating point value.\n",
                  "limitcalc-cli: FILE:3: impedance: '1.5' is not a valid floating point "
                  "value.\n",
                  1},
        BatchCase{"StandardInput",
                  {},
                  "transducer,processor\ndriver,2\n",
                  true,
                  "C.UTF-8",
                  "transducer,processor," + kResultHeader +
                      "driver,2,Impedância resultante = 2 ohms,Potência total dos drivers = 2400 "
                      "W,THRESHOLD = -18dB,ATTACK = 0.5ms,RELEASE = 10 ms,2,2400,-18,dB,0.5,10,"
                      "1.2276529879838798,80,\n",
                  "",
                  0},
        // Options on the command line are the defaults of every row.
        BatchCase{
            "CommandLineOptionsAreDefaults",
            {"--processor", "2", "--gain=26"},
            "count\n4\n1\n",
            false,
            "C.UTF-8",
            "count," + kResultHeader +
                "4,Impedância resultante = 2 ohms,Potência total dos falantes = 2400 "
                "W,THRESHOLD = -7.7dB,ATTACK = 1ms,RELEASE = 20 ms,2,2400,-7.726406054176149,dB,1,"
                "20,4.006409366127275,80,\n"
                "1,Impedância resultante = 8 ohms,Potência total dos falantes = 600 "
                "W,THRESHOLD = -6dB,ATTACK = 1ms,RELEASE = 20 ms,8,600,-5.965493463619335,dB,1,20,"
                "4.906829323859608,97.97958971132712,\n",
            "",
            0},
        // A row's own faults: a choice not among its words, both routes.
        BatchCase{
            "RowInputErrors",
            {},
            "transducer,sensitivity,gain\nwoofer,4,\nloudspeaker,4,26\nloudspeaker,,26\n",
            false,
            "C.UTF-8",
            "transducer,sensitivity,gain," + kResultHeader +
                "woofer,4,,,,,,,,,,,,,,,invalid transducer value 'woofer' (expected loudspeaker "
                "or "
                "driver)\n"
                "loudspeaker,4,26,,,,,,,,,,,,,,\"sensitivity and gain both given; leave one of "
                "them out or empty\"\n"
                "loudspeaker,,26,Impedância resultante = 2 ohms,Potência total dos falantes "
                "= 2400 W,THRESHOLD = 14.3dBu,ATTACK = 1ms,RELEASE = 20 "
                "ms,2,2400,14.273593945823851,"
                "dBu,1,20,4.006409366127275,80,\n",
            "limitcalc-cli: FILE:2: invalid transducer value 'woofer' (expected "
            "loudspeaker or driver)\n"
            "limitcalc-cli: FILE:3: sensitivity and gain both given; leave one of them "
            "out or empty\n",
            1},
        // Terminal controls in a name come out visible in CSV and on stderr.
        BatchCase{"ControlCharactersEscaped",
                  {},
                  "name,count\n\"\x1b]52;c;aGk=\x07\",x\x1b[8m\n",
                  false,
                  "C.UTF-8",
                  "name,count," + kResultHeader +
                      "\"\\x1b]52;c;aGk=\\x07\",x\\x1b[8m,,,,,,,,,,,,,,'x\\x1b[8m' is not a valid "
                      "floating "
                      "point value.\n",
                  "limitcalc-cli: FILE:2: count: 'x\\x1b[8m' is not a valid floating point "
                  "value.\n",
                  1},
        // The file itself is wrong: status 2, FILE:LINE on stderr, the rows
        // before the fault already written.
        BatchCase{"UnknownColumn",
                  {},
                  "impedance,cont\n8,4\n",
                  false,
                  "C.UTF-8",
                  "",
                  "limitcalc-cli: FILE:1: unknown column 'cont'; did you mean count?\n",
                  2},
        // A malformed record costs that record alone: an output row with
        // its error, status 2 at the end.
        BatchCase{"WrongNumberOfFields",
                  {},
                  "impedance,count\n8,4\n8\n8,4\n",
                  false,
                  "C.UTF-8",
                  "impedance,count," + kResultHeader + "8,4," + kDefaultTexts + "\n8,," +
                      kNoResults + "1 field where the header has 2\n8,4," + kDefaultTexts + "\n",
                  "limitcalc-cli: FILE:3: 1 field where the header has 2\n",
                  2},
        BatchCase{"QuotedFieldNotClosed",
                  {},
                  "name,count\n\"open,4\n8,4\n",
                  false,
                  "C.UTF-8",
                  "name,count," + kResultHeader,
                  "limitcalc-cli: FILE:2: quoted field not closed before the end of the file\n",
                  2},
        BatchCase{"TextAfterClosingQuote",
                  {},
                  "name,count\n\"a\"b,4\n",
                  false,
                  "C.UTF-8",
                  "name,count," + kResultHeader + "ab,4," + kNoResults +
                      "text after the closing quote of a field\n",
                  "limitcalc-cli: FILE:2: text after the closing quote of a field\n",
                  2},
        BatchCase{"EmptyFile",
                  {},
                  "",
                  false,
                  "C.UTF-8",
                  "",
                  "limitcalc-cli: FILE:1: no header row (the file is empty)\n",
                  2},
        BatchCase{"ColumnTwice",
                  {},
                  "count,count\n4,4\n",
                  false,
                  "C.UTF-8",
                  "",
                  "limitcalc-cli: FILE:1: column 'count' given twice\n",
                  2},
        // An option on the command line holds for every row, over the column,
        // which shows the value the row was computed with.
        BatchCase{"OptionOverridesTheColumn",
                  {"--count", "2"},
                  "count\n4\n1\n",
                  false,
                  "C.UTF-8",
                  "count," + kResultHeader +
                      "2,Impedância resultante = 4 ohms,Potência total dos falantes = 1200 W,"
                      "THRESHOLD = 2.8dBu,ATTACK = 1ms,RELEASE = 20 ms,4,1200,2.7506126339170005,"
                      "dBu,1,20,1.0631786746259122,97.97958971132712,\n"
                      "2,Impedância resultante = 4 ohms,Potência total dos falantes = 1200 W,"
                      "THRESHOLD = 2.8dBu,ATTACK = 1ms,RELEASE = 20 ms,4,1200,2.7506126339170005,"
                      "dBu,1,20,1.0631786746259122,97.97958971132712,\n",
                  "limitcalc-cli: --count overrides the column 'count'\n",
                  0},
        // Spreadsheet files. Under pt_BR a spreadsheet separates fields with
        // semicolons; the output keeps them, and its figures take the decimal
        // comma, quoted as every field with a comma is (a spreadsheet may split
        // at commas too), so the spreadsheet reads them as numbers.
        BatchCase{"SemicolonsWithDecimalCommas",
                  {},
                  "name;impedance;count\n\"Mid; L\";1,5;2\n",
                  false,
                  "pt_BR.UTF-8",
                  "name;impedance;count;" + ResultHeader(';') +
                      "\"Mid; L\";\"1,5\";2;\"Impedância resultante = 0,75 ohms\";Potência total "
                      "dos falantes = 1200 W;\"THRESHOLD = 2,8dBu\";ATTACK = 1ms;RELEASE = 20 ms;"
                      "\"0,75\";1200;\"2,7506126339170005\";dBu;1;20;\"1,0631786746259122\";"
                      "\"42,42640687119285\";\n",
                  "",
                  0},
        // A header of one name reads alike with every separator: under a
        // decimal comma the semicolon is taken, so "1,5" is one field.
        BatchCase{"OneColumnUnderDecimalComma",
                  {},
                  "impedance\n1,5\n",
                  false,
                  "pt_BR.UTF-8",
                  "impedance;" + ResultHeader(';') +
                      "\"1,5\";\"Impedância resultante = 0,375 ohms\";Potência total dos falantes "
                      "= 2400 W;THRESHOLD = 4dBu;ATTACK = 1ms;RELEASE = 20 ms;\"0,375\";2400;4;dBu;"
                      "1;20;\"1,2276529879838798\";\"34,64101615137755\";\n",
                  "",
                  0},
        // Tabs; a comma is quoted in a tab file too.
        BatchCase{"TabSeparated",
                  {},
                  "name\tcount\nA, B\t4\n",
                  false,
                  "C.UTF-8",
                  "name\tcount\t" + ResultHeader('\t') + "\"A, B\"\t4\t" +
                      Replaced(kDefaultTexts, ",", "\t") + "\n",
                  "",
                  0},
        // A "sep=" line names the separator and comes back in the output.
        BatchCase{"SepLine",
                  {},
                  "sep=;\r\nname;count\r\nA;4\r\n",
                  false,
                  "C.UTF-8",
                  "sep=;\nname;count;" + ResultHeader(';') + "A;4;" +
                      Replaced(kDefaultTexts, ",", ";") + "\n",
                  "",
                  0},
        // Any byte may be named, one above 127 too (it is no end of file),
        // in a file read as bytes of UTF-8.
        BatchCase{"NamedSeparatorAboveAscii",
                  {"--encoding=utf-8"},
                  "sep=\xFF\nname\xFF"
                  "count\nA\xFF"
                  "4\n",
                  false,
                  "C.UTF-8",
                  "sep=\xFF\nname\xFF"
                  "count\xFF" +
                      ResultHeader('\xFF') +
                      "A\xFF"
                      "4\xFF" +
                      Replaced(kDefaultTexts, ",", "\xFF") + "\n",
                  "",
                  0},
        BatchCase{"HeaderWiderThanAnyRig",
                  {},
                  "name" + Replaced(std::string(70, ','), ",", ",count") + "\nA\n",
                  false,
                  "C.UTF-8",
                  "",
                  "limitcalc-cli: FILE:1: the header has 71 columns, more than the tool knows\n",
                  2},
        BatchCase{"NoSeparatorGivesKnownColumns",
                  {},
                  "name|count\nA|4\n",
                  false,
                  "C.UTF-8",
                  "",
                  "limitcalc-cli: FILE:1: no known column in the header 'name|count'; expected "
                  "names among name, impedance, count, unit-power, transducer, compression, "
                  "cutoff, amp-power, sensitivity, gain, processor, separated by commas, "
                  "semicolons or tabs\n",
                  2},
        // UTF-16 with its mark, either byte order, converted as it is read.
        BatchCase{"Utf16LittleEndian",
                  {},
                  Utf16("name\tcount\r\nMédio\t4\r\n", true),
                  false,
                  "C.UTF-8",
                  "name\tcount\t" + ResultHeader('\t') + "Médio\t4\t" +
                      Replaced(kDefaultTexts, ",", "\t") + "\n",
                  "",
                  0},
        BatchCase{"Utf16BigEndian",
                  {},
                  Utf16("name,count\nMédio,4\n", false),
                  false,
                  "C.UTF-8",
                  "name,count," + kResultHeader + "Médio,4," + kDefaultTexts + "\n",
                  "",
                  0},
        BatchCase{"Utf16Invalid",
                  {},
                  Utf16("name,count\nA,4\n", true) + std::string("\x00\xD8", 2) +
                      Utf16("\n", true).substr(2),
                  false,
                  "C.UTF-8",
                  "name,count," + kResultHeader + "A,4," + kDefaultTexts + "\n",
                  "limitcalc-cli: FILE:3: the file is not valid UTF-16 (an unpaired surrogate, "
                  "or an odd byte at the end)\n",
                  2},
        // Header names in any case, with '-', '_' or blanks between words;
        // the output keeps them as written. Other names keep the suggestion.
        BatchCase{"HeaderNamesAsPeopleWriteThem",
                  {},
                  "Name,IMPEDANCE, Unit Power ,Amp_Pwer\nA,8,600,3200\n",
                  false,
                  "C.UTF-8",
                  "",
                  "limitcalc-cli: FILE:1: unknown column 'Amp_Pwer'; did you mean amp-power?\n",
                  2},
        BatchCase{"HeaderNamesMatched",
                  {},
                  "Name,IMPEDANCE, Unit Power ,amp_power,Transducer\nA,8,600,3200,driver\n",
                  false,
                  "C.UTF-8",
                  "Name,IMPEDANCE,Unit Power,amp_power,Transducer," + kResultHeader +
                      "A,8,600,3200,driver,Impedância resultante = 2 ohms,Potência total dos "
                      "drivers = 2400 W,THRESHOLD = 4dBu,ATTACK = 0.5ms,RELEASE = 10 ms,2,2400,4,"
                      "dBu,0.5,10,1.2276529879838798,80,\n",
                  "",
                  0},
        BatchCase{"HeaderNameTwiceInAnotherSpelling",
                  {},
                  "unit-power,Unit_Power\n600,600\n",
                  false,
                  "C.UTF-8",
                  "",
                  "limitcalc-cli: FILE:1: column 'Unit_Power' given twice\n",
                  2},
        // Columns left without a heading are carried through unread.
        BatchCase{"UnnamedColumnsCarriedThrough",
                  {},
                  "name;count;;\nA;4;;note\n",
                  false,
                  "C.UTF-8",
                  "name;count;;;" + ResultHeader(';') + "A;4;;note;" +
                      Replaced(kDefaultTexts, ",", ";") + "\n",
                  "",
                  0},
        // A spreadsheet's empty rows are no channels; the line numbers of the
        // rows after them stay those of the file.
        BatchCase{"BlankRowsSkipped",
                  {},
                  "name,count\n,\n  ,\t\na,0\n\"\",\"\"\n,,,\n",
                  false,
                  "C.UTF-8",
                  "name,count," + kResultHeader + "a,0," + kNoResults +
                      "Floating point division by zero.\n",
                  "limitcalc-cli: FILE:4: impedance, count: Floating point division by zero.\n",
                  1},
        // Choice words are read without blanks around them; numbers keep the
        // window's rule (blanks allowed, spaces only). A tab is quoted.
        BatchCase{
            "BlanksAroundChoiceWords",
            {},
            "name,transducer,compression,processor,count\nA, driver ,\tmax , 2, 4 \n",
            false,
            "C.UTF-8",
            "name,transducer,compression,processor,count," + kResultHeader +
                "A, driver ,\"\tmax \", 2, 4 ,Impedância resultante = 2 ohms,Potência total dos "
                "drivers = 2400 W,THRESHOLD = -18dB,ATTACK = 0.5ms,RELEASE = 10 ms,2,2400,"
                "-18,dB,0.5,10,1.2276529879838798,80,\n",
            "",
            0},
        // Each malformed record gets its row with the reason, and the rows
        // after it are computed; the status tells of the malformed one.
        BatchCase{"MalformedRecordsCostOnlyThemselves",
                  {},
                  "name,count\na,4\nb\nc,4,8\nd\"x,4\ne,0\nf,4\n",
                  false,
                  "C.UTF-8",
                  "name,count," + kResultHeader + "a,4," + kDefaultTexts + "\nb,," + kNoResults +
                      "1 field where the header has 2\nc,4," + kNoResults +
                      "3 fields where the header has 2\n\"d\"\"x\",4," + kNoResults +
                      "quote inside a field that does not begin with one\ne,0," + kNoResults +
                      "Floating point division by zero.\nf,4," + kDefaultTexts + "\n",
                  "limitcalc-cli: FILE:3: 1 field where the header has 2\n"
                  "limitcalc-cli: FILE:4: 3 fields where the header has 2\n"
                  "limitcalc-cli: FILE:5: quote inside a field that does not begin with one\n"
                  "limitcalc-cli: FILE:6: impedance, count: Floating point division by zero.\n",
                  2},
        // A field's text in a message is shortened in the middle, as the
        // window's error box shows it; the field itself comes back whole.
        BatchCase{"LongFieldShortenedInMessages",
                  {},
                  "count\n" + std::string(5000, '7') + "x\n",
                  false,
                  "C.UTF-8",
                  "count," + kResultHeader + std::string(5000, '7') + "x," + kNoResults + "'" +
                      std::string(1499, '7') + " [... 2040 characters left out ...] " +
                      std::string(1461, '7') + "x' is not a valid floating point value.\n",
                  "limitcalc-cli: FILE:2: count: '" + std::string(1499, '7') +
                      " [... 2040 characters left out ...] " + std::string(1461, '7') +
                      "x' is not a valid floating point value.\n",
                  1},
        BatchCase{"UnreadableFile",
                  {"--batch", "FILE.missing"},
                  "",
                  false,
                  "C.UTF-8",
                  "",
                  "limitcalc-cli: FILE.missing: No such file or directory\n",
                  2}),
    [](const auto& info) { return std::string(info.param.name); });

// The texts and figures of the design-time values with two units in parallel.
const std::string kCountTwoTexts =
    "Impedância resultante = 4 ohms,Potência total dos falantes = 1200 W,THRESHOLD = 2.8dBu,"
    "ATTACK = 1ms,RELEASE = 20 ms,4,1200,2.7506126339170005,dBu,1,20,1.0631786746259122,"
    "97.97958971132712,";
const std::string kOneMiB(1024 * 1024, '7');

// Files as spreadsheets and their users write them: the text kept as typed
// through a round trip, the character set found or given, padded rows, long
// fields, NUL bytes, old line ends, and the messages for files that are no
// CSV or whose header is not where it should be.
INSTANTIATE_TEST_SUITE_P(
    Spreadsheets, Batch,
    ::testing::Values(
        // A backslash is written as typed, next to an accent too, so that the
        // output read back gives the same output.
        BatchCase{"BackslashWrittenAsTyped",
                  {},
                  "name,count\n\"Médio \\ x\",4\nplain \\ x,4\n",
                  false,
                  "C.UTF-8",
                  "name,count," + kResultHeader + "Médio \\ x,4," + kDefaultTexts +
                      "\nplain \\ x,4," + kDefaultTexts + "\n",
                  "",
                  0},
        // A cell's line break (LF, or CR alone) stays in its quoted field.
        BatchCase{"LineBreaksKeptInQuotes",
                  {},
                  "name,count\n\"Monitor 1\n(palco esq.)\",4\n\"a\rb\",4\n",
                  false,
                  "C.UTF-8",
                  "name,count," + kResultHeader + "\"Monitor 1\n(palco esq.)\",4," + kDefaultTexts +
                      "\n\"a\rb\",4," + kDefaultTexts + "\n",
                  "",
                  0},
        // Text that is not UTF-8 is Windows-1252 (Calc's and Excel's CSV
        // under pt_BR): converted, with one notice naming the line of the
        // first such character.
        BatchCase{"Windows1252ReadWithANotice",
                  {},
                  "name;count\nA;2\nM\xe9"
                  "dio \x80;2\nOl\xe1;2\n",
                  false,
                  "C.UTF-8",
                  "name;count;" + ResultHeader(';') + "A;2;" + Replaced(kCountTwoTexts, ",", ";") +
                      "\nMédio €;2;" + Replaced(kCountTwoTexts, ",", ";") + "\nOlá;2;" +
                      Replaced(kCountTwoTexts, ",", ";") + "\n",
                  "limitcalc-cli: FILE:3: the text is not UTF-8, so the file is read as "
                  "Windows-1252 (--encoding chooses another)\n",
                  0},
        BatchCase{"EncodingUtf8KeepsTheBytes",
                  {"--encoding=utf-8"},
                  "name;count\nM\xe9"
                  "dio;2\n",
                  false,
                  "C.UTF-8",
                  "name;count;" + ResultHeader(';') + "M\\xe9dio;2;" +
                      Replaced(kCountTwoTexts, ",", ";") + "\n",
                  "",
                  0},
        BatchCase{"EncodingWindows1252ForAnyText",
                  {"--encoding", "Windows-1252"},
                  "name;count\nMé;2\n",
                  false,
                  "C.UTF-8",
                  "name;count;" + ResultHeader(';') + "MÃ©;2;" +
                      Replaced(kCountTwoTexts, ",", ";") + "\n",
                  "",
                  0},
        BatchCase{"EncodingUtf16WithoutMark",
                  {"--encoding=utf-16"},
                  Utf16("name,count\nMédio,4\n", true).substr(2),
                  true,
                  "C.UTF-8",
                  "name,count," + kResultHeader + "Médio,4," + kDefaultTexts + "\n",
                  "",
                  0},
        BatchCase{"Utf16WithoutMarkNamed",
                  {},
                  Utf16("name,count\nA,4\n", false).substr(2),
                  false,
                  "C.UTF-8",
                  "",
                  "limitcalc-cli: FILE:1: the file is UTF-16 text without a byte order mark: give "
                  "--encoding=utf-16, or save it as CSV in UTF-8\n",
                  2},
        BatchCase{"SpreadsheetFileNamed",
                  {},
                  std::string("PK\x03\x04\x14\x00\x06\x00", 8) + "mimetype\"x\"\n",
                  false,
                  "C.UTF-8",
                  "",
                  "limitcalc-cli: FILE:1: this is a spreadsheet file (.ods, .xlsx or .xls), not "
                  "CSV text: save it as CSV in the spreadsheet\n",
                  2},
        // Empty or blank fields past the header's are a spreadsheet's padding.
        BatchCase{"PaddedRowsNoFault",
                  {},
                  "name;count\nA;2;;\nB;2; ;\t\n",
                  false,
                  "C.UTF-8",
                  "name;count;" + ResultHeader(';') + "A;2;" + Replaced(kCountTwoTexts, ",", ";") +
                      "\nB;2;" + Replaced(kCountTwoTexts, ",", ";") + "\n",
                  "",
                  0},
        // A field past 1 MiB costs its record, the rest of which (a quoted
        // line break, doubled quotes, more fields) is passed over; the fields
        // before it are given back.
        BatchCase{"FieldLongerThanOneMiB",
                  {},
                  "name,count\nA," + kOneMiB + "7,5\n\"" + kOneMiB + "x\n,\"\"\",4\nB,4\n",
                  false,
                  "C.UTF-8",
                  "name,count," + kResultHeader + "A,," + kNoResults +
                      "field longer than 1 MiB\n,," + kNoResults + "field longer than 1 MiB\nB,4," +
                      kDefaultTexts + "\n",
                  "limitcalc-cli: FILE:2: field longer than 1 MiB\n"
                  "limitcalc-cli: FILE:3: field longer than 1 MiB\n",
                  2},
        BatchCase{"NulShownWhole",
                  {},
                  std::string("impedance\n\"8\0\"\n", 15),
                  false,
                  "C.UTF-8",
                  "impedance," + kResultHeader + "8\\x00," + kNoResults +
                      "'8\\x00' is not a valid floating point value.\n",
                  "limitcalc-cli: FILE:2: impedance: '8\\x00' is not a valid floating point "
                  "value.\n",
                  1},
        BatchCase{"LoneCarriageReturnsEndLines",
                  {},
                  "name,count\rA,2\r\rB,0\r",
                  false,
                  "C.UTF-8",
                  "name,count," + kResultHeader + "A,2," + kCountTwoTexts + "\nB,0," + kNoResults +
                      "Floating point division by zero.\n",
                  "limitcalc-cli: FILE:4: impedance, count: Floating point division by zero.\n",
                  1},
        BatchCase{"NoBreakSpaceInHeaderNamed",
                  {},
                  "name,Unit\xc2\xa0Power\nA,2\n",
                  false,
                  "C.UTF-8",
                  "",
                  "limitcalc-cli: FILE:1: unknown column 'Unit\\u00a0Power', which holds a "
                  "no-break or invisible space; write the name with plain spaces; did you mean "
                  "unit-power?\n",
                  2},
        // A title line above the header, and the blank row after it, are
        // skipped; a title with no header after it is the header's error.
        BatchCase{
            "TitleLineSkipped",
            {},
            "Rig do show 12;;\n;;\nName;count\nA;2\n",
            false,
            "C.UTF-8",
            "Name;count;" + ResultHeader(';') + "A;2;" + Replaced(kCountTwoTexts, ",", ";") + "\n",
            "limitcalc-cli: FILE:1: the line 'Rig do show 12' names no known column and is "
            "skipped as a title above the header\n",
            0},
        BatchCase{"TitleWithoutHeader",
                  {},
                  "Rig do show 12\nfoo,bar\n",
                  false,
                  "C.UTF-8",
                  "",
                  "limitcalc-cli: FILE:1: no known column in the header 'Rig do show 12'; expected "
                  "names among name, impedance, count, unit-power, transducer, compression, "
                  "cutoff, amp-power, sensitivity, gain, processor, separated by commas, "
                  "semicolons or tabs\n",
                  2},
        // The tool's own row of a malformed record keeps its reason; a row
        // that failed its calculation is computed again (its inputs may have
        // been mended).
        BatchCase{"OwnMalformedRowKeepsItsReason",
                  {},
                  "name,count,error\nB,2,3 fields where the header has 2\nC,0,\n"
                  "D,4,Floating point division by zero.\n",
                  false,
                  "C.UTF-8",
                  "name,count," + kResultHeader + "B,2," + kNoResults +
                      "3 fields where the header has 2\nC,0," + kNoResults +
                      "Floating point division by zero.\nD,4," + kDefaultTexts + "\n",
                  "limitcalc-cli: FILE:2: 3 fields where the header has 2\n"
                  "limitcalc-cli: FILE:3: impedance, count: Floating point division by zero.\n",
                  2}),
    [](const auto& info) { return std::string(info.param.name); });

// JSON shows a NUL byte of a field as \u0000, the message whole.
TEST(CliBatch, JsonNulShownWhole) {
    const Finished run =
        Cli({"--json", "--batch", TestFile("json-nul", std::string("impedance\n\"8\0\"\n", 15))});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("\"message\":\"'8\\u0000' is not a valid floating point value.\""),
              std::string::npos)
        << run.out;
}

// The character that tells UTF-8 from Windows-1252 is read alike wherever the
// reading's first block ends, in it or across its edge.
TEST(CliBatch, EncodingFoundAcrossABlockEdge) {
    for (std::size_t length = 65520; length < 65540; ++length) {
        for (const bool utf8 : {true, false}) {
            const std::string name = std::string(length, 'a') + (utf8 ? "é" : "\xe9");
            const Finished run = Cli({"--batch", TestFile("edge", "name,count\n" + name + ",4\n")});
            EXPECT_EQ(run.status, 0) << length;
            EXPECT_EQ(run.err.empty(), utf8) << length << " " << run.err;
            std::string row(1, '\n');
            row.append(length, 'a').append("é,4,");
            EXPECT_NE(run.out.find(row), std::string::npos) << length << " utf8 " << utf8;
        }
    }
}

// Each row gives exactly what a single run with the same options gives.
TEST(CliBatch, RowsMatchSingleRuns) {
    // One entry per column, in the order of the list below. Each row fills either sensitivity or
    // gain and leaves the other empty, since both together are an error, and each must succeed
    // because the test expects status 0.
    const std::vector<std::vector<std::string>> rows{
        {"8", "4", "600", "loudspeaker", "half", "1000", "3200", "4", "", "0"},
        {"8", "1", "600", "loudspeaker", "max", "1000", "3200", "", "26", "2"},
        {"16", "2", "300", "driver", "half", "1500", "1000", "", "32", "1"},
        {"4", "2.5", "1e3", "loudspeaker", "half", "80", "5000", "-2", "", "4"},
        {"6", "3", "450", "driver", "max", "700", "4000", "0", "", "3"},
    };
    const std::vector<std::string> columns{"impedance",   "count",    "unit-power", "transducer",
                                           "compression", "cutoff",   "amp-power",  "sensitivity",
                                           "gain",        "processor"};
    // The table is joined without quoting, so the values above must not contain commas, quotes or
    // line breaks.
    std::string file;
    for (std::size_t i = 0; i < columns.size(); ++i) file += (i ? "," : "") + columns[i];
    file += "\n";
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) file += (i ? "," : "") + row[i];
        file += "\n";
    }
    const Finished batch = Cli({"--batch", TestFile("single-runs", file), "--json"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    // Start of the line being examined. It moves past each newline, so after the last row it must
    // equal the length of the output.
    std::size_t lineStart = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t lineEnd = batch.out.find('\n', lineStart);
        ASSERT_NE(lineEnd, std::string::npos);
        const std::string line = batch.out.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // Stored before AsObject is called, as got and inputs refer into this tree.
        const JsonValue gotDocument = JsonReader(line).Document();
        const JsonObject& got = AsObject(gotDocument);
        EXPECT_EQ(std::get<double>(got.at("row").value), static_cast<double>(r + 1));
        EXPECT_TRUE(std::holds_alternative<std::monostate>(got.at("error").value));
        const JsonObject& inputs = AsObject(got.at("inputs"));
        ASSERT_EQ(inputs.size(), columns.size());

        std::vector<std::string> args{"--json"};
        for (std::size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(std::get<std::string>(inputs.at(columns[i]).value), rows[r][i]);
            // The form with "=" is needed for the empty fields and keeps values such as "-2"
            // attached to their option. Passing an empty sensitivity or gain explicitly matches
            // what the row does with its empty cell.
            args.push_back("--" + columns[i] + "=" + rows[r][i]);
        }
        const Finished single = Cli(args);
        ASSERT_EQ(single.status, 0) << single.err;
        const JsonValue expectedDocument = JsonReader(single.out).Document();
        const JsonObject& expected = AsObject(expectedDocument);
        // A batch object is a single run's object with two more members. Taking the names from the
        // single run keeps this test valid when members are added to both.
        std::vector<std::string> rowMembers = Keys(expected);
        rowMembers.insert(rowMembers.end(), {"row", "inputs"});
        EXPECT_EQ(Keys(got), Sorted(rowMembers));
        for (const auto& [key, value] : expected) {
            if (key == "texts") {
                for (const auto& [text, caption] : AsObject(value)) {
                    EXPECT_EQ(std::get<std::string>(AsObject(got.at("texts")).at(text).value),
                              std::get<std::string>(caption.value))
                        << "row " << r + 1 << " " << text;
                }
            } else if (std::holds_alternative<double>(value.value)) {
                // Exact equality of doubles is intended: the same inputs must go through the same
                // calculation, and a rounding difference between the two modes would be a failure.
                EXPECT_EQ(std::get<double>(got.at(key).value), std::get<double>(value.value))
                    << "row " << r + 1 << " " << key;
            }
        }
    }
    // Nothing may follow the last row, neither a sixth object nor a summary line.
    EXPECT_EQ(lineStart, batch.out.size());
}

// JSON Lines: a failed row keeps the same members as a single run, texts and
// figures null, with the error object; so does a malformed record.
TEST(CliBatch, JsonLinesForFailedRowsAndMalformedFiles) {
    // Three records for three outcomes: a count of 0 fails in the calculation, 4 succeeds, and the
    // last one has a single field where the header has two. The malformed record raises the status
    // from 1 to 2.
    const Finished run =
        Cli({"--json", "--batch", TestFile("json-lines", "name,count\na,0\nb,4\nc\n")});
    EXPECT_EQ(run.status, 2);
    std::vector<std::string> lines;
    // Splits the output at its newlines. Text behind the last newline would not be collected, so
    // an object without its line end shows up as a missing line.
    for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(run.out.substr(start, end - start));
    }
    // The checks below index the lines directly, so the test has to stop when there are fewer than
    // three.
    ASSERT_EQ(lines.size(), 3U) << run.out;
    std::vector<std::string> rowMembers = kObjectMembers;
    rowMembers.insert(rowMembers.end(), {"row", "inputs"});

    const JsonValue failedDocument = JsonReader(lines[0]).Document();
    const JsonObject& failed = AsObject(failedDocument);
    EXPECT_EQ(Keys(failed), Sorted(rowMembers));
    EXPECT_EQ(std::get<double>(failed.at("schema").value), 1);
    EXPECT_EQ(std::get<double>(failed.at("row").value), 1);
    EXPECT_EQ(std::get<std::string>(AsObject(failed.at("inputs")).at("name").value), "a");
    EXPECT_EQ(Keys(AsObject(failed.at("texts"))), Sorted(kTextMembers));
    // With at least one text and two figures confirmed null, a result left over from an earlier
    // row would be noticed.
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(AsObject(failed.at("texts")).at("threshold").value));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(failed.at("thresholdLevel").value));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(failed.at("speakerVoltsRms").value));
    const JsonObject& error = AsObject(failed.at("error"));
    EXPECT_EQ(std::get<std::string>(error.at("kind").value), "EZeroDivide");
    EXPECT_EQ(std::get<std::string>(error.at("message").value), "Floating point division by zero.");

    const JsonValue goodDocument = JsonReader(lines[1]).Document();
    const JsonObject& good = AsObject(goodDocument);
    EXPECT_EQ(Keys(good), Sorted(rowMembers));
    EXPECT_EQ(std::get<double>(good.at("row").value), 2);
    // Default values with a count of 4: sqrt(3200 W x 2 ohms) = 80 V. The failure of the row
    // before it has left no trace.
    EXPECT_EQ(std::get<double>(good.at("speakerVoltsRms").value), 80);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(good.at("error").value));

    const JsonValue malformedDocument = JsonReader(lines[2]).Document();
    const JsonObject& malformed = AsObject(malformedDocument);
    // A malformed record still takes a number, so the rows after one keep their place.
    EXPECT_EQ(std::get<double>(malformed.at("row").value), 3);
    // The cell the record lacks is reported as an empty text instead of being left out, so inputs
    // has the same names in each row.
    EXPECT_EQ(std::get<std::string>(AsObject(malformed.at("inputs")).at("count").value), "");
    EXPECT_EQ(std::get<std::string>(AsObject(malformed.at("error")).at("kind").value),
              "EBadRecord");
}

// In JSON Lines the inputs are named as the tool spells its columns, however
// the header writes them.
TEST(CliBatch, JsonInputsUnderTheToolsNames) {
    // The header mixes a capital letter, a blank inside a name and the name of a result column,
    // separated by semicolons. The x below impedance_text is a stale result that must be neither
    // read nor reported.
    const Finished run = Cli(
        {"--json", "--batch", TestFile("json-names", "Name;Unit Power;impedance_text\nA;300;x\n")});
    ASSERT_EQ(run.status, 0) << run.err;
    const JsonValue document = JsonReader(run.out.substr(0, run.out.find('\n'))).Document();
    const JsonObject& inputs = AsObject(AsObject(document).at("inputs"));
    ASSERT_EQ(inputs.size(), 2U);  // the result column is no input
    EXPECT_EQ(std::get<std::string>(inputs.at("name").value), "A");
    // "Unit Power" in the file becomes "unit-power", the same spelling as the option, so a program
    // can use the names without knowing the header's style.
    EXPECT_EQ(std::get<std::string>(inputs.at("unit-power").value), "300");
}

// A failed row's error names each input as the user gave it: the file's
// column, the option of the command line, or, for an input that takes its
// default, the column that would set it; the refused choice of an invalid
// row too. Stderr names them the same way.
TEST(CliBatch, FailuresNameTheColumnsAndOptionsGiven) {
    struct Case {
        const char* name;
        std::vector<std::string> options;  // after --json --batch FILE
        std::string file;
        std::vector<std::vector<std::string>> rowOptions;  // per row, empty for none failed
        std::string err;
    };
    for (const Case& c : std::vector<Case>{
             {"Columns",
              {},
              "impedance,count,transducer,gain,sensitivity\n"
              "8,0,loudspeaker,,4\n8,4,woofer,,4\n8,4,driver,26,4\n8,4,driver,26,\n",
              {{"impedance", "count"}, {"transducer"}, {"sensitivity", "gain"}, {}},
              "limitcalc-cli: FILE:2: impedance, count: Floating point division by zero.\n"
              "limitcalc-cli: FILE:3: invalid transducer value 'woofer' (expected loudspeaker "
              "or driver)\n"
              "limitcalc-cli: FILE:4: sensitivity and gain both given; leave one of them out or "
              "empty\n"},
             {"OptionsAndDefaults",
              {"--unit-power", "0"},
              "name,cutoff\nSub,0\nTop,100\n",
              {{"transducer", "cutoff"},
               {"--unit-power", "count", "transducer", "compression", "amp-power"}},
              "limitcalc-cli: FILE:2: transducer, cutoff: Floating point division by zero.\n"
              "limitcalc-cli: FILE:3: --unit-power, count, transducer, compression, amp-power: "
              "Floating point division by zero.\n"},
         }) {
        const std::string path = TestFile(std::string("names-") + c.name, c.file);
        std::vector<std::string> args{"--json", "--batch", path};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Finished run = Cli(args);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, Replaced(c.err, "FILE", path)) << c.name;
        std::size_t start = 0;
        for (const std::vector<std::string>& expected : c.rowOptions) {
            const std::size_t end = run.out.find('\n', start);
            ASSERT_NE(end, std::string::npos) << c.name << "\n" << run.out;
            const JsonValue document = JsonReader(run.out.substr(start, end - start)).Document();
            start = end + 1;
            const JsonValue& error = AsObject(document).at("error");
            if (expected.empty()) {
                EXPECT_TRUE(std::holds_alternative<std::monostate>(error.value)) << c.name;
            } else {
                EXPECT_EQ(OptionsOf(AsObject(error)), expected) << c.name;
            }
        }
        EXPECT_EQ(start, run.out.size()) << c.name;
    }
}

// The CSV output writes layout controls as \u escapes, as stderr does, but a
// typed backslash as it is (stderr doubles it, to tell it from an escape).
TEST(CliBatch, CsvTextVisibleAsOnStderr) {
    const std::string path = TestFile("visible", "name,count\n\"\u202eL\\x1b\u2069\",4\u2028\n");
    const Finished run = Cli({"--batch", path});
    EXPECT_EQ(run.status, 1);
    // The row: its echoed fields first, the error last.
    const std::string row = run.out.substr(run.out.find('\n') + 1);
    EXPECT_TRUE(row.starts_with("\\u202eL\\x1b\\u2069,4\\u2028,")) << row;
    EXPECT_TRUE(row.ends_with(",'4\\u2028' is not a valid floating point value.\n")) << row;
    EXPECT_EQ(run.err, "limitcalc-cli: " + path +
                           ":2: count: '4\\u2028' is not a valid floating point value.\n");
}

// A batch in a pipeline answers each row once it has come, before the input
// ends, and a row's error follows that row's line when stdout and stderr go to
// the same place (as in "2>&1 | less"). The rows are written one at a time
// through a pipe; each answer is awaited before the next row is sent.
TEST(CliBatch, AnswersEachRowBeforeTheInputEnds) {
    int in[2];
    int out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::string program = LIMITCALC_CLI_PATH;
    std::string batch = "--batch";
    std::string dash = "-";
    char* argv[] = {program.data(), batch.data(), dash.data(), nullptr};
    std::vector<std::string> env = EnvironmentWith("C.UTF-8");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);

    std::string seen;
    // Reads until `expected` has come in full; false when the tool gave up
    // waiting (a generous limit, only so that a fault fails instead of hanging).
    const auto awaitText = [&](const std::string& expected) {
        while (seen.size() < expected.size()) {
            pollfd fd{out[0], POLLIN, 0};
            if (poll(&fd, 1, 20000) <= 0) return false;
            char buffer[4096];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) return false;
            seen.append(buffer, static_cast<std::size_t>(n));
        }
        return seen == expected;
    };
    const auto send = [&](const std::string& text) {
        return write(in[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    };

    std::string expected = "count," + kResultHeader;
    ASSERT_TRUE(send("count\n") && awaitText(expected)) << seen;
    expected += "4," + kDefaultTexts + "\n";
    ASSERT_TRUE(send("4\n") && awaitText(expected)) << seen;
    expected += "0," + kNoResults +
                "Floating point division by zero.\n"
                "limitcalc-cli: <stdin>:3: impedance, count: Floating point division by zero.\n";
    ASSERT_TRUE(send("0\n") && awaitText(expected)) << seen;
    close(in[1]);
    char rest[256];
    while (read(out[0], rest, sizeof rest) > 0) {
    }
    close(out[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 1) << wstatus;
}

// The tool's output, fed back (as it is, or opened and saved again by the
// spreadsheet in its own dialect), gives the same rows: its result columns
// are recognised and made anew.
TEST(CliBatch, OwnOutputReadsBackToTheSameRows) {
    struct Dialect {
        const char* name;
        std::string file;
        std::string lcAll;
    };
    const std::vector<Dialect> dialects{
        {"comma", "name,count,gain\n\"Sub, L\",2,32\nb,0,\nc,x,26\n", "C.UTF-8"},
        {"semicolon", "sep=;\nName;Impedance;count\nA;1,5;2\nB;8;4\n", "pt_BR.UTF-8"},
        // Decimal commas in a file separated by commas; text with a
        // backslash, an accent, line breaks, a NUL byte and a terminal
        // control; a malformed record, shortened in the output.
        {"text",
         "name,impedance,count\n\"Médio \\ x\",\"1,5\",2\n\"Monitor 1\n(palco)\r\",8,4\n\"a" +
             std::string(1, '\0') + "\x1b\",8,4\nB,8,2,3\n",
         "pt_BR.UTF-8"},
    };
    for (const Dialect& d : dialects) {
        const Finished first =
            Spawn(LIMITCALC_CLI_PATH, {"--batch", TestFile(std::string("first-") + d.name, d.file)},
                  d.lcAll);
        const Finished again =
            Spawn(LIMITCALC_CLI_PATH,
                  {"--batch", TestFile(std::string("again-") + d.name, first.out)}, d.lcAll);
        EXPECT_EQ(again.out, first.out) << d.name;
        EXPECT_EQ(again.status, first.status) << d.name;
        EXPECT_EQ(Replaced(again.err, "again-", "first-"), first.err) << d.name;
    }
}

// Records ended by a line feed alone and by CR LF read alike, whatever they
// hold and wherever the reading's blocks end: the same output, the same
// messages (their line numbers too), the same status. The rows repeat over
// some 300 KiB, so that records fall across many block edges.
TEST(CliBatch, LineEndingsAndBlockEdgesReadAlike) {
    // Together the records cover good rows, quoted commas and quotes, blank rows, too few and too
    // many fields, a stray quote, a failing calculation, a line break inside quotes and non-ASCII
    // text. Their lengths differ, so block edges fall at changing places within them.
    const std::vector<std::string> records{
        "Sub L,8,2,1200,loudspeaker,half,100,4400,,32,1",
        "\"Mid, R\",8,2,500, driver ,max,1200,1600,4,,3",
        "\"HF \"\"top\"\"\",16,2,120,driver,max,1200,600,,26,2",
        ",,,,,,,,,,",        // blank: skipped
        "   ,\t, ,,,,,,,,",  // blanks: skipped
        "short,8,2",         // too few fields
        "long,8,2,500,loudspeaker,half,1200,1600,4,,0,extra,more",
        "wide,8,2,500,loudspeaker,half,1200,1600,4,,0, , ",  // past the header, blank
        ",,,,,,,,,,, ,x",  // blank as far as the header goes, but no blank row
        "bad\"quote,8,2,500,loudspeaker,half,1200,1600,4,,0",
        "zero,8,0,500,loudspeaker,half,1200,1600,4,,0",
        "\"multi\nline\",8,2,500,loudspeaker,half,1200,1600,4,,0",
        "ção \u202e,4,1,300,loudspeaker,half,2500,800,1.5,,4",
        "",  // an empty line
    };
    const std::string header =
        "name,impedance,count,unit-power,transducer,compression,cutoff,amp-power,sensitivity,"
        "gain,processor";
    // The two texts differ only in the ends of records. The line feed inside "multi\nline" belongs
    // to the field and stays the same in both, since the tool shows it in the output.
    std::string lf = header + "\n";
    std::string crlf = header + "\r\n";
    // The size of the line-feed version ends the loop for both, so both files hold the same number
    // of records; the other is longer by one byte per record end.
    for (std::size_t i = 0; lf.size() < 300 * 1024; ++i) {
        const std::string& record = records[i % records.size()];
        lf += record + "\n";
        crlf += record + "\r\n";
    }
    // The last record ends with the file instead of a line break and must still be read as a row.
    lf += "last,8,2,500,loudspeaker,half,1200,1600,4,,0";  // no line break at the end
    crlf += "last,8,2,500,loudspeaker,half,1200,1600,4,,0";
    for (const bool json : {false, true}) {
        std::vector<std::string> args{"--batch", TestFile("endings-lf", lf)};
        if (json) args.push_back("--json");
        const Finished withLf = Cli(args);
        // Index 1 is the path after "--batch"; the other arguments stay, so the two runs differ in
        // nothing but the file.
        args[1] = TestFile("endings-crlf", crlf);
        const Finished withCrLf = Cli(args);
        // The malformed records make this 2. Comparing with a fixed number first ensures that the
        // two runs are not merely wrong in the same way.
        EXPECT_EQ(withLf.status, 2);
        EXPECT_EQ(withCrLf.status, withLf.status);
        EXPECT_EQ(withCrLf.out, withLf.out) << "json " << json;
        EXPECT_EQ(Replaced(withCrLf.err, "endings-crlf", "endings-lf"), withLf.err)
            << "json " << json;
        // Equal outputs could both be cut short. Finding the last record proves that reading went
        // through to the end, unterminated line included.
        EXPECT_NE(withLf.out.find(json ? "\"name\":\"last\"" : "\nlast,8,2,"), std::string::npos);
    }
}

[[maybe_unused]] std::string Repeated(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// The shell commands, to go in front of the one that runs the tool, that
// limit its address space so that a tool keeping a long record or field
// (hundreds of MB) fails.
//   native -> "ulimit -v 40000 && "
[[maybe_unused]] std::string BoundedMemory() {
#if defined(LIMITCALC_CLI_EMULATED) && defined(__arm__)
    // For a 32-bit target the emulator reserves the whole 4 GB guest address
    // space, which on arm it cannot make smaller (its page of kernel helpers
    // sits at the top): the guest's 4 GB are the bound there.
    return "ulimit -v 4600000 && ";
#elif defined(LIMITCALC_CLI_EMULATED)
    // The emulator alone reserves 128 MB for its code buffer; the limit
    // still stops a tool that keeps the record's fields (over 500 MB). For a
    // 32-bit target it also reserves the whole 4 GB guest address space
    // unless told to reserve less: 256 MB, which such a tool would exceed too.
    return sizeof(void*) == 4 ? "ulimit -v 500000 && export QEMU_RESERVED_VA=0x10000000 && "
                              : "ulimit -v 300000 && ";
#else
    return "ulimit -v 40000 && ";
#endif
}

// A record far longer than the header is an error however long, and one
// padded with empty fields is none: lines of millions of fields run in a few
// megabytes (neither is a blank row, as its first field holds a text).
TEST(CliLimits, LongRecordInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer cannot start under a small address-space limit";
#else
    const std::string limit = BoundedMemory() + "exec \"$0\" \"$@\"";
    struct Case {
        const char* name;
        std::string record;
        std::string out;  // the record's output row
        std::string err;
        int status;
    };
    for (const Case& c : std::vector<Case>{
             {"five-million-fields", "x" + Repeated(",1", 5000000),
              "x,1," + kNoResults + "5000001 fields where the header has 2\n",
              ":2: 5000001 fields where the header has 2\n", 2},
             {"ten-million-empty-fields", "x" + std::string(10000000, ','),
              "x,," + kNoResults + "'' is not a valid floating point value.\n",
              ":2: count: '' is not a valid floating point value.\n", 1},
         }) {
        const std::string path = TestFile(c.name, "name,count\n" + c.record + "\na,4\n");
        const Finished run = Spawn("/bin/sh", {"-c", limit, LIMITCALC_CLI_PATH, "--batch", path});
        EXPECT_EQ(run.status, c.status) << c.name << run.err.substr(0, 200);
        EXPECT_EQ(run.err, c.err.empty() ? "" : "limitcalc-cli: " + path + c.err) << c.name;
        EXPECT_EQ(run.out, "name,count," + kResultHeader + c.out + "a,4," + kDefaultTexts + "\n")
            << c.name;
    }
#endif
}

// Memory stays bounded for a field that never ends, as a stream of zeros is.
TEST(CliLimits, EndlessFieldInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer cannot start under a small address-space limit";
#else
    const Finished run =
        Spawn("/bin/sh",
              {"-c",
               BoundedMemory() +
                   "(printf 'name,impedance\\n'; head -c 200000000 /dev/zero) | \"$0\" --batch -",
               LIMITCALC_CLI_PATH});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "limitcalc-cli: <stdin>:2: field longer than 1 MiB\n");
    EXPECT_EQ(run.out,
              "name,impedance," + kResultHeader + ",," + kNoResults + "field longer than 1 MiB\n");
#endif
}

// The example rig file of the documentation runs cleanly.
TEST(CliBatch, ExampleRigFile) {
    const Finished run = Cli({"--batch", LIMITCALC_EXAMPLE_RIG});
    // An empty stderr rules out warnings as well as errors, so the example must neither fail in a
    // row nor provoke a notice.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("name,")) << run.out;
}

// ---- Languages and dialects -----------------------------------------------------

// A run under exactly the locale variables a case sets, nothing of the
// caller's environment.
struct LanguageCase {
    const char* name;
    std::vector<std::string> env;   // {"LANG=pt_BR.UTF-8", "LANGUAGE=pt_BR"}
    std::vector<std::string> args;  // "FILE" stands for a file holding `file`
    std::string file;
    int status;
    std::string out;  // exactly, or a part of it when outPart
    std::string err;  // exactly, "FILE:" for the file's path and a colon
    bool outPart = false;
};
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

const std::string kPortugueseUsage =
    "Uso: limitcalc-cli [OPÇÃO]...\n"
    "     limitcalc-cli --batch ARQUIVO [--json] [OPÇÃO]...\n"
    "Experimente 'limitcalc-cli --help' para mais informações.\n";
const std::string kEnglishUsage =
    "Usage: limitcalc-cli [OPTION]...\n"
    "       limitcalc-cli --batch FILE [--json] [OPTION]...\n"
    "Try 'limitcalc-cli --help' for more information.\n";
const std::string kPortugueseResultHeader =
    "texto impedância;texto potência total;texto threshold;texto attack;texto release;"
    "impedância resultante (ohms);potência total (W);nível do threshold;unidade do nível;"
    "attack (ms);release (ms);threshold (Vrms);tensão no falante (Vrms);erro\n";
const std::string kPortugueseInvalidProcessor =
    "valor inválido para --processor: '9' (esperado de 0 a 4, ou o nome de um modelo)\n";
const std::string kEnglishInvalidProcessor =
    "invalid --processor value '9' (expected 0 to 4, or a model's name)\n";

class Languages : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(Languages, FollowTheMessageLocaleAndKeepTheCoreTexts) {
    const LanguageCase& c = GetParam();
    const std::string path = TestFile(std::string("language-") + c.name, c.file);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(a == "FILE" ? path : a);
    const Finished run = Spawn(LIMITCALC_CLI_PATH, args, "", nullptr, "/dev/null", &c.env);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err, Replaced(c.err, "FILE:", path + ":"));
    if (c.outPart) {
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    } else {
        EXPECT_EQ(run.out, c.out);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Languages,
    ::testing::Values(
        LanguageCase{"UsageErrorInPortuguese",
                     {"LANG=pt_BR.UTF-8"},
                     {"--transducer", "woofer"},
                     "",
                     2,
                     "",
                     "limitcalc-cli: valor inválido para --transducer: 'woofer' (esperado "
                     "loudspeaker ou driver, alto-falante ou tweeter)\n" +
                         kPortugueseUsage},
        LanguageCase{"LanguageListHonoured",
                     {"LANG=en_US.UTF-8", "LANGUAGE=pt_BR:en"},
                     {"--processor", "9"},
                     "",
                     2,
                     "",
                     "limitcalc-cli: " + kPortugueseInvalidProcessor + kPortugueseUsage},
        // As gettext does: LANGUAGE counts only where the locale is not "C".
        LanguageCase{"LanguageIgnoredUnderTheCLocale",
                     {"LANG=C", "LANGUAGE=pt_BR"},
                     {"--processor", "9"},
                     "",
                     2,
                     "",
                     "limitcalc-cli: " + kEnglishInvalidProcessor + kEnglishUsage},
        LanguageCase{"LcAllWinsOverLang",
                     {"LC_ALL=en_US.UTF-8", "LANG=pt_BR.UTF-8"},
                     {"--processor", "9"},
                     "",
                     2,
                     "",
                     "limitcalc-cli: " + kEnglishInvalidProcessor + kEnglishUsage},
        LanguageCase{"MessagesLocaleAlone",
                     {"LANG=C.UTF-8", "LC_MESSAGES=pt_BR.UTF-8"},
                     {"--impedence", "8"},
                     "",
                     2,
                     "",
                     "limitcalc-cli: opção desconhecida '--impedence'; você quis dizer "
                     "--impedance?\n" +
                         kPortugueseUsage},
        // The calculator's own messages and texts are the window's, whatever
        // the language of the tool's.
        LanguageCase{"CoreFailureAsTheWindowWritesIt",
                     {"LANG=pt_BR.UTF-8"},
                     {"--count", "0"},
                     "",
                     1,
                     "",
                     "limitcalc-cli: --impedance, --count: Floating point division by zero.\n"},
        LanguageCase{"HelpInPortuguese",
                     {"LANG=pt_BR.UTF-8"},
                     {"--help"},
                     "",
                     0,
                     "Uso: limitcalc-cli [OPÇÃO]...\n"
                     "     limitcalc-cli --batch ARQUIVO [--json] [OPÇÃO]...\n"
                     "     limitcalc-cli --template [--separator SEP]\n\n"
                     "Calcula o threshold",
                     "",
                     true},
        LanguageCase{"TemplateInPortuguese",
                     {"LANG=pt_BR.UTF-8"},
                     {"--template"},
                     "",
                     0,
                     "nome;impedância;quantidade;potência do falante;transdutor;compressão;"
                     "frequência de corte;potência do amplificador;sensibilidade;ganho;"
                     "processador\n",
                     ""},
        LanguageCase{"TemplateInEnglish",
                     {"LANG=C.UTF-8"},
                     {"--template"},
                     "",
                     0,
                     "name,impedance,count,unit-power,transducer,compression,cutoff,amp-power,"
                     "sensitivity,gain,processor\n",
                     ""},
        // The language from the messages' locale, the separator from the
        // numbers' (a decimal comma: semicolons).
        LanguageCase{"TemplateLanguageAndDialectFromTheirLocales",
                     {"LANG=C.UTF-8", "LC_NUMERIC=pt_BR.UTF-8"},
                     {"--template"},
                     "",
                     0,
                     "name;impedance;count;unit-power;transducer;compression;cutoff;amp-power;"
                     "sensitivity;gain;processor\n",
                     ""},
        LanguageCase{"TemplateSeparatorChosen",
                     {"LANG=pt_BR.UTF-8"},
                     {"--template", "--separator=tab"},
                     "",
                     0,
                     "nome\timpedância\tquantidade\tpotência do falante\ttransdutor\tcompressão\t"
                     "frequência de corte\tpotência do amplificador\tsensibilidade\tganho\t"
                     "processador\n",
                     ""},
        LanguageCase{"TemplateWithBatchRefused",
                     {"LANG=C.UTF-8"},
                     {"--template", "--batch", "FILE"},
                     "name\n",
                     2,
                     "",
                     "limitcalc-cli: --template writes an empty rig file: give it without "
                     "--batch\n" +
                         kEnglishUsage},
        LanguageCase{"SeparatorWithoutCsvRefused",
                     {"LANG=C.UTF-8"},
                     {"--separator=;"},
                     "",
                     2,
                     "",
                     "limitcalc-cli: --separator is for the CSV of --batch and --template\n" +
                         kEnglishUsage},
        LanguageCase{"SeparatorUnknown",
                     {"LANG=C.UTF-8"},
                     {"--batch", "FILE", "--separator", "|"},
                     "name\n",
                     2,
                     "",
                     "limitcalc-cli: invalid --separator value '|' (expected ',', ';' or tab)\n" +
                         kEnglishUsage},
        LanguageCase{"DecimalUnknownInPortuguese",
                     {"LANG=pt_BR.UTF-8"},
                     {"--batch", "FILE", "--decimal", ";"},
                     "name\n",
                     2,
                     "",
                     "limitcalc-cli: valor inválido para --decimal: ';' (esperado '.' ou ',')\n" +
                         kPortugueseUsage},
        // The output's dialect as the options fix it, whatever the file's and
        // the locale's: under C a decimal comma, semicolons from a comma file.
        LanguageCase{"OutputDialectFromTheOptions",
                     {"LANG=C.UTF-8"},
                     {"--batch", "FILE", "--separator=;", "--decimal=,"},
                     "name\nA\n",
                     0,
                     "name;impedance_text;total_power_text;threshold_text;attack_text;"
                     "release_text;resulting_impedance_ohms;total_power_w;threshold_level;"
                     "level_unit;attack_ms;release_ms;threshold_vrms;speaker_vrms;error\n"
                     "A;Impedância resultante = 2 ohms;Potência total dos falantes = 2400 W;"
                     "THRESHOLD = 4dBu;ATTACK = 1ms;RELEASE = 20 ms;2;2400;4;dBu;1;20;"
                     "\"1,2276529879838798\";80;\n",
                     ""},
        // Under pt_BR a point and commas for a script that wants them; the
        // header follows the file's language.
        LanguageCase{"DecimalPointUnderPortuguese",
                     {"LANG=pt_BR.UTF-8"},
                     {"--batch", "FILE", "--decimal=.", "--separator=,"},
                     "nome;quantidade\nA;4\n",
                     0,
                     "nome,quantidade," + Replaced(kPortugueseResultHeader, ";", ",") + "A,4," +
                         kDefaultTexts + "\n",
                     ""},
        // Messages of a batch in the locale's language, the column as the
        // file names it; the error column holds the same message.
        LanguageCase{"BatchRowErrorInPortuguese",
                     {"LANG=pt_BR.UTF-8"},
                     {"--batch", "FILE"},
                     "nome;Transdutor\nA;woofer\n",
                     1,
                     "nome;Transdutor;" + kPortugueseResultHeader + "A;woofer;",
                     "limitcalc-cli: FILE:2: valor inválido para Transdutor: 'woofer' (esperado "
                     "loudspeaker ou driver, alto-falante ou tweeter)\n",
                     true},
        // The singular of Portuguese is 0 and 1; the reader's reasons in
        // Portuguese too.
        LanguageCase{"MiscountedRecordsInPortuguese",
                     {"LANG=pt_BR.UTF-8"},
                     {"--batch", "FILE"},
                     "nome;quantidade\nA\nB;2;3\n",
                     2,
                     "nome;quantidade;" + kPortugueseResultHeader + "A;" + std::string(14, ';') +
                         "1 campo onde o cabeçalho tem 2\nB;2;" + std::string(13, ';') +
                         "3 campos onde o cabeçalho tem 2\n",
                     "limitcalc-cli: FILE:2: 1 campo onde o cabeçalho tem 2\n"
                     "limitcalc-cli: FILE:3: 3 campos onde o cabeçalho tem 2\n"},
        // The tool's own rows of malformed records, read again under the
        // locale that wrote them, keep their reasons, and the English ones
        // too; a row that failed its calculation is computed again.
        LanguageCase{"OwnPortugueseMalformedRowsKeepTheirReasons",
                     {"LANG=pt_BR.UTF-8"},
                     {"--batch", "FILE"},
                     "nome;quantidade;erro\nB;2;3 campos onde o cabeçalho tem 2\n"
                     "C;2;quote inside a field that does not begin with one\n"
                     "D;2;aspa dentro de um campo que não começa com uma\n"
                     "E;4;Floating point division by zero.\n",
                     2,
                     "nome;quantidade;" + kPortugueseResultHeader + "B;2;" + std::string(13, ';') +
                         "3 campos onde o cabeçalho tem 2\nC;2;" + std::string(13, ';') +
                         "quote inside a field that does not begin with one\nD;2;" +
                         std::string(13, ';') +
                         "aspa dentro de um campo que não começa com uma\nE;4;",
                     "limitcalc-cli: FILE:2: 3 campos onde o cabeçalho tem 2\n"
                     "limitcalc-cli: FILE:3: quote inside a field that does not begin with one\n"
                     "limitcalc-cli: FILE:4: aspa dentro de um campo que não começa com uma\n",
                     true},
        LanguageCase{"WindowsNoticeInPortuguese",
                     {"LANG=pt_BR.UTF-8"},
                     {"--batch", "FILE"},
                     "nome;quantidade\nM\xe9"
                     "dio;2\n",
                     0,
                     "\nMédio;2;Impedância resultante = 4 ohms;",
                     "limitcalc-cli: FILE:2: o texto não é UTF-8, e o arquivo é lido como "
                     "Windows-1252 (--encoding escolhe outra)\n",
                     true},
        // JSON names the inputs as the tool knows them, whatever the
        // header's language, so a script reads every file alike.
        LanguageCase{"JsonInputsByTheirEnglishNames",
                     {"LANG=pt_BR.UTF-8"},
                     {"--batch", "FILE", "--json"},
                     "Nome;Potência do falante (W);Transdutor\nA;600;Alto Falante\n",
                     0,
                     "\"inputs\":{\"name\":\"A\",\"unit-power\":\"600\",\"transducer\":"
                     "\"Alto Falante\"}",
                     "",
                     true},
        LanguageCase{"UnknownColumnSuggestsAPortugueseName",
                     {"LANG=pt_BR.UTF-8"},
                     {"--batch", "FILE"},
                     "nome;potencia do falnte\n",
                     2,
                     "",
                     "limitcalc-cli: FILE:1: coluna desconhecida 'potencia do falnte'; você quis "
                     "dizer potência do falante?\n"},
        LanguageCase{"SameInputInBothLanguagesGivenTwice",
                     {"LANG=C.UTF-8"},
                     {"--batch", "FILE"},
                     "impedance,Impedância (ohms)\n",
                     2,
                     "",
                     "limitcalc-cli: FILE:1: column 'Impedância (ohms)' given twice\n"},
        LanguageCase{"ProcessorPartOfSeveralNames",
                     {"LANG=C.UTF-8"},
                     {"--processor", "D"},
                     "",
                     2,
                     "",
                     "limitcalc-cli: --processor value 'D' is part of more than one model's name: "
                     "XTA - DP 4xx, BEHRINGER - DCX 2496, KLARK TEKNIK - DN 9848E, BSS - "
                     "OMNIDRIVE/MINIDRIVE\n" +
                         kEnglishUsage}),
    [](const auto& info) { return std::string(info.param.name); });

// The fields of a CSV line without quotes, split at the separator.
std::vector<std::string> SplitPlain(const std::string& line, char separator) {
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == separator) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// A rig written with the Portuguese words (or with the English ones in any
// case, with blanks, '_' and units) computes exactly what the plain English
// words compute: each output row's results equal, the inputs echoed as written.
struct SameRigCase {
    const char* name;
    std::string words;  // the rig in other words
    std::string plain;  // the same rig in the plain English words
    char separator;
    std::string resultHeader;  // the result columns the words' rig gets
};
void PrintTo(const SameRigCase& c, std::ostream* os) { *os << c.name; }

class SameRig : public ::testing::TestWithParam<SameRigCase> {};

TEST_P(SameRig, ComputesWhatThePlainWordsCompute) {
    const SameRigCase& c = GetParam();
    const std::vector<std::string> env{"LANG=C.UTF-8"};
    const std::string wordsPath = TestFile(std::string("words-") + c.name, c.words);
    const std::string plainPath = TestFile(std::string("plain-") + c.name, c.plain);
    const Finished words =
        Spawn(LIMITCALC_CLI_PATH, {"--batch", wordsPath}, "", nullptr, "/dev/null", &env);
    const Finished plain =
        Spawn(LIMITCALC_CLI_PATH, {"--batch", plainPath}, "", nullptr, "/dev/null", &env);
    EXPECT_EQ(words.status, 0) << words.err;
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(words.err, "");
    const std::size_t inputs =
        SplitPlain(c.plain.substr(0, c.plain.find('\n')), c.separator).size();
    std::istringstream wordsLines(words.out);
    std::istringstream plainLines(plain.out);
    std::string wordsLine;
    std::string plainLine;
    std::size_t rows = 0;
    while (std::getline(plainLines, plainLine)) {
        ASSERT_TRUE(std::getline(wordsLines, wordsLine)) << words.out;
        std::vector<std::string> w = SplitPlain(wordsLine, c.separator);
        std::vector<std::string> p = SplitPlain(plainLine, c.separator);
        ASSERT_GE(w.size(), inputs);
        ASSERT_GE(p.size(), inputs);
        w.erase(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(inputs));
        p.erase(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(inputs));
        if (rows++ == 0) {
            std::string header;
            for (const std::string& f : w)
                header += (header.empty() ? "" : std::string(1, c.separator)) + f;
            EXPECT_EQ(header + "\n", c.resultHeader);
        } else {
            EXPECT_EQ(w, p) << "row " << rows - 1;
            EXPECT_EQ(w.back(), "") << "row " << rows - 1 << " failed";
        }
    }
    EXPECT_FALSE(std::getline(wordsLines, wordsLine)) << wordsLine;
    EXPECT_GT(rows, 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, SameRig,
    ::testing::Values(
        SameRigCase{"PortugueseWordsAccentsCaseAndUnits",
                    "Nome;Impedância (ohms);Falantes em paralelo;Potência do falante [W];"
                    "Transdutor;COMPRESSÃO;Processador\n"
                    "A;8;2;600;Alto Falante;Máxima;DCX\n"
                    "B;8;2;600;DRIVER / TWEETER;metade;BEHRINGER - DCX 2496\n"
                    "C;4;1;300; tweeter ;MÁXIMA;klark\n"
                    "D;16;3;250;falante;Metade;Quorvent QX 8\n",
                    "name;impedance;count;unit-power;transducer;compression;processor\n"
                    "A;8;2;600;loudspeaker;max;2\n"
                    "B;8;2;600;driver;half;2\n"
                    "C;4;1;300;driver;max;3\n"
                    "D;16;3;250;loudspeaker;half;0\n",
                    ';', kPortugueseResultHeader},
        SameRigCase{"PortugueseAmplifierColumns",
                    "frequência_de_corte;POTÊNCIA DO AMPLIFICADOR (W);sensibilidade;ganho;"
                    "equipamento;quantidade\n"
                    "800;1600;;26;omnidrive;2\n"
                    "2500;800;0;;xta;8\n",
                    "cutoff;amp-power;sensitivity;gain;processor;count\n"
                    "800;1600;;26;4;2\n"
                    "2500;800;0;;1;8\n",
                    ';', kPortugueseResultHeader},
        SameRigCase{"EnglishChoiceWordsInAnyCase",
                    "Transducer,Compression,Processor,Unit_Power (W),AMP POWER [W],CUTOFF (Hz)\n"
                    "Driver,MAX,0,300,1600,800\n"
                    " Loudspeaker , Half ,4,300,1600,800\n"
                    "LOUDSPEAKER,Max, 2 ,300,1600,800\n",
                    "transducer,compression,processor,unit-power,amp-power,cutoff\n"
                    "driver,max,0,300,1600,800\n"
                    "loudspeaker,half,4,300,1600,800\n"
                    "loudspeaker,max,2,300,1600,800\n",
                    ',', kResultHeader}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
