#pragma once

#include "services/properties/PropertyColumn.h"

#include <optional>

namespace LayoutKeys {

// The key of the column a board or calendar lays files out by: `stored`
// when a column with that key has `type`, else the first column of `type`.
inline std::optional<QString> chosen(const std::optional<QString>& stored, const QList<PropertyColumn>& columns,
                                     PropertyType type)
{
    if (stored) {
        for (const PropertyColumn& column : columns)
            if (column.key == *stored && column.type == type)
                return stored;
    }
    for (const PropertyColumn& column : columns)
        if (column.type == type)
            return column.key;
    return std::nullopt;
}

} // namespace LayoutKeys
