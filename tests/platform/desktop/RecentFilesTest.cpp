#include "platform/desktop/RecentFiles.h"

#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(RecentFiles, readsLocalFilesWithTheirLatestStamp)
{
    TempTree tree;
    const QString xbel = tree.path(QStringLiteral("recently-used.xbel"));
    write(xbel, R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///home/u/a%20b.txt" added="2024-01-01T10:00:00Z" modified="2024-01-02T10:00:00.123456Z" visited="1970-01-01T00:00:00Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="text/plain"/>
      <bookmark:applications>
        <bookmark:application name="gedit" exec="'gedit %u'" modified="2024-01-05T08:00:00Z" count="2"/>
      </bookmark:applications></metadata></info>
  </bookmark>
  <bookmark href="https://example.com/x" added="2024-01-01T10:00:00Z"/>
  <bookmark href="file:///home/u/plain.txt" added="2023-12-31T23:59:59Z"/>
  <bookmark href="file:///home/u/nostamp.txt"/>
</xbel>
)");
    const auto recents = RecentFiles::read(xbel);
    EXPECT_EQ(recents.size(), 2);
    EXPECT_EQ(recents.value(QStringLiteral("/home/u/a b.txt")), QDateTime(QDate(2024, 1, 5), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(recents.value(QStringLiteral("/home/u/plain.txt")), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59), Qt::UTC));
}

TEST(RecentFiles, damagedOrMissingFiles)
{
    TempTree tree;
    EXPECT_TRUE(RecentFiles::read(tree.path(QStringLiteral("none.xbel"))).isEmpty());
    const QString xbel = tree.path(QStringLiteral("damaged.xbel"));
    write(xbel, R"(<xbel><bookmark href="file:///a" added="2024-01-01T10:00:00Z"></bookmark><bookmark href="file:///b" added="2024-01-01T10:00:00Z"><<<)");
    EXPECT_EQ(RecentFiles::read(xbel).keys(), QStringList{QStringLiteral("/a")});
}
