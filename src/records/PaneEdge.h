#pragma once

#include "support/RawValues.h"

#include <QHashFunctions>
#include <QString>
#include <array>
#include <optional>

// An edge of a pane at which the pane grid grows: `left` and `right` add a
// column, `top` and `bottom` add a pane to the pane's column.
enum class PaneEdge : quint8 { left, right, top, bottom };

namespace PaneEdges {

inline constexpr RawValueTable<PaneEdge, 4> rawValues{{
    {PaneEdge::left, u"left"},
    {PaneEdge::right, u"right"},
    {PaneEdge::top, u"top"},
    {PaneEdge::bottom, u"bottom"},
}};
static_assert(RawValues::isComplete(rawValues));

inline QString rawValue(PaneEdge edge) { return RawValues::rawValue(rawValues, edge); }
inline std::optional<PaneEdge> fromRawValue(QStringView text) { return RawValues::caseWithRawValue(rawValues, text); }
constexpr std::array<PaneEdge, 4> allCases() { return RawValues::allCases(rawValues); }

} // namespace PaneEdges

inline size_t qHash(PaneEdge edge, size_t seed = 0)
{
    return qHash(int(edge), seed);
}
