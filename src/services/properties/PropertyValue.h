#pragma once

#include "services/properties/FrontMatter.h"
#include "support/RawValues.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// The declared type of a custom property. Stored by its raw value, the case name.
enum class PropertyType : quint8 { text, number, date, checkbox, select, list };

// A custom property's value: loosely typed, read as text, number, list or
// date wherever it is used.
class PropertyValue {
public:
    // What a pane sorts a property column by: every number before every text.
    class SortValue {
    public:
        static SortValue number(double value) { return SortValue(value); }
        static SortValue text(QString value) { return SortValue(std::move(value)); }

        bool isNumber() const { return std::holds_alternative<double>(m_value); }
        double numberValue() const { return std::get<double>(m_value); }
        const QString& textValue() const { return std::get<QString>(m_value); }

        bool operator==(const SortValue& other) const;
        // Every number before every text; numbers by value (a NaN is neither
        // before nor after a number); texts in the file browser's name order.
        bool operator<(const SortValue& other) const;

    private:
        explicit SortValue(double value) : m_value(value) {}
        explicit SortValue(QString value) : m_value(std::move(value)) {}
        std::variant<double, QString> m_value;
    };

    // The empty text (what Qt's containers hand out for a missing key).
    PropertyValue() = default;

    static PropertyValue text(QString value) { return PropertyValue(Storage(std::in_place_index<0>, std::move(value))); }
    static PropertyValue number(double value) { return PropertyValue(Storage(std::in_place_index<1>, value)); }
    static PropertyValue boolean(bool value) { return PropertyValue(Storage(std::in_place_index<2>, value)); }
    static PropertyValue list(QStringList value) { return PropertyValue(Storage(std::in_place_index<3>, std::move(value))); }

    bool isText() const { return m_value.index() == 0; }
    bool isNumber() const { return m_value.index() == 1; }
    bool isBool() const { return m_value.index() == 2; }
    bool isList() const { return m_value.index() == 3; }

    // The payloads; each only for its own case.
    const QString& textValue() const { return std::get<0>(m_value); }
    double numberValue() const { return std::get<1>(m_value); }
    bool boolValue() const { return std::get<2>(m_value); }
    const QStringList& listValue() const { return std::get<3>(m_value); }

    // The value as text: numbers by the number-to-text rule, "true"/"false",
    // list entries joined with ", ".
    QString textView() const;
    // The value as a number: a number, or a text that trims to a number text.
    std::optional<double> numberView() const;
    // The calendar day at the start of the text view ("yyyy-MM-dd…").
    std::optional<QDate> dayView() const;
    // That day at local midnight.
    std::optional<QDateTime> dateView() const;
    // The value as list entries: a list as it is; any other value's text split
    // at commas, empty pieces dropped, each piece trimmed (blanks only give an
    // empty entry).
    QStringList listView() const;

    SortValue sortKey(PropertyType type) const;

    bool operator==(const PropertyValue& other) const;

    // The value of one front matter entry: lists stay lists; "true"/"yes" and
    // "false"/"no" in any case are checkbox values; a number text is a number;
    // anything else (also "null" and "~") is text.
    static PropertyValue fromYaml(const FrontMatter::Property& entry);

    // The number-to-text rule: integers below 1e15 without a point, else the shortest round-trip text.
    static QString numberText(double value);
    // Whether `text` as a whole is a number (strtod in the POSIX locale), and its value.
    static std::optional<double> parseNumber(const QString& text);

    friend size_t qHash(const PropertyValue& value, size_t seed);

private:
    using Storage = std::variant<QString, double, bool, QStringList>;
    explicit PropertyValue(Storage value) : m_value(std::move(value)) {}
    Storage m_value;
};

// Equal values hash alike (texts by their canonical composition, 0 and -0 alike).
size_t qHash(const PropertyValue& value, size_t seed = 0);

namespace PropertyTypes {

inline constexpr RawValueTable<PropertyType, 6> rawValues{{
    {PropertyType::text, u"text"},
    {PropertyType::number, u"number"},
    {PropertyType::date, u"date"},
    {PropertyType::checkbox, u"checkbox"},
    {PropertyType::select, u"select"},
    {PropertyType::list, u"list"},
}};
static_assert(RawValues::isComplete(rawValues));

inline QString rawValue(PropertyType type) { return RawValues::rawValue(rawValues, type); }
// The type with this raw value; nothing for any other text.
inline std::optional<PropertyType> fromRawValue(QStringView text) { return RawValues::caseWithRawValue(rawValues, text); }
constexpr std::array<PropertyType, 6> allCases() { return RawValues::allCases(rawValues); }

// The type that the values a folder's items hold for one key suggest; only
// the first `sampleLimit` values are looked at.
inline constexpr qsizetype sampleLimit = 200;
PropertyType guess(const QList<PropertyValue>& values);

} // namespace PropertyTypes

inline size_t qHash(PropertyType type, size_t seed = 0)
{
    return qHash(int(type), seed);
}
