#include "model/ViewPreferences.h"

#include "platform/settings/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ViewPreferencesTest : public testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("defaults.json")); }

    // Preferences read from a fresh look at the file, as at the next start.
    std::unique_ptr<ViewPreferences> reopen()
    {
        m_defaults = std::make_unique<UserDefaults>(path());
        return std::make_unique<ViewPreferences>(*m_defaults);
    }

    void store(const QString& key, const QJsonValue& value) { UserDefaults(path()).set(key, value); }

    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
};

FileItem item(const QString& name, bool isFolder = false)
{
    FileItem entry;
    entry.url = QStringLiteral("/x/") + name;
    entry.name = name;
    entry.isFolder = isFolder;
    entry.category = FileCategory(entry.url, isFolder, false);
    return entry;
}

QList<FileItem> items(const QStringList& names)
{
    QList<FileItem> result;
    for (const QString& name : names)
        result.append(item(name, name.endsWith(u'/')));
    return result;
}

TEST(ViewPreferencesMedia, CountsPicturesAndVideosAmongFiles)
{
    QStringList tenFolders;
    for (int i = 0; i < 10; ++i)
        tenFolders.append(QStringLiteral("f%1/").arg(i));
    EXPECT_TRUE(ViewPreferences::isMostlyMedia(items(tenFolders + QStringList{"a.jpg", "b.png", "c.heic"})));
    EXPECT_FALSE(ViewPreferences::isMostlyMedia(items({"a.jpg", "b.png"})));
    EXPECT_TRUE(ViewPreferences::isMostlyMedia(items({"a.jpg", "b.png", "c.gif", "d.txt", "e.pdf"})));
    EXPECT_FALSE(ViewPreferences::isMostlyMedia(items({"a.jpg", "b.png", "c.mp4", "d.txt", "e.pdf", "f.zip"})));
    EXPECT_FALSE(ViewPreferences::isMostlyMedia(items({"a.mp3", "b.flac", "c.wav", "d.ogg"})));
    EXPECT_TRUE(ViewPreferences::isMostlyMedia(items({"a.mov", "b.mkv", "c.mp4"})));
    EXPECT_FALSE(ViewPreferences::isMostlyMedia({}));
}

TEST_F(ViewPreferencesTest, FreshDefaults)
{
    auto prefs = reopen();
    EXPECT_EQ(prefs->defaultMode(), ViewMode::list);
    EXPECT_TRUE(prefs->gridForMedia());
    EXPECT_TRUE(prefs->folderModes().isEmpty());
    EXPECT_FALSE(prefs->vimKeys());
    EXPECT_EQ(prefs->mode(QStringLiteral("/a"), false), ViewMode::list);
    EXPECT_EQ(prefs->mode(QStringLiteral("/a"), true), ViewMode::grid);
}

TEST_F(ViewPreferencesTest, RememberedModeWinsOverMediaRuleAndDefault)
{
    auto prefs = reopen();
    QSignalSpy modesChanged(prefs.get(), &ViewPreferences::folderModesChanged);
    prefs->setDefault(ViewMode::columns);
    prefs->remember(ViewMode::list, QStringLiteral("/home/me/Pictures"));
    EXPECT_EQ(modesChanged.size(), 1);
    prefs->remember(ViewMode::list, QStringLiteral("/home/me/Pictures")); // unchanged: stored, not announced
    EXPECT_EQ(modesChanged.size(), 1);

    EXPECT_EQ(prefs->mode(QStringLiteral("/home/me/Pictures"), true), ViewMode::list);
    EXPECT_EQ(prefs->mode(QStringLiteral("/home/me/Other"), true), ViewMode::grid);
    EXPECT_EQ(prefs->mode(QStringLiteral("/home/me/Other"), false), ViewMode::columns);
    // The same folder written differently finds the same mode.
    for (const QString& spelling : {QStringLiteral("/home/me/Pictures/"), QStringLiteral("/home/me/./Pictures"),
                                    QStringLiteral("/home/me/Other/../Pictures"), QStringLiteral("//home/me/Pictures")})
        EXPECT_EQ(prefs->mode(spelling, false), ViewMode::list) << spelling.toStdString();

    prefs->setGridForMedia(false);
    EXPECT_EQ(prefs->mode(QStringLiteral("/home/me/Other"), true), ViewMode::columns);

    // Everything was stored and is read back at the next start.
    auto again = reopen();
    EXPECT_EQ(again->defaultMode(), ViewMode::columns);
    EXPECT_FALSE(again->gridForMedia());
    EXPECT_EQ(again->folderModes(), (QHash<QString, ViewMode>{{QStringLiteral("/home/me/Pictures"), ViewMode::list}}));
    EXPECT_EQ(m_defaults->dictionary(QStringLiteral("folderViewModes")),
              (QJsonObject{{QStringLiteral("/home/me/Pictures"), QStringLiteral("list")}}));

    QSignalSpy forgotten(again.get(), &ViewPreferences::folderModesChanged);
    again->forgetFolderModes();
    EXPECT_EQ(forgotten.size(), 1);
    EXPECT_TRUE(reopen()->folderModes().isEmpty());
    EXPECT_EQ(m_defaults->dictionary(QStringLiteral("folderViewModes")), QJsonObject());
}

TEST_F(ViewPreferencesTest, SettersNotifyOnlyOnChangeButAlwaysStore)
{
    auto prefs = reopen();
    QSignalSpy defaultChanged(prefs.get(), &ViewPreferences::defaultModeChanged);
    QSignalSpy mediaChanged(prefs.get(), &ViewPreferences::gridForMediaChanged);
    QSignalSpy vimChanged(prefs.get(), &ViewPreferences::vimKeysChanged);
    prefs->setDefault(ViewMode::list);
    prefs->setGridForMedia(true);
    prefs->setVimKeys(false);
    EXPECT_EQ(defaultChanged.size() + mediaChanged.size() + vimChanged.size(), 0);
    EXPECT_EQ(m_defaults->string(QStringLiteral("defaultViewMode")), QStringLiteral("list"));
    EXPECT_EQ(m_defaults->boolean(QStringLiteral("gridForMedia")), true);
    EXPECT_EQ(m_defaults->boolean(QStringLiteral("vimKeys")), false);

    prefs->setVimKeys(true);
    EXPECT_EQ(vimChanged.size(), 1);
    EXPECT_TRUE(reopen()->vimKeys());
}

TEST_F(ViewPreferencesTest, FollowsChangesMadeThroughTheDeclaredSettingsToItsDefaults)
{
    auto prefs = reopen();
    QSignalSpy vimChanged(prefs.get(), &ViewPreferences::vimKeysChanged);
    QSignalSpy modesChanged(prefs.get(), &ViewPreferences::folderModesChanged);
    ViewPreferences::Stored& stored = ViewPreferences::stored();

    UserDefaults elsewhere(m_dir.filePath(QStringLiteral("elsewhere.json")));
    stored.vimKeys.set(true, elsewhere);
    EXPECT_FALSE(prefs->vimKeys());

    stored.vimKeys.set(true, *m_defaults);
    EXPECT_TRUE(prefs->vimKeys());
    EXPECT_EQ(vimChanged.size(), 1);
    ASSERT_TRUE(stored.defaultMode.setJson(QStringLiteral("table"), *m_defaults));
    EXPECT_EQ(prefs->defaultMode(), ViewMode::table);
    ASSERT_TRUE(stored.folderModes.setJson(QJsonObject{{"/a", "grid"}}, *m_defaults));
    EXPECT_EQ(prefs->mode(QStringLiteral("/a"), false), ViewMode::grid);
    EXPECT_EQ(modesChanged.size(), 1);

    // Its own setters still announce once.
    prefs->setVimKeys(false);
    EXPECT_EQ(vimChanged.size(), 2);
}

TEST_F(ViewPreferencesTest, StoredValuesFallBackAsDocumented)
{
    struct Case {
        QJsonObject stored;
        ViewMode defaultMode;
        bool gridForMedia;
        QHash<QString, ViewMode> folderModes;
    };
    const QList<Case> cases = {
        // The legacy key is read only when the new one holds no string.
        {{{"viewMode", "grid"}}, ViewMode::grid, true, {}},
        {{{"defaultViewMode", "huge"}, {"viewMode", "grid"}}, ViewMode::list, true, {}},
        {{{"defaultViewMode", 3}, {"viewMode", "table"}}, ViewMode::table, true, {}},
        {{{"viewMode", "nothing"}}, ViewMode::list, true, {}},
        {{{"gridForMedia", "no"}}, ViewMode::list, true, {}},
        {{{"gridForMedia", false}}, ViewMode::list, false, {}},
        // One non-string value voids the whole dictionary; a string that is no mode drops one entry.
        {{{"folderViewModes", QJsonObject{{"/a", "grid"}, {"/b", 1}}}}, ViewMode::list, true, {}},
        {{{"folderViewModes", QJsonObject{{"/a", "grid"}, {"/b", "mosaic"}}}}, ViewMode::list, true,
         {{"/a", ViewMode::grid}}},
        {{{"folderViewModes", QJsonArray{"grid"}}}, ViewMode::list, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QJsonDocument(c.stored).toJson(QJsonDocument::Compact).toStdString());
        QFile::remove(path());
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            store(it.key(), it.value());
        auto prefs = reopen();
        EXPECT_EQ(prefs->defaultMode(), c.defaultMode);
        EXPECT_EQ(prefs->gridForMedia(), c.gridForMedia);
        EXPECT_EQ(prefs->folderModes(), c.folderModes);
    }
}

TEST_F(ViewPreferencesTest, ACorruptDefaultsFileIsKeptAsideAndDefaultsApply)
{
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"defaultViewMode\": \"grid\", ");
    }
    auto prefs = reopen();
    EXPECT_EQ(prefs->defaultMode(), ViewMode::list);
    EXPECT_TRUE(prefs->gridForMedia());
    const QStringList aside = QDir(m_dir.path()).entryList({QStringLiteral("defaults.json.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    prefs->setDefault(ViewMode::table);
    EXPECT_EQ(reopen()->defaultMode(), ViewMode::table);
}

} // namespace
