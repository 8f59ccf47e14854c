/*
 * Drives the list with clicks, hovers, menus, drags, drops and renames, and checks what reaches
 * the pane, the focus slot, the rows' colours and the files on disk. A test usually shows the
 * list, acts on a row or on the viewport, and then reads the pane, which holds the selection, the
 * cursor and the rename. Results that come later, such as file work, focus changes and animations,
 * are waited for before they are checked. Shared objects that a test changes, such as folder sizes
 * and cut items, are put back at its end.
 */
#include "FileListHostSupport.h"
#include "FileWork.h"
#include "TestFiles.h"

#include "records/Listing.h"
#include "services/fileops/Clipboard.h"
#include "services/folders/FolderSizes.h"
#include "services/themes/Theme.h"
#include "views/filelist/EmptyState.h"
#include "views/filelist/menus/BackgroundMenu.h"
#include "views/filelist/menus/RowMenu.h"
#include "views/filelist/rows/RenameField.h"
#include "views/header/SelectionBar.h"

#include "FakeLauncher.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QUrl>

namespace {

using FileListTest = FileListHostFixture;

// A tree of `count` entries named by `pattern` with the numbers 000, 001, …
QString numbered(const QString& pattern, int count)
{
    // The numbers are padded to three digits so that the order of the names is the order of the
    // numbers: "f%1.txt" with 150 gives f000.txt to f149.txt, and row 0 is f000.txt.
    QString description;
    for (int i = 0; i < count; ++i)
        description += pattern.arg(i, 3, 10, QChar(u'0')) + u'\n';
    return description;
}

TEST_F(FileListTest, ClicksSelectWithCtrlTogglingAndShiftExtending)
{
    show();
    click(QStringLiteral("a.txt"));
    EXPECT_EQ(pane().selection(), QSet<QString>{path("a.txt")});
    EXPECT_EQ(pane().cursor(), path("a.txt"));
    // A click also puts the pane in the focus slot, so the keys that follow go to this list.
    EXPECT_EQ(focus.value(), FocusTarget::pane(pane().id()));

    // Shift selects from the anchor to the clicked item, so b.txt comes along. The anchor stays on
    // a.txt while the cursor moves to c.md.
    click(QStringLiteral("c.md"), Qt::ShiftModifier);
    EXPECT_EQ(pane().selection(), (QSet<QString>{path("a.txt"), path("b.txt"), path("c.md")}));
    EXPECT_EQ(pane().anchor(), path("a.txt"));
    EXPECT_EQ(pane().cursor(), path("c.md"));

    click(QStringLiteral("b.txt"), Qt::ControlModifier);
    EXPECT_EQ(pane().selection(), (QSet<QString>{path("a.txt"), path("c.md")}));
    // The toggled item becomes the anchor even though the click has just taken it out of the
    // selection.
    EXPECT_EQ(pane().anchor(), path("b.txt"));

    // Ctrl+click on the only selected item leaves nothing selected, the cursor on it.
    click(QStringLiteral("d.txt"));
    click(QStringLiteral("d.txt"), Qt::ControlModifier);
    EXPECT_TRUE(pane().selection().isEmpty());
    EXPECT_EQ(pane().cursor(), path("d.txt"));

    // The rows show it: selected in the focused list's colour.
    click(QStringLiteral("b.txt"));
    EXPECT_TRUE(row(QStringLiteral("b.txt"))->cell().isSelected);
    EXPECT_EQ(row(QStringLiteral("b.txt"))->background(), Theme::selection.color());
    // The selection does not change here; moving the focus slot alone must switch the row to the
    // paler state.
    focus.setValue(FocusTarget::palette());
    EXPECT_EQ(row(QStringLiteral("b.txt"))->background(), Theme::selectionUnfocused.color());
    EXPECT_FALSE(row(QStringLiteral("a.txt"))->cell().isSelected);
}

TEST_F(FileListTest, ABackgroundClickClearsTheSelectionKeepsTheCursorAndTakesFocus)
{
    show();
    click(QStringLiteral("a.txt"));
    // Emptied so that the check below can tell that the click itself set the focus.
    focus.setValue(std::nullopt);
    // The point is 20 pixels past the end of the content and the event goes to the viewport, so no
    // row can take it. This works because the list is not scrolled.
    const QPoint below(100, int(rows().contentHeight()) + 20);
    QTest::mouseClick(rows().viewport(), Qt::LeftButton, {}, below);
    EXPECT_TRUE(pane().selection().isEmpty());
    EXPECT_EQ(pane().cursor(), path("a.txt"));
    EXPECT_EQ(focus.value(), FocusTarget::pane(pane().id()));
}

TEST_F(FileListTest, DoubleClicksLeaveOnlyTheItemSelectedAndOpenIt)
{
    FakeLauncher launcher;
    show();
    click(QStringLiteral("a.txt"));
    // Two other items are selected first, so the double click on b.txt has a selection to replace.
    click(QStringLiteral("c.md"), Qt::ControlModifier);
    QTest::mouseDClick(row(QStringLiteral("b.txt")), Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(pane().selection(), QSet<QString>{path("b.txt")});
    EXPECT_EQ(launcher.opened, QStringList{path("b.txt")});

    QTest::mouseDClick(row(QStringLiteral("folder")), Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(pane().url(), path("folder"));
    // The items belong to the new folder once it has loaded; read earlier they could be missing.
    ASSERT_TRUE(loaded(pane()));
    EXPECT_EQ(names(pane().items()), QStringList{QStringLiteral("inner.txt")});
}

TEST_F(FileListTest, TargetsSpringsDropsAndRenamesFollowTheItem)
{
    show();
    click(QStringLiteral("a.txt"));
    click(QStringLiteral("b.txt"), Qt::ControlModifier);
    // These are copies, so they stay usable after the rename below has changed the folder.
    const FileItem a = *pane().item(path("a.txt"));
    const FileItem c = *pane().item(path("c.md"));
    const FileItem folder = *pane().item(path("folder"));
    // An item inside the selection stands for the whole selection, while one outside it stands for
    // itself alone. So a.txt gives two paths and c.md gives one.
    EXPECT_EQ(list->targets(a), (QSet<QString>{path("a.txt"), path("b.txt")}));
    EXPECT_EQ(list->targets(c), QSet<QString>{path("c.md")});
    // Unlike targets(), this is a list with an order, and it follows the listing.
    EXPECT_EQ(list->dragURLs(a), (QList<QString>{path("a.txt"), path("b.txt")}));
    EXPECT_EQ(list->dragURLs(c), QList<QString>{path("c.md")});
    // Asking for the targets or drag paths of an unselected item must not select it.
    EXPECT_EQ(pane().selection().size(), 2);

    // spring() returns a function that opens the folder, or an empty one when the item cannot
    // spring open. Asking for it does not navigate; that happens when it is called at the end of
    // the test.
    EXPECT_FALSE(list->spring(a));
    ASSERT_TRUE(list->spring(folder));

    // Renaming: none abandons, a name renames; both hand the keyboard back.
    pane().setRenaming(path("c.md"));
    focus.setValue(std::nullopt);
    // rename() also returns a function, which takes the new name or nothing when the rename is
    // abandoned.
    list->rename(c)(std::nullopt);
    EXPECT_EQ(pane().renaming(), std::nullopt);
    EXPECT_EQ(focus.value(), FocusTarget::pane(pane().id()));
    list->rename(c)(QStringLiteral("e.md"));
    // The rename is file work that runs on after the call, so the disk is checked once that work
    // is done.
    ASSERT_TRUE(fileWorkDone());
    EXPECT_TRUE(QFile::exists(path("e.md")));
    EXPECT_FALSE(QFile::exists(path("c.md")));

    list->spring(folder)();
    EXPECT_EQ(pane().url(), path("folder"));
}

TEST_F(FileListTest, SearchListingsNeitherSpringNorChangeTheDropFolder)
{
    show();
    // Taken before the listing is replaced, because the recent items need not contain this folder.
    const FileItem folder = *pane().item(path("folder"));
    pane().show(Listing{Listing::Kind::recents()});
    EXPECT_FALSE(list->spring(folder));
    // Showing a search leaves the pane's own folder as it was.
    EXPECT_EQ(pane().url(), tree.root());
}

TEST_F(FileListTest, LayoutFollowsTheViewModeAndListing)
{
    PaneState& shown = pane();
    struct Case {
        std::optional<Listing> listing;
        ViewMode mode;
        FileList::Layout layout;
    };
    const Listing search{Listing::Kind::recents()};
    const Listing thisMac{Listing::Kind::thisMac()};
    // An ordinary folder uses the layout of its view mode. A search has no columns or table and
    // falls back to the list, and the thisMac listing has one layout whatever the mode.
    for (const Case& c : {Case{std::nullopt, ViewMode::list, FileList::Layout::list},
                          Case{std::nullopt, ViewMode::grid, FileList::Layout::grid},
                          Case{std::nullopt, ViewMode::columns, FileList::Layout::columns},
                          Case{std::nullopt, ViewMode::table, FileList::Layout::table},
                          Case{search, ViewMode::list, FileList::Layout::list},
                          Case{search, ViewMode::grid, FileList::Layout::grid},
                          Case{search, ViewMode::columns, FileList::Layout::list},
                          Case{search, ViewMode::table, FileList::Layout::list},
                          Case{thisMac, ViewMode::grid, FileList::Layout::thisMac},
                          Case{thisMac, ViewMode::list, FileList::Layout::thisMac}}) {
        shown.setListing(c.listing);
        shown.setViewMode(c.mode);
        EXPECT_EQ(FileList::layoutFor(shown), c.layout) << int(c.mode);
        // The fallback must not be written back to the pane, or the chosen mode would be lost on
        // return to a folder.
        EXPECT_EQ(shown.viewMode(), c.mode);
    }
}

TEST_F(FileListTest, AViewModeChangeRefocusesOnlyTheActivePane)
{
    show();
    focus.setValue(std::nullopt);
    pane().setViewMode(ViewMode::grid);
    // The focus is not set within the mode change but once events run, so the slot is still empty
    // here and filled a moment later.
    EXPECT_EQ(focus.value(), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return focus.value() == FocusTarget::pane(pane().id()); }));

    // A pane that is not active keeps the focus where it is.
    const auto first = window.activeTab()->activePane();
    auto other = window.activeTab()->split(*first, PaneEdge::right, tree.path(QStringLiteral("other")));
    ASSERT_TRUE(other);
    FileList otherList(window, other, focus);
    // The first pane is made active again, so that the mode change below happens in an inactive
    // one.
    window.activeTab()->activate(*first);
    focus.setValue(FocusTarget::palette());
    other->setViewMode(ViewMode::columns);
    // A mistaken refocus would also arrive late, so events are run for a while before the slot is
    // checked.
    drainEvents(50);
    EXPECT_EQ(focus.value(), FocusTarget::palette());
}

TEST_F(FileListTest, TheListTakesTheKeyboardWhenTheSlotNamesItsPane)
{
    show();
    focus.setValue(std::nullopt);
    // The keyboard is taken away first, so that having it afterwards is the work of the focus
    // slot.
    list->clearFocus();
    focus.setValue(FocusTarget::pane(pane().id()));
    EXPECT_TRUE(list->hasFocus());
    // hasFocus() is Qt's keyboard focus, while isFocused() follows the slot, which is what changes
    // in the next step.
    EXPECT_TRUE(list->isFocused());
    focus.setValue(FocusTarget::palette());
    EXPECT_FALSE(list->isFocused());
}

TEST_F(FileListTest, AnOpenOverlayKeepsTheKeyboardAwayFromTheList)
{
    show();
    focus.setValue(std::nullopt);
    list->clearFocus();
    // Info on an item counts as an open overlay. The slot may still name the pane, but the list
    // must not take the keyboard from it.
    window.setInfoFor(QList<QString>{path("a.txt")});
    focus.setValue(FocusTarget::pane(pane().id()));
    EXPECT_FALSE(list->hasFocus());
    window.setInfoFor(std::nullopt);
}

TEST_F(FileListTest, HoveredRowsShowTheHoverColourUnlessSelected)
{
    show();
    FileRow* a = row(QStringLiteral("a.txt"));
    // The enter event is built by hand, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(a, &enter);
    EXPECT_EQ(a->background(), Theme::hover.color());
    // The pointer is still over the row, and the selection colour wins over the hover colour.
    click(QStringLiteral("a.txt"));
    EXPECT_EQ(a->background(), Theme::selection.color());
    // The leave comes before the selection is cleared; otherwise the row would go back to its
    // hover colour and not to transparent.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(a, &leave);
    pane().setSelection({});
    EXPECT_EQ(a->background(), QColor(Qt::transparent));
}

TEST_F(FileListTest, TheItemScrollerFollowsTheCursorToIdentifiedItems)
{
    show();
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    QList<QWidget*> tiles;
    for (const FileItem& item : pane().items()) {
        auto* tile = new QWidget;
        // Six tiles of 200 pixels make at least 1200 in a scroller 300 high, so the last one
        // starts out of view.
        tile->setFixedHeight(200);
        // This marks the tile with its item's path and makes it react to clicks. The scroller
        // needs the mark to find the tile that belongs to the cursor.
        list->interactive(item, true, tile);
        stack->addWidget(tile);
        tiles.append(tile);
    }
    QScrollArea* scroller = list->itemScroller(content);
    scroller->setParent(list.get());
    scroller->resize(300, 300);
    scroller->show();
    QApplication::processEvents();
    // The scroller starts at the top, so a value above 0 later on comes from the cursor's move.
    EXPECT_EQ(scroller->verticalScrollBar()->value(), 0);
    pane().setCursor(path("d.txt"));
    EXPECT_GT(scroller->verticalScrollBar()->value(), 0);
    EXPECT_EQ(tiles.last()->property(FileList::itemURLProperty).toString(), path("d.txt"));
    // A click on a tile selects its item.
    QTest::mouseClick(tiles.last(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(pane().selection(), QSet<QString>{path("d.txt")});
}

TEST_F(FileListTest, RenamingPutsTheFieldInTheRowAndItsOutcomeReachesThePane)
{
    show();
    pane().setRenaming(path("c.md"));
    FileRow* c = row(QStringLiteral("c.md"));
    ASSERT_TRUE(c->renameField());
    EXPECT_EQ(c->renameField()->text(), QStringLiteral("c.md"));
    // The field takes the place of the name, so the row must not leave room for the name or draw
    // it underneath.
    EXPECT_TRUE(c->nameRect().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return c->renameField()->hasFocus(); }));

    // Escape abandons: nothing renamed, the list has the keyboard again.
    QTest::keyClick(c->renameField(), Qt::Key_Escape);
    EXPECT_EQ(pane().renaming(), std::nullopt);
    // The field goes away some time after the key press, so the row is asked again on each try.
    EXPECT_TRUE(waitUntil([&] { return !c->renameField() && list->hasFocus(); }));
    EXPECT_TRUE(QFile::exists(path("c.md")));

    // A typed name and Return rename the item.
    pane().setRenaming(path("c.md"));
    // The field of the abandoned rename is gone, and this rename has a new one that must be
    // fetched again.
    RenameField* field = row(QStringLiteral("c.md"))->renameField();
    ASSERT_TRUE(field);
    field->setText(QStringLiteral("renamed.md"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(path("renamed.md")); }));
    EXPECT_EQ(focus.value(), FocusTarget::pane(pane().id()));
}

// Renaming a name that holds a line break, typed as a user types: the field
// shows the break as ␤, and changing the extension renames the file with its
// break kept.
TEST_F(FileListTest, RenamingANameWithABreakKeepsIt)
{
    const QString name = QStringLiteral("R1\nR2.txt");
    // Written directly, because a line break in a tree description would separate two entries.
    writeFile(path(name), "x");
    show();
    ASSERT_TRUE(waitUntil([&] { return pane().positions().contains(path(name)); }));
    pane().setRenaming(path(name));
    // The row is checked for null first, so a missing row fails the test at the assertion and does
    // not crash it.
    RenameField* field = row(name) ? row(name)->renameField() : nullptr;
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("R1␤R2.txt"));
    // The selection covers the name without its extension. Keys sent before it is in place could
    // be undone by it.
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus() && field->selectedText() == QStringLiteral("R1␤R2"); }));
    // End drops the selection. Three Backspaces then turn "R1␤R2.txt" into "R1␤R2.", and typing
    // "md" gives "R1␤R2.md", whose symbol must become a line break again on disk.
    QTest::keyClick(field, Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QStringLiteral("md"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(path(QStringLiteral("R1\nR2.md"))); }));
    EXPECT_FALSE(QFile::exists(path(name)));
}

TEST_F(FileListTest, RenamingAnItemOutsideTheViewBringsItsRowAndFieldIntoView)
{
    TempTree many(numbered(QStringLiteral("f%1.txt"), 150));
    // Navigated before show(), which waits for the pane to load.
    window.activeTab()->activePane()->navigate(many.root());
    show(800, 300);
    // The full content height is more than the list can scroll, so it ends at the bottom and the
    // first row loses its widget.
    rows().setPosition(rows().contentHeight());
    QApplication::processEvents();
    ASSERT_FALSE(rows().rowWidget(0));

    pane().setSelection({many.path(QStringLiteral("f000.txt"))});
    pane().setRenaming(many.path(QStringLiteral("f000.txt")));
    QApplication::processEvents();
    // Asked for again by position, as the row's widget was made anew when the list scrolled to it.
    auto* first = qobject_cast<FileRow*>(rows().rowWidget(0));
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->renameField());
    EXPECT_TRUE(first->isVisible());
    // Scrolling to the row must not end the rename it was made for.
    EXPECT_EQ(pane().renaming(), many.path(QStringLiteral("f000.txt")));
}

TEST_F(FileListTest, SecondaryClicksOpenTheItemOrTheBackgroundMenu)
{
    show();
    const auto contextClick = [](QWidget* target, const QPoint& at) {
        // The event needs the point both in the widget and on the screen, since menus are placed
        // in screen coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
    };
    FileRow* a = row(QStringLiteral("a.txt"));
    QEnterEvent enter(QPointF(60, 10), QPointF(60, 10), QPointF(a->mapToGlobal(QPoint(60, 10))));
    QApplication::sendEvent(a, &enter);
    ASSERT_TRUE(a->isHovering());
    contextClick(a, QPoint(60, 10));
    // The menu does not block: sendEvent() returns while it is open, and it is found among the
    // list's children.
    auto* rowMenu = list->findChild<RowMenu*>();
    ASSERT_TRUE(rowMenu);
    EXPECT_EQ(rowMenu->item().url, path("a.txt"));
    // The pointer leaves while the menu holds it: no leave arrives, the row looks again once the menu closes.
    QCursor::setPos(list->mapToGlobal(QPoint(list->width() + 50, list->height() + 50)));
    rowMenu->close();
    EXPECT_TRUE(waitUntil([&] { return !a->isHovering(); }));

    // Sent to the viewport and not to a row, so the click belongs to the background.
    contextClick(rows().viewport(), QPoint(100, int(rows().contentHeight()) - 10));
    auto* background = list->findChild<BackgroundMenu*>();
    ASSERT_TRUE(background);
    background->close();
}

TEST_F(FileListTest, TheEmptyStateLiesOverTheListExceptInColumns)
{
    pane().navigate(path("other"));
    show();
    ASSERT_TRUE(list->emptyState());
    EXPECT_TRUE(waitUntil([&] { return list->emptyState()->isVisible(); }));
    EXPECT_EQ(list->emptyState()->shown().look, EmptyState::Content::Look::message);
    // The Miller columns lay their own over the current column.
    pane().setViewMode(ViewMode::columns);
    // The list's own empty state may be gone or merely hidden in columns; both are accepted.
    EXPECT_TRUE(!list->emptyState() || !list->emptyState()->isVisible());
    pane().setViewMode(ViewMode::list);
    EXPECT_TRUE(waitUntil([&] { return list->emptyState() && list->emptyState()->isVisible(); }));
    // In every new layout it is centred at its full width, also when the layout was sized before it appeared.
    for (const ViewMode mode : {ViewMode::grid, ViewMode::list}) {
        pane().setViewMode(mode);
        ASSERT_TRUE(waitUntil([&] { return list->emptyState() && list->emptyState()->isVisible(); }));
        // Gives the new layout time to settle, as the position is measured next.
        drainEvents(50);
        const QWidget* state = list->emptyState();
        const QWidget* host = state->parentWidget();
        EXPECT_GT(state->width(), 200) << int(mode);
        // The halves of odd widths and heights are rounded, so the centres may differ by one
        // pixel.
        EXPECT_NEAR(state->geometry().center().x(), host->width() / 2, 1) << int(mode);
        EXPECT_NEAR(state->geometry().center().y(), host->height() / 2, 1) << int(mode);
    }
}

TEST_F(FileListTest, TheSelectionBarShowsWhileItemsAreSelectedAndNoRenameRuns)
{
    show();
    SelectionBar* bar = list->selectionBar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible());
    // QRect::bottom() is one less than top plus height. A card at y 440 with a height of 48 has a
    // bottom() of 487, and adding 1 gives its real edge, 488.
    const auto cardBottom = [&] { return bar->cardRect().translated(bar->pos()).bottom() + 1; };
    const int rest = list->height() - SelectionBar::bottomSpace;

    // It slides up from the bottom edge, fading in, and comes to rest centred.
    click(QStringLiteral("a.txt"));
    EXPECT_TRUE(bar->isVisible());
    // Right after the click the card is still below its resting place, which shows that it slides
    // in and does not jump.
    EXPECT_GT(cardBottom(), rest);
    // The fade is a graphics effect that is removed at the end, so both the position and the
    // missing effect mark the animation as over.
    EXPECT_TRUE(waitUntil([&] { return cardBottom() == rest && !bar->graphicsEffect(); }));
    EXPECT_NEAR(bar->cardRect().translated(bar->pos()).center().x(), list->width() / 2, 1);

    // A rename hides it until the rename ends; an empty selection slides it away.
    pane().setRenaming(path("a.txt"));
    EXPECT_TRUE(waitUntil([&] { return !bar->isVisible(); }));
    pane().setRenaming(std::nullopt);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(waitUntil([&] { return cardBottom() == rest; }));
    pane().setSelection({});
    // The bar stays visible while it slides away, so it is not hidden at once when the selection
    // is emptied.
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !bar->isVisible(); }));

    // Selecting again while it leaves turns it back from where it is.
    click(QStringLiteral("a.txt"));
    pane().setSelection({});
    // This click comes while the bar is leaving. The bar must still end at rest with no effect
    // left, and the end of the broken-off slide must not hide it.
    click(QStringLiteral("a.txt"));
    EXPECT_TRUE(waitUntil([&] { return cardBottom() == rest && !bar->graphicsEffect(); }));
    EXPECT_TRUE(bar->isVisible());
}

// A drop of `urls` on `target` at `at`; the action the drop reported.
Qt::DropAction dropOn(QWidget* target, const QPoint& at, const QList<QUrl>& urls, Qt::DropActions offered)
{
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    // As in a real drag, a target that refuses the enter event never gets the drop.
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    // A refused drop keeps its proposed action, so acceptance is checked before the action is
    // reported.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

TEST_F(FileListTest, DropsGoIntoFolderRowsElseThePaneFolderAndAreReportedAsCopies)
{
    TempTree outside(QStringLiteral("x.txt\ny.txt\nz.txt"));
    show();
    struct Case {
        QString onRow;     // empty: below the rows
        QString file;
        QString landsIn;
    };
    for (const Case& c : {Case{QStringLiteral("folder"), QStringLiteral("x.txt"), QStringLiteral("folder")},
                          Case{QStringLiteral("a.txt"), QStringLiteral("y.txt"), QString()},
                          Case{QString(), QStringLiteral("z.txt"), QString()}}) {
        // For a row the point is 5 pixels below its top edge; without one it is 20 pixels above
        // the end of the content.
        const int y = c.onRow.isEmpty() ? int(rows().contentHeight()) - 20 : int(rows().top(rowOf(c.onRow))) + 5;
        EXPECT_EQ(layout().dropDestination(c.onRow.isEmpty() ? std::nullopt : std::optional<int>(rowOf(c.onRow))),
                  c.landsIn.isEmpty() ? tree.root() : path(c.landsIn));
        const Qt::DropAction action = dropOn(rows().viewport(), QPoint(100, y),
                                             {QUrl::fromLocalFile(outside.path(c.file))}, Qt::CopyAction | Qt::MoveAction);
        // The source offers a move as well, but is told that a copy was made. A source told of a
        // move could delete its originals.
        EXPECT_EQ(action, Qt::CopyAction);
        // x.txt dropped on the folder row lands in folder, while y.txt dropped on the file a.txt
        // lands in the root, beside it.
        const QString landed = (c.landsIn.isEmpty() ? tree.root() : path(c.landsIn)) + u'/' + c.file;
        // The copy is made after the drop has returned, so the file is waited for.
        EXPECT_TRUE(waitUntil([&] { return QFile::exists(landed); })) << landed.toStdString();
    }
    // The drag left no drop row behind.
    EXPECT_EQ(list->dropRow(), std::nullopt);

    // Nothing local arrives: refused.
    EXPECT_EQ(dropOn(rows().viewport(), QPoint(100, 40), {QUrl(QStringLiteral("https://example.org/x"))}, Qt::CopyAction),
              Qt::IgnoreAction);
    // The header takes drops for the pane's folder.
    TempTree more(QStringLiteral("w.txt"));
    const QList<QUrl> w{QUrl::fromLocalFile(more.path(QStringLiteral("w.txt")))};
    // The drop goes to the list widget near its top edge and not to the viewport with the rows.
    EXPECT_EQ(dropOn(list.get(), QPoint(100, 5), w, Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(path("w.txt")); }));
    // A source that offers no copy is refused: its items stay where they are.
    TempTree moveOnly(QStringLiteral("v.txt"));
    EXPECT_EQ(dropOn(rows().viewport(), QPoint(100, 40), {QUrl::fromLocalFile(moveOnly.path(QStringLiteral("v.txt")))},
                     Qt::MoveAction),
              Qt::IgnoreAction);
    EXPECT_TRUE(QFile::exists(moveOnly.path(QStringLiteral("v.txt"))));
}

TEST_F(FileListTest, FolderRowsUnderADragAreMarkedAndSpringOpen)
{
    show();
    const int folderRow = rowOf(QStringLiteral("folder"));
    list->setDropRow(rowOf(QStringLiteral("a.txt")));
    // A file can be the row under the drag, but it takes no drops, so it is not marked.
    EXPECT_FALSE(row(QStringLiteral("a.txt"))->cell().isDropTarget);
    list->setDropRow(folderRow);
    EXPECT_TRUE(row(QStringLiteral("folder"))->cell().isDropTarget);
    EXPECT_EQ(row(QStringLiteral("folder"))->background(), Theme::hover.color());
    // The folder opens after the drag has rested on it for a while, so this wait is given 3000 ms.
    EXPECT_TRUE(waitUntil([&] { return pane().url() == path("folder"); }, 3000));
}

TEST_F(FileListTest, RowsAskForFolderSizesInViewAndWithdrawThemOutOfView)
{
    TempTree many(numbered(QStringLiteral("dir%1/"), 150));
    window.activeTab()->activePane()->navigate(many.root());
    show(800, 300);
    FolderSizes& sizes = FolderSizes::shared();
    FileRow* first = qobject_cast<FileRow*>(rows().rowWidget(0));
    ASSERT_TRUE(first);
    // The row asks for its folder's size as soon as it is in view, without being clicked or
    // selected.
    EXPECT_EQ(first->requestedFolder(), many.path(QStringLiteral("dir000")));
    EXPECT_TRUE(waitUntil([&] { return sizes.sizes().contains(many.path(QStringLiteral("dir000"))); }));
    // The dash stands in the cell until the size is known.
    EXPECT_TRUE(waitUntil([&] { return first->sizeText() != QStringLiteral("—"); }));

    // Scrolled to the end: the first rows are gone and nothing waits for them.
    rows().setPosition(rows().contentHeight());
    QApplication::processEvents();
    EXPECT_FALSE(rows().rowWidget(0));
    for (const QString& waiting : sizes.waiting())
        EXPECT_GE(pane().positions().value(waiting), rows().shown().lower) << waiting.toStdString();
    EXPECT_TRUE(waitUntil([&] { return sizes.sizes().contains(many.path(QStringLiteral("dir149"))); }));
    // Sizes off: no request, an empty cell.
    sizes.setEnabled(false);
    // Turned off in the shared object, so the rows that already have their sizes must empty their
    // cells too.
    FileRow* last = qobject_cast<FileRow*>(rows().rowWidget(149));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->sizeText(), QString());
    EXPECT_TRUE(last->requestedFolder().isEmpty());
    // The object is shared, so later tests would find sizes turned off.
    sizes.setEnabled(true);
}

TEST_F(FileListTest, TheListSavesAPictureOfARealFolder)
{
    // In a description "size=" sets a file's length and "=" gives its text. The dot makes .hidden
    // a hidden file, which is listed because of the next statement.
    tree.add(QStringLiteral("photo.jpg size=204800\nnotes.md = hello\n.hidden\nreport.pdf size=1500000"));
    pane().setShowHidden(true);
    ASSERT_TRUE(waitUntil([&] { return pane().item(path(".hidden")).has_value(); }));
    show(760, 360);
    click(QStringLiteral("b.txt"));
    click(QStringLiteral("notes.md"), Qt::ControlModifier);
    Clipboard::shared().setCutURLs({path("d.txt")});
    // Lets sizes, icons and the selection bar settle before the picture is taken.
    drainEvents(300);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    EXPECT_TRUE(list->grab().save(folder + QStringLiteral("/filelist-list.png")));
    // Hidden and cut items are both drawn at half strength. These values are what the test checks;
    // the picture is saved and not compared.
    EXPECT_EQ(row(QStringLiteral(".hidden"))->rowOpacity(), 0.5);
    EXPECT_EQ(row(QStringLiteral("d.txt"))->rowOpacity(), 0.5);
    Clipboard::shared().setCutURLs({});
}

} // namespace
