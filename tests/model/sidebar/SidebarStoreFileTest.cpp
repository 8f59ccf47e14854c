/*
 * Checks how the sidebar's saved state goes to JSON and back, and what a store does with a file it
 * can't use. The codec tests call Saved::decode and encode on texts in memory; a mistyped value
 * rejects the whole file, except within searches, where just the searches are lost. The store
 * tests prepare sidebar.json or the older pinnedFolders setting in a temporary folder, call
 * open(), then change or save the store and inspect stored() and setAside(). Opening leaves
 * sidebar.json alone unless pinned folders are migrated; unusable content is moved aside at the
 * first save.
 */
#include "model/sidebar/SidebarStore.h"

#include "platform/settings/UserDefaults.h"

#include "TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Holds the thirteen known keys plus one unknown, and cases a decoder can easily get wrong: a
// group id in lower case that sectionOrder repeats in upper case, names that are absent, null and
// empty, and a section collapsed twice.
const char* const exampleFile = R"({"groups":[{"id":"6b0f2a1c-3d4e-4f50-8a61-72b3c4d5e6f7","name":"Pinned",
  "items":[{"id":"1A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D","path":"/Users/someone/Projects"},
           {"id":"9F8E7D6C-5B4A-4392-8170-6F5E4D3C2B1A","path":"/Volumes/Backup/Photos","name":"Photos backup"},
           {"id":"2A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D","path":"/a","name":null},
           {"id":"3A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D","path":"/b","name":""}]}],
 "hiddenFavorites":["/Applications"],
 "showFavorites":true,"showRecent":false,"showLocations":true,"showCloud":true,"showTags":true,
 "collapsed":["tags","tags"],
 "searches":[{"id":"0C1D2E3F-4A5B-4C6D-8E7F-9A0B1C2D3E4F","name":"invoices","text":"invoice",
   "scope":"Everything in it","folderPath":"/Users/someone/Documents","kind":"Documents","changed":"This month"}],
 "sectionOrder":["favorites","searches","6B0F2A1C-3D4E-4F50-8A61-72B3C4D5E6F7","recent","cloud","locations","tags"],
 "customFavorites":["/Users/someone/Projects"],
 "favoriteOrder":["/Users/someone/Projects","/Users/someone"],
 "favoriteNames":{"/Users/someone/Projects":"Code"},
 "fromALaterVersion":1})";

TEST(SidebarFileCodec, ReadsEveryKeyAndWritesItBack)
{
    const auto saved = SidebarStore::Saved::decode(exampleFile);
    ASSERT_TRUE(saved) << saved.error().message.toStdString();
    ASSERT_EQ(saved->groups.size(), 1);
    const SidebarGroup& group = saved->groups[0];
    // The key is the id in upper case even though the file has it in lower case, which is also the
    // spelling that sectionOrder uses for this group.
    EXPECT_EQ(group.key(), QStringLiteral("6B0F2A1C-3D4E-4F50-8A61-72B3C4D5E6F7"));
    ASSERT_EQ(group.items.size(), 4);
    EXPECT_FALSE(group.items[0].name);
    EXPECT_EQ(group.items[1].name, QStringLiteral("Photos backup"));
    EXPECT_FALSE(group.items[2].name);                 // null reads as no name
    EXPECT_EQ(group.items[3].name, QString(""));       // the empty name is kept
    EXPECT_EQ(group.items[3].displayName(), QStringLiteral("b"));
    EXPECT_FALSE(saved->showRecent);
    EXPECT_EQ(saved->collapsed, QSet<QString>{QStringLiteral("tags")});
    ASSERT_EQ(saved->searches.size(), 1);
    EXPECT_EQ(saved->searches[0].kind, QStringLiteral("Documents"));
    EXPECT_EQ(saved->favoriteNames.value(QStringLiteral("/Users/someone/Projects")), QStringLiteral("Code"));
    EXPECT_FALSE(saved->droppedSearches);

    const QByteArray written = saved->encode();
    EXPECT_FALSE(written.contains('\n'));
    const QJsonObject object = QJsonDocument::fromJson(written).object();
    EXPECT_EQ(object.keys().size(), 13); // the unknown key is dropped
    const QJsonArray items = object.value("groups").toArray()[0].toObject().value("items").toArray();
    EXPECT_EQ(object.value("groups").toArray()[0].toObject().value("id").toString(), group.key()); // upper case
    EXPECT_FALSE(items[0].toObject().contains("name"));
    EXPECT_FALSE(items[2].toObject().contains("name"));
    EXPECT_EQ(items[3].toObject().value("name"), QJsonValue(QString("")));
    EXPECT_EQ(object.value("collapsed").toArray(), QJsonArray{"tags"});
    // Decoding the written text again has to give an equal value, so encode may drop unknown keys
    // but nothing that decode took in.
    const auto again = SidebarStore::Saved::decode(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *saved);
}

TEST(SidebarFileCodec, MissingAndNullKeysKeepTheirDefaults)
{
    const auto empty = SidebarStore::Saved::decode("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, SidebarStore::Saved{});
    const auto nulls = SidebarStore::Saved::decode(R"({"showTags":null,"groups":null,"showCloud":false})");
    ASSERT_TRUE(nulls);
    EXPECT_TRUE(nulls->showTags);
    EXPECT_FALSE(nulls->showCloud);
    EXPECT_EQ(QJsonDocument::fromJson(SidebarStore::Saved{}.encode()).object().keys().size(), 13);
}

TEST(SidebarFileCodec, RejectsMalformedValues)
{
    // A single defect rejects everything. A group without items or an item without a path isn't
    // filled in, unlike a missing key at the top level. A UUID in braces is refused although QUuid
    // itself would parse it, and 1 isn't taken for true.
    const char* const cases[] = {
        "",
        "not json",
        R"({"groups":[)",
        "[]",
        "\"text\"",
        R"({"showRecent":"no"})",
        R"({"showCloud":1})",
        R"({"groups":{}})",
        R"({"groups":[{"id":"6B0F2A1C-3D4E-4F50-8A61-72B3C4D5E6F7","name":"G"}]})",
        R"({"groups":[{"id":"not-a-uuid","name":"G","items":[]}]})",
        R"({"groups":[{"id":"{6B0F2A1C-3D4E-4F50-8A61-72B3C4D5E6F7}","name":"G","items":[]}]})",
        R"({"groups":[{"id":"6B0F2A1C-3D4E-4F50-8A61-72B3C4D5E6F7","name":5,"items":[]}]})",
        R"({"groups":[{"id":"6B0F2A1C-3D4E-4F50-8A61-72B3C4D5E6F7","name":"G","items":[{"id":"1A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D"}]}]})",
        R"({"groups":[{"id":"6B0F2A1C-3D4E-4F50-8A61-72B3C4D5E6F7","name":"G","items":[{"id":"1A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D","path":"/a","name":3}]}]})",
        R"({"hiddenFavorites":"/a"})",
        R"({"collapsed":[1]})",
        R"({"sectionOrder":[null]})",
        R"({"customFavorites":{}})",
        R"({"favoriteOrder":"x"})",
        R"({"favoriteNames":{"/a":1}})",
        R"({"favoriteNames":["/a"]})",
    };
    for (const char* text : cases)
        EXPECT_FALSE(SidebarStore::Saved::decode(text)) << text;
}

TEST(SidebarFileCodec, MalformedSearchesLoseOnlyTheSearches)
{
    // In turn: the wrong type, an entry lacking most of its fields, and an id that is no UUID.
    const char* const cases[] = {
        R"({"searches":5,"showRecent":false})",
        R"({"searches":[{"id":"0C1D2E3F-4A5B-4C6D-8E7F-9A0B1C2D3E4F","name":"a"}],"showRecent":false})",
        R"({"searches":[{"id":"x","name":"a","text":"","scope":"This Mac","folderPath":"/","kind":"Any kind","changed":"Any time"}],"showRecent":false})",
    };
    for (const char* text : cases) {
        const auto saved = SidebarStore::Saved::decode(text);
        ASSERT_TRUE(saved) << text;
        EXPECT_TRUE(saved->searches.isEmpty());
        EXPECT_TRUE(saved->droppedSearches);
        // The default is true, so false shows that the rest of the file was read.
        EXPECT_FALSE(saved->showRecent);
    }
}

TEST(SidebarFileCodec, DuplicateIdsGetFreshOnesAndNothingIsLost)
{
    // The two group ids differ only in case, so they are the same UUID. The item id occurs twice
    // within one group and once more in the other, so item ids have to be made unique across the
    // file and not just within a group.
    const char* const text = R"({"groups":[
        {"id":"6B0F2A1C-3D4E-4F50-8A61-72B3C4D5E6F7","name":"A","items":[
            {"id":"1A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D","path":"/a"},
            {"id":"1A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D","path":"/b"}]},
        {"id":"6b0f2a1c-3d4e-4f50-8a61-72b3c4d5e6f7","name":"B","items":[
            {"id":"1A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D","path":"/c"}]}],
      "searches":[
        {"id":"0C1D2E3F-4A5B-4C6D-8E7F-9A0B1C2D3E4F","name":"one","text":"a","scope":"This Mac","folderPath":"/","kind":"Any kind","changed":"Any time"},
        {"id":"0C1D2E3F-4A5B-4C6D-8E7F-9A0B1C2D3E4F","name":"two","text":"b","scope":"This Mac","folderPath":"/","kind":"Any kind","changed":"Any time"}]})";
    const auto saved = SidebarStore::Saved::decode(text);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->groups.size(), 2);
    EXPECT_EQ(saved->groups[0].key(), QStringLiteral("6B0F2A1C-3D4E-4F50-8A61-72B3C4D5E6F7")); // the first keeps its id
    EXPECT_NE(saved->groups[0].id, saved->groups[1].id);
    QSet<QUuid> items;
    for (const SidebarGroup& group : saved->groups)
        for (const SidebarItem& item : group.items)
            items.insert(item.id);
    EXPECT_EQ(items.size(), 3);
    ASSERT_EQ(saved->searches.size(), 2);
    EXPECT_NE(saved->searches[0].id, saved->searches[1].id);
    EXPECT_EQ(saved->searches[1].name, QStringLiteral("two"));
}

// Loading and saving through a store on disk.
class SidebarStoreFile : public testing::Test {
protected:
    QString file() const { return m_dir.filePath(QStringLiteral("Tollin/sidebar.json")); }

    // Builds the settings and the store anew, as a restart would, so a second call sees just what
    // reached the disk.
    std::unique_ptr<SidebarStore> open()
    {
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        return std::make_unique<SidebarStore>(file(), *m_defaults);
    }

    // Writes through a UserDefaults of its own, so the value reaches a store by way of
    // defaults.json and has to be set before open().
    void setPinned(const QJsonValue& value) { UserDefaults(m_dir.filePath(QStringLiteral("defaults.json"))).set("pinnedFolders", value); }

    QJsonObject stored() const
    {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(in.readAll()).object() : QJsonObject();
    }

    // The contents of the files moved aside.
    QList<QByteArray> setAside() const
    {
        QList<QByteArray> contents;
        const QDir folder(m_dir.filePath(QStringLiteral("Tollin")));
        // AllEntries takes in folders too, because a folder standing in place of the file is also
        // moved aside. It can't be opened for reading, so it is listed with the placeholder
        // content.
        for (const QString& name : folder.entryList({QStringLiteral("sidebar.json.corrupt-*")}, QDir::AllEntries | QDir::Hidden)) {
            QFile in(folder.filePath(name));
            contents.append(in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<unreadable>"));
        }
        return contents;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
};

TEST_F(SidebarStoreFile, FirstLaunchHasDefaultsAndWritesNothing)
{
    auto store = open();
    EXPECT_TRUE(store->groups().isEmpty());
    EXPECT_TRUE(store->showFavorites() && store->showRecent() && store->showLocations() && store->showCloud() && store->showTags());
    EXPECT_TRUE(store->collapsed().isEmpty());
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(SidebarStoreFile, PinnedFoldersOfEarlierVersionsBecomeAGroup)
{
    setPinned(QJsonArray{"/home/me/Work/", "/home/me/b"});
    auto store = open();
    ASSERT_EQ(store->groups().size(), 1);
    EXPECT_EQ(store->groups()[0].name, QStringLiteral("Pinned"));
    ASSERT_EQ(store->groups()[0].items.size(), 2);
    EXPECT_EQ(store->groups()[0].items[0].path, QStringLiteral("/home/me/Work/")); // as stored
    EXPECT_FALSE(store->groups()[0].items[0].name);
    // Nothing called save() here: the migration writes the complete file itself while the store
    // opens.
    EXPECT_EQ(stored().keys().size(), 13);
    EXPECT_TRUE(m_defaults->contains("pinnedFolders")); // never removed

    // A readable file wins over the setting.
    writeFile(file(), "{}");
    EXPECT_TRUE(open()->groups().isEmpty());
    // Still the bare object: the setting is there, but no second migration has rewritten the file.
    EXPECT_EQ(stored(), QJsonObject());
}

TEST_F(SidebarStoreFile, EmptyOrMistypedPinnedFoldersChangeNothing)
{
    // An empty list, a bare string and a list holding a number: none of them yields a folder, so
    // there is no group and no file.
    for (const QJsonValue& value : {QJsonValue(QJsonArray{}), QJsonValue("/a"), QJsonValue(QJsonArray{1})}) {
        setPinned(value);
        EXPECT_TRUE(open()->groups().isEmpty());
        EXPECT_FALSE(QFile::exists(file()));
    }
}

TEST_F(SidebarStoreFile, RejectedFileIsMovedAsideBeforeTheFirstSave)
{
    // Well-formed JSON whose unknown key x would otherwise just be dropped, so its size is the
    // ground for rejection: the filler alone is maxFileBytes long and the text around it takes it
    // over the limit.
    const QByteArray huge = [] {
        QByteArray bytes = R"({"groups":[],"x":")";
        bytes.append(QByteArray(SidebarStore::maxFileBytes, 'a'));
        return bytes + "\"}";
    }();
    const QByteArray cases[] = {"{\"showRecent\":\"no\",\"showTags\":false}", "{\"groups\":[{\"id\":", "[1,2]", huge};
    for (const QByteArray& content : cases) {
        // Clears the copies set aside in the previous round; otherwise the count below would add
        // up over the cases.
        QDir(m_dir.filePath(QStringLiteral("Tollin"))).removeRecursively();
        writeFile(file(), content);
        auto store = open();
        // The first case sets showTags to false, yet the default holds: nothing is taken from a
        // rejected file.
        EXPECT_TRUE(store->showTags());
        EXPECT_EQ(QFile(file()).size(), content.size()); // untouched until a save
        // Toggling saves by itself, unlike the plain setters, so this is the first save and
        // triggers the move.
        store->toggleCollapsed(SidebarStore::tagsKey);
        ASSERT_EQ(setAside().size(), 1);
        EXPECT_EQ(setAside()[0], content);
        EXPECT_EQ(stored().value("collapsed").toArray(), QJsonArray{"tags"});
        // Once only: the next save just writes.
        store->toggleCollapsed(SidebarStore::tagsKey);
        EXPECT_EQ(setAside().size(), 1);
    }
}

TEST_F(SidebarStoreFile, RejectedFileWithPinnedFoldersIsMovedAsideByTheMigration)
{
    setPinned(QJsonArray{"/p"});
    writeFile(file(), "not json");
    // The migration saves during open(), so the unusable file is moved aside with no further call.
    auto store = open();
    EXPECT_EQ(store->groups().size(), 1);
    EXPECT_EQ(setAside(), QList<QByteArray>{"not json"});
    EXPECT_EQ(stored().value("groups").toArray().size(), 1);
}

TEST_F(SidebarStoreFile, DroppedSearchesAreKeptAside)
{
    const QByteArray content = R"({"searches":5,"showRecent":false})";
    writeFile(file(), content);
    auto store = open();
    EXPECT_FALSE(store->showRecent());
    EXPECT_TRUE(store->searches().isEmpty());
    // The file was usable in part, but saving replaces it with one that lacks the unreadable
    // searches, so the original is set aside first.
    store->save();
    EXPECT_EQ(setAside(), QList<QByteArray>{content});
    EXPECT_FALSE(stored().value("showRecent").toBool());
}

TEST_F(SidebarStoreFile, UnreadableFileIsKeptAside)
{
    QDir().mkpath(file()); // a folder where the file belongs
    auto store = open();
    store->save();
    // The count is all that is checked, as a folder has no content to read back. Once it is moved,
    // the path is free for a real file.
    EXPECT_EQ(setAside().size(), 1);
    EXPECT_TRUE(QFileInfo(file()).isFile());
}

TEST_F(SidebarStoreFile, SettersNotifyOnChangeAndNeverSave)
{
    auto store = open();
    QSignalSpy tags(store.get(), &SidebarStore::showTagsChanged);
    QSignalSpy collapsed(store.get(), &SidebarStore::collapsedChanged);
    store->setShowTags(false);
    store->setShowTags(false);
    store->setCollapsed({});
    EXPECT_EQ(tags.size(), 1);
    EXPECT_EQ(collapsed.size(), 0);
    EXPECT_FALSE(QFile::exists(file()));
    store->save();
    // The fallback is true, so a missing file or key fails the check instead of passing as false.
    EXPECT_FALSE(stored().value("showTags").toBool(true));
    EXPECT_FALSE(open()->showTags());
}

TEST_F(SidebarStoreFile, EveryFieldSurvivesARestart)
{
    writeFile(file(), exampleFile);
    auto store = open();
    store->save();
    auto reopened = open();
    EXPECT_EQ(reopened->groups(), store->groups());
    EXPECT_EQ(reopened->searches(), store->searches());
    EXPECT_EQ(reopened->favoriteNames(), store->favoriteNames());
    EXPECT_EQ(reopened->collapsed(), QSet<QString>{QStringLiteral("tags")});
    EXPECT_FALSE(reopened->showRecent());
    // An unknown key and a repeated collapsed entry don't get a file rejected, so no copy is kept.
    EXPECT_TRUE(setAside().isEmpty());
}

} // namespace
