// Raw values of the small enumerations of the window and tab models.
#include "records/CustomizeTab.h"
#include "records/DocumentMode.h"
#include "records/PaneEdge.h"

namespace {

// Finds a case by asking each one for its own rawValue(), so the switches below serve both
// directions and cannot disagree with the parsing. The comparison is exact, including upper and
// lower case: "Edit" finds a document mode, "edit" finds none. If two cases had the same text, the
// first in allCases() would win.
template <typename T>
std::optional<T> caseWithRawValue(const QString& rawValue)
{
    for (const T value : T::allCases()) {
        if (value.rawValue() == rawValue)
            return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<PaneEdge> PaneEdge::fromRawValue(const QString& rawValue)
{
    return caseWithRawValue<PaneEdge>(rawValue);
}

QString PaneEdge::rawValue() const
{
    switch (m_value) {
    case left:
        return QStringLiteral("left");
    case right:
        return QStringLiteral("right");
    case top:
        return QStringLiteral("top");
    case bottom:
        return QStringLiteral("bottom");
    }
    // Reached only if m_value holds none of the cases above. The switch has no default label, so
    // compilers can warn about a case added without a text.
    return QStringLiteral("right");
}

std::optional<DocumentMode> DocumentMode::fromRawValue(const QString& rawValue)
{
    return caseWithRawValue<DocumentMode>(rawValue);
}

QString DocumentMode::rawValue() const
{
    switch (m_value) {
    case preview:
        return QStringLiteral("Preview");
    case edit:
        return QStringLiteral("Edit");
    case split:
        return QStringLiteral("Split");
    }
    return QStringLiteral("Preview");
}

std::optional<CustomizeTab> CustomizeTab::fromRawValue(const QString& rawValue)
{
    return caseWithRawValue<CustomizeTab>(rawValue);
}

QString CustomizeTab::rawValue() const
{
    switch (m_value) {
    case sidebar:
        return QStringLiteral("Sidebar");
    case appearance:
        return QStringLiteral("Appearance");
    case general:
        return QStringLiteral("General");
    case learn:
        return QStringLiteral("Learn");
    }
    return QStringLiteral("Sidebar");
}
