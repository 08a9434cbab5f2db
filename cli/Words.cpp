#include "Words.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "CalcState.h"
#include "Messages.h"

namespace limitcalc::cli {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The unaccented lower-case letter of a Latin-1 letter written in UTF-8 as
// 0xC3 followed by `second`; 0 for any other.
char Unaccented(unsigned char second) {
    // The letters U+00C0 to U+00FF, upper case (0x80 to 0x9F) and lower
    // case (0xA0 to 0xBF) alike; 0 where there is no plain letter (Æ, ×, ß...).
    static constexpr char kLetters[] = "aaaaaa\0ceeeeiiii\0nooooo\0\0uuuuy\0\0";
    if (second < 0x80 || second > 0xBF) return 0;
    return kLetters[(second - 0x80) % 0x20];
}

// A column's words in one language: its name as written in a template or a
// suggestion, and other names that mean it.
struct ColumnWords {
    std::string_view written;
    std::vector<std::string_view> others;
};

struct InputColumn {
    ColumnMeaning::Kind kind;
    Input input;
    std::string_view english;
    ColumnWords portuguese;
};

// "name" and the ten inputs, in the order of a template's columns.
const std::array<InputColumn, 11>& InputColumns() {
    using Kind = ColumnMeaning::Kind;
    static const std::array<InputColumn, 11> columns{{
        {Kind::Name, Input::Impedance, "name", {"nome", {}}},
        {Kind::Input, Input::Impedance, "impedance", {"impedância", {}}},
        {Kind::Input, Input::Count, "count", {"quantidade", {"falantes em paralelo"}}},
        {Kind::Input, Input::UnitPower, "unit-power", {"potência do falante", {}}},
        {Kind::Input, Input::Transducer, "transducer", {"transdutor", {}}},
        {Kind::Input, Input::Compression, "compression", {"compressão", {}}},
        {Kind::Input, Input::Cutoff, "cutoff", {"frequência de corte", {}}},
        {Kind::Input, Input::AmpPower, "amp-power", {"potência do amplificador", {}}},
        {Kind::Input, Input::Sensitivity, "sensitivity", {"sensibilidade", {}}},
        {Kind::Input, Input::Gain, "gain", {"ganho", {}}},
        {Kind::Input, Input::Processor, "processor", {"processador", {"equipamento"}}},
    }};
    return columns;
}

// The result columns in each language, in the order they are written.
const std::vector<std::string_view> kEnglishResults{"impedance_text", "total_power_text",
                                                    "threshold_text", "attack_text",
                                                    "release_text",   "resulting_impedance_ohms",
                                                    "total_power_w",  "threshold_level",
                                                    "level_unit",     "attack_ms",
                                                    "release_ms",     "threshold_vrms",
                                                    "speaker_vrms",   "error"};
const std::vector<std::string_view> kPortugueseResults{"texto impedância",
                                                       "texto potência total",
                                                       "texto threshold",
                                                       "texto attack",
                                                       "texto release",
                                                       "impedância resultante (ohms)",
                                                       "potência total (W)",
                                                       "nível do threshold",
                                                       "unidade do nível",
                                                       "attack (ms)",
                                                       "release (ms)",
                                                       "threshold (Vrms)",
                                                       "tensão no falante (Vrms)",
                                                       "erro"};

// Each choice's words, by value: the English first.
struct ChoiceWords {
    int value;
    std::vector<std::string_view> keys;  // as WordKey writes them
};
const std::vector<ChoiceWords> kTransducerWords{
    {0, {"loudspeaker", "alto-falante", "falante"}},
    {1, {"driver", "tweeter", "driver/tweeter", "driver-/-tweeter"}},
};
const std::vector<ChoiceWords> kCompressionWords{
    {0, {"half", "metade"}},
    {1, {"max", "maxima"}},
};

std::optional<int> ChoiceFrom(const std::vector<ChoiceWords>& choices, std::string_view text) {
    // The words as the options' help writes them first, which is how a
    // script writes them on every row.
    for (const ChoiceWords& choice : choices) {
        if (text == choice.keys.front()) return choice.value;
    }
    const std::string key = WordKey(text);
    for (const ChoiceWords& choice : choices) {
        if (std::find(choice.keys.begin(), choice.keys.end(), key) != choice.keys.end()) {
            return choice.value;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string WordKey(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    bool joint = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-' || c == '_' || IsBlank(c)) {
            joint = true;
            continue;
        }
        if (joint && !key.empty()) key += '-';
        joint = false;
        if (c == '\xC3' && i + 1 < text.size()) {
            if (const char letter = Unaccented(static_cast<unsigned char>(text[i + 1]))) {
                key += letter;
                ++i;
                continue;
            }
        }
        key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

std::string ColumnKey(std::string_view name) {
    // A unit at the end: "(W)" or "[W]", after the name.
    while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
    if (!name.empty() && (name.back() == ')' || name.back() == ']')) {
        const char open = name.back() == ')' ? '(' : '[';
        const std::size_t start = name.rfind(open);
        if (start != std::string_view::npos) {
            const std::string key = WordKey(name.substr(0, start));
            if (!key.empty()) return key;
        }
    }
    return WordKey(name);
}

ColumnMeaning ColumnNamed(std::string_view name) {
    using Kind = ColumnMeaning::Kind;
    const std::string key = ColumnKey(name);
    ColumnMeaning meaning;
    if (key.empty()) return meaning;
    for (const InputColumn& column : InputColumns()) {
        std::optional<Language> language;
        if (key == column.english) {
            language = Language::English;
        } else if (key == WordKey(column.portuguese.written) ||
                   std::any_of(column.portuguese.others.begin(), column.portuguese.others.end(),
                               [&](std::string_view other) { return key == WordKey(other); })) {
            language = Language::Portuguese;
        }
        if (!language) continue;
        meaning.kind = column.kind;
        meaning.input = column.input;
        meaning.canonical = column.english;
        meaning.language = language;
        return meaning;
    }
    for (std::size_t i = 0; i < kEnglishResults.size(); ++i) {
        std::optional<Language> language;
        if (key == WordKey(kEnglishResults[i])) {
            language = Language::English;
        } else if (key == ColumnKey(kPortugueseResults[i])) {
            language = Language::Portuguese;
        } else {
            continue;
        }
        meaning.kind = Kind::Result;
        meaning.canonical = kEnglishResults[i];
        meaning.language = language;
        return meaning;
    }
    return meaning;
}

const std::vector<std::string_view>& ResultColumnNames(Language language) {
    return language == Language::Portuguese ? kPortugueseResults : kEnglishResults;
}

const std::vector<std::string_view>& TemplateColumnNames(Language language) {
    static const std::vector<std::string_view> english = [] {
        std::vector<std::string_view> names;
        for (const InputColumn& column : InputColumns()) names.push_back(column.english);
        return names;
    }();
    static const std::vector<std::string_view> portuguese = [] {
        std::vector<std::string_view> names;
        for (const InputColumn& column : InputColumns()) names.push_back(column.portuguese.written);
        return names;
    }();
    return language == Language::Portuguese ? portuguese : english;
}

std::optional<std::string_view> ClosestColumnName(std::string_view name) {
    const std::string key = ColumnKey(name);
    std::optional<std::string_view> best;
    std::size_t bestDistance = 0;
    const auto consider = [&](std::string_view candidate) {
        const std::size_t distance = EditDistance(key, ColumnKey(candidate));
        if (!best || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    };
    for (const InputColumn& column : InputColumns()) {
        consider(column.english);
        consider(column.portuguese.written);
        for (const std::string_view other : column.portuguese.others) consider(other);
    }
    // Close means a slip of one or two keys in a name long enough to be
    // recognisable through them.
    if (!best || bestDistance > 2 || bestDistance * 3 > key.size()) return std::nullopt;
    return best;
}

Language MessageLanguage() {
    // TRANSLATORS: the language of the catalogue, as a two-letter code: "pt"
    // makes an empty rig file (--template) and a header that names no column
    // in a language of its own come out in Portuguese.
    return std::strcmp(TrC("language of the batch words", "en"), "pt") == 0 ? Language::Portuguese
                                                                            : Language::English;
}

std::vector<int> ProcessorRowsHolding(std::string_view text) {
    std::vector<int> rows;
    const std::string key = WordKey(text);
    if (key.empty()) return rows;
    for (std::size_t row = 0; row < kProcessorRows.size(); ++row) {
        if (WordKey(kProcessorRows[row].listText).find(key) != std::string::npos) {
            rows.push_back(static_cast<int>(row));
        }
    }
    return rows;
}

std::optional<int> ChoiceValue(Input input, std::string_view text) {
    switch (input) {
        case Input::Transducer:
            return ChoiceFrom(kTransducerWords, text);
        case Input::Compression:
            return ChoiceFrom(kCompressionWords, text);
        case Input::Processor: {
            // A row number is one digit, blanks around it aside: "2", not
            // "02" or "+2"; digits alone are never a part of a name, so "9"
            // is no row rather than a part of two names.
            std::string_view trimmed = text;
            while (!trimmed.empty() && IsBlank(trimmed.front())) trimmed.remove_prefix(1);
            while (!trimmed.empty() && IsBlank(trimmed.back())) trimmed.remove_suffix(1);
            if (trimmed.size() == 1 && trimmed[0] >= '0' &&
                static_cast<std::size_t>(trimmed[0] - '0') < kProcessorRows.size()) {
                return trimmed[0] - '0';
            }
            if (std::all_of(trimmed.begin(), trimmed.end(),
                            [](char c) { return c >= '0' && c <= '9'; })) {
                return std::nullopt;
            }
            const std::vector<int> rows = ProcessorRowsHolding(trimmed);
            if (rows.size() == 1) return rows.front();
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace limitcalc::cli
