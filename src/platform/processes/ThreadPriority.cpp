#include "platform/processes/ThreadPriority.h"

#include "support/concurrency/ThreadPools.h"

#include <QThread>

#include <cerrno>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ThreadPriority {

void lowerCurrentThread()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    QThread::currentThread()->setPriority(QThread::LowPriority);
    // On Linux a thread id names one thread to setpriority.
    const id_t thread = id_t(::gettid());
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0 && current < backgroundNice)
        (void)::setpriority(PRIO_PROCESS, thread, backgroundNice);
}

void lowerBackgroundPools()
{
    (void)ThreadPools::setBackgroundLowering(&lowerCurrentThread);
}

int currentProcessor()
{
    return ::sched_getcpu();
}

void leaveProcessor(int processor)
{
    if (processor < 0 || ::sched_getcpu() != processor)
        return;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(processor, &allowed)
        || CPU_COUNT(&allowed) < 2)
        return;
    // Leaving `processor` out moves the thread at once; the whole set given
    // back keeps it where it landed, free to move later as any thread.
    cpu_set_t elsewhere = allowed;
    CPU_CLR(processor, &elsewhere);
    if (::sched_setaffinity(0, sizeof elsewhere, &elsewhere) == 0)
        (void)::sched_setaffinity(0, sizeof allowed, &allowed);
}

} // namespace ThreadPriority
