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
    message += kConvertErrorTail;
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

namespace {

// Whether the byte continues a character begun before it.
bool Continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::size_t CharacterCount(std::string_view text) {
    std::size_t characters = 0;
    for (const char byte : text) characters += Continues(byte) ? 0 : 1;
    return characters;
}

std::string ShortenedInTheMiddle(std::string_view text, std::size_t limit, std::size_t kept) {
    // Counted in bytes first: a text within the limit that way is within it
    // in characters too.
    if (text.size() <= limit) return std::string(text);
    const std::size_t characters = CharacterCount(text);
    if (characters <= limit || characters <= 2 * kept) return std::string(text);
    std::size_t headEnd = 0;
    for (std::size_t counted = 0; headEnd < text.size(); ++headEnd) {
        if (!Continues(text[headEnd]) && counted++ == kept) break;
    }
    std::size_t tailStart = text.size();
    for (std::size_t counted = 0; tailStart > 0 && counted < kept;) {
        --tailStart;
        if (!Continues(text[tailStart])) ++counted;
    }
    const std::size_t leftOut = characters - 2 * kept;
    std::string shortened(text.substr(0, headEnd));
    shortened += " [... " + std::to_string(leftOut) + " characters left out ...] ";
    shortened.append(text.substr(tailStart));
    return shortened;
}

}  // namespace limitcalc
