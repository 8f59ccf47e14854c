/*
 * Checks how an appearance set by the program is weighed against the one the desktop reports, and
 * how the reported number is unpacked. The fixture gives a fake portal to ApplicationAppearance
 * and keeps a pointer to it, so a test can send schemes as the desktop would. A set appearance
 * wins until it is cleared.
 */
#include "platform/appearance/ApplicationAppearance.h"

#include "FakeAppearancePortal.h"

#include <QDBusVariant>
#include <gtest/gtest.h>

namespace {

struct Fixture {
    // Declared before appearance, since members are initialised in this order and appearance takes
    // ownership of the pointer. It must not be deleted here.
    FakeAppearancePortal* portal = new FakeAppearancePortal;
    ApplicationAppearance appearance{std::unique_ptr<AppearancePortal>(portal)};
};

TEST(ApplicationAppearance, FollowsThePortalUnlessTheProgramSetsAnAppearance)
{
    Fixture f;
    EXPECT_EQ(f.portal->starts, 1);
    // No portal answer and no GUI palette: light.
    EXPECT_FALSE(f.appearance.isDark());

    int changes = 0;
    QObject::connect(&f.appearance, &ApplicationAppearance::changed, [&changes] { ++changes; });
    f.portal->send(ColorScheme::dark);
    EXPECT_TRUE(f.appearance.systemIsDark());
    EXPECT_TRUE(f.appearance.isDark());
    EXPECT_EQ(changes, 1);

    f.appearance.setAppearance(ApplicationAppearance::Appearance::light);
    EXPECT_FALSE(f.appearance.isDark());
    f.portal->send(ColorScheme::dark);
    EXPECT_FALSE(f.appearance.isDark());
    // The second dark adds no signal, so the count is one for the first dark and one for the light
    // override.
    EXPECT_EQ(changes, 2);

    f.appearance.setAppearance(std::nullopt);
    EXPECT_TRUE(f.appearance.isDark());
    f.portal->send(ColorScheme::light);
    EXPECT_FALSE(f.appearance.isDark());
    f.portal->send(ColorScheme::noPreference);
    EXPECT_FALSE(f.appearance.isDark());
    // Clearing the override and the switch to light bring the count to 4. noPreference also means
    // light here, so it adds nothing.
    EXPECT_EQ(changes, 4);

    f.appearance.setAppearance(ApplicationAppearance::Appearance::dark);
    EXPECT_TRUE(f.appearance.isDark());
    EXPECT_EQ(f.appearance.appearance(), ApplicationAppearance::Appearance::dark);
}

TEST(DesktopAppearancePortal, ReadsTheSchemeFromPlainAndNestedVariants)
{
    const auto nested = [](const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); };
    EXPECT_EQ(DesktopAppearancePortal::schemeFromValue(QVariant(1u)), ColorScheme::dark);
    EXPECT_EQ(DesktopAppearancePortal::schemeFromValue(nested(QVariant(2u))), ColorScheme::light);
    EXPECT_EQ(DesktopAppearancePortal::schemeFromValue(nested(nested(QVariant(1u)))), ColorScheme::dark);
    EXPECT_EQ(DesktopAppearancePortal::schemeFromValue(nested(QVariant(0u))), ColorScheme::noPreference);
    EXPECT_EQ(DesktopAppearancePortal::schemeFromValue(nested(QVariant(7u))), ColorScheme::noPreference);
    EXPECT_EQ(DesktopAppearancePortal::schemeFromValue(nested(QVariant(QStringLiteral("dark")))), ColorScheme::noPreference);
    EXPECT_EQ(DesktopAppearancePortal::schemeFromValue(QVariant()), ColorScheme::noPreference);
}

} // namespace
