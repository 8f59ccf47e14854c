#include "services/folders/DirectoryWatcher.h"

#include "platform/files/FolderEvents.h"
#include "support/concurrency/ThreadPools.h"

#include "EventLoop.h"
#include "TreeBuilder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>
#include <QtConcurrentRun>
#include <memory>

namespace {

struct Counter {
    int calls = 0;
    Qt::HANDLE thread = nullptr;
    std::function<void()> callback()
    {
        return [this] {
            ++calls;
            thread = QThread::currentThreadId();
        };
    }
};

TEST(DirectoryWatcher, ReportsCreateDeleteAndRenameOnTheMainThread)
{
    TempTree tree(QStringLiteral("watched/\nwatched/old.txt"));
    DirectoryWatcher watcher;
    Counter counter;
    watcher.watch(tree.path(QStringLiteral("watched")), counter.callback());
    ASSERT_TRUE(watcher.isArmed());

    tree.add(QStringLiteral("watched/new.txt"));
    ASSERT_TRUE(waitUntil([&] { return counter.calls > 0; }));
    EXPECT_EQ(counter.thread, QThread::currentThreadId());

    counter.calls = 0;
    QFile::rename(tree.path(QStringLiteral("watched/old.txt")), tree.path(QStringLiteral("watched/renamed.txt")));
    ASSERT_TRUE(waitUntil([&] { return counter.calls > 0; }));

    counter.calls = 0;
    QFile::remove(tree.path(QStringLiteral("watched/new.txt")));
    ASSERT_TRUE(waitUntil([&] { return counter.calls > 0; }));
}

TEST(DirectoryWatcher, ReportsTheFolderItselfRenamedOrDeleted)
{
    TempTree tree(QStringLiteral("a/\nb/"));
    DirectoryWatcher renamed, deleted;
    Counter renamedCounter, deletedCounter;
    renamed.watch(tree.path(QStringLiteral("a")), renamedCounter.callback());
    deleted.watch(tree.path(QStringLiteral("b")), deletedCounter.callback());

    QDir().rename(tree.path(QStringLiteral("a")), tree.path(QStringLiteral("a2")));
    QDir().rmdir(tree.path(QStringLiteral("b")));
    EXPECT_TRUE(waitUntil([&] { return renamedCounter.calls > 0 && deletedCounter.calls > 0; }));

    // The deleted folder's watch is gone; re-arming on a new folder works.
    tree.add(QStringLiteral("b/"));
    deleted.watch(tree.path(QStringLiteral("b")), deletedCounter.callback());
    deletedCounter.calls = 0;
    tree.add(QStringLiteral("b/c.txt"));
    EXPECT_TRUE(waitUntil([&] { return deletedCounter.calls > 0; }));
}

TEST(DirectoryWatcher, SecondWatchReplacesTheFirstAndReleaseStops)
{
    TempTree tree(QStringLiteral("first/\nsecond/"));
    auto watcher = std::make_unique<DirectoryWatcher>();
    Counter firstCounter, secondCounter;
    watcher->watch(tree.path(QStringLiteral("first")), firstCounter.callback());
    watcher->watch(tree.path(QStringLiteral("second")), secondCounter.callback());

    tree.add(QStringLiteral("first/x.txt\nsecond/y.txt"));
    ASSERT_TRUE(waitUntil([&] { return secondCounter.calls > 0; }));
    drainEvents();
    EXPECT_EQ(firstCounter.calls, 0);

    const int watchesBefore = FolderEvents::shared().watchCount();
    watcher.reset();
    EXPECT_EQ(FolderEvents::shared().watchCount(), watchesBefore - 1);
    secondCounter.calls = 0;
    tree.add(QStringLiteral("second/z.txt"));
    drainEvents();
    EXPECT_EQ(secondCounter.calls, 0);
}

TEST(DirectoryWatcher, WatchersOfOneFolderShareAKernelWatch)
{
    TempTree tree(QStringLiteral("shared/"));
    const int before = FolderEvents::shared().watchCount();
    DirectoryWatcher one;
    Counter oneCounter, twoCounter;
    one.watch(tree.path(QStringLiteral("shared")), oneCounter.callback());
    {
        DirectoryWatcher two;
        two.watch(tree.path(QStringLiteral("shared")), twoCounter.callback());
        EXPECT_EQ(FolderEvents::shared().watchCount(), before + 1);
        tree.add(QStringLiteral("shared/a.txt"));
        EXPECT_TRUE(waitUntil([&] { return oneCounter.calls > 0 && twoCounter.calls > 0; }));
    }
    // Releasing one watcher leaves the other watching.
    oneCounter.calls = 0;
    tree.add(QStringLiteral("shared/b.txt"));
    EXPECT_TRUE(waitUntil([&] { return oneCounter.calls > 0; }));
}

// The watch of a folder whose file system may not answer is added on a pool
// thread and taken up on the main thread: a change made in between is heard
// once, later ones as usual; a prepared watch given back leaves no watch.
TEST(DirectoryWatcher, APreparedWatchHearsWhatChangedBeforeItWasTakenUp)
{
    TempTree tree(QStringLiteral("w/\nother/"));
    const int before = FolderEvents::shared().watchCount();
    const QString folder = tree.path(QStringLiteral("w"));
    auto preparing = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                       [folder] { return DirectoryWatcher::prepare(folder); });
    const DirectoryWatcher::Prepared prepared = preparing.result();
    ASSERT_GE(prepared.watch, 0);
    tree.add(QStringLiteral("w/early.txt"));
    drainEvents(50);

    DirectoryWatcher watcher;
    Counter counter;
    watcher.watch(prepared, counter.callback());
    ASSERT_TRUE(watcher.isArmed());
    ASSERT_TRUE(waitUntil([&] { return counter.calls == 1; }));
    drainEvents(50);
    EXPECT_EQ(counter.calls, 1);
    tree.add(QStringLiteral("w/late.txt"));
    ASSERT_TRUE(waitUntil([&] { return counter.calls == 2; }));

    DirectoryWatcher::discard(DirectoryWatcher::prepare(tree.path(QStringLiteral("other"))));
    EXPECT_EQ(FolderEvents::shared().watchCount(), before + 1);
    DirectoryWatcher::discard(DirectoryWatcher::prepare(tree.path(QStringLiteral("missing"))));
    watcher.stop();
    EXPECT_EQ(FolderEvents::shared().watchCount(), before);
}

TEST(DirectoryWatcher, UnwatchableFolderStaysIdle)
{
    TempTree tree(QStringLiteral("file.txt"));
    DirectoryWatcher watcher;
    Counter counter;
    watcher.watch(tree.path(QStringLiteral("missing")), counter.callback());
    EXPECT_FALSE(watcher.isArmed());
    watcher.watch(tree.path(QStringLiteral("file.txt")), counter.callback());
    EXPECT_FALSE(watcher.isArmed());
    drainEvents(50);
    EXPECT_EQ(counter.calls, 0);
}

TEST(DirectoryWatcher, CallbackMayReleaseItsOwnWatcher)
{
    TempTree tree(QStringLiteral("w/"));
    auto watcher = std::make_unique<DirectoryWatcher>();
    int calls = 0;
    watcher->watch(tree.path(QStringLiteral("w")), [&] {
        ++calls;
        watcher.reset();
    });
    tree.add(QStringLiteral("w/a\nw/b\nw/c"));
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
    drainEvents();
    EXPECT_EQ(calls, 1);
}

// While a folder is paused its subscribers hear nothing; when the pause ends
// each one still subscribed hears once, on a later turn of the event loop,
// and the folder stays watched with what each asked for.
TEST(DirectoryWatcher, APausedFolderIsHeardOnceWhenThePauseEnds)
{
    TempTree tree(QStringLiteral("p/\np/a = text\nidle/"));
    const QString folder = tree.path(QStringLiteral("p"));
    DirectoryWatcher entries, content;
    auto released = std::make_unique<DirectoryWatcher>();
    Counter entryCounter, contentCounter, releasedCounter;
    entries.watch(folder, entryCounter.callback());
    content.watch(folder, contentCounter.callback(), DirectoryWatcher::Changes::entriesAndContent);
    released->watch(folder, releasedCounter.callback());
    const int watches = FolderEvents::shared().watchCount();
    {
        // The folder is named by the watch added for it (off the main thread in the program).
        const auto pause = FolderEvents::shared().pause(FolderEvents::shared().addWatch(folder));
        ASSERT_TRUE(pause);
        EXPECT_EQ(pause->changes(), FolderEvents::Changes::entriesAndContent);
        for (int n = 0; n < 10; ++n) {
            ASSERT_TRUE(QFile::rename(tree.path(QStringLiteral("p/a")), tree.path(QStringLiteral("p/b"))));
            ASSERT_TRUE(QFile::rename(tree.path(QStringLiteral("p/b")), tree.path(QStringLiteral("p/a"))));
        }
        released.reset();
        drainEvents();
        EXPECT_EQ(entryCounter.calls + contentCounter.calls, 0);
        FolderEvents::shared().resume(*pause, FolderEvents::shared().addWatch(folder, pause->changes()));
    }
    EXPECT_EQ(entryCounter.calls, 0);
    ASSERT_TRUE(waitUntil([&] { return entryCounter.calls > 0 && contentCounter.calls > 0; }));
    drainEvents();
    EXPECT_EQ(entryCounter.calls, 1);
    EXPECT_EQ(contentCounter.calls, 1);
    EXPECT_EQ(releasedCounter.calls, 0);
    EXPECT_EQ(FolderEvents::shared().watchCount(), watches);

    {
        QFile file(tree.path(QStringLiteral("p/a")));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("more\n");
    }
    ASSERT_TRUE(waitUntil([&] { return contentCounter.calls > 1; }));
    tree.add(QStringLiteral("p/new"));
    ASSERT_TRUE(waitUntil([&] { return entryCounter.calls > 1; }));

    // Nothing to hold back where nothing watches.
    EXPECT_FALSE(FolderEvents::shared().pause(FolderEvents::shared().addWatch(tree.path(QStringLiteral("idle")))));
    EXPECT_EQ(FolderEvents::shared().watchCount(), watches);
}

} // namespace

// Content and attribute changes of entries reach only a watcher that asks for
// them, even when it shares the kernel watch with one that does not.
TEST(DirectoryWatcher, ContentChangesReachOnlyWatchersThatAskForThem)
{
    TempTree tree(QStringLiteral("log/\nlog/app.log = start"));
    DirectoryWatcher entries, content;
    Counter entryCounter, contentCounter;
    entries.watch(tree.path(QStringLiteral("log")), entryCounter.callback());
    content.watch(tree.path(QStringLiteral("log")), contentCounter.callback(), DirectoryWatcher::Changes::entriesAndContent);

    {
        QFile file(tree.path(QStringLiteral("log/app.log")));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("more\n");
    }
    ASSERT_TRUE(waitUntil([&] { return contentCounter.calls > 0; }));
    QFile::setPermissions(tree.path(QStringLiteral("log/app.log")), QFileDevice::ReadOwner);
    ASSERT_TRUE(waitUntil([&] { return contentCounter.calls > 1; }));
    // Let any late event arrive before checking that none reached the other.
    tree.add(QStringLiteral("log/marker"));
    ASSERT_TRUE(waitUntil([&] { return entryCounter.calls > 0; }));
    EXPECT_EQ(entryCounter.calls, 1);
}
