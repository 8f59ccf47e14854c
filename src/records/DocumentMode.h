/*
 * Gives each document mode its text, and the mode back from a text, out of a single table, so both
 * directions and the list of cases change together.
 */
#pragma once

#include "support/RawValues.h"

#include <QHashFunctions>
#include <QString>
#include <array>
#include <optional>

// How the preview panel shows a document that can be edited.
enum class DocumentMode : quint8 { preview, edit, split };

namespace DocumentModes {

inline constexpr RawValueTable<DocumentMode, 3> rawValues{{
    {DocumentMode::preview, u"Preview"},
    {DocumentMode::edit, u"Edit"},
    {DocumentMode::split, u"Split"},
}};
// Stops the build when `isComplete` rejects the table, instead of leaving the mistake to show at
// run time.
static_assert(RawValues::isComplete(rawValues));

inline QString rawValue(DocumentMode mode) { return RawValues::rawValue(rawValues, mode); }
inline std::optional<DocumentMode> fromRawValue(QStringView text) { return RawValues::caseWithRawValue(rawValues, text); }
constexpr std::array<DocumentMode, 3> allCases() { return RawValues::allCases(rawValues); }

} // namespace DocumentModes

inline size_t qHash(DocumentMode mode, size_t seed = 0)
{
    // As an int the mode goes to Qt's own overload, not back into this one.
    return qHash(int(mode), seed);
}
