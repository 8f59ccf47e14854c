/*
 * Checks drag reordering, first as a pure calculation and then as a live drag. The static plan()
 * turns a snapshot of item extents and a dragged position into a target and the shifts of the
 * passed items. The ReordererDrag tests supply frames, send pointer positions through changed(),
 * and finish with ended(), which reports the move and clears the drag. Positions are measured
 * along the reorderer's axis.
 */
#include "support/Reorderer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using TextReorderer = Reorderer<QString>;
using Entry = TextReorderer::Entry;

// Four items 40 wide with 4 between them: a [0,40], b [44,84], c [88,128], d [132,172].
QList<Entry> evenRow()
{
    return {{"a", 0, 40}, {"b", 44, 40}, {"c", 88, 40}, {"d", 132, 40}};
}

TEST(ReordererPlan, TargetsAndShiftsFollowTheDraggedCentre)
{
    const struct {
        const char* name;
        QList<Entry> snapshot;
        QString dragging;
        // Where the dragged item now starts, not its centre: b at 135 has its centre at 155, past
        // d's midpoint of 152.
        double position;
        std::optional<QString> target;
        // Holds just the items that make way, without the dragged one. In the even row each moves
        // by 40 + 4 = 44, backwards when the drag goes forward.
        TextReorderer::Shifts shifts;
    } cases[] = {
        {"over its own place", evenRow(), "b", 44, std::nullopt, {}},
        {"moved back onto its place before release", evenRow(), "b", 50, std::nullopt, {}},
        {"a middle item forward past two", evenRow(), "b", 135, "d", {{"c", -44}, {"d", -44}}},
        {"a middle item back past one", evenRow(), "c", 20, "b", {{"b", 44}}},
        {"beyond the end: the last item", evenRow(), "a", 900, "d", {{"b", -44}, {"c", -44}, {"d", -44}}},
        {"before the start: the first item", evenRow(), "d", -500, "a", {{"a", 44}, {"b", 44}, {"c", 44}}},
        // b's centre at 108 is exactly c's midpoint.
        {"centre exactly on a midpoint does not pass it", evenRow(), "b", 88, std::nullopt, {}},
        {"centre just past a midpoint passes it", evenRow(), "b", 88.5, "c", {{"c", -44}}},
        {"a single item", {{"a", 0, 40}}, "a", 300, std::nullopt, {}},
        {"an unknown item", evenRow(), "z", 10, std::nullopt, {}},
        {"an empty snapshot", {}, "a", 10, std::nullopt, {}},
        // Items of different widths: every passed item moves by the dragged length plus the first gap.
        {"different widths", {{"a", 0, 100}, {"b", 110, 20}, {"c", 140, 60}}, "a", 150, "c", {{"b", -110}, {"c", -110}}},
        // Overlapping first two items: the gap counts as 0.
        {"negative gap", {{"a", 0, 50}, {"b", 40, 50}, {"c", 100, 50}}, "c", 0, "a", {{"a", 50}, {"b", 50}}},
    };
    for (const auto& c : cases) {
        // A tie leaves the dragged item ahead of the one it is level with. So b at 88 does not
        // pass c, yet in the "negative gap" row c's centre at 25 equals a's midpoint and a is
        // still the target.
        const TextReorderer::Plan plan = TextReorderer::plan(c.snapshot, c.dragging, c.position);
        EXPECT_EQ(plan.target, c.target) << c.name;
        EXPECT_EQ(plan.shifts, c.shifts) << c.name;
    }
}

// Gives each test a fresh reorderer that already knows the even row's frames, and a list of the
// moves reported on release.
class ReordererDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        TextReorderer::Frames frames;
        for (const Entry& entry : evenRow())
            frames.insert(entry.id, QRectF(entry.start, 8, entry.length, 28));
        reorderer.setFrames(frames);
    }

    // The callback writes into this fixture's list, so an empty list after ended() shows that no
    // move was reported.
    TextReorderer::Move recordMove()
    {
        return [this](const QString& dragged, const QString& target) { moves.append({dragged, target}); };
    }

    TextReorderer reorderer{ReorderAxis::horizontal, QStringLiteral("tabs")};
    QList<QPair<QString, QString>> moves;
};

TEST_F(ReordererDrag, ADragMovesOnlyOnReleaseAndReturnsToIdle)
{
    QSignalSpy shifted(&reorderer, &ReorderSignals::shiftsChanged);
    // Grabbed 10 into b, pointer moved forward past c and d.
    reorderer.changed("b", QPointF(54, 20), QPointF(60, 20));
    ASSERT_EQ(reorderer.dragging(), QString("b"));
    // The distance from b's start to the press: 54 - 44 = 10.
    EXPECT_EQ(reorderer.grab(), 10);
    // The dragged item follows the pointer by 60 - 54 = 6. Its centre, now 70, is short of c's
    // midpoint at 108, so no shift is signalled.
    EXPECT_EQ(reorderer.offset("b"), 6);
    EXPECT_EQ(shifted.count(), 0);
    // b now starts at 145 - 10 = 135, which makes d the target and shifts c and d in a single
    // signal.
    reorderer.changed("b", QPointF(54, 20), QPointF(145, 20));
    EXPECT_EQ(reorderer.offset("b"), 91);
    EXPECT_EQ(reorderer.offset("c"), -44);
    EXPECT_EQ(reorderer.offset("d"), -44);
    EXPECT_EQ(reorderer.offset("a"), 0);
    EXPECT_EQ(reorderer.target(), QString("d"));
    EXPECT_EQ(shifted.count(), 1);
    // The same plan again changes nothing observed.
    reorderer.changed("b", QPointF(54, 20), QPointF(146, 20));
    EXPECT_EQ(shifted.count(), 1);
    EXPECT_TRUE(moves.isEmpty());

    // Release reports the dragged item and its target once, then drops the target, shifts and
    // snapshot, so offsets fall back to 0.
    reorderer.ended(recordMove());
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0], qMakePair(QString("b"), QString("d")));
    EXPECT_FALSE(reorderer.dragging());
    EXPECT_FALSE(reorderer.target());
    EXPECT_TRUE(reorderer.shifts().isEmpty());
    EXPECT_TRUE(reorderer.snapshot().isEmpty());
    EXPECT_EQ(reorderer.offset("b"), 0);
}

TEST_F(ReordererDrag, NoTargetMeansNoMove)
{
    // Out and back onto its own place before release.
    reorderer.changed("b", QPointF(54, 20), QPointF(150, 20));
    // The first call makes d the target; this one puts b's centre at 66, back in its own place,
    // and must clear that target again.
    reorderer.changed("b", QPointF(54, 20), QPointF(56, 20));
    reorderer.ended(recordMove());
    EXPECT_TRUE(moves.isEmpty());

    // A row of one: the item follows the pointer, nothing else moves, no move.
    reorderer.setFrames({{"a", QRectF(0, 0, 40, 28)}});
    reorderer.changed("a", QPointF(5, 5), QPointF(205, 5));
    // The offset is the pointer's travel, 205 - 5, and is not limited to the row.
    EXPECT_EQ(reorderer.offset("a"), 200);
    EXPECT_TRUE(reorderer.shifts().isEmpty());
    reorderer.ended(recordMove());
    EXPECT_TRUE(moves.isEmpty());
}

TEST_F(ReordererDrag, AnItemWithoutAFrameStartsNoDragUntilItReports)
{
    // Without a frame there is no start to measure from, so the call is ignored.
    reorderer.changed("e", QPointF(180, 5), QPointF(100, 5));
    EXPECT_FALSE(reorderer.dragging());
    TextReorderer::Frames frames = reorderer.frames();
    // e follows d after the usual gap: 132 + 40 + 4 = 176.
    frames.insert("e", QRectF(176, 8, 40, 28));
    reorderer.setFrames(frames);
    reorderer.changed("e", QPointF(180, 5), QPointF(100, 5));
    EXPECT_EQ(reorderer.dragging(), QString("e"));
    // Grabbed 4 in, e starts at 96 with its centre at 116: before d's midpoint at 152 but still
    // after c's at 108.
    EXPECT_EQ(reorderer.target(), QString("d"));
}

TEST_F(ReordererDrag, AVerticalReordererReadsTheYAxis)
{
    Reorderer<int> column(ReorderAxis::vertical, QStringLiteral("favorites"));
    column.setFrames({{1, QRectF(0, 0, 200, 24)}, {2, QRectF(0, 26, 200, 24)}, {3, QRectF(0, 52, 200, 24)}});
    // x stays the same, so the result comes from y alone: item 1 starts at 55 and its centre, 67,
    // is past item 3's midpoint at 64.
    column.changed(1, QPointF(100, 5), QPointF(100, 60));
    EXPECT_EQ(column.target(), 3);
    // Height 24 plus the gap of 2.
    EXPECT_EQ(column.offset(2), -26);
    int moved = 0;
    // Packs both ids into one number, so 13 means item 1 was dropped on item 3 and 0 would mean no
    // call.
    column.ended([&](int dragged, int target) { moved = dragged * 10 + target; });
    EXPECT_EQ(moved, 13);
}

} // namespace
