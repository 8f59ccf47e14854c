#include "platform/processes/OpenFiles.h"

#include "support/Paths.h"

#include "TreeBuilder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(OpenFiles, ListsFileSystemObjectsWithOffsetsInDescriptorOrderAndSkipsPipes)
{
    TempTree tree(QStringLiteral("archive.zip size=5000\n"));
    const QString archive = tree.path(QStringLiteral("archive.zip"));
    // A name that is not UTF-8 comes back as the program names it.
    const QString odd = Paths::decoded(QByteArray(Paths::encoded(tree.root()) + "/caf\xe9.bin"));
    {
        const int made = ::open(Paths::encoded(odd).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(made, 0);
        ASSERT_EQ(::write(made, "0123456789", 10), 10);
        ::close(made);
    }

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int nullDevice = ::open("/dev/null", O_RDONLY);
    const int archiveFd = ::open(Paths::encoded(archive).constData(), O_RDONLY);
    const int oddFd = ::open(Paths::encoded(odd).constData(), O_RDONLY);
    ASSERT_GE(nullDevice, 0);
    ASSERT_GE(archiveFd, 0);
    ASSERT_EQ(::lseek(archiveFd, 1234, SEEK_SET), 1234);
    ASSERT_EQ(::lseek(oddFd, 7, SEEK_SET), 7);

    const QList<OpenFiles::File> files = OpenFiles::of(::getpid());
    qsizetype nullAt = -1, archiveAt = -1, oddAt = -1;
    for (qsizetype i = 0; i < files.size(); ++i) {
        EXPECT_TRUE(files[i].path.startsWith(u'/')) << files[i].path.toStdString();
        EXPECT_FALSE(files[i].path.startsWith(QStringLiteral("pipe:")));
        if (files[i].path == QStringLiteral("/dev/null") && nullAt < 0)
            nullAt = i;
        if (files[i].path == archive)
            archiveAt = i;
        if (files[i].path == odd)
            oddAt = i;
    }
    ASSERT_GE(archiveAt, 0);
    ASSERT_GE(oddAt, 0);
    ASSERT_GE(nullAt, 0);
    EXPECT_LT(archiveAt, oddAt); // descriptor order
    EXPECT_EQ(files[archiveAt], (OpenFiles::File{archive, 1234, 5000}));
    EXPECT_EQ(files[oddAt], (OpenFiles::File{odd, 7, 10}));

    for (const int fd : {pipeEnds[0], pipeEnds[1], nullDevice, archiveFd, oddFd})
        ::close(fd);
}

TEST(OpenFiles, AProcessThatIsGoneOrCannotBeInspectedHasNone)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_TRUE(OpenFiles::of(child).isEmpty());
    EXPECT_TRUE(OpenFiles::of(0).isEmpty());
    EXPECT_TRUE(OpenFiles::of(-5).isEmpty());
    if (::geteuid() != 0) { // another user's process: init
        EXPECT_TRUE(OpenFiles::of(1).isEmpty());
    }
}
