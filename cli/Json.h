#pragma once

#include <string>
#include <string_view>

#include "Session.h"

namespace limitcalc::cli {

// A JSON string literal of UTF-8 text: quotes, backslashes and control
// characters escaped, other characters kept as they are; a byte that is not
// part of valid UTF-8 becomes U+FFFD so the output is always valid.
//   JsonString("a\"b\n") == "\"a\\\"b\\n\""    JsonString("\x01") == "\"\\u0001\""
std::string JsonString(std::string_view text);

// The shortest text that reads back as the same double, independent of the
// locale; "null" for an infinity or NaN (which JSON cannot hold).
//   JsonNumber(14.3) == "14.3"    JsonNumber(1e21) == "1e+21"    JsonNumber(-0.0) == "-0"
std::string JsonNumber(double value);

// The outcome as one JSON object (ending in a newline): the five lines under
// "texts" and the stored numbers with the level unit.
//   {"texts": {"impedance": "Impedância resultante = 2 ohms", ...},
//    "resultingImpedance": 2, "totalPower": 2400, ..., "levelUnit": "dBu"}
std::string OutcomeJson(const Outcome& outcome);

}  // namespace limitcalc::cli
