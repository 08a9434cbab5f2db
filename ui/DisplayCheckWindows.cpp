// Windows: a desktop session always has a display for Qt's Windows platform
// plug-in, so there is nothing to check before the application starts.
#include "DisplayCheck.h"

namespace limitcalc::ui {

bool DisplayAvailable() { return true; }
void EndDisplayCheck() {}
void DisplayStarted() {}

}  // namespace limitcalc::ui
