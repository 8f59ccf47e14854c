#include "support/concurrency/ThreadPools.h"

#include <QSemaphore>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <utility>

namespace {

using ThreadPools::Pool;
using ThreadPools::Priority;

// Counts the lowerings of background threads while a test installs it: in
// all, and on the calling thread since a task last took its own count.
std::atomic<int> loweringCount{0};
thread_local int threadLowerings = 0;
void countingLowering()
{
    ++threadLowerings;
    ++loweringCount;
}

// The lowerings of the running task's thread since the last task on it took them.
int takeThreadLowerings()
{
    return std::exchange(threadLowerings, 0);
}

// Installs the counting lowering for one test and puts the previous one back.
struct CountingLowering {
    CountingLowering() : previous(ThreadPools::setBackgroundLowering(&countingLowering)) { loweringCount = 0; }
    ~CountingLowering() { ThreadPools::setBackgroundLowering(previous); }
    ThreadPools::Lowering previous;
};

int perCore(int atLeast)
{
    return std::max(atLeast, QThread::idealThreadCount());
}

} // namespace

TEST(ThreadPools, EachPoolOfTheTableExistsOnceWithItsNameSizeAndPriority)
{
    struct Expected {
        Pool pool;
        const char* name;
        int threads;
        Priority priority;
    };
    // The pools as the program has always made them.
    const Expected expected[] = {
        {Pool::shared, "Shared", perCore(1), Priority::normal},
        {Pool::folderReaders, "Folder readers", perCore(2), Priority::normal},
        {Pool::arrangementSorters, "Arrangement sorters", perCore(2), Priority::normal},
        {Pool::paletteRankers, "Palette rankers", perCore(2), Priority::normal},
        {Pool::spaceScanWalkers, "SpaceScan walkers", perCore(3), Priority::background},
        {Pool::folderSizes, "FolderSizes", 16, Priority::background},
        {Pool::compareWorkers, "FolderDiff workers", perCore(2), Priority::normal},
        {Pool::duplicateReaders, "Duplicates readers", perCore(2), Priority::normal},
        {Pool::gitRuns, "Git runs", 32, Priority::normal},
        {Pool::thumbnailMakers, "Thumbnail makers", perCore(1), Priority::normal},
        {Pool::mediaReaders, "MediaInfo", 4, Priority::normal},
        {Pool::frecencyWriter, "Frecency writer", 1, Priority::low},
        {Pool::metadataQuery, "MetadataQuery", perCore(4), Priority::normal},
        {Pool::desktopServices, "Desktop services", 1, Priority::normal},
        {Pool::fileSystemWaits, "File system waits", 32, Priority::normal},
        {Pool::mediaPlayers, "Media players", 4, Priority::normal},
        {Pool::shareReaders, "Share readers", 32, Priority::normal},
    };
    ASSERT_EQ(std::size(expected), ThreadPools::declarations.size());

    QSet<QThreadPool*> pools;
    QSet<QString> names;
    for (const Expected& row : expected) {
        SCOPED_TRACE(row.name);
        const ThreadPools::Declaration& declared = ThreadPools::declaration(row.pool);
        EXPECT_EQ(declared.pool, row.pool);
        EXPECT_STREQ(declared.name, row.name);
        EXPECT_EQ(declared.priority, row.priority);
        EXPECT_EQ(ThreadPools::threadCount(declared), row.threads);

        QThreadPool& pool = ThreadPools::pool(row.pool);
        EXPECT_EQ(&ThreadPools::pool(row.pool), &pool); // made once
        EXPECT_EQ(pool.objectName(), QString::fromLatin1(row.name));
        EXPECT_EQ(pool.maxThreadCount(), row.threads);
        EXPECT_EQ(pool.threadPriority() == QThread::LowPriority, row.priority != Priority::normal);
        pools.insert(&pool);
        names.insert(pool.objectName());
    }
    EXPECT_EQ(pools.size(), qsizetype(std::size(expected)));
    EXPECT_EQ(names.size(), qsizetype(std::size(expected)));
    EXPECT_FALSE(pools.contains(QThreadPool::globalInstance())); // kept for Qt's own work
}

TEST(ThreadPools, OnlyBackgroundPoolsLowerTheirThreads)
{
    const CountingLowering counting;
    struct Case {
        Pool pool;
        bool lowered;
    };
    for (const Case& each : {Case{Pool::folderSizes, true}, Case{Pool::spaceScanWalkers, true}, Case{Pool::shared, false},
                             Case{Pool::frecencyWriter, false}}) {
        SCOPED_TRACE(ThreadPools::declaration(each.pool).name);
        // Counted per task, on the task's own thread: tasks another test left
        // on a background pool may be lowered meanwhile and must not count.
        ThreadPools::TaskGroup group(each.pool);
        QFuture<int> first = group.run([] { return takeThreadLowerings(); });
        QFuture<int> second = group.run([] { return takeThreadLowerings(); });
        group.waitForDone();
        for (QFuture<int>* lowerings : {&first, &second}) {
            lowerings->waitForFinished();
            ASSERT_EQ(lowerings->resultCount(), 1);
            EXPECT_EQ(lowerings->result(), each.lowered ? 1 : 0); // once before each task
        }
    }

    // A pool outside the table is left alone.
    QThreadPool own;
    loweringCount = 0;
    ThreadPools::enter(own);
    EXPECT_EQ(loweringCount.load(), 0);
}

TEST(ThreadPools, AGroupWaitsForItsOwnTasksOnlyAndDropsThoseNotBegun)
{
    // Another owner's task holds a thread of the shared folder readers' pool.
    QSemaphore othersGate;
    ThreadPools::TaskGroup others(Pool::folderReaders);
    others.start([&] { othersGate.acquire(); });

    ThreadPools::TaskGroup own(Pool::folderReaders);
    std::atomic<int> ran{0};
    for (int i = 0; i < 20; ++i)
        own.start([&] { ++ran; });
    own.waitForDone(); // does not wait for the other owner's blocked task
    EXPECT_EQ(ran.load(), 20);
    othersGate.release();
    others.waitForDone();

    // On the one-thread writer pool: a blocked task, then two that wait behind it.
    QSemaphore gate;
    QSemaphore begun;
    ThreadPools::TaskGroup writes(Pool::frecencyWriter);
    QFuture<int> first = writes.run([&] {
        begun.release();
        gate.acquire();
        return 1;
    });
    begun.acquire();
    QFuture<int> second = writes.run([] { return 2; });
    std::atomic<bool> thirdRan{false};
    writes.start([&] { thirdRan = true; });
    writes.dropWaiting();
    QFuture<int> fourth = writes.run([] { return 4; }); // started after the drop: runs
    gate.release();
    writes.waitForDone();
    first.waitForFinished();
    second.waitForFinished();
    fourth.waitForFinished();
    ASSERT_EQ(first.resultCount(), 1);
    EXPECT_EQ(first.result(), 1);
    EXPECT_EQ(second.resultCount(), 0);
    EXPECT_FALSE(thirdRan.load());
    ASSERT_EQ(fourth.resultCount(), 1);
    EXPECT_EQ(fourth.result(), 4);
}
