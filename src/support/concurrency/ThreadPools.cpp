#include "support/concurrency/ThreadPools.h"

#include <QThread>

#include <algorithm>
#include <atomic>

namespace ThreadPools {

namespace {

constexpr bool declaredInOrder()
{
    for (size_t i = 0; i < declarations.size(); ++i)
        if (size_t(declarations[i].pool) != i)
            return false;
    return true;
}
static_assert(declaredInOrder(), "the table lists the pools in the order of Pool");

std::atomic<Lowering> backgroundLowering{nullptr};

struct Pools {
    std::array<QThreadPool*, declarations.size()> pools{};

    Pools()
    {
        for (const Declaration& row : declarations) {
            auto* made = new QThreadPool;
            made->setObjectName(QString::fromLatin1(row.name));
            made->setMaxThreadCount(threadCount(row));
            if (row.priority != Priority::normal)
                made->setThreadPriority(QThread::LowPriority);
            pools[size_t(row.pool)] = made;
        }
    }
};

// Made on first use; never destroyed, so that work still running at exit
// keeps its pool.
Pools& allPools()
{
    static Pools* pools = new Pools;
    return *pools;
}

} // namespace

int threadCount(const Declaration& declaration)
{
    const int threads = declaration.threads == perCore ? QThread::idealThreadCount() : declaration.threads;
    return std::max(declaration.atLeast, threads);
}

QThreadPool& pool(Pool pool)
{
    return *allPools().pools[size_t(pool)];
}

void sizeToolkitPool()
{
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 4));
}

Lowering setBackgroundLowering(Lowering lowering)
{
    return backgroundLowering.exchange(lowering);
}

void enter(Pool pool)
{
    if (declaration(pool).priority != Priority::background)
        return;
    if (const Lowering lowering = backgroundLowering.load())
        lowering();
}

void enter(const QThreadPool& pool)
{
    const auto& pools = allPools().pools;
    const auto found = std::find(pools.begin(), pools.end(), &pool);
    if (found != pools.end())
        enter(Pool(found - pools.begin()));
}

// ---------------------------------------------------------------- TaskGroup

quint64 TaskGroup::State::begin()
{
    std::lock_guard lock(mutex);
    ++unfinished;
    return ++started;
}

bool TaskGroup::State::isDropped(quint64 ticket)
{
    std::lock_guard lock(mutex);
    return ticket <= droppedThrough;
}

void TaskGroup::State::end()
{
    std::lock_guard lock(mutex);
    if (--unfinished == 0)
        idle.notify_all();
}

void TaskGroup::start(std::function<void()> work)
{
    const quint64 ticket = m_state->begin();
    pool().start([state = m_state, ticket, id = m_pool, work = std::move(work)] {
        const Ending ending(*state);
        if (state->isDropped(ticket))
            return;
        ThreadPools::enter(id);
        work();
    });
}

void TaskGroup::dropWaiting()
{
    std::lock_guard lock(m_state->mutex);
    m_state->droppedThrough = m_state->started;
}

void TaskGroup::waitForDone() const
{
    std::unique_lock lock(m_state->mutex);
    m_state->idle.wait(lock, [&] { return m_state->unfinished == 0; });
}

} // namespace ThreadPools
