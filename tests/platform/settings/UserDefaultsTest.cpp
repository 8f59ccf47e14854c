#include "platform/settings/UserDefaults.h"

#include "platform/settings/AppPaths.h"

#include "TreeBuilder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

TEST(UserDefaults, TypedValuesSurviveAReload)
{
    TempTree tree;
    const QString path = tree.path(QStringLiteral("defaults.json"));
    {
        UserDefaults defaults(path);
        defaults.set(QStringLiteral("vimKeys"), true);
        defaults.set(QStringLiteral("gridIconSize"), 96.5);
        defaults.set(QStringLiteral("defaultViewMode"), QStringLiteral("grid"));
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

    defaults.remove(QStringLiteral("vimKeys"));
    EXPECT_FALSE(UserDefaults(path).contains(QStringLiteral("vimKeys")));
}

TEST(UserDefaults, CorruptFileIsSetAsideAndDefaultsStartEmpty)
{
    // Unparsable, and valid JSON that is not an object: both are kept aside.
    for (const QByteArray& content : {QByteArray("[1, 2"), QByteArray("[1, 2]"), QByteArray("\"text\"")}) {
        TempTree tree;
        const QString path = tree.path(QStringLiteral("defaults.json"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        UserDefaults defaults(path);
        EXPECT_FALSE(defaults.contains(QStringLiteral("anything")));
        const QStringList aside = QDir(tree.root()).entryList({QStringLiteral("defaults.json.corrupt-*")});
        ASSERT_EQ(aside.size(), 1) << content.constData();
        QFile kept(tree.path(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), content);
        defaults.set(QStringLiteral("k"), 1);
        EXPECT_EQ(UserDefaults(path).number(QStringLiteral("k")), 1.0);
    }
}

TEST(UserDefaults, SharedInstanceLivesInTheConfigFolder)
{
    EXPECT_EQ(UserDefaults::shared().path(), AppPaths::configDirectory() + QStringLiteral("/defaults.json"));
    EXPECT_TRUE(AppPaths::configDirectory().startsWith(QDir::homePath()));
    EXPECT_TRUE(AppPaths::dataDirectory().endsWith(QStringLiteral("/.local/share/Tollin")));
}

} // namespace
