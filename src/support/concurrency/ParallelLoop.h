#pragma once

#include "support/concurrency/ThreadPools.h"

#include <QThreadPool>

#include <cstddef>
#include <functional>

// A loop whose iterations run on the calling thread and on the free threads
// of a bounded pool (one of the list's, so a loop never waits behind
// unrelated work or for a thread that a nested loop holds).
namespace ParallelLoop {

// When a loop asks its pool for helpers. A helper that finds no iteration
// left ends at once.
struct Helpers {
    // At the start, as many as the pool has free threads (at most one per
    // further iteration); else the first helper is asked for when the
    // caller takes its first iteration.
    bool atStart = true;
    // One more, each time this many iterations have been taken while some
    // remain, so that threads that have come free since the start join in.
    // Loops over large pieces of work (a subfolder's walk) ask after every
    // iteration; loops over small ones less often.
    size_t every = 16;
};

// Runs body(0) … body(count - 1), each once, on the calling thread and on as
// many threads of `pool` as are free, returning when every iteration has
// ended. The caller always takes part, so the loop finishes even when the
// pool has no free thread: a loop nested in another's iteration never waits
// for a thread. Helpers first take their pool's priority (ThreadPools::enter).
void perform(QThreadPool& pool, size_t count, const std::function<void(size_t)>& body, Helpers helpers = {});

inline void perform(ThreadPools::Pool pool, size_t count, const std::function<void(size_t)>& body, Helpers helpers = {})
{
    perform(ThreadPools::pool(pool), count, body, helpers);
}

} // namespace ParallelLoop
