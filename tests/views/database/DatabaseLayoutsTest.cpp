#include "views/database/AddColumnButton.h"
#include "views/database/BoardView.h"
#include "views/database/CalendarView.h"
#include "views/database/DatabaseBar.h"
#include "views/database/GalleryCover.h"
#include "views/database/GalleryView.h"
#include "views/database/NameCell.h"
#include "views/database/OptionsEditor.h"
#include "views/database/PropertyDrop.h"
#include "views/database/TableGrid.h"
#include "views/database/TableLayout.h"
#include "views/database/TableRow.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/properties/FileProperties.h"
#include "services/themes/Theme.h"
#include "services/thumbnails/ThumbnailCache.h"
#include "support/UndoManager.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/popovers/PopupSection.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filelist/FileList.h"
#include "views/filelist/rows/RenameField.h"
#include "views/filters/FilterChips.h"
#include "views/filters/FilterRow.h"
#include "views/header/ChipMenu.h"
#include "views/icons/Thumbnail.h"
#include "views/properties/OptionRow.h"

#include "FileWork.h"
#include "EventLoop.h"
#include "LayoutColumns.h"
#include "NotesFolder.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUuid>
#include <atomic>
#include <gtest/gtest.h>

namespace {

class DatabaseLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.undoManager = &undo;
        FileProperties::setFailureDialog([this](const QString& title, const QString&, const QString&) {
            failures.append(title);
        });
    }
    void TearDown() override { FileProperties::setFailureDialog({}); }

    static FileProperties& store() { return FileProperties::shared(); }
    PaneState& pane() { return *window.activeTab()->activePane(); }
    QString path(const QString& name) const { return notes.path(name); }

    void show(const QString& layout, const std::function<void(FileProperties::FolderColumns&)>& settings = {})
    {
        store().update(notes.folder(), [&](FileProperties::FolderColumns& columns) {
            columns.shown = {"status", "due", "rank"};
            columns.types.insert("status", PropertyType::select);
            columns.types.insert("due", PropertyType::date);
            columns.options.insert("status", {"Todo", "Doing", "Done"});
            columns.layout = layout;
            if (settings)
                settings(columns);
        });
        // Files the test added after the pane first read its folder are listed too.
        pane().load({}, false);
        ASSERT_TRUE(loaded(pane()));
        pane().setViewMode(ViewMode::table);
        ASSERT_TRUE(loaded(pane()));
        showList();
        host = list->findChild<TableLayout*>();
        ASSERT_TRUE(host);
        ASSERT_TRUE(waitUntil([&] { return store().values().contains(path("Alpha.md")); }));
        host->refresh();
        QApplication::processEvents();
    }
    // The pane's file list, shown and active at the table's size.
    void showList()
    {
        list = std::make_unique<FileList>(window, window.activeTab()->activePane(), focus);
        list->resize(1100, 800);
        list->show();
        QApplication::setActiveWindow(list.get());
        QApplication::processEvents();
    }
    // What the store holds once the edits' writes have answered.
    std::optional<PropertyValue> value(const QString& name, const QString& key)
    {
        EXPECT_TRUE(fileWorkDone());
        const FileProperties::Properties properties = store().values().value(path(name));
        if (!properties.contains(key))
            return std::nullopt;
        return properties.value(key);
    }
    QStringList names(const QList<FileItem>& items) const
    {
        QStringList names;
        for (const FileItem& item : items)
            names.append(item.name);
        return names;
    }
    BoardLane* lane(const std::optional<QString>& option)
    {
        for (BoardLane* lane : host->board()->lanes())
            if (lane->option() == option)
                return lane;
        return nullptr;
    }

    // Notes with a status, a due date and a rank.
    NotesFolder notes{{"Alpha.md", "---\nstatus: Doing\ndue: 2026-03-15\nrank: 3\n---\nAlpha text\n"},
                      {"Beta.md", "---\nstatus: Done\ndue: 2026-03-15T09:30\n---\nB\n"},
                      {"Gamma.md", "---\nstatus: done\ndue: 2026-3-15\n---\nC\n"},
                      {"Delta.md", "D\n"}};
    WindowState window{notes.folder()};
    WindowFocus focus;
    UndoManager undo;
    QStringList failures;
    std::unique_ptr<FileList> list;
    TableLayout* host = nullptr;
};

} // namespace

TEST(DatabaseLayoutRules, CardRowsAndFits)
{
    const QList<FileItem> items{layoutItem("/f/a"), layoutItem("/f/b"), layoutItem("/f/c"), layoutItem("/f/d"),
                                layoutItem("/f/e"), layoutItem("/f/f"), layoutItem("/f/g")};

    // Card rows: the first four columns with a value; checkboxes only when checked.
    QList<PropertyColumn> columns;
    FileProperties::Properties props;
    for (const QString key : {"a", "b", "c", "d", "e", "f"}) {
        columns.append(layoutColumn(key, PropertyType::text));
        props[key] = PropertyValue::text(key);
    }
    props["b"] = PropertyValue::text("");
    QStringList keys;
    for (const CardProperties::Row& row : CardProperties::rows(props, columns))
        keys.append(row.column.key);
    EXPECT_EQ(keys, (QStringList{"a", "c", "d", "e"}));
    const struct {
        PropertyValue value;
        bool shown;
    } boxes[] = {{PropertyValue::text("Yes"), true},  {PropertyValue::text("X"), true},  {PropertyValue::boolean(true), true},
                 {PropertyValue::number(0), false},   {PropertyValue::boolean(false), false}, {PropertyValue::text("no"), false}};
    for (const auto& box : boxes)
        EXPECT_EQ(CardProperties::rows({{"done", box.value}}, {layoutColumn("done", PropertyType::checkbox)}).size(),
                  box.shown ? 1 : 0) << box.value.textView().toStdString();

    // Chips of a day cell: (h − 30) ÷ 22 slots, the last one for the more line when needed.
    const struct {
        int height;
        int count;
        std::pair<int, int> fit;
    } fits[] = {{84, 0, {0, 0}}, {84, 2, {2, 0}}, {84, 3, {1, 2}}, {84, 10, {1, 9}}, {120, 4, {4, 0}}, {120, 5, {3, 2}}, {40, 1, {0, 1}}};
    for (const auto& f : fits)
        EXPECT_EQ(CalendarDay::fit(f.height, f.count), f.fit) << f.height << " " << f.count;

    // Gallery columns: one below 460 points, then one more every 222.
    const std::pair<double, int> widths[] = {{0, 1}, {459, 1}, {460, 2}, {681, 2}, {682, 3}, {1126, 5}};
    for (const auto& [width, count] : widths)
        EXPECT_EQ(GalleryView::columnCount(width), count) << width;

    // Drops keep the listed files only, in drop order, by their standardized paths.
    const QList<QUrl> dropped{QUrl::fromLocalFile("/elsewhere/x"), QUrl::fromLocalFile("/f/./c"), QUrl("https://a.b/c"),
                              QUrl::fromLocalFile("/f/a")};
    EXPECT_EQ(PropertyDrop::listed(dropped, items), (QStringList{"/f/c", "/f/a"}));
}

TEST_F(DatabaseLayouts, BarSwitchesLayoutsAndGroupsTheBoard)
{
    show(QString());
    DatabaseBar& bar = *host->bar();
    ASSERT_EQ(bar.tabs().size(), 4);
    EXPECT_TRUE(host->grid());
    EXPECT_FALSE(bar.groupMenu());
    const QStringList layouts{"board", "gallery", "calendar"};
    for (int i = 1; i < 4; ++i) {
        QTest::mouseClick(bar.tabs()[i], Qt::LeftButton);
        EXPECT_EQ(store().columns(notes.folder()).layout, layouts[i - 1]);
        host->refresh();
        EXPECT_TRUE(bar.tabs()[i]->isOn());
        EXPECT_EQ(bar.groupMenu() != nullptr, i == 1);
    }
    EXPECT_TRUE(host->calendar());
    EXPECT_FALSE(host->board());
    QTest::mouseClick(bar.tabs()[0], Qt::LeftButton);
    EXPECT_EQ(store().columns(notes.folder()).layout, std::nullopt);

    // On the board, "Group by" names the grouping key and stores the choice.
    store().update(notes.folder(), [](FileProperties::FolderColumns& settings) {
        settings.layout = "board";
        settings.shown.append("phase");
        settings.types.insert("phase", PropertyType::select);
    });
    host->refresh();
    ASSERT_TRUE(bar.groupMenu());
    EXPECT_EQ(bar.groupMenu()->title(), "Group by status");
    EXPECT_EQ(bar.groupMenu()->labels(), (QStringList{"status", "phase"}));
}

TEST_F(DatabaseLayouts, BoardLanesTakeDroppedCardsWithOneUndo)
{
    notes.write("Broken.md", QByteArray("---\nstatus: Todo\n---\n\xff\xfe"));
    show("board");
    BoardView& board = *host->board();
    // The declared options, then the value found on Gamma, which matches no option exactly.
    ASSERT_EQ(board.lanes().size(), 5);
    EXPECT_EQ(board.lanes()[0]->headerText(), "No status");
    EXPECT_EQ(board.lanes()[4]->option(), "done");
    EXPECT_EQ(names(lane("Doing")->items()), QStringList{"Alpha.md"});
    EXPECT_EQ(names(lane("Done")->items()), QStringList{"Beta.md"});
    // A note that is not UTF-8 shows no values: it sits in the lane without one.
    EXPECT_EQ(names(lane(std::nullopt)->items()), (QStringList{"Broken.md", "Delta.md"}));
    ASSERT_TRUE(lane("Doing")->card(path("Alpha.md")));
    EXPECT_EQ(lane("Doing")->card(path("Alpha.md"))->title(), "Alpha");

    // A drop event carrying Alpha and a file from elsewhere moves Alpha alone, with one undo step.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path("Alpha.md")), QUrl::fromLocalFile("/tmp/elsewhere.md")});
    BoardLane* done = lane("Done");
    QDropEvent event(QPointF(20, 20), Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, {});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(done, &enter);
    EXPECT_TRUE(done->dropTarget()->isDropTarget());
    QApplication::sendEvent(done, &event);
    EXPECT_FALSE(done->dropTarget()->isDropTarget());
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(value("Alpha.md", "status"), PropertyValue::text("Done"));
    QApplication::processEvents();
    host->refresh();
    EXPECT_EQ(names(lane("Done")->items()), (QStringList{"Alpha.md", "Beta.md"}));
    EXPECT_EQ(undo.undoActionName(), "Set status");
    undo.closeImplicitGroup();
    undo.undo();
    EXPECT_EQ(value("Alpha.md", "status"), PropertyValue::text("Doing"));
    delete data;

    // Only outside files: refused, nothing written.
    EXPECT_FALSE(lane("Done")->dropTarget()->drop({QUrl::fromLocalFile("/tmp/elsewhere.md")}));
    // The lane without a value removes it.
    EXPECT_TRUE(lane(std::nullopt)->dropTarget()->drop({QUrl::fromLocalFile(path("Beta.md"))}));
    EXPECT_EQ(value("Beta.md", "status"), std::nullopt);
    EXPECT_EQ(FileProperties::readStored(path("Beta.md")).value("status", PropertyValue::text("gone")), PropertyValue::text("gone"));

    // A write that fails (the note is not UTF-8) leaves the card where it was and says so.
    host->refresh();
    ASSERT_TRUE(lane(std::nullopt)->card(path("Broken.md")));
    EXPECT_TRUE(lane("Done")->dropTarget()->drop({QUrl::fromLocalFile(path("Broken.md"))}));
    ASSERT_TRUE(fileWorkDone());
    EXPECT_EQ(failures, QStringList{"Couldn't set “status”"});
    host->refresh();
    EXPECT_TRUE(lane(std::nullopt)->card(path("Broken.md")));
    EXPECT_FALSE(lane("Done")->card(path("Broken.md")));

    // "New" in a lane makes a note carrying the lane's option.
    QTest::mouseClick(lane("Doing")->newButton(), Qt::LeftButton);
    ASSERT_TRUE(fileWorkDone());
    ASSERT_TRUE(QFile::exists(path("Untitled.md")));
    EXPECT_EQ(FileProperties::readStored(path("Untitled.md")).value("status"), PropertyValue::text("Doing"));
}

TEST_F(DatabaseLayouts, BoardWithoutSelectAddsStatus)
{
    show("board", [](FileProperties::FolderColumns& settings) {
        settings.shown = {"status", "rank"};
        settings.types.insert("status", PropertyType::text);
        settings.options.insert("status", {});
        settings.groupBy = "rank";
    });
    BoardView& board = *host->board();
    ASSERT_TRUE(board.emptyState()->isVisible());
    QTest::mouseClick(board.emptyState()->button(), Qt::LeftButton);
    const FileProperties::FolderColumns settings = store().columns(notes.folder());
    EXPECT_EQ(settings.shown, (QStringList{"status", "rank"}));
    EXPECT_EQ(settings.types.value("status"), PropertyType::select);
    EXPECT_TRUE(settings.options.value("status").isEmpty());   // a stored list is kept
    EXPECT_EQ(settings.groupBy, "rank");
    host->refresh();
    EXPECT_FALSE(board.emptyState()->isVisible());
    EXPECT_FALSE(board.lanes().isEmpty());
}

TEST_F(DatabaseLayouts, CardsFollowSelectionAndRenaming)
{
    show("board");
    BoardCard* card = lane("Doing")->card(path("Alpha.md"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->fill(), Theme::elevated.color());
    ASSERT_EQ(card->properties()->shownRows().size(), 2);   // due and rank; status groups
    EXPECT_EQ(card->properties()->shownRows()[0].column.key, "due");

    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(pane().selection(), QSet<QString>{path("Alpha.md")});
    EXPECT_TRUE(card->state().isSelected);
    pane().setRenaming(path("Alpha.md"));
    QApplication::processEvents();
    ASSERT_TRUE(card->renameField());
    EXPECT_EQ(card->renameField()->text(), "Alpha.md");
    pane().setRenaming(std::nullopt);
    QApplication::processEvents();
    EXPECT_FALSE(card->renameField());
    // A card leaving its lane while its name is edited: hiding the field ends
    // the rename, which places the lane's cards again while the lane lets the card go.
    pane().setRenaming(path("Alpha.md"));
    QApplication::processEvents();
    ASSERT_TRUE(card->renameField());
    card->renameField()->setFocus();
    QApplication::processEvents();
    FileProperties::shared().set(QStringLiteral("status"), PropertyValue::text("Done"), {path("Alpha.md")}, &undo);
    ASSERT_TRUE(fileWorkDone());
    host->refresh();
    QApplication::processEvents();
    EXPECT_EQ(names(lane("Done")->items()), (QStringList{"Alpha.md", "Beta.md"}));
    EXPECT_FALSE(lane("Doing")->card(path("Alpha.md")));
}

TEST_F(DatabaseLayouts, CheckedBoxOnACardShowsItsMark)
{
    notes.write("Check.md", "---\nstatus: Doing\ndone: yes\n---\nC\n");
    show("board", [](FileProperties::FolderColumns& settings) {
        settings.shown = {"status", "done"};
        settings.types.insert("done", PropertyType::checkbox);
    });
    BoardCard* card = lane("Doing")->card(path("Check.md"));
    ASSERT_TRUE(card);
    CardProperties& properties = *card->properties();
    ASSERT_EQ(properties.shownRows().size(), 1);
    ASSERT_EQ(properties.shownRows()[0].column.key, "done");
    // The filled square with its check stands before the key, in the key's colour.
    const QImage drawn = properties.grab().toImage();
    const QFont small = CardProperties::font();
    const qreal side = ControlStyle::symbolSide(small.pointSizeF() > 0 ? small.pointSizeF() : small.pixelSize());
    const QColor colour = Theme::textSecondary.color();
    int marked = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < int(side * drawn.devicePixelRatio()) - 1; ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            marked += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                          + std::abs(pixel.blue() - colour.blue()) < 40;
        }
    EXPECT_GT(marked, side * side / 4) << "no mark before the key";
}

TEST_F(DatabaseLayouts, BoardBuildsOnlyTheCardsNearTheShownPart)
{
    for (int i = 0; i < 60; ++i)
        notes.write(QStringLiteral("Task %1.md").arg(i, 2, 10, QLatin1Char('0')), "---\nstatus: Todo\nrank: 1\n---\nT\n");
    notes.write("Task with a name long enough to wrap onto a second line of the card.md", "---\nstatus: Todo\n---\nT\n");
    show("board");
    BoardLane& todo = *lane("Todo");
    ASSERT_EQ(todo.items().size(), 61);
    const qsizetype built = todo.cards().size();
    EXPECT_GT(built, 3);
    EXPECT_LT(built, 61);
    EXPECT_FALSE(todo.card(todo.items().last().url));
    // A card measured without being built is as tall as the built card.
    const QList<PropertyColumn> others{layoutColumn("due", PropertyType::date), layoutColumn("rank", PropertyType::number)};
    const auto measuredAsBuilt = [&] {
        for (BoardCard* card : todo.cards()) {
            const int width = card->width();
            EXPECT_EQ(BoardCard::height(card->item(), others, width), card->heightForWidth(width)) << card->title().toStdString();
            EXPECT_EQ(card->geometry(), todo.cardRect(todo.items().indexOf(card->item())));
        }
    };
    measuredAsBuilt();
    EXPECT_GT(todo.newButton()->geometry().top(), todo.cardRect(60).bottom());

    // Scrolling to the end builds the last cards and lets the first ones go.
    QScrollBar* bar = host->board()->scroller()->verticalScrollBar();
    QApplication::processEvents();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(todo.card(todo.items().last().url));
    EXPECT_FALSE(todo.card(todo.items().first().url));
    EXPECT_LT(todo.cards().size(), 61);
    measuredAsBuilt();
    // A card scrolled into view still follows the selection.
    BoardCard* last = todo.card(todo.items().last().url);
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_TRUE(last->state().isSelected);
}

TEST_F(DatabaseLayouts, GalleryPublishesItsColumnsForRowMoves)
{
    for (int i = 0; i < 6; ++i)
        notes.write(QStringLiteral("More %1.md").arg(i), "x\n");
    show("gallery");
    GalleryView& gallery = *host->gallery();
    list->resize(700, 800);
    QApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return gallery.measuredWidth() > 0; }));
    const int columns = GalleryView::columnCount(gallery.measuredWidth());
    EXPECT_EQ(pane().gridColumns(), columns);
    EXPECT_GE(columns, 2);
    ASSERT_TRUE(gallery.newCard());
    GalleryCard* first = gallery.card(gallery.items().first().url);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->showsIcon());
    ASSERT_TRUE(waitUntil([&] { return first->cover()->look() == GalleryCover::Look::text; }));

    // Down moves the cursor by a row of cards.
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(list->handleKey({Qt::Key_Down, {}, {}, false}));
    EXPECT_EQ(pane().cursor(), gallery.items()[columns].url);

    // A new width that changes the count publishes it again.
    list->resize(1200, 800);
    ASSERT_TRUE(waitUntil([&] { return pane().gridColumns() == GalleryView::columnCount(gallery.measuredWidth()); }));
    EXPECT_GT(pane().gridColumns(), columns);

    // The "New" card asks for a note with no values.
    QTest::mouseClick(gallery.newCard(), Qt::LeftButton);
    ASSERT_TRUE(fileWorkDone());
    EXPECT_TRUE(QFile::exists(path("Untitled.md")));
}

TEST_F(DatabaseLayouts, GalleryScrolledFarReusesCardsThatShowTheirOwnEntries)
{
    for (int i = 0; i < 80; ++i)
        notes.write(QStringLiteral("Page %1.md").arg(i, 2, 10, QLatin1Char('0')),
                    QStringLiteral("Words of page %1\n").arg(i, 2, 10, QLatin1Char('0')).toUtf8());
    show("gallery");
    GalleryView& gallery = *host->gallery();
    ASSERT_TRUE(waitUntil([&] { return gallery.verticalScrollBar()->maximum() > 0; }));
    const qsizetype built = gallery.findChildren<GalleryCard*>().size();
    QScrollBar* bar = gallery.verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QApplication::processEvents();
    }
    // Cards that left show the entries that came near: no card is built per entry.
    const QList<GalleryCard*> cards = gallery.findChildren<GalleryCard*>();
    EXPECT_LE(cards.size(), built + TiledView::spareLimit);
    EXPECT_LT(cards.size(), gallery.items().size());

    // Each card near the end shows its own entry, and its cover that entry's words, never an earlier one's.
    const FileItem& last = gallery.items().last();
    GalleryCard* card = gallery.card(last.url);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->item().url, last.url);
    EXPECT_EQ(card->cover()->item().url, last.url);
    ASSERT_TRUE(waitUntil([&] { return card->cover()->look() == GalleryCover::Look::text; }));
    const QString own = QFileInfo(last.url).completeBaseName();
    EXPECT_EQ(card->cover()->excerpt(), QStringLiteral("Words of %1").arg(own.toLower()));
    for (GalleryCard* shown : cards) {
        if (!shown->isVisible() || shown->cover()->look() != GalleryCover::Look::text)
            continue;
        EXPECT_TRUE(shown->cover()->excerpt()->endsWith(QFileInfo(shown->item().url).completeBaseName().mid(5)))
            << shown->item().url.toStdString();
    }
}

TEST(GalleryCovers, AnswersForAnOlderKeyAreDropped)
{
    TempTree tree(QStringLiteral("photo.png = x\nfolder/\nnote.md = Plain words here\npictured.md = ![p](photo.png)\n"));
    std::atomic<bool> release{false};
    std::atomic<int> requests{0};
    ThumbnailCache cache([&](const QString&, int, const CancelFlag&) {
        const int request = ++requests;
        if (request == 1)
            while (!release)
                QThread::msleep(1);
        QImage image(request, request, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    });
    Thumbnail::setCache(&cache);

    FileItem photo(tree.path("photo.png"));
    ASSERT_EQ(photo.category, FileCategory::image);
    GalleryCover cover(photo);
    cover.resize(220, GalleryCover::coverHeight);
    cover.show();
    ASSERT_TRUE(waitUntil([&] { return requests == 1; }));
    // The file changes while its first picture is on its way.
    photo.modified = photo.modified.addSecs(60);
    cover.setItem(photo);
    ASSERT_TRUE(waitUntil([&] { return cover.image().has_value(); }));
    EXPECT_EQ(cover.image()->width(), 2);
    release = true;
    cache.waitForDone();
    QTest::qWait(50);
    EXPECT_EQ(cover.image()->width(), 2);
    EXPECT_EQ(cover.look(), GalleryCover::Look::picture);
    EXPECT_TRUE(GalleryCover::isPicture(photo));

    // A folder asks for nothing; a note without a picture shows its words.
    GalleryCover folder(FileItem(tree.path("folder")));
    folder.show();
    GalleryCover note(FileItem(tree.path("note.md")));
    note.show();
    ASSERT_TRUE(waitUntil([&] { return note.look() == GalleryCover::Look::text; }));
    EXPECT_EQ(note.excerpt(), "Plain words here");
    EXPECT_EQ(folder.look(), GalleryCover::Look::symbol);
    EXPECT_EQ(requests, 2);
    // A note with a picture shows it, the picture's date looked up on the pool.
    GalleryCover pictured(FileItem(tree.path("pictured.md")));
    pictured.show();
    ASSERT_TRUE(waitUntil([&] { return pictured.look() == GalleryCover::Look::picture; }));
    Thumbnail::setCache(nullptr);
    cache.waitForDone();
}

TEST(GalleryCovers, ExcerptShowsEachLineOfTheNoteOnItsOwn)
{
    TempTree tree(QStringLiteral("folder/\n"));
    QFile file(tree.path("note.md"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# Title\nFirst\n\nSecond\n");
    file.close();
    GalleryCover note{FileItem(tree.path("note.md"))};
    note.resize(220, GalleryCover::coverHeight);
    note.show();
    ASSERT_TRUE(waitUntil([&] { return note.look() == GalleryCover::Look::text; }));
    ASSERT_EQ(note.excerpt(), "First\nSecond");
    // Two short lines, one under the other: two bands of ink, not one line "First Second".
    const QImage drawn = note.grab().toImage();
    const qreal ratio = drawn.devicePixelRatio();
    const QColor ground = drawn.pixelColor(drawn.width() / 2, drawn.height() - int(4 * ratio));
    const auto inked = [&](int y) {
        for (int x = int(GalleryCover::textInset * ratio); x < drawn.width() - int(GalleryCover::textInset * ratio); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            if (std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green())
                    + std::abs(pixel.blue() - ground.blue()) > 90)
                return true;
        }
        return false;
    };
    int bands = 0;
    bool previous = false;
    for (int y = int(GalleryCover::textInset * ratio / 2); y < drawn.height() - int(8 * ratio); ++y) {
        const bool ink = inked(y);
        bands += ink && !previous;
        previous = ink;
    }
    EXPECT_EQ(bands, 2);
}

TEST_F(DatabaseLayouts, CalendarPlacesMovesAndCreatesByDay)
{
    show("calendar");
    CalendarView& calendar = *host->calendar();
    const QDate now = QDate::currentDate();
    calendar.step((2026 - now.year()) * 12 + 3 - now.month());
    EXPECT_EQ(calendar.month().month(), 3);
    EXPECT_EQ(calendar.title(), QLocale().toString(QDate(2026, 3, 1), "MMMM yyyy"));
    ASSERT_EQ(calendar.days().size(), 42);
    CalendarDay* fifteenth = calendar.day("2026-03-15");
    ASSERT_TRUE(fifteenth);
    EXPECT_EQ(names(fifteenth->items()), (QStringList{"Alpha.md", "Beta.md"}));
    EXPECT_EQ(calendar.undatedText(), "2 without a due");
    EXPECT_FALSE(calendar.propertyMenu());
    EXPECT_EQ(calendar.weekdayNames().size(), 7);

    // A chip dragged to another day takes that day; undo gives the old one back.
    CalendarDay* twentieth = calendar.day("2026-03-20");
    ASSERT_TRUE(twentieth->dropTarget()->drop({QUrl::fromLocalFile(path("Beta.md"))}));
    EXPECT_EQ(value("Beta.md", "due"), PropertyValue::text("2026-03-20"));
    host->refresh();
    EXPECT_EQ(names(calendar.day("2026-03-20")->items()), QStringList{"Beta.md"});
    undo.closeImplicitGroup();
    undo.undo();
    EXPECT_EQ(value("Beta.md", "due"), PropertyValue::text("2026-03-15T09:30"));
    EXPECT_FALSE(twentieth->dropTarget()->drop({QUrl::fromLocalFile("/tmp/other.md")}));

    // Months step by the header's arrows.
    QTest::mouseClick(calendar.previousButton(), Qt::LeftButton);
    QTest::mouseClick(calendar.previousButton(), Qt::LeftButton);
    EXPECT_EQ(calendar.month().month(), 1);
    calendar.step(-2);
    QTest::mouseClick(calendar.nextButton(), Qt::LeftButton);
    // (The month is held as a day in it: today's day of the month, whatever it is.)
    EXPECT_EQ(std::pair(calendar.month().year(), calendar.month().month()), std::pair(2025, 12));
    QTest::mouseClick(calendar.todayButton(), Qt::LeftButton);
    EXPECT_EQ(calendar.month(), QDate::currentDate());

    // The plus of a day makes a note dated that day.
    CalendarDay* first = calendar.days()[10];
    EXPECT_FALSE(first->plusButton()->isVisible());
    QEnterEvent enter(QPointF(30, 40), QPointF(30, 40), QPointF(30, 40));
    QApplication::sendEvent(first, &enter);
    ASSERT_TRUE(first->plusButton()->isVisible());
    QTest::mouseClick(first->plusButton(), Qt::LeftButton);
    ASSERT_TRUE(fileWorkDone());
    ASSERT_TRUE(QFile::exists(path("Untitled.md")));
    EXPECT_EQ(FileProperties::readStored(path("Untitled.md")).value("due"), PropertyValue::text(first->dayKey()));
}

TEST_F(DatabaseLayouts, CalendarDaysShowWhatFitsAndListTheRest)
{
    for (int i = 0; i < 5; ++i)
        notes.write(QStringLiteral("Extra %1.md").arg(i), "---\ndue: 2026-03-15\n---\n");
    show("calendar", [](FileProperties::FolderColumns& settings) {
        settings.shown.append("start");
        settings.types.insert("start", PropertyType::date);
    });
    CalendarView& calendar = *host->calendar();
    const QDate now = QDate::currentDate();
    calendar.step((2026 - now.year()) * 12 + 3 - now.month());
    ASSERT_TRUE(calendar.propertyMenu());
    EXPECT_EQ(calendar.propertyMenu()->title(), "By due");
    CalendarDay* day = calendar.day("2026-03-15");
    ASSERT_EQ(day->items().size(), 7);
    day->resize(day->width(), 84);
    ASSERT_EQ(day->chips().size(), 1);
    ASSERT_TRUE(day->moreButton()->isVisible());
    EXPECT_EQ(day->moreButton()->text(), "6 more");
    QTest::mouseClick(day->moreButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return day->popover()->panel() != nullptr; }));
    EXPECT_EQ(day->popover()->panel()->findChildren<CalendarChip*>().size(), 7);
    const auto sections = day->popover()->panel()->findChildren<PopupSection*>();
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0]->title(), QLocale().toString(QDate(2026, 3, 15), QLocale::LongFormat));
    day->popover()->setPresented(false);

    CalendarChip* chip = day->chips().first();
    EXPECT_EQ(chip->title(), "Alpha");
    EXPECT_EQ(chip->symbol(), "doc.text");
    // Selected in a pane without the keyboard: the unfocused selection, the icon in the text colour.
    chip->setState(true, false);
    EXPECT_EQ(chip->fill(), Theme::selectionUnfocused.color());
    EXPECT_EQ(chip->symbolColor(), Theme::text.color());
}

TEST_F(DatabaseLayouts, CalendarChipRenamesInPlace)
{
    show("calendar");
    CalendarView& calendar = *host->calendar();
    const QDate now = QDate::currentDate();
    calendar.step((2026 - now.year()) * 12 + 3 - now.month());
    const auto chipOf = [&](const QString& name) -> CalendarChip* {
        for (CalendarChip* chip : calendar.day("2026-03-15")->chips())
            if (chip->item().name == name)
                return chip;
        return nullptr;
    };
    const auto fieldOf = [&](const QString& name) { return chipOf(name)->renameField(); };

    // Rename starts on the selected chip: the field shows the full name and takes the keyboard.
    QTest::mouseClick(chipOf("Alpha.md"), Qt::LeftButton);
    ASSERT_EQ(pane().selection(), QSet<QString>{path("Alpha.md")});
    window.beginRename();
    QPointer<RenameField> field = fieldOf("Alpha.md");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "Alpha.md");
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(waitUntil([&] { return field->hasFocus(); }));

    // Escape ends it with nothing renamed and gives the list the keyboard back.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(pane().renaming(), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return !fieldOf("Alpha.md") && list->hasFocus(); }));
    EXPECT_TRUE(QFile::exists(path("Alpha.md")));

    // A typed name and Return rename the file.
    window.beginRename();
    field = fieldOf("Alpha.md");
    ASSERT_TRUE(field);
    field->selectAll();
    QTest::keyClicks(field, "Omega.md");
    QTest::keyClick(field, Qt::Key_Return);
    // The field closes at once; the file is renamed on the pool.
    EXPECT_EQ(pane().renaming(), std::nullopt);
    ASSERT_TRUE(fileWorkDone());
    EXPECT_TRUE(QFile::exists(path("Omega.md")));
    EXPECT_FALSE(QFile::exists(path("Alpha.md")));
}

TEST_F(DatabaseLayouts, RenameOfAnItemTheLayoutDoesNotShowEndsAtOnce)
{
    // Delta has no date: the calendar shows it nowhere, so no field can stand in for its name.
    show("calendar");
    pane().setSelection({path("Delta.md")});
    pane().setCursor(path("Delta.md"));
    window.beginRename();
    EXPECT_TRUE(waitUntil([&] { return !pane().renaming(); }));
    EXPECT_FALSE(list->findChild<RenameField*>());
    // The list takes its keys again.
    list->setFocus();
    EXPECT_TRUE(list->handleKey({Qt::Key_Up, QString(), Qt::NoModifier, false}));
}

TEST_F(DatabaseLayouts, TableSwitchedToShowsNoHorizontalBarWhenItsColumnsFit)
{
    // The list first; the table comes as Ctrl+4 brings it, into a shown pane.
    store().update(notes.folder(), [](FileProperties::FolderColumns& columns) {
        columns.shown = {"status"};
        columns.types.insert("status", PropertyType::select);
    });
    pane().load({}, false);
    ASSERT_TRUE(loaded(pane()));
    showList();

    // Every frame the table draws is watched, its first one included.
    struct Frames : QObject {
        int grid = 0;
        int bar = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                if (qobject_cast<TableGrid*>(watched))
                    ++grid;
                else if (auto* bar = qobject_cast<QScrollBar*>(watched);
                         bar && bar->orientation() == Qt::Horizontal && qobject_cast<TableGrid*>(bar->parent()))
                    ++this->bar;
            }
            return false;
        }
    } frames;
    qApp->installEventFilter(&frames);
    pane().setViewMode(ViewMode::table);
    EXPECT_TRUE(waitUntil([&] { return frames.grid > 0 && store().values().contains(path("Alpha.md")); }));
    drainEvents();
    qApp->removeEventFilter(&frames);
    TableGrid* grid = list->findChild<TableGrid*>();
    ASSERT_TRUE(grid);
    ASSERT_LT(grid->contentWidth(), grid->QWidget::width());
    EXPECT_EQ(frames.bar, 0);
    EXPECT_FALSE(grid->horizontalBar()->isVisible());
}

// The small controls of the database views carry the program's tooltip,
// and the buttons a view draws itself only where they are drawn: the pointer
// resting on each counts as hovering it, and elsewhere on its view not.
TEST_F(DatabaseLayouts, SmallControlsCarryTheirTooltips)
{
    // A view of its own, laid over the shown list's corner in its window.
    const auto placed = [&](QWidget* view) {
        view->setParent(list.get());
        view->setGeometry(QRect(QPoint(0, 0), view->sizeHint().expandedTo(QSize(320, 40))));
        view->show();
        view->raise();
        QApplication::processEvents();
        return view;
    };
    const auto calendarDay = [&] {
        show("calendar");
        const QDate now = QDate::currentDate();
        host->calendar()->step((2026 - now.year()) * 12 + 3 - now.month());
        QApplication::processEvents();
        return host->calendar()->day("2026-03-15");
    };
    OptionsEditor* editor = nullptr;
    const auto optionsEditor = [&] {
        show("table");
        editor = new OptionsEditor(pane(), host->grid()->columns().first(), &undo);
        placed(editor);
        return editor;
    };
    const PropertyColumn status{"status", PropertyType::select, {"Todo", "Done"}, {}};
    const PropertyFilter filter{QUuid::createUuid(), "status", PropertyFilter::Condition::equals, "Done"};
    struct Case {
        const char* name;
        std::function<QWidget*()> view; // shown in its window
        QString text;
        std::function<QPoint(QWidget*)> area = {}; // a drawn button; else the whole view
        std::function<QPoint(QWidget*)> off = {};  // a point of the view off the drawn button
    };
    const Case cases[] = {
        {"table row's Open button",
         [&]() -> QWidget* { show("table"); return host->grid()->row(0); }, NameCell::openHelp,
         [](QWidget* v) { return static_cast<TableRow*>(v)->openButtonRect().center(); },
         [](QWidget* v) { return static_cast<TableRow*>(v)->cellRect(QString()).topLeft() + QPoint(20, 10); }},
        {"bar's New", [&]() -> QWidget* { show("table"); return host->bar()->newButton(); }, "A new note in this folder"},
        {"table's add button", [&]() -> QWidget* { show("table"); return host->grid()->header()->addButton(); }, "Add a property"},
        {"options editor's add button", [&] { return optionsEditor()->addButton(); }, "Add an option"},
        {"option row's drag handle", [&]() -> QWidget* { optionsEditor(); return editor->rows().first(); },
         "Drag to reorder", [](QWidget* v) { return static_cast<OptionRow*>(v)->handleRect().center(); },
         [](QWidget* v) { return v->rect().center(); }},
        {"gallery card",
         [&]() -> QWidget* {
             show("gallery");
             return host->gallery()->card(path("Alpha.md"));
         },
         "Alpha.md"},
        {"calendar day's plus",
         [&]() -> QWidget* {
             CalendarDay* day = calendarDay();
             QTest::mouseMove(day, QPoint(4, 4));
             return day->plusButton();
         },
         "A new note on this day"},
        {"calendar chip", [&]() -> QWidget* { return calendarDay()->chips().first(); }, "Alpha.md"},
        {"filter row's remove button",
         [&] { return static_cast<FilterRow*>(placed(new FilterRow(pane(), {status}, filter)))->removeButton(); },
         "Remove"},
        {"filter chip's remove button",
         [&] {
             return static_cast<FilterChip*>(placed(new FilterChip(filter, PropertyType::select, {}, {})))->removeButton();
         },
         "Remove this filter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* view = c.view();
        ASSERT_TRUE(view && view->isVisible());
        auto* tooltip = view->findChild<TooltipModifier*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(tooltip);
        EXPECT_EQ(tooltip->text(), c.text);
        QTest::mouseMove(view, c.area ? c.area(view) : view->rect().center());
        EXPECT_TRUE(tooltip->isHovering());
        if (c.off) {
            QTest::mouseMove(view, c.off(view));
            EXPECT_FALSE(tooltip->isHovering());
            QTest::mouseMove(view, c.area(view));
            EXPECT_TRUE(tooltip->isHovering());
        }
    }
}
