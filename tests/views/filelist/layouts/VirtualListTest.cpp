#include "views/filelist/layouts/VirtualList.h"

#include "EventLoop.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Counts the paints of the widget it watches.
class PaintCounter : public QObject {
public:
    PaintCounter(int& count, QObject* parent) : QObject(parent), m_count(count) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    int& m_count;
};

// A list of labelled rows, counting how often rows are bound.
struct LabelledList {
    explicit LabelledList(int count, QList<int> headed = {}, int height = 400)
    {
        list.setRowHeight(31);
        list.setHeaderHeight(34);
        list.setPadding(4);
        list.setBottomInset(56);
        list.setRowBuilder([](QWidget* parent) -> QWidget* { return new QLabel(parent); },
                           [this](QWidget* row, int index) {
                               ++binds;
                               static_cast<QLabel*>(row)->setText(QString::number(index));
                           });
        list.setRows(count, headed);
        list.resize(300, height);
        list.show();
        QApplication::processEvents();
    }

    int label(int index) const
    {
        auto* row = qobject_cast<QLabel*>(list.rowWidget(index));
        return row ? row->text().toInt() : -1;
    }

    VirtualList list;
    int binds = 0;
};

TEST(VirtualListTest, GeometryFollowsRowsHeadersAndPadding)
{
    VirtualList list;
    list.setRowHeight(31);
    list.setHeaderHeight(34);
    list.setPadding(4);
    list.setBottomInset(56);
    EXPECT_EQ(list.contentHeight(), 64);
    EXPECT_EQ(list.rowIndex(10), std::nullopt);

    list.setRows(10, {0, 5});
    EXPECT_EQ(list.top(0), 38);
    EXPECT_EQ(list.top(4), 162);
    EXPECT_EQ(list.blockTop(5), 193);
    EXPECT_EQ(list.top(5), 227);
    struct Case {
        qreal y;
        std::optional<int> row;
    };
    for (const Case& c : {Case{2, std::nullopt}, Case{20, std::nullopt}, Case{200, std::nullopt}, Case{192.9, 4},
                          Case{227, 5}, Case{38, 0}, Case{600, std::nullopt}}) {
        EXPECT_EQ(list.rowIndex(c.y), c.row) << "y = " << c.y;
    }
    EXPECT_EQ(list.contentHeight(), 4 + 310 + 68 + 4 + 56);
    // Headings beyond the rows add nothing.
    list.setRows(3, {0, 5});
    EXPECT_EQ(list.contentHeight(), 4 + 93 + 34 + 4 + 56);
}

TEST(VirtualListTest, SlotsMapRowsModuloTheirCount)
{
    const VirtualList::Range range{10, 50};
    QSet<int> rows;
    for (int slot = 0; slot < 40; ++slot) {
        const std::optional<int> row = VirtualList::index(range, slot, 40);
        ASSERT_TRUE(row);
        EXPECT_EQ(*row % 40, slot);
        rows.insert(*row);
    }
    EXPECT_EQ(rows.size(), 40);
    EXPECT_EQ(VirtualList::index(range, 3, 0), std::nullopt);
    EXPECT_EQ(VirtualList::index({5, 5}, 3, 10), std::nullopt);
    EXPECT_EQ(VirtualList::index({0, 5}, 7, 10), std::nullopt);
}

TEST(VirtualListTest, OnlyRowsNearTheViewportAreBuiltWhateverTheCount)
{
    LabelledList fixture(100'000);
    VirtualList& list = fixture.list;
    const VirtualList::Range shown = list.shown();
    EXPECT_EQ(shown.lower, 0);
    EXPECT_LE(shown.upper, 40);
    EXPECT_EQ(fixture.label(0), 0);
    EXPECT_LE(list.findChildren<QLabel*>().size(), 80);

    // Scrolling far builds the rows there, and no more widgets.
    list.setPosition(list.top(50'000));
    QApplication::processEvents();
    EXPECT_TRUE(list.rowWidget(50'000));
    EXPECT_EQ(fixture.label(50'005), 50'005);
    EXPECT_FALSE(list.rowWidget(10));
    EXPECT_LE(list.findChildren<QLabel*>().size(), 80);
    EXPECT_EQ(list.rowWidget(50'000)->mapTo(&list, QPoint(0, 0)).y() - list.viewport()->y(), 0);

    // A small scroll inside the built range binds nothing.
    const int binds = fixture.binds;
    list.setPosition(list.position() + 31);
    QApplication::processEvents();
    EXPECT_EQ(fixture.binds, binds);

    // A shorter list clamps what it built.
    list.setCount(5);
    QApplication::processEvents();
    EXPECT_EQ(list.position(), 0);
    EXPECT_TRUE(list.rowWidget(4));
    EXPECT_FALSE(list.rowWidget(5));
}

TEST(VirtualListTest, RowsBeyondTheViewAreMadeOnceTheViewHasBeenDrawn)
{
    VirtualList list;
    list.setRowHeight(31);
    list.setPadding(0);
    int painted = 0;
    list.setRowBuilder(
        [&painted](QWidget* parent) -> QWidget* {
            auto* label = new QLabel(parent);
            label->installEventFilter(new PaintCounter(painted, label));
            return label;
        },
        [](QWidget* row, int index) { static_cast<QLabel*>(row)->setText(QString::number(index)); });
    list.setRows(1000, {});
    list.resize(300, 310);
    list.show();
    // Only the ten rows in view (and the one whose top edge meets the view's bottom) are made before the first paint.
    EXPECT_EQ(list.findChildren<QLabel*>().size(), 11);
    EXPECT_TRUE(list.rowWidget(10));
    const VirtualList::Range shown = list.shown();
    ASSERT_GT(shown.upper, 12);
    EXPECT_FALSE(list.rowWidget(shown.upper - 1));

    // Once drawn, the rows below follow, bound to their rows, without a paint of the rows in view.
    const int paintedFirst = [&] {
        waitUntil([&] { return painted > 0; });
        return painted;
    }();
    ASSERT_TRUE(waitUntil([&] { return list.rowWidget(shown.upper - 1) != nullptr; }));
    EXPECT_EQ(list.findChildren<QLabel*>().size(), shown.size());
    EXPECT_EQ(static_cast<QLabel*>(list.rowWidget(shown.upper - 1))->text(), QString::number(shown.upper - 1));
    drainEvents(50);
    EXPECT_EQ(painted, paintedFirst);

    // A row made beyond the view waits hidden, and shows once it scrolls into view.
    ASSERT_TRUE(list.rowWidget(11));
    EXPECT_FALSE(list.rowWidget(11)->isVisible());
    list.setPosition(list.top(2));
    EXPECT_TRUE(list.rowWidget(11)->isVisible());
    EXPECT_FALSE(list.rowWidget(11)->visibleRegion().isEmpty());

    // A jump far down shows the rows in view at once, and those around them after the next paint.
    list.setPosition(list.top(500));
    EXPECT_EQ(static_cast<QLabel*>(list.rowWidget(505))->text(), "505");
    ASSERT_TRUE(waitUntil([&] { return list.rowWidget(list.shown().lower) != nullptr; }));
    EXPECT_EQ(static_cast<QLabel*>(list.rowWidget(list.shown().lower))->text(), QString::number(list.shown().lower));
}

TEST(VirtualListTest, AShortListMakesAWidgetForEachRowAndNoMore)
{
    LabelledList fixture(10);
    VirtualList& list = fixture.list;
    EXPECT_EQ(list.findChildren<QLabel*>().size(), 10);
    EXPECT_EQ(fixture.label(9), 9);

    // Rows added make their widgets, and each row is shown in one.
    list.setCount(12);
    QApplication::processEvents();
    EXPECT_EQ(list.findChildren<QLabel*>().size(), 12);
    for (const int row : {0, 3, 9, 10, 11})
        EXPECT_EQ(fixture.label(row), row);

    // Fewer rows keep the widgets made, and show no row twice.
    list.setCount(4);
    QApplication::processEvents();
    EXPECT_EQ(list.findChildren<QLabel*>().size(), 12);
    EXPECT_EQ(fixture.label(3), 3);
    EXPECT_FALSE(list.rowWidget(4));
}

TEST(VirtualListTest, RevealScrollsTheLeastAndOnlyOnAChange)
{
    LabelledList fixture(1000, {0, 300}, 400);
    VirtualList& list = fixture.list;
    // The first value is taken without scrolling.
    list.setReveal(500);
    EXPECT_EQ(list.position(), 0);

    // A row below the view ends padding above the bottom band.
    list.setReveal(100);
    const qreal bottom = list.top(100) + 31;
    EXPECT_EQ(list.position(), std::lround(bottom - list.viewport()->height() + 4 + 56));
    // The same value again, and none, change nothing.
    list.setPosition(0);
    list.setReveal(100);
    list.setReveal(std::nullopt);
    EXPECT_EQ(list.position(), 0);

    // A visible row above the bottom band does not scroll.
    list.setReveal(2);
    EXPECT_EQ(list.position(), 0);

    // A row that opens a group above the view shows its header, padding below the top.
    list.setPosition(list.top(600));
    list.setReveal(300);
    EXPECT_EQ(list.position(), std::lround(list.blockTop(300) - 4));
    list.setReveal(0);
    EXPECT_EQ(list.position(), 0);
}

// Sends a drag of `urls` over the list's viewport at `y`, then drops or leaves it.
struct DragOver {
    VirtualList& list;
    QMimeData data;

    DragOver(VirtualList& l, const QList<QUrl>& urls) : list(l) { data.setUrls(urls); }

    Qt::DropAction enter(int y)
    {
        QDragEnterEvent event(QPoint(50, y), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(list.viewport(), &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
    void move(int y)
    {
        QDragMoveEvent event(QPoint(50, y), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(list.viewport(), &event);
    }
    // Qt hands a drop only to the widget that took the drag's entry.
    Qt::DropAction drop(int y)
    {
        enter(y);
        QDropEvent event(QPointF(50, y), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(list.viewport(), &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
    void leave()
    {
        QDragLeaveEvent event;
        QApplication::sendEvent(list.viewport(), &event);
    }
};

TEST(VirtualListTest, DropsReportTheRowUnderThePointerAsCopies)
{
    LabelledList fixture(20, {0});
    VirtualList& list = fixture.list;
    std::optional<int> target;
    int writes = 0;
    list.setDropTarget({[&] { return target; }, [&](const std::optional<int>& row) {
                            target = row;
                            ++writes;
                        }});
    std::optional<int> droppedRow = -1;
    QList<QString> dropped;
    list.setOnDrop([&](std::optional<int> row, const QList<QString>& urls) {
        droppedRow = row;
        dropped = urls;
    });

    DragOver drag(list, {QUrl::fromLocalFile(QStringLiteral("/tmp/a")), QUrl(QStringLiteral("https://example.org/b"))});
    EXPECT_EQ(drag.enter(50), Qt::CopyAction);
    drag.move(list.top(2) + 5);
    drag.move(list.top(2) + 20);
    EXPECT_EQ(target, 2);
    EXPECT_EQ(writes, 1);
    drag.move(10); // the header band of row 0
    EXPECT_EQ(target, std::nullopt);
    drag.leave();
    EXPECT_EQ(target, std::nullopt);

    EXPECT_EQ(drag.drop(list.top(3) + 1), Qt::CopyAction);
    EXPECT_EQ(droppedRow, 3);
    EXPECT_EQ(dropped, QList<QString>{QStringLiteral("/tmp/a")});
    EXPECT_EQ(target, std::nullopt);

    // Below the last row: no row.
    drag.drop(list.top(19) + 40);
    EXPECT_EQ(droppedRow, std::nullopt);

    // Nothing local: refused and not handed over.
    dropped.clear();
    DragOver remote(list, {QUrl(QStringLiteral("https://example.org/b"))});
    EXPECT_EQ(remote.enter(50), Qt::IgnoreAction);
    EXPECT_EQ(remote.drop(50), Qt::IgnoreAction);
    EXPECT_TRUE(dropped.isEmpty());
}

} // namespace
