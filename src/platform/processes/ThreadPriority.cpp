#include "platform/processes/ThreadPriority.h"

#include "support/concurrency/ThreadPools.h"

#include <QThread>

#include <cerrno>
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

} // namespace ThreadPriority
