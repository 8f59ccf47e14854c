#pragma once

#include "services/fileops/OperationOrder.h"
#include "support/concurrency/TaskOwner.h"

#include "EventLoop.h"

// Waits until the file work started so far has answered: the operations of
// the file operations service (which run on the pool), their undos and the
// follow-ups the windows run after them.
inline bool fileWorkDone(int timeoutMs = 10'000)
{
    return waitUntil([] { return OperationOrder::shared().count() == 0 && TaskOwner::runningWork() == 0; }, timeoutMs);
}
