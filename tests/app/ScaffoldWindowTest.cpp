/*
 * Checks the title, and that show() alone makes the window visible, without running events.
 */
#include "app/ScaffoldWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(ScaffoldWindow, IsTheTollinWindow)
{
    ScaffoldWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tollin"));
    EXPECT_TRUE(window.isVisible());
}

} // namespace
