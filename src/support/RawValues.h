#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <type_traits>

// Stored enumerations. Each is an `enum class` whose cases are written to
// settings and files as fixed strings (their raw values). Next to it, a
// namespace named after the type in the plural (`ViewModes` for `ViewMode`)
// holds its table of raw values and `rawValue`, `fromRawValue` and `allCases`,
// which read the table through the helpers below.

// One case of a stored enumeration and the string it is stored as.
template <typename Enum>
struct RawValue {
    Enum value;
    QStringView text;
};

// Every case of a stored enumeration with its raw value, in the order of the cases.
template <typename Enum, std::size_t N>
using RawValueTable = std::array<RawValue<Enum>, N>;

namespace RawValues {

// The raw value of `value`; empty for a value the table lacks.
template <typename Enum, std::size_t N>
QString rawValue(const RawValueTable<Enum, N>& table, Enum value)
{
    for (const RawValue<Enum>& entry : table) {
        if (entry.value == value)
            return QString::fromRawData(entry.text.data(), entry.text.size()); // the table's text is static
    }
    return {};
}

// The case whose raw value is exactly `text`; none for any other text.
template <typename Enum, std::size_t N>
std::optional<Enum> caseWithRawValue(const RawValueTable<Enum, N>& table, QStringView text)
{
    for (const RawValue<Enum>& entry : table) {
        if (entry.text == text)
            return entry.value;
    }
    return std::nullopt;
}

// Every case, in table order.
template <typename Enum, std::size_t N>
constexpr std::array<Enum, N> allCases(const RawValueTable<Enum, N>& table)
{
    std::array<Enum, N> cases{};
    for (std::size_t i = 0; i < N; ++i)
        cases[i] = table[i].value;
    return cases;
}

// Equal texts, at compile time as well.
constexpr bool sameRawText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Whether the table lists the cases 0, 1, 2, … each once, in order, with
// raw values that are non-empty and distinct. For static_assert.
template <typename Enum, std::size_t N>
constexpr bool isComplete(const RawValueTable<Enum, N>& table)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::underlying_type_t<Enum>>(table[i].value) != static_cast<std::underlying_type_t<Enum>>(i))
            return false;
        if (table[i].text.isEmpty())
            return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (sameRawText(table[j].text, table[i].text))
                return false;
        }
    }
    return true;
}

} // namespace RawValues
