/*
 * Loads the sidebar model from its JSON file on construction and writes it back whole on save.
 * Reading tells a missing file from an unusable one, and that difference decides whether the next
 * save must first move the old file aside. When no file can be used, pinned folders from the user
 * defaults seed a first group, which is saved at once. Loading assigns the fields directly,
 * without signals, while the setters notify and leave saving to their caller.
 */
#include "model/sidebar/SidebarStore.h"

#include "platform/settings/AppPaths.h"
#include "support/JsonFile.h"
#include "support/ObservedField.h"
#include "support/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QDir>

const QString SidebarStore::favoritesKey = QStringLiteral("favorites");
const QString SidebarStore::searchesKey = QStringLiteral("searches");
const QString SidebarStore::recentKey = QStringLiteral("recent");
const QString SidebarStore::cloudKey = QStringLiteral("cloud");
const QString SidebarStore::locationsKey = QStringLiteral("locations");
const QString SidebarStore::tagsKey = QStringLiteral("tags");

namespace {

// A missing file can simply be created, but an unusable one still holds data that must be moved
// aside before a save.
enum class SidebarFileState { missing, loaded, unusable };

// Reads the file whole, within the size limit.
std::optional<QByteArray> readSidebarFile(const QString& path, SidebarFileState& state)
{
    QFile file(path);
    const QFileInfo info(path);
    // exists() follows links, so it is false for a dangling link. The second test keeps such a
    // link from counting as missing; it then fails isFile() below and is reported unusable.
    if (!info.exists() && !info.isSymLink()) {
        state = SidebarFileState::missing;
        return std::nullopt;
    }
    // Set before the checks, so that each early return below reports unusable.
    state = SidebarFileState::unusable;
    if (!info.isFile() || info.size() > SidebarStore::maxFileBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for one byte more than the limit, so a file that grew after the size check is detected
    // instead of being silently cut off at 33554432 bytes.
    QByteArray bytes = file.read(SidebarStore::maxFileBytes + 1);
    if (bytes.size() > SidebarStore::maxFileBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    state = SidebarFileState::loaded;
    return bytes;
}

} // namespace

SidebarStore::Stored& SidebarStore::stored()
{
    static Stored* const declared = new Stored{
        .pinnedFolders{QStringLiteral("pinnedFolders"), {}},
    }; // kept for the life of the process
    return *declared;
}

QList<SettingBase*> SidebarStore::settings()
{
    return {&stored().pinnedFolders};
}

SidebarStore& SidebarStore::shared()
{
    static SidebarStore* store = new SidebarStore(AppPaths::dataFile(QStringLiteral("sidebar.json")),
                                                  UserDefaults::shared()); // kept for the life of the process
    return *store;
}

SidebarStore::SidebarStore(QString fileURL, UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_fileURL(std::move(fileURL))
{
    // This can already write the file, when pinned folders are taken over.
    load(defaults);
}

SidebarStore::~SidebarStore() = default;

void SidebarStore::load(UserDefaults& defaults)
{
    SidebarFileState state = SidebarFileState::missing;
    if (const auto bytes = readSidebarFile(m_fileURL, state)) {
        if (auto saved = Saved::decode(*bytes)) {
            m_groups = saved->groups;
            m_hiddenFavorites = saved->hiddenFavorites;
            m_showFavorites = saved->showFavorites;
            m_showRecent = saved->showRecent;
            m_showLocations = saved->showLocations;
            m_showCloud = saved->showCloud;
            m_showTags = saved->showTags;
            m_collapsed = saved->collapsed;
            m_searches = saved->searches;
            m_sectionOrder = saved->sectionOrder;
            m_customFavorites = saved->customFavorites;
            m_favoriteOrder = saved->favoriteOrder;
            m_favoriteNames = saved->favoriteNames;
            // The other fields were usable, but the next save would erase the dropped searches
            // from disk, so the old file is moved aside first.
            m_setAsideBeforeSave = saved->droppedSearches;
            return;
        }
        state = SidebarFileState::unusable;
    }
    // Reached only without a usable record; a missing file leaves the flag false, as there is
    // nothing to preserve.
    m_setAsideBeforeSave = state == SidebarFileState::unusable;

    // The folders pinned by earlier versions become the group "Pinned".
    const QStringList pinned = stored().pinnedFolders.value(defaults);
    // Nothing is written here, so an unusable file stays in place until the first save.
    if (pinned.isEmpty())
        return;
    SidebarGroup group{QUuid::createUuid(), QStringLiteral("Pinned"), {}};
    for (const QString& path : pinned)
        group.items.append(SidebarItem{QUuid::createUuid(), path, std::nullopt});
    m_groups = {group};
    // Once this succeeds, later starts load the group from the file and no longer consult the
    // pinned folders. The flag must be set before this call, or an unusable file would be
    // overwritten.
    save();
}

// Mirrors the assignments in load(): a field added to the record must be copied in both places, or
// it is lost on the next save or start. The ids of entries being renamed are left out and last
// only for the session.
SidebarStore::Saved SidebarStore::record() const
{
    Saved saved;
    saved.groups = m_groups;
    saved.hiddenFavorites = m_hiddenFavorites;
    saved.showFavorites = m_showFavorites;
    saved.showRecent = m_showRecent;
    saved.showLocations = m_showLocations;
    saved.showCloud = m_showCloud;
    saved.showTags = m_showTags;
    saved.collapsed = m_collapsed;
    saved.searches = m_searches;
    saved.sectionOrder = m_sectionOrder;
    saved.customFavorites = m_customFavorites;
    saved.favoriteOrder = m_favoriteOrder;
    saved.favoriteNames = m_favoriteNames;
    return saved;
}

bool SidebarStore::save()
{
    const QByteArray bytes = record().encode();
    // Assume failure, so the early returns below leave the right answer for lastSaveSucceeded().
    m_lastSaveSucceeded = false;
    if (m_setAsideBeforeSave) {
        const QFileInfo info(m_fileURL);
        // Keep the unusable file: never write over what could not be moved aside.
        if ((info.exists() || info.isSymLink()) && !JsonFile::setAside(m_fileURL))
            return false;
        // Cleared only after the move succeeded or nothing was left to move; after a failed move
        // the next save tries again.
        m_setAsideBeforeSave = false;
    }
    QDir().mkpath(Paths::parent(m_fileURL));
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves the previous file intact.
    QSaveFile file(m_fileURL);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    // Also returns false when the write above failed, which is why its result is not tested there.
    m_lastSaveSucceeded = file.commit();
    return m_lastSaveSucceeded;
}

// A line break stops the trimming: a tab, "Work", a space and a line break lose only the tab. A
// name of nothing but spaces becomes empty.
QString SidebarStore::trimmedName(const QString& name)
{
    const auto isHorizontalSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && isHorizontalSpace(name[start]))
        ++start;
    while (end > start && isHorizontalSpace(name[end - 1]))
        --end;
    return name.mid(start, end - start);
}

QString SidebarStore::standardized(const QString& url)
{
    return Paths::normalized(url);
}

// The pointer refers into m_groups, so it must not be kept across a change to that list; null when
// no group has the id.
SidebarGroup* SidebarStore::group(const QUuid& id)
{
    for (SidebarGroup& candidate : m_groups)
        if (candidate.id == id)
            return &candidate;
    return nullptr;
}

void SidebarStore::setGroups(const QList<SidebarGroup>& groups) { assignAndNotify(m_groups, groups, this, &SidebarStore::groupsChanged); }
void SidebarStore::setSearches(const QList<SavedSearch>& searches) { assignAndNotify(m_searches, searches, this, &SidebarStore::searchesChanged); }
void SidebarStore::setSectionOrder(const QStringList& order) { assignAndNotify(m_sectionOrder, order, this, &SidebarStore::sectionOrderChanged); }
void SidebarStore::setCustomFavorites(const QStringList& paths) { assignAndNotify(m_customFavorites, paths, this, &SidebarStore::customFavoritesChanged); }
void SidebarStore::setFavoriteOrder(const QStringList& paths) { assignAndNotify(m_favoriteOrder, paths, this, &SidebarStore::favoriteOrderChanged); }
void SidebarStore::setFavoriteNames(const QHash<QString, QString>& names) { assignAndNotify(m_favoriteNames, names, this, &SidebarStore::favoriteNamesChanged); }
// Not part of the saved record, so a change here needs no save.
void SidebarStore::setRenamingSearch(const std::optional<QUuid>& id) { assignAndNotify(m_renamingSearch, id, this, &SidebarStore::renamingSearchChanged); }
void SidebarStore::setHiddenFavorites(const QSet<QString>& paths) { assignAndNotify(m_hiddenFavorites, paths, this, &SidebarStore::hiddenFavoritesChanged); }
void SidebarStore::setShowFavorites(bool show) { assignAndNotify(m_showFavorites, show, this, &SidebarStore::showFavoritesChanged); }
void SidebarStore::setShowRecent(bool show) { assignAndNotify(m_showRecent, show, this, &SidebarStore::showRecentChanged); }
void SidebarStore::setShowLocations(bool show) { assignAndNotify(m_showLocations, show, this, &SidebarStore::showLocationsChanged); }
void SidebarStore::setShowCloud(bool show) { assignAndNotify(m_showCloud, show, this, &SidebarStore::showCloudChanged); }
void SidebarStore::setShowTags(bool show) { assignAndNotify(m_showTags, show, this, &SidebarStore::showTagsChanged); }
void SidebarStore::setCollapsed(const QSet<QString>& keys) { assignAndNotify(m_collapsed, keys, this, &SidebarStore::collapsedChanged); }
// Like renamingSearch, this is held in memory only.
void SidebarStore::setRenamingGroup(const std::optional<QUuid>& id) { assignAndNotify(m_renamingGroup, id, this, &SidebarStore::renamingGroupChanged); }
