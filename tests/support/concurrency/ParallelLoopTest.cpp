#include "support/concurrency/ParallelLoop.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Runs `loop` on a thread of its own and reports whether it ended within a
// generous time. A loop that never ends ends the test program, which then
// fails instead of hanging until the test runner gives up.
template <typename Loop>
bool endsInTime(Loop loop)
{
    struct Ending {
        std::mutex mutex;
        std::condition_variable changed;
        bool ended = false;
    };
    auto ending = std::make_shared<Ending>();
    std::thread runner([ending, loop] {
        loop();
        std::lock_guard lock(ending->mutex);
        ending->ended = true;
        ending->changed.notify_all();
    });
    std::unique_lock lock(ending->mutex);
    const bool ended = ending->changed.wait_for(lock, std::chrono::seconds(60), [&] { return ending->ended; });
    lock.unlock();
    if (!ended) {
        std::fprintf(stderr, "ParallelLoop: a loop did not end within 60 s\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
    runner.join();
    return ended;
}

thread_local bool loopThreadLowered = false;
void markLoopThreadLowered()
{
    loopThreadLowered = true;
}

} // namespace

TEST(ParallelLoop, EveryIndexRunsOnceWhateverTheHelpers)
{
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    for (const ParallelLoop::Helpers helpers : {ParallelLoop::Helpers{}, ParallelLoop::Helpers{.atStart = false, .every = 1},
                                                ParallelLoop::Helpers{.atStart = true, .every = 64},
                                                ParallelLoop::Helpers{.atStart = false, .every = 0}}) {
        for (const size_t count : {size_t(0), size_t(1), size_t(2), size_t(17), size_t(5000)}) {
            SCOPED_TRACE(testing::Message() << "count " << count << ", at start " << helpers.atStart << ", every " << helpers.every);
            std::vector<std::atomic<int>> runs(count);
            ParallelLoop::perform(pool, count, [&](size_t i) { ++runs[i]; }, helpers);
            // perform returns only once every iteration has ended.
            for (size_t i = 0; i < count; ++i)
                ASSERT_EQ(runs[i].load(), 1) << i;
        }
    }
    pool.waitForDone();
}

TEST(ParallelLoop, NestedLoopsOnAOneThreadPoolNeverWait)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    std::atomic<int> innermost{0};
    EXPECT_TRUE(endsInTime([&] {
        ParallelLoop::perform(pool, 6, [&](size_t) {
            ParallelLoop::perform(pool, 5, [&](size_t) {
                ParallelLoop::perform(pool, 4, [&](size_t) { ++innermost; }, {.atStart = false, .every = 1});
            });
        });
    }));
    EXPECT_EQ(innermost.load(), 6 * 5 * 4);

    // The pool's one thread is busy: the caller runs the whole loop alone.
    QSemaphore gate;
    QSemaphore held;
    pool.start([&] {
        held.release();
        gate.acquire();
    });
    held.acquire();
    std::atomic<int> runs{0};
    std::atomic<bool> offCaller{false};
    EXPECT_TRUE(endsInTime([&] {
        const std::thread::id caller = std::this_thread::get_id();
        ParallelLoop::perform(pool, 100, [&](size_t) {
            ParallelLoop::perform(pool, 3, [&](size_t) { ++runs; });
            if (std::this_thread::get_id() != caller)
                offCaller = true;
        });
    }));
    EXPECT_EQ(runs.load(), 300);
    EXPECT_FALSE(offCaller.load());
    gate.release();
    pool.waitForDone();
}

TEST(ParallelLoop, HelpersTakeTheirPoolsPriority)
{
    const ThreadPools::Lowering previous = ThreadPools::setBackgroundLowering(&markLoopThreadLowered);
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable helped;
    int offCaller = 0;
    int offCallerLowered = 0;
    ParallelLoop::perform(ThreadPools::Pool::spaceScanWalkers, 64, [&](size_t) {
        std::unique_lock lock(mutex);
        if (std::this_thread::get_id() == caller) {
            // The caller waits for a helper to take part (the pool is idle).
            helped.wait_for(lock, std::chrono::seconds(20), [&] { return offCaller > 0; });
            return;
        }
        ++offCaller;
        offCallerLowered += loopThreadLowered ? 1 : 0;
        helped.notify_all();
    }, {.atStart = false, .every = 1});
    ThreadPools::setBackgroundLowering(previous);
    EXPECT_GT(offCaller, 0);
    EXPECT_EQ(offCallerLowered, offCaller); // every helper ran lowered
    EXPECT_FALSE(loopThreadLowered);       // the caller keeps its priority
}
