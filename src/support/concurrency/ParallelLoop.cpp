/*
 * Spreads a loop over the caller and pool helpers through one shared counter, from which each
 * takes the next index until none is left. Taking an index can also ask for another helper, so
 * helpers bring in helpers. The caller finally waits for the count of ended iterations, not for
 * the helpers themselves.
 */
#include "support/concurrency/ParallelLoop.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace ParallelLoop {

namespace {

// One loop, held by every helper, so that a helper that starts after the loop
// has ended touches only live memory.
struct SharedLoop {
    std::function<void(size_t)> body;
    QThreadPool* pool = nullptr;
    size_t count = 0;
    size_t every = 1;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
};

void takeLoopIterations(const std::shared_ptr<SharedLoop>& loop);

// Starts a helper on a free thread of the loop's pool; false when none is free.
bool askForHelper(const std::shared_ptr<SharedLoop>& loop)
{
    return loop->pool->tryStart([loop] {
        ThreadPools::enter(*loop->pool);
        takeLoopIterations(loop);
    });
}

void takeLoopIterations(const std::shared_ptr<SharedLoop>& loop)
{
    for (;;) {
        const size_t i = loop->next.fetch_add(1, std::memory_order_relaxed);
        if (i >= loop->count)
            return;
        // With `every` 16 and `count` 32, taking index 15 asks for a helper, but index 31 does
        // not, since nothing remains.
        if ((i + 1) % loop->every == 0 && i + 1 < loop->count)
            (void)askForHelper(loop);
        loop->body(i);
        if (loop->done.fetch_add(1, std::memory_order_acq_rel) + 1 == loop->count) {
            // Without the lock, the notification could fall between the caller's check of `done`
            // and its sleep, and the caller would never wake.
            std::lock_guard lock(loop->mutex);
            loop->finished.notify_all();
        }
    }
}

} // namespace

void perform(QThreadPool& pool, size_t count, const std::function<void(size_t)>& body, Helpers helpers)
{
    if (count == 0)
        return;
    if (count == 1) {
        body(0);
        return;
    }
    auto loop = std::make_shared<SharedLoop>();
    loop->body = body;
    loop->pool = &pool;
    loop->count = count;
    // At least 1, because an `every` of 0 would make the modulo above divide by zero.
    loop->every = std::max<size_t>(1, helpers.every);
    if (helpers.atStart) {
        // For 10 iterations on a pool of 8 threads with 3 active: min(9, 5), so 5 helpers.
        const size_t helperCount = std::min(count - 1, size_t(std::max(0, pool.maxThreadCount() - pool.activeThreadCount())));
        for (size_t i = 0; i < helperCount; ++i)
            if (!askForHelper(loop))
                break;
    }
    takeLoopIterations(loop);
    std::unique_lock lock(loop->mutex);
    loop->finished.wait(lock, [&] { return loop->done.load(std::memory_order_acquire) == loop->count; });
}

} // namespace ParallelLoop
