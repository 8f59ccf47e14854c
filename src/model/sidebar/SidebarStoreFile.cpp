#include "model/sidebar/SidebarStore.h"

#include "support/JsonFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

using SidebarDecodeFailure = std::unexpected<Error>;

SidebarDecodeFailure sidebarFileRejected(const QString& key)
{
    return std::unexpected(Error{QStringLiteral("The value of “%1” in the sidebar file isn’t valid.").arg(key)});
}

QJsonArray sortedArray(const QSet<QString>& set)
{
    QStringList list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return QJsonArray::fromStringList(list);
}

// Gives every later holder of an id already taken a fresh one.
template <typename Record>
void renewDuplicateIds(Record& record, QSet<QUuid>& taken)
{
    if (taken.contains(record.id))
        record.id = QUuid::createUuid();
    taken.insert(record.id);
}

} // namespace

QByteArray SidebarStore::Saved::encode() const
{
    QJsonArray groupList;
    for (const SidebarGroup& group : groups)
        groupList.append(group.toJson());
    QJsonArray searchList;
    for (const SavedSearch& search : searches)
        searchList.append(search.toJson());
    QJsonObject names;
    for (auto it = favoriteNames.cbegin(); it != favoriteNames.cend(); ++it)
        names.insert(it.key(), it.value());

    QJsonObject object;
    object.insert(QStringLiteral("groups"), groupList);
    object.insert(QStringLiteral("hiddenFavorites"), sortedArray(hiddenFavorites));
    object.insert(QStringLiteral("showFavorites"), showFavorites);
    object.insert(QStringLiteral("showRecent"), showRecent);
    object.insert(QStringLiteral("showLocations"), showLocations);
    object.insert(QStringLiteral("showCloud"), showCloud);
    object.insert(QStringLiteral("showTags"), showTags);
    object.insert(QStringLiteral("collapsed"), sortedArray(collapsed));
    object.insert(QStringLiteral("searches"), searchList);
    object.insert(QStringLiteral("sectionOrder"), QJsonArray::fromStringList(sectionOrder));
    object.insert(QStringLiteral("customFavorites"), QJsonArray::fromStringList(customFavorites));
    object.insert(QStringLiteral("favoriteOrder"), QJsonArray::fromStringList(favoriteOrder));
    object.insert(QStringLiteral("favoriteNames"), names);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::expected<SidebarStore::Saved, Error> SidebarStore::Saved::decode(const QByteArray& bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(Error{QStringLiteral("The sidebar file isn’t valid JSON (%1).").arg(parseError.errorString())});
    if (!document.isObject())
        return std::unexpected(Error{QStringLiteral("The sidebar file doesn’t hold a JSON object.")});
    const QJsonObject object = document.object();
    Saved saved;
    // A key that is missing or null keeps its default.
    const auto present = [&](const QString& key) {
        const QJsonValue value = object.value(key);
        return !value.isUndefined() && !value.isNull();
    };

    if (const QString key = QStringLiteral("groups"); present(key)) {
        if (!object.value(key).isArray())
            return sidebarFileRejected(key);
        for (const QJsonValue& entry : object.value(key).toArray()) {
            auto group = SidebarGroup::fromJson(entry);
            if (!group)
                return sidebarFileRejected(key);
            saved.groups.append(std::move(*group));
        }
    }
    const std::pair<QString, QSet<QString>*> sets[] = {
        {QStringLiteral("hiddenFavorites"), &saved.hiddenFavorites},
        {QStringLiteral("collapsed"), &saved.collapsed},
    };
    for (const auto& [key, target] : sets) {
        if (!present(key))
            continue;
        const auto strings = JsonFile::strings(object.value(key));
        if (!strings)
            return sidebarFileRejected(key);
        *target = QSet<QString>(strings->cbegin(), strings->cend());
    }
    const std::pair<QString, bool*> flags[] = {
        {QStringLiteral("showFavorites"), &saved.showFavorites}, {QStringLiteral("showRecent"), &saved.showRecent},
        {QStringLiteral("showLocations"), &saved.showLocations}, {QStringLiteral("showCloud"), &saved.showCloud},
        {QStringLiteral("showTags"), &saved.showTags},
    };
    for (const auto& [key, target] : flags) {
        if (!present(key))
            continue;
        if (!object.value(key).isBool())
            return sidebarFileRejected(key);
        *target = object.value(key).toBool();
    }
    const std::pair<QString, QStringList*> lists[] = {
        {QStringLiteral("sectionOrder"), &saved.sectionOrder},
        {QStringLiteral("customFavorites"), &saved.customFavorites},
        {QStringLiteral("favoriteOrder"), &saved.favoriteOrder},
    };
    for (const auto& [key, target] : lists) {
        if (!present(key))
            continue;
        const auto strings = JsonFile::strings(object.value(key));
        if (!strings)
            return sidebarFileRejected(key);
        *target = *strings;
    }
    if (const QString key = QStringLiteral("favoriteNames"); present(key)) {
        if (!object.value(key).isObject())
            return sidebarFileRejected(key);
        const QJsonObject names = object.value(key).toObject();
        for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
            if (!it.value().isString())
                return sidebarFileRejected(key);
            saved.favoriteNames.insert(it.key(), it.value().toString());
        }
    }
    // One malformed saved search loses the saved searches only.
    if (const QString key = QStringLiteral("searches"); present(key)) {
        const QJsonValue value = object.value(key);
        bool readable = value.isArray();
        for (const QJsonValue& entry : value.toArray()) {
            auto search = SavedSearch::fromJson(entry);
            if (!search) {
                readable = false;
                break;
            }
            saved.searches.append(std::move(*search));
        }
        if (!readable) {
            saved.searches.clear();
            saved.droppedSearches = true;
        }
    }

    QSet<QUuid> groupIds;
    QSet<QUuid> itemIds;
    for (SidebarGroup& group : saved.groups) {
        renewDuplicateIds(group, groupIds);
        for (SidebarItem& item : group.items)
            renewDuplicateIds(item, itemIds);
    }
    QSet<QUuid> searchIds;
    for (SavedSearch& search : saved.searches)
        renewDuplicateIds(search, searchIds);
    return saved;
}

bool SidebarStore::Saved::operator==(const Saved& other) const
{
    return groups == other.groups && hiddenFavorites == other.hiddenFavorites && showFavorites == other.showFavorites
           && showRecent == other.showRecent && showLocations == other.showLocations && showCloud == other.showCloud
           && showTags == other.showTags && collapsed == other.collapsed && searches == other.searches
           && sectionOrder == other.sectionOrder && customFavorites == other.customFavorites
           && favoriteOrder == other.favoriteOrder && favoriteNames == other.favoriteNames;
}
