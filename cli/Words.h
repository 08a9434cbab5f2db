#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Options.h"

namespace limitcalc::cli {

// The languages of a batch file's words: its column names and choice words.
enum class Language { English, Portuguese };

// A word as the tool compares it: without blanks around, in lower case,
// without accents on Latin letters, and with each run of '-', '_' and blanks
// between words made one '-'.
//   "Unit Power" -> "unit-power"    " Potência_do  falante " -> "potencia-do-falante"
//   "MÁXIMA" -> "maxima"
std::string WordKey(std::string_view text);

// A column name as the tool compares it: WordKey of it without a unit in
// parentheses or brackets at its end.
//   "Potência (W)" -> "potencia"    "Unit Power [W]" -> "unit-power"    "(W)" -> "(w)"
std::string ColumnKey(std::string_view name);

// What a header's column name stands for.
struct ColumnMeaning {
    enum class Kind { Unknown, Input, Name, Result };
    Kind kind = Kind::Unknown;
    Input input = Input::Impedance;  // for Kind::Input
    // The name the tool knows the column by, in English whatever the file's
    // language: the input's option name, "name", or the result column's name.
    std::string_view canonical;
    // The one language the name belongs to; none for a name both share
    // ("attack_ms", "driver").
    std::optional<Language> language;
};

// The meaning of a header's column name, in English or in Portuguese.
//   "Potência do falante (W)" -> Input UnitPower, "unit-power", Portuguese
//   "Nome" -> Name, "name", Portuguese    "attack_ms" -> Result, "attack_ms", no language
//   "ohms" -> Unknown
ColumnMeaning ColumnNamed(std::string_view name);

// The names of the columns the tool writes after the input columns: the
// window's five texts, the figures behind them, and the error; 14 in all.
//   ResultColumnNames(English)[0] == "impedance_text"
const std::vector<std::string_view>& ResultColumnNames(Language language);

// The header of an empty rig file: "name" and the ten inputs in their order.
//   TemplateColumnNames(Portuguese)[1] == "impedância"
const std::vector<std::string_view>& TemplateColumnNames(Language language);

// The known column name closest to an unknown one, for a suggestion.
//   "impedence" -> "impedance"    "potencia do falnte" -> "potência do falante"
std::optional<std::string_view> ClosestColumnName(std::string_view name);

// The language of the messages, as the message catalogue in use says.
Language MessageLanguage();

// What a choice's text stands for: the transducer list's row (0 loudspeaker,
// 1 driver), the compression (0 half, 1 max) or the processor list's row.
// The words are compared as WordKey compares them, in English or Portuguese;
// a processor is its row number or its name as the list writes it, or a part
// of it that only one row holds. nullopt for any other text, and for an input
// that is no choice.
//   (Transducer, " Driver ") -> 1    (Compression, "Máxima") -> 1
//   (Processor, "DCX") -> 2    (Processor, "BEHRINGER - DCX 2496") -> 2
//   (Processor, "8") -> nullopt
std::optional<int> ChoiceValue(Input input, std::string_view text);

// The processor rows whose names hold the text as a part (compared as
// WordKey compares them), for a text that names more than one of them.
//   "D" -> {1, 2, 3, 4}
std::vector<int> ProcessorRowsHolding(std::string_view text);

}  // namespace limitcalc::cli
