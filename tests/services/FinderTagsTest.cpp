#include "services/FinderTags.h"

#include "TagAttributeWriter.h"
#include "TreeBuilder.h"
#include "platform/ExtendedAttributes.h"

#include <QFile>
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/xattr.h>

TEST(FinderTags, ParsesNamesAndColours)
{
    const struct {
        const char* text;
        const char* name;
        qint64 color;
    } cases[] = {
        {"Red\n6", "Red", 6},
        {"Work", "Work", 0},
        {"Work\n", "Work", 0},
        {"\n6", "6", 0},
        {"", "", 0},
        {"A\n 6", "A", 0},
        {"A\nsix", "A", 0},
        {"A\n99999999999999999999", "A", 0},
        {"A\n12", "A", 12},
        {"A\n-1", "A", -1},
        {"A\n+3", "A", 3},
        {"A\n6\n7", "A", 0},
        {"A\r\n6", "A\r\n6", 0},
    };
    for (const auto& c : cases) {
        const FinderTag tag = FinderTags::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(tag.name, QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(tag.color, c.color) << c.text;
    }
}

TEST(FinderTags, ReadsTheFilesOwnAttributeThroughAPerFolderCache)
{
    TempTree tree(QStringLiteral("a.txt\nb.txt\nc.txt\nlink -> a.txt\n"));
    const QString a = tree.path(QStringLiteral("a.txt"));
    if (!writeTagAttribute(a, {QStringLiteral("Red\n6"), QStringLiteral("Project")}))
        GTEST_SKIP() << "this file system keeps no user attributes";
    ASSERT_TRUE(writeTagAttribute(tree.path(QStringLiteral("b.txt")), {QStringLiteral("Red\n6")}, true));

    FinderTags tags;
    EXPECT_EQ(tags.tags(a), (QList<FinderTag>{{QStringLiteral("Red"), 6}, {QStringLiteral("Project"), 0}}));
    EXPECT_TRUE(tags.tags(tree.path(QStringLiteral("b.txt"))).isEmpty()); // a number among the strings
    EXPECT_TRUE(tags.tags(tree.path(QStringLiteral("c.txt"))).isEmpty());
    EXPECT_TRUE(tags.tags(tree.path(QStringLiteral("link"))).isEmpty());  // the link's own, not its target's

    // Served from the cache until the folder is forgotten.
    ASSERT_TRUE(writeTagAttribute(a, {QStringLiteral("Blue\n4")}));
    EXPECT_EQ(tags.tags(a).size(), 2);
    tags.forget(tree.root());
    EXPECT_EQ(tags.tags(a), (QList<FinderTag>{{QStringLiteral("Blue"), 4}}));
    EXPECT_EQ(tags.revision(), 0);
}

TEST(FinderTags, TheCacheHoldsSixtyFourFoldersAndDropsTheFirstCached)
{
    TempTree tree;
    for (int i = 0; i <= FinderTags::folderLimit; ++i)
        tree.add(QStringLiteral("f%1/x.txt\n").arg(i));
    const QString first = tree.path(QStringLiteral("f0/x.txt"));
    if (!writeTagAttribute(first, {QStringLiteral("Old")}))
        GTEST_SKIP() << "this file system keeps no user attributes";
    FinderTags tags;
    tags.tags(first);
    ASSERT_TRUE(writeTagAttribute(first, {QStringLiteral("New")}));
    for (int i = 1; i < FinderTags::folderLimit; ++i)
        tags.tags(tree.path(QStringLiteral("f%1/x.txt").arg(i)));
    tags.tags(first); // used again, but not moved back
    EXPECT_EQ(tags.tags(first).first().name, QStringLiteral("Old"));
    tags.tags(tree.path(QStringLiteral("f64/x.txt"))); // the 65th folder
    EXPECT_EQ(tags.tags(first).first().name, QStringLiteral("New"));
}
