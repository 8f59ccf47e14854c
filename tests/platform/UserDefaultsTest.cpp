/*
 * Checks a settings store kept in a JSON file: typed values written by one instance are read by
 * another, a damaged file is set aside, and the shared instance has its place in the config
 * folder. The first two tests work on a file in a temporary tree and leave the shared store alone.
 */
#include "platform/UserDefaults.h"

#include "platform/AppPaths.h"

#include "TreeBuilder.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

TEST(UserDefaults, TypedValuesSurviveAReload)
{
    TempTree tree;
    const QString path = tree.path(QStringLiteral("defaults.json"));
    {
        // The inner scope destroys this instance before the file is opened again, so the values
        // checked below have to come from the disk.
        UserDefaults defaults(path);
        defaults.set(QStringLiteral("vimKeys"), true);
        defaults.set(QStringLiteral("gridIconSize"), 96.5);
        defaults.set(QStringLiteral("defaultViewMode"), QStringLiteral("grid"));
        // The length is given because the first byte is NUL, which would otherwise end the data at
        // once.
        defaults.setData(QStringLiteral("blob"), QByteArray("\x00\x01\xff", 3));
        defaults.set(QStringLiteral("recent"), QStringList{"a", "b"});
        defaults.set(QStringLiteral("folderViewModes"), QJsonObject{{"/home/u/Pictures", "grid"}});
    }
    UserDefaults defaults(path);
    EXPECT_EQ(defaults.boolean(QStringLiteral("vimKeys")), true);
    EXPECT_EQ(defaults.number(QStringLiteral("gridIconSize")), 96.5);
    EXPECT_EQ(defaults.string(QStringLiteral("defaultViewMode")), QStringLiteral("grid"));
    EXPECT_EQ(defaults.data(QStringLiteral("blob")), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(defaults.stringArray(QStringLiteral("recent")), (QStringList{"a", "b"}));
    // A dictionary keyed by paths is one value: "/" in keys makes no groups.
    EXPECT_EQ(defaults.dictionary(QStringLiteral("folderViewModes"))->value("/home/u/Pictures").toString(), QStringLiteral("grid"));

    // Wrong types and absent keys give nothing.
    EXPECT_FALSE(defaults.boolean(QStringLiteral("gridIconSize")).has_value());
    EXPECT_FALSE(defaults.dictionary(QStringLiteral("blob")).has_value());
    EXPECT_FALSE(defaults.string(QStringLiteral("missing")).has_value());

    // The fresh instance below reads the file while this one is still alive, so the removal must
    // already be on disk.
    defaults.remove(QStringLiteral("vimKeys"));
    EXPECT_FALSE(UserDefaults(path).contains(QStringLiteral("vimKeys")));
}

TEST(UserDefaults, CorruptFileIsSetAsideAndDefaultsStartEmpty)
{
    TempTree tree(QStringLiteral("defaults.json = [1, 2"));
    UserDefaults defaults(tree.path(QStringLiteral("defaults.json")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("anything")));
    EXPECT_EQ(QDir(tree.root()).entryList({QStringLiteral("defaults.json.corrupt-*")}).size(), 1);
    defaults.set(QStringLiteral("k"), 1);
    // The integer 1 reads back as 1.0, and a store that began with a damaged file can save again.
    EXPECT_EQ(UserDefaults(tree.path(QStringLiteral("defaults.json"))).number(QStringLiteral("k")), 1.0);
}

TEST(UserDefaults, SharedInstanceLivesInTheConfigFolder)
{
    EXPECT_EQ(UserDefaults::shared().path(), AppPaths::configDirectory() + QStringLiteral("/defaults.json"));
    EXPECT_TRUE(AppPaths::configDirectory().startsWith(QDir::homePath()));
    EXPECT_TRUE(AppPaths::dataDirectory().endsWith(QStringLiteral("/.local/share/Tollin")));
}

} // namespace
