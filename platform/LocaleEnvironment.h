#pragma once

namespace limitcalc::platform {

// The decimal separator of the numeric locale that the environment names
// (LC_ALL, else LC_NUMERIC, else LANG), read without changing the process's
// locale, so it is safe while other threads run. '.' when that locale does not
// exist or its decimal point is not exactly one byte.
//   LC_NUMERIC=pt_BR.UTF-8 LANG=xx_YY -> ','    LC_ALL=C -> '.'
//   LC_ALL=xx_NO.SUCH LC_NUMERIC=pt_BR.UTF-8 -> '.' (LC_ALL wins, and is unknown)
char SeparatorFromEnvironment();

// Sets the process's locale from the environment. The C library refuses the
// whole request when any one category names a locale it does not have; then
// each category is set on its own, so the valid ones still apply and the
// others stay as they were. Returns whether every category was set.
// Call it once at start, before other threads exist.
bool SetLocaleFromEnvironment();

}  // namespace limitcalc::platform
