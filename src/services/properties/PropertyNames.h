#pragma once

#include "services/properties/PropertyValue.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <array>

namespace PropertyTypes {

// The name every view gives a type: "Text", "Number", "Date", "Checkbox",
// "Select", and "Tags" for the list type.
QString title(PropertyType type);
// The type's symbol name ("text.alignleft", "number", "calendar",
// "checkmark.square", "chevron.down.circle", "tag").
QString symbol(PropertyType type);

} // namespace PropertyTypes

// The option colour palette beside the property store: nine fills, each for
// the light and the dark appearance, addressed by colour index modulo 9, and
// their names in the same order.
namespace OptionColors {

struct Fill {
    QStringView light;
    QStringView dark;
};

inline constexpr std::array<Fill, 9> fills{{
    {u"#D3E5EF", u"#28456C"},
    {u"#DBEDDB", u"#2B593F"},
    {u"#FDECC8", u"#89632A"},
    {u"#FADEC9", u"#854C1D"},
    {u"#FFE2DD", u"#6E3630"},
    {u"#E8DEEE", u"#492F64"},
    {u"#F5E0E9", u"#69314C"},
    {u"#EEE0DA", u"#603B2C"},
    {u"#E3E2E0", u"#5A5A5A"},
}};

inline constexpr std::array<QStringView, 9> names{
    u"Blue", u"Green", u"Yellow", u"Orange", u"Red", u"Purple", u"Pink", u"Brown", u"Gray",
};

} // namespace OptionColors

namespace PropertyDays {

// A day as day values are stored: "yyyy-MM-dd" (POSIX digits, whatever the locale).
inline QString format(QDate day)
{
    return QLocale::c().toString(day, QStringLiteral("yyyy-MM-dd"));
}

} // namespace PropertyDays
