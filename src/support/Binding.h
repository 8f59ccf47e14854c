#pragma once

#include <functional>
#include <memory>
#include <utility>

// A two-way link to a value its owner keeps: read it with get(), write it
// with set(). Controls that edit a caller's value (a menu's choice, a panel
// size) hold one instead of a copy of the value.
template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;

    // Bound to a variable that outlives the binding.
    static Binding to(T& variable)
    {
        return {[&variable] { return variable; }, [&variable](const T& value) { variable = value; }};
    }

    // Bound to a value of its own, shared by the copies of the binding.
    static Binding holding(T initial)
    {
        auto value = std::make_shared<T>(std::move(initial));
        return {[value] { return *value; }, [value](const T& next) { *value = next; }};
    }
};
