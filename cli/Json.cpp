#include "Json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <typeinfo>

#include "Failures.h"
#include "MeterReadings.h"
#include "NumberText.h"
#include "VisibleText.h"

namespace limitcalc::cli {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string& out, unsigned code) {
    out += "\\u00";
    out += kHex[(code >> 4) & 0xF];
    out += kHex[code & 0xF];
}

// The pieces of the object, in pretty (indented, one member a line) or compact
// (one line) layout.
class ObjectWriter {
public:
    ObjectWriter(std::string& out, bool compact, int depth = 0)
        : m_out(out), m_compact(compact), m_depth(depth) {
        m_out += '{';
    }
    void Key(std::string_view key) {
        if (!m_first) m_out += ',';
        m_first = false;
        if (!m_compact) {
            m_out += '\n';
            m_out.append(static_cast<std::size_t>(2 * (m_depth + 1)), ' ');
        }
        // Keys are the program's own names (and the batch's column names,
        // all checked), so none needs escaping.
        m_out += '"';
        m_out.append(key);
        m_out.append(m_compact ? "\":" : "\": ");
    }
    void String(std::string_view key, std::string_view value) {
        Key(key);
        AppendJsonString(m_out, value);
    }
    void Number(std::string_view key, double value) {
        Key(key);
        AppendJsonNumber(m_out, value);
    }
    void Number(std::string_view key, std::optional<double> value) {
        Key(key);
        if (value) {
            AppendJsonNumber(m_out, *value);
        } else {
            m_out += "null";
        }
    }
    void Raw(std::string_view key, std::string_view json) {
        Key(key);
        m_out.append(json);
    }
    ObjectWriter Object(std::string_view key) {
        Key(key);
        return ObjectWriter(m_out, m_compact, m_depth + 1);
    }
    void End() {
        if (!m_compact && !m_first) {
            m_out += '\n';
            m_out.append(static_cast<std::size_t>(2 * m_depth), ' ');
        }
        m_out += '}';
    }

private:
    std::string& m_out;
    bool m_compact;
    int m_depth;
    bool m_first = true;
};

// The error member's object, always on one line.
void AppendFailure(std::string& out, const Failure& failure) {
    ObjectWriter error(out, true);
    error.String("kind", failure.kind);
    error.String("message", failure.message);
    error.Key("options");
    out += '[';
    for (std::size_t i = 0; i < failure.inputs.size(); ++i) {
        if (i > 0) out += ',';
        AppendJsonString(out, std::string("--").append(InputName(failure.inputs[i])));
    }
    out += ']';
    error.End();
}

// The members that a successful calculation fills; with no outcome, the same
// members empty or null.
void AppendOutcomeMembers(ObjectWriter& object, const Outcome* outcome) {
    static const std::string kEmpty;
    ObjectWriter texts = object.Object("texts");
    texts.String("impedance", outcome ? outcome->impedanceLine : kEmpty);
    texts.String("totalPower", outcome ? outcome->totalPowerLine : kEmpty);
    texts.String("threshold", outcome ? outcome->thresholdLine : kEmpty);
    texts.String("attack", outcome ? outcome->attackLine : kEmpty);
    texts.String("release", outcome ? outcome->releaseLine : kEmpty);
    texts.End();
    const auto number = [&](std::string_view key, double CalcState::*field) {
        object.Number(key, outcome ? std::optional<double>(outcome->state.*field) : std::nullopt);
    };
    number("resultingImpedance", &CalcState::ResultingImpedance);
    number("totalPower", &CalcState::TotalPower);
    number("sensitivityDbu", &CalcState::SensitivityDbu);
    number("attackMs", &CalcState::AttackMs);
    number("releaseMs", &CalcState::ReleaseMs);
    number("limitPower", &CalcState::LimitPower);
    number("thresholdLevel", &CalcState::ThresholdLevel);
    if (outcome) {
        object.String("levelUnit", outcome->state.LevelUnit);
        object.Number("thresholdVoltsRms", ThresholdVoltsRms(outcome->state));
        object.Number("speakerVoltsRms", SpeakerVoltsRms(outcome->state));
    } else {
        object.Raw("levelUnit", "null");
        object.Raw("thresholdVoltsRms", "null");
        object.Raw("speakerVoltsRms", "null");
    }
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        // The longest run of printable ASCII that needs no escape, at once.
        const std::size_t run = i;
        while (i < text.size()) {
            const auto b = static_cast<unsigned char>(text[i]);
            if (b >= 0x80) {
                // Valid UTF-8 outside the C1 range is kept as it is.
                const std::size_t length = Utf8SequenceLength(text, i);
                if (length == 0 || (b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
                    break;
                }
                i += length;
                continue;
            }
            if (b < 0x20 || b == 0x7F || b == '"' || b == '\\') break;
            ++i;
        }
        out.append(text.substr(run, i - run));
        if (i == text.size()) break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";  // U+FFFD in place of the stray byte
                ++i;
            } else if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
                AppendUnicodeEscape(out, static_cast<unsigned char>(text[i + 1]));  // C1
                i += 2;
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
                    AppendUnicodeEscape(out, c);
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

std::string JsonString(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

void AppendJsonNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    std::array<char, 32> buffer{};
    // A whole number below 10^4 in magnitude is its digits: shorter than any
    // exponent form, so that is what the shortest form gives, and the integer
    // conversion is much cheaper. (-0 keeps its sign through the general path.)
    if (std::fabs(value) < 1e4 && value == std::trunc(value) &&
        !(value == 0 && std::signbit(value))) {
        const auto whole =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<int>(value));
        out.append(buffer.data(), whole.ptr);
        return;
    }
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

std::string JsonNumber(double value) {
    std::string out;
    AppendJsonNumber(out, value);
    return out;
}

std::string_view FailureKind(const std::exception& failure) {
    if (dynamic_cast<const EConvertError*>(&failure)) return "EConvertError";
    if (dynamic_cast<const EZeroDivide*>(&failure)) return "EZeroDivide";
    if (dynamic_cast<const EInvalidOp*>(&failure)) return "EInvalidOp";
    if (dynamic_cast<const EOverflow*>(&failure)) return "EOverflow";
    if (dynamic_cast<const EMathError*>(&failure)) return "EMathError";
    return "Exception";
}

std::string OutcomeJson(const Outcome& outcome) {
    std::string out;
    ObjectWriter object(out, false);
    object.Number("schema", kJsonSchema);
    AppendOutcomeMembers(object, &outcome);
    object.End();
    out += '\n';
    return out;
}

std::string FailureJson(const Failure& failure, bool oneLine) {
    std::string out;
    ObjectWriter object(out, oneLine);
    object.Number("schema", kJsonSchema);
    object.Key("error");
    AppendFailure(out, failure);
    object.End();
    out += '\n';
    return out;
}

namespace {

// A text the program made itself (a caption with its number and unit) as a
// JSON string. Those are valid UTF-8 with no quote, backslash or control
// character, so they go out as they are, unless the locale's decimal
// separator is a byte that would need care.
void AppendOwnText(std::string& out, std::string_view text, bool plainSeparator) {
    if (!plainSeparator) {
        AppendJsonString(out, text);
        return;
    }
    out += '"';
    out.append(text);
    out += '"';
}

void AppendNumberOrNull(std::string& out, std::optional<double> value) {
    if (value) {
        AppendJsonNumber(out, *value);
    } else {
        out.append("null");
    }
}

}  // namespace

RowJsonWriter::RowJsonWriter(const std::vector<std::string>& columns) {
    m_keys.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Column names are checked against the option names, so none needs escaping.
        m_keys.push_back((i == 0 ? "\"" : ",\"") + columns[i] + "\":");
    }
}

void RowJsonWriter::Append(std::string& out, long long row, const std::string* fields,
                           const Outcome* outcome, const Failure* failure) const {
    // The same members, in the same order, as the compact ObjectWriter layout
    // of the single run, written from fixed pieces: a batch writes millions.
    out.append("{\"schema\":1,\"row\":");
    std::array<char, 24> digits{};
    out.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), row).ptr);
    out.append(",\"inputs\":{");
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        out.append(m_keys[i]);
        AppendJsonString(out, fields[i]);
    }
    if (failure || !outcome) {
        out.append(
            "},\"texts\":{\"impedance\":\"\",\"totalPower\":\"\",\"threshold\":\"\","
            "\"attack\":\"\",\"release\":\"\"},\"resultingImpedance\":null,\"totalPower\":null,"
            "\"sensitivityDbu\":null,\"attackMs\":null,\"releaseMs\":null,\"limitPower\":null,"
            "\"thresholdLevel\":null,\"levelUnit\":null,\"thresholdVoltsRms\":null,"
            "\"speakerVoltsRms\":null,\"error\":");
        if (failure) {
            AppendFailure(out, *failure);
        } else {
            out.append("null");
        }
        out.append("}\n");
        return;
    }
    const char separator = DecimalSeparator();
    const bool plain =
        separator >= 0x20 && separator < 0x7F && separator != '"' && separator != '\\';
    const CalcState& s = outcome->state;
    out.append("},\"texts\":{\"impedance\":");
    AppendOwnText(out, outcome->impedanceLine, plain);
    out.append(",\"totalPower\":");
    AppendOwnText(out, outcome->totalPowerLine, plain);
    out.append(",\"threshold\":");
    AppendOwnText(out, outcome->thresholdLine, plain);
    out.append(",\"attack\":");
    AppendOwnText(out, outcome->attackLine, plain);
    out.append(",\"release\":");
    AppendOwnText(out, outcome->releaseLine, plain);
    out.append("},\"resultingImpedance\":");
    AppendJsonNumber(out, s.ResultingImpedance);
    out.append(",\"totalPower\":");
    AppendJsonNumber(out, s.TotalPower);
    out.append(",\"sensitivityDbu\":");
    AppendJsonNumber(out, s.SensitivityDbu);
    out.append(",\"attackMs\":");
    AppendJsonNumber(out, s.AttackMs);
    out.append(",\"releaseMs\":");
    AppendJsonNumber(out, s.ReleaseMs);
    out.append(",\"limitPower\":");
    AppendJsonNumber(out, s.LimitPower);
    out.append(",\"thresholdLevel\":");
    AppendJsonNumber(out, s.ThresholdLevel);
    out.append(",\"levelUnit\":");
    AppendJsonString(out, s.LevelUnit);
    out.append(",\"thresholdVoltsRms\":");
    AppendNumberOrNull(out, ThresholdVoltsRms(s));
    out.append(",\"speakerVoltsRms\":");
    AppendNumberOrNull(out, SpeakerVoltsRms(s));
    out.append(",\"error\":null}\n");
}

}  // namespace limitcalc::cli
