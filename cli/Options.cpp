#include "Options.h"

#include <array>
#include <string_view>

#include "CalcState.h"

#ifndef LIMITCALC_VERSION
#error "LIMITCALC_VERSION must be defined by the build (the project version)"
#endif

namespace limitcalc::cli {
namespace {

constexpr std::string_view kProgram = "limitcalc-cli";

// Options whose value is a field text, stored unchanged.
struct FieldOption {
    std::string_view name;
    std::string FieldTexts::*field;
};
constexpr std::array<FieldOption, 7> kFieldOptions{{
    {"--impedance", &FieldTexts::Edit1},
    {"--count", &FieldTexts::Edit2},
    {"--unit-power", &FieldTexts::Edit3},
    {"--amp-power", &FieldTexts::Edit4},
    {"--cutoff", &FieldTexts::Edit5},
    {"--gain", &FieldTexts::Edit6},
    {"--sensitivity", &FieldTexts::Edit7},
}};

// Options that choose a row or a setting from a fixed set of words.
enum class ChoiceOption { Transducer, Compression, Processor };
struct ChoiceName {
    std::string_view name;
    ChoiceOption option;
};
constexpr std::array<ChoiceName, 3> kChoiceOptions{{
    {"--transducer", ChoiceOption::Transducer},
    {"--compression", ChoiceOption::Compression},
    {"--processor", ChoiceOption::Processor},
}};

// Options without a value.
enum class Flag { Json, Help, Version };
struct FlagName {
    std::string_view name;
    Flag flag;
};
constexpr std::array<FlagName, 3> kFlags{{
    {"--json", Flag::Json},
    {"--help", Flag::Help},
    {"--version", Flag::Version},
}};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Applies one choice; returns the reason when the value is not one of the words.
std::string ApplyChoice(Request& request, ChoiceOption option, std::string_view value) {
    switch (option) {
        case ChoiceOption::Transducer:
            if (value == "loudspeaker") {
                request.transducer = Transducer::Loudspeaker;
            } else if (value == "driver") {
                request.transducer = Transducer::Driver;
            } else {
                return "invalid --transducer value " + Quoted(value) +
                       " (expected loudspeaker or driver)";
            }
            return {};
        case ChoiceOption::Compression:
            if (value == "half") {
                request.compression = Compression::Half;
            } else if (value == "max") {
                request.compression = Compression::Max;
            } else {
                return "invalid --compression value " + Quoted(value) + " (expected half or max)";
            }
            return {};
        case ChoiceOption::Processor:
            // Exactly one digit naming an existing row: "2", not "02", "+2" or " 2".
            if (value.size() == 1 && value[0] >= '0' &&
                static_cast<std::size_t>(value[0] - '0') < kProcessorRows.size()) {
                request.processorRow = value[0] - '0';
                return {};
            }
            return "invalid --processor value " + Quoted(value) + " (expected 0 to " +
                   std::to_string(kProcessorRows.size() - 1) + ")";
    }
    return {};
}

ParseResult Failure(std::string reason) { return {std::nullopt, std::move(reason)}; }

}  // namespace

ParseResult ParseArguments(const std::vector<std::string>& args) {
    Request request;
    bool gainGiven = false;
    bool sensitivityGiven = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            return Failure((arg.starts_with("-") ? "unknown option " : "unexpected argument ") +
                           Quoted(arg));
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const bool inlineValue = equals != std::string::npos;

        // The value of an option: the rest after '=', else the next argument,
        // taken as it is even when it starts with '-'.
        auto takeValue = [&](std::string& value) {
            if (inlineValue) {
                value = arg.substr(equals + 1);
                return true;
            }
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };

        bool known = false;
        for (const FieldOption& option : kFieldOptions) {
            if (name != option.name) continue;
            known = true;
            if (!takeValue(request.fields.*option.field)) {
                return Failure("option " + Quoted(name) + " needs a value");
            }
            gainGiven |= option.field == &FieldTexts::Edit6;
            sensitivityGiven |= option.field == &FieldTexts::Edit7;
        }
        for (const ChoiceName& choice : kChoiceOptions) {
            if (name != choice.name) continue;
            known = true;
            std::string value;
            if (!takeValue(value)) return Failure("option " + Quoted(name) + " needs a value");
            if (std::string reason = ApplyChoice(request, choice.option, value); !reason.empty()) {
                return Failure(std::move(reason));
            }
        }
        for (const FlagName& flag : kFlags) {
            if (name != flag.name) continue;
            known = true;
            if (inlineValue) return Failure("option " + Quoted(name) + " takes no value");
            if (flag.flag == Flag::Help || flag.flag == Flag::Version) {
                request.action = flag.flag == Flag::Help ? Action::Help : Action::Version;
                return {request, {}};
            }
            request.json = true;
        }
        if (!known) return Failure("unknown option " + Quoted(name));
    }

    // Typing a gain means clicking into the gain field first, which empties the
    // level field; a level given as well is typed afterwards and stays.
    if (gainGiven && !sensitivityGiven) request.fields.Edit7.clear();

    return {request, {}};
}

std::string UsageLine() { return "Usage: " + std::string(kProgram) + " [OPTION]..."; }

std::string HelpText() {
    std::string text = UsageLine() + "\n\n";
    text +=
        "Works out the threshold, attack and release of a processor's peak limiter\n"
        "that protect a set of loudspeakers or drivers driven by a power amplifier.\n"
        "\n"
        "Each TEXT is taken exactly as typed into the calculator's field, blanks\n"
        "included, and read with the decimal separator of the locale (LC_NUMERIC).\n"
        "\n"
        "Transducers:\n"
        "  --impedance TEXT    nominal impedance of one unit, ohms (default \"8\")\n"
        "  --count TEXT        number of units in parallel (default \"4\")\n"
        "  --unit-power TEXT   rated power of one unit, W (default \"600\")\n"
        "  --transducer TYPE   loudspeaker or driver (default loudspeaker)\n"
        "  --compression HOW   thermal compression allowed: half or max (default\n"
        "                      half); the driver row locks it on max, as in\n"
        "                      the window\n"
        "  --cutoff TEXT       crossover cut-off frequency, Hz (default \"1000\")\n"
        "\n"
        "Amplifier:\n"
        "  --amp-power TEXT    power per channel, W (default \"3200\")\n"
        "  --sensitivity TEXT  input sensitivity, dBu (default \"4\")\n"
        "  --gain TEXT         voltage gain, dB (default empty); given without\n"
        "                      --sensitivity, the sensitivity is worked out from it;\n"
        "                      given with it, neither is read and it stays 0 dBu\n"
        "\n"
        "Processor:\n"
        "  --processor N       processor model (default 0):\n";
    for (std::size_t row = 0; row < kProcessorRows.size(); ++row) {
        text += "                        " + std::to_string(row) + "  " +
                kProcessorRows[row].listText + " (threshold in " + kProcessorRows[row].levelUnit +
                ")\n";
    }
    text +=
        "\n"
        "Output:\n"
        "  --json              print one JSON object with the texts and the numbers\n"
        "  --help              print this help and exit\n"
        "  --version           print the version and exit\n"
        "\n"
        "Options are written \"--name value\" or \"--name=value\"; the value is taken\n"
        "as it is, even when it begins with '-'.\n"
        "\n"
        "Exit status: 0 done; 1 the calculation failed (the error is on stderr);\n"
        "2 the command line is wrong.\n";
    return text;
}

std::string VersionText() { return std::string(kProgram) + " " + LIMITCALC_VERSION; }

}  // namespace limitcalc::cli
