#include "views/database/TableCell.h"

#include "support/Blanks.h"

TableCell::Editing TableCell::editing(PropertyType type)
{
    switch (type) {
    case PropertyType::text:
    case PropertyType::number:
        return Editing::inline_;
    case PropertyType::checkbox:
        return Editing::toggle;
    default:
        return Editing::popover;
    }
}

QString TableCell::initialText(const std::optional<PropertyValue>& value)
{
    return value ? value->textView() : QString();
}

TableCell::Write TableCell::commit(PropertyType type, const std::optional<PropertyValue>& value,
                                   const std::optional<QString>& typed)
{
    if (!typed)
        return std::nullopt;
    const QString trimmed = Blanks::trimmed(*typed);
    if (trimmed.isEmpty()) {
        if (!value)
            return std::nullopt;
        return Write(std::in_place, std::nullopt);
    }
    PropertyValue fresh = PropertyValue::text(trimmed);
    if (type == PropertyType::number) {
        if (const std::optional<double> number = PropertyValue::parseNumber(trimmed))
            fresh = PropertyValue::number(*number);
    }
    if (value && *value == fresh)
        return std::nullopt;
    return Write(std::in_place, fresh);
}
