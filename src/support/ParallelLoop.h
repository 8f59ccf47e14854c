#pragma once

#include <QThreadPool>

#include <cstddef>
#include <functional>

// A loop whose iterations run on the calling thread and on the free threads
// of a pool the caller owns (a bounded pool of its own, so a loop never waits
// behind unrelated work or for a thread that a nested loop holds).
namespace ParallelLoop {

// Runs body(0) … body(count - 1), each once, on the calling thread and on as
// many threads of `pool` as are free, returning when every iteration has
// ended. The caller always takes part, so the loop finishes even when the
// pool has no free thread.
void perform(QThreadPool& pool, size_t count, const std::function<void(size_t)>& body);

// A pool of one thread per core (at least two), named `name`, created on
// first use and kept for the process.
QThreadPool* makePool(const QString& name);

} // namespace ParallelLoop
