#include "PanelAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "Controls.h"

namespace limitcalc::ui {

namespace {

class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(Panel* panel) : QAccessibleWidget(panel) {}

    // Decided when asked: the interface may be made while the window is
    // still being built, before the panel has its children.
    QAccessible::Role role() const override {
        return childCount() == 0 ? QAccessible::StaticText : QAccessible::Pane;
    }

    QString text(QAccessible::Text kind) const override {
        const QString caption = static_cast<const Panel*>(widget())->Caption();
        // Qt's AT-SPI bridge passes value changes on only for numeric values;
        // the description carries the caption to screen readers there.
        if (kind == QAccessible::Value || kind == QAccessible::Description) {
            return caption;
        }
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return caption;
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* PanelFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(Panel::staticMetaObject.className())) {
        if (auto* panel = qobject_cast<Panel*>(object)) return new PanelAccessible(panel);
    }
    return nullptr;
}

}  // namespace

void InstallPanelAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(PanelFactory);
        return true;
    }();
    (void)installed;
}

void NotifyPanelCaptionChanged(Panel* panel) {
    QAccessibleValueChangeEvent value(panel, panel->Caption());
    QAccessible::updateAccessibility(&value);
    QAccessibleEvent description(panel, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
}

}  // namespace limitcalc::ui
