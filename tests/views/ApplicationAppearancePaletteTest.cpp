#include "platform/appearance/ApplicationAppearance.h"

#include "FakeAppearancePortal.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

TEST(ApplicationAppearance, WithoutAPortalAnswerFollowsThePaletteLightness)
{
    auto* portal = new FakeAppearancePortal;
    ApplicationAppearance appearance{std::unique_ptr<AppearancePortal>(portal)};
    const QPalette original = QApplication::palette();
    ASSERT_GE(original.color(QPalette::Window).lightness(), 128);
    EXPECT_FALSE(appearance.isDark());

    int changes = 0;
    QObject::connect(&appearance, &ApplicationAppearance::changed, [&changes] { ++changes; });
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
    QApplication::setPalette(dark);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_EQ(changes, 1);

    // The portal's answer beats the palette; no preference falls back to it.
    portal->send(ColorScheme::light);
    EXPECT_FALSE(appearance.isDark());
    portal->send(ColorScheme::noPreference);
    EXPECT_TRUE(appearance.isDark());

    QApplication::setPalette(original);
    EXPECT_FALSE(appearance.isDark());
}

} // namespace
