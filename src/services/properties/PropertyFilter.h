#pragma once

#include "services/properties/PropertyValue.h"
#include "support/Error.h"
#include "support/RawValues.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <expected>
#include <optional>

// One filter of a folder's database views ("Status is Done"): the property
// key it tests, the condition and the operand as typed. Stored in the
// folder's settings (columns.json) as {"id", "key", "condition", "value"}.
struct PropertyFilter {
    // Stored by its raw value, the case name.
    enum class Condition : quint8 { equals, differs, contains, lacks, before, after, greater, less, empty, filled, checked, unchecked };

    QUuid id;
    QString key;
    Condition condition = Condition::equals;
    // The operand exactly as typed; a day as "yyyy-MM-dd".
    QString value;

    bool operator==(const PropertyFilter&) const = default;

    // The conditions offered for a property type, in order; the first is a new filter's.
    static QList<Condition> conditions(PropertyType type);

    // Whether an item's value for the key (none when it has no value) passes,
    // the property being of `type`. Pure; any thread.
    bool matches(const std::optional<PropertyValue>& value, PropertyType type) const;

    // The chip text: the key, the condition's title and, when the condition
    // needs one and it is typed, the operand (a day as a day text). Pure.
    QString summary(PropertyType type) const;

    QJsonObject toJson() const;
    // Fails when a member is missing or of another type, the id is no UUID or the condition no case.
    static std::expected<PropertyFilter, Error> fromJson(const QJsonValue& json);
};

namespace PropertyFilterConditions {

using Condition = PropertyFilter::Condition;

inline constexpr RawValueTable<Condition, 12> rawValues{{
    {Condition::equals, u"equals"},
    {Condition::differs, u"differs"},
    {Condition::contains, u"contains"},
    {Condition::lacks, u"lacks"},
    {Condition::before, u"before"},
    {Condition::after, u"after"},
    {Condition::greater, u"greater"},
    {Condition::less, u"less"},
    {Condition::empty, u"empty"},
    {Condition::filled, u"filled"},
    {Condition::checked, u"checked"},
    {Condition::unchecked, u"unchecked"},
}};
static_assert(RawValues::isComplete(rawValues));

inline QString rawValue(Condition condition) { return RawValues::rawValue(rawValues, condition); }
// The condition with exactly this raw value (case-sensitive); nothing for any other text.
inline std::optional<Condition> fromRawValue(QStringView text) { return RawValues::caseWithRawValue(rawValues, text); }
constexpr std::array<Condition, 12> allCases() { return RawValues::allCases(rawValues); }

// The display words: "is", "is not", "contains", "doesn't contain", …
QString title(Condition condition);
// True for the eight conditions that compare with an operand (equals … less).
bool needsValue(Condition condition);

} // namespace PropertyFilterConditions
