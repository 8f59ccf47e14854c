/*
 * Counts unfinished tasks per owner and, for file work, across the program. A guard object inside
 * each task's coroutine keeps both counts, and run() and keep() differ only in whether the
 * program's count includes the task. The wait at quit polls that count.
 */
#include "support/concurrency/TaskOwner.h"

#include <QEventLoop>
#include <QTimer>

namespace {

int& programWork()
{
    static int running = 0;
    return running;
}

// How often the wait at quit looks whether the work has ended.
constexpr int quitPollMilliseconds = 50;

} // namespace

TaskOwner::TaskOwner(QObject* parent)
    : QObject(parent)
{
}

TaskOwner::~TaskOwner() = default;

TaskOwner::Counted::Counted(std::shared_ptr<int> owner, bool work)
    : m_owner(std::move(owner)), m_work(work)
{
    ++*m_owner;
    if (m_work)
        ++programWork();
}

TaskOwner::Counted::~Counted()
{
    --*m_owner;
    if (m_work)
        --programWork();
}

QCoro::Task<> TaskOwner::awaited(QCoro::Task<> task, std::shared_ptr<int> running, bool work)
{
    // Lives in the coroutine's frame, so the counts also drop when `task` throws; its share of the
    // owner's count keeps that valid after the owner is gone.
    const Counted counted(std::move(running), work);
    co_await task;
}

void TaskOwner::letRun(QCoro::Task<> /*task*/)
{
}

void TaskOwner::run(QCoro::Task<> work)
{
    letRun(awaited(std::move(work), m_running, true));
}

void TaskOwner::keep(QCoro::Task<> task)
{
    letRun(awaited(std::move(task), m_running, false));
}

int TaskOwner::runningWork()
{
    return programWork();
}

void TaskOwner::waitForRunningWork()
{
    if (programWork() == 0)
        return;
    // A nested loop keeps events flowing, which tasks resumed on this thread need in order to end.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop] {
        if (programWork() == 0)
            loop.quit();
    });
    poll.start(quitPollMilliseconds);
    loop.exec();
}
