/*
 * Converts sidebar groups and their items to JSON objects and back, and hashes them. Both
 * directions go from the group down to its items, with ids written in the text form of `keyOf` and
 * read through `SidebarIds::parse`. Reading stops at the first bad value, so one bad item refuses
 * its whole group and no half-read record reaches the caller.
 */
#include "records/SidebarGroup.h"

#include "support/Paths.h"

#include <QJsonArray>

namespace {

const QString sidebarIdKey = QStringLiteral("id");
const QString sidebarPathKey = QStringLiteral("path");
const QString sidebarNameKey = QStringLiteral("name");
const QString sidebarItemsKey = QStringLiteral("items");

std::unexpected<Error> sidebarRecordError(const QString& what)
{
    return std::unexpected(Error{what});
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

namespace SidebarIds {

std::optional<QUuid> parse(const QString& text)
{
    // `QUuid::fromString` also takes text in braces; this length check is what keeps that
    // 38-character form out.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The dashes follow from 8-4-4-4-12: after 8 digits comes index 8, then 8+5 = 13, 18 and
        // 23.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != u'-' : !isHexDigit(text[i]))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

} // namespace SidebarIds

QString SidebarItem::displayName() const
{
    // An empty custom name counts as none for display, though `toJson` still writes it.
    if (name && !name->isEmpty())
        return *name;
    const QString own = Paths::fileName(Paths::normalized(path));
    return own.isEmpty() ? QStringLiteral("/") : own;
}

QJsonObject SidebarItem::toJson() const
{
    QJsonObject object;
    object.insert(sidebarIdKey, SidebarGroup::keyOf(id));
    object.insert(sidebarPathKey, path);
    if (name)
        object.insert(sidebarNameKey, *name);
    return object;
}

std::expected<SidebarItem, Error> SidebarItem::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return sidebarRecordError(QStringLiteral("A group item isn’t an object."));
    const QJsonObject object = value.toObject();
    SidebarItem item;
    // A missing or non-text id turns into an empty string here, which `parse` refuses by its
    // length, so parsing before the type check is harmless.
    const auto id = SidebarIds::parse(object.value(sidebarIdKey).toString());
    if (!object.value(sidebarIdKey).isString() || !id)
        return sidebarRecordError(QStringLiteral("A group item has no valid “id”."));
    item.id = *id;
    if (!object.value(sidebarPathKey).isString())
        return sidebarRecordError(QStringLiteral("A group item has no “path”."));
    item.path = object.value(sidebarPathKey).toString();
    // Missing and null both leave the name unset, while a number or a list refuses the item. An
    // empty string is kept as a name that is present.
    const QJsonValue name = object.value(sidebarNameKey);
    if (name.isString())
        item.name = name.toString();
    else if (!name.isUndefined() && !name.isNull())
        return sidebarRecordError(QStringLiteral("The “name” of a group item isn’t text."));
    return item;
}

QString SidebarGroup::keyOf(const QUuid& id)
{
    // `QUuid` writes lower-case digits, hence the conversion. `parse` takes either case, so the
    // key reads back as the same id.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QJsonObject SidebarGroup::toJson() const
{
    QJsonArray list;
    for (const SidebarItem& item : items)
        list.append(item.toJson());
    QJsonObject object;
    object.insert(sidebarIdKey, keyOf(id));
    object.insert(sidebarNameKey, name);
    object.insert(sidebarItemsKey, list);
    return object;
}

std::expected<SidebarGroup, Error> SidebarGroup::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return sidebarRecordError(QStringLiteral("A group isn’t an object."));
    const QJsonObject object = value.toObject();
    SidebarGroup group;
    const auto id = SidebarIds::parse(object.value(sidebarIdKey).toString());
    if (!object.value(sidebarIdKey).isString() || !id)
        return sidebarRecordError(QStringLiteral("A group has no valid “id”."));
    group.id = *id;
    if (!object.value(sidebarNameKey).isString())
        return sidebarRecordError(QStringLiteral("A group has no “name”."));
    group.name = object.value(sidebarNameKey).toString();
    if (!object.value(sidebarItemsKey).isArray())
        return sidebarRecordError(QStringLiteral("A group has no list of “items”."));
    for (const QJsonValue& entry : object.value(sidebarItemsKey).toArray()) {
        auto item = SidebarItem::fromJson(entry);
        if (!item)
            return std::unexpected(item.error());
        group.items.append(std::move(*item));
    }
    return group;
}

size_t qHash(const SidebarItem& item, size_t seed)
{
    // Hashing `has_value()` as well keeps an absent name apart from an empty one, which `==` also
    // treats as different.
    return qHashMulti(seed, item.id, item.path, item.name.has_value(), item.name.value_or(QString()));
}

size_t qHash(const SidebarGroup& group, size_t seed)
{
    seed = qHashMulti(seed, group.id, group.name);
    // Each item's hash seeds the next, so the order of the items counts, as it does in `==`.
    for (const SidebarItem& item : group.items)
        seed = qHash(item, seed);
    return seed;
}
