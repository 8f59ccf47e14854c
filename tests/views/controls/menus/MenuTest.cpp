/*
 * Drives the menu button and the rows, sections and dividers of its popup as a user would, with
 * clicks, keys and hover, then checks size, pixels and state. The rows and the divider are tested
 * alone first, without a window. The fixture below then puts a menu button in a real window and
 * opens it, and the tests reach its rows through the button's popover and that popover's panel.
 * Choices travel through a binding onto the fixture's own fields, so a test can see both the value
 * written and how often it was written.
 */
#include "views/controls/menus/TollinMenu.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupChrome.h"
#include "views/controls/popovers/PopupDivider.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/popovers/PopupRow.h"
#include "views/controls/popovers/PopupSection.h"

#include "../ControlTestSupport.h"
#include "EventLoop.h"
#include "services/themes/Theme.h"

#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using ControlTests::enter;
using ControlTests::leave;
using ControlTests::over;
using ControlTests::renderOver;
using ControlTests::sameColor;

TEST(PopupRow, AClickRunsItsActionOnceAndNeverWhenDisabled)
{
    // Both rows below add to this one counter, so a total still at 1 after the second click shows
    // that the disabled row added nothing.
    int runs = 0;
    PopupRow row(QStringLiteral("Rename"), QStringLiteral("tag"), false, false, std::nullopt, true, [&] { ++runs; });
    row.resize(200, PopupRow::rowHeight);
    // Anywhere on the row, the empty space included.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(190, 13));
    EXPECT_EQ(runs, 1);

    PopupRow disabled(QStringLiteral("Rename"), QString(), false, false, std::nullopt, false, [&] { ++runs; });
    disabled.resize(200, PopupRow::rowHeight);
    QTest::mouseClick(&disabled, Qt::LeftButton, {}, QPoint(50, 13));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(disabled.focusPolicy(), Qt::NoFocus);
}

TEST(PopupRow, IsTwentySixHighAndLinesUpItsTitlesWithOrWithoutASymbol)
{
    PopupRow plain(QStringLiteral("Size"), QString(), false, false, std::nullopt, true, {});
    PopupRow withSymbol(QStringLiteral("Size"), QStringLiteral("tag"), false, false, std::nullopt, true, {});
    EXPECT_EQ(plain.sizeHint().height(), 26);
    // The symbol column is kept empty, so both rows are equally wide.
    EXPECT_EQ(plain.sizeHint().width(), withSymbol.sizeHint().width());
    // A check mark and a shortcut add their width and spacing at the trailing end.
    PopupRow checked(QStringLiteral("Size"), QString(), true, false, std::nullopt, true, {});
    PopupRow hinted(QStringLiteral("Size"), QString(), false, false, QStringLiteral("Ctrl+1"), true, {});
    // Being wider by more than the spacing alone means that the mark itself takes room too, not
    // just the gap before it.
    EXPECT_GT(checked.sizeHint().width(), plain.sizeHint().width() + PopupRow::spacing);
    EXPECT_GT(hinted.sizeHint().width(), plain.sizeHint().width() + PopupRow::spacing);
}

TEST(PopupRow, ShowsTheHoverFillOnlyWhileThePointerIsOverAnEnabledRow)
{
    PopupRow row(QStringLiteral("Size"), QString(), false, false, std::nullopt, true, {});
    row.resize(200, PopupRow::rowHeight);
    // Near the top edge, where no text should reach: alpha 0 here has to mean that no fill was
    // drawn.
    const QPoint inside(100, 3);
    EXPECT_EQ(qAlpha(render(row).pixel(inside)), 0);
    enter(&row);
    EXPECT_TRUE(row.isHovering());
    // The expected value is the hover colour already laid over white, because the row is rendered
    // over white as well.
    EXPECT_TRUE(sameColor(renderOver(row, Qt::white).pixelColor(inside), over(Theme::hover, Qt::white), 2));
    leave(&row);
    EXPECT_FALSE(row.isHovering());
    EXPECT_EQ(qAlpha(render(row).pixel(inside)), 0);

    PopupRow disabled(QStringLiteral("Size"), QString(), false, false, std::nullopt, false, {});
    disabled.resize(200, PopupRow::rowHeight);
    enter(&disabled);
    EXPECT_EQ(qAlpha(render(disabled).pixel(inside)), 0);
}

TEST(PopupSectionAndDivider, TakeTheirFixedSpace)
{
    PopupDivider divider;
    // The line is the middle one of nine pixel rows, y = 4 of 0 to 8, which is why y = 3 further
    // down must still be clear.
    EXPECT_EQ(divider.sizeHint().height(), 9);
    divider.resize(100, 9);
    const QImage line = render(divider);
    EXPECT_TRUE(sameColor(renderOver(divider, Qt::white).pixelColor(50, 4), over(Theme::border, Qt::white), 2));
    EXPECT_EQ(qAlpha(line.pixel(2, 4)), 0);  // stops 4 short of each side
    // With a width of 100 and 4 left free at each side, the line covers x = 4 to 95, so 2 and 97
    // both fall outside it.
    EXPECT_EQ(qAlpha(line.pixel(97, 4)), 0);
    EXPECT_EQ(qAlpha(line.pixel(50, 3)), 0);

    PopupSection section(QStringLiteral("Sort"));
    EXPECT_EQ(section.title(), QStringLiteral("Sort"));
    EXPECT_GT(section.sizeHint().height(), 6);
}

enum class MenuTestMode { grid, list, columns };

QString menuTestModeTitle(MenuTestMode mode)
{
    switch (mode) {
    case MenuTestMode::grid:
        return QStringLiteral("Grid");
    case MenuTestMode::list:
        return QStringLiteral("List");
    case MenuTestMode::columns:
        return QStringLiteral("Columns");
    }
    // Reached only for a value that is none of the enumerators; the empty string keeps every path
    // returning something.
    return {};
}

// Holds the window, the selection and the binding that the menus work on. The tests create a menu
// with new and pass it to show(), whose layout makes it a child of the window, so it is deleted
// with the window and never by the test.
class TollinMenuTest : public ::testing::Test {
protected:
    // Call it once per test, since a widget can have only one layout. The ASSERT inside returns
    // from this helper alone; the calling test goes on after a failure.
    void show(TollinMenuButton* menu)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(menu);
        // The stretch takes the spare height of the window, which leaves the button at its own
        // height.
        layout->addStretch();
        window.resize(300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Gives an empty list while the menu is closed, because there is no panel then. Check the size
    // or that the menu is open before indexing into the result.
    QList<PopupRow*> rows(TollinMenuButton* menu)
    {
        PopupPanel* panel = menu->popover()->panel();
        return panel ? panel->findChildren<PopupRow*>() : QList<PopupRow*>();
    }

    QWidget window;
    MenuTestMode selection = MenuTestMode::list;
    // Counted apart from the selection, as writing the value that is already there would leave no
    // other trace.
    int writes = 0;
    Binding<MenuTestMode> binding{[this] { return selection; }, [this](const MenuTestMode& mode) {
                              selection = mode;
                              ++writes;
                          }};
};

TEST_F(TollinMenuTest, AClickOpensTheChoicesWithTheCurrentOneChecked)
{
    auto* menu = new TollinMenu<MenuTestMode>({MenuTestMode::grid, MenuTestMode::list, MenuTestMode::columns}, binding, menuTestModeTitle);
    show(menu);
    EXPECT_EQ(menu->height(), TollinMenuButton::buttonHeight);
    QTest::mouseClick(menu, Qt::LeftButton);
    ASSERT_TRUE(menu->isOpen());
    const QList<PopupRow*> all = rows(menu);
    // An ASSERT rather than an EXPECT, since the lines below index into the list.
    ASSERT_EQ(all.size(), 3);
    QStringList titles;
    for (PopupRow* row : all) {
        titles.append(row->title());
        EXPECT_TRUE(row->symbol().isEmpty());
        EXPECT_FALSE(row->isDestructive());
        EXPECT_FALSE(row->shortcut());
        EXPECT_TRUE(row->isEnabled());
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Grid"), QStringLiteral("List"), QStringLiteral("Columns")}));
    EXPECT_FALSE(all[0]->isChecked());
    EXPECT_TRUE(all[1]->isChecked());
    // The list is padded by 5 and at least 160 wide.
    QWidget* list = menu->popover()->panel()->chrome()->content();
    EXPECT_GE(list->width(), 160);
    EXPECT_EQ(all[0]->x(), 5);
    EXPECT_EQ(all[0]->y(), 5);
    // One pixel lies between rows: a first row 26 high at y = 5 ends before 31, and the second
    // starts at 32.
    EXPECT_EQ(all[1]->y() - (all[0]->y() + all[0]->height()), 1);
    // The open menu draws the hover fill though the pointer is elsewhere.
    EXPECT_TRUE(
        sameColor(renderOver(*menu, Qt::white).pixelColor(menu->width() / 2, 4), over(Theme::hover, Qt::white), 2));
}

TEST_F(TollinMenuTest, PickingARowWritesTheChoiceThenCloses)
{
    auto* menu = new TollinMenu<MenuTestMode>({MenuTestMode::grid, MenuTestMode::list, MenuTestMode::columns}, binding, menuTestModeTitle);
    show(menu);
    QTest::mouseClick(menu, Qt::LeftButton);
    QTest::mouseClick(rows(menu)[2], Qt::LeftButton);
    EXPECT_EQ(selection, MenuTestMode::columns);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(menu->isOpen());
    // The row already checked is written again.
    QTest::mouseClick(menu, Qt::LeftButton);
    // The rows are looked up again after each opening, because closing drops the panel and the
    // earlier pointers go with it.
    ASSERT_TRUE(rows(menu)[2]->isChecked());
    QTest::mouseClick(rows(menu)[2], Qt::LeftButton);
    EXPECT_EQ(selection, MenuTestMode::columns);
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(menu->isOpen());
}

TEST_F(TollinMenuTest, SpaceOnTheFocusedButtonOpensIt)
{
    auto* menu = new TollinMenu<MenuTestMode>({MenuTestMode::grid}, binding, menuTestModeTitle);
    show(menu);
    // Tab reaches the button, but a click does not give it the focus, so the test sets the focus
    // itself.
    EXPECT_EQ(menu->focusPolicy(), Qt::TabFocus);
    menu->setFocus(Qt::TabFocusReason);
    QTest::keyClick(menu, Qt::Key_Space);
    EXPECT_TRUE(menu->isOpen());
}

TEST_F(TollinMenuTest, ASelectionOutsideTheOptionsIsShownWithNoRowChecked)
{
    // Set before the menu is built, to a value that its two options leave out. The name must then
    // come from passing the selection to the title function, not from searching the options.
    selection = MenuTestMode::columns;
    auto* menu = new TollinMenu<MenuTestMode>({MenuTestMode::grid, MenuTestMode::list}, binding, menuTestModeTitle,
                                      [](const MenuTestMode&) { return QStringLiteral("tag"); });
    show(menu);
    EXPECT_EQ(menu->accessibleName(), QStringLiteral("Columns"));
    QTest::mouseClick(menu, Qt::LeftButton);
    for (PopupRow* row : rows(menu)) {
        EXPECT_FALSE(row->isChecked());
        EXPECT_EQ(row->symbol(), QStringLiteral("tag"));
    }
}

TEST_F(TollinMenuTest, AnEmptyListOpensAnEmptyPaddedList)
{
    auto* menu = new TollinMenu<MenuTestMode>({}, binding, menuTestModeTitle);
    show(menu);
    QTest::mouseClick(menu, Qt::LeftButton);
    ASSERT_TRUE(menu->isOpen());
    EXPECT_TRUE(rows(menu).isEmpty());
    QWidget* list = menu->popover()->panel()->chrome()->content();
    EXPECT_GE(list->width(), 160);
    // Only the padding is left without rows: 5 above and 5 below make 10.
    EXPECT_EQ(list->height(), 10);
}

TEST_F(TollinMenuTest, TakesTheOfferedWidthAndCutsALongTitle)
{
    const QString longTitle = QStringLiteral("A very long title that cannot fit into the button at all");
    auto* menu = new TollinMenu<int>({1}, Binding<int>::holding(1), [&](int) { return longTitle; });
    menu->setFixedWidth(120);
    show(menu);
    EXPECT_EQ(menu->width(), 120);
    // The hint still asks for the whole title; only the fixed width of 120 cuts it.
    EXPECT_GT(menu->sizeHint().width(), 120);
    // The chevron is still drawn at the trailing end.
    const QImage image = renderOver(*menu, Qt::white);
    // One matching pixel in the box x = 102 to 111, y = 10 to 17 is enough. The tolerance of 40 is
    // far wider than the 2 used for flat fills, as thin slanted strokes blend into the background.
    bool chevron = false;
    for (int x = 120 - 8 - 10; x < 120 - 8; ++x)
        for (int y = 10; y < 18; ++y)
            chevron = chevron || sameColor(image.pixelColor(x, y), over(Theme::textTertiary, Qt::white), 40);
    EXPECT_TRUE(chevron);
}

} // namespace
