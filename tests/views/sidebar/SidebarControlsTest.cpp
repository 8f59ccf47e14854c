/*
 * Drives the sidebar's small controls with synthetic key, mouse, focus, enter and drop events, and
 * checks what they report back. Callbacks append to a list or raise a counter, so a test sees how
 * often a control reported as well as what it said. The name field tests show a real window,
 * because focus decides when editing ends. The header and row tests send events straight to
 * widgets that are never shown.
 */
#include "views/sidebar/InlineNameField.h"
#include "views/sidebar/SectionHeader.h"
#include "views/sidebar/SidebarRows.h"

#include "EventLoop.h"
#include "SidebarTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One way of ending an edit that starts from "Clients". In `expected`, nullopt means the edit was
// abandoned, while an empty string is a name that was committed.
struct FieldCase {
    const char* name;
    const char* typed;      // replaces the text when not null
    Qt::Key key;            // Return or Escape
    std::optional<QString> expected;
};

class InlineNameFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(InlineNameFieldTest, ReportsOnceHowEditingEnded)
{
    const FieldCase& c = GetParam();
    QWidget window;
    QLineEdit other(&window);
    QList<std::optional<QString>> calls;
    auto* field = new InlineNameField(QStringLiteral("Clients"), [&](const std::optional<QString>& name) {
        calls.append(name);
    }, &window);
    field->move(0, 40);
    window.show();
    // An inactive window also ends the wait, so the case still runs where the platform gives no
    // activation. The keys below are sent to the field directly and don't depend on focus.
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus() || !window.isActiveWindow(); }));
    // Null and "" differ here: null keeps "Clients", "" clears the field. Without the check, a
    // null would become an empty string and clear it too.
    if (c.typed)
        field->setText(QString::fromUtf8(c.typed));
    QTest::keyClick(field, c.key);
    QTest::keyClick(field, Qt::Key_Return); // a second Return does nothing
    other.setFocus();                        // neither does the loss of focus
    // Deleted before the count is checked, so a report made during destruction would show up as a
    // second call. Deletion also detaches the field from its parent, so the window doesn't delete
    // it again.
    delete field;
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InlineNameFieldTest,
    ::testing::Values(FieldCase{"ReturnUntouched", nullptr, Qt::Key_Return, QStringLiteral("Clients")},
                      FieldCase{"ReturnEmpty", "", Qt::Key_Return, QString()},
                      FieldCase{"ReturnKeepsSpaces", "  Acme  ", Qt::Key_Return, QStringLiteral("  Acme  ")},
                      FieldCase{"EscapeLosesTyping", "Acme", Qt::Key_Escape, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InlineNameField, FocusMovingToAnotherControlCommitsButAnotherWindowDoesNot)
{
    QWidget window;
    QLineEdit other(&window);
    QList<std::optional<QString>> calls;
    auto* field = new InlineNameField(QString(), [&](const std::optional<QString>& name) { calls.append(name); },
                                      &window);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Name"));
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    field->setText(QStringLiteral("Work"));
    // Another window becoming active takes the keyboard from this window only: typing goes on on return.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    // The field loses focus here just as it does below, but the cause is window activation, and
    // that must not commit.
    ASSERT_TRUE(waitUntil([&] { return !field->hasFocus(); }));
    EXPECT_TRUE(calls.isEmpty());
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    EXPECT_TRUE(calls.isEmpty());
    // Focus moves within the active window, so the focus-out event arrives before this returns and
    // the call can be counted without waiting.
    other.setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first(), QStringLiteral("Work"));
}

TEST(SectionHeader, OnlyTheTitleAndChevronFoldAndTheChevronShowsWhileFoldedOrHovered)
{
    int toggles = 0;
    SectionHeader open(QStringLiteral("Favorites"), false, [&] { ++toggles; });
    open.resize(200, open.sizeHint().height());
    EXPECT_EQ(open.height(), 24);
    EXPECT_FALSE(open.chevronShown());
    QTest::mouseClick(&open, Qt::LeftButton, {}, open.toggleRect().center().toPoint());
    EXPECT_EQ(toggles, 1);
    QTest::mouseClick(&open, Qt::LeftButton, {}, QPoint(190, 10)); // the spacer
    EXPECT_EQ(toggles, 1);

    SectionHeader folded(QStringLiteral("Tags"), true, {});
    EXPECT_TRUE(folded.chevronShown());
}

TEST(SectionHeader, KeepsItsTitleWidthWhenTheAccessoryShows)
{
    auto* accessory = new QWidget;
    accessory->setFixedSize(38, 18);
    SectionHeader header(QStringLiteral("A group with a very long name indeed"), false, {}, accessory);
    header.resize(200, 24);
    const QRectF before = header.toggleRect();
    // The room for the 38 pixel accessory is kept free while it is still hidden: the title area
    // must end at 154 or less. That is why hovering need not move it.
    EXPECT_LE(before.right(), 200 - 8 - 38);
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(&header, &enter);
    EXPECT_TRUE(header.isHovering());
    // `isVisibleTo` is used because the header itself is never shown, so `isVisible` would be
    // false regardless.
    EXPECT_TRUE(accessory->isVisibleTo(&header));
    EXPECT_EQ(header.toggleRect(), before);
}

TEST(SidebarRow, EjectButtonOnlyWhileHoveredAndItsClickIsNotTheRowsAction)
{
    int actions = 0, ejects = 0;
    Place volume(QStringLiteral("USB"), QStringLiteral("/media/usb"), QStringLiteral("externaldrive"), std::nullopt,
                 std::nullopt, QStringLiteral("3 GB"), true);
    SidebarRow row(volume, [] { return false; }, [&] { ++actions; }, {}, [&] { ++ejects; });
    row.resize(200, 28);
    EXPECT_EQ(row.ejectButton(), nullptr);
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(&row, &enter);
    ASSERT_NE(row.ejectButton(), nullptr);
    QTest::mouseClick(row.ejectButton(), Qt::LeftButton);
    EXPECT_EQ(ejects, 1);
    EXPECT_EQ(actions, 0);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(20, 14));
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(row.toolTip(), QStringLiteral("/media/usb"));

    // The same volume without an eject callback: hovering alone doesn't bring up the button.
    SidebarRow plain(volume, {}, {}, {});
    QApplication::sendEvent(&plain, &enter);
    EXPECT_EQ(plain.ejectButton(), nullptr);
}

TEST(SidebarRows, DropsHandOverOneListAndAListingRowWithoutAHandlerRefuses)
{
    QList<QList<QString>> dropped;
    TagRow tag(FinderTag{QStringLiteral("Red"), 6}, {}, {}, [&](const QList<QString>& urls) { dropped.append(urls); });
    EXPECT_TRUE(dropFiles(&tag, {QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b"), QStringLiteral("/tmp/c")}));
    // Three paths in one drop give one call with a list of three, not three calls.
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped.first().size(), 3);
    EXPECT_EQ(tag.toolTip(), QStringLiteral("Everything tagged Red. Drop files here to tag them."));

    ListingRow recents(QStringLiteral("Recents"), QStringLiteral("clock.arrow.circlepath"), {}, {});
    EXPECT_FALSE(dropFiles(&recents, {QStringLiteral("/tmp/a")}));
    EXPECT_FALSE(recents.isDropTarget());
}

} // namespace
