#include "records/FileItem.h"
#include "support/Dates.h"
#include "support/Paths.h"

#include "TreeBuilder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(FileItem, NormalisesItsPath)
{
    TempTree tree(QStringLiteral("a/b/d.txt = x\nfolder/"));
    EXPECT_EQ(FileItem(tree.path(QStringLiteral("a/b/./c/../d.txt"))).url, tree.path(QStringLiteral("a/b/d.txt")));
    const FileItem folder(tree.path(QStringLiteral("folder/")));
    EXPECT_EQ(folder.url, tree.path(QStringLiteral("folder")));
    EXPECT_EQ(folder.destination, folder.url);
    EXPECT_EQ(folder.name, QStringLiteral("folder"));
    EXPECT_TRUE(folder.isFolder);
    EXPECT_EQ(folder.kind, QStringLiteral("Folder"));
    EXPECT_FALSE(folder.size.has_value());
    EXPECT_EQ(folder.category, FileCategory::folder);
}

TEST(FileItem, PlainFile)
{
    TempTree tree(QStringLiteral("notes.txt = hello\n.hidden = x\nREADME"));
    const FileItem file(tree.path(QStringLiteral("notes.txt")));
    EXPECT_FALSE(file.isFolder);
    EXPECT_FALSE(file.isPackage);
    EXPECT_FALSE(file.isHidden);
    EXPECT_EQ(file.size, 5);
    EXPECT_FALSE(Dates::isDistantPast(file.modified));
    EXPECT_EQ(file.category, FileCategory::text);
    EXPECT_FALSE(file.kind.isEmpty());
    EXPECT_FALSE(file.cloud.has_value());
    EXPECT_FALSE(file.brokenTarget.has_value());

    EXPECT_TRUE(FileItem(tree.path(QStringLiteral(".hidden"))).isHidden);
    const FileItem noExtension(tree.path(QStringLiteral("README")));
    EXPECT_EQ(noExtension.kind, QStringLiteral("Document"));
    EXPECT_EQ(noExtension.category, FileCategory::other);
}

TEST(FileItem, SymbolicLinks)
{
    TempTree tree(QStringLiteral(R"(
        real/
        photo.png = png
        notes -> real
        a/b/
        a/b/rel -> ../x
        gone.txt -> /nonexistent/tollin/target.txt
        photo.txt -> photo.png
        pics.jpg -> real
        loop1 -> loop2
        loop2 -> loop1
    )"));

    const FileItem toFolder(tree.path(QStringLiteral("notes")));
    EXPECT_TRUE(toFolder.isFolder);
    EXPECT_EQ(toFolder.category, FileCategory::folder);
    EXPECT_FALSE(toFolder.size.has_value());
    EXPECT_EQ(toFolder.destination, tree.path(QStringLiteral("real")));
    EXPECT_EQ(toFolder.name, QStringLiteral("notes"));
    EXPECT_FALSE(toFolder.brokenTarget.has_value());

    const FileItem broken(tree.path(QStringLiteral("gone.txt")));
    EXPECT_EQ(broken.brokenTarget, QStringLiteral("/nonexistent/tollin/target.txt"));
    EXPECT_EQ(broken.kind, QStringLiteral("Broken link"));
    EXPECT_FALSE(broken.size.has_value());
    EXPECT_FALSE(broken.isFolder);

    // A relative target is joined to the link's folder without normalising.
    const FileItem relative(tree.path(QStringLiteral("a/b/rel")));
    EXPECT_EQ(relative.brokenTarget, tree.path(QStringLiteral("a/b/../x")));

    // The category follows the link's own name, not its destination.
    const FileItem textLink(tree.path(QStringLiteral("photo.txt")));
    EXPECT_EQ(textLink.category, FileCategory::text);
    EXPECT_EQ(textLink.size, qint64(QByteArrayLiteral("photo.png").size())); // the link's own size
    EXPECT_EQ(FileItem(tree.path(QStringLiteral("pics.jpg"))).category, FileCategory::folder);

    const FileItem loop(tree.path(QStringLiteral("loop1")));
    EXPECT_TRUE(loop.brokenTarget.has_value());
    EXPECT_EQ(loop.kind, QStringLiteral("Broken link"));
    EXPECT_FALSE(loop.isFolder);
}

// A link whose target name is not valid UTF-8 leads to that very file.
TEST(FileItem, LinkToNameOutsideUtf8)
{
    TempTree tree(QStringLiteral("placeholder.txt = x"));
    const QByteArray folder = Paths::encoded(tree.path(QString()));
    const QByteArray target = folder + "/target-\xff.txt";
    const int fd = ::open(target.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "12345", 5), 5);
    ::close(fd);
    ASSERT_EQ(::symlink("target-\xff.txt", (folder + "/link.txt").constData()), 0);

    const FileItem link(tree.path(QStringLiteral("link.txt")));
    EXPECT_FALSE(link.brokenTarget.has_value());
    EXPECT_NE(link.kind, QStringLiteral("Broken link"));
    EXPECT_EQ(Paths::encoded(Paths::fileName(link.destination)), QByteArray("target-\xff.txt"));
}

TEST(FileItem, VanishedPathGetsDefaults)
{
    TempTree tree;
    const FileItem missing(tree.path(QStringLiteral("gone.json")));
    EXPECT_EQ(missing.name, QStringLiteral("gone.json"));
    EXPECT_FALSE(missing.isFolder);
    EXPECT_FALSE(missing.isHidden);
    EXPECT_FALSE(missing.size.has_value());
    EXPECT_EQ(missing.modified, Dates::distantPast());
    EXPECT_TRUE(missing.kind.isEmpty());
    EXPECT_EQ(missing.category, FileCategory::data);
}

TEST(FileItem, EqualityCoversEveryFieldIdentityOnlyTheUrl)
{
    TempTree tree(QStringLiteral("f.txt = a"));
    const FileItem first(tree.path(QStringLiteral("f.txt")));
    FileItem second = first;
    EXPECT_EQ(first, second);
    EXPECT_EQ(qHash(first), qHash(second));
    second.modified = second.modified.addSecs(5);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.id(), second.id());
    second = first;
    second.brokenTarget = QString();
    EXPECT_NE(first, second); // present-but-empty differs from absent
}

// The copy that takes its kind text from elsewhere copies every other field.
TEST(FileItem, CopyWithItsOwnKindTextEqualsTheItem)
{
    FileItem item;
    item.url = QStringLiteral("/f/link");
    item.destination = QStringLiteral("/g/target");
    item.name = QStringLiteral("link");
    item.isFolder = item.isPackage = item.isHidden = item.isSpecial = true;
    item.category = FileCategory::image;
    item.cloud = FileItem::CloudState::downloading;
    item.size = 42;
    item.modified = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    item.kind = QStringLiteral("Alias");
    item.brokenTarget = QStringLiteral("/gone");
    const QString ownKind(item.kind.constData(), item.kind.size());
    const FileItem copy(item, ownKind);
    EXPECT_EQ(copy, item);
    EXPECT_EQ(copy.kind.constData(), ownKind.constData());
}

} // namespace
