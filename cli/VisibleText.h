#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace limitcalc::cli {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the bytes
// there are not one (overlong forms, surrogates and values above U+10FFFF
// included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

// Appends user text so that a terminal shows it and does nothing else with it:
// control characters (C0 except tab, DEL, and the C1 range U+0080 to U+009F)
// and bytes that are not valid UTF-8 are written as "\x" and two lowercase hex
// digits per byte, as GNU tools quote file names; everything else, backslashes
// included, is kept as it is.
//   "a\x1b[2Kb" -> "a\\x1b[2Kb"    "\xff" -> "\\xff"    "\xc2\x9b" -> "\\xc2\\x9b"
//   "é\tñ" -> "é\tñ"
void AppendVisible(std::string& out, std::string_view text);
std::string VisibleText(std::string_view text);

}  // namespace limitcalc::cli
