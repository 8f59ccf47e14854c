#pragma once

#include "services/properties/PropertyValue.h"

#include <QString>
#include <optional>

// One property value in a table row: text and numbers are typed into the
// cell, a checkbox flips with a click, dates and options open the property
// editor below the cell. `TableRow` draws it; this holds its rules.
struct TableCell {
    static constexpr int height = 34;
    static constexpr int inset = 10;
    static constexpr qreal hoverOpacity = 0.6;
    static constexpr qreal outlineWidth = 1.5;

    // How a cell of `type` is edited.
    enum class Editing { inline_, toggle, popover };
    static Editing editing(PropertyType type);

    // The text the inline field starts from.
    static QString initialText(const std::optional<PropertyValue>& value);

    // What committing the field's report writes: nothing (no value), or the
    // new value (none removes the property). Escape, an empty text on an
    // empty cell and an unchanged value write nothing.
    using Write = std::optional<std::optional<PropertyValue>>;
    static Write commit(PropertyType type, const std::optional<PropertyValue>& value,
                        const std::optional<QString>& typed);
};
