#pragma once

// Windows keeps the user's regional settings (Control Panel, Region) apart
// from the C library's locale: the window and the terminal tool read them
// here, where on other systems they read the POSIX locale variables
// (LocaleEnvironment.h, which on Windows reads these settings too).

#ifdef _WIN32

#include <string>

namespace limitcalc::platform {

// The user's date and time pictures and AM/PM designators, in UTF-8, as
// Windows gives them (GetLocaleInfoEx for the user's default locale, with the
// user's own changes): {"dd/MM/yyyy", "HH:mm:ss", "", ""} on a Brazilian
// Windows, {"M/d/yyyy", "h:mm:ss tt", "AM", "PM"} on an American one.
struct RegionalTimeFormats {
    std::string shortDate;
    std::string longTime;
    std::string am;
    std::string pm;
};
RegionalTimeFormats UserTimeFormats();

// The user's decimal symbol, in UTF-8 ("," on a Brazilian Windows).
std::string UserDecimalSymbol();

// A UTF-16 text of Windows in UTF-8, and back; ill-formed UTF-16 (an
// unpaired surrogate) gives U+FFFD in its place.
std::string Utf8FromWide(const wchar_t* text);
std::wstring WideFromUtf8(const std::string& text);

}  // namespace limitcalc::platform

#endif
