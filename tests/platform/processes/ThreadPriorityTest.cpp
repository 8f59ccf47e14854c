#include "platform/processes/ThreadPriority.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <thread>

namespace {

cpu_set_t threadProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    (void)::sched_getaffinity(0, sizeof set, &set);
    return set;
}

} // namespace

// A thread that runs on the processor it is told to leave moves off it and
// may again run anywhere; one that may run on that processor only stays.
TEST(ThreadPriority, LeavingAProcessorMovesTheThreadAndKeepsItsProcessorsFree)
{
    const cpu_set_t processors = threadProcessors();
    if (CPU_COUNT(&processors) < 2)
        GTEST_SKIP() << "one processor";
    std::thread([] {
        const cpu_set_t allowed = threadProcessors();
        const int here = ThreadPriority::currentProcessor();
        ASSERT_GE(here, 0);
        ThreadPriority::leaveProcessor(here);
        EXPECT_NE(ThreadPriority::currentProcessor(), here);
        cpu_set_t after = threadProcessors();
        EXPECT_TRUE(CPU_EQUAL(&after, &allowed));

        ThreadPriority::leaveProcessor(-1);
        after = threadProcessors();
        EXPECT_TRUE(CPU_EQUAL(&after, &allowed));

        cpu_set_t only;
        CPU_ZERO(&only);
        CPU_SET(ThreadPriority::currentProcessor(), &only);
        ASSERT_EQ(::sched_setaffinity(0, sizeof only, &only), 0);
        const int pinned = ThreadPriority::currentProcessor();
        ThreadPriority::leaveProcessor(pinned);
        EXPECT_EQ(ThreadPriority::currentProcessor(), pinned);
        after = threadProcessors();
        EXPECT_TRUE(CPU_EQUAL(&after, &only));
    }).join();
}
