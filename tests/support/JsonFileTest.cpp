#include "support/JsonFile.h"

#include "TreeBuilder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonObject>

namespace {

TEST(JsonFile, WritesAtomicallyAndReadsBack)
{
    TempTree tree;
    const QString path = tree.path(QStringLiteral("deep/folder/data.json"));
    ASSERT_TRUE(JsonFile::write(path, QJsonDocument(QJsonObject{{"a", 1}})).has_value());
    const auto read = JsonFile::read(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->object().value("a").toInt(), 1);
}

TEST(JsonFile, CorruptFileIsSetAsideNotLost)
{
    TempTree tree(QStringLiteral("data.json = {not json"));
    const QString path = tree.path(QStringLiteral("data.json"));
    EXPECT_EQ(JsonFile::read(path).error().failure, JsonFile::ReadFailure::malformed);
    EXPECT_FALSE(JsonFile::readSettingAside(path).has_value());
    EXPECT_FALSE(QFile::exists(path));
    const QStringList aside = QDir(tree.root()).entryList({QStringLiteral("data.json.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(tree.path(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{not json"));

    // A missing file is not an error worth setting aside.
    EXPECT_EQ(JsonFile::read(tree.path(QStringLiteral("none.json"))).error().failure, JsonFile::ReadFailure::missing);
    EXPECT_FALSE(JsonFile::readSettingAside(tree.path(QStringLiteral("none.json"))).has_value());
}

} // namespace
