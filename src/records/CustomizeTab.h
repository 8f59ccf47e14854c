#pragma once

#include <QHashFunctions>
#include <QString>
#include <array>
#include <optional>

// The tabs of the settings sheet.
class CustomizeTab {
public:
    enum Value : quint8 { sidebar, appearance, general, learn };

    constexpr CustomizeTab(Value value = sidebar) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static std::optional<CustomizeTab> fromRawValue(const QString& rawValue);
    QString rawValue() const;

    static constexpr std::array<CustomizeTab, 4> allCases() { return {sidebar, appearance, general, learn}; }

private:
    Value m_value;
};

inline size_t qHash(CustomizeTab tab, size_t seed = 0)
{
    return qHash(int(CustomizeTab::Value(tab)), seed);
}
