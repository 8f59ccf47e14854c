#pragma once

#include "records/FocusTarget.h"
#include "support/Binding.h"

#include <QObject>
#include <optional>

// A window's keyboard-focus slot: which of its views should hold the keyboard
// (a pane's file list, the palette, the settings sheet), or none. Views that
// take focus set their own value when they get the keyboard and clear it when
// they lose it, and take the keyboard when the slot names them. Main thread.
class WindowFocus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<FocusTarget>& value() const { return m_value; }
    // Notifies only when the value changes.
    void setValue(const std::optional<FocusTarget>& target);
    Binding<std::optional<FocusTarget>> binding();

signals:
    void changed(const std::optional<FocusTarget>& previous);

private:
    std::optional<FocusTarget> m_value;
};
