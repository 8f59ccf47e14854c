/*
 * Reads real temporary folders through FolderEntries and compares the result with what was put on
 * disk. folderEntriesOf() drains one reader into a map and checks the rules that hold for each
 * entry, so the tests can compare whole maps or key lists. A reader starts from a path, with or
 * without a caller's buffer, or from an open descriptor. Either way it is used alike: next() until
 * it gives null, then error() to tell a finished folder from a failed one.
 */
#include "platform/files/FolderEntries.h"

#include "TreeBuilder.h"
#include "support/Paths.h"

#include <QMap>
#include <optional>
#include <QStringList>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Every entry of `folder` as name → type.
QMap<QString, unsigned char> folderEntriesOf(const QString& folder, FolderEntries::Buffer* buffer = nullptr)
{
    const QByteArray path = Paths::encoded(folder);
    // Filled in place, since the constructor is picked at run time and both branches must end in
    // the same variable.
    std::optional<FolderEntries> entries;
    if (buffer)
        entries.emplace(path.constData(), *buffer);
    else
        entries.emplace(path.constData());
    QMap<QString, unsigned char> found;
    while (const FolderEntries::Entry* entry = entries->next()) {
        // The name carries its size but is also passed on as a C string, here and to fstatat()
        // below, so a zero must follow its last byte.
        EXPECT_EQ(entry->name.data()[entry->name.size()], '\0');
        // insert() replaces the value of an equal key, so an entry listed twice would go unnoticed
        // in the map without this check.
        EXPECT_FALSE(found.contains(Paths::decoded(entry->name.data())));
        found.insert(Paths::decoded(entry->name.data()), entry->type);
    }
    EXPECT_EQ(entries->error(), 0);
    return found;
}

} // namespace

TEST(FolderEntries, namesAndTypesWithoutDotEntries)
{
    // Only "." and ".." may be dropped; `.hidden` and `..two-dots` start the same way and must
    // stay. Links are reported as links, whether their target exists or not.
    TempTree tree(QStringLiteral("file.txt = hi\nfolder/\n.hidden\n..two-dots\nlink -> file.txt\nbroken -> nowhere\n"));
    ASSERT_EQ(::mkfifo(Paths::encoded(tree.path(QStringLiteral("pipe"))).constData(), 0600), 0);
    const QMap<QString, unsigned char> expected{
        {QStringLiteral("file.txt"), DT_REG}, {QStringLiteral("folder"), DT_DIR}, {QStringLiteral(".hidden"), DT_REG},
        {QStringLiteral("..two-dots"), DT_REG}, {QStringLiteral("link"), DT_LNK}, {QStringLiteral("broken"), DT_LNK},
        {QStringLiteral("pipe"), DT_FIFO},
    };
    EXPECT_EQ(folderEntriesOf(tree.root()), expected);
    EXPECT_TRUE(folderEntriesOf(tree.path(QStringLiteral("folder"))).isEmpty());
}

TEST(FolderEntries, aFolderLargerThanOneBufferAndASharedBuffer)
{
    TempTree tree(QStringLiteral("small/a\nsmall/b\n"));
    // Long names make the records fill the buffer several times over.
    const QString padding(200, u'x');
    // With a bufferSize of 32768 this gives 98304 / 230 = 427 files. Their names have at least 202
    // bytes each, 86254 together, so the names alone need more than two buffers.
    const int count = int(3 * FolderEntries::bufferSize / 230);
    ASSERT_EQ(::mkdir(Paths::encoded(tree.path(QStringLiteral("big"))).constData(), 0755), 0);
    for (int i = 0; i < count; ++i) {
        const QByteArray path = Paths::encoded(tree.path(QStringLiteral("big/%1-%2").arg(i).arg(padding)));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // Shared by two readers in turn. The small folder comes second, so records left over from the
    // big one would show up as extra names.
    FolderEntries::Buffer buffer;
    EXPECT_EQ(folderEntriesOf(tree.path(QStringLiteral("big")), &buffer).size(), count);
    // QMap keeps its keys sorted, so the order in which the file system lists the files doesn't
    // matter.
    EXPECT_EQ(folderEntriesOf(tree.path(QStringLiteral("small")), &buffer).keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(folderEntriesOf(tree.path(QStringLiteral("big"))).size(), count);
}

TEST(FolderEntries, theDescriptorServesTheCallerAndFailuresCarryTheirError)
{
    TempTree tree(QStringLiteral("real/inner.txt = abc\nfile.txt\nlinked -> real\n"));
    {
        FolderEntries entries(Paths::encoded(tree.path(QStringLiteral("real"))).constData());
        ASSERT_TRUE(entries.isOpen());
        const FolderEntries::Entry* entry = entries.next();
        ASSERT_NE(entry, nullptr);
        struct stat status {};
        // Looks the bare name up relative to the reader's own descriptor, with no path joined. The
        // size of 3 is that of "abc".
        ASSERT_EQ(::fstatat(entries.fd(), entry->name.data(), &status, AT_SYMLINK_NOFOLLOW), 0);
        EXPECT_EQ(status.st_size, 3);
        EXPECT_EQ(entries.next(), nullptr);
        EXPECT_EQ(entries.next(), nullptr); // the end stays the end
    }
    // Calls next() before error() on purpose: a reader that never opened must give no entry and
    // still hold the error of the open.
    const auto openError = [&](const QString& relative, int flags = 0) {
        FolderEntries entries(Paths::encoded(tree.path(relative)).constData(), flags);
        EXPECT_FALSE(entries.isOpen());
        EXPECT_EQ(entries.next(), nullptr);
        return entries.error();
    };
    EXPECT_EQ(openError(QStringLiteral("missing")), ENOENT);
    EXPECT_EQ(openError(QStringLiteral("file.txt")), ENOTDIR);
    // A link opened with O_NOFOLLOW alone fails with ELOOP; with O_DIRECTORY added, Linux answers
    // ENOTDIR. Both count as refusing the link.
    const int linkError = openError(QStringLiteral("linked"), O_NOFOLLOW);
    EXPECT_TRUE(linkError == ELOOP || linkError == ENOTDIR) << linkError;
    // Without O_NOFOLLOW a link to a folder is read as the folder.
    EXPECT_EQ(folderEntriesOf(tree.path(QStringLiteral("linked"))).keys(), QStringList{QStringLiteral("inner.txt")});
}

TEST(FolderEntries, aHandedOverDescriptorIsReadLikeItsPathAndClosedWithTheReader)
{
    TempTree tree(QStringLiteral("folder/a.txt\nfolder/sub/\nfolder/.hidden\nfile.txt = x\n"));
    // The pair is built before the local reader is destroyed, so error() is still readable, and
    // the descriptor is closed by the time the caller looks at the result.
    const auto entriesOf = [](int fd, FolderEntries::Types types) {
        FolderEntries entries(FolderEntries::Descriptor{fd}, types);
        EXPECT_EQ(entries.isOpen(), fd >= 0);
        QMap<QString, unsigned char> found;
        while (const FolderEntries::Entry* entry = entries.next())
            found.insert(Paths::decoded(entry->name), entry->type);
        return std::pair(found, entries.error());
    };
    const QByteArray folder = Paths::encoded(tree.path(QStringLiteral("folder")));
    for (const FolderEntries::Types types : {FolderEntries::Types::resolved, FolderEntries::Types::asListed}) {
        // Opened anew in each round, because the reader of the round before has closed its
        // descriptor.
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const auto [found, error] = entriesOf(fd, types);
        EXPECT_EQ(found, folderEntriesOf(tree.path(QStringLiteral("folder"))));
        EXPECT_EQ(error, 0);
        // folderEntriesOf() above may have been given the same number for its own reader, so this
        // holds only if that one was closed too.
        EXPECT_EQ(::fcntl(fd, F_GETFD), -1); // closed by the reader
    }

    // No descriptor: a folder that could not be opened.
    EXPECT_EQ(entriesOf(-1, FolderEntries::Types::asListed), std::pair(QMap<QString, unsigned char>(), EBADF));
    // A file's descriptor: nothing, and the read's error.
    const int file = ::open(Paths::encoded(tree.path(QStringLiteral("file.txt"))).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    // The lambda expects isOpen() to be true here, as it goes by the descriptor alone; that it is
    // no folder shows only when it is read.
    EXPECT_EQ(entriesOf(file, FolderEntries::Types::asListed), std::pair(QMap<QString, unsigned char>(), ENOTDIR));
}
