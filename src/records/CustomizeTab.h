/*
 * Ties each settings tab to its text through one table that both conversions and the case list
 * read, so a new tab needs a row there and a higher count in the table type and in `allCases`.
 */
#pragma once

#include "support/RawValues.h"

#include <QHashFunctions>
#include <QString>
#include <array>
#include <optional>

// The tabs of the settings sheet.
enum class CustomizeTab : quint8 { sidebar, appearance, general, learn };

namespace CustomizeTabs {

inline constexpr RawValueTable<CustomizeTab, 4> rawValues{{
    {CustomizeTab::sidebar, u"Sidebar"},
    {CustomizeTab::appearance, u"Appearance"},
    {CustomizeTab::general, u"General"},
    {CustomizeTab::learn, u"Learn"},
}};
static_assert(RawValues::isComplete(rawValues));

inline QString rawValue(CustomizeTab tab) { return RawValues::rawValue(rawValues, tab); }
inline std::optional<CustomizeTab> fromRawValue(QStringView text) { return RawValues::caseWithRawValue(rawValues, text); }
constexpr std::array<CustomizeTab, 4> allCases() { return RawValues::allCases(rawValues); }

} // namespace CustomizeTabs

inline size_t qHash(CustomizeTab tab, size_t seed = 0)
{
    // The cast picks Qt's overload for int; without it the call would find this function again and
    // recurse without end.
    return qHash(int(tab), seed);
}
