#include "LocaleEnvironment.h"

#include <langinfo.h>
#include <locale.h>

#include "NumberText.h"

namespace limitcalc::platform {

char SeparatorFromEnvironment() {
    // "" asks for the locale the environment gives this one category; a
    // separate locale object leaves the process's own untouched.
    const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr)) return '.';
    const char separator = SeparatorFromDecimalPoint(nl_langinfo_l(RADIXCHAR, numeric));
    freelocale(numeric);
    return separator;
}

bool SetLocaleFromEnvironment() {
    if (setlocale(LC_ALL, "") != nullptr) return true;
    bool all = true;
    static constexpr int kCategories[] = {
        LC_CTYPE, LC_NUMERIC, LC_TIME,    LC_COLLATE,   LC_MONETARY,    LC_MESSAGES,
#ifdef LC_IDENTIFICATION  // the C library's further categories
        LC_PAPER, LC_NAME,    LC_ADDRESS, LC_TELEPHONE, LC_MEASUREMENT, LC_IDENTIFICATION,
#endif
    };
    for (const int category : kCategories) {
        if (setlocale(category, "") == nullptr) all = false;
    }
    return all;
}

}  // namespace limitcalc::platform
