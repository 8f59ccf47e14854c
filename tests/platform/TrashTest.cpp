/*
 * Checks where the home trash lies, how the text of an info file is parsed and how a trashed item
 * is traced back to its record. A lookup starts from the item's path, finds the trash folder
 * around it and reads the record of the same name from the info folder beside files. The last test
 * writes into the trash under XDG_DATA_HOME, so that variable must point to a folder the tests may
 * fill.
 */
#include "platform/Trash.h"

#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(Trash, homeTrashFollowsXdgDataHome)
{
    EXPECT_EQ(Trash::homeTrash(), QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME")) + QStringLiteral("/Trash"));
    EXPECT_EQ(Trash::filesFolder(QStringLiteral("/t")), QStringLiteral("/t/files"));
    EXPECT_EQ(Trash::infoFolder(QStringLiteral("/t")), QStringLiteral("/t/info"));
}

TEST(Trash, parsesInfoFiles)
{
    // Path is percent-encoded UTF-8: %20 becomes a space and %C3%A9 becomes é. The date carries no
    // zone and is read as local time.
    const auto info = Trash::parseInfo("[Trash Info]\nPath=/home/u/a%20b%C3%A9.txt\nDeletionDate=2024-05-06T07:08:09\n");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->originalPath, QStringLiteral("/home/u/a bé.txt"));
    EXPECT_EQ(info->deletionDate, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));

    // A relative path is joined to the folder given as second argument. A record without a date
    // still counts.
    const auto relative = Trash::parseInfo("[Trash Info]\nPath=photos/x.jpg\n", QStringLiteral("/media/u/Stick"));
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->originalPath, QStringLiteral("/media/u/Stick/photos/x.jpg"));
    EXPECT_FALSE(relative->deletionDate.isValid());

    // A relative path that climbs out of its volume, no group, no path: no record.
    EXPECT_FALSE(Trash::parseInfo("[Trash Info]\nPath=../../etc/passwd\n", QStringLiteral("/media/u/Stick")));
    EXPECT_FALSE(Trash::parseInfo("Path=/a\n"));
    EXPECT_FALSE(Trash::parseInfo("[Trash Info]\nDeletionDate=2024-05-06T07:08:09\n"));
    EXPECT_FALSE(Trash::parseInfo(QByteArray()));
}

TEST(Trash, findsTheInfoOfATrashedItem)
{
    const QString trash = Trash::homeTrash();
    // The empty info folder is made here because QFile::open creates no folders.
    TreeBuilder::build(trash, QStringLiteral("files/report.txt = x\ninfo/\n"));
    QFile infoFile(trash + QStringLiteral("/info/report.txt.trashinfo"));
    ASSERT_TRUE(infoFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    infoFile.write("[Trash Info]\nPath=/home/u/report.txt\nDeletionDate=2024-01-01T00:00:00\n");
    infoFile.close();

    const QString item = trash + QStringLiteral("/files/report.txt");
    EXPECT_EQ(Trash::trashHolding(item), trash);
    EXPECT_EQ(Trash::infoFile(item), trash + QStringLiteral("/info/report.txt.trashinfo"));
    const auto info = Trash::info(item);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->originalPath, QStringLiteral("/home/u/report.txt"));

    // A folder called files is not enough to make its parent a trash.
    EXPECT_FALSE(Trash::trashHolding(QStringLiteral("/home/u/files/x")));
    EXPECT_EQ(Trash::trashHolding(QStringLiteral("/media/u/Stick/.Trash-%1/files/x").arg(::getuid())),
              QStringLiteral("/media/u/Stick/.Trash-%1").arg(::getuid()));
    EXPECT_EQ(Trash::trashHolding(QStringLiteral("/media/u/Stick/.Trash/%1/files/x").arg(::getuid())),
              QStringLiteral("/media/u/Stick/.Trash/%1").arg(::getuid()));
    EXPECT_FALSE(Trash::info(trash + QStringLiteral("/files/unknown")));
    EXPECT_FALSE(Trash::info(QStringLiteral("/tmp/not-trashed")));
}
