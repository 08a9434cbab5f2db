#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace limitcalc::cli {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the bytes
// there are not one (overlong forms, surrogates and values above U+10FFFF
// included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

// The code point of the character at text[i] when it is one that reorders or
// breaks the lines a terminal shows: a bidirectional embedding, override or
// isolate (U+202A to U+202E, U+2066 to U+2069) or the line or paragraph
// separator (U+2028, U+2029); 0 for any other. Each is three bytes of UTF-8.
//   ("\xe2\x80\xae", 0) -> 0x202E    ("é", 0) -> 0
unsigned LayoutControlAt(std::string_view text, std::size_t i);

// Whether the sequence at text[i], which begins with a byte of 0x80 or more
// and is `length` bytes of UTF-8 by Utf8SequenceLength (0: none), must be
// escaped to be read safely: it is not UTF-8, or it is a C1 control (U+0080
// to U+009F) or a character of LayoutControlAt.
bool EscapedSequence(std::string_view text, std::size_t i, std::size_t length);

// Appends "\u" and the four lowercase hex digits of `code` (up to U+FFFF).
void AppendUnicodeEscape(std::string& out, unsigned code);

// Appends user text so that a terminal shows it and does nothing else with it:
// control characters (C0 except tab, DEL, and the C1 range U+0080 to U+009F)
// and bytes that are not valid UTF-8 are written as "\x" and two lowercase hex
// digits per byte, as GNU tools quote file names; the characters of
// LayoutControlAt and the spaces a terminal shows as plain ones or not at all
// (U+00A0, U+202F, U+200B, U+FEFF) as "\u" and four lowercase hex digits; a
// backslash twice,
// so that a "\x1b" typed by the user reads "\\x1b" and differs from an escaped
// ESC. Everything else is kept as it is.
//   "a\x1b[2Kb" -> "a\\x1b[2Kb"    "\xff" -> "\\xff"    "\xc2\x9b" -> "\\xc2\\x9b"
//   "\xe2\x80\xae" (U+202E) -> "\\u202e"    "C:\\x1b" -> "C:\\\\x1b"    "é\tñ" -> "é\tñ"
void AppendVisible(std::string& out, std::string_view text);
std::string VisibleText(std::string_view text);

// Appends user text as a CSV field's content shows it (the field is quoted
// when it holds a line break): as AppendVisible, but a line break (LF, CR)
// and a backslash are kept as they are, so that the text read back and
// written again comes out the same.
//   "a\\b\nc\x1b" -> "a\\b\nc\\x1b"    "\\x1b" -> "\\x1b"
void AppendCsvText(std::string& out, std::string_view text);

}  // namespace limitcalc::cli
