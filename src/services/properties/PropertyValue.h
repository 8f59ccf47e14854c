#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// The declared type of a custom property.
enum class PropertyType { text, number, date, checkbox, select, list };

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

    private:
        explicit SortValue(double value) : m_value(value) {}
        explicit SortValue(QString value) : m_value(std::move(value)) {}
        std::variant<double, QString> m_value;
    };

    static PropertyValue text(QString value) { return PropertyValue(Storage(std::in_place_index<0>, std::move(value))); }
    static PropertyValue number(double value) { return PropertyValue(Storage(std::in_place_index<1>, value)); }
    static PropertyValue boolean(bool value) { return PropertyValue(Storage(std::in_place_index<2>, value)); }
    static PropertyValue list(QStringList value) { return PropertyValue(Storage(std::in_place_index<3>, std::move(value))); }

    bool isText() const { return m_value.index() == 0; }
    bool isNumber() const { return m_value.index() == 1; }
    bool isBool() const { return m_value.index() == 2; }
    bool isList() const { return m_value.index() == 3; }

    // The value as text: numbers by the number-to-text rule, "true"/"false",
    // list entries joined with ", ".
    QString textView() const;
    // The value as a number: a number, or a text that trims to a number text.
    std::optional<double> numberView() const;
    // The calendar day at the start of the text view ("yyyy-MM-dd…"), at local midnight.
    std::optional<QDateTime> dateView() const;

    SortValue sortKey(PropertyType type) const;

    bool operator==(const PropertyValue& other) const;

    // The number-to-text rule: integers below 1e15 without a point, else the shortest round-trip text.
    static QString numberText(double value);
    // Whether `text` as a whole is a number (strtod in the POSIX locale), and its value.
    static std::optional<double> parseNumber(const QString& text);

private:
    using Storage = std::variant<QString, double, bool, QStringList>;
    explicit PropertyValue(Storage value) : m_value(std::move(value)) {}
    Storage m_value;
};
