#pragma once

#include <QHashFunctions>
#include <QString>
#include <array>
#include <optional>

// How a pane shows its items: an icon grid, a list, Miller columns or a table.
// Stored by its raw value ("grid", "list", "columns", "table").
class ViewMode {
public:
    enum Value : quint8 { grid, list, columns, table };

    constexpr ViewMode(Value value = list) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // The mode with this raw value; nothing for any other text.
    static std::optional<ViewMode> fromRawValue(const QString& rawValue);
    QString rawValue() const;

    static constexpr std::array<ViewMode, 4> allCases() { return {grid, list, columns, table}; }

private:
    Value m_value;
};

inline size_t qHash(ViewMode mode, size_t seed = 0)
{
    return qHash(int(ViewMode::Value(mode)), seed);
}
