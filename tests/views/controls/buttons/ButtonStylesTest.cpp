/*
 * Checks the buttons, the switch and the checkbox by their sizes, by single pixels of their
 * rendered images and by their reactions to clicks, focus and state changes. Pixels are read at
 * points clear of text and rounded corners, and the expected colours are computed from the current
 * theme, so most checks hold for whatever colours it has. Tests that switch the theme or the
 * appearance restore it, because the store is shared by the whole run.
 */
#include "views/controls/buttons/CheckboxMark.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/buttons/TollinCheckbox.h"
#include "views/controls/buttons/TollinSwitch.h"
#include "views/controls/style/FocusRing.h"

#include "../ControlTestSupport.h"
#include "EventLoop.h"
#include "platform/appearance/ApplicationAppearance.h"
#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QSignalBlocker>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {

using ControlTests::over;
using ControlTests::renderOver;
using ControlTests::sameColor;
using Kind = TollinButtonStyle::Kind;

TEST(TollinButtonStyle, KindsHaveTheirSizesFillsAndBorders)
{
    struct Case {
        Kind kind;
        int height;
        qreal radius;
        bool border;
        QColor fill;
    };
    const Case cases[] = {
        {Kind::primary, 26, 6, false, Theme::accentFill},
        {Kind::secondary, 26, 6, true, Theme::hover},
        {Kind::destructive, 26, 6, false, TollinButtonStyle::destructiveFill()},
        {Kind::chip, 22, 11, true, Theme::hover},
    };
    for (const Case& c : cases) {
        TollinButton button(QStringLiteral("Go"), c.kind);
        button.resize(button.sizeHint());
        EXPECT_EQ(button.height(), c.height) << int(c.kind);
        const TollinButtonStyle::Look look = TollinButtonStyle{c.kind}.look();
        EXPECT_EQ(look.radius, c.radius);
        const qreal text = QFontMetricsF(TollinButtonStyle{c.kind}.font()).horizontalAdvance(QStringLiteral("Go"));
        // The text width is rounded up before the insets are added: a text of 14.3 with an inset
        // of 10 gives 15 + 20 = 35.
        EXPECT_EQ(button.width(), int(std::ceil(text)) + 2 * look.inset);
        const QImage image = renderOver(button, Qt::white);
        // The middle of the top edge: the border line, or the fill.
        const QColor top = image.pixelColor(button.width() / 2, 0);
        // Both colours may be translucent, so they are mixed in paint order: the fill over white
        // first, then the border over that result.
        const QColor expected = c.border ? over(Theme::border, over(c.fill, Qt::white)) : over(c.fill, Qt::white);
        EXPECT_TRUE(sameColor(top, expected, 3)) << int(c.kind);
        // Inside, below the border: the fill alone.
        EXPECT_TRUE(sameColor(image.pixelColor(3, button.height() / 2), over(c.fill, Qt::white), 3)) << int(c.kind);
    }
}

TEST(TollinButtonStyle, APressedButtonDimsOnlyItsFill)
{
    TollinButton button(QStringLiteral("Save"), Kind::primary);
    button.resize(button.sizeHint());
    // Half way down, the rounded ends do not cut into the left edge, even on a chip whose radius
    // is half its height; x = 3 is also left of the text.
    const QPoint fillPoint(3, button.height() / 2);
    const QColor before = render(button).pixelColor(fillPoint);
    button.setDown(true);
    const QColor pressed = render(button).pixelColor(fillPoint);
    // Compared as a ratio, so the check does not depend on the accent's own alpha: 1.0 has to
    // become 0.75, and 0.8 has to become 0.6.
    EXPECT_NEAR(pressed.alphaF(), before.alphaF() * 0.75, 0.01);
    button.setDown(false);
    EXPECT_EQ(render(button).pixelColor(fillPoint), before);
}

TEST(TollinButtonStyle, TheDestructiveRedIsTheSameInEveryAppearance)
{
    ThemeStore& store = ThemeStore::shared();
    const AppearanceMode before = store.appearanceMode();
    QList<QColor> fills;
    for (const AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark}) {
        store.setAppearanceMode(mode);
        TollinButton button(QStringLiteral("Delete"), Kind::destructive);
        button.resize(button.sizeHint());
        // Row 13 is the middle of the 26 pixel high button.
        fills.append(render(button).pixelColor(3, 13));
    }
    store.setAppearanceMode(before);
    EXPECT_EQ(fills[0], fills[1]);
    // About 219, 69 and 64 out of 255. Alpha is compared as well, so the red has to be opaque; the
    // tolerance of 1 takes up rounding.
    EXPECT_TRUE(sameColor(fills[0], QColor::fromRgbF(0.86f, 0.27f, 0.25f), 1));
}

TEST(TollinButtonStyle, TextFollowsTheThemesSize)
{
    const ControlTests::ScopedTheme theme(15, 6);
    // A chip's text is one pixel smaller than the theme's size, here 15 - 1 = 14, while the other
    // kinds use the size itself.
    EXPECT_EQ(TollinButtonStyle{Kind::chip}.font().pixelSize(), 14);
    for (const Kind kind : {Kind::primary, Kind::secondary, Kind::destructive})
        EXPECT_EQ(TollinButtonStyle{kind}.font().pixelSize(), 15);
    TollinCheckbox checkbox(QStringLiteral("Label"));
    // Both widths are taken at size 15 and asked for again from the same objects after the theme
    // changes, so a size hint fixed at construction would fail.
    const int wide = checkbox.sizeHint().width();
    EXPECT_EQ(ControlStyle::font(ControlStyle::themeFontSize()).pixelSize(), 15);
    PanelButton panel(QStringLiteral("Label"));
    const int panelWide = panel.sizeHint().width();
    // Back to 13: both shrink.
    ThemeStore::shared().select(QStringLiteral("Tollin"));
    EXPECT_LT(checkbox.sizeHint().width(), wide);
    EXPECT_LT(panel.sizeHint().width(), panelWide);
}

TEST(TollinButton, AClickAnywhereInItsRectangleTriggersIt)
{
    TollinButton button(QStringLiteral("A  B"), Kind::secondary);
    button.resize(button.sizeHint());
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    // Between the letters, and in the corner inset.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(button.width() / 2, button.height() / 2));
    // With a radius of 6 the centre of this pixel is about 6.4 from the centre of the corner's
    // arc, so it lies outside the painted shape and still has to count as a click.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks.count(), 2);
}

TEST(TollinButton, KeyboardFocusDrawsARingAroundIt)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* first = new TollinButton(QStringLiteral("First"));
    auto* second = new TollinButton(QStringLiteral("Second"), Kind::primary);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    QApplication::setActiveWindow(&window);
    // Keyboard focus takes effect only in an active window, so without one the checks below would
    // mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(second->focusPolicy(), Qt::TabFocus);
    second->setFocus(Qt::TabFocusReason);
    auto* ring = window.findChild<FocusRing*>();
    FocusRing* secondRing = nullptr;
    // Every button may have a ring of its own, so the right one is found by the control it belongs
    // to and not by its place in the list.
    for (FocusRing* candidate : window.findChildren<FocusRing*>())
        if (candidate->control() == second)
            secondRing = candidate;
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(secondRing, nullptr);
    EXPECT_TRUE(secondRing->isVisible());
    // The ring reaches 3 pixels past each side: a button at (100, 20) of 60 x 26 has a ring at
    // (97, 17) of 66 x 32. Comparing the two geometries directly requires both widgets to share a
    // parent.
    EXPECT_EQ(secondRing->geometry(), second->geometry().adjusted(-3, -3, 3, 3));
    first->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(secondRing->isVisible());
    // A click never gives these buttons the focus.
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_FALSE(second->hasFocus());
}

TEST(PanelButtonStyle, PrimaryAndPlainLooksAndTheirOpacities)
{
    PanelButton primary(QStringLiteral("Rename"), true);
    primary.resize(primary.sizeHint());
    EXPECT_EQ(primary.height(), 28);
    const QPoint fillPoint(3, 14);
    // The alpha of the enabled, unpressed button is the measure for the factors below.
    const qreal full = render(primary).pixelColor(fillPoint).alphaF();
    primary.setDown(true);
    EXPECT_NEAR(render(primary).pixelColor(fillPoint).alphaF(), full * 0.8, 0.01);
    // Released before it is disabled, so that the two dimmings are measured apart.
    primary.setDown(false);
    primary.setEnabled(false);
    EXPECT_NEAR(render(primary).pixelColor(fillPoint).alphaF(), full * 0.4, 0.01);
    // A disabled button takes no press.
    QTest::mousePress(&primary, Qt::LeftButton, {}, fillPoint);
    EXPECT_FALSE(primary.isDown());
    // Still 0.4 and not 0.4 * 0.8 = 0.32: a press on a disabled button adds no dimming.
    EXPECT_NEAR(render(primary).pixelColor(fillPoint).alphaF(), full * 0.4, 0.01);
    QTest::mouseRelease(&primary, Qt::LeftButton, {}, fillPoint);

    PanelButton plain(QStringLiteral("Preview"));
    plain.resize(plain.sizeHint());
    const QImage image = renderOver(plain, Qt::white);
    EXPECT_TRUE(sameColor(image.pixelColor(plain.width() / 2, 0), over(Theme::border, over(Theme::hover, Qt::white)), 3));
    EXPECT_TRUE(sameColor(image.pixelColor(3, 14), over(Theme::hover, Qt::white), 3));
}

TEST(TollinSwitch, AClickFlipsItAndEveryChangeSlides)
{
    TollinSwitch toggle(false);
    EXPECT_EQ(toggle.size(), QSize(30, 18));
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(15, 9));
    EXPECT_TRUE(toggle.isChecked());
    // The checked state flips at once; only the knob takes time to follow, from 0.0 for off to 1.0
    // for on.
    EXPECT_EQ(toggle.animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(toggle.animation()->duration(), 150);
    EXPECT_TRUE(waitUntil([&] { return toggle.knobPosition() == 1.0; }));

    // From outside, too.
    toggle.setChecked(false);
    EXPECT_EQ(toggle.animation()->state(), QAbstractAnimation::Running);
    // Catches the knob on its way: below 0.9 it has started, and above 0.0 it has not jumped to
    // the end.
    waitUntil([&] { return toggle.knobPosition() < 0.9; });
    EXPECT_GT(toggle.knobPosition(), 0.0);
    EXPECT_TRUE(waitUntil([&] { return toggle.knobPosition() == 0.0; }));
    // Also with its signals blocked, as a view does that shows a value it read back.
    {
        // No toggled signal gets out in this block, so a slide started only by that signal would
        // not run. The animation is a separate object and keeps its own signals.
        const QSignalBlocker quiet(&toggle);
        toggle.setChecked(true);
    }
    EXPECT_TRUE(waitUntil([&] { return toggle.knobPosition() == 1.0; }));
    // The ease-out curve has gone most of the way by half time.
    EXPECT_GT(toggle.animation()->easingCurve().valueForProgress(0.5), 0.65);
}

TEST(TollinSwitch, DrawsNoLabelAndIsReadOnOrOff)
{
    TollinSwitch toggle(true);
    toggle.setText(QStringLiteral("Show hidden files"));
    EXPECT_EQ(toggle.sizeHint(), QSize(30, 18));
    // Only the capsule: the knob is white, the track the accent fill.
    const QImage image = renderOver(toggle, Qt::white);
    // When on, the knob sits at the right, so x = 21 falls on it and x = 6 on the bare track; y =
    // 9 is the middle of the 18 pixel height.
    EXPECT_TRUE(sameColor(image.pixelColor(21, 9), Qt::white, 3));
    EXPECT_TRUE(sameColor(image.pixelColor(6, 9), over(Theme::accentFill, Qt::white), 3));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&toggle);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("On"));
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    // The text is never drawn, but it still names the switch for assistive tools.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Show hidden files"));
    toggle.setChecked(false);
    // The interface was fetched while the switch was on, so this also shows that it reads the
    // state anew for each question.
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("Off"));
    EXPECT_FALSE(accessible->state().checked);
}

TEST(TollinCheckbox, AClickOnTheLabelFlipsItLikeAClickOnTheMark)
{
    TollinCheckbox checkbox(QStringLiteral("Follow links"));
    checkbox.resize(checkbox.sizeHint());
    EXPECT_FALSE(checkbox.isChecked());
    // Three pixels from the right edge is the end of the label, far from the mark; the second
    // click, at x = 6, lands on the mark.
    QTest::mouseClick(&checkbox, Qt::LeftButton, {}, QPoint(checkbox.width() - 3, checkbox.height() / 2));
    EXPECT_TRUE(checkbox.isChecked());
    QTest::mouseClick(&checkbox, Qt::LeftButton, {}, QPoint(6, checkbox.height() / 2));
    EXPECT_FALSE(checkbox.isChecked());

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&checkbox);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("Off"));
    checkbox.setChecked(true);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("On"));
}

TEST(CheckboxMark, IsFilledWhenOnAndOutlinedWhenOff)
{
    CheckboxMark mark(true);
    EXPECT_EQ(mark.size(), QSize(13, 13));
    const QImage on = renderOver(mark, Qt::white);
    EXPECT_TRUE(sameColor(on.pixelColor(1, 6), over(Theme::accentFill, Qt::white), 3));
    int white = 0;  // the check
    // Covers the inner 9 x 9 pixels and leaves out a rim of 2. A tolerance of 60 counts a pixel as
    // white when each channel is at least 195, which lets in the softened edges of the check.
    for (int y = 2; y < 11; ++y)
        for (int x = 2; x < 11; ++x)
            white += sameColor(on.pixelColor(x, y), Qt::white, 60) ? 1 : 0;
    EXPECT_GE(white, 5);
    mark.setOn(false);
    const QImage off = renderOver(mark, Qt::white);
    EXPECT_TRUE(sameColor(off.pixelColor(6, 6), Qt::white, 1));
    // The wide tolerance leaves room for an outline that shares its pixels with the white behind
    // it.
    EXPECT_TRUE(sameColor(off.pixelColor(0, 6), over(Theme::textTertiary, Qt::white), 40));
}

} // namespace
