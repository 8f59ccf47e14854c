/*
 * Decides whether an item's property value passes a filter, lists the conditions each property
 * type offers, and puts filters into words and JSON. Matching first settles the conditions that
 * need no filter value, then lets a filter with a blank value pass everything, and only then
 * compares, by number, day, list entry or text as the type asks. The list of offered conditions
 * does not bind the matching, which also answers for pairs of type and condition not offered.
 */
#include "services/properties/PropertyFilter.h"

#include "support/Blanks.h"
#include "support/Formatters.h"

#include <QJsonValue>
#include <cmath>
#include <limits>

namespace PropertyFilterConditions {

QString title(Condition condition)
{
    switch (condition) {
    case Condition::equals: return QStringLiteral("is");
    case Condition::differs: return QStringLiteral("is not");
    case Condition::contains: return QStringLiteral("contains");
    case Condition::lacks: return QStringLiteral("doesn't contain");
    case Condition::before: return QStringLiteral("is before");
    case Condition::after: return QStringLiteral("is after");
    case Condition::greater: return QStringLiteral(">");
    case Condition::less: return QStringLiteral("<");
    case Condition::empty: return QStringLiteral("is empty");
    case Condition::filled: return QStringLiteral("is not empty");
    case Condition::checked: return QStringLiteral("is checked");
    case Condition::unchecked: return QStringLiteral("is not checked");
    }
    return {};
}

bool needsValue(Condition condition)
{
    // Relies on the order of the enumerators: those up to `less` take a value, those after it do
    // not. A new condition has to be declared on the matching side of `less`.
    return quint8(condition) <= quint8(Condition::less);
}

} // namespace PropertyFilterConditions

namespace {

using FilterCondition = PropertyFilter::Condition;

// A stored value read as a checkbox: the words "true", "yes", "x", "1" (in
// any case, untrimmed), a non-zero number (NaN included), true, a non-empty list.
bool isCheckedValue(const PropertyValue& value)
{
    if (value.isText()) {
        const QString lower = value.textValue().toLower();
        return lower == QLatin1String("true") || lower == QLatin1String("yes") || lower == QLatin1String("x")
            || lower == QLatin1String("1");
    }
    if (value.isNumber())
        return value.numberValue() != 0;
    if (value.isBool())
        return value.boolValue();
    // Whatever is left is read as a list, so a further kind of value would need its own branch
    // before this line.
    return !value.listValue().isEmpty();
}

bool equalIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool listHas(const std::optional<PropertyValue>& value, const QString& q)
{
    if (!value)
        return false;
    const QStringList entries = value->listView();
    // Entries are compared whole: the entry "homework" does not match "work".
    return std::any_of(entries.cbegin(), entries.cend(), [&](const QString& entry) { return equalIgnoringCase(entry, q); });
}

// For a list property one whole entry must equal the filter's value; for other types a part of the
// text is enough. A missing value contains nothing, so “doesn't contain”, the plain negation of
// this, holds for it.
bool containsFor(const std::optional<PropertyValue>& value, const QString& t, const QString& q, PropertyType type)
{
    if (type == PropertyType::list)
        return listHas(value, q);
    return value && t.contains(q, Qt::CaseInsensitive);
}

} // namespace

QList<PropertyFilter::Condition> PropertyFilter::conditions(PropertyType type)
{
    using C = Condition;
    switch (type) {
    case PropertyType::text: return {C::contains, C::lacks, C::equals, C::differs, C::empty, C::filled};
    case PropertyType::number: return {C::equals, C::differs, C::greater, C::less, C::empty, C::filled};
    case PropertyType::date: return {C::equals, C::before, C::after, C::empty, C::filled};
    case PropertyType::checkbox: return {C::checked, C::unchecked};
    case PropertyType::select: return {C::equals, C::differs, C::empty, C::filled};
    case PropertyType::list: return {C::contains, C::lacks, C::empty, C::filled};
    }
    return {};
}

// The type comes from the caller and need not fit the kind of value stored, which is why the value
// is read through its views.
bool PropertyFilter::matches(const std::optional<PropertyValue>& v, PropertyType type) const
{
    const QString t = v ? v->textView() : QString();
    const QString q = Blanks::trimmed(value);
    // A list property with no entries is blank whatever its text view gives.
    const bool blank = !v || t.isEmpty() || (type == PropertyType::list && v->listView().isEmpty());

    // These four must be answered before the test for a blank filter value; after it, “is empty”
    // with no value would let every item through. A missing value counts as unchecked.
    switch (condition) {
    case FilterCondition::empty: return blank;
    case FilterCondition::filled: return !blank;
    case FilterCondition::checked: return v && isCheckedValue(*v);
    case FilterCondition::unchecked: return !v || !isCheckedValue(*v);
    default: break;
    }
    // A filter whose value is empty or only blanks hides nothing, not even items without the
    // property.
    if (q.isEmpty())
        return true;

    const std::optional<double> n = v ? v->numberView() : std::nullopt;
    const std::optional<double> p = PropertyValue::parseNumber(q);
    const bool hasDay = v && v->dayView().has_value();

    switch (condition) {
    case FilterCondition::equals:
        // Ten characters hold a four-digit year, month and day with dashes, so a time after the
        // day does not count.
        if (type == PropertyType::date)
            return hasDay && t.left(10) == q.left(10);
        if (type == PropertyType::number)
            return n && p && *n == *p;
        return equalIgnoringCase(t, q);
    case FilterCondition::differs:
        // Two sides that are not numbers do not differ, and exactly one number always does: an
        // item without a value passes “is not 5”. When neither side is a number, “is” and “is not”
        // both fail.
        if (type == PropertyType::number) {
            if (!n && !p)
                return false;
            if (!n || !p)
                return true;
            return *n != *p;
        }
        // The filter's value is not blank here, so an item without a value has empty text and
        // passes.
        return !equalIgnoringCase(t, q);
    case FilterCondition::contains: return containsFor(v, t, q, type);
    case FilterCondition::lacks: return !containsFor(v, t, q, type);
    // A comparison of texts, which follows the calendar as long as both sides are written year
    // first with padded months and days.
    case FilterCondition::before: return hasDay && t.left(10) < q.left(10);
    case FilterCondition::after: return hasDay && t.left(10) > q.left(10);
    // A filter value that is no number becomes infinity here and minus infinity for `less`. No
    // number lies beyond those, so nothing matches.
    case FilterCondition::greater:
        return n && *n > p.value_or(std::numeric_limits<double>::infinity());
    case FilterCondition::less:
        return n && *n < p.value_or(-std::numeric_limits<double>::infinity());
    default: return false;
    }
}

QString PropertyFilter::summary(PropertyType type) const
{
    QString text = key + u' ' + PropertyFilterConditions::title(condition);
    if (!PropertyFilterConditions::needsValue(condition) || value.isEmpty())
        return text;
    if (type == PropertyType::date) {
        // A value that cannot be read as a date falls through and is shown as typed. A filter on
        // "price" with `greater` and "5" reads "price > 5".
        if (const std::optional<QDateTime> day = PropertyValue::text(value).dateView())
            return text + u' ' + Formatters::dayText(day->date());
    }
    return text + u' ' + value;
}

QJsonObject PropertyFilter::toJson() const
{
    // Without braces the id has 36 characters, the only length fromJson accepts.
    return QJsonObject{
        {QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("key"), key},
        {QStringLiteral("condition"), PropertyFilterConditions::rawValue(condition)},
        {QStringLiteral("value"), value},
    };
}

std::expected<PropertyFilter, Error> PropertyFilter::fromJson(const QJsonValue& json)
{
    const auto failure = [](const QString& message) { return std::unexpected(Error{message}); };
    if (!json.isObject())
        return failure(QStringLiteral("A filter is not an object."));
    const QJsonObject object = json.toObject();
    // All four must be texts, so “is empty” still needs a "value" member, if only an empty one.
    // The error names the first that fails, in this order.
    for (const char* member : {"id", "key", "condition", "value"}) {
        if (!object.value(QLatin1String(member)).isString())
            return failure(QStringLiteral("A filter lacks its “%1”.").arg(QLatin1String(member)));
    }
    const QString idText = object.value(QLatin1String("id")).toString();
    const QUuid id = QUuid::fromString(idText);
    // An unreadable id parses to the null UUID, the same result as the genuine all-zero id, so
    // only the text can tell them apart.
    const bool zero = idText == QLatin1String("00000000-0000-0000-0000-000000000000");
    // The parser also takes the form in braces, which has 38 characters; the length test refuses
    // it.
    if (idText.size() != 36 || (id.isNull() && !zero))
        return failure(QStringLiteral("A filter’s id is not a UUID."));
    const std::optional<Condition> condition = PropertyFilterConditions::fromRawValue(object.value(QLatin1String("condition")).toString());
    if (!condition)
        return failure(QStringLiteral("A filter’s condition is unknown."));
    // Whether the condition suits the property's type is not checked, since the type is not part
    // of the filter.
    return PropertyFilter{id, object.value(QLatin1String("key")).toString(), *condition,
                          object.value(QLatin1String("value")).toString()};
}
