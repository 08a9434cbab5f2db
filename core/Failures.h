#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace limitcalc {

// Base of every failure the calculator raises; what() is the exact message the
// error box shows (before its full stop).
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A field text that is not a number.
//   EConvertError("1,5").what() == "'1,5' is not a valid floating point value"
// The text is embedded as data, never used as a format.
class EConvertError : public Exception {
public:
    explicit EConvertError(std::string_view fieldText);
};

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

}  // namespace limitcalc
