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

// A JSON string literal of UTF-8 text: quotes, backslashes and control
// characters (C0, DEL and the C1 range U+0080 to U+009F) escaped, other
// characters kept as they are; a byte that is not part of valid UTF-8 becomes
// U+FFFD so the output is always valid.
//   JsonString("a\"b\n") == "\"a\\\"b\\n\""    JsonString("\x01") == "\"\\u0001\""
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
// the error box shows it, and the options the failing step reads.
struct Failure {
    std::string kind;
    std::string message;
    std::vector<Input> inputs;
};

// The kind of a calculator failure: "EConvertError", "EZeroDivide",
// "EInvalidOp", "EOverflow"; "EMathError" or "Exception" for any other.
std::string_view FailureKind(const std::exception& failure);

// The outcome as one JSON object (ending in a newline): "schema", the five
// lines under "texts", the stored numbers with the level unit, and the two
// voltages, null where they have no value.
//   {"schema": 1, "texts": {"impedance": "Impedância resultante = 2 ohms", ...},
//    "resultingImpedance": 2, ..., "levelUnit": "dBu", "thresholdVoltsRms": 1.22..,
//    "speakerVoltsRms": 80}
std::string OutcomeJson(const Outcome& outcome);

// {"schema": 1, "error": {"kind": ..., "message": ..., "options": ["--count"]}}
// and a newline; indented like OutcomeJson, or on one line for JSON Lines.
std::string FailureJson(const Failure& failure, bool oneLine = false);

// The lines of a batch's JSON Lines output, one per row: "schema", "row", the
// row's input texts under "inputs" (column name and text, in the file's
// order), the outcome's fields (empty texts and null numbers for a failed
// row) and "error" (null, or the object of FailureJson). The pieces that are
// the same in every row are made once.
class RowJsonWriter {
public:
    explicit RowJsonWriter(const std::vector<std::string>& columns);

    // fields holds one text per column.
    void Append(std::string& out, long long row, const std::string* fields, const Outcome* outcome,
                const Failure* failure);

private:
    std::vector<std::string> m_keys;  // each column's key with its colon, and the comma before
    std::string m_scratch;            // a text that needs escaping, escaped
};

}  // namespace limitcalc::cli
