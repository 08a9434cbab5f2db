#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace limitcalc::cli {

// The tool's own texts go through the C library's gettext, in the message
// catalogue "limitcalc-cli"; the calculator core's texts never do, so the
// terminal shows them byte for byte as the window does. Until
// StartMessages() has run (as in the tests of the parts), every text is its
// English original.

// The catalogue's domain.
inline constexpr const char* kMessageDomain = "limitcalc-cli";

// Binds the domain to the running program's catalogues: those in "locale"
// next to it in a build tree, else the installed share/locale beside its bin
// folder, else those in the folder configured at build time. Texts come out
// in UTF-8 whatever the locale's character set. Call once, after the locale
// has been set.
void StartMessages();

// The text in the language of LC_MESSAGES (LANGUAGE honoured as gettext
// honours it).
//   Tr("unexpected argument %s") under pt_BR -> "argumento inesperado %s"
const char* Tr(const char* text);
// The same for a text that depends on a count.
//   TrN("%s field", "%s fields", 2) -> "%s fields"
const char* TrN(const char* singular, const char* plural, unsigned long count);
// The same for a text whose meaning a context makes clear ("column" for a
// column name).
//   TrC("language of the batch words", "en") under pt_BR -> "pt"
const char* TrC(const char* context, const char* text);

// A text put in the catalogue whose translation is looked up later, by Tr.
//   constexpr const char* kReason = TrLater("field longer than 1 MiB");
constexpr const char* TrLater(const char* text) { return text; }
// The same for a text that depends on a count, looked up later by TrN.
struct PluralTexts {
    const char* singular;
    const char* plural;
};
constexpr PluralTexts TrLaterN(const char* singular, const char* plural) {
    return {singular, plural};
}

// The pattern with each "%s" replaced by the next argument, or "%N$s" by the
// N-th (so a translation may change their order), and "%%" by '%'.
//   Format("%2$s, %1$s", {"a", "b"}) -> "b, a"    Format("%s%%", {"5"}) -> "5%"
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments);

}  // namespace limitcalc::cli
