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

// The processor the calling thread runs on now, or -1 where the system does
// not tell.
int currentProcessor();

// Moves the calling thread off `processor` when it runs there and the process
// may run elsewhere, and leaves it free to run anywhere again afterwards. Some
// schedulers (seen on virtual machines) start a new thread on the processor of
// the thread that made it and let the two take turns there while other
// processors idle: a task started at start-up calls this first with the main
// thread's processor (currentProcessor() taken as it was started), so that its
// work runs beside the window's, not in its turns. Nothing happens for -1.
void leaveProcessor(int processor);

} // namespace ThreadPriority
