#include "LayoutFont.h"

#include <QFont>
#include <QFontDatabase>

#include <cstdio>

namespace limitcalc::ui {

namespace {

// Arial itself, then the families made with its metrics.
const char* const kMetricCompatible[] = {"Arial", "Liberation Sans", "Arimo"};

}  // namespace

QString MetricCompatibleFamily(const QStringList& installed) {
    for (const char* wanted : kMetricCompatible) {
        for (const QString& family : installed) {
            if (family.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0) return family;
        }
    }
    return {};
}

QString MissingLayoutFontNotice() {
    return QStringLiteral(
        "limitcalc: no font with the metrics of Arial is installed (Arial, Liberation Sans or "
        "Arimo), so the window's texts may overlap or be cut; the package fonts-liberation2 "
        "brings Liberation Sans.\n");
}

void InstallLayoutFont() {
    // The installed families are looked up in the plain list: hasFamily()
    // would also resolve fontconfig aliases, which costs milliseconds at start.
    const QStringList installed = QFontDatabase::families();
    const QString standIn = MetricCompatibleFamily(installed);
    if (standIn.isEmpty()) {
        static bool told = false;
        if (!told) {
            told = true;
            std::fputs(MissingLayoutFontNotice().toLocal8Bit().constData(), stderr);
        }
        return;
    }
    for (const char* family : {"Arial", "MS Sans Serif"}) {
        const QString name = QString::fromLatin1(family);
        if (!installed.contains(name, Qt::CaseInsensitive) &&
            !QFont::substitutes(name).contains(standIn)) {
            QFont::insertSubstitution(name, standIn);
        }
    }
}

}  // namespace limitcalc::ui
