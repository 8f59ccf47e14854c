/*
 * Checks that SubfolderList::subfolders returns the direct subfolders of a folder as full paths,
 * in name order, with hidden ones only on request. Links, odd spellings of the folder's path and
 * folders that cannot be listed are covered too; the last give an empty list.
 */
#include "services/folders/SubfolderList.h"

#include "TreeBuilder.h"

#include <QDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Keeps what follows the last slash. A path ending in a slash would become an empty name, so the
// test below also checks the endings of the full paths.
QStringList names(const QStringList& paths)
{
    QStringList result;
    for (const QString& path : paths)
        result.append(path.mid(path.lastIndexOf(u'/') + 1));
    return result;
}

TEST(SubfolderList, FoldersInTheFileBrowsersNameOrder)
{
    TempTree tree(QStringLiteral("b/\nA/\nnotes.txt\n.git/\nb/deeper/\nTools.app/\n\u00c9t\u00e9/\nzebra/\n"));
    for (const QString& name : {QStringLiteral("Folder 10"), QStringLiteral("Folder 2"), QStringLiteral("folder 3")})
        ASSERT_TRUE(QDir(tree.root()).mkdir(name));
    const QStringList found = SubfolderList::subfolders(tree.root(), false);
    // Numbers compare by value, so "Folder 2" comes before "Folder 10", with "folder 3" between
    // them whatever its case. Tools.app counts as a folder, notes.txt does not, and b/deeper is
    // too deep.
    EXPECT_EQ(names(found),
              (QStringList{"A", "b", "\u00c9t\u00e9", "Folder 2", "folder 3", "Folder 10", "Tools.app", "zebra"}));
    for (const QString& path : found) {
        EXPECT_TRUE(path.startsWith(tree.root() + u'/'));
        EXPECT_FALSE(path.endsWith(u'/'));
    }

    EXPECT_TRUE(names(SubfolderList::subfolders(tree.root(), true)).contains(QStringLiteral(".git")));
    // The folder may be given with a trailing slash or dot components.
    EXPECT_EQ(SubfolderList::subfolders(tree.root() + QStringLiteral("/b/../"), false), found);
    EXPECT_EQ(SubfolderList::subfolders(tree.path(QStringLiteral("b")), false),
              QStringList{tree.path(QStringLiteral("b/deeper"))});
}

TEST(SubfolderList, LinksCountByTheirTargetAndKeepTheirOwnPath)
{
    // Only toFolder leads to a folder, and it is listed under its own path, not as a second
    // "real". The dangling link and the one pointing to itself resolve to nothing and must drop
    // out.
    TempTree tree(QStringLiteral("real/\nfile.txt\ntoFolder -> real\ntoFile -> file.txt\ndangling -> missing\n"
                                 "loop -> loop\n"));
    EXPECT_EQ(SubfolderList::subfolders(tree.root(), false),
              (QStringList{tree.path(QStringLiteral("real")), tree.path(QStringLiteral("toFolder"))}));
}

TEST(SubfolderList, NothingToListGivesAnEmptyList)
{
    TempTree tree(QStringLiteral("file.txt\nempty/\n"));
    EXPECT_TRUE(SubfolderList::subfolders(tree.path(QStringLiteral("file.txt")), true).isEmpty());
    EXPECT_TRUE(SubfolderList::subfolders(tree.path(QStringLiteral("missing")), true).isEmpty());
    EXPECT_TRUE(SubfolderList::subfolders(tree.path(QStringLiteral("empty")), true).isEmpty());
    // QDir takes an empty path as the current directory, so this must not list whatever folder the
    // test runs in.
    EXPECT_TRUE(SubfolderList::subfolders(QString(), true).isEmpty());
}

TEST(SubfolderList, AnUnreadableFolderGivesAnEmptyList)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root";
    // The folder does hold a subfolder, so the empty result comes from the refused read.
    TempTree tree(QStringLiteral("locked/inside/\nlocked/ mode=000\n"));
    EXPECT_TRUE(SubfolderList::subfolders(tree.path(QStringLiteral("locked")), true).isEmpty());
}

} // namespace
