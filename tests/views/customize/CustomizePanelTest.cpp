// The settings sheet over a window: how it opens, closes and gives the
// keyboard back, its card's size, its tabs and pages.
#include "views/customize/CustomizePanel.h"

#include "model/commands/CommandCatalog.h"
#include "model/customize/CustomizePanels.h"
#include "model/sidebar/SidebarStore.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "platform/appearance/ApplicationAppearance.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/customize/AppearanceSettings.h"
#include "views/customize/CustomizePages.h"
#include "views/customize/GeneralSettings.h"
#include "views/customize/GroupSettingsRow.h"
#include "views/customize/SidebarSettings.h"
#include "views/customize/TabButton.h"
#include "views/sidebar/SidebarFooter.h"
#include "views/window/OverlayStack.h"

#include "../controls/ControlTestSupport.h"
#include "../sidebar/SidebarTestSupport.h"
#include "../window/WindowOverlayTestSupport.h"
#include "EventLoop.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A page registered for one tab while it lives, as the other pages' views do.
struct TestPage {
    // The initialiser runs before the body, so the page already registered for the tab is read
    // into m_before before the test page replaces it. With scrolls true the sheet puts the page in
    // its own scroll area; with false the page gets the whole area under the header and
    // scrollArea() is null.
    TestPage(CustomizeTab tab, bool scrolls) : m_tab(tab), m_before(installed(tab))
    {
        // The lambda captures nothing, so it may be called at any time and makes a new label on
        // each call. The object name is how a test tells this page from the program's own.
        CustomizePages::setPage(tab, {[](WindowState&, QWidget* parent) -> QWidget* {
                                          auto* page = new QLabel(QStringLiteral("page"), parent);
                                          page->setObjectName(QStringLiteral("testPage"));
                                          return page;
                                      },
                                      scrolls});
    }
    // Pages are registered for the whole process, so the old one has to go back or later tests
    // would open the test page. A tab that had no page gets an empty Page.
    ~TestPage() { CustomizePages::setPage(m_tab, m_before.value_or(CustomizePages::Page{})); }
    // The program's pages go in first (as the first panel puts them), so that they replace no test page later.
    static std::optional<CustomizePages::Page> installed(CustomizeTab tab)
    {
        CustomizePages::install();
        return CustomizePages::page(tab);
    }
    CustomizeTab m_tab;
    std::optional<CustomizePages::Page> m_before;
};

// Tests open the sheet by changing state.customizing, directly or through a command or button, and
// the overlay layer then makes the panel. They therefore check the path from the state to the
// view, not just the panel.
class CustomizePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // At this size the card is at its 920 by 660 limit and is centred at (40, 30): (1000 -
        // 920) / 2 and (720 - 660) / 2. The positions used in the tests follow from these numbers.
        host.resize(1000, 720);
        host.show();
        // A widget reports hasFocus() only in the active window, so the focus checks mean nothing
        // until activation has arrived. A failed assertion here keeps the test body from running.
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // Gives null when the layer holds no view under the customize id, which is how tests see that
    // the sheet is closed. Ask again after each reopening instead of keeping an old pointer.
    CustomizePanel* panel() const { return qobject_cast<CustomizePanel*>(layer.view(PanelCatalog::customize)); }

    CustomizePanel* openWithCommand()
    {
        const AppCommand* customize = CommandCatalog::command(u"customize");
        EXPECT_NE(customize, nullptr);
        // EXPECT_NE records the failure but goes on, so the null has to be caught before the
        // command is used.
        if (!customize)
            return nullptr;
        EXPECT_TRUE(customize->isAvailable(state));
        customize->run(state);
        return panel();
    }

    TempTree tree{QStringLiteral("a.txt = a\n")};
    QWidget host;
    // Members are built in this order: the state needs the tree's root, and the layer needs the
    // state, the focus and the host. Destruction runs the other way, so the layer goes while
    // everything it refers to is still alive.
    WindowState state{tree.root()};
    WindowFocus focus;
    OverlayStack layer{state, focus, &host};
};

} // namespace

TEST(CustomizePanelSize, EachDirectionIsLimitedByItself)
{
    struct Case {
        QSize window;
        QSize card;
    };
    // Each side is the window's side less 40, at most 920 by 660 and never below zero. A 1000 by
    // 600 window gives 920 (960 is cut) by 560 (not cut); 800 by 800 gives 760 by 660; 30 by 30
    // would give -10 and so gives 0.
    const Case cases[] = {
        {{960, 700}, {920, 660}}, {{1400, 900}, {920, 660}}, {{1000, 600}, {920, 560}},
        {{800, 800}, {760, 660}}, {{30, 30}, {0, 0}},
    };
    // The window size is added to the message because all cases share one expectation.
    for (const Case& c : cases)
        EXPECT_EQ(CustomizePanel::cardSize(c.window), c.card) << c.window.width() << "×" << c.window.height();
}

TEST_F(CustomizePanelTest, TheCommandOpensTheSheetOverTheWindowAndItTakesTheKeyboard)
{
    CustomizePanel* sheet = openWithCommand();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(state.customizing(), CustomizeTab::sidebar);
    EXPECT_EQ(sheet->geometry(), host.rect());
    // The sheet covers the whole host, so its card is given in coordinates that are also the
    // host's.
    EXPECT_EQ(sheet->cardRect(), QRect(QPoint(40, 30), QSize(920, 660)));
    EXPECT_EQ(sheet->shownTab(), CustomizeTab::sidebar);
    ASSERT_NE(qobject_cast<SidebarSettings*>(sheet->page()), nullptr);
    ASSERT_NE(sheet->scrollArea(), nullptr);
    EXPECT_LE(sheet->page()->width(), CustomizePanel::pageMaxWidth);
    QStringList titles;
    for (TabButton* button : sheet->tabButtons()) {
        titles.append(button->title());
        // Checked on every button, so exactly the Sidebar one may be selected.
        EXPECT_EQ(button->isSelected(), button->title() == QStringLiteral("Sidebar"));
    }
    EXPECT_EQ(titles, QStringList({QStringLiteral("Sidebar"), QStringLiteral("Appearance"), QStringLiteral("General"),
                                   QStringLiteral("Learn")}));
    // Both are waited for: the focus model's value and the real Qt focus are separate things, and
    // either may settle only after the command has returned.
    EXPECT_TRUE(waitUntil([&] { return focus.value() == FocusTarget::customize(); }));
    EXPECT_TRUE(waitUntil([&] { return sheet->hasFocus(); }));
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("customize-sidebar.png"));

    // The Appearance and General tabs show their pages.
    QTest::mouseClick(sheet->tabButtons().at(1), Qt::LeftButton);
    // The page is asked for again after each click, because switching tabs replaces the widget.
    EXPECT_NE(qobject_cast<AppearanceSettings*>(sheet->page()), nullptr);
    // Lets pending layout and paint events run, so that the picture shows the new page in its
    // final place.
    QApplication::processEvents();
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("customize-appearance.png"));
    QTest::mouseClick(sheet->tabButtons().at(2), Qt::LeftButton);
    EXPECT_NE(qobject_cast<GeneralSettings*>(sheet->page()), nullptr);
    QApplication::processEvents();
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("customize-general.png"));
}

TEST_F(CustomizePanelTest, EscapeTheCloseButtonAndTheBackdropCloseAndHandTheKeyboardBack)
{
    const auto reopen = [this] {
        state.setCustomizing(CustomizeTab::general);
        CustomizePanel* sheet = panel();
        EXPECT_NE(sheet, nullptr);
        if (sheet) {
            // The sheet must really have the keyboard first, or handing it back would prove
            // nothing.
            EXPECT_TRUE(waitUntil([&] { return sheet->hasFocus(); }));
        }
        return sheet;
    };

    CustomizePanel* sheet = reopen();
    ASSERT_NE(sheet, nullptr);
    // The request counter is read once and then expected to rise by exactly one per close. From 7,
    // Escape gives 8, the close button 9, the backdrop 10 and the orphan 11. Since the count
    // carries over, reopening the sheet must not raise it.
    qint64 requests = state.listFocusRequest();
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(state.customizing());
    EXPECT_EQ(state.listFocusRequest(), ++requests);
    EXPECT_EQ(panel(), nullptr);

    sheet = reopen();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(state.customizing());
    EXPECT_EQ(state.listFocusRequest(), ++requests);

    // A click on an empty part of the card does nothing; one on the dimmed layer closes.
    sheet = reopen();
    ASSERT_NE(sheet, nullptr);
    // The card's bottom left is (40, 689), so this click lands at (44, 685), just inside the card
    // and away from its controls.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, sheet->cardRect().bottomLeft() + QPoint(4, -4));
    EXPECT_EQ(state.customizing(), CustomizeTab::general);
    // (5, 5) is left of and above the card's corner at (40, 30), so it hits the dimmed layer.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(state.customizing());
    EXPECT_EQ(state.listFocusRequest(), ++requests);

    // Closing what is already closed still asks for the keyboard back.
    CustomizePanel orphan(state, focus);
    orphan.close();
    EXPECT_EQ(state.listFocusRequest(), ++requests);
}

TEST_F(CustomizePanelTest, TabsSwitchInPlaceWithFreshPagesAndASelfScrollingPageFillsTheArea)
{
    // Both pages are registered before the sheet opens, since a page is built when its tab is
    // shown. They cover the two kinds: one inside the sheet's scroll area, one that scrolls
    // itself.
    const TestPage appearance(CustomizeTab::appearance, true);
    const TestPage learn(CustomizeTab::learn, false);
    state.setCustomizing(CustomizeTab::appearance);
    CustomizePanel* sheet = panel();
    ASSERT_NE(sheet, nullptr);
    QStringList titles;
    for (TabButton* button : sheet->tabButtons())
        titles.append(button->title());
    EXPECT_EQ(titles, QStringList({QStringLiteral("Sidebar"), QStringLiteral("Appearance"), QStringLiteral("General"),
                                   QStringLiteral("Learn")}));

    // A QPointer turns null when its widget is deleted. A raw pointer could equal the new page's
    // address if the memory were used again, and the later check for a fresh page would then fail
    // wrongly.
    QPointer<QWidget> first = sheet->page();
    ASSERT_EQ(first->objectName(), QStringLiteral("testPage"));
    // Far taller than the 660 card, so there is room to scroll to 300.
    first->setMinimumHeight(2000);
    QScrollArea* scroll = sheet->scrollArea();
    ASSERT_NE(scroll, nullptr);
    // The scroll bar gets its range from the layout. Without this pass the value set next could be
    // cut to the old range, which the assertion after it would catch.
    QApplication::processEvents();
    scroll->verticalScrollBar()->setValue(300);
    ASSERT_EQ(scroll->verticalScrollBar()->value(), 300);

    // The shown tab's button changes nothing.
    QTest::mouseClick(sheet->tabButtons().at(1), Qt::LeftButton);
    EXPECT_EQ(sheet->page(), first.data());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 300);

    // Another tab and back: a page made afresh, scrolled to the top; the sheet stays.
    QTest::mouseClick(sheet->tabButtons().at(2), Qt::LeftButton);
    EXPECT_EQ(state.customizing(), CustomizeTab::general);
    // The same panel object as before: a change of tab must not close and reopen the sheet.
    EXPECT_EQ(panel(), sheet);
    EXPECT_TRUE(sheet->tabButtons().at(2)->isSelected());
    EXPECT_FALSE(sheet->tabButtons().at(1)->isSelected());
    QTest::mouseClick(sheet->tabButtons().at(1), Qt::LeftButton);
    ASSERT_NE(sheet->page(), nullptr);
    EXPECT_NE(sheet->page(), first.data());
    EXPECT_EQ(sheet->page()->objectName(), QStringLiteral("testPage"));
    EXPECT_EQ(sheet->scrollArea()->verticalScrollBar()->value(), 0);

    // A page that scrolls itself lies right under the line, without the sheet's scroll view or padding.
    QTest::mouseClick(sheet->tabButtons().at(3), Qt::LeftButton);
    EXPECT_EQ(sheet->shownTab(), CustomizeTab::learn);
    EXPECT_EQ(sheet->scrollArea(), nullptr);
    ASSERT_NE(sheet->page(), nullptr);
    QApplication::processEvents();
    const QPoint top = sheet->page()->mapTo(sheet, QPoint(0, 0));
    // The extra pixel is the line under the header. The page starts at the card's left edge, which
    // shows that no padding is added.
    EXPECT_EQ(top, sheet->cardRect().topLeft() + QPoint(0, CustomizePanel::headerHeight + 1));
    EXPECT_EQ(sheet->page()->width(), sheet->cardRect().width());
}

TEST_F(CustomizePanelTest, TheSidebarFootersButtonOpensAndClosesTheSheetAndAnyWriterSwitchesIt)
{
    // The footer is not placed in the host and shares only the state with the layer, so whatever
    // passes between the button and the sheet goes through that state.
    SidebarFooter footer(state);
    EXPECT_EQ(footer.customizeButton()->title(), QStringLiteral("Customize (Ctrl+,)"));
    QTest::mouseClick(footer.customizeButton(), Qt::LeftButton);
    EXPECT_EQ(state.customizing(), CustomizeTab::sidebar);
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(footer.customizeButton()->isActive());
    // Any writer of the field switches an open sheet in place.
    CustomizePanel* sheet = panel();
    const TestPage appearance(CustomizeTab::appearance, true);
    state.setCustomizing(CustomizeTab::appearance);
    EXPECT_EQ(panel(), sheet);
    EXPECT_EQ(sheet->shownTab(), CustomizeTab::appearance);
    // The sheet now shows Appearance, not the Sidebar tab the button opened, and the click still
    // closes it instead of switching back.
    QTest::mouseClick(footer.customizeButton(), Qt::LeftButton);
    EXPECT_FALSE(state.customizing());
    EXPECT_EQ(panel(), nullptr);
    EXPECT_FALSE(footer.customizeButton()->isActive());
}

TEST_F(CustomizePanelTest, AScrolledPageLiesOnTheCardsOwnFill)
{
    // In dark the window's colour differs from the card's: a page drawn on the former shows as a darker block.
    ApplicationAppearance& appearance = ApplicationAppearance::shared();
    // The appearance is shared by the whole process, so the earlier value, which may be none, is
    // kept and put back at the end.
    const std::optional<ApplicationAppearance::Appearance> before = appearance.appearance();
    appearance.setAppearance(ApplicationAppearance::Appearance::dark);
    state.setCustomizing(CustomizeTab::sidebar);
    CustomizePanel* sheet = panel();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->scrollArea(), nullptr);
    QApplication::processEvents();
    const QImage drawn = sheet->grab().toImage();
    const QRect card = sheet->cardRect();
    // Beside the page's column (in its inset) and in the strip under the scroll area, clear of the corners.
    const QPoint page(card.left() + 4, card.top() + CustomizePanel::headerHeight + 40);
    // With the card at (40, 30) this is (499, 686), three pixels above its last row, where the
    // card's own fill shows. The other point is four pixels in from the left edge, level with the
    // page.
    const QPoint strip(card.center().x(), card.bottom() - 3);
    EXPECT_EQ(QColor(drawn.pixel(page)), QColor(drawn.pixel(strip)));
    appearance.setAppearance(before);
}

// Return in a group's name field renames the group and takes the keyboard
// from the field for good: the sheet keeps it, and later keys type nothing
// into the name.
TEST_F(CustomizePanelTest, ReturnInAGroupNameCommitsAndTheNextKeysTypeNothingIntoIt)
{
    // The store is shared between tests; emptying it makes the new group the only one, as the row
    // count and the calls to first() below rely on.
    resetSidebarStore();
    const QUuid id = SidebarStore::shared().newGroup(QStringLiteral("Work"), {}, false);
    state.setCustomizing(CustomizeTab::sidebar);
    CustomizePanel* sheet = panel();
    ASSERT_NE(sheet, nullptr);
    auto* page = qobject_cast<SidebarSettings*>(sheet->page());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->groupRows().size(), 1);
    GroupNameField* field = page->groupRows().first()->nameField();
    // The sheet takes the focus some time after opening. If the field were focused before that,
    // the sheet could take the keyboard away in the middle of the typing.
    EXPECT_TRUE(waitUntil([&] { return sheet->hasFocus(); }));
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(field->hasFocus());
    // With everything selected the typed text replaces “Work” instead of being added to it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Clients"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(SidebarStore::shared().groups().first().name, QStringLiteral("Clients"));
    // Focus changes may still be queued after Return; letting them run shows that the field does
    // not get the keyboard back a moment later.
    drainEvents(20);
    EXPECT_FALSE(field->hasFocus());
    QWidget* keyboard = QApplication::focusWidget();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(keyboard == sheet || sheet->isAncestorOf(keyboard));
    // The keys go to whatever widget holds the focus, as real typing would. Sending them to the
    // field itself would bypass the very thing being tested.
    QTest::keyClicks(keyboard, QStringLiteral("xyz"));
    drainEvents(20);
    EXPECT_EQ(field->text(), QStringLiteral("Clients"));
    EXPECT_EQ(SidebarStore::shared().groups().first().name, QStringLiteral("Clients"));
    SidebarStore::shared().deleteGroup(id);
    resetSidebarStore();
}
