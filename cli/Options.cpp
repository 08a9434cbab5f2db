/*
 * Turns the command line into a Request, or into an error message together with the options it is
 * about, and produces the usage, help, version and template texts. ParseArguments drives
 * getopt_long over the option table built from kInputs, collects the typed texts in InputTexts,
 * then has ApplyInputs copy them into the calculator's fields and resolve the choice words.
 * Messages are built with Tr and Format, and InputNames decides whether an input is named as an
 * option or as a batch column. Reading goes on after an error and keeps the first one, so a later
 * --json or --batch still shapes how the failure is reported.
 */
#include "Options.h"

#include <getopt.h>

#include <algorithm>

#include "CalcState.h"
#include "Messages.h"
#include "NumberText.h"
#include "Words.h"

#ifndef LIMITCALC_VERSION
#error "LIMITCALC_VERSION must be defined by the build (the project version)"
#endif

namespace limitcalc::cli {
namespace {

// Serves both as argv[0] for getopt_long and as the program name in the usage, help and version
// texts.
constexpr std::string_view kProgram = "limitcalc-cli";

// One input's long option name, without dashes, and the text it has until the user gives another.
// The name's data() goes to getopt_long as a C string, so it must view a whole string literal,
// never a part of one.
struct InputInfo {
    std::string_view name;
    // The default as the user would type it. For the gain it is "", an empty field, which is not
    // the same as "0".
    const char* defaultText;
};
// In the order of Input.
constexpr std::array<InputInfo, kInputCount> kInputs{{
    {"impedance", "8"},
    {"count", "4"},
    {"unit-power", "600"},
    {"transducer", "loudspeaker"},
    {"compression", "half"},
    {"cutoff", "1000"},
    {"amp-power", "3200"},
    {"sensitivity", "4"},
    {"gain", ""},
    {"processor", "0"},
}};

// getopt_long's codes for the options without a short form: above every
// character, so they never clash with 'h' or 'V'.
constexpr int kInputCode = 0x100;  // + the Input
// The codes from here on must stay above kInputCode + kInputCount - 1, because the default branch
// of ParseArguments takes that whole range for inputs.
constexpr int kJsonCode = 0x200;
constexpr int kBatchCode = 0x201;
constexpr int kEncodingCode = 0x202;
constexpr int kSeparatorCode = 0x203;
constexpr int kDecimalCode = 0x204;
constexpr int kTemplateCode = 0x205;

// The ten inputs come first, at the index of their Input value, then eight other options and the
// closing entry, which makes the 9. A new option needs a larger size here, its own code and a case
// in ParseArguments.
const std::array<option, kInputCount + 9> kLongOptions = [] {
    std::array<option, kInputCount + 9> options{};
    for (std::size_t i = 0; i < kInputCount; ++i) {
        // The code carries the index: "cutoff" at index 5 gets 0x105, and ParseArguments subtracts
        // kInputCode to get the Input back.
        options[i] = {kInputs[i].name.data(), required_argument, nullptr,
                      kInputCode + static_cast<int>(i)};
    }
    options[kInputCount + 0] = {"json", no_argument, nullptr, kJsonCode};
    options[kInputCount + 1] = {"batch", required_argument, nullptr, kBatchCode};
    options[kInputCount + 2] = {"help", no_argument, nullptr, 'h'};
    options[kInputCount + 3] = {"version", no_argument, nullptr, 'V'};
    options[kInputCount + 4] = {"encoding", required_argument, nullptr, kEncodingCode};
    options[kInputCount + 5] = {"separator", required_argument, nullptr, kSeparatorCode};
    options[kInputCount + 6] = {"decimal", required_argument, nullptr, kDecimalCode};
    options[kInputCount + 7] = {"template", no_argument, nullptr, kTemplateCode};
    // getopt_long stops at this zeroed entry. The loops over the table in this code run through it
    // too, so they test for a null name before using it.
    options[kInputCount + 8] = {nullptr, 0, nullptr, 0};
    return options;
}();

// Finds the full name for a getopt code, so a message shows "--json" even when the user shortened
// it to "--js". A code outside the table gives an empty name.
std::string_view OptionName(int code) {
    for (const option& o : kLongOptions) {
        if (o.name != nullptr && o.val == code) return o.name;
    }
    return {};
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

// The long option a word typed with one dash means, for "-impedance" (read as
// the short options -i, -m, ...): the one it begins, else the closest.
std::optional<std::string_view> LongOptionForDashWord(std::string_view word) {
    // Drops a value written after '=': "impedance=8" is looked up as "impedance". Without '=' find
    // gives npos and the whole word stays.
    word = word.substr(0, word.find('='));
    std::optional<std::string_view> begun;
    // "imp" begins only "impedance" and is settled here. "co" begins "count" and "compression", so
    // there is no suggestion at all, and the closest name is not tried either.
    for (const option& o : kLongOptions) {
        if (o.name == nullptr || !std::string_view(o.name).starts_with(word)) continue;
        if (begun) return std::nullopt;  // ambiguous
        begun = o.name;
    }
    return begun ? begun : ClosestOption(word);
}

// The reason for an argument that getopt_long rejected with '?'. `argument` is
// the last argument getopt_long finished, `scanning` the one it goes on with
// (the rest of a word of short options, "-impedance", is still to come).
// `options` gets the known option the reason is about, if any.
std::string RejectedOption(const char* argument, const char* scanning, int optopt,
                           std::vector<std::string>& options) {
    // A short option's character; --help and --version given a value come with
    // theirs, and a long option's code is above every character.
    if (optopt != 0 && optopt < kInputCode && optopt != 'h' && optopt != 'V') {
        // optopt holds just the one character getopt_long refused, so "-impedance" is reported as
        // '-i', with the long name added as a suggestion when one fits.
        const std::string lone = std::string("-") + static_cast<char>(optopt);
        std::string reason = Format(Tr("unknown option %s"), {Quoted(lone)});
        // scanning is null when no argument is left, and a string_view must not be made from a
        // null pointer.
        const std::string_view word = scanning == nullptr ? std::string_view() : scanning;
        // The rejected character begins a longer word with one dash, and is
        // not a lone "-i" that getopt_long finished just before it.
        if (word.size() > 2 && word.starts_with(lone) &&
            (argument == nullptr || argument != lone)) {
            if (const auto meant = LongOptionForDashWord(word.substr(1))) {
                reason = Format(Tr("unknown option %1$s; did you mean %2$s?"),
                                {Quoted(lone), "--" + std::string(*meant)});
            }
        }
        return reason;
    }
    // From here on the refused argument is a long option. getopt_long has already stepped past it,
    // which is why `argument` holds it rather than `scanning`.
    const std::string_view text = argument == nullptr ? std::string_view() : argument;
    if (!text.starts_with("--")) return Format(Tr("unknown option %s"), {Quoted(text)});
    // The count leaves out the two dashes: in "--impedance=8" the '=' is at 11, so 9 characters
    // are taken. Without '=' the count is huge and substr cuts it at the end of the text.
    const std::string_view name = text.substr(2, text.find('=') - 2);
    // The names the typed one could be short for. Two or more mean that getopt_long refused it as
    // ambiguous, since an exact name would have been accepted.
    std::vector<std::string_view> candidates;
    for (const option& o : kLongOptions) {
        if (o.name != nullptr && std::string_view(o.name).starts_with(name)) {
            candidates.push_back(o.name);
        }
    }
    // getopt_long sets optopt to the option's code when it knew the option but refused its value,
    // and to 0 when the name was unknown or ambiguous. This test must come before the candidate
    // count, since a known option is not a matter of spelling.
    if (optopt != 0) {
        options = {"--" + std::string(OptionName(optopt))};
        return Format(Tr("option %s takes no value"), {Quoted(options[0])});
    }
    if (candidates.size() > 1) {
        std::string list;
        // Lists the candidates in table order: "--c" gives "--count, --compression, --cutoff".
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            list += (i == 0 ? "--" : ", --") + std::string(candidates[i]);
        }
        return Format(Tr("ambiguous option %1$s (%2$s)"),
                      {Quoted(std::string("--").append(name)), list});
    }
    const std::string unknown = Quoted(std::string("--").append(name));
    if (const auto closest = ClosestOption(name)) {
        return Format(Tr("unknown option %1$s; did you mean %2$s?"),
                      {unknown, "--" + std::string(*closest)});
    }
    return Format(Tr("unknown option %s"), {unknown});
}

// Whether the option of this getopt code takes no value (--json, --help).
bool TakesNoValue(int code) {
    // Needed to read a ':' from getopt_long, which can mean a missing value or an unwanted one. A
    // code not in the table counts as taking a value.
    for (const option& o : kLongOptions) {
        if (o.name != nullptr && o.val == code) return o.has_arg == no_argument;
    }
    return false;
}

}  // namespace

// Counts the insertions, deletions, replacements and swaps of two neighbouring bytes that turn a
// into b. d[i][j] is the count for the first i bytes of a and the first j of b, so the answer is
// in the last cell. "cuotff" to "cutoff" is 1, a single swap, where replacements alone would need
// 2. It works on bytes, so an accented letter in UTF-8 counts as more than one.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    // Against an empty prefix the only way is to delete or insert each byte, so the first column
    // and row simply count up. The cells after them are built from these.
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // The last two bytes are the same pair in reverse order, so one swap on top of d[i -
            // 2][j - 2] may be cheaper. The tests i > 1 and j > 1 come first because they keep the
            // indexes with - 2 from going below zero.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

std::string_view InputName(Input input) { return kInputs[static_cast<std::size_t>(input)].name; }

// Matches the whole name exactly, in lower case and without dashes. Shortened names are
// getopt_long's business and are not understood here.
std::optional<Input> InputNamed(std::string_view name) {
    for (std::size_t i = 0; i < kInputCount; ++i) {
        if (kInputs[i].name == name) return static_cast<Input>(i);
    }
    return std::nullopt;
}

// The defaults are stored directly and not through Set, so they leave m_given alone and do not
// pass for something the user typed.
InputTexts::InputTexts() {
    for (std::size_t i = 0; i < kInputCount; ++i) m_texts[i] = kInputs[i].defaultText;
}

// Giving an input again replaces its text. The bit in m_given stays set even when the text is
// empty or equals the default, which lets ApplyInputs tell a typed sensitivity of "4" from the
// default one.
void InputTexts::Set(Input input, std::string_view text) {
    m_texts[static_cast<std::size_t>(input)].assign(text);
    m_given |= 1U << static_cast<unsigned>(input);
}

// Without a command line to compare with, each input is named as an option, "--count".
// ParseArguments uses this form for its own errors.
InputNames::InputNames() {
    m_option.fill(true);
    for (std::size_t i = 0; i < kInputCount; ++i) {
        m_names[i] = std::string("--").append(InputName(static_cast<Input>(i)));
    }
}

// Starts from the option names and takes the two dashes off the inputs that were not given as
// options. With --count on the command line, a message says "--count" but "impedance", pointing to
// the place where each text came from.
InputNames::InputNames(const InputTexts& commandLine) : InputNames() {
    for (std::size_t i = 0; i < kInputCount; ++i) {
        m_option[i] = commandLine.Given(static_cast<Input>(i));
        if (!m_option[i]) m_names[i].erase(0, 2);
    }
}

// Takes over the header as the user's file spells it, unless the input was given as an option. The
// option overrides the column, so a message about that input must go on naming the option.
void InputNames::Column(Input input, std::string_view header) {
    const auto i = static_cast<std::size_t>(input);
    if (!m_option[i]) m_names[i] = header;
}

// Keeps the order of the inputs, which is the order a failure lists its options in.
std::vector<std::string> InputNames::Of(const std::vector<Input>& inputs) const {
    std::vector<std::string> names;
    names.reserve(inputs.size());
    for (const Input input : inputs) names.push_back(Name(input));
    return names;
}

std::string ChoiceError(Input input, std::string_view text, std::string_view prefix) {
    return ChoiceReason(input, text, std::string(prefix).append(InputName(input)));
}

// Gives an empty string when there is nothing to complain about: the text is a valid choice, or
// the input is a free text that this check does not cover. Callers test for empty, so a real
// reason must never be empty.
std::string ChoiceReason(Input input, std::string_view text, std::string_view name) {
    if (input != Input::Transducer && input != Input::Compression && input != Input::Processor) {
        return {};
    }
    if (ChoiceValue(input, text)) return {};
    if (input == Input::Processor) {
        // Digits and blanks are read as a row number. Such a text gets the message with the valid
        // range below, even if several model names contain those digits. all_of is also true for
        // an empty text, which therefore takes the same path.
        const bool digits = std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == ' ' || c == '\t';
        });
        // A part of a name found in several rows gets a message listing those models, so the user
        // can see how to make it longer. One row or none goes on to the general message.
        if (const std::vector<int> rows = ProcessorRowsHolding(text); !digits && rows.size() > 1) {
            std::string models;
            for (const int row : rows) {
                if (!models.empty()) models += ", ";
                models += kProcessorRows[static_cast<std::size_t>(row)].listText;
            }
            return Format(Tr("%1$s value %2$s is part of more than one model's name: %3$s"),
                          {name, Quoted(text), models});
        }
    }
    std::string expected;
    switch (input) {
        case Input::Transducer:
            expected = Tr("loudspeaker or driver");
            break;
        case Input::Compression:
            expected = Tr("half or max");
            break;
        default:
            // The upper limit comes from the table, so it follows when a processor is added. Rows
            // count from 0, hence the - 1.
            expected = Format(Tr("0 to %s, or a model's name"),
                              {std::to_string(kProcessorRows.size() - 1)});
            break;
    }
    return Format(Tr("invalid %1$s value %2$s (expected %3$s)"), {name, Quoted(text), expected});
}

// Fills request from the texts and returns an empty string, or the reason for the first refusal,
// with the inputs concerned in refused. After a refusal request may be partly filled and should
// not be used. inputs may be request's own member, as in ParseArguments, because only the fields,
// the two choices and the processor row are written. names takes precedence over prefix when it is
// not null.
std::string ApplyInputs(const InputTexts& inputs, Request& request, std::string_view prefix,
                        std::vector<Input>* refused, const InputNames* names) {
    // Cleared first, so that after a success the list is empty whatever the caller passed in.
    if (refused) refused->clear();
    const auto name = [&](Input input) {
        return names ? names->Name(input) : std::string(prefix).append(InputName(input));
    };

    // The Edit numbers do not follow the order of Input: the amplifier power is Edit4 and the
    // cut-off Edit5, and the gain comes before the sensitivity.
    FieldTexts& f = request.fields;
    f.Edit1 = inputs.Text(Input::Impedance);
    f.Edit2 = inputs.Text(Input::Count);
    f.Edit3 = inputs.Text(Input::UnitPower);
    f.Edit4 = inputs.Text(Input::AmpPower);
    f.Edit5 = inputs.Text(Input::Cutoff);
    f.Edit6 = inputs.Text(Input::Gain);
    f.Edit7 = inputs.Text(Input::Sensitivity);

    // Filled in the order of the loop's list: transducer, compression, processor. The three lines
    // after the loop read it by those positions, so the two must change together.
    std::array<int, 3> values{};
    std::size_t k = 0;
    for (const Input choice : {Input::Transducer, Input::Compression, Input::Processor}) {
        const std::optional<int> value = ChoiceValue(choice, inputs.Text(choice));
        if (!value) {
            // Only the first wrong choice is reported; the later ones are not looked at.
            if (refused) *refused = {choice};
            return ChoiceReason(choice, inputs.Text(choice), name(choice));
        }
        values[k++] = *value;
    }
    request.transducer = values[0] == 1 ? Transducer::Driver : Transducer::Loudspeaker;
    request.compression = values[1] == 1 ? Compression::Max : Compression::Half;
    request.processorRow = values[2];

    // Typing a gain means clicking into the gain field first, which empties the
    // level field. In the window both can end up filled only by typing into a
    // field reached without a click, and then neither is read; here that is
    // refused rather than reproduced.
    if (inputs.Given(Input::Gain) && !inputs.Given(Input::Sensitivity)) f.Edit7.clear();
    // With "--gain 32" alone the default sensitivity "4" has just been cleared, so this passes.
    // With "--gain 32 --sensitivity 4" both are filled and refused. An empty text for either one
    // passes, since that leaves at most one of them filled.
    if (!f.Edit6.empty() && !f.Edit7.empty()) {
        if (refused) *refused = {Input::Sensitivity, Input::Gain};
        return Format(Tr("%1$s and %2$s both given; leave one of them out or empty"),
                      {name(Input::Sensitivity), name(Input::Gain)});
    }
    return {};
}

// Takes the option with the fewest slips; on a tie the one earlier in the table stays, as only a
// smaller distance replaces it. "impedence" is one slip from "impedance" and gives it.
std::optional<std::string_view> ClosestOption(std::string_view name) {
    std::optional<std::string_view> best;
    // Has no meaning until best is set, which is why best is tested first below.
    std::size_t bestDistance = 0;
    for (const option& o : kLongOptions) {
        if (o.name == nullptr) continue;
        const std::size_t distance = EditDistance(name, o.name);
        if (!best || distance < bestDistance) {
            best = o.name;
            bestDistance = distance;
        }
    }
    // Close means a slip of one or two keys in a name long enough to be
    // recognisable through them.
    if (!best || bestDistance > 2 || bestDistance * 3 > name.size()) return std::nullopt;
    // The typed name needs three characters for each slip: "jsn" (one slip, three characters)
    // still gives "json", while two slips need at least six characters.
    return best;
}

// Returns either a request or an error, along with the json and batch flags, which hold in both
// cases. getopt_long keeps its position in global variables, so two threads must not run this at
// the same time.
ParseResult ParseArguments(const std::vector<std::string>& args) {
    ParseResult result;
    Request request;
    std::string error;  // the first problem; the reading goes on to find --json

    // argv wants writable characters, so the name is copied into a string that lives as long as
    // argv. getopt_long starts reading after this first entry.
    std::string program(kProgram);
    std::vector<char*> argv{program.data()};
    // argv and optarg point into these strings, so copies must not be changed or destroyed while
    // the options are being read.
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    // argv ends in a null pointer as it does for main, and argc leaves that entry out.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size() - 1);

    optind = 0;  // glibc: start afresh, forgetting any earlier reading
    opterr = 0;  // the messages are written here
    bool done = false;
    while (!done) {
        // The leading ':' makes a missing value come back as ':' instead of '?', so the two get
        // different messages. Each code in the table must have its case below or fall in the range
        // of the inputs.
        const int code = getopt_long(argc, argv.data(), ":hV", kLongOptions.data(), nullptr);
        switch (code) {
            case -1:
                done = true;
                break;
            // The first of these ends the reading at once, so nothing after it is checked: "--help
            // --bogus" shows the help. After an earlier error it is passed over, so "--bogus
            // --help" reports the error.
            case 'h':
            case 'V':
                if (error.empty()) {
                    request.action = code == 'h' ? Action::Help : Action::Version;
                    result.request = std::move(request);
                    return result;
                }
                break;
            case kJsonCode:
                // Kept in result as well as in request, because a failed reading returns no
                // request and the caller must still know to write the error as JSON.
                result.json = request.json = true;
                break;
            case kBatchCode:
                request.batchFile = optarg;
                result.batch = true;
                break;
            case kEncodingCode: {
                // Lowered by hand for A to Z only, so that the result does not depend on the
                // locale. The message below still shows the text as it was typed.
                std::string word(optarg);
                for (char& c : word)
                    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                if (word == "utf-8" || word == "utf8") {
                    request.encoding = Encoding::Utf8;
                } else if (word == "windows-1252" || word == "cp1252") {
                    request.encoding = Encoding::Windows1252;
                } else if (word == "utf-16" || word == "utf16") {
                    request.encoding = Encoding::Utf16;
                } else if (error.empty()) {
                    // Tested last, so a wrong word after an earlier error changes neither the
                    // message nor its options.
                    result.errorOptions = {"--encoding"};
                    error =
                        Format(Tr("invalid %1$s value %2$s (expected %3$s)"),
                               {"--encoding", Quoted(optarg), Tr("utf-8, windows-1252 or utf-16")});
                }
                break;
            }
            case kTemplateCode:
                // Reading goes on, unlike for --help, since --separator may still follow.
                request.action = Action::Template;
                break;
            case kSeparatorCode:
            case kDecimalCode: {
                const std::string_view value = optarg;
                const bool separator = code == kSeparatorCode;
                // Stays empty for a text that is not accepted. A comma is valid for both options,
                // while ';' and the words are for --separator and '.' is for --decimal.
                std::optional<char> dialect;
                if (value == "," || value == (separator ? ";" : ".")) dialect = value[0];
                if (separator && (value == "tab" || value == "\t")) dialect = '\t';
                if (separator && value == "comma") dialect = ',';
                if (separator && value == "semicolon") dialect = ';';
                (separator ? request.separator : request.decimal) = dialect;
                if (!dialect && error.empty()) {
                    // Both options share this case, so the name is looked up from the code.
                    result.errorOptions = {"--" + std::string(OptionName(code))};
                    error = Format(Tr("invalid %1$s value %2$s (expected %3$s)"),
                                   {result.errorOptions[0], Quoted(value),
                                    separator ? Tr("',', ';' or tab") : Tr("'.' or ','")});
                }
                break;
            }
            case ':':
                // A value given to an option that takes none: glibc reports it
                // as '?', the BSD getopt_long of MinGW-w64 (Windows) as ':'.
                if (TakesNoValue(optopt)) {
                    if (error.empty()) {
                        error =
                            RejectedOption(argv[optind - 1], optind < argc ? argv[optind] : nullptr,
                                           optopt, result.errorOptions);
                    }
                    break;
                }
                // "--batch" with its file missing still asks for batch output.
                if (optopt == kBatchCode) result.batch = true;
                if (error.empty()) {
                    // optopt is the code of the option whose value is missing, and the lookup
                    // gives its full name even when it was shortened.
                    result.errorOptions = {"--" + std::string(OptionName(optopt))};
                    error = Format(Tr("option %s needs a value"), {Quoted(result.errorOptions[0])});
                }
                break;
            case '?':
                if (error.empty()) {
                    // The finished argument and the one still being read are both passed, because
                    // getopt_long moves optind past a refused long option but not past a word of
                    // short options with characters left.
                    error = RejectedOption(argv[optind - 1], optind < argc ? argv[optind] : nullptr,
                                           optopt, result.errorOptions);
                }
                break;
            default:
                if (code >= kInputCode && code < kInputCode + static_cast<int>(kInputCount)) {
                    const auto input = static_cast<Input>(code - kInputCode);
                    // Recorded even after an error. When an option is repeated, its last text
                    // counts.
                    request.inputs.Set(input, optarg);
                    // A choice is checked at once, so that it is wrong even
                    // before a later --help.
                    if (error.empty()) {
                        // Free texts such as the impedance pass here with an empty reason. A wrong
                        // choice stays an error even if the same option is given again with a
                        // valid word.
                        error = ChoiceError(input, optarg, "--");
                        if (!error.empty()) result.errorOptions = InputNames().Of({input});
                    }
                }
        }
    }
    // getopt_long leaves optind at the first argument that belongs to no option, including one
    // written after "--". The tool takes none, so the first is reported.
    if (error.empty() && optind < argc) {
        error = Format(Tr("unexpected argument %s"), {Quoted(argv[optind])});
    }
    // The checks on combinations wait until the loop has ended, because the options may come in
    // any order.
    if (error.empty() && request.action == Action::Template && request.batchFile) {
        result.errorOptions = {"--template", "--batch"};
        error = Tr("--template writes an empty rig file: give it without --batch");
    }
    if (error.empty() && (request.separator || request.decimal) && !request.batchFile &&
        request.action != Action::Template) {
        // When both were given, only --separator is named.
        result.errorOptions = {request.separator ? "--separator" : "--decimal"};
        error = Format(Tr("%s is for the CSV of --batch and --template"), {result.errorOptions[0]});
    }
    if (error.empty()) {
        // This also runs for --batch, whose rows take the options as defaults, so a sensitivity
        // and gain that exclude each other are refused before any row is read.
        std::vector<Input> refused;
        error = ApplyInputs(request.inputs, request, "--", &refused);
        if (!error.empty()) result.errorOptions = InputNames().Of(refused);
    }
    if (!error.empty()) {
        // result.request is left unset, which goes with a non-empty error.
        result.error = std::move(error);
        return result;
    }
    result.request = std::move(request);
    return result;
}

// The pattern names the program twice through "%1$s" from a single argument. Unlike HelpText, it
// ends without a newline.
std::string UsageLine() {
    return Format(Tr("Usage: %1$s [OPTION]...\n"
                     "       %1$s --batch FILE [--json] [OPTION]..."),
                  {kProgram});
}

std::string HelpText() {
    // Put together from separate messages, so a change to one part leaves the translations of the
    // others valid. The parts that do not go through Format show a '%' as it stands, so "%%" would
    // come out doubled there.
    std::string text = Format(Tr("Usage: %1$s [OPTION]...\n"
                                 "       %1$s --batch FILE [--json] [OPTION]...\n"
                                 "       %1$s --template [--separator SEP]\n"
                                 "\n"),
                              {kProgram});
    text +=
        Tr("Works out the threshold, attack and release of a processor's peak limiter\n"
           "that protect a set of loudspeakers or drivers driven by a power amplifier.\n"
           "\n"
           "Each TEXT is taken exactly as typed into the calculator's field, blanks\n"
           "included, and read with the decimal separator of the locale (LC_NUMERIC).\n"
           "\n");
    // The defaults quoted here and in the next parts repeat those in kInputs by hand; a change
    // there must be made here too.
    text +=
        Tr("Transducers:\n"
           "  --impedance TEXT    nominal impedance of one unit, ohms (default \"8\")\n"
           "  --count TEXT        number of units in parallel (default \"4\")\n"
           "  --unit-power TEXT   rated power of one unit, W (default \"600\")\n"
           "  --transducer TYPE   loudspeaker or driver (default loudspeaker)\n"
           "  --compression HOW   thermal compression allowed: half or max (default\n"
           "                      half); the driver row locks it on max, as in\n"
           "                      the window\n"
           "  --cutoff TEXT       crossover cut-off frequency, Hz (default \"1000\")\n"
           "\n");
    text +=
        Tr("Amplifier:\n"
           "  --amp-power TEXT    power per channel, W (default \"3200\")\n"
           "  --sensitivity TEXT  input sensitivity, dBu (default \"4\")\n"
           "  --gain TEXT         voltage gain, dB (default empty); given without\n"
           "                      --sensitivity, the sensitivity is worked out from it;\n"
           "                      both with a non-empty text is a usage error\n"
           "\n");
    text +=
        Tr("Processor:\n"
           "  --processor MODEL   the processor's row (default 0), or its name as the\n"
           "                      list writes it, or a part of the name that no other\n"
           "                      row holds (DCX):\n");
    // The rows come from the processor table, so their numbers match what --processor takes. Only
    // the pattern is translated; the names and units are inserted as the table holds them.
    for (std::size_t row = 0; row < kProcessorRows.size(); ++row) {
        text += "                        " + std::to_string(row) + "  " +
                Format(Tr("%1$s (threshold in %2$s)"),
                       {kProcessorRows[row].listText, kProcessorRows[row].levelUnit}) +
                "\n";
    }
    text +=
        Tr("Choice words may be written in any case, with blanks around them, and in\n"
           "Portuguese: alto-falante or driver/tweeter, metade or máxima.\n"
           "\n");
    // Nothing ties this list to kLongOptions, so a new option has to be described here as well.
    text +=
        Tr("Output:\n"
           "  --json              print one JSON object with the texts, the numbers and\n"
           "                      \"error\": null; a failure gives them null and the\n"
           "                      error's kind, message and options; with --batch,\n"
           "                      every object is one line\n"
           "  --batch FILE        compute one rig channel per row of a CSV file (\"-\":\n"
           "                      standard input) separated by commas, semicolons or\n"
           "                      tabs; its header names the columns, any of the\n"
           "                      options above without the dashes, plus \"name\", in\n"
           "                      English or Portuguese (nome, impedância, quantidade,\n"
           "                      potência do falante, transdutor, compressão,\n"
           "                      frequência de corte, potência do amplificador,\n"
           "                      sensibilidade, ganho, processador), a unit such as\n"
           "                      \"(W)\" after a name aside; an option given here is\n"
           "                      the default of every row and overrides its column;\n"
           "                      prints CSV in the file's dialect and language, or\n"
           "                      JSON Lines with --json\n"
           "  --encoding=CODE     read the --batch file as utf-8, windows-1252 or\n"
           "                      utf-16 (default: UTF-8, or Windows-1252 for a file\n"
           "                      that is not UTF-8, or as its byte order mark says)\n"
           "  --separator SEP     separate the CSV output's fields by SEP: ',', ';' or\n"
           "                      tab, whatever the file and the locale use\n"
           "  --decimal SEP       write the CSV output's figures with '.' or ','\n"
           "  --template          print an empty rig file, its header row alone, in\n"
           "                      the locale's language, separated by ';' where the\n"
           "                      decimal separator is a comma, else by ','\n"
           "  -h, --help          print this help and exit\n"
           "  -V, --version       print the version and exit\n"
           "\n");
    text +=
        Tr("Options are written \"--name value\" or \"--name=value\", and may be shortened\n"
           "to any unambiguous beginning (--imp 8); the value is taken as it is, even\n"
           "when it begins with '-'. \"--\" ends the options.\n"
           "\n"
           "Exit status: 0 done; 1 the calculation failed, or a batch row did (the\n"
           "error is on stderr); 2 the command line, the batch file or one of its\n"
           "records is wrong.\n");
    return text;
}

std::string VersionText() {
    return std::string(kProgram) + " (limitcalc) " + LIMITCALC_VERSION + "\n" +
           "Copyright (c) 2026 Equipe limitcalc\n" +
           Tr("License MIT: <https://opensource.org/licenses/MIT>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n");
}

// With a decimal comma, a figure such as 2,5 would be split in two by a comma separator, so the
// fields are separated by ';' instead.
char LocaleSeparator() { return DecimalSeparator() == ',' ? ';' : ','; }

// Gives the header row alone, with the column names in the language of the messages. A separator
// from the command line wins over the locale's.
std::string TemplateText(const Request& request) {
    const char separator = request.separator.value_or(LocaleSeparator());
    std::string text;
    for (const std::string_view name : TemplateColumnNames(MessageLanguage())) {
        // A text that is still empty marks the first name, so no separator stands at the start of
        // the row.
        if (!text.empty()) text += separator;
        text += name;
    }
    return text + "\n";
}

}  // namespace limitcalc::cli
