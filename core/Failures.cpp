#include "Failures.h"

namespace limitcalc {

namespace {

// The message is assembled piece by piece so that the field text is only ever
// data: a text such as "%s%n" or "'%1'" comes out exactly as typed.
std::string ConvertMessage(std::string_view fieldText) {
    std::string message;
    message.reserve(fieldText.size() + 40);
    message += '\'';
    message += fieldText;
    message += "' is not a valid floating point value";
    return message;
}

}  // namespace

EConvertError::EConvertError(std::string_view fieldText) : Exception(ConvertMessage(fieldText)) {}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // Bytes are compared as unsigned so that UTF-8 text ending in a non-ASCII
    // letter still gets its full stop.
    if (!text.empty() &&
        static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

}  // namespace limitcalc
