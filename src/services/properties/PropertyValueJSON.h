#pragma once

#include "services/properties/PropertyValue.h"
#include "support/Error.h"

#include <QJsonValue>
#include <expected>

// The JSON form of one property value, as the properties attribute holds it.
namespace PropertyValueJSON {

// A string, a number, true or false, or an array of strings. A number that is
// infinite or NaN has no JSON form.
std::expected<QJsonValue, Error> encode(const PropertyValue& value);

// Tried as a boolean, a number, an array of strings, a string; anything else
// (null, an object, an array holding anything but strings) fails.
std::expected<PropertyValue, Error> decode(const QJsonValue& json);

} // namespace PropertyValueJSON
