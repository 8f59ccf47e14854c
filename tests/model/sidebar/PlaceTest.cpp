/*
 * Checks the rows that Place supplies for the sidebar: favorites, mounted volumes, names of cloud
 * folders and the entries of a place's menu. The favorites tests work on real folders and settings
 * in the test home, wait with listsFavorites until the expected names appear, then look at single
 * places. Waiting is needed because the presence of folders is answered on a pool. The volume test
 * instead fills a FakeVolumes list and reads Place::volumes() at once.
 */
#include "model/sidebar/Place.h"
#include "model/sidebar/PlaceMenu.h"

#include "EventLoop.h"
#include "FakeVolumes.h"
#include "HeldPool.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QDir>
#include <QLocale>
#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

QStringList placeNames(const QList<Place>& places)
{
    QStringList names;
    for (const Place& place : places)
        names.append(place.name);
    return names;
}

// The favorites once the folders' presence, asked on the pool, says `names`.
bool listsFavorites(const QStringList& names)
{
    // The lambda asks for a fresh list whenever it is evaluated, and the comparison covers order
    // as well as membership, so a missing, extra or misplaced name keeps the wait going.
    return waitUntil([&] { return placeNames(Place::favorites()) == names; });
}

class PlaceFavorites : public testing::Test {
protected:
    void TearDown() override
    {
        QFile::remove(userDirs());
        // Repos is a file in some tests and a folder in others. This call deals with the folder
        // and the next one with the file; the one that doesn't apply does nothing.
        QDir(repos()).removeRecursively();
        QFile::remove(repos());
    }
    static QString home() { return TestEnvironment::home(); }
    static QString repos() { return home() + QStringLiteral("/Repos"); }
    static QString userDirs() { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"); }

    TestEnvironment::UserFolders userFolders;
};

TEST_F(PlaceFavorites, HomeAndTheUserFoldersInFixedOrder)
{
    ASSERT_TRUE(listsFavorites({"Home", "Desktop", "Documents", "Downloads", "Pictures", "Music", "Videos"}));
    const QList<Place> places = Place::favorites();
    EXPECT_EQ(places[0].url, home());
    EXPECT_EQ(places[0].symbol, QStringLiteral("house"));
    EXPECT_EQ(places[0].shortcut, QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_H));
    EXPECT_EQ(places[3].url, home() + QStringLiteral("/Downloads"));
    EXPECT_EQ(places[3].shortcut, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_L));
    EXPECT_FALSE(places[5].shortcut);
    for (const Place& place : places) {
        EXPECT_FALSE(place.detail || place.trailing || place.isEjectable) << place.name.toStdString();
        EXPECT_EQ(place.id(), place.url);
    }
}

TEST_F(PlaceFavorites, ReposWhenAnythingOfThatNameExists)
{
    const QStringList all{"Home", "Desktop", "Documents", "Downloads", "Pictures", "Music", "Videos"};
    ASSERT_TRUE(listsFavorites(all));
    // A plain file is enough for Repos, while a user folder has to be a real folder or a link to
    // one.
    writeFile(repos(), "not a folder");
    ASSERT_TRUE(listsFavorites(all + QStringList{"Repos"}));
    const QList<Place> places = Place::favorites();
    EXPECT_EQ(places.last().shortcut, QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_R));
    QFile::remove(repos());
    QDir().mkpath(repos());
    EXPECT_TRUE(listsFavorites(all + QStringList{"Repos"}));
    QDir(repos()).removeRecursively();
    EXPECT_TRUE(listsFavorites(all));
}

TEST_F(PlaceFavorites, UserFoldersFollowTheXdgSettings)
{
    // A folder set to the home folder itself (the usual way to turn it off) opens the home folder.
    writeFile(userDirs(), "XDG_DESKTOP_DIR=\"$HOME/\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    QDir().mkpath(home() + QStringLiteral("/Papers"));
    // The names stay the same when the paths are redirected: the place called Documents now opens
    // Papers. So this wait can't prove the redirection; the url checks below do.
    ASSERT_TRUE(listsFavorites({"Home", "Desktop", "Documents", "Downloads", "Pictures", "Music", "Videos"}));
    const QList<Place> places = Place::favorites();
    QDir(home()).rmdir(QStringLiteral("Papers"));
    EXPECT_EQ(places[1].url, home());
    EXPECT_EQ(places[2].url, home() + QStringLiteral("/Papers"));
}

TEST_F(PlaceFavorites, OnlyUserFoldersThatExistAreListed)
{
    // Missing folders, a file where a folder should be and a link to nothing
    // are left out; a link to a folder counts as the folder. Home stays.
    QDir(home()).rmdir(QStringLiteral("Pictures"));
    QDir(home()).rmdir(QStringLiteral("Music"));
    writeFile(home() + QStringLiteral("/Music"), "not a folder");
    QDir(home()).rmdir(QStringLiteral("Videos"));
    // QFile::link takes the target first and the link's own path second. Nothing exists at
    // nowhere, so Videos dangles.
    QFile::link(home() + QStringLiteral("/nowhere"), home() + QStringLiteral("/Videos"));
    QDir(home()).rmdir(QStringLiteral("Desktop"));
    QFile::link(home() + QStringLiteral("/Documents"), home() + QStringLiteral("/Desktop"));
    EXPECT_TRUE(listsFavorites({"Home", "Desktop", "Documents", "Downloads"}));

    QFile::remove(home() + QStringLiteral("/Music"));
    QFile::remove(home() + QStringLiteral("/Videos"));
    QFile::remove(home() + QStringLiteral("/Desktop"));
    QDir(home()).mkpath(QStringLiteral("Pictures"));
    EXPECT_TRUE(listsFavorites({"Home", "Documents", "Downloads", "Pictures"}));
}

// The folders' presence is asked on the pool: a user folder is listed until
// its answer says there is none; Repos only once its answer says it is there.
TEST_F(PlaceFavorites, UnansweredUserFoldersAreListedAndReposIsNot)
{
    // The random part makes a path that no earlier test can have asked about, so no known answer
    // can decide whether Music is listed.
    writeFile(userDirs(), "XDG_MUSIC_DIR=\"$HOME/Never asked " + QUuid::createUuid().toByteArray() + "\"\n");
    // Taken before Repos is created, so that no answer about the new file can arrive until the
    // release. The optional lets the test release the pool in the middle of its run.
    std::optional<HeldPool> held(std::in_place, ThreadPools::Pool::fileSystemWaits);
    writeFile(repos(), "");
    drainEvents(20);
    const QStringList unanswered = placeNames(Place::favorites());
    EXPECT_TRUE(unanswered.contains(QStringLiteral("Music")));
    EXPECT_FALSE(unanswered.contains(QStringLiteral("Repos")));
    // With the pool free, both answers come in: the missing Music folder leaves the list and Repos
    // joins it.
    held.reset();
    EXPECT_TRUE(listsFavorites({"Home", "Desktop", "Documents", "Downloads", "Pictures", "Videos", "Repos"}));
}

TEST(PlaceURL, IsNormalised)
{
    // The dot part goes, y and the following .. cancel out and the final slash is cut, which
    // leaves /x/z. The root keeps its slash.
    EXPECT_EQ(Place(QStringLiteral("a"), QStringLiteral("/x/./y/../z/"), QStringLiteral("folder")).url, QStringLiteral("/x/z"));
    EXPECT_EQ(Place(QStringLiteral("a"), QStringLiteral("/"), QStringLiteral("folder")).url, QStringLiteral("/"));
}

// Sets the path and name; everything else keeps the defaults of MountedVolume, so a test states
// just the facts that matter to it.
MountedVolume mountedVolume(const QString& path, std::optional<QString> name = std::nullopt)
{
    MountedVolume volume;
    volume.path = path;
    volume.name = std::move(name);
    return volume;
}

TEST(PlaceVolumes, NamesSpaceAndEjectability)
{
    // The expected texts use a decimal point, which depends on the default locale. That setting is
    // process-wide, hence the reset to C further down.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FakeVolumes volumes;
    MountedVolume root = mountedVolume(QStringLiteral("/"), QStringLiteral("Computer"));
    root.isRemovable = true; // the root is never ejectable
    root.availableCapacity = 245'510'000'000;
    root.totalCapacity = 994'660'000'000;
    MountedVolume stick = mountedVolume(QStringLiteral("/media/me/STICK/"), QStringLiteral("Stick"));
    stick.isEjectable = true;
    stick.availableCapacity = 1'500'000;
    MountedVolume unread = mountedVolume(QStringLiteral("/mnt/data")); // nothing could be read
    MountedVolume external = mountedVolume(QStringLiteral("/media/me/disk"));
    external.isInternal = false;
    MountedVolume internal = mountedVolume(QStringLiteral("/media/me/inner"));
    internal.isInternal = true;
    MountedVolume share = mountedVolume(QStringLiteral("/run/user/1000/gvfs/smb-share:server=nas,share=files"), QStringLiteral("files on nas"));
    share.isRemovable = true;
    volumes.list = {root, stick, unread, external, internal, share};

    const QList<Place> places = Place::volumes();
    ASSERT_EQ(places.size(), 6);
    EXPECT_EQ(places[0].name, QStringLiteral("Computer"));
    EXPECT_EQ(places[0].symbol, QStringLiteral("internaldrive"));
    EXPECT_FALSE(places[0].isEjectable);
    // Units are decimal: 245,510,000,000 bytes divided by 1,000,000,000 give 245.51 GB.
    EXPECT_EQ(places[0].trailing, QStringLiteral("245.51 GB free"));
    EXPECT_EQ(places[0].detail, QStringLiteral("/ · 245.51 GB free of 994.66 GB"));

    EXPECT_EQ(places[1].url, QStringLiteral("/media/me/STICK"));
    EXPECT_EQ(places[1].symbol, QStringLiteral("externaldrive"));
    EXPECT_EQ(places[1].trailing, QStringLiteral("1.5 MB free"));
    EXPECT_FALSE(places[1].detail); // no total: no capacity line
    EXPECT_TRUE(places[1].isEjectable);

    // Without a name the last part of the path serves. Whether the volume is internal is unknown
    // too, and unknown does not count as external, so it isn't ejectable.
    EXPECT_EQ(places[2].name, QStringLiteral("data"));
    EXPECT_FALSE(places[2].detail || places[2].trailing || places[2].isEjectable);
    EXPECT_TRUE(places[3].isEjectable);  // known not to be internal
    EXPECT_FALSE(places[4].isEjectable);
    EXPECT_TRUE(places[5].isEjectable);  // can be unmounted
    // Capacities read again replace the texts; one that can no longer be read leaves none.
    Place again = places[0];
    again.setCapacities(1'500'000, std::nullopt);
    EXPECT_EQ(again.trailing, QStringLiteral("1.5 MB free"));
    EXPECT_FALSE(again.detail);
    // A total without free space gives no text, because both texts state the free space.
    again.setCapacities(std::nullopt, 994'662'584'320);
    EXPECT_FALSE(again.trailing || again.detail);
    QLocale::setDefault(QLocale::c());

    QSignalSpy changed(&volumes, &Volumes::changed);
    volumes.set({root});
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(Place::volumes().size(), 1);
}

TEST(PlaceCloud, NoCloudFoldersOnLinux)
{
    EXPECT_TRUE(Place::cloud().isEmpty());
}

TEST(PlaceCloud, ProviderNamesAndAccounts)
{
    using Name = Place::CloudName;
    // The name is split at the first hyphen after any leading ones. Personal or a mail address
    // after it becomes the account; other text is joined to the provider with a dash, unless it
    // repeats the provider, as in Box-Box. The match on Personal is case-sensitive. With nothing
    // but hyphens there is no provider to find, so the folder name is returned whole.
    const std::pair<const char*, Name> cases[] = {
        {"Example", {QStringLiteral("Example"), std::nullopt}},
        {"Example-Personal", {QStringLiteral("Example"), QStringLiteral("Personal")}},
        {"Example-Team", {QStringLiteral("Example – Team"), std::nullopt}},
        {"Example-Team-Two", {QStringLiteral("Example – Team-Two"), std::nullopt}},
        {"-Example-Work", {QStringLiteral("Example – Work"), std::nullopt}},
        {"Example-", {QStringLiteral("Example"), std::nullopt}},
        {"Box-Box", {QStringLiteral("Box"), std::nullopt}},
        {"Box", {QStringLiteral("Box"), std::nullopt}},
        {"GoogleDrive-me@example.com", {QStringLiteral("Google Drive"), QStringLiteral("me@example.com")}},
        {"example-personal", {QStringLiteral("example – personal"), std::nullopt}},
        {"---", {QStringLiteral("---"), std::nullopt}},
        {"", {QString(), std::nullopt}},
    };
    for (const auto& [folder, expected] : cases)
        EXPECT_EQ(Place::cloudName(QString::fromUtf8(folder)), expected) << folder;
}

TEST(PlaceMenuEntries, SameEntriesForEveryPlace)
{
    const Place recent(QStringLiteral("x"), QStringLiteral("/x"), QStringLiteral("clock"));
    const Place volume(QStringLiteral("Stick"), QStringLiteral("/media/me/STICK"), QStringLiteral("externaldrive"), {}, {}, {}, true);
    const QList<PlaceMenu::Entry> entries = PlaceMenu::entries(recent);
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].title, QStringLiteral("Open in New Tab"));
    EXPECT_EQ(entries[0].action, PlaceMenu::Action::openInNewTab);
    EXPECT_EQ(entries[1].action, PlaceMenu::Action::reveal);
    EXPECT_EQ(entries[2].action, PlaceMenu::Action::divider);
    EXPECT_EQ(entries[3].action, PlaceMenu::Action::addToSidebar);
    // Whole lists are compared, so an entry made just for volumes would fail here.
    EXPECT_EQ(PlaceMenu::entries(volume), entries);
}

} // namespace
