#pragma once

// Background pools run their threads at low priority so they never slow the
// window. Under Linux's normal scheduling policy QThread::setPriority has no
// effect (the policy has a single static priority), so the calling thread's
// nice value is raised instead.
namespace ThreadPriority {

// The nice value background threads run at.
inline constexpr int backgroundNice = 10;

// Lowers the calling thread to `backgroundNice` (never raises it); a second
// call on the same thread does nothing.
void lowerCurrentThread();

// Installs lowerCurrentThread as the lowering of the pools the pool list
// declares background (ThreadPools::setBackgroundLowering). The program, the
// test and the benchmark mains call it once at start.
void lowerBackgroundPools();

} // namespace ThreadPriority
