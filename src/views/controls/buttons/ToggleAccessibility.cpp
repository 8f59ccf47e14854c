#include "views/controls/buttons/ToggleAccessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A button that can be on or off, read with its value "On" or "Off".
class AccessibleToggle : public QAccessibleWidget {
public:
    AccessibleToggle(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? button()->text() : name;
        }
        case QAccessible::Value:
            return button()->isChecked() ? QStringLiteral("On") : QStringLiteral("Off");
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State result = QAccessibleWidget::state();
        result.checkable = true;
        result.checked = button()->isChecked();
        return result;
    }

    QStringList actionNames() const override { return {toggleAction()}; }

    void doAction(const QString& name) override
    {
        if (name == toggleAction() || name == pressAction())
            button()->click();
    }
};

// Qt asks the factory about every object, including those of library classes
// whose type information is hidden (QtWebEngine's); UBSan's vptr check cannot
// verify calls on those and reports them falsely.
__attribute__((no_sanitize("vptr")))
QAccessibleInterface* toggleAccessibleFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("TollinSwitch"))
        return new AccessibleToggle(widget, QAccessible::Button);
    if (className == QLatin1String("TollinCheckbox"))
        return new AccessibleToggle(widget, QAccessible::CheckBox);
    return nullptr;
}

} // namespace

namespace ToggleAccessibility {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(toggleAccessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace ToggleAccessibility
