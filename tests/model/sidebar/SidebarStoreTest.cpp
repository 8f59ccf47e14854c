#include "model/sidebar/SidebarStore.h"

#include "platform/settings/UserDefaults.h"

#include "SearchQueries.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

class SidebarStoreOperations : public testing::Test {
protected:
    void SetUp() override
    {
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        store = std::make_unique<SidebarStore>(file(), *m_defaults);
    }

    QString file() const { return m_dir.filePath(QStringLiteral("sidebar.json")); }

    // Whether `operation` wrote the file.
    bool saves(const std::function<void()>& operation)
    {
        QFile::remove(file());
        operation();
        return QFile::exists(file());
    }

    static QString home() { return TestEnvironment::home(); }
    static QString at(const char* relative) { return home() + u'/' + QString::fromUtf8(relative); }

    static QStringList names(const QList<Place>& places)
    {
        QStringList result;
        for (const Place& place : places)
            result.append(place.name);
        return result;
    }
    static QStringList paths(const SidebarGroup& group)
    {
        QStringList result;
        for (const SidebarItem& item : group.items)
            result.append(item.path);
        return result;
    }
    QStringList searchNames() const
    {
        QStringList result;
        for (const SavedSearch& search : store->searches())
            result.append(search.name);
        return result;
    }

    TestEnvironment::UserFolders userFolders;
    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<SidebarStore> store;
};

const QStringList builtInNames{"Home", "Desktop", "Documents", "Downloads", "Pictures", "Music", "Videos"};

// Favorites

TEST_F(SidebarStoreOperations, FavoritesStartAsTheBuiltInList)
{
    EXPECT_EQ(names(store->favorites()), builtInNames);
    EXPECT_EQ(names(store->allFavorites()), builtInNames);
}

TEST_F(SidebarStoreOperations, AddingFavorites)
{
    store->toggleCollapsed(SidebarStore::favoritesKey);
    store->addFavorites({QStringLiteral("/srv/work"), QStringLiteral("/srv/work/"), QStringLiteral("/srv/./work")});
    EXPECT_EQ(store->customFavorites(), QStringList{"/srv/work"});
    EXPECT_FALSE(store->collapsed().contains(SidebarStore::favoritesKey));
    EXPECT_EQ(names(store->favorites()).last(), QStringLiteral("work"));
    EXPECT_EQ(store->favorites().last().symbol, QStringLiteral("folder"));

    // A built-in folder, hidden: adding it shows it again and adds nothing.
    store->removeFavorite(at("Desktop"));
    EXPECT_FALSE(names(store->favorites()).contains("Desktop"));
    store->addFavorites({at("Desktop") + u'/'});
    EXPECT_TRUE(names(store->favorites()).contains("Desktop"));
    EXPECT_EQ(store->customFavorites(), QStringList{"/srv/work"});

    // An empty list still unfolds and saves.
    store->toggleCollapsed(SidebarStore::favoritesKey);
    EXPECT_TRUE(saves([&] { store->addFavorites({}); }));
    EXPECT_FALSE(store->collapsed().contains(SidebarStore::favoritesKey));
}

TEST_F(SidebarStoreOperations, CustomFavoriteNamingABuiltInFolderIsNotListedTwice)
{
    store->setCustomFavorites({at("Documents"), QStringLiteral("/srv/a"), QStringLiteral("/srv/a")});
    EXPECT_EQ(names(store->favorites()), builtInNames + QStringList{"a"});
}

TEST_F(SidebarStoreOperations, RemovingHidingAndShowing)
{
    store->removeFavorite(at("Documents"));
    EXPECT_TRUE(store->hiddenFavorites().contains(at("Documents")));
    EXPECT_FALSE(store->isFavorite(at("Documents")));
    EXPECT_EQ(names(store->allFavorites()), builtInNames);
    store->setHidden(false, at("Documents"));
    EXPECT_EQ(names(store->favorites()), builtInNames); // back in its place

    // A custom favorite loses its name but keeps its place in the order.
    store->addFavorites({QStringLiteral("/srv/a"), QStringLiteral("/srv/b")});
    store->renameFavorite(QStringLiteral("/srv/b"), QStringLiteral("Bee"));
    store->moveFavorite(QStringLiteral("/srv/b"), home());
    EXPECT_EQ(names(store->favorites()).first(), QStringLiteral("Bee"));
    store->removeFavorite(QStringLiteral("/srv/b"));
    EXPECT_FALSE(store->favoriteNames().contains("/srv/b"));
    EXPECT_TRUE(store->favoriteOrder().contains("/srv/b"));
    store->addFavorites({QStringLiteral("/srv/b")});
    EXPECT_EQ(names(store->favorites()).first(), QStringLiteral("b"));

    // Hidden and custom: stays hidden when added again, and still counts as a favorite.
    store->setHidden(true, QStringLiteral("/srv/a"));
    store->addFavorites({QStringLiteral("/srv/a")});
    EXPECT_FALSE(names(store->favorites()).contains("a"));
    EXPECT_TRUE(store->isFavorite(QStringLiteral("/srv/a/")));
    EXPECT_FALSE(store->isFavorite(QStringLiteral("/srv/c")));
}

TEST_F(SidebarStoreOperations, RenamingFavorites)
{
    store->addFavorites({QStringLiteral("/srv/work")});
    const std::tuple<QString, std::optional<QString>, std::optional<QString>> cases[] = {
        {at("Downloads"), QStringLiteral("  Fetched\t"), QStringLiteral("Fetched")},
        {at("Downloads"), QStringLiteral(" Downloads "), std::nullopt},
        {at("Downloads"), QStringLiteral("   "), std::nullopt},
        {at("Downloads"), std::nullopt, std::nullopt},
        {QStringLiteral("/srv/work/"), QStringLiteral("work"), std::nullopt},
        {QStringLiteral("/srv/work"), QStringLiteral("Job\n"), QStringLiteral("Job\n")},
    };
    for (const auto& [url, name, expected] : cases) {
        store->renameFavorite(url, name);
        const QString key = SidebarStore::standardized(url);
        EXPECT_EQ(store->favoriteNames().contains(key) ? std::optional(store->favoriteNames().value(key)) : std::nullopt, expected)
            << url.toStdString() << " " << name.value_or("<none>").toStdString();
    }
    EXPECT_TRUE(names(store->favorites()).contains("Job\n"));
}

TEST_F(SidebarStoreOperations, MovingFavorites)
{
    store->setHidden(true, at("Pictures"));
    store->setHidden(true, at("Music"));
    // Shown: Home, Desktop, Documents, Downloads, Videos.
    store->moveFavorite(home(), at("Documents"));
    EXPECT_EQ(names(store->favorites()), (QStringList{"Desktop", "Documents", "Home", "Downloads", "Videos"}));
    store->moveFavorite(at("Downloads"), at("Desktop"));
    EXPECT_EQ(names(store->favorites()), (QStringList{"Downloads", "Desktop", "Documents", "Home", "Videos"}));
    EXPECT_EQ(store->favoriteOrder().size(), 5);

    store->setFavoriteOrder(store->favoriteOrder() + QStringList{"/stale"});
    store->setHidden(false, at("Music"));
    EXPECT_TRUE(saves([&] { store->moveFavorite(home(), home()); }));
    EXPECT_EQ(store->favoriteOrder(),
              (QStringList{at("Downloads"), at("Desktop"), at("Documents"), home(), at("Videos"), at("Music"), "/stale"}));
}

TEST(SidebarStoreOrdered, PutsPathsInTheSavedOrder)
{
    EXPECT_EQ(SidebarStore::ordered({"a", "b", "c"}, {"c", "x", "a", "c"}), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(SidebarStore::ordered({"a", "b"}, {}), (QStringList{"a", "b"}));
    EXPECT_EQ(SidebarStore::ordered({"a", "b", "b"}, {"a"}), (QStringList{"a", "b", "b"}));
}

// Sections

TEST(SidebarStoreSections, NormalizedOrder)
{
    const QString g1 = "G1", g2 = "G2", g3 = "G3";
    const std::tuple<QStringList, QStringList, QStringList> cases[] = {
        {{}, {g1, g2}, {"favorites", g1, g2, "searches", "recent", "cloud", "locations", "tags"}},
        {{"tags", "favorites"}, {}, {"tags", "favorites", "searches", "recent", "cloud", "locations"}},
        {{"recent", "favorites"}, {}, {"recent", "cloud", "locations", "tags", "favorites", "searches"}},
        {{g2, "favorites", "searches", "recent", "cloud", "locations", "tags"}, {g1, g2, g3},
         {g2, g3, "favorites", g1, "searches", "recent", "cloud", "locations", "tags"}},
        {{"favorites", "favorites", "x", "tags"}, {}, {"favorites", "searches", "recent", "cloud", "locations", "tags"}},
        {{"searches"}, {}, {"favorites", "searches", "recent", "cloud", "locations", "tags"}},
    };
    for (const auto& [order, groups, expected] : cases)
        EXPECT_EQ(SidebarStore::normalized(order, groups), expected) << order.join(',').toStdString();
}

TEST_F(SidebarStoreOperations, MovingAndFoldingSections)
{
    store->moveSection("favorites", "cloud");
    EXPECT_EQ(store->sectionOrder(), (QStringList{"searches", "recent", "cloud", "favorites", "locations", "tags"}));
    store->setSectionOrder({});
    store->moveSection("tags", "searches");
    EXPECT_EQ(store->sectionOrder(), (QStringList{"favorites", "tags", "searches", "recent", "cloud", "locations"}));
    store->setSectionOrder({"x", "tags"});
    EXPECT_TRUE(saves([&] { store->moveSection("cloud", "cloud"); }));
    EXPECT_EQ(store->sectionOrder(), (QStringList{"favorites", "searches", "recent", "cloud", "locations", "tags"}));

    EXPECT_TRUE(saves([&] { store->toggleCollapsed("tags"); }));
    EXPECT_TRUE(store->collapsed().contains("tags"));
    EXPECT_TRUE(saves([&] { store->toggleCollapsed("tags"); }));
    EXPECT_TRUE(store->collapsed().isEmpty());
}

// Groups

TEST_F(SidebarStoreOperations, TogglePinsToTheFirstGroupAndUnpinsEverywhere)
{
    store->toggle(QStringLiteral("/w/a"));
    ASSERT_EQ(store->groups().size(), 1);
    EXPECT_EQ(store->groups()[0].name, QStringLiteral("Pinned"));
    EXPECT_EQ(paths(store->groups()[0]), QStringList{"/w/a"});

    const QUuid second = store->newGroup(QStringLiteral("B"), {QStringLiteral("/w/a"), QStringLiteral("/w/b")}, false);
    store->moveGroup(second, -1); // displayed above the first group
    store->toggle(QStringLiteral("/w/c"));
    EXPECT_EQ(paths(store->groups()[0]), (QStringList{"/w/a", "/w/c"}));

    store->toggle(QStringLiteral("/w/a/"));
    EXPECT_EQ(paths(store->groups()[0]), QStringList{"/w/c"});
    EXPECT_EQ(paths(store->groups()[1]), QStringList{"/w/b"});
    EXPECT_FALSE(store->contains(QStringLiteral("/w/a")));
    EXPECT_TRUE(store->contains(QStringLiteral("/w/b/")));
    EXPECT_FALSE(store->contains(QStringLiteral("/W/B")));
}

TEST_F(SidebarStoreOperations, AddingToGroups)
{
    store->add({});
    ASSERT_EQ(store->groups().size(), 1); // an empty "Pinned"
    const QUuid group = store->groups()[0].id;
    store->add({QStringLiteral("/Users/me/Work/"), QStringLiteral("/Users/me/Work"), QStringLiteral("/Users/me/./Work")}, group);
    EXPECT_EQ(paths(store->groups()[0]), QStringList{"/Users/me/Work"});

    store->deleteGroup(group);
    EXPECT_FALSE(saves([&] { store->add({QStringLiteral("/x")}, group); }));
    EXPECT_TRUE(store->groups().isEmpty());
}

TEST_F(SidebarStoreOperations, RenamingItemsAndGroups)
{
    const QUuid group = store->newGroup(QStringLiteral("G"), {QStringLiteral("/w/folder")}, true);
    EXPECT_EQ(store->renamingGroup(), group);
    const QUuid item = store->groups()[0].items[0].id;
    store->rename(item, group, QStringLiteral("  Name\t"));
    EXPECT_EQ(store->groups()[0].items[0].name, QStringLiteral("Name"));
    store->rename(item, group, QStringLiteral("   "));
    EXPECT_FALSE(store->groups()[0].items[0].name);
    EXPECT_EQ(store->groups()[0].items[0].displayName(), QStringLiteral("folder"));

    EXPECT_FALSE(saves([&] { store->renameGroup(group, QStringLiteral(" \t ")); }));
    EXPECT_FALSE(store->renamingGroup());
    EXPECT_EQ(store->groups()[0].name, QStringLiteral("G"));
    store->renameGroup(group, QStringLiteral(" Work "));
    EXPECT_EQ(store->groups()[0].name, QStringLiteral("Work"));
    EXPECT_EQ((SidebarItem{QUuid(), QStringLiteral("/"), std::nullopt}.displayName()), QStringLiteral("/"));
}

TEST_F(SidebarStoreOperations, ReorderingItems)
{
    const QUuid group = store->newGroup(QStringLiteral("G"), {"/A", "/B", "/C", "/D"}, false);
    const auto id = [&](const QString& path) {
        for (const SidebarItem& item : store->groups()[0].items)
            if (item.path == path)
                return item.id;
        return QUuid();
    };
    const auto reset = [&] {
        QList<SidebarGroup> groups = store->groups();
        std::sort(groups[0].items.begin(), groups[0].items.end(), [](auto& a, auto& b) { return a.path < b.path; });
        store->setGroups(groups);
    };
    const std::tuple<QString, QString, QStringList> drags[] = {
        {"/A", "/C", {"/B", "/C", "/A", "/D"}},
        {"/D", "/B", {"/A", "/D", "/B", "/C"}},
        {"/A", "/A", {"/A", "/B", "/C", "/D"}},
    };
    for (const auto& [dragged, onto, expected] : drags) {
        reset();
        EXPECT_TRUE(saves([&] { store->moveItem(id(dragged), id(onto), group); }));
        EXPECT_EQ(paths(store->groups()[0]), expected);
    }
    reset();
    EXPECT_TRUE(saves([&] { store->move(id("/A"), group, -1); }));
    store->move(id("/D"), group, 1);
    store->move(id("/A"), group, 1);
    EXPECT_EQ(paths(store->groups()[0]), (QStringList{"/B", "/A", "/C", "/D"}));
    EXPECT_FALSE(saves([&] { store->move(id("/A"), QUuid::createUuid(), 1); }));
}

TEST_F(SidebarStoreOperations, MovingItemsBetweenGroups)
{
    const QUuid a = store->newGroup(QStringLiteral("A"), {"/x", "/y"}, false);
    const QUuid b = store->newGroup(QStringLiteral("B"), {"/x"}, false);
    store->rename(store->groups()[0].items[0].id, a, QStringLiteral("Source name"));
    store->rename(store->groups()[1].items[0].id, b, QStringLiteral("Destination name"));
    const SidebarItem y = store->groups()[0].items[1];

    // The destination already lists the folder: it keeps its own item.
    store->move(store->groups()[0].items[0].id, a, b);
    EXPECT_EQ(paths(store->groups()[0]), QStringList{"/y"});
    ASSERT_EQ(store->groups()[1].items.size(), 1);
    EXPECT_EQ(store->groups()[1].items[0].name, QStringLiteral("Destination name"));

    // A group that does not exist: nothing is lost.
    EXPECT_FALSE(saves([&] { store->move(y.id, a, QUuid::createUuid()); }));
    EXPECT_EQ(paths(store->groups()[0]), QStringList{"/y"});

    store->move(y.id, a, b);
    EXPECT_TRUE(store->groups()[0].items.isEmpty());
    EXPECT_EQ(store->groups()[1].items.last(), y); // same id, path and name
}

TEST_F(SidebarStoreOperations, MovingAndDeletingGroups)
{
    const QUuid first = store->newGroup(QStringLiteral("A"), {}, false);
    const QString key = SidebarGroup::keyOf(first);
    EXPECT_EQ(store->sections()[1], key);
    store->moveGroup(first, 1);
    EXPECT_EQ(store->sections(), (QStringList{"favorites", "searches", key, "recent", "cloud", "locations", "tags"}));
    store->moveGroup(first, -1);
    EXPECT_FALSE(saves([&] { store->moveGroup(first, -2); }));
    store->moveSection(key, "favorites");
    EXPECT_FALSE(saves([&] { store->moveGroup(first, -1); }));

    store->toggleCollapsed(key);
    store->deleteGroup(first);
    EXPECT_FALSE(store->collapsed().contains(key));
    EXPECT_TRUE(store->sectionOrder().contains(key)); // until the next move
    EXPECT_FALSE(store->sections().contains(key));
}

TEST_F(SidebarStoreOperations, GroupURLsOnceEach)
{
    store->newGroup(QStringLiteral("A"), {"/x", "/y"}, false);
    store->newGroup(QStringLiteral("B"), {"/y", "/z"}, false);
    EXPECT_EQ(store->urls(), (QList<QString>{"/x", "/y", "/z"}));
}

// Saved searches

TEST_F(SidebarStoreOperations, SavingSearchesOnce)
{
    store->toggleCollapsed(SidebarStore::searchesKey);
    const SavedSearch first = store->save(makeQuery(QStringLiteral("invoice")));
    EXPECT_FALSE(store->collapsed().contains(SidebarStore::searchesKey));
    store->toggleCollapsed(SidebarStore::searchesKey);
    SavedSearch again;
    EXPECT_FALSE(saves([&] { again = store->save(makeQuery(QStringLiteral("invoice*"))); }));
    EXPECT_EQ(again.id, first.id);
    EXPECT_TRUE(store->collapsed().contains(SidebarStore::searchesKey));

    // Another folder is another search, unless the whole computer is searched.
    store->save(makeQuery(QStringLiteral("invoice"), SearchQuery::Scope::below, {}, {}, QStringLiteral("/elsewhere")));
    const SavedSearch mac = store->save(makeQuery(QStringLiteral("x"), SearchQuery::Scope::mac));
    EXPECT_EQ(store->save(makeQuery(QStringLiteral("x"), SearchQuery::Scope::mac, {}, {}, QStringLiteral("/other"))).id, mac.id);
    EXPECT_EQ(store->searches().size(), 3);
    EXPECT_EQ(store->savedSearch(makeQuery(QStringLiteral("invoice")))->id, first.id);
    EXPECT_FALSE(store->savedSearch(makeQuery(QStringLiteral("nothing"))));
}

TEST_F(SidebarStoreOperations, RenamingMovingAndRemovingSearches)
{
    const QUuid a = store->save(makeQuery("a")).id;
    const QUuid b = store->save(makeQuery("b")).id;
    const QUuid c = store->save(makeQuery("c")).id;
    const QUuid d = store->save(makeQuery("d")).id;

    store->setRenamingSearch(a);
    EXPECT_FALSE(saves([&] { store->renameSearch(a, QStringLiteral("  ")); }));
    EXPECT_FALSE(store->renamingSearch());
    store->renameSearch(a, QStringLiteral("  Alpha\t"));
    EXPECT_EQ(store->searches()[0].name, QStringLiteral("Alpha"));
    store->renameSearch(a, QStringLiteral("a"));

    EXPECT_FALSE(saves([&] { store->moveSearch(a, -1); }));
    EXPECT_FALSE(saves([&] { store->moveSearch(d, 1); }));
    store->moveSearch(a, 1);
    EXPECT_EQ(searchNames(), (QStringList{"b", "a", "c", "d"}));
    store->moveSearch(b, 1);
    store->moveSearch(a, c);
    EXPECT_EQ(searchNames(), (QStringList{"b", "c", "a", "d"}));
    store->moveSearch(d, c);
    EXPECT_EQ(searchNames(), (QStringList{"b", "d", "c", "a"}));
    EXPECT_TRUE(saves([&] { store->moveSearch(a, a); }));

    for (const QUuid& id : {a, b, c, d})
        store->removeSearch(id);
    EXPECT_TRUE(store->searches().isEmpty());
    EXPECT_TRUE(saves([&] { store->removeSearch(a); }));
    store->toggleCollapsed(SidebarStore::searchesKey);
    store->save(makeQuery("again"));
    EXPECT_EQ(searchNames(), QStringList{"again"});
    EXPECT_FALSE(store->collapsed().contains(SidebarStore::searchesKey));
}

// Recent folders

TEST_F(SidebarStoreOperations, RecentFoldersLeaveOutWhatTheSidebarShows)
{
    const auto ranked = [](const QStringList& urls) {
        QList<Frecency::Ranked> list;
        double score = 100;
        for (const QString& url : urls)
            list.append({url, score--});
        return list;
    };
    const QList<Frecency::Ranked> visits = ranked({"/", at("Documents"), "/p/1", "/p/2/", "/p/3", "/p/4", "/p/5", "/p/6"});
    QList<Place> recent = store->recentPlaces(visits);
    EXPECT_EQ(names(recent), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(recent[1].url, QStringLiteral("/p/2"));
    EXPECT_EQ(recent[0].symbol, QStringLiteral("clock"));

    store->toggle("/p/1");
    store->setHidden(true, at("Documents"));
    EXPECT_EQ(names(store->recentPlaces(visits)), (QStringList{"Documents", "2", "3", "4", "5"}));
    store->toggle("/p/1");
    EXPECT_EQ(names(store->recentPlaces(visits)).mid(0, 2), (QStringList{"Documents", "1"}));
    EXPECT_TRUE(store->recentPlaces(ranked({"/", home()})).isEmpty());
}

} // namespace
