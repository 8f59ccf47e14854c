// The first bytes of a regular file, whatever its size says.
#include "platform/files/FileSystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(RegularHead, ReadsUpToTheLimitWhateverTheFileSize)
{
    QTemporaryDir dir;
    constexpr qsizetype limit = 1000;
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(137), limit - 1, limit, limit + 1, 5 * limit}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char('a' + i % 26);
        const QString path = dir.filePath(QStringLiteral("file-%1").arg(size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const std::optional<QByteArray> head = FileSystem::readRegularHead(path, limit);
        ASSERT_TRUE(head) << size;
        EXPECT_EQ(*head, bytes.left(limit)) << size;
    }
    EXPECT_EQ(FileSystem::readRegularHead(dir.filePath(QStringLiteral("file-137")), 0), QByteArray());
}

// A file that says it is empty and is not (as the kernel's files do) is read
// as far as it goes, up to the limit.
TEST(RegularHead, AFileLongerThanItsSizeSaysIsReadToTheLimit)
{
    QFile status(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QByteArray whole = status.readAll();
    ASSERT_GT(whole.size(), 100);
    const std::optional<QByteArray> head = FileSystem::readRegularHead(status.fileName(), 64);
    ASSERT_TRUE(head);
    EXPECT_EQ(*head, whole.left(64));
    const std::optional<QByteArray> all = FileSystem::readRegularHead(status.fileName(), 1 << 20);
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->startsWith("Name:"));
    EXPECT_GT(all->size(), 100);
}

} // namespace
