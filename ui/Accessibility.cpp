#include "Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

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

// A drop-down box: Qt's own interface, but named by the box's accessible
// name. Its children are the list, then the box's text field.
class DropDownAccessible : public QAccessibleWidget {
public:
    explicit DropDownAccessible(DropDown* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && !widget()->accessibleName().isEmpty()) {
            return widget()->accessibleName();
        }
        if (kind == QAccessible::Value || kind == QAccessible::Name) return Box()->currentText();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Box()->view()->isVisible();
        s.editable = Box()->isEditable();
        return s;
    }

    int childCount() const override { return Box()->lineEdit() != nullptr ? 2 : 1; }

    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(Box()->view());
        if (index == 1 && Box()->lineEdit() != nullptr) {
            return QAccessible::queryAccessibleInterface(Box()->lineEdit());
        }
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        if (child->object() == Box()->view()) return 0;
        if (Box()->lineEdit() != nullptr && child->object() == Box()->lineEdit()) return 1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        QLineEdit* edit = Box()->lineEdit();
        if (edit != nullptr && edit->isVisible() &&
            QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y)) {
            return child(1);
        }
        return nullptr;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) {
            if (Box()->view()->isVisible()) {
                Box()->hidePopup();
            } else {
                Box()->showPopup();
            }
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    DropDown* Box() const { return static_cast<DropDown*>(widget()); }
};

QAccessibleInterface* ControlsFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(Panel::staticMetaObject.className())) {
        if (auto* panel = qobject_cast<Panel*>(object)) return new PanelAccessible(panel);
    }
    if (className == QLatin1String(DropDown::staticMetaObject.className())) {
        if (auto* box = qobject_cast<DropDown*>(object)) return new DropDownAccessible(box);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(ControlsFactory);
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
