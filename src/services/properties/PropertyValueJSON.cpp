/*
 * Converts a property value to JSON and back, keeping its kind: a text "true" is written as a
 * string and read back as text, never as a checkbox. Both directions report failure through the
 * returned Error.
 */
#include "services/properties/PropertyValueJSON.h"

#include <QJsonArray>
#include <cmath>

namespace PropertyValueJSON {

std::expected<QJsonValue, Error> encode(const PropertyValue& value)
{
    if (value.isText())
        return QJsonValue(value.textValue());
    if (value.isNumber()) {
        const double number = value.numberValue();
        // Qt writes a non-finite double as null, which decode refuses, so such a number has to
        // fail here before it is stored.
        if (!std::isfinite(number))
            return std::unexpected(Error{QStringLiteral("A number that is infinite or not a number can’t be stored here.")});
        return QJsonValue(number);
    }
    if (value.isBool())
        return QJsonValue(value.boolValue());
    return QJsonValue(QJsonArray::fromStringList(value.listValue()));
}

std::expected<PropertyValue, Error> decode(const QJsonValue& json)
{
    if (json.isBool())
        return PropertyValue::boolean(json.toBool());
    if (json.isDouble())
        return PropertyValue::number(json.toDouble());
    if (json.isArray()) {
        QStringList entries;
        for (const QJsonValue& entry : json.toArray()) {
            // One entry that is no string fails the whole value; the entries gathered so far are
            // dropped. An empty array gives an empty list.
            if (!entry.isString())
                return std::unexpected(Error{QStringLiteral("A property value is neither text, a number, a checkbox nor a list of texts.")});
            entries.append(entry.toString());
        }
        return PropertyValue::list(std::move(entries));
    }
    if (json.isString())
        return PropertyValue::text(json.toString());
    return std::unexpected(Error{QStringLiteral("A property value is neither text, a number, a checkbox nor a list of texts.")});
}

} // namespace PropertyValueJSON
