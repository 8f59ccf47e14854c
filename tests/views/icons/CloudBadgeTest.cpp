/*
 * Puts cloud badges through their states and checks the tooltip, the accessible name, the tint of
 * the rendered pixels and the busy bar after the changes.
 */
#include "views/icons/CloudBadge.h"

#include "services/themes/Theme.h"

#include "WidgetImages.h"

#include <QProgressBar>

#include <gtest/gtest.h>

TEST(CloudBadge, DrawsOnlyForCloudStatesThatNeedIt)
{
    // No state at all and the downloaded state give the same empty badge, without texts and with
    // no size.
    for (const auto state : {std::optional<FileItem::CloudState>(), std::optional(FileItem::CloudState::downloaded)}) {
        CloudBadge badge(state);
        EXPECT_FALSE(badge.isShown());
        EXPECT_TRUE(badge.toolTip().isEmpty());
        EXPECT_TRUE(badge.accessibleName().isEmpty());
        EXPECT_EQ(badge.size(), QSize(0, 0));
    }

    CloudBadge badge(FileItem::CloudState::cloudOnly);
    EXPECT_EQ(badge.toolTip(), QStringLiteral("In the cloud only. Opening it downloads it."));
    EXPECT_EQ(badge.accessibleName(), QStringLiteral("In the cloud only"));
    EXPECT_TRUE(near(solidColor(render(badge)), Theme::textTertiary.color()));

    badge.setState(FileItem::CloudState::uploading);
    EXPECT_EQ(badge.toolTip(), QStringLiteral("Uploading"));
    EXPECT_TRUE(near(solidColor(render(badge)), Theme::accent.color()));

    badge.setState(FileItem::CloudState::downloading);
    badge.show();
    EXPECT_EQ(badge.toolTip(), QStringLiteral("Downloading"));
    EXPECT_EQ(badge.accessibleName(), QStringLiteral("Downloading"));
    auto* progress = badge.findChild<QProgressBar*>();
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->isVisible());
    // QProgressBar starts with a minimum of 0, so a maximum of 0 makes it a busy bar without a
    // percentage.
    EXPECT_EQ(progress->maximum(), 0);

    badge.setState(FileItem::CloudState::downloaded);
    // The pointer found above is used again, so the bar must outlive the state change: hidden, not
    // deleted.
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(isTransparent(render(badge)));
}
