/*
 * Checks how a drag of local files over a tab's panes brings up drop strips, and how a drop on a
 * strip splits the tab. FileDragWatcher holds the flag that says files are being dragged. The
 * first test drives a watcher of its own with delays fired by hand; the others use the shared one,
 * which the fixture starts before each test and stops after it. Drag events sent to the native
 * window reach both the watcher and the strips, while events passed to observe() reach the watcher
 * alone. The results are read from the targeted edge, the tab's columns and the flag.
 */
#include "views/window/PaneDropZones.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "platform/desktop/FileDragWatcher.h"
#include "views/window/TabContent.h"

#include "../controls/ControlTestSupport.h"
#include "EventLoop.h"
#include "ManualDelay.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"
#include "WindowOverlayTestSupport.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Drag events keep a bare pointer to their mime data, so the caller has to hold the returned
// object for as long as it sends events with it.
std::unique_ptr<QMimeData> dragData(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

TEST(FileDragWatcherTest, FollowsFileDragsOverOurWindows)
{
    // Collects the watcher's delays in made(), where they run when the test calls fire(). The
    // grace after a leave can so be stepped through without any real waiting.
    ManualDelays delays;
    FileDragWatcher watcher;
    QSignalSpy changes(&watcher, &FileDragWatcher::isDraggingFilesChanged);
    const auto files = dragData({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    const auto web = dragData({QUrl(QStringLiteral("https://example.org/"))});
    QMimeData text;
    text.setText(QStringLiteral("plain"));

    // Text and web links never count.
    watcher.observe(QDragEnterEvent(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {}));
    watcher.observe(QDragMoveEvent(QPoint(6, 5), Qt::CopyAction, web.get(), Qt::LeftButton, {}));
    EXPECT_FALSE(watcher.isDraggingFiles());

    watcher.observe(QDragEnterEvent(QPoint(5, 5), Qt::CopyAction, files.get(), Qt::LeftButton, {}));
    EXPECT_TRUE(watcher.isDraggingFiles());
    // Leaving one window for another keeps the drag.
    watcher.observe(QDragLeaveEvent());
    // The leave does not clear the flag, it starts a delay. After the enter that follows, that
    // delay must no longer be pending, or it would end a drag that is still going on over the next
    // window.
    ASSERT_TRUE(delays.made().last()->isPending());
    watcher.observe(QDragEnterEvent(QPoint(5, 5), Qt::CopyAction, files.get(), Qt::LeftButton, {}));
    EXPECT_FALSE(delays.made().last()->isPending());
    EXPECT_TRUE(watcher.isDraggingFiles());
    // Leaving for good ends it once the grace has passed.
    watcher.observe(QDragLeaveEvent());
    EXPECT_EQ(delays.made().last()->delay(), FileDragWatcher::leaveGrace);
    delays.made().last()->fire();
    EXPECT_FALSE(watcher.isDraggingFiles());

    // A drop ends it after the drop has been delivered; a release of the button at once.
    watcher.observe(QDragMoveEvent(QPoint(5, 5), Qt::CopyAction, files.get(), Qt::LeftButton, {}));
    // No enter came before this drop: the move was enough to raise the flag. It stays up through
    // the drop itself and goes down when the delay fires.
    watcher.observe(QDropEvent(QPointF(5, 5), Qt::CopyAction, files.get(), Qt::LeftButton, {}));
    EXPECT_TRUE(watcher.isDraggingFiles());
    delays.made().last()->fire();
    EXPECT_FALSE(watcher.isDraggingFiles());
    watcher.observe(QDragMoveEvent(QPoint(5, 5), Qt::CopyAction, files.get(), Qt::LeftButton, {}));
    watcher.observe(QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, {}));
    EXPECT_FALSE(watcher.isDraggingFiles());
    // One signal for each real change: up at the enter, down after the leave, up and down around
    // the drop, up and down around the release. The leave with a quick return adds none.
    EXPECT_EQ(changes.count(), 6);

    // Windows count: the last one to stop ends the watching and any drag.
    watcher.start();
    watcher.start();
    EXPECT_TRUE(watcher.isMonitoring());
    watcher.observe(QDragEnterEvent(QPoint(5, 5), Qt::CopyAction, files.get(), Qt::LeftButton, {}));
    watcher.stop();
    EXPECT_TRUE(watcher.isMonitoring());
    EXPECT_TRUE(watcher.isDraggingFiles());
    watcher.stop();
    // One stop() more than there were starts: the count stays at 0 instead of going negative.
    watcher.stop();
    EXPECT_EQ(watcher.watchers(), 0);
    EXPECT_FALSE(watcher.isMonitoring());
    EXPECT_FALSE(watcher.isDraggingFiles());
}

// Gives each test a temporary tree, a window whose one tab shows folder A in a single pane, and
// the shared watcher running. A test has to call grid() before zones(), which looks the strips up
// in `content`.
class PaneDropZonesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Paired with the stop() in TearDown(). The watcher is shared by the whole process, so a
        // start without its stop would leave it monitoring in the next test.
        FileDragWatcher::shared().start();
    }
    void TearDown() override
    {
        // The view goes first, while the window state, the focus and the running watcher it works
        // with are still there. The last stop() also ends a drag that a test has left open.
        content.reset();
        FileDragWatcher::shared().stop();
    }

    // Shows the view as a window of its own, which gives it the native handle the drag events are
    // sent to, and runs the event loop so that the cells are laid out before a test measures them.
    TabContent& grid(QSize size = {800, 500})
    {
        content = std::make_unique<TabContent>(window, window.activeTab(), focus);
        content->resize(size);
        content->show();
        drainEvents(20);
        return *content;
    }
    TabState& tab() { return *window.activeTab(); }
    PaneDropZones* zones(const TabState::Pane& pane) { return content->dropZones(pane->id()); }

    // A drag event as the window system hands it to the window, at `at` in `widget`.
    template <typename Event>
    void toWindow(QWidget* widget, QPoint at, const QMimeData* data)
    {
        // The native window takes the event, so the position has to be in the coordinates of the
        // top-level widget; Qt then finds the widget under that point, as in a real drag.
        // windowHandle() is null until the window has been created, so the widget must have been
        // shown before.
        const QPoint inWindow = widget->mapTo(widget->window(), at);
        Event event(inWindow, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(widget->window()->windowHandle(), &event);
    }
    void dropInWindow(QWidget* widget, QPoint at, const QMimeData* data)
    {
        // Separate from toWindow() because QDropEvent takes its position as a QPointF, while the
        // enter and move events take a QPoint.
        const QPoint inWindow = widget->mapTo(widget->window(), at);
        QDropEvent event(QPointF(inWindow), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(widget->window()->windowHandle(), &event);
    }

    // The order of these fields matters: `window` opens a path inside `tree`, and `content` works
    // on `window` and `focus`, so it is declared last and destroyed first.
    TempTree tree{QStringLiteral("A/\nB/\nB/one.txt\nB/two.txt\nC/")};
    WindowState window{tree.path(QStringLiteral("A"))};
    WindowFocus focus;
    std::unique_ptr<TabContent> content;
};

// The single pane fills the view of 800 by 500, so x = 10 lies in the left strip, x = 790 in the
// right one, (60, 10) in the top one and (400, 250) in none.
TEST_F(PaneDropZonesTest, AFileDragShowsTheStripsAndADropOpensTheSplit)
{
    grid();
    const TabState::Pane pane = tab().activePane();
    PaneDropZones* strips = zones(pane);
    ASSERT_TRUE(strips);
    EXPECT_FALSE(strips->isVisible());

    const auto folder = dragData({QUrl::fromLocalFile(tree.path(QStringLiteral("B")))});
    QWidget* cell = content->cell(pane->id());
    // Entering over the middle of the pane: the strips appear, nothing is targeted.
    toWindow<QDragEnterEvent>(cell, QPoint(400, 250), folder.get());
    ASSERT_TRUE(FileDragWatcher::shared().isDraggingFiles());
    EXPECT_TRUE(strips->isVisible());
    EXPECT_EQ(strips->strips().size(), 4);
    EXPECT_FALSE(strips->targeted());

    // Over the left strip, then straight into the top strip.
    toWindow<QDragMoveEvent>(cell, QPoint(10, 250), folder.get());
    EXPECT_EQ(strips->targeted(), PaneEdge::left);
    toWindow<QDragMoveEvent>(cell, QPoint(60, 10), folder.get());
    EXPECT_EQ(strips->targeted(), PaneEdge::top);
    // Back to the middle: the pane's own, the highlight goes.
    toWindow<QDragMoveEvent>(cell, QPoint(400, 250), folder.get());
    EXPECT_FALSE(strips->targeted());

    toWindow<QDragMoveEvent>(cell, QPoint(790, 250), folder.get());
    EXPECT_EQ(strips->targeted(), PaneEdge::right);
    drainEvents(200);
    saveOverlayArtifact(content->grab().toImage(), QStringLiteral("pane-drop-zones.png"));

    // The dropped item is a folder, so the new pane opens on B itself. A drop on the right edge
    // makes a second column; columns() is indexed by column and then by row, so [1][0] is the top
    // pane of the new one.
    dropInWindow(cell, QPoint(790, 250), folder.get());
    EXPECT_FALSE(strips->targeted());
    ASSERT_EQ(tab().columns().size(), 2);
    EXPECT_EQ(tab().columns()[1][0]->url(), tree.path(QStringLiteral("B")));
    // The delays are real here: the flag goes down some time after the drop, so it has to be
    // waited for.
    ASSERT_TRUE(waitUntil([] { return !FileDragWatcher::shared().isDraggingFiles(); }));
}

TEST_F(PaneDropZonesTest, StripsFollowWhereTheTabCanSplit)
{
    grid();
    const TabState::Pane left = tab().activePane();
    // Gives two columns of one pane each. No third column can be added, so left and right drop out
    // as edges for both panes.
    const TabState::Pane right = tab().split(*left, PaneEdge::right, tree.path(QStringLiteral("C")));
    drainEvents(20);
    const auto files = dragData({QUrl::fromLocalFile(tree.path(QStringLiteral("B/one.txt"))),
                                 QUrl::fromLocalFile(tree.path(QStringLiteral("B/two.txt")))});
    FileDragWatcher::shared().observe(QDragEnterEvent(QPoint(1, 1), Qt::CopyAction, files.get(), Qt::LeftButton, {}));

    // Two columns: top and bottom only, across the whole pane.
    PaneDropZones* strips = zones(right);
    ASSERT_TRUE(strips);
    const QList<PaneDropGeometry::Strip> edges = strips->strips();
    ASSERT_EQ(edges.size(), 2);
    EXPECT_EQ(edges[0].edge, PaneEdge::top);
    EXPECT_EQ(edges[0].rect.width(), content->cell(right->id())->width());

    // Two files dropped on the bottom strip: their folder opens below with both selected.
    QWidget* cell = content->cell(right->id());
    // Halfway across and five points above the lower edge, so the point is inside the bottom strip
    // whatever size the split gave the cell.
    const QPoint bottom(cell->width() / 2, cell->height() - 5);
    toWindow<QDragEnterEvent>(cell, bottom, files.get());
    EXPECT_EQ(strips->targeted(), PaneEdge::bottom);
    dropInWindow(cell, bottom, files.get());
    ASSERT_EQ(tab().columns()[1].size(), 2);
    const TabState::Pane added = tab().columns()[1][1];
    EXPECT_EQ(added->url(), tree.path(QStringLiteral("B")));
    // The new pane and its folder are there at once, but the selection arrives later and has to be
    // waited for.
    ASSERT_TRUE(waitUntil([&] { return added->selection().size() == 2; }));

    // The full column now has no strips at all; the other column keeps top and bottom.
    drainEvents(20);
    // The columns are now [left] and [right, added]. The second has its two rows and the tab its
    // two columns, which leaves no edge of `right` to split.
    EXPECT_TRUE(zones(right)->strips().isEmpty());
    EXPECT_EQ(zones(left)->strips().size(), 2);

    // Web links are not taken.
    const auto web = dragData({QUrl(QStringLiteral("https://example.org/"))});
    FileDragWatcher::shared().observe(QDragEnterEvent(QPoint(1, 1), Qt::CopyAction, web.get(), Qt::LeftButton, {}));
    EXPECT_FALSE(FileDragWatcher::shared().isDraggingFiles());
    EXPECT_FALSE(zones(left)->isShowing());
}

TEST_F(PaneDropZonesTest, TheEndOfADragClearsTheHighlight)
{
    grid();
    const TabState::Pane pane = tab().activePane();
    const auto folder = dragData({QUrl::fromLocalFile(tree.path(QStringLiteral("C")))});
    QWidget* cell = content->cell(pane->id());
    toWindow<QDragEnterEvent>(cell, QPoint(10, 250), folder.get());
    // The enter alone targets the strip under the pointer; no move has to follow.
    EXPECT_EQ(zones(pane)->targeted(), PaneEdge::left);
    // Released outside any strip (the button comes up): nothing opens, the highlight goes.
    FileDragWatcher::shared().observe(
        QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, {}));
    // The highlight goes with the release itself, while the strips take a moment to hide, hence
    // the wait at the end. The count of panes shows that a targeted strip opens nothing unless a
    // drop reaches it.
    EXPECT_FALSE(zones(pane)->targeted());
    EXPECT_EQ(tab().panes().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return !zones(pane)->isVisible(); }, 2000));
}

} // namespace
