#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace limitcalc {

// Base of every failure the calculator raises; Message() is the exact message
// the error box shows (before its full stop), whole even where a field's text
// holds a NUL byte (what() ends there, as any C string does).
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message)
        : std::runtime_error(message), m_message(message) {}
    const std::string& Message() const { return m_message; }

private:
    std::string m_message;
};

// A field text that is not a number.
//   EConvertError("1,5").what() == "'1,5' is not a valid floating point value"
// The text is embedded as data, never used as a format.
class EConvertError : public Exception {
public:
    explicit EConvertError(std::string_view fieldText);
};
// What follows the quoted field text in that message.
inline constexpr std::string_view kConvertErrorTail = "' is not a valid floating point value";

// Floating-point faults.
class EMathError : public Exception {
public:
    using Exception::Exception;
};
class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

// The error box text of a message: the message plus a full stop, unless it is
// empty or already ends in a character whose code is at most that of '.'.
//   ErrorBoxText("Floating point overflow") == "Floating point overflow."
//   ErrorBoxText("Done.") == "Done."    ErrorBoxText("") == ""
std::string ErrorBoxText(std::string_view message);

// A message that repeats a field's text, made short enough to show: a text of
// more than kShortenedLimit characters keeps kShortenedKept characters at each
// end, and a note between them says how many are left out (a field of a
// million digits would otherwise fill the screen). Characters are Unicode code
// points of the UTF-8 text, counted by the bytes that begin them; none is
// split.
//   "'" + 10000 digits + "' is not a valid floating point value."
//   -> "'" + 1499 digits + " [... 7039 characters left out ...] " + 1462
//      digits + "' is not a valid floating point value."
constexpr std::size_t kShortenedLimit = 4000;
// `limit` and `kept` may be given for a tighter room (the error box on a
// small screen keeps only what fits).
constexpr std::size_t kShortenedKept = 1500;
std::string ShortenedInTheMiddle(std::string_view text, std::size_t limit = kShortenedLimit,
                                 std::size_t kept = kShortenedKept);

// The number of Unicode code points of a UTF-8 text, counted by the bytes that
// begin them.
//   "ação" -> 4
std::size_t CharacterCount(std::string_view text);

}  // namespace limitcalc
