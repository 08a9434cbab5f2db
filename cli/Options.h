#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Calculation.h"

namespace limitcalc::cli {

enum class Transducer { Loudspeaker = 0, Driver = 1 };  // rows of the transducer list
enum class Compression { Half, Max };
enum class Action { Calculate, Help, Version };

// What the command line asks for. The field texts are taken exactly as given.
struct Request {
    Action action = Action::Calculate;
    FieldTexts fields;
    Transducer transducer = Transducer::Loudspeaker;
    Compression compression = Compression::Half;
    int processorRow = 0;
    bool json = false;
};

// The outcome of reading the command line: a request, or the reason it is unusable.
struct ParseResult {
    std::optional<Request> request;
    std::string error;  // set when request is empty
};

// Reads the arguments after the program name, left to right. A value is the next
// argument whatever it looks like, or the text after the first '=' of the same
// argument. --help and --version end the reading at once; a later option wins
// over an earlier one of the same name.
//   {"--gain", "26"} -> Edit6 "26", Edit7 "" (the gain field replaces the level)
//   {"--gain=26", "--sensitivity", "4"} -> Edit6 "26", Edit7 "4"
//   {"--processor", "7"} -> error "invalid --processor value '7' (expected 0 to 4)"
ParseResult ParseArguments(const std::vector<std::string>& args);

// The one-line usage summary: "Usage: limitcalc-cli [OPTION]...".
std::string UsageLine();

// The full --help text, options with their defaults and the processor rows.
std::string HelpText();

// "limitcalc-cli 1.0.0".
std::string VersionText();

}  // namespace limitcalc::cli
