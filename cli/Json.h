#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Session.h"

namespace limitcalc::cli {

// The version of the layout of the tool's JSON objects, written as "schema" in
// each of them; raised when a field changes its meaning or goes away.
constexpr int kJsonSchema = 1;

// A JSON string literal of UTF-8 text: quotes, backslashes, control
// characters (C0, DEL and the C1 range U+0080 to U+009F) and the characters
// that reorder or break a terminal's lines (LayoutControlAt) escaped, other
// characters kept as they are; a byte that is not part of valid UTF-8 becomes
// U+FFFD so the output is always valid.
//   JsonString("a\"b\n") == "\"a\\\"b\\n\""    JsonString("\x01") == "\"\\u0001\""
//   JsonString("\xe2\x80\xae") == "\"\\u202e\""
std::string JsonString(std::string_view text);
void AppendJsonString(std::string& out, std::string_view text);

// The shortest text that reads back as the same double, independent of the
// locale; "null" for an infinity or NaN (which JSON cannot hold).
//   JsonNumber(14.3) == "14.3"    JsonNumber(1e21) == "1e+21"    JsonNumber(-0.0) == "-0"
std::string JsonNumber(double value);
void AppendJsonNumber(std::string& out, double value);
// The same into out, which has room for 24 characters; gives the end.
char* WriteJsonNumber(char* out, double value);

// Why a calculation gave no result: the failure's kind ("EZeroDivide", or
// "EUsage", "EBadFile", "EInvalidInput" for the tool's own), the message as
// the error box shows it, and the inputs the failing step reads (or the one
// whose text is refused), each named as the user gave it (InputNames).
struct Failure {
    std::string kind;
    std::string message;
    std::vector<std::string> options;  // {"--impedance", "--count"}; {"impedance", "--count"}
};

// The failure as the tool's messages give it: the options, then the message.
// The tool's own kinds name what they are about in their message already.
//   {"EZeroDivide", "Floating point division by zero.", {"--impedance", "--count"}}
//       -> "--impedance, --count: Floating point division by zero."
std::string FailureText(const Failure& failure);

// The kind of a calculator failure: "EConvertError", "EZeroDivide",
// "EInvalidOp", "EOverflow"; "EMathError" or "Exception" for any other.
std::string_view FailureKind(const std::exception& failure);

// The outcome as one JSON object (ending in a newline): "schema", the five
// lines under "texts", the stored numbers with the level unit, the two
// voltages (null where they have no value) and "error": null.
//   {"schema": 1, "texts": {"impedance": "Impedância resultante = 2 ohms", ...},
//    "resultingImpedance": 2, ..., "levelUnit": "dBu", "thresholdVoltsRms": 1.22..,
//    "speakerVoltsRms": 80, "error": null}
std::string OutcomeJson(const Outcome& outcome);

// The same members with every text and figure null, and the failure under
// "error", and a newline; indented like OutcomeJson, or on one line for JSON
// Lines.
//   {"schema": 1, "texts": {"impedance": null, ...}, "resultingImpedance": null, ...,
//    "error": {"kind": "EZeroDivide", "message": ..., "options": ["--impedance", "--count"]}}
std::string FailureJson(const Failure& failure, bool oneLine = false);

// The lines of a batch's JSON Lines output, one per row: "schema", "row", the
// row's input texts under "inputs" (column name and text, in the file's
// order), then the members of OutcomeJson, or of FailureJson for a failed row.
// The pieces that are the same in every row are made once.
class RowJsonWriter {
public:
    explicit RowJsonWriter(const std::vector<std::string>& columns);

    // fields holds one text per column.
    void Append(std::string& out, long long row, const std::string* fields, const Outcome* outcome,
                const Failure* failure);

private:
    std::vector<std::string> m_keys;  // each column's key with its colon, and the comma before
    std::string m_scratch;            // a text that needs escaping, escaped
    std::string m_line;               // the row as it is laid out, appended whole
};

}  // namespace limitcalc::cli
