#pragma once

// The window's label widths are laid out for Arial. Where Arial is missing, a
// family with the same metrics stands in for it and for "MS Sans Serif", so
// that the texts keep the widths the layout was made for (fontconfig alone
// would give "MS Sans Serif" the wider DejaVu Sans, and labels would overlap).

#include <QString>
#include <QStringList>

namespace limitcalc::ui {

// The first of Arial, Liberation Sans and Arimo that is among `installed`
// (compared without case), as written there; "" when none is.
//   {"DejaVu Sans", "Liberation Sans"} -> "Liberation Sans"    {"DejaVu Sans"} -> ""
QString MetricCompatibleFamily(const QStringList& installed);

// Makes the metric-compatible family stand in for "Arial" and "MS Sans Serif"
// where those are not installed. When no such family is installed at all,
// says once on stderr which font is missing and which package brings it; the
// window then comes up with whatever font fontconfig gives.
void InstallLayoutFont();

// The notice printed when no metric-compatible family is installed.
QString MissingLayoutFontNotice();

}  // namespace limitcalc::ui
