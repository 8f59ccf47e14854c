/*
 * Feeds names that look like markup or hold odd characters to the widgets that show them, and
 * compares what is painted with the name as written. The fixture first puts the names on disk, as
 * notes, folders, small files and big files. A table then pairs each place with a function that
 * builds its widget for one name and returns the drawn texts, the tooltip or both, and a single
 * loop runs the table against the names and does the judging. Some entries share the test's pane,
 * preview and space panel, so they change state that later entries meet and must wait for it to
 * settle. Two last checks cover the reading order of a tooltip and the title of a task.
 */
#include "model/pane/PaneState.h"
#include "model/space/SpacePanel.h"
#include "model/space/SpacePanels.h"
#include "records/SavedSearch.h"
#include "services/notes/NoteTasks.h"
#include "services/preview/PhotoDetails.h"
#include "services/properties/PropertyColumn.h"
#include "services/space/Drive.h"
#include "services/space/SpaceScan.h"
#include "services/tags/FinderTags.h"
#include "services/themes/BuiltInThemes.h"
#include "services/themes/ThemeStore.h"
#include "views/content/panel/NoteChip.h"
#include "views/content/panel/PreviewPanel.h"
#include "views/content/viewers/ArchivePreview.h"
#include "views/content/viewers/ContentsList.h"
#include "views/content/viewers/PhotoDetailsBar.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/customize/ThemeCard.h"
#include "views/database/BoardView.h"
#include "views/database/PropertyPopup.h"
#include "views/filelist/EmptyState.h"
#include "views/filelist/FileList.h"
#include "views/filelist/LayoutBrowser.h"
#include "views/filelist/rows/FileRow.h"
#include "views/filelist/rows/GridTile.h"
#include "views/header/Breadcrumbs.h"
#include "views/header/FolderMenu.h"
#include "views/icons/TagDots.h"
#include "views/sidebar/SidebarRows.h"
#include "views/sidebar/SidebarSections.h"
#include "views/space/DriveCard.h"
#include "views/space/SpacePanelView.h"
#include "views/space/TreemapView.h"
#include "views/tasks/TaskRow.h"
#include "views/window/ToastStack.h"

#include "DrawnTexts.h"
#include "EventLoop.h"
#include "OddNames.h"
#include "PaneTestSupport.h"
#include "PanelViewFixture.h"
#include "ShownTooltip.h"
#include "TagAttributeWriter.h"
#include "TestFiles.h"
#include "WidgetImages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What a place shows of a name: the texts it draws and the text of its
// platform tooltip, if it has one there.
struct PlaceShows {
    // Empty when the place draws no name of its own; the loop then relies on the tooltip alone.
    QStringList drawn;
    // Unset means there is no tooltip to judge. A set but empty string is judged, and fails
    // because it lacks the name.
    std::optional<QString> tooltip;
};

// Each folder serves different places: notes/ the chips, the tasks and the filter, menu/ the
// folder menu, archive/ the preview, the tags and the zip, space/ the treemap.
class MarkupNames : public PanelViewFixture {
protected:
    MarkupNames() : PanelViewFixture(QStringLiteral("notes/\nmenu/\narchive/\nspace/\n")) {}

    void SetUp() override
    {
        // A name in these lists must work as a single file name: with a slash in it, mkpath would
        // make nested folders and the open below would fail.
        for (const QString& name : markupNames() + oddNames()) {
            writeFile(tree.path(QStringLiteral("notes/")) + name + QStringLiteral(".md"), "- [ ] Call");
            ASSERT_TRUE(QDir().mkpath(tree.path(QStringLiteral("menu/")) + name));
            writeFile(tree.path(QStringLiteral("archive/")) + name, "x");
            QFile big(tree.path(QStringLiteral("space/")) + name);
            ASSERT_TRUE(big.open(QIODevice::WriteOnly));
            // Equal sizes give the names equal shares of the treemap, where the test has to find a
            // tile for each of them.
            big.write(QByteArray(2'000'000, 'x'));
        }
        // Runs last, so that whatever the base class opens finds the folders already filled.
        PanelViewFixture::SetUp();
    }

    // The tooltip the view shows for a rest of the pointer at `point`.
    static QString helpAt(QWidget& view, QPoint point)
    {
        QHelpEvent help(QEvent::ToolTip, point, view.mapToGlobal(point));
        // sendEvent returns once the view has handled the event, so the application's one tooltip
        // can be read right after it.
        QApplication::sendEvent(&view, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    static QStringList drawn(QWidget& widget)
    {
        // Showing the widget and running the pending events lets its layout settle before its
        // texts are read.
        widget.show();
        QApplication::processEvents();
        return DrawnTexts::textsOf(widget);
    }
};

// For failure messages: with breaks turned into symbols, a name can't split the message over
// several lines.
std::string markupText(const QString& text)
{
    return ControlStyle::singleLine(text).toStdString();
}

} // namespace

// Every place that shows a name (or a text taken from a file: a tag, a note's
// name, a camera, a property's key) shows one that looks like markup as it is
// written: its drawn text holds the name's own characters, and its platform
// tooltip, which Qt would read as markup, shows them too, on one line.
TEST_F(MarkupNames, EveryPlaceShowsANameAsWritten)
{
    const std::shared_ptr<PaneState> pane = state.activeTab()->activePane();
    ASSERT_TRUE(loaded(*pane));
    PreviewPanel preview(state);
    preview.resize(460, 600);
    preview.show();
    // Set by the first treemap entry that needs it and kept for the names after it, so the folder
    // is opened there once.
    SpacePanelView* space = nullptr;

    const auto item = [&](const QString& name) { return iconEntry(tree.path(QStringLiteral("archive/")) + name, FileCategory::other); };
    // Where a name's breaks can't be had (a tag's stored form ends its name
    // at a line feed; the archive lister writes a control character as an
    // escape), the place is fed the names without them.
    const auto withoutBreaks = [](const QString& name) { return !name.contains(u'\n') && !name.contains(u'\r') && !name.contains(u'\t') && !name.contains(QChar::LineSeparator) && !name.contains(QChar::ParagraphSeparator); };
    // The functions capture the test's locals by reference, so the table must not outlive this
    // test.
    const struct {
        const char* place;
        std::function<PlaceShows(const QString& name)> show;
        // Left empty, the entry takes every name. The loop tests for that before calling, since
        // calling an empty std::function throws.
        std::function<bool(const QString& name)> takes = {};
    } places[] = {
        {"list row", [&](const QString& name) {
             FileRow row;
             FileList::ListRowCell cell;
             cell.item = item(name);
             row.setCell(cell);
             row.resize(700, 31);
             return PlaceShows{drawn(row), {}};
         }},
        {"grid tile", [&](const QString& name) {
             GridTile tile({.item = item(name), .iconSize = 72, .width = 160});
             // A tile may spread a name over two lines, and the loop wants the whole name in one
             // text: "mid␤" and "dle.txt" are joined to "mid␤dle.txt".
             return PlaceShows{{drawn(tile).join(QString())}, tile.toolTip()};
         }},
        {"board card", [&](const QString& name) {
             BoardCard card(LayoutBrowser{}, item(name));
             card.resize(220, 60);
             return PlaceShows{{drawn(card).join(QString())}, card.toolTip()};
         }},
        {"sidebar row", [&](const QString& name) {
             // The row's tooltip is the path, so the name has to appear at the end of the path as
             // well as in the drawn label.
             SidebarRow row(Place(name, tree.path(QStringLiteral("menu/")) + name, QStringLiteral("folder")), [] { return false; }, {}, {});
             row.resize(220, 28);
             return PlaceShows{drawn(row), row.toolTip()};
         }},
        {"saved search row", [&](const QString& name) {
             SavedSearch saved;
             saved.id = QUuid::createUuid();
             saved.name = name;
             saved.text = name;
             saved.scope = QStringLiteral("This Mac");
             SavedSearchRow row(state, saved);
             row.resize(220, 28);
             const QList<QWidget*> rows = row.findChildren<QWidget*>();
             // The tooltip belongs to a widget inside the row, not to the row itself. If no child
             // has one this stays unset, and only the drawn text is judged.
             std::optional<QString> tip;
             for (QWidget* child : rows)
                 if (!child->toolTip().isEmpty())
                     tip = child->toolTip();
             return PlaceShows{drawn(row), tip};
         }},
        {"breadcrumb", [&](const QString& name) {
             Crumb crumb(name, true, {});
             crumb.resize(crumb.sizeHint());
             return PlaceShows{drawn(crumb), {}};
         }},
        {"toast", [&](const QString& name) {
             // The name goes in already turned into one line; singleLine leaves such a text as it
             // is, so a second pass in the view changes nothing.
             ToastView toast({QUuid::createUuid(), QStringLiteral("Moved “") + ControlStyle::singleLine(name) + QStringLiteral("” to Trash"),
                              QStringLiteral("trash"), {}});
             toast.resize(toast.sizeHint());
             return PlaceShows{drawn(toast), {}};
         }},
        {"tooltip bubble", [&](const QString& name) {
             TooltipModifier* tooltip = tollinTooltip(&host, name);
             tooltip->show(name, &host);
             // Read before hide, while the bubble is up. Without a bubble the list is empty and
             // the loop reports that the place shows nothing.
             PlaceShows result{tooltip->bubble() ? DrawnTexts::textsOf(*tooltip->bubble()) : QStringList(), {}};
             tooltip->hide();
             return result;
         }},
        {"note chip", [&](const QString& name) {
             NoteChip chip(tree.path(QStringLiteral("notes/")) + name + QStringLiteral(".md"), {}, [] {});
             return PlaceShows{drawn(*chip.chipButton()), chip.chipButton()->toolTip()};
         }},
        {"task row's note", [&](const QString& name) {
             // The title is a plain "Call", so the name can only come from the note's path.
             TaskRow row({tree.path(QStringLiteral("notes/")) + name + QStringLiteral(".md"), 1, QStringLiteral("Call"), false, {}}, true, [] {}, [] {});
             row.resize(400, 40);
             return PlaceShows{drawn(row), {}};
         }},
        {"preview title", [&](const QString& name) {
             const QString url = tree.path(QStringLiteral("archive/")) + name;
             pane->navigate(tree.path(QStringLiteral("archive")));
             // Navigation finishes later: the url and the end of loading are both awaited, so that
             // the selection below is made in the folder that holds the file.
             EXPECT_TRUE(waitUntil([&] { return pane->url() == tree.path(QStringLiteral("archive")) && !pane->isLoading(); }));
             pane->setSelection({url});
             pane->setCursor(url);
             EXPECT_TRUE(waitUntil([&] { return static_cast<QLabel*>(preview.titleLabel())->text().startsWith(ControlStyle::singleLine(name).left(3)); }));
             return PlaceShows{DrawnTexts::textsOf(*preview.titleLabel()), preview.titleLabel()->toolTip()};
         }},
        {"tag dots", [&](const QString& name) {
             const QString url = tree.path(QStringLiteral("archive/")) + name;
             // What follows the line feed is not part of the name: a name such as "a\nb" would be
             // stored as the tag "a", which is why this entry takes only names without breaks.
             EXPECT_TRUE(writeTagAttribute(url, {name + QStringLiteral("\n6")}));
             TagDots dots(url);
             // The dots get their tags after construction, so the tooltip is empty at first.
             EXPECT_TRUE(waitUntil([&] { return !dots.toolTip().isEmpty(); }));
             return PlaceShows{{}, dots.toolTip()};
         }, withoutBreaks},
        {"drive card", [&](const QString& name) {
             Drive drive;
             drive.url = tree.root();
             drive.name = name;
             drive.total = 1'000'000'000;
             drive.free = 400'000'000;
             DriveCard card(drive, [] {}, [] {});
             card.resize(card.sizeHint());
             return PlaceShows{drawn(card), card.toolTip()};
         }},
        {"camera in the photo details", [&](const QString& name) {
             PhotoDetails details;
             details.camera = name;
             PhotoDetailsBar bar(details);
             bar.resize(400, 28);
             std::optional<QString> tip;
             for (QWidget* child : bar.findChildren<QWidget*>())
                 if (!child->toolTip().isEmpty())
                     tip = child->toolTip();
             return PlaceShows{drawn(bar), tip};
         }},
        {"empty state's filter", [&](const QString& name) {
             pane->navigate(tree.path(QStringLiteral("notes")));
             EXPECT_TRUE(waitUntil([&] { return pane->url() == tree.path(QStringLiteral("notes")) && !pane->isLoading(); }));
             // The added letters keep the filter from matching the file of that very name, so the
             // list has nothing to show.
             pane->setFilter(name + QStringLiteral("zzz"));
             EmptyState empty(FileListContext{state, pane, [] {}, [](const FileItem&) { return QSet<QString>(); }}, nullptr);
             empty.resize(500, 300);
             const QStringList texts = drawn(empty);
             // The texts are read before this, as the filter is part of what the empty state
             // shows. Clearing it hands the shared pane on unfiltered.
             pane->setFilter(QString());
             return PlaceShows{texts, {}};
         }},
        {"property's delete question", [&](const QString& name) {
             PropertyColumn column;
             column.key = name;
             PropertyPopup popup(*pane, column, &undo, [] {});
             popup.setConfirmingDelete(true);
             popup.resize(PropertyPopup::popupWidth, 200);
             popup.show();
             QApplication::processEvents();
             // Only the label that asks the question is read, so the key appearing elsewhere in
             // the popup can't satisfy the check.
             for (QLabel* label : popup.findChildren<QLabel*>())
                 if (label->text().startsWith(QStringLiteral("Delete “")))
                     return PlaceShows{DrawnTexts::textsOf(*label), {}};
             // An ASSERT can't be used in a function that returns a value, so the failure is
             // recorded and an empty result returned.
             ADD_FAILURE() << "no question";
             return PlaceShows{};
         }},
        {"folder menu", [&](const QString&) {
             // The name is ignored because the menu lists all of menu/, which has a folder for
             // each name; the loop only asks that one drawn text hold the current one.
             std::unique_ptr<QMenu> menu(FolderMenu::build(tree.path(QStringLiteral("menu")), {}));
             menu->resize(menu->sizeHint());
             return PlaceShows{drawn(*menu), {}};
         }},
        {"archive row", [&](const QString& name) {
             const QString archive = tree.path(QStringLiteral("one.zip"));
             // The first name makes the archive and the others reuse it. It is written beside
             // archive/, not inside, so it doesn't pack itself, and the test needs a zip program
             // on the machine.
             if (!QFile::exists(archive)) {
                 QProcess zip;
                 zip.setWorkingDirectory(tree.path(QStringLiteral("archive")));
                 zip.start(QStringLiteral("zip"), QStringList{QStringLiteral("-qr"), archive, QStringLiteral(".")});
                 EXPECT_TRUE(zip.waitForFinished(30000) && zip.exitCode() == 0);
             }
             ArchivePreview archivePreview(state, FileItem(archive));
             archivePreview.resize(460, 400);
             archivePreview.show();
             EXPECT_TRUE(waitUntil([&] { return archivePreview.list() && archivePreview.list()->rows().size() >= 4; }));
             // EXPECT doesn't stop the function, so a list still missing after the wait must be
             // caught before it is dereferenced.
             if (!archivePreview.list())
                 return PlaceShows{};
             const QList<ContentsRow>& rows = archivePreview.list()->rows();
             for (int i = 0; i < rows.size(); ++i) {
                 if (rows[i].name != name)
                     continue;
                 QListView& list = *archivePreview.list()->listView();
                 // A row outside the viewport isn't painted and its centre can't be pointed at, so
                 // it is scrolled into view, and the events run, before its rectangle is used.
                 list.scrollTo(list.model()->index(i, 0));
                 QApplication::processEvents();
                 const QString tip = helpAt(*list.viewport(), archivePreview.list()->rowRect(i).center());
                 return PlaceShows{DrawnTexts::textsOf(*list.viewport()), tip};
             }
             ADD_FAILURE() << "no row";
             return PlaceShows{};
         }, withoutBreaks},
        {"theme card", [&](const QString& name) {
             std::optional<ResolvedTheme> theme = ThemeStore::resolve(BuiltInThemes::all(), BuiltInThemes::baseName());
             EXPECT_TRUE(theme);
             if (!theme)
                 return PlaceShows{};
             // Only the name is replaced; the colours stay those of a built-in theme that
             // resolves.
             theme->name = name;
             ThemeCard card(*theme, false, false, {});
             card.resize(160, card.heightForWidth(160));
             return PlaceShows{drawn(card), {}};
         }},
        {"treemap tile", [&](const QString& name) {
             if (!space) {
                 // The panel has to be showing before its view is fetched from the layer; the wait
                 // after that covers the scan and the first drawing of the tiles.
                 state.setShowingSpace(tree.path(QStringLiteral("space")));
                 space = qobject_cast<SpacePanelView*>(layer.view(PanelCatalog::space));
                 EXPECT_TRUE(space && waitUntil([&] { return space->panel().current() != nullptr && space->treemap()->drawn().size() >= 4; }));
             }
             if (!space)
                 return PlaceShows{};
             TreemapView& map = *space->treemap();
             for (const TreemapView::Drawn& block : map.drawn()) {
                 // A block may have no item, so that is checked before its name is read. The
                 // pointer rests 10 pixels in from the tile's top left corner, which must still be
                 // inside the tile.
                 if (block.block.item && block.block.item->name == name)
                     return PlaceShows{{}, helpAt(map, (block.rect.topLeft() + QPointF(10, 10)).toPoint())};
             }
             ADD_FAILURE() << "no tile";
             return PlaceShows{};
         }},
    };

    // Places are the outer loop, so entries that move the shared pane run through their names in
    // one folder before the next entry moves it on.
    for (const auto& place : places) {
        for (const QString& name : markupNames() + oddNames()) {
            if (place.takes && !place.takes(name))
                continue;
            // Set before show is called, so failures inside the entry's own function also carry
            // the place and the name.
            SCOPED_TRACE(std::string(place.place) + ": " + markupText(name));
            const QString line = ControlStyle::singleLine(name);
            const PlaceShows shownThere = place.show(name);
            if (!shownThere.drawn.isEmpty()) {
                // One text must hold the entire name. If "<b>x" were read as markup, only "x"
                // would be drawn and the check would fail.
                EXPECT_TRUE(std::any_of(shownThere.drawn.begin(), shownThere.drawn.end(), [&](const QString& text) { return text.contains(line); }))
                    << shownThere.drawn.join(QStringLiteral(" | ")).toStdString();
            }
            if (shownThere.tooltip) {
                // The tooltip is judged as it is displayed, not as the string that was set: in
                // rich text "&lt;b&gt;" is the right way to show "<b>".
                const QStringList lines = shownTooltip(*shownThere.tooltip, host);
                EXPECT_EQ(lines.size(), 1) << lines.join(QStringLiteral(" | ")).toStdString();
                EXPECT_TRUE(lines.join(QString()).contains(line)) << lines.join(QStringLiteral(" | ")).toStdString();
            }
            // An entry that returned neither would slip past both checks above.
            EXPECT_TRUE(!shownThere.drawn.isEmpty() || shownThere.tooltip) << "shows nothing";
        }
    }
    // A tooltip reads left to right as the views do, whatever the name's
    // first letter: the size after a right-to-left name stays after it.
    for (const QString& name : {QStringLiteral("שלום 2"), QStringLiteral("<b>שלום 2")}) {
        SCOPED_TRACE(markupText(name));
        const SpaceNode node(name, false, false, nullptr);
        // 3'100'000 bytes read as "3.1 MB", so "MB" marks where the size stands.
        const QList<DrawnTexts::Run> runs = shownTooltipRuns(ControlStyle::nameTooltip(SpacePanel::helpText(&node, 3'100'000, true)), host);
        const auto boxOf = [&](const QString& part) {
            QRectF box;
            // A part may be painted in several runs, so their boxes are united. If it is missing
            // the box stays empty, which must fail here, as its zero edges could pass the
            // comparisons below.
            for (const DrawnTexts::Run& run : runs)
                if (run.text.contains(part))
                    box = box.united(run.box);
            EXPECT_FALSE(box.isEmpty()) << markupText(part);
            return box;
        };
        EXPECT_LE(boxOf(QStringLiteral("שלום")).right(), boxOf(QStringLiteral("MB")).left());
        // Digits have no strong direction and can be drawn as part of the right-to-left text
        // before them, so the name's own digit is checked apart from its letters.
        EXPECT_LE(boxOf(QStringLiteral("2")).right(), boxOf(QStringLiteral("MB")).left());
    }

    // A task's title shows markup as text (Markdown's own syntax aside).
    TaskRow task({tree.path(QStringLiteral("notes/t.md")), 1, QStringLiteral("Call <b>Kim</b> <img src=x>"), false, {}}, false, [] {}, [] {});
    task.resize(500, 40);
    // Joined because the title may be painted in pieces. Read as rich text, the tags would vanish
    // and leave only "Call Kim".
    EXPECT_TRUE(drawn(task).join(QString()).contains(QStringLiteral("Call <b>Kim</b> <img src=x>")))
        << drawn(task).join(QStringLiteral(" | ")).toStdString();
}
