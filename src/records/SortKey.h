/*
 * Defines the sort keys and ties them to their stored texts in one compile-time table, which the
 * lookups in both directions and the list of cases share.
 */
#pragma once

#include "support/RawValues.h"

#include <QString>
#include <array>
#include <optional>

// What a pane sorts by. Stored by its raw value.
enum class SortKey : quint8 { name, modified, size, kind };

namespace SortKeys {

inline constexpr RawValueTable<SortKey, 4> rawValues{{
    {SortKey::name, u"name"},
    {SortKey::modified, u"modified"},
    {SortKey::size, u"size"},
    {SortKey::kind, u"kind"},
}};
// Stops the build when the table does not pass `isComplete`.
static_assert(RawValues::isComplete(rawValues));

inline QString rawValue(SortKey key) { return RawValues::rawValue(rawValues, key); }
inline std::optional<SortKey> fromRawValue(QStringView text) { return RawValues::caseWithRawValue(rawValues, text); }
constexpr std::array<SortKey, 4> allCases() { return RawValues::allCases(rawValues); }

} // namespace SortKeys
