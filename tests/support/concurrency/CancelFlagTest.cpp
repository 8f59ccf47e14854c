#include "support/concurrency/CancelFlag.h"

#include <gtest/gtest.h>

TEST(CancelFlag, copiesShareOneFinalState)
{
    CancelFlag flag;
    const CancelFlag copy = flag;
    int calls = 0;
    copy.onCancel([&] { ++calls; });
    EXPECT_FALSE(flag.isCancelled());
    flag.cancel();
    flag.cancel();
    EXPECT_TRUE(copy.isCancelled());
    EXPECT_EQ(calls, 1);
    // Registered after the cancel: runs at once.
    copy.onCancel([&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(CancelFlag().isCancelled());
}
