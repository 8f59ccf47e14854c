#include "model/pane/PaneSelection.h"

#include "model/pane/Arrangement.h"
#include "support/Clock.h"

#include "ItemNames.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>

namespace {

using Field = PaneSelection::Field;
using Fields = PaneSelection::Fields;

FileItem listed(const QString& name)
{
    FileItem item;
    item.url = QStringLiteral("/list/") + name;
    item.destination = item.url;
    item.name = name;
    return item;
}

QList<FileItem> listOf(const QStringList& names)
{
    QList<FileItem> items;
    for (const QString& name : names)
        items.append(listed(name));
    return items;
}

QString url(const char* name)
{
    return QStringLiteral("/list/") + QString::fromUtf8(name);
}

// A selection over a plain list the test keeps, as a board or a gallery
// would: no pane, no folder.
class PaneSelectionTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::setNowForTesting({}); }

    void show(const QStringList& names)
    {
        positions = Arrangement::positions(listOf(names));
        items = listOf(names);
    }
    QStringList selectedNames() const { return names(selection.selectedItems()); }

    QList<FileItem> items = listOf({"a", "b", "c", "d", "e"});
    PositionTable positions = Arrangement::positions(items);
    PaneSelection selection{items, positions};
};

TEST_F(PaneSelectionTest, EachOperationNotifiesOnceWithTheFieldsItChanged)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Clock::setNowForTesting([&] { return now; });
    const Fields all = Field::selection | Field::cursor | Field::anchor;
    const struct {
        const char* what;
        std::function<void(PaneSelection&)> act;
        QStringList selected; // in display order
        const char* cursor;   // nullptr: none
        const char* anchor;
        Fields changed;       // empty: no notification at all
    } steps[] = {
        {"click", [](auto& s) { s.click(url("c"), {}); }, {"c"}, "c", "c", all},
        {"the same click", [](auto& s) { s.click(url("c"), {}); }, {"c"}, "c", "c", {}},
        {"shift-click extends", [](auto& s) { s.click(url("e"), Qt::ShiftModifier); }, {"c", "d", "e"}, "e", "c",
         Field::selection | Field::cursor},
        {"ctrl-click removes", [](auto& s) { s.click(url("d"), Qt::ControlModifier); }, {"c", "e"}, "d", "d", all},
        {"ctrl-click adds", [](auto& s) { s.click(url("d"), Qt::ControlModifier); }, {"c", "d", "e"}, "d", "d",
         Field::selection},
        {"shift-click upwards", [](auto& s) { s.click(url("b"), Qt::ShiftModifier); }, {"b", "c", "d"}, "b", "d",
         Field::selection | Field::cursor},
        {"extending move", [](auto& s) { s.moveCursor(-1, true); }, {"a", "b", "c", "d"}, "a", "d",
         Field::selection | Field::cursor},
        {"move at the top", [](auto& s) { s.moveCursor(-1, false); }, {"a"}, "a", "a",
         Field::selection | Field::anchor},
        {"move past the top", [](auto& s) { s.moveCursor(-1, false); }, {"a"}, "a", "a", {}},
        {"move past the end", [](auto& s) { s.moveCursor(10, false); }, {"e"}, "e", "e", all},
        {"select all", [](auto& s) { s.selectAll(); }, {"a", "b", "c", "d", "e"}, "e", "e", Field::selection},
        {"select all again", [](auto& s) { s.selectAll(); }, {"a", "b", "c", "d", "e"}, "e", "e", {}},
        {"invert all", [](auto& s) { s.invertSelection(); }, {}, nullptr, nullptr, all},
        {"invert none", [](auto& s) { s.invertSelection(); }, {"a", "b", "c", "d", "e"}, "a", "a", all},
        {"extend to an unlisted url", [](auto& s) { s.extendSelection(url("b"), QStringLiteral("/elsewhere")); },
         {"a", "b", "c", "d", "e"}, "a", "a", {}},
        {"extend", [](auto& s) { s.extendSelection(url("d"), url("b")); }, {"b", "c", "d"}, "b", "a",
         Field::selection | Field::cursor},
        {"pending selection", [](auto& s) { s.setPendingSelection({url("x")}); }, {"b", "c", "d"}, "b", "a",
         Field::pendingSelection},
        {"type ahead", [](auto& s) { s.typeAhead(QStringLiteral("D")); }, {"d"}, "d", "d", all},
        {"type ahead without a match", [](auto& s) { s.typeAhead(QStringLiteral("z")); }, {"d"}, "d", "d", {}},
        {"setting an equal cursor", [](auto& s) { s.setCursor(url("d")); }, {"d"}, "d", "d", {}},
    };
    for (const auto& step : steps) {
        QSignalSpy changes(&selection, &PaneSelection::changed);
        step.act(selection);
        EXPECT_EQ(selectedNames(), step.selected) << step.what;
        EXPECT_EQ(selection.cursor(), step.cursor ? std::optional(url(step.cursor)) : std::nullopt) << step.what;
        EXPECT_EQ(selection.anchor(), step.anchor ? std::optional(url(step.anchor)) : std::nullopt) << step.what;
        if (!step.changed) {
            EXPECT_EQ(changes.count(), 0) << step.what;
            continue;
        }
        ASSERT_EQ(changes.count(), 1) << step.what;
        EXPECT_EQ(changes.at(0).at(0).value<Fields>(), step.changed) << step.what;
    }
    EXPECT_EQ(selection.pendingSelection(), QSet<QString>{url("x")});
}

TEST_F(PaneSelectionTest, FollowsTheListItsOwnerShows)
{
    selection.setSelection({url("a"), url("d"), url("e")});
    EXPECT_EQ(selection.firstSelected(), url("a"));

    // The owner shows another list: the urls stay, lookups use the new order.
    show({"e", "d", "x"});
    EXPECT_EQ(selectedNames(), (QStringList{"e", "d"}));
    EXPECT_EQ(selection.firstSelected(), url("e"));
    EXPECT_FALSE(selection.item(url("a")));
    EXPECT_EQ(selection.item(url("x"))->name, QStringLiteral("x"));
    EXPECT_EQ(selection.selection().size(), 3);

    // With nothing shown, moves do nothing and invert drops what is not shown.
    show({});
    QSignalSpy changes(&selection, &PaneSelection::changed);
    selection.moveCursor(1, false);
    EXPECT_EQ(changes.count(), 0);
    selection.invertSelection();
    EXPECT_TRUE(selection.selection().isEmpty());
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
