#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Calculation.h"

namespace limitcalc::cli {

enum class Transducer { Loudspeaker = 0, Driver = 1 };  // rows of the transducer list
enum class Compression { Half, Max };
enum class Action { Calculate, Help, Version, Template };
// How a batch file's bytes are read: Automatic is UTF-8, or Windows-1252 for
// a file that is not UTF-8, or UTF-16 by its byte order mark.
enum class Encoding { Automatic, Utf8, Windows1252, Utf16 };

// The ten inputs of one calculation, each an option on the command line
// ("--unit-power") and a column of a batch file ("unit-power").
enum class Input {
    Impedance,
    Count,
    UnitPower,
    Transducer,
    Compression,
    Cutoff,
    AmpPower,
    Sensitivity,
    Gain,
    Processor,
};
constexpr std::size_t kInputCount = 10;

// "unit-power" for Input::UnitPower.
std::string_view InputName(Input input);
// The input of that name (without dashes), if there is one.
std::optional<Input> InputNamed(std::string_view name);

// The texts of the ten inputs, with which of them were given. Starts with the
// window's design-time values, none given.
struct InputTexts {
    InputTexts();

    const std::string& Text(Input input) const { return m_texts[static_cast<std::size_t>(input)]; }
    void Set(Input input, std::string_view text);
    bool Given(Input input) const { return (m_given >> static_cast<unsigned>(input)) & 1U; }

private:
    std::array<std::string, kInputCount> m_texts;
    std::uint32_t m_given = 0;
};

// What the command line asks for. The field texts are taken exactly as given.
struct Request {
    Action action = Action::Calculate;
    FieldTexts fields;
    Transducer transducer = Transducer::Loudspeaker;
    Compression compression = Compression::Half;
    int processorRow = 0;
    bool json = false;
    InputTexts inputs;                        // as given on the command line
    std::optional<std::string> batchFile;     // --batch FILE ("-": standard input)
    Encoding encoding = Encoding::Automatic;  // --encoding
    // The CSV output's dialect (--separator, --decimal), whatever the file's
    // and the locale's; unset, it follows them.
    std::optional<char> separator;
    std::optional<char> decimal;
};

// The reason a choice's text is not one of its words (ChoiceValue), "" when it
// is one (or the input is no choice).
//   (Processor, "7", "--") -> "invalid --processor value '7' (expected 0 to 4, or a model's name)"
//   (Processor, "D", "") -> "processor value 'D' is part of more than one model's name: ..."
std::string ChoiceError(Input input, std::string_view text, std::string_view prefix);
// The same with the input named as given ("Transdutor", "--transducer").
std::string ChoiceReason(Input input, std::string_view text, std::string_view name);

// How a failure names the inputs: each as the user gave it. On the command
// line that is the option ("--count"). In a batch it is the column of the
// file, as its header writes it ("Count"); the option, when the command line
// gives that input for every row; and the column name ("count") of an input
// that neither gives, which takes its default.
class InputNames {
public:
    // The command line's names.
    InputNames();
    // A batch's, before its header is read: the inputs the command line gives
    // are named by their options, the others by their column names.
    explicit InputNames(const InputTexts& commandLine);

    // The batch file holds the input in a column with this header text. An
    // input that the command line gives keeps its option's name.
    //   Column(Count, "Count") -> Name(Count) == "Count", or "--count" when given as an option
    void Column(Input input, std::string_view header);

    const std::string& Name(Input input) const { return m_names[static_cast<std::size_t>(input)]; }
    // The names of the inputs, in their order.
    std::vector<std::string> Of(const std::vector<Input>& inputs) const;

private:
    std::array<std::string, kInputCount> m_names;
    std::array<bool, kInputCount> m_option{};  // named by its option whatever the file holds
};

// Turns the input texts into the request's fields and choices. An input that
// was given takes its text; --gain given without --sensitivity empties the
// level field (as clicking into the gain field does in the window). Returns the
// reason when a choice is not one of its words, or when both sensitivity texts
// are non-empty; names are written with `prefix` in front ("--" on the command
// line, "" for batch columns), or as `names` names them when it is given.
// `refused`, when given, gets the inputs the reason is about.
//   gain "26" given alone -> Edit6 "26", Edit7 ""
//   transducer "woofer" -> "invalid --transducer value 'woofer' (expected loudspeaker
//                           or driver)", refused {Transducer}
std::string ApplyInputs(const InputTexts& inputs, Request& request, std::string_view prefix,
                        std::vector<Input>* refused = nullptr, const InputNames* names = nullptr);

// The outcome of reading the command line: a request, or the reason it is
// unusable, with the user's text in it as given, and the options the reason is
// about ({"--processor"} for a processor that is no row; none for an unknown
// option). `json` and `batch` tell whether --json and --batch were among the
// options, so that even a usage error can be answered in JSON, and on one line
// for JSON Lines.
struct ParseResult {
    std::optional<Request> request;
    std::string error;                      // set when request is empty
    std::vector<std::string> errorOptions;  // {"--sensitivity", "--gain"}
    bool json = false;
    bool batch = false;
};

// Reads the arguments after the program name with the C library's
// getopt_long: a long option may be abbreviated to any unique prefix, "--"
// ends the options, -h and -V stand for --help and --version, and an option's
// value is the next argument whatever it looks like, or the text after the
// first '=' of the same argument. --help and --version end the reading at
// once; a later option wins over an earlier one of the same name.
//   {"--gain", "26"} -> Edit6 "26", Edit7 "" (the gain field replaces the level)
//   {"--imp", "4"} -> Edit1 "4"
//   {"--gain=26", "--sensitivity", "4"} -> error: both routes given
//   {"--impedence", "8"} -> error "unknown option '--impedence'; did you mean --impedance?"
ParseResult ParseArguments(const std::vector<std::string>& args);

// Damerau-Levenshtein distance (adjacent transpositions count one), for
// short texts.
//   ("impedence", "impedance") -> 1    ("ab", "ba") -> 1
std::size_t EditDistance(std::string_view a, std::string_view b);

// The closest option name to an unknown one, within a small edit distance.
//   "impedence" -> "impedance"    "ohms" -> nullopt
std::optional<std::string_view> ClosestOption(std::string_view name);

// The usage summary: "Usage: limitcalc-cli [OPTION]...", and the batch's.
std::string UsageLine();

// The full --help text, options with their defaults and the processor rows,
// in the language of the messages.
std::string HelpText();

// "limitcalc-cli (limitcalc) 1.0.0", then the copyright and licence lines.
std::string VersionText();

// The separator of an empty rig file and of the CSV output when neither the
// command line nor the file says: ';' where the decimal separator is a
// comma (as a spreadsheet writes its files there), else ','.
char LocaleSeparator();

// An empty rig file for --template: its header row alone, in the language of
// the messages, separated by the request's separator or the locale's.
//   English, ',' -> "name,impedance,count,unit-power,...,processor\n"
std::string TemplateText(const Request& request);

}  // namespace limitcalc::cli
