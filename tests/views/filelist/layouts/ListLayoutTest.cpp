#include "../FileListHostSupport.h"

#include "records/Listing.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"

namespace {

using ListLayoutTest = FileListHostFixture;

TEST(ListColumnsTest, TheWidthChoosesTheColumns)
{
    struct Case {
        double width;
        bool modified;
        bool size;
    };
    for (const Case& c : {Case{299.5, false, false}, Case{300, false, true}, Case{519.5, false, true}, Case{520, true, true},
                          Case{1000, true, true}}) {
        const ListColumns columns = ListColumns::forWidth(c.width);
        EXPECT_EQ(columns.showsModified, c.modified) << c.width;
        EXPECT_EQ(columns.showsSize, c.size) << c.width;
    }
    // Before the first measurement every column shows.
    EXPECT_EQ(ListColumns(), ListColumns::forWidth(1000));
}

TEST_F(ListLayoutTest, TheMeasuredWidthReachesTheHeaderAndEveryRow)
{
    show(400, 400);
    EXPECT_EQ(list->listWidth(), 400);
    EXPECT_EQ(layout().columnHeader()->columns(), (ListColumns{false, true}));
    FileRow* a = row(QStringLiteral("a.txt"));
    EXPECT_EQ(a->cell().columns, (ListColumns{false, true}));
    EXPECT_TRUE(a->modifiedRect().isEmpty());
    EXPECT_FALSE(a->sizeRect().isEmpty());
    EXPECT_TRUE(layout().columnHeader()->column(SortKey::modified).rect.isEmpty());

    list->resize(250, 400);
    QApplication::processEvents();
    EXPECT_EQ(a->cell().columns, (ListColumns{false, false}));
    EXPECT_TRUE(a->sizeRect().isEmpty());
    list->resize(700, 400);
    QApplication::processEvents();
    EXPECT_EQ(a->cell().columns, (ListColumns{true, true}));
    // The titles stand over their columns.
    EXPECT_EQ(layout().columnHeader()->column(SortKey::modified).rect.left(), a->modifiedRect().left());
    EXPECT_EQ(layout().columnHeader()->column(SortKey::size).rect.right(), a->sizeRect().right());
}

TEST_F(ListLayoutTest, TitlesShowTheSortAndClicksChangeIt)
{
    show();
    ColumnHeader& header = *layout().columnHeader();
    const auto clickTitle = [&](SortKey key) {
        QTest::mouseClick(&header, Qt::LeftButton, {}, header.column(key).rect.center());
    };
    EXPECT_TRUE(header.column(SortKey::name).isActive);
    EXPECT_TRUE(header.column(SortKey::name).isAscending);
    EXPECT_FALSE(header.column(SortKey::modified).isActive);
    EXPECT_EQ(header.column(SortKey::size).text, QStringLiteral("Size"));

    // The active title reverses; another sorts descending by its key.
    clickTitle(SortKey::name);
    EXPECT_FALSE(pane().sortAscending());
    clickTitle(SortKey::size);
    EXPECT_EQ(pane().sortKey(), SortKey::size);
    EXPECT_FALSE(pane().sortAscending());
    EXPECT_TRUE(header.column(SortKey::size).isActive);

    // Grouped by date: Modified is active and descending; a click ends the grouping only.
    pane().setSortAscending(true);
    pane().setGroupByDate(true);
    EXPECT_TRUE(header.column(SortKey::modified).isActive);
    EXPECT_FALSE(header.column(SortKey::modified).isAscending);
    EXPECT_FALSE(header.column(SortKey::size).isActive);
    clickTitle(SortKey::name);
    EXPECT_FALSE(pane().groupByDate());
    EXPECT_EQ(pane().sortKey(), SortKey::size);
    EXPECT_TRUE(pane().sortAscending());
}

TEST_F(ListLayoutTest, DateGroupsGetHeadersAboveTheirFirstRows)
{
    pane().setGroupByDate(true);
    show();
    ASSERT_TRUE(waitUntil([&] { return !pane().headings().isEmpty(); }));
    QApplication::processEvents();
    const int first = pane().headings().firstKey();
    EXPECT_EQ(rows().headed(), pane().headings().keys());
    auto* header = rows().rowWidget(first)->parentWidget()->findChild<DateGroupHeader*>();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->title(), pane().headings().first().title);
    EXPECT_EQ(header->count(), pane().headings().first().count);
    EXPECT_EQ(rows().top(first), 4 + 34);
}

TEST_F(ListLayoutTest, ListingsShowEachItemsFolder)
{
    show();
    EXPECT_EQ(layout().cell(0).place, std::nullopt);
    pane().setListing(Listing{Listing::Kind::recents()});
    const FileList::ListRowCell cell = layout().cell(0);
    ASSERT_TRUE(cell.place);
    EXPECT_EQ(*cell.place, Paths::abbreviatingWithTilde(Paths::parent(cell.item.url)));
}

TEST_F(ListLayoutTest, MovingTheCursorOutOfViewBringsItsRowIntoView)
{
    QString description;
    for (int i = 0; i < 300; ++i)
        description += QStringLiteral("f%1.txt\n").arg(i, 3, 10, QChar(u'0'));
    TempTree many(description);
    pane().navigate(many.root());
    show(600, 300);
    EXPECT_EQ(rows().position(), 0);
    pane().setCursor(many.path(QStringLiteral("f250.txt")));
    QApplication::processEvents();
    EXPECT_GT(rows().position(), 0);
    ASSERT_TRUE(rows().rowWidget(250));
    const QRect shownRow = rows().rowWidget(250)->geometry().translated(rows().rowWidget(250)->parentWidget()->pos());
    EXPECT_GE(shownRow.top(), 0);
    EXPECT_LE(shownRow.bottom(), rows().viewport()->height() - 56);
    // No cursor: the list stays where it is.
    const qreal position = rows().position();
    pane().setCursor(std::nullopt);
    EXPECT_EQ(rows().position(), position);
}

TEST(FileRowTest, NamesSizesAndLooks)
{
    FileRow row;
    row.resize(700, 31);
    FileList::ListRowCell cell;
    cell.item.url = QStringLiteral("/nowhere/empty.txt");
    cell.item.name = QStringLiteral("empty.txt");
    cell.item.size = 0;
    row.setCell(cell);
    EXPECT_EQ(row.sizeText(), QStringLiteral("Zero KB"));
    EXPECT_EQ(row.background(), QColor(Qt::transparent));

    cell.item.size.reset();
    cell.item.brokenTarget = QStringLiteral("/gone");
    row.setCell(cell);
    EXPECT_EQ(row.sizeText(), QString());

    cell.item.brokenTarget.reset();
    cell.isDropTarget = true;
    row.setCell(cell);
    EXPECT_EQ(row.background(), Theme::hover.color());
    cell.isSelected = true;
    cell.isFocused = true;
    row.setCell(cell);
    EXPECT_EQ(row.background(), Theme::selection.color());

    cell.isCut = true;
    cell.item.isHidden = true;
    row.setCell(cell);
    EXPECT_EQ(row.rowOpacity(), 0.5);
}

} // namespace
