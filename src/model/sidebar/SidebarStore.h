#pragma once

#include "model/sidebar/Place.h"
#include "platform/settings/Setting.h"
#include "records/SavedSearch.h"
#include "records/SearchQuery.h"
#include "records/SidebarGroup.h"
#include "services/folders/Frecency.h"
#include "support/Error.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <expected>
#include <optional>

// Everything the user arranged in the sidebar: folder groups, saved searches,
// the order of the sections, which built-in sections are shown and which are
// folded, and the changes to the favorites (added, hidden, renamed and
// reordered folders). Loaded from sidebar.json when created; every operation
// that changes the model writes the whole file before it returns, while a
// setter only notifies (its caller saves). Folder paths are stored and
// compared normalised, as exact text. Main thread only.
//
// A file that cannot be read or is rejected leaves the defaults in memory and
// is moved aside ("sidebar.json.corrupt-<time>") before the first save would
// write over it; so is one whose saved searches had to be dropped.
class SidebarStore : public QObject {
    Q_OBJECT

public:
    // The file record: the thirteen written fields.
    struct Saved {
        QList<SidebarGroup> groups;
        QSet<QString> hiddenFavorites;
        bool showFavorites = true;
        bool showRecent = true;
        bool showLocations = true;
        bool showCloud = true;
        bool showTags = true;
        QSet<QString> collapsed;
        QList<SavedSearch> searches;
        QStringList sectionOrder;
        QStringList customFavorites;
        QStringList favoriteOrder;
        QHash<QString, QString> favoriteNames;

        // Set by decode() when a malformed "searches" value was read as an empty list.
        bool droppedSearches = false;

        // Compact JSON with all thirteen keys.
        QByteArray encode() const;
        // Every key is optional (missing or null keeps the default); a
        // malformed "searches" reads as no searches; any other malformed value
        // fails the whole record. Later duplicates of a group, item or search
        // id get fresh ids, so no operation on one acts on the other.
        static std::expected<Saved, Error> decode(const QByteArray& bytes);

        bool operator==(const Saved& other) const;
    };

    // Files larger than this are not read (and are moved aside like a damaged one).
    static constexpr qint64 maxFileBytes = 32 * 1024 * 1024;

    // Section keys of the built-in sections.
    static const QString favoritesKey, searchesKey, recentKey, cloudKey, locationsKey, tagsKey;

    // The store's declared settings. Everything the user arranges lives in
    // the sidebar file; the user defaults hold only what earlier versions kept.
    struct Stored {
        // "pinnedFolders" (none): read when no sidebar file can be used, never written.
        Setting<QStringList> pinnedFolders;
    };
    static Stored& stored();
    static QList<SettingBase*> settings();

    // The process-wide store, $XDG_DATA_HOME/Tollin/sidebar.json, created on first use (main thread).
    static SidebarStore& shared();

    // A store kept in `fileURL`, loaded now; the legacy "pinnedFolders" come from `defaults`.
    SidebarStore(QString fileURL, UserDefaults& defaults, QObject* parent = nullptr);
    ~SidebarStore() override;

    QString fileURL() const { return m_fileURL; }

    // Writes the whole model to the file now; false when it could not be
    // written (the model keeps its state).
    bool save();
    // Whether the last write of the file succeeded.
    bool lastSaveSucceeded() const { return m_lastSaveSucceeded; }

    // Fields. Setters notify only when the value changes and never save.
    const QList<SidebarGroup>& groups() const { return m_groups; }
    void setGroups(const QList<SidebarGroup>& groups);
    const QList<SavedSearch>& searches() const { return m_searches; }
    void setSearches(const QList<SavedSearch>& searches);
    const QStringList& sectionOrder() const { return m_sectionOrder; }
    void setSectionOrder(const QStringList& order);
    const QStringList& customFavorites() const { return m_customFavorites; }
    void setCustomFavorites(const QStringList& paths);
    const QStringList& favoriteOrder() const { return m_favoriteOrder; }
    void setFavoriteOrder(const QStringList& paths);
    const QHash<QString, QString>& favoriteNames() const { return m_favoriteNames; }
    void setFavoriteNames(const QHash<QString, QString>& names);
    const std::optional<QUuid>& renamingSearch() const { return m_renamingSearch; }
    void setRenamingSearch(const std::optional<QUuid>& id);
    const QSet<QString>& hiddenFavorites() const { return m_hiddenFavorites; }
    void setHiddenFavorites(const QSet<QString>& paths);
    bool showFavorites() const { return m_showFavorites; }
    void setShowFavorites(bool show);
    bool showRecent() const { return m_showRecent; }
    void setShowRecent(bool show);
    bool showLocations() const { return m_showLocations; }
    void setShowLocations(bool show);
    bool showCloud() const { return m_showCloud; }
    void setShowCloud(bool show);
    bool showTags() const { return m_showTags; }
    void setShowTags(bool show);
    const QSet<QString>& collapsed() const { return m_collapsed; }
    void setCollapsed(const QSet<QString>& keys);
    const std::optional<QUuid>& renamingGroup() const { return m_renamingGroup; }
    void setRenamingGroup(const std::optional<QUuid>& id);

    // Favorites
    // Every favorite in display order under its shown name, hidden ones included.
    QList<Place> allFavorites() const;
    // allFavorites() without the hidden ones.
    QList<Place> favorites() const;
    bool isFavorite(const QString& url) const;
    void addFavorites(const QList<QString>& urls);
    void removeFavorite(const QString& url);
    void setHidden(bool hidden, const QString& url);
    void renameFavorite(const QString& url, const std::optional<QString>& name);
    void moveFavorite(const QString& dragged, const QString& onto);
    // `paths` in the saved order: the entries `order` names first, in its order, then the rest in theirs.
    static QStringList ordered(const QStringList& paths, const QStringList& order);

    // Sections
    // The displayed order: every section key once.
    QStringList sections() const;
    static QStringList normalized(const QStringList& order, const QStringList& groupKeys);
    void moveSection(const QString& dragged, const QString& onto);
    void toggleCollapsed(const QString& key);

    // Groups
    QUuid newGroup(const QString& name, const QList<QString>& urls, bool rename);
    void add(const QList<QString>& urls, const std::optional<QUuid>& group = std::nullopt);
    void remove(const QUuid& item, const QUuid& group);
    void rename(const QUuid& item, const QUuid& group, const std::optional<QString>& name);
    void move(const QUuid& item, const QUuid& group, int offset);
    void moveItem(const QUuid& dragged, const QUuid& onto, const QUuid& group);
    // Moves an item to the end of another group; nothing happens when either group does not exist.
    void move(const QUuid& item, const QUuid& from, const QUuid& to);
    void renameGroup(const QUuid& group, const QString& name);
    void moveGroup(const QUuid& group, int offset);
    void deleteGroup(const QUuid& group);
    // Unpins the folder from every group, or pins it to the first group ("Pinned" when there is none).
    void toggle(const QString& url);
    bool contains(const QString& url) const;
    // Every folder held by a group, once each, in group and item order.
    QList<QString> urls() const;

    // Saved searches
    std::optional<SavedSearch> savedSearch(const SearchQuery& matching) const;
    // The saved search matching `query`, or a new one appended for it.
    SavedSearch save(const SearchQuery& query);
    void renameSearch(const QUuid& id, const QString& name);
    void removeSearch(const QUuid& id);
    void moveSearch(const QUuid& id, int offset);
    void moveSearch(const QUuid& dragged, const QUuid& onto);

    // Recent folders: the five best-ranked folders of `ranked` that are
    // neither shown favorites nor group items, without the root.
    QList<Place> recentPlaces(const QList<Frecency::Ranked>& ranked) const;
    static constexpr int recentLimit = 5;

    // Names typed by the user lose spaces and tabs at both ends (not line breaks).
    static QString trimmedName(const QString& name);
    // The stored form of a folder location.
    static QString standardized(const QString& url);

signals:
    void groupsChanged();
    void searchesChanged();
    void sectionOrderChanged();
    void customFavoritesChanged();
    void favoriteOrderChanged();
    void favoriteNamesChanged();
    void renamingSearchChanged();
    void hiddenFavoritesChanged();
    void showFavoritesChanged();
    void showRecentChanged();
    void showLocationsChanged();
    void showCloudChanged();
    void showTagsChanged();
    void collapsedChanged();
    void renamingGroupChanged();

private:
    void load(UserDefaults& defaults);
    Saved record() const;
    QList<Place> naturalFavorites() const;
    SidebarGroup* group(const QUuid& id);

    QString m_fileURL;
    // The file on disk could not be used: move it aside before writing over it.
    bool m_setAsideBeforeSave = false;

    QList<SidebarGroup> m_groups;
    QList<SavedSearch> m_searches;
    bool m_lastSaveSucceeded = true;
    QStringList m_sectionOrder;
    QStringList m_customFavorites;
    QStringList m_favoriteOrder;
    QHash<QString, QString> m_favoriteNames;
    std::optional<QUuid> m_renamingSearch;
    QSet<QString> m_hiddenFavorites;
    bool m_showFavorites = true;
    bool m_showRecent = true;
    bool m_showLocations = true;
    bool m_showCloud = true;
    bool m_showTags = true;
    QSet<QString> m_collapsed;
    std::optional<QUuid> m_renamingGroup;
};
