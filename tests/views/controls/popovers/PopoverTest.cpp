/*
 * Checks where a popover goes, what closes it and what becomes of its panel afterwards. Placement
 * is tested as a plain calculation on rectangles, without opening anything. The other tests open a
 * real popover on a button through its presented flag and look at the panel, which exists only
 * while the popover is open on screen. Closing clears the flag and the panel pointer at once,
 * while the panel object may live on until deferred deletes are delivered, so the tests hold it in
 * a QPointer. Clicks outside go through the window handle where the press must also reach the
 * control beneath.
 */
#include "platform/appearance/WindowCompositing.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupChrome.h"
#include "views/controls/popovers/PopupPanel.h"

#include "../ControlTestSupport.h"
#include "EventLoop.h"

#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The panel is larger than its card by this much on every side, so a card at x puts the panel at x
// - M.
constexpr int M = PopoverAnchor::margin;

// One row of the placement table. The fitting size includes the margins, and the expected point is
// the top left of the panel, not of the card.
struct PopoverPlacementCase {
    const char* name;
    QSize fitting;
    QRect anchor;
    QRect window;
    // Empty stands for no known screen, in which case nothing is clamped or flipped.
    std::optional<QRect> visible;
    bool above;
    QPoint expected;
};

TEST(PopoverPlacement, FollowsTheAnchorTheWindowAndTheScreen)
{
    const QRect screen(0, 0, 1000, 800);
    const QRect window(100, 100, 600, 500);
    // A card of 200 by 100 inside its margins.
    const QSize fitting(200 + 2 * M, 100 + 2 * M);
    // Worked for some rows: an anchor at y 200, 28 high, ends at 228, so the card starts at 232.
    // At y 720 a card below would end at 748 + 4 + 100 = 852, past 800, so it goes over the anchor
    // and starts at 616. An anchor at x 600 would take the card to 800, past the window's edge at
    // 700, so its right edge meets the anchor's at 680 and it starts at 480. A card 1200 wide
    // starts at -200 to end at 1000.
    const PopoverPlacementCase cases[] = {
        {"under, left-aligned, card 4 below", fitting, QRect(150, 200, 80, 28), window, screen, false,
         QPoint(150 - M, 228 + 4 - M)},
        {"over when asked", fitting, QRect(150, 200, 80, 28), window, screen, true,
         QPoint(150 - M, 200 - 4 - 100 - M)},
        {"right-aligned when it would pass the window's right edge", fitting, QRect(600, 200, 80, 28), window, screen,
         false, QPoint(680 - 200 - M, 228 + 4 - M)},
        {"over near the bottom of the screen", fitting, QRect(150, 720, 80, 28), window, screen, false,
         QPoint(150 - M, 720 - 4 - 100 - M)},
        // Card bottom = 668 + 4 + 100 = 772 + 28 ... the card ends exactly on the visible bottom.
        {"a card exactly touching the bottom stays under", fitting, QRect(150, 668, 80, 28), window, screen, false,
         QPoint(150 - M, 696 + 4 - M)},
        {"shifted right to stay on screen, the margin may pass the edge", fitting, QRect(-30, 200, 80, 28),
         QRect(-50, 100, 600, 500), screen, false, QPoint(0 - M, 232 - M)},
        {"shifted left near the right edge of the screen", fitting, QRect(900, 200, 80, 28), QRect(500, 100, 900, 500),
         screen, false, QPoint(1000 - 200 - M, 232 - M)},
        {"a card wider than the screen meets its right edge", QSize(1200 + 2 * M, 100 + 2 * M), QRect(150, 200, 80, 28),
         QRect(0, 0, 2000, 800), screen, false, QPoint(1000 - 1200 - M, 232 - M)},
        {"without a screen nothing is clamped", fitting, QRect(150, 5000, 80, 28), window, std::nullopt, false,
         QPoint(150 - M, 5028 + 4 - M)},
    };
    for (const PopoverPlacementCase& c : cases)
        EXPECT_EQ(PopoverAnchor::placement(c.fitting, c.anchor, c.window, c.visible, c.above), c.expected) << c.name;
}

// A window with an anchor button and another button, and a popover whose
// content is a label (or what the test gives).
class PopoverTest : public ::testing::Test {
protected:
    // Leaves the window hidden, because one test needs a popover that is presented before its
    // anchor is on screen; the others call showWindow() first.
    void SetUp() override
    {
        window.setGeometry(100, 100, 400, 300);
        auto* layout = new QVBoxLayout(&window);
        anchor = new QPushButton(QStringLiteral("Anchor"));
        other = new QPushButton(QStringLiteral("Other"));
        layout->addWidget(anchor);
        layout->addWidget(other);
        layout->addStretch();
        // Each call makes a new label, so a popover that is opened again does not get one that was
        // deleted with its former panel.
        popover = tollinPopover(anchor, false, [this] {
            content = new QLabel(QStringLiteral("Content"));
            content->setFixedSize(contentSize);
            return content;
        });
        QObject::connect(other, &QPushButton::clicked, [this] { ++otherClicks; });
    }

    void showWindow()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    // The layout makes both buttons children of the window, which deletes them, unless a test has
    // deleted one before.
    QPushButton* anchor = nullptr;
    QPushButton* other = nullptr;
    PopoverAnchor* popover = nullptr;
    // Becomes null by itself when the label is deleted along with the panel that shows it.
    QPointer<QLabel> content;
    QSize contentSize{120, 60};
    int otherClicks = 0;
};

TEST_F(PopoverTest, OpensUnderTheAnchorAsATopLevelPopupOfItsWindow)
{
    showWindow();
    popover->setPresented(true);
    PopupPanel* panel = popover->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isWindow());
    // A popup window receives presses outside itself as well, and the closing tests below depend
    // on that.
    EXPECT_EQ(panel->windowType(), Qt::Popup);
    EXPECT_EQ(panel->parentWidget(), &window);
    EXPECT_EQ(panel->size(), contentSize + QSize(2 * M, 2 * M));
    const QPoint anchorTopLeft = anchor->mapToGlobal(QPoint(0, 0));
    // The card lines up with the anchor's left edge and starts one gap below it; taking M off both
    // coordinates gives the panel's corner.
    EXPECT_EQ(panel->geometry().topLeft(),
              QPoint(anchorTopLeft.x() - M, anchorTopLeft.y() + anchor->height() + PopoverAnchor::gap - M));
    EXPECT_EQ(panel->chrome()->cardRect().size(), contentSize);
}

// Where the desktop does not blend windows, the panel is cut to its card, so
// no black margin shows where the shadow would be.
TEST_F(PopoverTest, WithoutBlendingThePanelIsCutToItsCard)
{
    showWindow();
    for (const bool blending : {false, true}) {
        // Set before opening, so the panel is built under this setting. Each round closes the
        // popover at its end, and the next one gets a new panel.
        WindowCompositing::setActiveForTesting(blending);
        popover->setPresented(true);
        PopupPanel* panel = popover->panel();
        ASSERT_NE(panel, nullptr);
        // The card is given in the chrome's coordinates and the mask in the panel's, so the card
        // is moved by the chrome's position before they are compared.
        const QRect card = panel->chrome()->cardRect().translated(panel->chrome()->pos());
        if (blending) {
            // An empty mask is what Qt reports for a widget that is not cut at all.
            EXPECT_TRUE(panel->mask().isEmpty());
        } else {
            EXPECT_EQ(panel->mask().boundingRect(), card);
            EXPECT_TRUE(panel->mask().contains(card.center()));
            EXPECT_FALSE(panel->mask().contains(card.topLeft()));   // a rounded corner
            // Nothing blends what the cut keeps with what lies under it: each such pixel is drawn opaque.
            const QImage drawn = panel->grab().toImage();
            const QRegion kept = panel->mask();
            // Counts the pixels that are inside the mask but not fully opaque; each true condition
            // adds 1.
            int seeThrough = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    seeThrough += kept.contains(QPoint(x, y)) && qAlpha(drawn.pixel(x, y)) < 255;
            EXPECT_EQ(seeThrough, 0);
        }
        popover->setPresented(false);
    }
    // The setting belongs to no object, so without this the override would carry over into the
    // tests that run later.
    WindowCompositing::setActiveForTesting(std::nullopt);
}

TEST_F(PopoverTest, EscapeClosesItAndClearsTheFlag)
{
    showWindow();
    QList<bool> changes;
    QObject::connect(popover, &PopoverAnchor::presentedChanged, [&](bool presented) { changes.append(presented); });
    popover->setPresented(true);
    QPointer<PopupPanel> panel = popover->panel();
    ASSERT_TRUE(panel);
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(popover->isPresented());
    EXPECT_EQ(popover->panel(), nullptr);
    EXPECT_EQ(changes, (QList<bool>{true, false}));
    // A panel given to deleteLater goes only when its event is delivered, and no event loop is
    // running here to do that. The QPointer can be expected to be null only after this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel);
    // Other keys do not close it.
    popover->setPresented(true);
    QTest::keyClick(popover->panel(), Qt::Key_A);
    QTest::keyClick(popover->panel(), Qt::Key_Return);
    EXPECT_TRUE(popover->isPresented());
}

TEST_F(PopoverTest, AClickInsideKeepsItOpenAndAClickOutsideClosesIt)
{
    showWindow();
    popover->setPresented(true);
    // The label does nothing with a click, so this shows that a press within the card does not
    // count as one outside.
    QTest::mouseClick(content, Qt::LeftButton);
    EXPECT_TRUE(popover->isPresented());
    // The window system closes a popup on a press outside it.
    QTest::mouseClick(popover->panel(), Qt::LeftButton, {}, QPoint(-50, -50));
    EXPECT_FALSE(popover->isPresented());
    EXPECT_EQ(popover->panel(), nullptr);
}

TEST_F(PopoverTest, AClickOnAnotherControlClosesItAndStillReachesTheControl)
{
    showWindow();
    popover->setPresented(true);
    ASSERT_NE(popover->panel(), nullptr);
    // Lets the events left over from opening run first, so that they do not mix with the press.
    drainEvents(50);
    // Through the window system, as a real click comes.
    // Through the window system, as a real click comes: the press closes the
    // popup and is handed on; the release follows later.
    const QPoint at = other->mapTo(&window, other->rect().center());
    // Sent to the window and not to the button, since an event given straight to the widget would
    // skip the popup handling under test.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(popover->isPresented());
    // The press handed on has reached the control before the release comes.
    EXPECT_TRUE(waitUntil([&] { return other->isDown(); }));
    // The button counts a click only if it was down before the release, hence the wait above.
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(waitUntil([&] { return otherClicks == 1; }));
}

TEST_F(PopoverTest, ClosingWithTheFlagRemovesThePanel)
{
    showWindow();
    popover->setPresented(true);
    QPointer<PopupPanel> panel = popover->panel();
    popover->setPresented(false);
    EXPECT_EQ(popover->panel(), nullptr);
    // Either outcome will do: the panel is already deleted, or it is hidden and waiting for its
    // deletion.
    EXPECT_FALSE(panel && panel->isVisible());
}

TEST_F(PopoverTest, AnAnchorNotYetOnScreenOpensWhenShown)
{
    popover->setPresented(true);
    // The request is remembered although there is nowhere to open yet, and showing the window
    // later fulfils it.
    EXPECT_TRUE(popover->isPresented());
    EXPECT_EQ(popover->panel(), nullptr);
    showWindow();
    EXPECT_TRUE(waitUntil([&] { return popover->panel() != nullptr; }));
    ASSERT_NE(popover->panel(), nullptr);
    EXPECT_TRUE(popover->panel()->isVisible());
}

TEST_F(PopoverTest, FollowsItsContentsSize)
{
    showWindow();
    // Placed above, a growing panel has to move as well as resize. From 60 to 100 high, its top
    // must rise by 40 for the bottom to stay.
    popover->setAbove(true);
    popover->setPresented(true);
    const QRect before = popover->panel()->geometry();
    content->setFixedSize(200, 100);
    EXPECT_TRUE(waitUntil([&] { return popover->panel()->size() == QSize(200 + 2 * M, 100 + 2 * M); }));
    // Over the anchor, the card's bottom edge stays 4 above it.
    const int anchorTop = anchor->mapToGlobal(QPoint(0, 0)).y();
    // QRect::bottom() is top + height - 1, so 1 is added to get the real edge, and M is taken off
    // to go from the panel to the card.
    EXPECT_TRUE(waitUntil(
        [&] { return popover->panel()->geometry().bottom() + 1 - M == anchorTop - PopoverAnchor::gap; }));
    EXPECT_EQ(popover->panel()->geometry().left(), before.left());
}

TEST_F(PopoverTest, RemovingTheAnchorClosesIt)
{
    showWindow();
    popover->setPresented(true);
    QPointer<PopupPanel> panel = popover->panel();
    // From here on the test looks only at the panel, no longer at the anchor or the popover.
    delete anchor;
    EXPECT_TRUE(!panel || !panel->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel);
}

TEST_F(PopoverTest, APopoverOpenedInsideAnotherIsPartOfIt)
{
    showWindow();
    QPointer<QPushButton> innerAnchor;
    PopoverAnchor* inner = nullptr;
    QPointer<QLabel> innerContent;
    // Replaces the fixture's label before the first opening. The variables above are filled in
    // while this function runs, which is why they are checked only after the outer popover is
    // presented.
    popover->setContent([&] {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        innerAnchor = new QPushButton(QStringLiteral("More"));
        layout->addWidget(innerAnchor);
        inner = tollinPopover(innerAnchor, false, [&] {
            innerContent = new QLabel(QStringLiteral("Inner"));
            innerContent->setFixedSize(80, 30);
            return innerContent.data();
        });
        return box;
    });
    popover->setPresented(true);
    ASSERT_TRUE(innerAnchor);
    inner->setPresented(true);
    ASSERT_NE(inner->panel(), nullptr);
    // The same rule as for the outer panel: the parent is the window that holds the anchor, and
    // for this anchor that is the outer panel.
    EXPECT_EQ(inner->panel()->parentWidget(), popover->panel());
    // A click in the inner popover leaves both open.
    QTest::mouseClick(innerContent, Qt::LeftButton);
    EXPECT_TRUE(inner->isPresented());
    EXPECT_TRUE(popover->isPresented());

    // A press outside both closes both, one after the other, and still reaches its target.
    drainEvents(50);
    const QPoint at = other->mapTo(&window, other->rect().center());
    // The pointer is where the press comes, as it is for a real press (an
    // earlier test may have left it anywhere).
    QCursor::setPos(window.mapToGlobal(at));
    QApplication::processEvents();
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
    // Waits for both flags together, as the two need not clear within the same event.
    EXPECT_TRUE(waitUntil([&] { return !inner->isPresented() && !popover->isPresented(); }));
    EXPECT_TRUE(waitUntil([&] { return other->isDown(); }));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(waitUntil([&] { return otherClicks == 1; }));
}

} // namespace
