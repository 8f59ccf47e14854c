#pragma once

#include <QHashFunctions>
#include <QString>
#include <array>
#include <optional>

// An edge of a pane at which the pane grid grows: `left` and `right` add a
// column, `top` and `bottom` add a pane to the pane's column.
class PaneEdge {
public:
    enum Value : quint8 { left, right, top, bottom };

    constexpr PaneEdge(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static std::optional<PaneEdge> fromRawValue(const QString& rawValue);
    QString rawValue() const;

    static constexpr std::array<PaneEdge, 4> allCases() { return {left, right, top, bottom}; }

private:
    Value m_value;
};

inline size_t qHash(PaneEdge edge, size_t seed = 0)
{
    return qHash(int(PaneEdge::Value(edge)), seed);
}
