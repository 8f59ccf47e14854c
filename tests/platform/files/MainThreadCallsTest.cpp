#include "platform/files/MainThreadCalls.h"

#include "TreeBuilder.h"
#include "platform/files/FileSystem.h"
#include "platform/settings/AppPaths.h"
#include "support/concurrency/ThreadPools.h"

#include <QDir>
#include <QtConcurrent>
#include <QSemaphore>

#include <gtest/gtest.h>

namespace {

// What the file-system layer keeps while recording: the main thread's calls on
// a user's paths, never those on the program's own folders or from the pool.
TEST(MainThreadCalls, keepsOnlyTheMainThreadsCallsOnUsersPaths)
{
    TempTree tree(QStringLiteral("file.txt = f\nfolder/"));
    const QString file = tree.path(QStringLiteral("file.txt"));
    ASSERT_TRUE(QDir().mkpath(AppPaths::dataDirectory()));

    FileSystem::exists(file); // before recording: not kept
    MainThreadCalls::startRecording();
    FileSystem::exists(file);
    FileSystem::isFolder(AppPaths::dataDirectory());
    FileSystem::exists(QStringLiteral("/proc/self/mountinfo"));
    // Started, never awaited through its future: a future's wait may run a
    // task not yet begun on the waiting thread.
    QSemaphore done;
    ThreadPools::pool(ThreadPools::Pool::fileSystemWaits).start([&] {
        FileSystem::exists(file);
        done.release();
    });
    done.acquire();
    FileSystem::makeFolders(tree.path(QStringLiteral("folder/made")));
    MainThreadCalls::stopRecording();
    FileSystem::exists(file); // after: not kept

    EXPECT_EQ(MainThreadCalls::recorded(),
              (QStringList{QStringLiteral("lstat ") + file, QStringLiteral("mkdir ") + tree.path(QStringLiteral("folder/made")),
                           QStringLiteral("mkdir ") + tree.path(QStringLiteral("folder"))}));
    MainThreadCalls::startRecording();
    EXPECT_TRUE(MainThreadCalls::recorded().isEmpty());
    MainThreadCalls::stopRecording();
}

} // namespace
