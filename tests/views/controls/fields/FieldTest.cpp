/*
 * Drives a TollinField in a real, active window with simulated keys and focus changes, then reads
 * back its text, its signals and its rendered pixels. Each test builds its widget and hands it to
 * the fixture's show(), which puts a second button below it so that focus has somewhere else to
 * go. The last test has the field built inside a popover instead and sends the keys to the
 * anchor's window.
 */
#include "views/controls/fields/TollinField.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"

#include "../ControlTestSupport.h"
#include "EventLoop.h"
#include "services/themes/Theme.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using ControlTests::over;
using ControlTests::renderOver;
using ControlTests::sameColor;

class TollinFieldTest : public ::testing::Test {
protected:
    // The layout hands both widgets to the window, which deletes them with the fixture, so the
    // tests create them with new and never delete them. A window takes one layout, so call this
    // once per test.
    void show(QWidget* widget)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(widget);
        other = new QPushButton(QStringLiteral("Other"));
        layout->addWidget(other);
        window.resize(300, 120);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // Keyboard focus reaches a widget only in the active window, so the focus checks depend on
        // this wait. A failed ASSERT returns from show() alone; the test body goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    QPushButton* other = nullptr;
};

TEST_F(TollinFieldTest, TypingWritesTheTextAndReturnSubmitsEvenWhenEmpty)
{
    int submits = 0;
    auto* field = new TollinField(QStringLiteral("Name"), QString(), Qt::AlignLeading, [&] { ++submits; });
    show(field);
    EXPECT_EQ(field->height(), TollinField::fieldHeight);
    // The spy starts before Return is pressed, so a count of 2 after typing "ab" also shows that
    // submitting emits no textChanged.
    QSignalSpy changes(field, &TollinField::textChanged);
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(submits, 1);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("ab"));
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.last().first().toString(), QStringLiteral("ab"));
    QTest::keyClick(field->lineEdit(), Qt::Key_Enter);
    EXPECT_EQ(submits, 2);
    EXPECT_EQ(field->text(), QStringLiteral("ab"));  // never trimmed or cleared
}

TEST_F(TollinFieldTest, TheBorderTurnsToTheAccentWhileFocused)
{
    auto* field = new TollinField(QStringLiteral("Name"));
    show(field);
    const QPoint edge(field->width() / 2, 0);
    // Colours are compared over an opaque base; a translucent theme background is replaced by
    // white.
    const QColor base = Theme::background.color().alpha() == 255 ? Theme::background.color() : QColor(Qt::white);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(field->isFocused());
    const QColor resting = renderOver(*field, base).pixelColor(edge);
    // Composed from the bottom up: the base, the background at 0.6, then the border. The 3 is the
    // tolerance of the comparison.
    EXPECT_TRUE(sameColor(resting, over(Theme::border, over(ControlTests::faded(Theme::background, 0.6), base)), 3));
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->isFocused());
    const QImage focused = renderOver(*field, base);
    EXPECT_TRUE(sameColor(focused.pixelColor(edge), over(Theme::accent, base), 3));
    // 1.5 wide: the second row is still partly accent.
    EXPECT_NE(focused.pixelColor(field->width() / 2, 1), renderOver(*field, base).pixelColor(field->width() / 2, 5));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(renderOver(*field, base).pixelColor(edge), resting);
}

TEST_F(TollinFieldTest, PlaceholderAndAlignment)
{
    auto* trailing = new TollinField(QStringLiteral("Amount"), QString(), Qt::AlignTrailing);
    show(trailing);
    EXPECT_EQ(trailing->placeholder(), QStringLiteral("Amount"));
    EXPECT_TRUE(trailing->lineEdit()->alignment() & Qt::AlignTrailing);
    EXPECT_EQ(trailing->lineEdit()->palette().color(QPalette::PlaceholderText), Theme::textTertiary.color());
    // The placeholder is drawn at the right edge: the left half stays empty.
    const QImage image = renderOver(*trailing, Qt::white);
    // One pixel in the left half gives the fill; the scan then stays 10 pixels from the left and 6
    // from top and bottom, so the border does not count as content.
    const QColor fill = image.pixelColor(12, trailing->height() / 2);
    bool leftEmpty = true;
    for (int x = 10; x < trailing->width() / 2; ++x)
        for (int y = 6; y < trailing->height() - 6; ++y)
            leftEmpty = leftEmpty && image.pixelColor(x, y) == fill;
    EXPECT_TRUE(leftEmpty);
}

TEST_F(TollinFieldTest, AutofocusTakesTheFocusOnTheNextTurnEachTimeItIsShown)
{
    auto* field = new TollinField(QStringLiteral("Name"), QString(), Qt::AlignLeading, {}, true);
    show(field);
    EXPECT_TRUE(waitUntil([&] { return field->isFocused(); }));
    other->setFocus(Qt::TabFocusReason);
    field->hide();
    field->show();
    // Showing alone does not move the focus yet; it arrives once the event loop has run, which the
    // wait below allows.
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(waitUntil([&] { return field->isFocused(); }));
}

TEST_F(TollinFieldTest, InAPopoverAnAutofocusFieldTakesTheTypingAtOnce)
{
    auto* anchor = new QPushButton(QStringLiteral("Open"));
    show(anchor);
    TollinField* field = nullptr;
    // The builder stores the field it makes in the outer variable, which is how the test reaches
    // it; the variable must be set by the time setPresented(true) returns.
    PopoverAnchor* popover = tollinPopover(anchor, false, [&] {
        field = new TollinField(QStringLiteral("Group name"), QString(), Qt::AlignLeading, {}, true);
        field->setFixedWidth(180);
        return field;
    });
    popover->setPresented(true);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(waitUntil([&] { return field->isFocused(); }));
    // Keys reach the popup through the anchor's window, as the window system sends them.
    for (const char key : {'W', 'o', 'r', 'k'})
        QTest::keyClick(window.windowHandle(), key);
    EXPECT_EQ(field->text(), QStringLiteral("Work"));
    // Escape in the field closes the popover.
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(popover->isPresented());
}

} // namespace
