/*
 * Tests the pane grid of a tab: at most two columns of at most two panes, with one active pane, a
 * history of activation and the split ratios. Most tests build a grid through split() or
 * restoreLayout(), then check how closing, cycling or toggling moves the active pane. The history
 * links several of them, since it decides both where close() falls back to and what otherPane()
 * returns. The last two tests cover signals: observers see the finished state, and writes that
 * change nothing emit nothing.
 */
#include "model/pane/PaneState.h"
#include "model/window/TabState.h"

#include "TreeBuilder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Pane = TabState::Pane;
using Grid = QList<QList<Pane>>;

// Supplies four empty folders, so that a pane can be recognised by its URL, and a ready grid of
// three panes.
class TabStateTest : public ::testing::Test {
protected:
    // Splits so that the grid becomes [[A, B], [C]] and returns A, B, C.
    std::tuple<Pane, Pane, Pane> threePanes(TabState& tab)
    {
        Pane a = tab.activePane();
        // Each split activates the pane it adds, so the order here also sets the history to A, B,
        // C and leaves C active.
        Pane b = tab.split(*a, PaneEdge::bottom, g);
        // B's column already holds two panes, so the right edge opens a full-height column beside
        // both of them.
        Pane c = tab.split(*b, PaneEdge::right, h);
        return {a, b, c};
    }

    TempTree tree{QStringLiteral("F/\nG/\nH/\nI/")};
    QString f = tree.path(QStringLiteral("F"));
    QString g = tree.path(QStringLiteral("G"));
    QString h = tree.path(QStringLiteral("H"));
    QString i = tree.path(QStringLiteral("I"));
};

TEST_F(TabStateTest, ANewTabHasOneActivePane)
{
    TabState tab(f);
    ASSERT_EQ(tab.columns().size(), 1);
    ASSERT_EQ(tab.columns().first().size(), 1);
    EXPECT_EQ(tab.activePane()->url(), f);
    EXPECT_EQ(tab.activePaneID(), tab.activePane()->id());
    EXPECT_EQ(tab.columnSplit(), 0.5);
    // There is a row ratio for each of the two possible columns, even while the tab has one.
    EXPECT_EQ(tab.rowSplits(), (QList<double>{0.5, 0.5}));
    EXPECT_FALSE(tab.showTerminal());
    EXPECT_FALSE(tab.selectedTerminalID());
    EXPECT_FALSE(tab.isSplit());
    EXPECT_EQ(tab.otherPane(), nullptr);
}

TEST_F(TabStateTest, SplitPlacesThePaneAtTheEdge)
{
    {
        TabState tab(f);
        Pane a = tab.activePane();
        for (PaneEdge edge : PaneEdges::allCases())
            EXPECT_TRUE(tab.canSplit(*a, edge)) << PaneEdges::rawValue(edge).toStdString();
        // The left edge puts the new column first, so the original pane moves from index 0 to 1.
        Pane added = tab.split(*a, PaneEdge::left, g);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(tab.columns(), (Grid{{added}, {a}}));
        EXPECT_EQ(tab.activePane(), added);
        EXPECT_EQ(tab.otherPane(), a);
        EXPECT_EQ(added->url(), g);
    }
    {
        TabState tab(f);
        Pane a = tab.activePane();
        Pane added = tab.split(*a, PaneEdge::bottom, g);
        EXPECT_EQ(tab.columns(), (Grid{{a, added}}));
        // [[A, B]]: only column edges; splitting B at the right adds a full-height column.
        for (const Pane& pane : {a, added}) {
            EXPECT_FALSE(tab.canSplit(*pane, PaneEdge::top));
            EXPECT_FALSE(tab.canSplit(*pane, PaneEdge::bottom));
            EXPECT_TRUE(tab.canSplit(*pane, PaneEdge::left));
            EXPECT_TRUE(tab.canSplit(*pane, PaneEdge::right));
        }
        Pane third = tab.split(*added, PaneEdge::right, h);
        EXPECT_EQ(tab.columns(), (Grid{{a, added}, {third}}));
        // Three panes: only the one alone in its column, at row edges.
        EXPECT_FALSE(tab.canSplit(*a, PaneEdge::bottom));
        // A left split here would make a third column, while a top split fills the free place in
        // the second.
        EXPECT_FALSE(tab.canSplit(*third, PaneEdge::left));
        EXPECT_TRUE(tab.canSplit(*third, PaneEdge::top));
    }
    {
        TabState tab(f);
        Pane a = tab.activePane();
        Pane b = tab.split(*a, PaneEdge::right, g);
        for (const Pane& pane : {a, b}) {
            EXPECT_FALSE(tab.canSplit(*pane, PaneEdge::left));
            EXPECT_FALSE(tab.canSplit(*pane, PaneEdge::right));
        }
        // The top edge inserts before the target in its column, hence {added, b}.
        Pane added = tab.split(*b, PaneEdge::top, h);
        EXPECT_EQ(tab.columns(), (Grid{{a}, {added, b}}));
        Pane fourth = tab.split(*a, PaneEdge::bottom, i);
        EXPECT_EQ(tab.columns(), (Grid{{a, fourth}, {added, b}}));
        // Four panes allow nothing.
        for (const Pane& pane : tab.panes())
            for (PaneEdge edge : PaneEdges::allCases())
                EXPECT_FALSE(tab.canSplit(*pane, edge));
        // A refused split returns null and leaves the grid as it was.
        const Grid before = tab.columns();
        EXPECT_EQ(tab.split(*a, PaneEdge::right, f), nullptr);
        EXPECT_EQ(tab.columns(), before);
    }
}

TEST_F(TabStateTest, ShapeChangesResetTheRatios)
{
    TabState tab(f);
    Pane a = tab.activePane();
    Pane b = tab.split(*a, PaneEdge::right, g);
    tab.setColumnSplit(0.3);
    // The index is that of the column: the second column gets 0.8 and the first keeps 0.5.
    tab.setRowSplit(1, 0.8);
    EXPECT_EQ(tab.rowSplits(), (QList<double>{0.5, 0.8}));
    tab.split(*b, PaneEdge::bottom, h);
    EXPECT_EQ(tab.columnSplit(), 0.5);
    EXPECT_EQ(tab.rowSplits(), (QList<double>{0.5, 0.5}));

    tab.setColumnSplit(0.2);
    // Both ratios are moved off 0.5 again, otherwise the reset by close() would not show.
    tab.setRowSplits({0.1, 0.9});
    tab.close(*b);
    EXPECT_EQ(tab.columnSplit(), 0.5);
    EXPECT_EQ(tab.rowSplits(), (QList<double>{0.5, 0.5}));

    // A collapse keeps the ratios.
    tab.setColumnSplit(0.7);
    // The tab still has two panes, so this toggle collapses it rather than splitting it.
    tab.toggleSplit();
    EXPECT_EQ(tab.columnSplit(), 0.7);
}

TEST_F(TabStateTest, ClosingFallsBackToThePaneActiveBefore)
{
    {
        TabState tab(f);
        Pane a = tab.activePane();
        tab.close(*a); // the only pane stays
        EXPECT_EQ(tab.panes(), QList<Pane>{a});

        Pane b = tab.split(*a, PaneEdge::right, g);
        // B became active when it was added, so closing it has to hand the role back to A.
        tab.close(*b);
        EXPECT_EQ(tab.columns(), Grid{{a}});
        EXPECT_EQ(tab.activePane(), a);
    }
    {
        TabState tab(f);
        Pane a = tab.activePane();
        Pane b = tab.split(*a, PaneEdge::right, g);
        tab.close(*a); // B was active and stays so
        EXPECT_EQ(tab.columns(), Grid{{b}});
        EXPECT_EQ(tab.activePane(), b);
    }
    {
        TabState tab(f);
        auto [a, b, c] = threePanes(tab);
        // Activating each in turn makes the history A, B, C; each close then steps back by one.
        tab.activate(*a);
        tab.activate(*b);
        tab.activate(*c);
        tab.close(*c);
        EXPECT_EQ(tab.activePane(), b);
        tab.close(*b);
        EXPECT_EQ(tab.activePane(), a);
    }
    {
        // A pane of another tab changes nothing.
        TabState tab(f);
        // Its pane is a valid object but not in the first tab's grid, so both close() and
        // activate() must ignore it.
        TabState other(g);
        tab.split(*tab.activePane(), PaneEdge::right, g);
        const Grid before = tab.columns();
        tab.close(*other.activePane());
        tab.activate(*other.activePane());
        EXPECT_EQ(tab.columns(), before);
        EXPECT_EQ(tab.activePane(), before[1][0]);
    }
}

TEST_F(TabStateTest, CyclingWrapsBothWays)
{
    TabState tab(f);
    auto [a, b, c] = threePanes(tab);
    ASSERT_EQ(tab.activePane(), c);
    tab.activateNext(1);
    EXPECT_EQ(tab.activePane(), a);
    tab.activateNext(-1);
    EXPECT_EQ(tab.activePane(), c);
    // Panes count down the columns: A 0, B 1, C 2. From C, 2 - 4 = -2, which wraps to 1, that is
    // B. The % of C++ gives -2 for -2 % 3, so a negative step needs more than a plain remainder.
    tab.activateNext(-4); // beyond the number of panes
    EXPECT_EQ(tab.activePane(), b);

    TabState single(f);
    QSignalSpy spy(&single, &TabState::activePaneIDChanged);
    // With one pane the step lands on the same pane, and no change is signalled.
    single.activateNext(1);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(TabStateTest, OtherPaneIsTheMostRecentlyActive)
{
    {
        TabState tab(f);
        Pane a = tab.activePane();
        Pane b = tab.split(*a, PaneEdge::right, g);
        tab.activate(*a);
        EXPECT_EQ(tab.otherPane(), b);
        tab.activate(*b);
        EXPECT_EQ(tab.otherPane(), a);
    }
    {
        TabState tab(f);
        Pane a = tab.activePane();
        // C is split off before B, so the order in which the panes were made differs from their
        // order in the grid.
        Pane c = tab.split(*a, PaneEdge::right, h);
        Pane b = tab.split(*a, PaneEdge::bottom, g);
        Pane d = tab.split(*c, PaneEdge::bottom, i);
        ASSERT_EQ(tab.columns(), (Grid{{a, b}, {c, d}}));
        tab.activate(*b);
        tab.activate(*d);
        // B was active just before D. C, which shares D's column, does not count as the other pane
        // for that.
        EXPECT_EQ(tab.otherPane(), b);
    }
    {
        // A freshly restored tab with the third pane active: the first pane.
        TabState tab(f);
        // The index counts down the columns: f 0, g 1, h 2. No pane was activated before h, so
        // otherPane() has no history to go by.
        tab.restoreLayout({{f, g}, {h, i}}, 2);
        EXPECT_EQ(tab.activePane()->url(), h);
        EXPECT_EQ(tab.otherPane()->url(), f);
    }
}

TEST_F(TabStateTest, ToggleSplitSplitsOrCollapses)
{
    TabState tab(f);
    Pane a = tab.activePane();
    QSignalSpy columns(&tab, &TabState::columnsChanged);
    // From a single pane, the toggle adds a column at the right that shows the same folder and
    // becomes active.
    tab.toggleSplit();
    ASSERT_EQ(tab.columns().size(), 2);
    Pane added = tab.columns()[1][0];
    EXPECT_EQ(added->url(), f);
    EXPECT_EQ(tab.activePane(), added);
    EXPECT_EQ(columns.count(), 1);

    // This leaves three panes with the one on G active, so the next toggle has to collapse two
    // columns at once.
    tab.split(*added, PaneEdge::bottom, g);
    tab.toggleSplit();
    EXPECT_EQ(tab.columns(), Grid{{tab.activePane()}});
    EXPECT_EQ(tab.activePane()->url(), g);
    // Collapsed to the active pane alone.
    EXPECT_EQ(tab.otherPane(), nullptr);
}

TEST_F(TabStateTest, RestoreLayoutTakesAtMostTwoByTwo)
{
    {
        TabState tab(f);
        Pane first = tab.activePane();
        // The third row of the first column and the third column are cut off, leaving f, g and i.
        // Index 7 is then limited to the last of them, 2, which is i.
        tab.restoreLayout({{f, g, h}, {i}, {h}}, 7);
        ASSERT_EQ(tab.columns().size(), 2);
        EXPECT_EQ(tab.columns()[0].size(), 2);
        EXPECT_EQ(tab.columns()[0][0], first);
        EXPECT_EQ(tab.columns()[0][1]->url(), g);
        EXPECT_EQ(tab.columns()[1][0]->url(), i);
        EXPECT_EQ(tab.activePane(), tab.columns()[1][0]);
        // A negative index is limited to 0. The tab's first pane object is kept across restores
        // and sent to the new folder, so pointers to it stay valid.
        tab.restoreLayout({{g}, {h}}, -1);
        EXPECT_EQ(tab.activePane(), first);
        EXPECT_EQ(first->url(), g);
    }
    {
        TabState tab(f);
        // The limit of two columns applies before the empty one is dropped, so h does not move up
        // into its place and one pane remains.
        tab.restoreLayout({{g}, {}, {h}}, 1);
        ASSERT_EQ(tab.panes().size(), 1);
        EXPECT_EQ(tab.activePane()->url(), g);
    }
    {
        TabState tab(f);
        const Grid before = tab.columns();
        QSignalSpy columns(&tab, &TabState::columnsChanged);
        tab.restoreLayout({}, 0);
        // A layout whose first column is empty is ignored as a whole, like an empty one: g is not
        // opened and no signal is sent.
        tab.restoreLayout({{}, {g}}, 0);
        EXPECT_EQ(tab.columns(), before);
        EXPECT_EQ(columns.count(), 0);
        EXPECT_EQ(tab.activePane()->url(), f);
    }
}

// What an observer of a tab sees: its grid, active pane and splits.
struct TabView {
    QList<QUuid> panes;
    QUuid active;
    bool activeIsShown = false;
    double columnSplit = 0;
    QList<double> rowSplits;
    // Memberwise comparison, so a field added to the view takes part in the check without further
    // code.
    bool operator==(const TabView&) const = default;
};

TabView viewOf(const TabState& tab)
{
    TabView view;
    for (const Pane& pane : tab.panes())
        view.panes.append(pane->id());
    view.active = tab.activePaneID();
    view.activeIsShown = view.panes.contains(view.active);
    view.columnSplit = tab.columnSplit();
    view.rowSplits = tab.rowSplits();
    return view;
}

TEST_F(TabStateTest, ObserversSeeOnlyFinishedChanges)
{
    // Each entry alters several parts of the tab at once: the grid, the active pane or the ratios.
    const std::vector<std::pair<const char*, std::function<void(TabState&)>>> changes{
        {"split", [&](TabState& tab) { tab.split(*tab.panes().last(), PaneEdge::bottom, g); }},
        {"close the active pane", [&](TabState& tab) { tab.close(*tab.activePane()); }},
        {"collapse", [&](TabState& tab) { tab.toggleSplit(); }},
        {"restore", [&](TabState& tab) { tab.restoreLayout({{f}, {h, i}}, 2); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        TabState tab(f);
        threePanes(tab);
        // Ratios away from 0.5 make a late reset visible: a signal sent before it would record 0.3
        // where the final view has 0.5.
        tab.setColumnSplit(0.3);
        tab.setRowSplit(0, 0.7);
        // Moves on from C to A, so that closing the active pane removes one from the column of
        // two.
        tab.activateNext(1);
        QList<TabView> seen;
        // Each signal takes a snapshot at the moment it is emitted, whichever comes first.
        for (auto signal : {&TabState::columnsChanged, &TabState::activePaneIDChanged, &TabState::columnSplitChanged,
                            &TabState::rowSplitsChanged})
            QObject::connect(&tab, signal, [&] { seen.append(viewOf(tab)); });
        change(tab);
        // Without a snapshot the loop below would pass without checking anything.
        ASSERT_FALSE(seen.isEmpty());
        // Every snapshot must equal the final state, so the tab has to update all its fields
        // before it emits the first signal.
        for (const TabView& view : std::as_const(seen))
            EXPECT_TRUE(view == viewOf(tab));
    }
}

TEST_F(TabStateTest, UnchangedWritesStaySilent)
{
    TabState tab(f);
    QSignalSpy split(&tab, &TabState::columnSplitChanged);
    QSignalSpy rows(&tab, &TabState::rowSplitsChanged);
    QSignalSpy terminal(&tab, &TabState::showTerminalChanged);
    // These three writes repeat the defaults of a new tab, so none of the spies may count a
    // signal.
    tab.setColumnSplit(0.5);
    tab.setRowSplits({0.5, 0.5});
    tab.setShowTerminal(false);
    EXPECT_EQ(split.count() + rows.count() + terminal.count(), 0);
    tab.setShowTerminal(true);
    EXPECT_EQ(terminal.count(), 1);
}

} // namespace
