#include "RegionalSettings.h"

#include <windows.h>

#include "LocaleEnvironment.h"
#include "NumberText.h"

namespace limitcalc::platform {

namespace {

std::string UserLocaleInfo(LCTYPE what) {
    // LOCALE_NAME_USER_DEFAULT includes the changes the user made in the
    // regional settings, read afresh on every call.
    wchar_t text[LOCALE_NAME_MAX_LENGTH * 4] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, text, static_cast<int>(std::size(text))) <=
        0) {
        return {};
    }
    return Utf8FromWide(text);
}

}  // namespace

std::string Utf8FromWide(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string result(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    result.pop_back();  // the terminating null
    return result;
}

std::wstring WideFromUtf8(const std::string& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, result.data(), length);
    return result;
}

RegionalTimeFormats UserTimeFormats() {
    return {UserLocaleInfo(LOCALE_SSHORTDATE), UserLocaleInfo(LOCALE_STIMEFORMAT),
            UserLocaleInfo(LOCALE_S1159), UserLocaleInfo(LOCALE_S2359)};
}

std::string UserDecimalSymbol() { return UserLocaleInfo(LOCALE_SDECIMAL); }

// The regional settings' decimal symbol; '.' where it is not one byte.
char SeparatorFromEnvironment() { return SeparatorFromDecimalPoint(UserDecimalSymbol().c_str()); }

// The C runtime's locale from the user's settings ("" is the user's default
// there); a failure leaves it at "C".
bool SetLocaleFromEnvironment() { return setlocale(LC_ALL, "") != nullptr; }

}  // namespace limitcalc::platform
