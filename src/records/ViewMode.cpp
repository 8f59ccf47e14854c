/*
 * Maps each view mode to its stored text, and back by comparing the text with `rawValue()` of each
 * case; the match is exact, including upper and lower case.
 */
#include "records/ViewMode.h"

std::optional<ViewMode> ViewMode::fromRawValue(const QString& rawValue)
{
    for (const ViewMode mode : allCases()) {
        if (mode.rawValue() == rawValue)
            return mode;
    }
    return std::nullopt;
}

QString ViewMode::rawValue() const
{
    switch (m_value) {
    case grid:
        return QStringLiteral("grid");
    case list:
        return QStringLiteral("list");
    case columns:
        return QStringLiteral("columns");
    case table:
        return QStringLiteral("table");
    }
    return QStringLiteral("list");
}
