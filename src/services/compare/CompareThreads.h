#pragma once

#include <QThreadPool>
#include <cstddef>
#include <functional>

// The threads that folder comparisons walk, list and read on, shared by all
// comparisons ("FolderDiff workers"). Internal to the comparison services.
namespace CompareThreads {

QThreadPool& pool();

// Runs body(0) … body(count - 1) on the calling thread and on as many pool
// threads as are free, returning when every iteration has ended. The caller
// always takes part, so nested loops never wait for a free thread.
void perform(size_t count, const std::function<void(size_t)>& body);

} // namespace CompareThreads
