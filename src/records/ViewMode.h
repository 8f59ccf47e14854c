#pragma once

#include "support/RawValues.h"

#include <QHashFunctions>
#include <QString>
#include <array>
#include <optional>

// How a pane shows its items: an icon grid, a list, Miller columns or a table.
// Stored by its raw value ("grid", "list", "columns", "table").
enum class ViewMode : quint8 { grid, list, columns, table };

namespace ViewModes {

inline constexpr RawValueTable<ViewMode, 4> rawValues{{
    {ViewMode::grid, u"grid"},
    {ViewMode::list, u"list"},
    {ViewMode::columns, u"columns"},
    {ViewMode::table, u"table"},
}};
static_assert(RawValues::isComplete(rawValues));

inline QString rawValue(ViewMode mode) { return RawValues::rawValue(rawValues, mode); }
// The mode with this raw value; nothing for any other text.
inline std::optional<ViewMode> fromRawValue(QStringView text) { return RawValues::caseWithRawValue(rawValues, text); }
constexpr std::array<ViewMode, 4> allCases() { return RawValues::allCases(rawValues); }

} // namespace ViewModes

inline size_t qHash(ViewMode mode, size_t seed = 0)
{
    return qHash(int(mode), seed);
}
