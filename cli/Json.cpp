#include "Json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <typeinfo>
#include <utility>

#include "Failures.h"
#include "MeterReadings.h"
#include "NumberText.h"
#include "VisibleText.h"

namespace limitcalc::cli {
namespace {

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
    for (std::size_t i = 0; i < failure.options.size(); ++i) {
        if (i > 0) out += ',';
        AppendJsonString(out, failure.options[i]);
    }
    out += ']';
    error.End();
}

// The members that a successful calculation fills; with no outcome, the same
// members null.
void AppendOutcomeMembers(ObjectWriter& object, const Outcome* outcome) {
    ObjectWriter texts = object.Object("texts");
    const auto text = [&](std::string_view key, std::string Outcome::*line) {
        if (outcome) {
            texts.String(key, outcome->*line);
        } else {
            texts.Raw(key, "null");
        }
    };
    text("impedance", &Outcome::impedanceLine);
    text("totalPower", &Outcome::totalPowerLine);
    text("threshold", &Outcome::thresholdLine);
    text("attack", &Outcome::attackLine);
    text("release", &Outcome::releaseLine);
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
                // Valid UTF-8 outside the C1 range and the layout controls
                // is kept as it is.
                const std::size_t length = Utf8SequenceLength(text, i);
                if (EscapedSequence(text, i, length)) break;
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
            } else if (const unsigned code = LayoutControlAt(text, i); code != 0) {
                AppendUnicodeEscape(out, code);
                i += 3;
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

char* WriteJsonNumber(char* out, double value) {
    if (!std::isfinite(value)) {
        std::memcpy(out, "null", 4);
        return out + 4;
    }
    // A whole number below 10^4 in magnitude is its digits: shorter than any
    // exponent form, so that is what the shortest form gives, and the integer
    // conversion is much cheaper. (-0 keeps its sign through the general path.)
    if (std::fabs(value) < 1e4 && value == std::trunc(value) &&
        !(value == 0 && std::signbit(value))) {
        return std::to_chars(out, out + 24, static_cast<int>(value)).ptr;
    }
    return std::to_chars(out, out + 24, value).ptr;
}

void AppendJsonNumber(std::string& out, double value) {
    std::array<char, 24> buffer{};
    char* end = WriteJsonNumber(buffer.data(), value);
    out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

std::string JsonNumber(double value) {
    std::string out;
    AppendJsonNumber(out, value);
    return out;
}

std::string FailureText(const Failure& failure) {
    std::string text;
    if (failure.kind != "EUsage" && failure.kind != "EBadFile" && failure.kind != "EInvalidInput") {
        for (std::size_t i = 0; i < failure.options.size(); ++i) {
            text.append(failure.options[i]).append(i + 1 == failure.options.size() ? ": " : ", ");
        }
    }
    return text + failure.message;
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
    object.Raw("error", "null");
    object.End();
    out += '\n';
    return out;
}

std::string FailureJson(const Failure& failure, bool oneLine) {
    std::string out;
    ObjectWriter object(out, oneLine);
    object.Number("schema", kJsonSchema);
    AppendOutcomeMembers(object, nullptr);
    object.Key("error");
    AppendFailure(out, failure);
    object.End();
    out += '\n';
    return out;
}

RowJsonWriter::RowJsonWriter(const std::vector<std::string>& columns) {
    m_keys.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Column names are checked against the option names, so none needs escaping.
        m_keys.push_back((i == 0 ? "\"" : ",\"") + columns[i] + "\":");
    }
}

namespace {

// Writing into room made beforehand, in a buffer that only ever grows: a row
// is a few dozen pieces, and appending each to the output costs more than the
// pieces themselves.
class Cursor {
public:
    // Makes room for at most `bound` characters at the start of buffer.
    Cursor(std::string& buffer, std::size_t bound) {
        if (buffer.size() < bound) buffer.resize(std::max(bound, 2 * buffer.size()));
        m_start = m_p = buffer.data();
    }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // What is written so far.
    std::string_view Text() const {
        return std::string_view(m_start, static_cast<std::size_t>(m_p - m_start));
    }

    void Put(std::string_view text) {
        std::memcpy(m_p, text.data(), text.size());
        m_p += text.size();
    }
    // A figure written before in the row (the threshold level is often the
    // sensitivity) is copied from there rather than converted again.
    void Number(double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        for (std::size_t i = 0; i < m_seenCount; ++i) {
            if (m_seen[i].bits == bits) {
                std::memcpy(m_p, m_seen[i].text, m_seen[i].size);
                m_p += m_seen[i].size;
                return;
            }
        }
        char* const start = m_p;
        m_p = WriteJsonNumber(m_p, value);
        if (m_seenCount < m_seen.size()) {
            m_seen[m_seenCount++] = {bits, start, static_cast<std::size_t>(m_p - start)};
        }
    }
    void Whole(long long value) { m_p = std::to_chars(m_p, m_p + 24, value).ptr; }
    void Number(std::optional<double> value) {
        if (value) {
            Number(*value);
        } else {
            Put("null");
        }
    }
    // A JSON string: copied as it is checked when nothing in it needs care
    // (the common case), else through the full escaping into `scratch`.
    void String(std::string_view text, std::string& scratch) {
        char* q = m_p;
        *q++ = '"';
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 || b >= 0x7F || b == '"' || b == '\\') {
                scratch.clear();
                AppendJsonString(scratch, text);
                Put(scratch);
                return;
            }
            *q++ = c;
        }
        *q++ = '"';
        m_p = q;
    }
    // A text the program made itself (a caption with its number and unit):
    // valid UTF-8 with no quote, backslash or control character, so it goes
    // out as it is, unless the locale's decimal separator is a byte that
    // needs care.
    void OwnText(std::string_view text, bool plainSeparator, std::string& scratch) {
        if (!plainSeparator) {
            String(text, scratch);
            return;
        }
        *m_p++ = '"';
        Put(text);
        *m_p++ = '"';
    }
    // Room a string may take at most: every byte escaped as \u00XX.
    static std::size_t StringBound(std::string_view text) { return 6 * text.size() + 2; }

private:
    struct Figure {
        std::uint64_t bits;
        const char* text;
        std::size_t size;
    };
    char* m_start;
    char* m_p;
    std::array<Figure, 12> m_seen{};
    std::size_t m_seenCount = 0;
};

constexpr std::size_t kNumberBound = 24;  // "-2.2250738585072014e-308"

}  // namespace

void RowJsonWriter::Append(std::string& out, long long row, const std::string* fields,
                           const Outcome* outcome, const Failure* failure) {
    // The same members, in the same order, as the compact ObjectWriter layout
    // of the single run, written from fixed pieces: a batch writes millions.
    static constexpr std::string_view kHead = "{\"schema\":1,\"row\":";
    static constexpr std::string_view kInputs = ",\"inputs\":{";
    static constexpr std::array<std::string_view, 5> kTextKeys{
        "},\"texts\":{\"impedance\":", ",\"totalPower\":", ",\"threshold\":", ",\"attack\":",
        ",\"release\":"};
    static constexpr std::array<std::string_view, 7> kNumberKeys{
        "},\"resultingImpedance\":", ",\"totalPower\":", ",\"sensitivityDbu\":", ",\"attackMs\":",
        ",\"releaseMs\":",           ",\"limitPower\":", ",\"thresholdLevel\":"};
    static constexpr std::string_view kLevelUnit = ",\"levelUnit\":";
    static constexpr std::string_view kThresholdVolts = ",\"thresholdVoltsRms\":";
    static constexpr std::string_view kSpeakerVolts = ",\"speakerVoltsRms\":";
    static constexpr std::string_view kEnd = ",\"error\":null}\n";
    const bool computed = !failure && outcome;

    // Room for the whole row: the inputs, and a computed row's results.
    std::size_t bound = kHead.size() + kNumberBound + kInputs.size();
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        bound += m_keys[i].size() + Cursor::StringBound(fields[i]);
    }
    std::array<const std::string*, 5> texts{};
    if (computed) {
        texts = {&outcome->impedanceLine, &outcome->totalPowerLine, &outcome->thresholdLine,
                 &outcome->attackLine, &outcome->releaseLine};
        bound += kLevelUnit.size() + Cursor::StringBound(outcome->state.LevelUnit) +
                 kThresholdVolts.size() + kSpeakerVolts.size() + 2 * kNumberBound + kEnd.size();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            bound += kTextKeys[i].size() + Cursor::StringBound(*texts[i]);
        }
        for (const std::string_view key : kNumberKeys) bound += key.size() + kNumberBound;
    }

    Cursor cursor(m_line, bound);
    cursor.Put(kHead);
    cursor.Whole(row);
    cursor.Put(kInputs);
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        cursor.Put(m_keys[i]);
        cursor.String(fields[i], m_scratch);
    }
    if (!computed) {
        out.append(cursor.Text());
        out.append(
            "},\"texts\":{\"impedance\":null,\"totalPower\":null,\"threshold\":null,"
            "\"attack\":null,\"release\":null},\"resultingImpedance\":null,\"totalPower\":null,"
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

    const CalcState& s = outcome->state;
    const std::array<double, 7> numbers{s.ResultingImpedance, s.TotalPower, s.SensitivityDbu,
                                        s.AttackMs,           s.ReleaseMs,  s.LimitPower,
                                        s.ThresholdLevel};
    const char separator = DecimalSeparator();
    const bool plain =
        separator >= 0x20 && separator < 0x7F && separator != '"' && separator != '\\';
    // Unrolled, so that each key is copied with its length known.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((cursor.Put(kTextKeys[I]), cursor.OwnText(*texts[I], plain, m_scratch)), ...);
    }
    (std::make_index_sequence<texts.size()>{});
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((cursor.Put(kNumberKeys[I]), cursor.Number(numbers[I])), ...);
    }
    (std::make_index_sequence<numbers.size()>{});
    cursor.Put(kLevelUnit);
    cursor.OwnText(s.LevelUnit, plain, m_scratch);
    cursor.Put(kThresholdVolts);
    cursor.Number(ThresholdVoltsRms(s));
    cursor.Put(kSpeakerVolts);
    cursor.Number(SpeakerVoltsRms(s));
    cursor.Put(kEnd);
    out.append(cursor.Text());
}

}  // namespace limitcalc::cli
