#include "Json.h"

#include <array>
#include <charconv>
#include <cmath>

namespace limitcalc::cli {
namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the bytes
// there are not one (overlong forms, surrogates and values above U+10FFFF
// included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;  // allowed range of the second byte
    unsigned char high = 0xBF;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string JsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";  // U+FFFD in place of the stray byte
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string JsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string OutcomeJson(const Outcome& outcome) {
    const CalcState& s = outcome.state;
    std::string out = "{\n  \"texts\": {\n";
    out += "    \"impedance\": " + JsonString(outcome.impedanceLine) + ",\n";
    out += "    \"totalPower\": " + JsonString(outcome.totalPowerLine) + ",\n";
    out += "    \"threshold\": " + JsonString(outcome.thresholdLine) + ",\n";
    out += "    \"attack\": " + JsonString(outcome.attackLine) + ",\n";
    out += "    \"release\": " + JsonString(outcome.releaseLine) + "\n";
    out += "  },\n";
    out += "  \"resultingImpedance\": " + JsonNumber(s.ResultingImpedance) + ",\n";
    out += "  \"totalPower\": " + JsonNumber(s.TotalPower) + ",\n";
    out += "  \"sensitivityDbu\": " + JsonNumber(s.SensitivityDbu) + ",\n";
    out += "  \"attackMs\": " + JsonNumber(s.AttackMs) + ",\n";
    out += "  \"releaseMs\": " + JsonNumber(s.ReleaseMs) + ",\n";
    out += "  \"limitPower\": " + JsonNumber(s.LimitPower) + ",\n";
    out += "  \"thresholdLevel\": " + JsonNumber(s.ThresholdLevel) + ",\n";
    out += "  \"levelUnit\": " + JsonString(s.LevelUnit) + "\n";
    out += "}\n";
    return out;
}

}  // namespace limitcalc::cli
