#pragma once

#include <functional>
#include <type_traits>

// Stores `value` in an observed field of `owner` and emits the field's change
// signal `changed` (a member signal without arguments) only when the value
// differs. Returns whether it changed.
template <typename T, typename Owner, typename Signal>
bool assignAndNotify(T& field, const std::type_identity_t<T>& value, Owner* owner, Signal changed)
{
    if (field == value)
        return false;
    field = value;
    std::invoke(changed, owner);
    return true;
}
