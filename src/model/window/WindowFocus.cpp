/*
 * Keeps one optional focus target, ignoring a set to the value it already holds and telling
 * observers which target came before.
 */
#include "model/window/WindowFocus.h"

// `m_value` is already new when the signal goes out, so a slot can compare it with the previous
// target it receives.
void WindowFocus::setValue(const std::optional<FocusTarget>& target)
{
    if (target == m_value)
        return;
    const std::optional<FocusTarget> previous = m_value;
    m_value = target;
    emit changed(previous);
}

Binding<std::optional<FocusTarget>> WindowFocus::binding()
{
    return {[this] { return m_value; }, [this](const std::optional<FocusTarget>& target) { setValue(target); }};
}
