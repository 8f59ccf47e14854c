#pragma once

#include "support/Error.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <expected>
#include <optional>

// One folder in a sidebar group: its normalised path and an optional custom
// name. The id stays with the item when it moves to another group.
struct SidebarItem {
    QUuid id;
    QString path;
    std::optional<QString> name;

    // The custom name when it is not empty, else the folder's own name ("/" for the root).
    QString displayName() const;

    // {"id", "path"} and "name" only when there is a custom name.
    QJsonObject toJson() const;
    // Needs "id" (a UUID) and "path" (text); "name" may be missing or null.
    static std::expected<SidebarItem, Error> fromJson(const QJsonValue& value);

    bool operator==(const SidebarItem&) const = default;
};

// A group of the sidebar: a named list of folders shown as a section of its own.
struct SidebarGroup {
    QUuid id;
    QString name;
    QList<SidebarItem> items;

    // The group's section key: its id in upper-case text without braces.
    QString key() const { return keyOf(id); }
    static QString keyOf(const QUuid& id);

    // {"id", "name", "items"}.
    QJsonObject toJson() const;
    // All three keys are required; "items" must be a list of items.
    static std::expected<SidebarGroup, Error> fromJson(const QJsonValue& value);

    bool operator==(const SidebarGroup&) const = default;
};

size_t qHash(const SidebarItem& item, size_t seed = 0);
size_t qHash(const SidebarGroup& group, size_t seed = 0);

namespace SidebarIds {

// A UUID from its 36-character text (8-4-4-4-12 hexadecimal digits, either
// case, no braces); nothing for any other text.
std::optional<QUuid> parse(const QString& text);

} // namespace SidebarIds
