#include "services/compare/CompareThreads.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace CompareThreads {

namespace {

// One loop, held by every helper, so that a helper that starts after the loop
// has ended touches only live memory.
struct CompareLoop {
    std::function<void(size_t)> body;
    size_t count = 0;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
};

void runCompareIterations(const std::shared_ptr<CompareLoop>& loop)
{
    for (;;) {
        const size_t i = loop->next.fetch_add(1, std::memory_order_relaxed);
        if (i >= loop->count)
            return;
        // Threads that have come free since the start join in.
        if (i % 64 == 63 && i + 1 < loop->count)
            (void)pool().tryStart([loop] { runCompareIterations(loop); });
        loop->body(i);
        if (loop->done.fetch_add(1, std::memory_order_acq_rel) + 1 == loop->count) {
            std::lock_guard lock(loop->mutex);
            loop->finished.notify_all();
        }
    }
}

} // namespace

QThreadPool& pool()
{
    static QThreadPool* threads = [] {
        auto* p = new QThreadPool;
        p->setObjectName(QStringLiteral("FolderDiff workers"));
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return p;
    }();
    return *threads;
}

void perform(size_t count, const std::function<void(size_t)>& body)
{
    if (count == 0)
        return;
    if (count == 1) {
        body(0);
        return;
    }
    auto loop = std::make_shared<CompareLoop>();
    loop->body = body;
    loop->count = count;
    const size_t helpers = std::min(count - 1, size_t(pool().maxThreadCount()));
    for (size_t i = 0; i < helpers; ++i)
        if (!pool().tryStart([loop] { runCompareIterations(loop); }))
            break;
    runCompareIterations(loop);
    std::unique_lock lock(loop->mutex);
    loop->finished.wait(lock, [&] { return loop->done.load(std::memory_order_acquire) == loop->count; });
}

} // namespace CompareThreads
