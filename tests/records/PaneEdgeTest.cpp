#include "records/PaneEdge.h"

#include <gtest/gtest.h>

TEST(PaneEdge, RawValues)
{
    for (PaneEdge edge : PaneEdges::allCases())
        EXPECT_EQ(PaneEdges::fromRawValue(PaneEdges::rawValue(edge)), edge);
    EXPECT_EQ(PaneEdges::rawValue(PaneEdge::bottom), QStringLiteral("bottom"));
    EXPECT_FALSE(PaneEdges::fromRawValue(QStringLiteral("Left")));
}
