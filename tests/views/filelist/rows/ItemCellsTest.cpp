/*
 * Checks how one file item is presented as a list row, a grid tile or a column row, and the text,
 * colour and caption rules behind those forms. The plain rules are called directly with values,
 * while the widgets are driven by drag and key events sent to them in the same thread. Spring
 * loading runs on hand-fired delays, so that its timing needs no real waiting. The last two tests
 * show all three forms together, change a tag or a git status from outside, and look for the child
 * widget that has to appear. They act on the shared tag and git services, so their effects are not
 * confined to the widgets.
 */
#include "services/git/Git.h"
#include "services/preview/MediaInfo.h"
#include "services/tags/FinderTags.h"
#include "services/themes/Theme.h"
#include "views/filelist/FileList.h"
#include "views/filelist/layouts/FileDetails.h"
#include "views/filelist/rows/ColumnRow.h"
#include "views/filelist/rows/FileRow.h"
#include "views/filelist/rows/GridTile.h"
#include "views/filelist/rows/ItemText.h"
#include "views/filelist/rows/RenameField.h"
#include "views/git/GitBadge.h"
#include "views/icons/TagDots.h"
#include "views/icons/Thumbnail.h"

#include "EventLoop.h"
#include "GitTestRepo.h"
#include "ManualDelay.h"
#include "WidgetImages.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The caller picks the category, so a name and a category can disagree on purpose, such as
// "Backup.app" as a plain folder.
FileItem cellEntry(const QString& name, FileCategory category)
{
    return iconEntry(QStringLiteral("/cells/") + name, category);
}

// The caller owns the data. The drag events take only a raw pointer to it, so it has to outlive
// each event it is sent with.
std::unique_ptr<QMimeData> draggedFiles(const QStringList& paths)
{
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    mime->setUrls(urls);
    return mime;
}

// sendEvent delivers before it returns, so the target's state can be checked on the next line. An
// enter has to come before a leave or a drop: QApplication passes those two to the widget that
// accepted the last enter.
void cellDragEnter(QWidget& target, QMimeData* mime)
{
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

void cellDragLeave(QWidget& target)
{
    QDragLeaveEvent event;
    QApplication::sendEvent(&target, &event);
}

// Returns whether the drop was accepted, which is separate from whether the target showed itself
// as one: a file takes a drop without a border.
bool cellDrop(QWidget& target, QMimeData* mime)
{
    QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
    return event.isAccepted();
}

// A list row, a grid tile and a column row of one item, shown and laid out.
struct ShownCells {
    // The tile and the column row get their item on construction, the list row through setCell.
    // None of them has a parent layout, so the row and the column row are sized by hand before
    // showing.
    explicit ShownCells(const FileItem& item)
        : tile({.item = item, .iconSize = 72, .width = 108}), columnRow({.item = item})
    {
        FileList::ListRowCell cell;
        cell.item = item;
        row.setCell(cell);
        row.resize(700, 31);
        columnRow.resize(250, 28);
        for (QWidget* widget : all())
            widget->show();
        // Lets the queued show and layout work run, so that a test starts from settled geometry.
        QApplication::processEvents();
    }
    // Hands out the addresses of members, so the list must not outlive the struct.
    QList<QWidget*> all() { return {&row, &tile, &columnRow}; }

    FileRow row;
    GridTile tile;
    ColumnRow columnRow;
};

} // namespace

// The category decides, not the name: "Backup.app" keeps its suffix as a folder. For an
// application the suffix matches in either case, so "Tool.APP" becomes "Tool".
TEST(ItemText, DisplayNamesDropTheApplicationSuffixOnlyForApplications)
{
    const struct {
        const char* name;
        FileCategory category;
        const char* shown;
    } cases[] = {
        {"Notes.app", FileCategory::app, "Notes"},
        {"Tool.APP", FileCategory::app, "Tool"},
        {"Backup.app", FileCategory::folder, "Backup.app"},
        {"Viewer.app", FileCategory::other, "Viewer.app"},
        {".app", FileCategory::app, ".app"},   // never an empty name
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemText::displayName(cellEntry(QString::fromLatin1(c.name), c.category)), QString::fromLatin1(c.shown));
}

TEST(ItemText, LongNamesKeepTheirStartAndEnd)
{
    // Text widths depend on the font in use, so the checks below look at the line count and the
    // two ends, not at the exact place of a break.
    const QFont font = QApplication::font();
    const QString name = QStringLiteral("a-very-long-file-name-that-goes-on-and-on-and-on-and-on-final.tar.gz");
    // The last two arguments are the width of a line and the most lines allowed. Two is a limit
    // and not a fixed count: "short" below comes back as a single line.
    const QStringList lines = ItemText::wrappedMiddle(name, font, 90, 2);
    ASSERT_EQ(lines.size(), 2);
    // Joining the lines first keeps these checks independent of which line holds the ellipsis.
    EXPECT_TRUE(lines.join(QString()).startsWith(QStringLiteral("a-ve")));
    EXPECT_TRUE(lines.join(QString()).endsWith(QStringLiteral(".tar.gz")));
    EXPECT_TRUE(lines.join(QString()).contains(u'…'));
    EXPECT_EQ(ItemText::wrappedMiddle(QStringLiteral("short"), font, 90, 2), QStringList{QStringLiteral("short")});
    // Here the cut falls at the end instead of the middle. Three copies of the name make it
    // overflow even three lines, so the last line has to end in the ellipsis.
    const QStringList tail = ItemText::wrappedTail(name + name + name, font, 90, 3);
    ASSERT_EQ(tail.size(), 3);
    EXPECT_TRUE(tail.last().endsWith(u'…'));
}

// Judging by the cases, the arguments are selected, active, hovered and under a drag. Selection
// wins over hover and drag, and being active only chooses between the two selection colours.
TEST(ItemCell, BackgroundAndOpacityFollowTheState)
{
    const QColor selection = Theme::selection.color(), unfocused = Theme::selectionUnfocused.color(),
                 hover = Theme::hover.color();
    EXPECT_EQ(ItemCell::background(true, true, false, false), selection);
    EXPECT_EQ(ItemCell::background(true, false, true, false), unfocused);   // hovering keeps the selection colour
    EXPECT_EQ(ItemCell::background(true, true, false, true), selection);
    EXPECT_EQ(ItemCell::background(false, true, true, false), hover);
    EXPECT_EQ(ItemCell::background(false, false, false, true), hover);
    // Being active alone colours nothing: the result is empty, not some default colour.
    EXPECT_FALSE(ItemCell::background(false, true, false, false));
    // The two reasons to fade do not multiply. Either way the item is drawn at half strength, and
    // 0.5 × 0.5 never comes about.
    EXPECT_EQ(ItemCell::opacity(true, true), 0.5);   // not 0.25
    EXPECT_EQ(ItemCell::opacity(false, true), 0.5);
    EXPECT_EQ(ItemCell::opacity(false, false), 1.0);
}

TEST(GridTile, NameTooltipAndFade)
{
    FileItem app = cellEntry(QStringLiteral("Notes.app"), FileCategory::app);
    // Hidden here and cut below, so the tile itself is held to the rule that two reasons fade it
    // only once.
    app.isHidden = true;
    GridTile tile({.item = app, .iconSize = 72, .width = 108, .isCut = true});
    EXPECT_EQ(tile.nameLines(), QStringList{QStringLiteral("Notes")});
    // The label drops the suffix, but the tooltip keeps the full file name, which is otherwise
    // nowhere to be seen on the tile.
    EXPECT_EQ(tile.toolTip(), QStringLiteral("Notes.app"));
    EXPECT_EQ(tile.shownOpacity(), 0.5);
    EXPECT_EQ(tile.width(), 108);

    const QString longName = QStringLiteral("Quarterly-report-with-a-name-much-too-long-for-a-tile-2026.pdf");
    GridTile wrapped({.item = cellEntry(longName, FileCategory::pdf), .iconSize = 72, .width = 108});
    // A name too wide for 108 pixels takes two lines and is cut in the middle, so the year and the
    // extension stay readable. The tooltip holds the whole name.
    ASSERT_EQ(wrapped.nameLines().size(), 2);
    EXPECT_TRUE(wrapped.nameLines().last().endsWith(QStringLiteral("2026.pdf")));
    EXPECT_EQ(wrapped.toolTip(), longName);
    EXPECT_EQ(wrapped.shownOpacity(), 1.0);
}

TEST(GridTile, CaptionsForImagesAndVideosOnly)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    // A real image is needed, because its category and its pixel size are to be found from the
    // file itself.
    ASSERT_TRUE(QImage(64, 48, QImage::Format_RGB32).save(photo));
    FileItem image(photo);
    ASSERT_EQ(image.category, FileCategory::image);
    FileItem pdf = cellEntry(QStringLiteral("doc.pdf"), FileCategory::pdf);

    // Both tiles leave out the icon size and width and so share the defaults. Any difference in
    // height comes from the caption line.
    GridTile pdfTile({.item = pdf});
    GridTile imageTile({.item = image});
    // An image without details keeps an empty caption line: it is as tall as a filled one.
    EXPECT_GT(imageTile.contentHeight(), pdfTile.contentHeight());
    const int heightBefore = imageTile.contentHeight();
    // Nothing has asked for the details yet, so there is no text for the caption.
    EXPECT_FALSE(GridTile::mediaLine(image));

    imageTile.show();   // shown: asks for the details
    // Other items' answers may arrive first: wait for this one's.
    EXPECT_TRUE(QTest::qWaitFor([&] { return GridTile::mediaLine(image).has_value(); }, 5000));
    EXPECT_EQ(GridTile::mediaLine(image), QStringLiteral("64 × 48"));
    // The caption's room was kept from the start, so details that arrive late do not change the
    // tile's height and push its neighbours about.
    EXPECT_EQ(imageTile.contentHeight(), heightBefore);
    // Whether a tile has a caption follows from the category alone; the video named below is never
    // created.
    EXPECT_FALSE(GridTile::showsCaption(pdf));
    EXPECT_TRUE(GridTile::showsCaption(cellEntry(QStringLiteral("clip.mp4"), FileCategory::video)));
}

TEST(GridTile, DropsAndSpringLoading)
{
    // Set up before any tile, so that the delays the tiles make can be found through it and fired
    // by hand.
    ManualDelays delays;
    // The tiles' callbacks write to these by reference, so they are declared first and outlive the
    // tiles.
    QStringList dropped;
    int springs = 0;
    GridTile file({.item = cellEntry(QStringLiteral("a.txt"), FileCategory::text),
                   .onDrop = [&](const QStringList& paths) { dropped = paths; },
                   .onSpring = [&] { ++springs; }});
    auto mime = draggedFiles({QStringLiteral("/src/x"), QStringLiteral("/src/y")});
    cellDragEnter(file, mime.get());
    // A file gives no sign that it is a target, yet it accepts the drop and hands on the paths in
    // their dragged order.
    EXPECT_FALSE(file.isDropTarget());   // no border on a file
    EXPECT_TRUE(cellDrop(file, mime.get()));
    EXPECT_EQ(dropped, (QStringList{QStringLiteral("/src/x"), QStringLiteral("/src/y")}));

    GridTile folder({.item = cellEntry(QStringLiteral("Inbox"), FileCategory::folder), .onSpring = [&] { ++springs; }});
    // The last delay made belongs to the tile built just above, so this has to be read before
    // another one is built.
    ManualDelays::ManualDelay* wait = delays.made().last();
    cellDragEnter(folder, mime.get());
    EXPECT_TRUE(folder.isDropTarget());
    cellDragLeave(folder);   // left early: no spring
    // Firing after the drag has left must open nothing; the leave ends the wait.
    wait->fire();
    EXPECT_EQ(springs, 0);
    // The same delay object serves the second drag, so the pointer taken earlier still controls
    // it. This time the drag is still over the folder when it fires.
    cellDragEnter(folder, mime.get());
    wait->fire();   // rested long enough
    EXPECT_EQ(springs, 1);
    EXPECT_EQ(wait->delay(), std::chrono::milliseconds(750));
}

TEST(ColumnRow, ShowsNameChevronAndState)
{
    ManualDelays delays;
    int springs = 0;
    // A folder that happens to end in ".app" keeps its full name here, as in the other forms.
    ColumnRow folder({.item = cellEntry(QStringLiteral("Build.app"), FileCategory::folder),
                      .isSelected = true,
                      .isActive = true,
                      .onSpring = [&] { ++springs; }});
    folder.resize(250, ColumnRow::rowHeight());
    EXPECT_EQ(folder.height(), 28);
    EXPECT_EQ(folder.shownName(), QStringLiteral("Build.app"));
    EXPECT_EQ(folder.background(), Theme::selection.color());
    // setFields takes a whole new set of fields. What is not named falls back to its default, so
    // the row has no spring callback from here on.
    folder.setFields({.item = folder.fields().item, .isSelected = true, .isActive = false});
    EXPECT_EQ(folder.background(), Theme::selectionUnfocused.color());

    // A selected folder under a drag keeps its colour and gets the border.
    auto mime = draggedFiles({QStringLiteral("/src/x")});
    cellDragEnter(folder, mime.get());
    EXPECT_TRUE(folder.isDropTarget());
    EXPECT_EQ(folder.background(), Theme::selectionUnfocused.color());
    cellDragLeave(folder);
    EXPECT_FALSE(folder.isDropTarget());

    ColumnRow app({.item = cellEntry(QStringLiteral("VIEWER.APP"), FileCategory::app)});
    app.resize(250, 28);
    EXPECT_EQ(app.shownName(), QStringLiteral("VIEWER"));
    // Neither selected nor hovered, so the row has no background colour at all.
    EXPECT_FALSE(app.background());

    const QString longName = QStringLiteral("A very long name of a document that cannot fit in one column.markdown");
    ColumnRow document({.item = cellEntry(longName, FileCategory::text)});
    // The name is cut to the row's width, so the width is set before the shown name is read.
    document.resize(250, 28);
    document.show();
    EXPECT_TRUE(document.shownName().startsWith(QStringLiteral("A very")));
    EXPECT_TRUE(document.shownName().endsWith(QStringLiteral(".markdown")));
    // Start and extension would also match the uncut name; the shorter length proves that
    // something was left out.
    EXPECT_LT(document.shownName().size(), longName.size());

    // A file row under a drag neither lights up nor springs, but a drop is handed on.
    QStringList dropped;
    ColumnRow file({.item = cellEntry(QStringLiteral("a.txt"), FileCategory::text),
                    .onDrop = [&](const QStringList& paths) { dropped = paths; },
                    .onSpring = [&] { ++springs; }});
    cellDragEnter(file, mime.get());
    EXPECT_FALSE(file.isDropTarget());
    EXPECT_FALSE(file.background());
    EXPECT_TRUE(cellDrop(file, mime.get()));
    EXPECT_EQ(dropped, QStringList{QStringLiteral("/src/x")});
    EXPECT_EQ(springs, 0);
}

TEST(ColumnRow, RenamingStartsFromTheFullName)
{
    std::optional<QString> outcome;
    // Needed beside the outcome: an empty outcome is both its starting value and what Escape
    // reports, so only this flag shows that the callback ran.
    bool reported = false;
    ColumnRow row({.item = cellEntry(QStringLiteral("Viewer.app"), FileCategory::app),
                   .isRenaming = true,
                   .onRename = [&](std::optional<QString> name) { outcome = name, reported = true; }});
    row.resize(250, 28);
    ASSERT_TRUE(row.renameField());
    // The field stands in for the label while renaming, so the row draws no name of its own.
    EXPECT_TRUE(row.shownName().isEmpty());
    // The field holds the real file name, though the label would read "Viewer". Editing the label
    // text would lose the suffix without a word.
    EXPECT_EQ(row.renameField()->text(), QStringLiteral("Viewer.app"));
    // The field reports once; the owner then builds the row without it.
    QTest::keyClick(row.renameField(), Qt::Key_Escape);
    EXPECT_TRUE(reported);
    EXPECT_FALSE(outcome);
    // Leaving out isRenaming turns it off, which removes the field and brings the label back.
    row.setFields({.item = row.fields().item});
    EXPECT_FALSE(row.renameField());
    EXPECT_EQ(row.shownName(), QStringLiteral("Viewer"));
}

TEST(FileDetails, FactsInOrderAndTheSizeOnlyWhenKnown)
{
    FileItem text = cellEntry(QStringLiteral("notes.txt"), FileCategory::text);
    text.kind = QStringLiteral("Plain Text");
    // Zero is a known size and still gets its row. The application further down has no size set
    // and gets none, so it has two facts instead of three.
    text.size = 0;
    text.modified = QDateTime::currentDateTimeUtc();
    const auto facts = FileDetails::facts(text);
    ASSERT_EQ(facts.size(), 3);
    EXPECT_EQ(facts[0], std::make_pair(QStringLiteral("Kind"), QStringLiteral("Plain Text")));
    EXPECT_EQ(facts[1].first, QStringLiteral("Size"));
    EXPECT_FALSE(facts[1].second.isEmpty());   // the formatter's text for zero bytes
    EXPECT_EQ(facts[2].first, QStringLiteral("Modified"));
    EXPECT_TRUE(facts[2].second.startsWith(QStringLiteral("Today at"))) << qPrintable(facts[2].second);

    FileItem folderless = cellEntry(QStringLiteral("Viewer.app"), FileCategory::app);
    folderless.modified = QDateTime::currentDateTimeUtc().addDays(-1);
    const auto noSize = FileDetails::facts(folderless);
    ASSERT_EQ(noSize.size(), 2);
    // A kind that was never set keeps its row with an empty text, unlike a missing size, whose row
    // is left out.
    EXPECT_EQ(noSize[0], std::make_pair(QStringLiteral("Kind"), QString()));
    EXPECT_EQ(noSize[1].first, QStringLiteral("Modified"));

    FileDetails details(folderless);
    EXPECT_EQ(details.nameLines(), QStringList{QStringLiteral("Viewer")});
    EXPECT_EQ(details.width(), 300);
    EXPECT_EQ(details.thumbnail()->side(), 160);
}

// A tag given while a row or tile is shown brings its dots into the layout at once.
TEST(ItemCells, TagDotsAppearWhenATagIsGivenWhileShown)
{
    QTemporaryDir dir;
    // A file on disk is needed, because the tag is stored with the file.
    const QString path = dir.filePath(QStringLiteral("tagged.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Read before the tag is given, so dots that show up later can only come from the change being
    // noticed.
    const FileItem item(path);

    ShownCells cells(item);
    const QList<QWidget*> shown = cells.all();
    for (QWidget* widget : shown) {
        // A list row makes its dots only for an item with tags.
        const TagDots* dots = widget->findChild<TagDots*>();
        // Having no dots may mean no widget, a hidden one or one without width; the three forms
        // are free to differ in this.
        EXPECT_TRUE(!dots || !dots->isVisible() || dots->width() == 0) << widget->metaObject()->className();
    }

    const FinderTag red{QStringLiteral("Red"), 6};
    // Toggling fails where the file system cannot hold user attributes, and the test then has
    // nothing to check.
    if (!FinderTags::shared().toggle(red, {path}))
        GTEST_SKIP() << "no user attributes here";
    QApplication::processEvents();
    // A second round handles layout work that the first may have queued.
    QApplication::processEvents();
    for (QWidget* widget : shown) {
        const TagDots* dots = widget->findChild<TagDots*>();
        ASSERT_TRUE(dots) << widget->metaObject()->className();
        EXPECT_TRUE(dots->isVisible()) << widget->metaObject()->className();
        EXPECT_GT(dots->width(), 0) << widget->metaObject()->className();
        // Being visible is not enough: the dots must also lie inside the cell instead of being
        // clipped at its edge.
        EXPECT_TRUE(widget->rect().contains(dots->geometry())) << widget->metaObject()->className();
    }
    // A second toggle takes the tag off again before the folder goes away.
    FinderTags::shared().toggle(red, {path});
}

// A git status that arrives while a row, tile or column row is shown brings
// its letter into the layout, for a tracked file and for a file made since
// the last status alike.
TEST(ItemCells, GitLettersAppearWhenTheStatusArrivesWhileShown)
{
    // The file is committed and then changed, so git reports it as modified and there is a letter
    // to show.
    GitTestRepo repo;
    repo.write(QStringLiteral("tracked.txt"), "one\n");
    repo.commitAll();
    repo.write(QStringLiteral("tracked.txt"), "two\n");
    // The refresh answers later, so this waits up to 20 seconds until a freshly read item has a
    // badge, and returns false if none comes.
    auto refreshed = [&](const QString& relative) {
        Git::shared().refresh(repo.root());
        const FileItem probe(repo.path(relative));
        return waitUntil([&] { return GitBadge::content(probe).has_value(); }, 20000);
    };

    struct Case {
        QString file;
        bool statusBefore; // a status without the file is already held when it is shown
    };
    // The order matters: the first case needs a repository whose status nobody has asked for yet,
    // and the second builds on the status the first one left.
    for (const Case& test : {Case{QStringLiteral("tracked.txt"), false}, Case{QStringLiteral("new.txt"), true}}) {
        SCOPED_TRACE(test.file.toStdString());
        if (test.statusBefore) {
            ASSERT_TRUE(refreshed(QStringLiteral("tracked.txt")));
            repo.write(test.file, "new\n");
        }
        // Read after the write above, so that the new file exists by then.
        const FileItem item(repo.path(test.file));
        // No letter yet, either because no status has arrived or because the one held is older
        // than the file.
        EXPECT_FALSE(GitBadge::content(item));

        ShownCells cells(item);
        const QList<QWidget*> shown = cells.all();

        ASSERT_TRUE(refreshed(test.file));
        QApplication::processEvents();
        for (QWidget* widget : shown) {
            const GitBadge* badge = widget->findChild<GitBadge*>();
            ASSERT_TRUE(badge);
            EXPECT_TRUE(badge->isVisible()) << widget->metaObject()->className();
            // The layout must give the letter its full size; a badge left at its earlier size
            // would be visible but cut off.
            EXPECT_EQ(badge->size(), badge->sizeHint()) << widget->metaObject()->className();
            EXPECT_GT(badge->width(), 0) << widget->metaObject()->className();
            EXPECT_TRUE(widget->rect().contains(badge->geometry())) << widget->metaObject()->className();
        }
    }
}
