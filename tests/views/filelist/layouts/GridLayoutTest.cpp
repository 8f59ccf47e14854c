#include "model/pane/PaneState.h"
#include "services/themes/Theme.h"
#include "views/filelist/layouts/GridLayout.h"
#include "views/filelist/rows/GridTile.h"

#include "PaneTestSupport.h"
#include "TestFiles.h"
#include "WidgetImages.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(GridLayoutGeometry, ColumnsFollowTheWidthAndIconSize)
{
    const struct {
        double width;
        double iconSize;
        int columns;
    } cases[] = {
        {600, 72, 5}, {599, 72, 4}, {0, 72, 1}, {19, 72, 1}, {251, 72, 1}, {252, 72, 2}, {600, 100, 4}, {600, 48, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridLayout::columnCount(c.width, c.iconSize), c.columns) << c.width << " " << c.iconSize;
}

TEST(GridLayoutGeometry, SectionsFollowTheDateGroups)
{
    Arrangement::Headings headings;
    headings.insert(0, {QStringLiteral("Today"), 3});
    headings.insert(3, {QStringLiteral("Yesterday"), 10});   // runs past the end: cut at the last item
    const QList<TiledView::Section> grouped = GridLayout::sections(8, true, headings);
    ASSERT_EQ(grouped.size(), 2);
    EXPECT_EQ(grouped[0], (TiledView::Section{QStringLiteral("Today"), 0, 3}));
    EXPECT_EQ(grouped[1], (TiledView::Section{QStringLiteral("Yesterday"), 3, 8}));
    EXPECT_EQ(GridLayout::sections(8, false, headings), (QList<TiledView::Section>{{QString(), 0, 8}}));
    EXPECT_EQ(GridLayout::sections(8, true, {}), (QList<TiledView::Section>{{QString(), 0, 8}}));
}

TEST(GridLayout, PublishesColumnsSelectsAndScrollsToTheCursor)
{
    QTemporaryDir dir;
    for (int i = 0; i < 80; ++i)
        writeFile(dir.filePath(QStringLiteral("file-%1.txt").arg(i, 2, 10, QLatin1Char('0'))), "x");
    auto pane = std::make_shared<PaneState>(dir.path());
    ASSERT_TRUE(loaded(*pane));
    ASSERT_EQ(pane->items().size(), 80);

    int focused = 0;
    GridLayout grid(pane, {.isFocused = [] { return true; }, .focus = [&] { ++focused; }});
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.resize(600, 400);
    grid.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.columns(), 5);
    EXPECT_EQ(pane->gridColumns(), 5);
    pane->setIconSize(100);
    EXPECT_EQ(pane->gridColumns(), 4);
    pane->setIconSize(72);
    EXPECT_EQ(pane->gridColumns(), 5);
    // Only the tiles near the visible rows are built.
    EXPECT_LT(grid.builtCells().size(), 60);

    // A click focuses the list and selects the item.
    const QString first = pane->items().first().url;
    QWidget* tile = grid.cell(first);
    ASSERT_TRUE(tile);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, tile->geometry().center());
    EXPECT_EQ(focused, 1);
    EXPECT_EQ(pane->selection(), QSet<QString>{first});
    EXPECT_TRUE(static_cast<GridTile*>(grid.cell(first))->fields().isSelected);
    saveArtifactOn(grid, Theme::background.color(), QStringLiteral("grid-layout.png"));

    // The cursor far below scrolls just far enough; no cursor leaves the position.
    const QString last = pane->items().last().url;
    pane->setCursor(last);
    ASSERT_TRUE(grid.cell(last));
    const QRectF cell = grid.cellRect(int(pane->items().size()) - 1);
    EXPECT_NEAR(cell.bottom() - grid.verticalScrollBar()->value(), grid.viewport()->height(), 1.0);
    const int position = grid.verticalScrollBar()->value();
    pane->setCursor(std::nullopt);
    EXPECT_EQ(grid.verticalScrollBar()->value(), position);

    // A click on empty space clears the selection.
    grid.verticalScrollBar()->setValue(0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(pane->selection().isEmpty());
}

// Each row is as tall as its tallest tile; tiles sit at the top of their cells.
TEST(GridLayout, RowsTakeTheHeightOfTheirTallestTile)
{
    QTemporaryDir dir;
    // Sorted by name: a row of short names, then one holding a long name and a picture.
    const QStringList names{"a1.txt", "a2.txt", "a3.txt", "a4.txt", "a5.txt",
                            "b1.txt", "b2 with a name far too long for one line.txt", "b3.png", "b4.txt", "b5.txt",
                            "c1.txt"};
    for (const QString& name : names)
        writeFile(dir.filePath(name), "x");
    auto pane = std::make_shared<PaneState>(dir.path());
    ASSERT_TRUE(loaded(*pane));
    ASSERT_EQ(pane->items().size(), names.size());

    GridLayout grid(pane, {});
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.resize(600, 800);
    grid.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(grid.columns(), 5);

    const auto rowHeight = [&](int index) { return grid.cellRect(index).height(); };
    const int oneLine = grid.cell(pane->items().at(0).url)->sizeHint().height();
    EXPECT_EQ(rowHeight(0), oneLine);
    EXPECT_EQ(rowHeight(10), oneLine);
    EXPECT_GT(rowHeight(5), oneLine);
    for (int index = 0; index < names.size(); ++index) {
        QWidget* tile = grid.cell(pane->items().at(index).url);
        ASSERT_TRUE(tile) << index;
        const QRectF cell = grid.cellRect(index);
        EXPECT_EQ(tile->y(), int(std::lround(cell.top()))) << index;
        EXPECT_LE(tile->height(), cell.height()) << index;
        // The row's height is that of its tallest tile, and no taller.
        if (index % 5 == 0) {
            int tallest = 0;
            for (int i = index; i < std::min<int>(index + 5, names.size()); ++i)
                tallest = std::max(tallest, grid.cell(pane->items().at(i).url)->sizeHint().height());
            EXPECT_EQ(cell.height(), tallest) << index;
        }
    }
    // Hits follow the rows: the gap under a short row's tiles holds nothing.
    EXPECT_EQ(grid.indexAt(grid.cellRect(6).center().toPoint()), 6);
    EXPECT_EQ(grid.indexAt(QPoint(int(grid.cellRect(0).center().x()), int(grid.cellRect(0).bottom()) + 3)), -1);
    EXPECT_EQ(grid.indexAt(grid.cellRect(10).center().toPoint()), 10);
}
