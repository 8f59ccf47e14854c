/*
 * Drives a ColumnsLayout over a real PaneState and real folders under the home path, and checks
 * that the strip follows the pane: ancestor columns first, then the pane's own column, then a peek
 * at the item under the cursor. One test is plain path arithmetic; the others write files, load
 * the pane, show the layout, then change the pane or act on a column and look at what the rest
 * did. Listings arrive through the event loop, so rows are looked up after a wait has seen them.
 * The tests share one home path and keep apart by working in folders of different names.
 */
#include "model/pane/PaneState.h"
#include "model/window/ItemOpener.h"
#include "services/themes/Theme.h"
#include "views/filelist/layouts/ColumnsLayout.h"
#include "views/filelist/layouts/FileDetails.h"
#include "views/filelist/layouts/FolderColumn.h"

#include "FakeLauncher.h"
#include "PaneTestSupport.h"
#include "TestFiles.h"
#include "WidgetImages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Waits for the first listing. An empty folder counts as loaded too, since the test is whether a
// list exists and not whether it has rows.
bool columnLoaded(FolderColumn* column)
{
    return waitUntil([&] { return column->items().has_value(); });
}

} // namespace

// The result runs from the outermost folder inwards and leaves out the url itself. Walking up from
// /home/ana/Documents/Work meets home, so the list starts there; /home lies above home, so its
// walk goes on to the root and gives just "/". A trailing slash adds no entry.
TEST(ColumnsLayoutAncestors, FromHomeWhenTheWalkMeetsItElseFromTheRoot)
{
    // Passed in as an argument, so the expected lists do not depend on the account running the
    // test.
    const QString home = QStringLiteral("/home/ana");
    const struct {
        const char* url;
        QStringList ancestors;
    } cases[] = {
        {"/home/ana", {}},
        {"/", {}},
        {"/home/ana/Documents/Work", {QStringLiteral("/home/ana"), QStringLiteral("/home/ana/Documents")}},
        {"/usr/share/doc", {QStringLiteral("/"), QStringLiteral("/usr"), QStringLiteral("/usr/share")}},
        {"/home", {QStringLiteral("/")}},
        {"/media/ana/Disk/Photos/", {QStringLiteral("/"), QStringLiteral("/media"), QStringLiteral("/media/ana"),
                                     QStringLiteral("/media/ana/Disk")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColumnsLayout::ancestors(QString::fromLatin1(c.url), home), c.ancestors) << c.url;
}

TEST(ColumnsLayout, AncestorsCurrentAndPeekFollowThePane)
{
    // The layout measures against the real home path, so the pane has to lie below it: the strip
    // then starts at home, however deep home itself is.
    const QString home = QDir::homePath();
    const QString work = home + QStringLiteral("/Documents/Work");
    QDir().mkpath(work + QStringLiteral("/Drafts"));
    writeFile(work + QStringLiteral("/report.txt"), "numbers");
    writeFile(work + QStringLiteral("/Drafts/first.txt"), "draft");
    writeFile(home + QStringLiteral("/Documents/letter.txt"), "dear");

    auto pane = std::make_shared<PaneState>(work);
    ASSERT_TRUE(loaded(*pane));
    ColumnsLayout layout(pane, {.isFocused = [] { return true; }});
    layout.resize(1000, 420);
    layout.show();

    // Each ancestor highlights the next folder on the way down: home marks Documents, Documents
    // marks Work. The pointers are kept to tell, after the pane has moved, a column that stayed
    // from one built anew.
    const QList<FolderColumn*> ancestors = layout.ancestorColumns();
    ASSERT_EQ(ancestors.size(), 2);
    EXPECT_EQ(ancestors[0]->folder(), home);
    EXPECT_EQ(ancestors[0]->highlighted(), home + QStringLiteral("/Documents"));
    EXPECT_EQ(ancestors[1]->highlighted(), work);
    // The rows of this column are searched and clicked further down, so its listing has to be
    // there.
    ASSERT_TRUE(columnLoaded(ancestors[1]));

    // No cursor: a blank 250-point peek.
    EXPECT_EQ(layout.peek()->width(), 250);
    EXPECT_FALSE(qobject_cast<FolderColumn*>(layout.peek()));

    // A selected file under the cursor: its details, 300 points wide.
    const QString report = work + QStringLiteral("/report.txt");
    // A click without modifiers sets both the cursor and the selection; the peek needs the two
    // together.
    pane->click(report, {});
    auto* details = qobject_cast<FileDetails*>(layout.peek());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->width(), 300);
    EXPECT_EQ(details->item().name, QStringLiteral("report.txt"));

    // A selected folder: its entries.
    pane->click(work + QStringLiteral("/Drafts"), {});
    // The peek's type changes with the item, so it is asked for again after every change instead
    // of reusing the earlier pointer.
    auto* peek = qobject_cast<FolderColumn*>(layout.peek());
    ASSERT_TRUE(peek);
    EXPECT_EQ(peek->folder(), work + QStringLiteral("/Drafts"));
    // The path ends at the pane's folder, so there is no next folder to mark in the peek.
    EXPECT_FALSE(peek->highlighted());
    ASSERT_TRUE(columnLoaded(peek));
    EXPECT_EQ(peek->items()->size(), 1);
    QTest::qWait(50);
    saveArtifactOn(layout, Theme::background.color(), QStringLiteral("columns-layout.png"));
    // The strip and its columns lay down no background: the pane's shows through below the rows.
    const QImage drawn = render(layout);
    for (QWidget* column : {static_cast<QWidget*>(ancestors[1]), static_cast<QWidget*>(layout.currentColumn()),
                            static_cast<QWidget*>(peek)}) {
        // Documents and Work list two entries each and Drafts one, so a point 300 down the column
        // is past the last row. Alpha 0 there means that nothing was painted.
        const QPoint below = column->mapTo(&layout, QPoint(column->width() / 2, 300));
        EXPECT_EQ(drawn.pixelColor(below).alpha(), 0) << column->metaObject()->className();
    }

    // A cursor that is not selected shows nothing.
    pane->setSelection({});
    EXPECT_FALSE(layout.cursorItem());
    EXPECT_FALSE(qobject_cast<FolderColumn*>(layout.peek()));

    // A click on a file in an ancestor column moves the pane there with the file selected.
    FolderColumn* documents = ancestors[1];
    // Looked up by name, so the test does not rest on the sort order; -1 for a missing file stops
    // at the assertion before it can be used as a row.
    const int index = [&] {
        for (qsizetype i = 0; i < documents->items()->size(); ++i)
            if (documents->items()->at(i).name == QStringLiteral("letter.txt"))
                return int(i);
        return -1;
    }();
    ASSERT_GE(index, 0);
    // Cell rectangles are in content coordinates. They serve as viewport positions here because
    // this short column is not scrolled.
    const QPoint at = documents->cellRect(index).center().toPoint();
    QTest::mouseClick(documents->viewport(), Qt::LeftButton, {}, at);
    // The url changes within the click, while the listing and the selection of the file come later
    // and are waited for.
    EXPECT_EQ(pane->url(), home + QStringLiteral("/Documents"));
    ASSERT_TRUE(loaded(*pane));
    ASSERT_TRUE(waitUntil([&] { return pane->selection().contains(home + QStringLiteral("/Documents/letter.txt")); }));
    // From Work up to Documents, home is the one ancestor left.
    EXPECT_EQ(layout.ancestorColumns().size(), 1);
    EXPECT_EQ(layout.ancestorColumns().first(), ancestors[0]);   // kept, not read again
}

// A switch to columns with the cursor far down the folder shows the cursor's
// row, and a shorter window keeps it shown.
TEST(ColumnsLayout, TheCursorsRowIsInViewWhenTheColumnsAppear)
{
    const QString folder = QDir::homePath() + QStringLiteral("/Many");
    QDir().mkpath(folder);
    // Padding to four digits, as in item-0007.txt, makes name order and number order agree; 400
    // rows put the last one far below the window.
    for (int i = 0; i < 400; ++i)
        writeFile(folder + QStringLiteral("/item-%1.txt").arg(i, 4, 10, QLatin1Char('0')), "x");
    auto pane = std::make_shared<PaneState>(folder);
    ASSERT_TRUE(loaded(*pane));
    const QString last = pane->items().last().url;
    // Clicked before the layout exists, so the layout has to find and show the row by itself and
    // cannot react to a cursor change.
    pane->click(last, {});
    ASSERT_EQ(pane->cursor(), last);

    ColumnsLayout layout(pane, {.isFocused = [] { return true; }});
    layout.resize(1000, 420);
    layout.show();
    TiledView* current = layout.currentColumn();
    // The row lies within the column's height above the room a selection bar
    // lies over, and the column within the strip's visible part.
    const auto rowInView = [&] {
        // Subtracting the scroll value turns the content position into a viewport one: a row at
        // 9200 with the bar at 9000 is drawn at 200. QRect::bottom() is the last line inside the
        // row, hence the strict comparison: a row at 200 that is 24 high ends at 223 and just fits
        // a limit of 224.
        const int index = current->firstIndexOf(last);
        const QRect row = current->cellRect(index).toRect().translated(0, -current->verticalScrollBar()->value());
        const QRect column(current->mapTo(layout.viewport(), QPoint(0, 0)), current->size());
        return index >= 0 && row.top() >= 0 && row.bottom() < current->viewport()->height() - current->metrics().bottomInset
            && layout.viewport()->rect().contains(column);
    };
    // If the content fitted the window, the row would be in view without any scrolling and the
    // waits below would prove nothing.
    ASSERT_GT(current->contentHeight(), 420);
    EXPECT_TRUE(waitUntil(rowInView, 2000));
    // Takes 120 points off the height, enough to cut off a row near the bottom edge unless the
    // column scrolls again.
    layout.resize(1000, 300);
    EXPECT_TRUE(waitUntil(rowInView, 2000));
}

TEST(ColumnsLayout, TurningOnHiddenItemsReloadsTheSideColumnsAndKeepsThePeekAtTheEnd)
{
    // One hidden file lies in home, read by the ancestor column, and one in Inner, read by the
    // peek, so a single switch has to reach both sides of the pane's own column.
    const QString home = QDir::homePath();
    const QString base = home + QStringLiteral("/HiddenCase");
    QDir().mkpath(base + QStringLiteral("/Inner"));
    writeFile(home + QStringLiteral("/.home-secret"), "h");
    writeFile(base + QStringLiteral("/Inner/.inner-secret"), "i");

    auto pane = std::make_shared<PaneState>(base);
    ASSERT_TRUE(loaded(*pane));
    ColumnsLayout layout(pane, {.isFocused = [] { return true; }});
    layout.resize(1000, 420);
    layout.show();
    pane->click(base + QStringLiteral("/Inner"), {});
    ASSERT_TRUE(qobject_cast<FolderColumn*>(layout.peek()));
    ASSERT_EQ(layout.ancestorColumns().size(), 1);
    // The same pointer is used after the switch, so this column must be refilled in place; the
    // peek is fetched again on each poll and may be replaced.
    FolderColumn* homeColumn = layout.ancestorColumns().first();
    // Answers false for a widget that is no folder column or has no listing yet, so it can be
    // polled during a reload. For the same reason both listings are awaited before the checks that
    // a name is absent.
    const auto lists = [](QWidget* widget, const QString& name) {
        const auto* column = qobject_cast<FolderColumn*>(widget);
        if (!column || !column->items())
            return false;
        for (const FileItem& item : *column->items())
            if (item.name == name)
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<FolderColumn*>(layout.peek())->items().has_value(); }));
    ASSERT_TRUE(columnLoaded(homeColumn));
    EXPECT_FALSE(lists(homeColumn, QStringLiteral(".home-secret")));
    EXPECT_FALSE(lists(layout.peek(), QStringLiteral(".inner-secret")));

    pane->setShowHidden(true);
    EXPECT_TRUE(waitUntil([&] { return lists(homeColumn, QStringLiteral(".home-secret")); }));
    EXPECT_TRUE(waitUntil([&] { return lists(layout.peek(), QStringLiteral(".inner-secret")); }));
    // The peek is still the strip's last column, inside the strip.
    QWidget* peek = layout.peek();
    EXPECT_TRUE(peek->isVisible());
    // QRect::right() is x + width - 1, so a peek at 500 that is 250 wide has right() 749 and ends
    // flush with a strip 750 wide. Polled because the strip may be laid out after the rows arrive.
    EXPECT_TRUE(waitUntil([&] {
        return peek->x() > layout.currentColumn()->geometry().right()
               && peek->geometry().right() + 1 == layout.widget()->width();
    }));
    // The secret in home lies outside the base folder and needs its own removal, or later tests
    // would find it in the shared home.
    QDir(base).removeRecursively();
    QFile::remove(home + QStringLiteral("/.home-secret"));
}

TEST(ColumnsLayout, OpeningFromAnAncestorColumnGoesThroughThePanesOpener)
{
    const QString base = QDir::homePath() + QStringLiteral("/OpenCase");
    QDir().mkpath(base + QStringLiteral("/Inner"));
    const QString paper = base + QStringLiteral("/paper.txt");
    writeFile(paper, "p");
    // Handed to nobody: it takes effect by being alive, so it has to exist until the open has been
    // recorded.
    FakeLauncher launcher;
    auto pane = std::make_shared<PaneState>(base + QStringLiteral("/Inner"));
    ItemOpener opener;
    // The layout gets only the pane, so this link is what carries an open from a column to the
    // launcher.
    opener.serve(*pane);
    ASSERT_TRUE(loaded(*pane));
    ColumnsLayout layout(pane, {.isFocused = [] { return true; }});
    layout.resize(1000, 420);
    layout.show();

    FolderColumn* column = layout.ancestorColumns().last();
    ASSERT_EQ(column->folder(), base);
    ASSERT_TRUE(columnLoaded(column));
    // A name that is not found gives the list's size as index, which the assertion below rejects.
    const int index = int(std::find_if(column->items()->cbegin(), column->items()->cend(),
                                       [](const FileItem& item) { return item.name == QStringLiteral("paper.txt"); })
                          - column->items()->cbegin());
    ASSERT_LT(index, column->items()->size());
    // Emitted without a click before it, so the move to the parent folder and the selection must
    // follow from the open alone.
    emit column->itemDoubleClicked(index);
    EXPECT_EQ(launcher.opened, QStringList{paper});
    EXPECT_EQ(pane->url(), base);
    // Set equality asks for the paper and nothing else to be selected, once the parent folder has
    // finished loading.
    EXPECT_TRUE(waitUntil([&] { return !pane->isLoading() && pane->selection() == QSet<QString>{paper}; }));
    QDir(base).removeRecursively();
}
