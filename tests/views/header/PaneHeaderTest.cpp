// The pane header driven as a person would: summary, breadcrumbs, the path
// field, the search bar, the view-mode picker and the New menu, offscreen.
#include "views/header/PaneHeader.h"

#include "model/pane/PaneState.h"
#include "model/sidebar/SidebarStore.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/files/MainThreadCalls.h"
#include "services/fileops/Clipboard.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/popovers/PopupRow.h"
#include "views/header/BranchChip.h"
#include "views/header/Breadcrumbs.h"
#include "views/header/ChipMenu.h"
#include "views/header/FolderMenu.h"
#include "views/header/ListingTitle.h"
#include "views/header/NewMenu.h"
#include "views/header/PaneHeaderControls.h"
#include "views/header/PathField.h"
#include "views/header/SearchBar.h"

#include "EventLoop.h"
#include "HeldPool.h"
#include "ManualDelay.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Saves a picture of the widget for people to look at, in an artifacts folder beside the test
// program. Neither making the folder nor saving is checked, so a failure there fails no test.
void saveHeaderArtifact(QWidget& widget, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    widget.grab().save(folder + u'/' + name);
}

// Opens a window on home/Docs and builds a header over its active pane when a test asks for one.
// The header is declared after the window, so it is destroyed first and does not outlive the
// window and pane it was built with. Most tests act on the pane or on a control, let the event
// loop run, and then look at what the header shows.
class PaneHeaderTest : public ::testing::Test {
protected:
    // Has to run before a test uses `widget` or crumbs(), since the pointer is null until then. It
    // waits for the pane's listing first, so the summary has something to count, and drains events
    // after show() so the layout is settled. The empty function means the pane cannot be closed
    // from here. A second call would replace the header and leave earlier references dangling.
    PaneHeader& header(int width = 700)
    {
        ASSERT_LOADED();
        widget = std::make_unique<PaneHeader>(window, pane(), false, std::function<void()>{});
        widget->resize(width, widget->sizeHint().height());
        widget->show();
        drainEvents(30);
        return *widget;
    }
    // Records a failure without stopping the caller, since it uses EXPECT.
    void ASSERT_LOADED() { EXPECT_TRUE(loaded(*pane())); }
    std::shared_ptr<PaneState> pane() { return window.activeTab()->activePane(); }
    // Looks at the title area anew on each call, because the header swaps that widget when its
    // title kind changes. Null when the title is the path field or a listing title.
    Breadcrumbs* crumbs() { return qobject_cast<Breadcrumbs*>(widget->titleArea()); }

    // Docs shows four items: Alpha, Projects, a.txt and b.txt. The folder .hidden is in none of
    // the counts. The files hold 1 and 2 bytes, and home holds two folders; the summaries below
    // are built from these numbers.
    TempTree tree{QStringLiteral("home/Docs/Projects/\nhome/Docs/Projects/plan.md = plan\nhome/Docs/b.txt = bb\n"
                                 "home/Docs/a.txt = a\nhome/Docs/Alpha/\nhome/Docs/.hidden/\nhome/Music/")};
    QString docs = tree.path(QStringLiteral("home/Docs"));
    WindowState window{docs};
    std::unique_ptr<PaneHeader> widget;
};

TEST_F(PaneHeaderTest, ShowsCrumbsSummaryAndNavigatesFromThem)
{
    PaneHeader& bar = header();
    EXPECT_EQ(bar.titleKind(), PaneHeader::TitleKind::breadcrumbs);
    EXPECT_EQ(bar.summaryText(), QStringLiteral("4 items"));
    ASSERT_TRUE(crumbs());
    QStringList names;
    for (Crumb* crumb : crumbs()->crumbs())
        names.append(crumb->name());
    // Stops here if there are too few crumbs, as the lines below index the second from the end.
    // The crumbs above home depend on where the temporary folder lies, so just the last two names
    // are checked.
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names.last(), QStringLiteral("Docs"));
    EXPECT_EQ(names[names.size() - 2], QStringLiteral("home"));
    EXPECT_TRUE(crumbs()->crumbs().last()->isCurrent());
    EXPECT_FALSE(crumbs()->crumbs().first()->isCurrent());
    // Each crumb has a chevron of its own, the current folder's crumb included.
    EXPECT_EQ(crumbs()->chevrons().size(), names.size());
    saveHeaderArtifact(bar, QStringLiteral("pane-header.png"));

    pane()->setSelection({docs + QStringLiteral("/a.txt"), docs + QStringLiteral("/b.txt")});
    // The sizes add up as 1 + 2 = 3 bytes. No events are drained in between, so the summary must
    // be right as soon as the selection changes.
    EXPECT_EQ(bar.summaryText(), QStringLiteral("2 selected (3 bytes) · 4 items"));

    // The second crumb from the end is home. The pane's URL changes during the click, but its
    // listing comes later, so the crumbs and the count of two are read after the wait.
    QTest::mouseClick(crumbs()->crumbs()[names.size() - 2], Qt::LeftButton);
    EXPECT_EQ(pane()->url(), tree.path(QStringLiteral("home")));
    ASSERT_TRUE(loaded(*pane()));
    drainEvents(30);
    EXPECT_EQ(crumbs()->crumbs().last()->name(), QStringLiteral("home"));
    EXPECT_EQ(bar.summaryText(), QStringLiteral("2 items"));
}

TEST_F(PaneHeaderTest, NarrowBreadcrumbsKeepThePanesOwnCrumbInView)
{
    ASSERT_LOADED();
    pane()->navigate(tree.path(QStringLiteral("home/Docs/Projects")), {});
    ASSERT_TRUE(loaded(*pane()));
    // The bar is built straight on the pane, without a header around it, so the test alone decides
    // its width.
    Breadcrumbs bar(pane());
    bar.show();
    Crumb* own = bar.crumbs().last();
    FolderChevron* chevron = bar.chevrons().last();
    // The width the current folder's crumb and its chevron take together; the cases below lie
    // around this limit.
    const int pair = own->width() + chevron->geometry().width();
    // Where `widget` starts and ends in the visible area.
    const auto left = [&](QWidget* widget) { return widget->mapTo(bar.viewport(), QPoint(0, 0)).x(); };
    const auto right = [&](QWidget* widget) { return left(widget) + widget->width(); };
    // In turn: room to spare, so the empty area has its full 24; room for 10 of it; room for none;
    // and 20 too few, where the chevron stays at the trailing edge and the crumb loses its start.
    const int widths[] = {pair + Breadcrumbs::minimumEmptyWidth + 40, pair + 10, pair, pair - 20};
    for (const int width : widths) {
        bar.resize(width, Crumb::height);
        drainEvents(20);
        SCOPED_TRACE(width);
        if (width >= pair) {
            // The whole pair shows, then as much of the empty area as fits (up to 24).
            EXPECT_GE(left(own), 0);
            EXPECT_EQ(bar.viewport()->width() - right(chevron),
                      std::min(int(Breadcrumbs::minimumEmptyWidth), width - pair));
        } else {
            // Narrower than the pair: its end (the chevron) at the trailing edge.
            EXPECT_EQ(right(chevron), bar.viewport()->width());
        }
    }
}

TEST_F(PaneHeaderTest, FieldsKeepTheirKeysButLeaveCommandChordsToTheMenus)
{
    PaneHeader& bar = header();
    // Whether `field` claims the key before the window's shortcuts.
    const auto claims = [](QWidget* field, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::ShortcutOverride, key, modifiers);
        // A new event starts out accepted. Without this, a field that paid no attention to the key
        // would seem to have claimed it.
        event.ignore();
        QApplication::sendEvent(field, &event);
        return event.isAccepted();
    };
    // One table for both fields, gone through twice, since the path field and the search field are
    // opened one after the other. The plain keys belong to the field; the same keys with a command
    // modifier must be left alone.
    const struct {
        bool pathField;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool claimed;
    } cases[] = {
        {true, Qt::Key_Tab, Qt::NoModifier, true},
        {true, Qt::Key_Return, Qt::NoModifier, true},
        {true, Qt::Key_Escape, Qt::NoModifier, true},
        {true, Qt::Key_Tab, Qt::ControlModifier, false}, // Show Next Tab
        {true, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, false},
        {true, Qt::Key_Tab, Qt::MetaModifier, false},
        {false, Qt::Key_Down, Qt::NoModifier, true},
        {false, Qt::Key_Return, Qt::NoModifier, true},
        {false, Qt::Key_Escape, Qt::NoModifier, true},
        {false, Qt::Key_Down, Qt::ControlModifier, false}, // Open
    };
    pane()->setIsEditingPath(true);
    // The header replaces its title widget while events run, so the path field can be fetched only
    // after this.
    drainEvents(30);
    auto* path = qobject_cast<PathField*>(bar.titleArea());
    ASSERT_TRUE(path);
    for (const auto& c : cases) {
        if (c.pathField) {
            EXPECT_EQ(claims(path, c.key, c.modifiers), c.claimed) << c.key << " " << c.modifiers.toInt();
        }
    }
    pane()->setIsEditingPath(false);
    pane()->focusFilter();
    drainEvents(30);
    ASSERT_TRUE(bar.searchBar());
    QWidget* search = bar.searchBar()->field();
    for (const auto& c : cases) {
        if (!c.pathField) {
            EXPECT_EQ(claims(search, c.key, c.modifiers), c.claimed) << c.key << " " << c.modifiers.toInt();
        }
    }
    // Ctrl+Down reaching the search field is not its plain Down: no selection, focus stays.
    const int focusBefore = window.listFocusRequest();
    // This sends a real key press, where the table tested just the claim. The test of the plain
    // Down key further on expects the opposite: one more focus request and a selected item.
    QTest::keyClick(search, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(window.listFocusRequest(), focusBefore);
    EXPECT_TRUE(pane()->selection().isEmpty());
}

TEST_F(PaneHeaderTest, ChevronMenuListsVisibleSubfoldersAndNavigates)
{
    QString chosen;
    // The menu does no navigating itself; it passes the chosen folder's path to this function. The
    // titles show that files and hidden folders are left out and that the rest are sorted by name.
    std::unique_ptr<QMenu> menu(FolderMenu::build(docs, [&](const QString& url) { chosen = url; }));
    QStringList titles;
    for (QAction* action : menu->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Projects")}));
    menu->actions().last()->trigger();
    EXPECT_EQ(chosen, docs + QStringLiteral("/Projects"));

    // The function may be empty, since nothing here is triggered. A folder without subfolders
    // still gets one row, disabled, so the menu does not open blank.
    std::unique_ptr<QMenu> empty(FolderMenu::build(tree.path(QStringLiteral("home/Music")), {}));
    ASSERT_EQ(empty->actions().size(), 1);
    EXPECT_EQ(empty->actions().first()->text(), QStringLiteral("No folders"));
    EXPECT_FALSE(empty->actions().first()->isEnabled());

    TempTree many;
    QString description;
    // The numbers are padded to three digits, f000 to f319, so sorting by name is also sorting by
    // number. That lets the last title tell where the list was cut: f000 to f299 makes 300 rows,
    // and the other 20 folders are left out.
    for (int i = 0; i < 320; ++i)
        description += QStringLiteral("f%1/\n").arg(i, 3, 10, QLatin1Char('0'));
    many.add(description);
    std::unique_ptr<QMenu> big(FolderMenu::build(many.root(), {}));
    EXPECT_EQ(big->actions().size(), FolderMenu::maxItems);
    EXPECT_EQ(big->actions().last()->text(), QStringLiteral("f299"));

    // A name with "&" shows as written, not as a mnemonic.
    TempTree odd(QStringLiteral("R&D/"));
    std::unique_ptr<QMenu> named(FolderMenu::build(odd.root(), {}));
    ASSERT_EQ(named->actions().size(), 1);
    // iconText() is the action's text with the mnemonic marks taken out. An unescaped "R&D" would
    // come out as "RD", so this holds only if the "&" was doubled in the menu.
    EXPECT_EQ(named->actions().first()->iconText(), QStringLiteral("R&D"));
}

TEST_F(PaneHeaderTest, EmptyCrumbAreaOpensThePathFieldWhereTabCompletesAndReturnGoes)
{
    PaneHeader& bar = header();
    // The counter is compared with this value at the end, so requests made while the window was
    // set up do not matter.
    const int focusBefore = window.listFocusRequest();
    QTest::mouseClick(crumbs()->emptyArea(), Qt::LeftButton);
    drainEvents(30);
    ASSERT_EQ(bar.titleKind(), PaneHeader::TitleKind::path);
    auto* field = qobject_cast<PathField*>(bar.titleArea());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), docs); // outside the test's home folder: written whole
    // The whole path is selected, so typing at once replaces it.
    EXPECT_EQ(field->selectedText(), field->text());

    field->setFocus();
    // The typed "pro" must become "Projects/": case does not matter, and a completed folder gets
    // its closing slash so that typing can go on below it.
    field->setText(docs + QStringLiteral("/pro"));
    // Records calls from the key press until the completion arrives. The list must stay empty, and
    // if it does not, the failure message prints what was recorded.
    MainThreadCalls::startRecording();
    QTest::keyClick(field, Qt::Key_Tab); // the folder is listed on the pool
    EXPECT_TRUE(waitUntil([&] { return field->text() == docs + QStringLiteral("/Projects/"); }));
    MainThreadCalls::stopRecording();
    EXPECT_EQ(MainThreadCalls::recorded(), QStringList()) << MainThreadCalls::recorded().join(u'\n').toStdString();
    EXPECT_TRUE(field->hasFocus());
    saveHeaderArtifact(bar, QStringLiteral("pane-header-path.png"));

    // The typed path is tested on the pool; the test answers long before the
    // grace for a file system that does not answer, which never ends here.
    ManualDelays delays;
    field->setText(docs + QStringLiteral("/nothing"));
    QTest::keyClick(field, Qt::Key_Return);
    // The field is still there after a failed check, so the test can wait on it directly. The pane
    // must not have moved.
    ASSERT_TRUE(waitUntil([&] { return !field->isChecking(); }));
    EXPECT_EQ(bar.titleKind(), PaneHeader::TitleKind::path); // beeps and stays
    EXPECT_EQ(pane()->url(), docs);

    // Covers two things at once: spaces around the path are ignored, and the path of a file opens
    // the folder it is in and selects the file there.
    field->setText(QStringLiteral("  ") + docs + QStringLiteral("/Projects/plan.md "));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return pane()->url() == docs + QStringLiteral("/Projects"); }));
    EXPECT_FALSE(pane()->isEditingPath());
    // One request in all, made by the Return that succeeded. Neither completing with Tab nor the
    // missing path may have sent the focus to the list.
    EXPECT_EQ(window.listFocusRequest(), focusBefore + 1);
    // The URL changes before the folder is listed, and the file can be selected only once it is,
    // so this needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return pane()->selection().contains(docs + QStringLiteral("/Projects/plan.md")); }));
    drainEvents(30);
    EXPECT_EQ(bar.titleKind(), PaneHeader::TitleKind::breadcrumbs);

    pane()->setIsEditingPath(true);
    drainEvents(30);
    // The crumbs were shown in between, so the field is fetched again; the earlier pointer must
    // not be used any more.
    auto* again = qobject_cast<PathField*>(bar.titleArea());
    ASSERT_TRUE(again);
    QTest::keyClick(again, Qt::Key_Escape);
    EXPECT_FALSE(pane()->isEditingPath());
    EXPECT_EQ(pane()->url(), docs + QStringLiteral("/Projects"));
}

// While the file system does not answer (every thread that waits on it
// held), Return still closes the field and opens the typed path at once:
// the pane shows its loading state, and fills in when the answer comes; a
// path that turns out missing gets the pane's error then.
TEST_F(PaneHeaderTest, ReturnOpensThePathAtOnceWhenItsTestDoesNotAnswer)
{
    PaneHeader& bar = header();
    ManualDelays delays;
    const QString projects = docs + QStringLiteral("/Projects");
    // The existing folder comes first. The second round therefore starts in Projects, and a URL
    // ending in "nothing" can only come from its own Return.
    const QStringList cases = {projects, docs + QStringLiteral("/nothing")};
    for (const QString& typed : cases) {
        SCOPED_TRACE(typed.toStdString());
        pane()->setIsEditingPath(true);
        drainEvents(30);
        auto* field = qobject_cast<PathField*>(bar.titleArea());
        ASSERT_TRUE(field);
        field->setText(typed);
        MainThreadCalls::startRecording();
        // Must be in place before Return is pressed, or the path's test could be answered before
        // the grace is fired. It lives for one round of the loop, so the next round holds the pool
        // anew.
        HeldPool waits(ThreadPools::Pool::fileSystemWaits);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(field->isChecking());
        EXPECT_EQ(bar.titleKind(), PaneHeader::TitleKind::path);
        // The pending delay is found by its length, the pane's grace for typed paths. Null would
        // mean that Return started no such delay.
        ManualDelays::ManualDelay* grace = delays.pendingWith(PaneState::typedPathGrace);
        ASSERT_TRUE(grace);
        // Ends the grace by hand, so the test does not sit through it. The URL, the loading state
        // and the end of editing are checked with no events drained, so they must change within
        // this call.
        grace->fire();
        EXPECT_EQ(pane()->url(), typed);
        EXPECT_TRUE(pane()->isLoading());
        EXPECT_FALSE(pane()->isEditingPath());
        drainEvents(30);
        EXPECT_EQ(bar.titleKind(), PaneHeader::TitleKind::breadcrumbs);

        // Now the held work can run. The recording goes on until loading ends, so it covers the
        // late answer as well as the key press.
        waits.release();
        ASSERT_TRUE(waitUntil([&] { return !pane()->isLoading(); }));
        MainThreadCalls::stopRecording();
        EXPECT_EQ(MainThreadCalls::recorded(), QStringList()) << MainThreadCalls::recorded().join(u'\n').toStdString();
        if (typed == projects) {
            EXPECT_FALSE(pane()->error());
            ASSERT_EQ(pane()->items().size(), 1);
            EXPECT_EQ(pane()->items().first().name, QStringLiteral("plan.md"));
        } else {
            EXPECT_EQ(pane()->error(), QStringLiteral("The folder “nothing” doesn’t exist."));
        }
    }
}

TEST_F(PaneHeaderTest, FilterShowsTheSearchBarWhoseTypingFiltersAndEscapeEnds)
{
    PaneHeader& bar = header();
    // There is no search bar until the pane filters, so it is looked up after the events are
    // drained.
    EXPECT_FALSE(bar.searchBar());
    pane()->focusFilter();
    drainEvents(50);
    SearchBar* search = bar.searchBar();
    ASSERT_TRUE(search);
    // While the filter stays within this folder, there is neither a kind chip nor a save button;
    // the chip comes with the wider scope chosen below.
    EXPECT_FALSE(search->kindChip());
    EXPECT_FALSE(search->saveButton());
    EXPECT_EQ(search->field()->placeholderText(), QStringLiteral("Filter this folder"));
    QTest::keyClicks(search->field(), QStringLiteral("a.t"));
    EXPECT_EQ(pane()->filter(), QStringLiteral("a.t"));
    // Filtering follows the typing with a delay, so the test waits for the list to shrink. The
    // summary must still name the unfiltered total of four.
    ASSERT_TRUE(waitUntil([&] { return pane()->items().size() < 4; }));
    EXPECT_TRUE(bar.summaryText().endsWith(QStringLiteral(" of 4")));
    saveHeaderArtifact(bar, QStringLiteral("pane-header-filter.png"));

    QTest::mouseClick(search->scopeButton(SearchQuery::Scope::below), Qt::LeftButton);
    EXPECT_EQ(pane()->searchScope(), SearchQuery::Scope::below);
    // The chips are looked for straight after the click, with no events drained, so changing the
    // scope must add them at once.
    ASSERT_TRUE(search->kindChip() && search->timeChip());
    EXPECT_EQ(search->kindChip()->title(), QStringLiteral("Any kind"));
    EXPECT_EQ(search->scopeButton(SearchQuery::Scope::below)->toolTip(),
              QStringLiteral("Search this folder and everything in it"));
    EXPECT_EQ(search->field()->placeholderText(), QStringLiteral("Search names and contents"));

    // One Escape has to undo everything: the text, the wider scope and the filtering itself. The
    // pane changes at once, while the bar goes when events have run, so `search` is not used after
    // this.
    QTest::keyClick(search->field(), Qt::Key_Escape);
    EXPECT_EQ(pane()->filter(), QString());
    EXPECT_EQ(pane()->searchScope(), SearchQuery::Scope::here);
    EXPECT_FALSE(pane()->isFiltering());
    drainEvents(30);
    EXPECT_FALSE(bar.searchBar());
}

TEST_F(PaneHeaderTest, DownArrowInTheFieldSelectsTheFirstItemAndHandsFocusToTheList)
{
    header();
    pane()->focusFilter();
    drainEvents(30);
    SearchBar* search = widget->searchBar();
    ASSERT_TRUE(search);
    // No file list is built in this test. Handing over the focus shows as the window's request
    // counter going up by one.
    const int before = window.listFocusRequest();
    QTest::keyClick(search->field(), Qt::Key_Down);
    EXPECT_EQ(window.listFocusRequest(), before + 1);
    ASSERT_FALSE(pane()->items().isEmpty());
    // Cursor and selection must both be on the first item, so that arrow keys in the list carry on
    // from there.
    EXPECT_EQ(pane()->cursor(), pane()->items().first().url);
    EXPECT_EQ(pane()->selection(), QSet<QString>{pane()->items().first().url});
}

TEST_F(PaneHeaderTest, ListingTitleReplacesCrumbsUntilSearching)
{
    PaneHeader& bar = header();
    // Shows a listing in place of a folder. The New menu is then hidden, and there is no branch
    // chip.
    pane()->show(Listing{Listing::Kind::recents()});
    drainEvents(30);
    ASSERT_EQ(bar.titleKind(), PaneHeader::TitleKind::listing);
    auto* title = qobject_cast<ListingTitle*>(bar.titleArea());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->titleText(), QStringLiteral("Recents"));
    EXPECT_FALSE(bar.newMenu()->isVisible());
    EXPECT_FALSE(bar.branchChip());

    // Searching brings the crumbs back without ending the listing: once filtering stops, its title
    // returns.
    pane()->focusFilter();
    drainEvents(30);
    EXPECT_EQ(bar.titleKind(), PaneHeader::TitleKind::breadcrumbs);
    pane()->setIsFiltering(false);
    drainEvents(30);
    EXPECT_EQ(bar.titleKind(), PaneHeader::TitleKind::listing);

    // The title is fetched again, because the one from the start was replaced when the crumbs came
    // up.
    QTest::mouseClick(qobject_cast<ListingTitle*>(bar.titleArea())->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(pane()->listing());
    drainEvents(30);
    EXPECT_EQ(bar.titleKind(), PaneHeader::TitleKind::breadcrumbs);
}

TEST_F(PaneHeaderTest, ViewModePickerAndCloseButton)
{
    PaneHeader& bar = header();
    // The fixture passed an empty close function, so the button is hidden. Setting a function
    // later must show it without building a new header.
    EXPECT_FALSE(bar.closeButton()->isVisible());
    QTest::mouseClick(bar.viewModePicker()->button(ViewMode::columns), Qt::LeftButton);
    EXPECT_EQ(pane()->viewMode(), ViewMode::columns);
    EXPECT_EQ(bar.viewModePicker()->button(ViewMode::grid)->toolTip(), QStringLiteral("Grid (Ctrl+1)"));
    int closed = 0;
    bar.setOnClose([&] { ++closed; });
    EXPECT_TRUE(bar.closeButton()->isVisible());
    // Last in the row, 22 points square, centred in the row, 14 points from the trailing edge.
    const QRect close = bar.closeRect();
    EXPECT_EQ(close.size(), QSize(22, 22));
    // QRect::right() is the last column inside the rectangle, so one is added to get the edge
    // itself.
    EXPECT_EQ(close.right() + 1, bar.width() - PaneHeader::trailingPadding);
    // A 22 high rectangle has no middle pixel, and QRect rounds down: centred in the row, its top
    // is at rowHeight / 2 - 11, and its centre 10 below that, at rowHeight / 2 - 1.
    EXPECT_EQ(close.center().y(), PaneHeader::rowHeight / 2 - 1);
    // The picker's place is mapped into the header's coordinates, so it can be compared with
    // closeRect().
    const QRect picker(bar.viewModePicker()->mapTo(&bar, QPoint(0, 0)), bar.viewModePicker()->size());
    EXPECT_EQ(picker.right() + 1 + PaneHeader::spacing, close.left());
    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 1);
}

TEST_F(PaneHeaderTest, NewMenuActivatesItsPaneAndCreatesThere)
{
    PaneHeader& bar = header();
    TabState& tab = *window.activeTab();
    // The split makes the new pane on Music the active one. The header still belongs to the first
    // pane, which is what the rest of the test relies on.
    const TabState::Pane other = tab.split(*pane(), PaneEdge::right, tree.path(QStringLiteral("home/Music")));
    ASSERT_TRUE(other);
    ASSERT_EQ(tab.activePane(), other);
    const TabState::Pane mine = tab.panes().first();
    Clipboard::shared(); // the clipboard holds text only
    QApplication::clipboard()->setText(QStringLiteral("words"));
    QTest::mouseClick(bar.newMenu(), Qt::LeftButton);
    // The panel may come up after the click has returned, so its rows are read once it exists.
    ASSERT_TRUE(waitUntil([&] { return bar.newMenu()->popover()->panel() != nullptr; }));
    QList<PopupRow*> rows = bar.newMenu()->popover()->panel()->findChildren<PopupRow*>();
    ASSERT_EQ(rows.size(), 4);
    // The fourth row is disabled while the clipboard holds nothing but text.
    EXPECT_FALSE(rows[3]->isEnabled());
    // Every row shows its whole title beside the desktop's key names.
    for (const PopupRow* row : rows)
        EXPECT_GE(row->width(), row->sizeHint().width()) << row->accessibleName().toStdString();
    // Choosing a row must first make the header's own pane active, then create the folder there.
    // If the active pane were used as it stood, "untitled folder" would turn up in Music, which
    // the last line rules out.
    QTest::mouseClick(rows[0], Qt::LeftButton);
    EXPECT_EQ(tab.activePane(), mine);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(docs + QStringLiteral("/untitled folder")).isDir(); }));
    EXPECT_FALSE(QFileInfo(tree.path(QStringLiteral("home/Music/untitled folder"))).exists());
}

TEST_F(PaneHeaderTest, NarrowHeaderGivesUpTheSummaryFirst)
{
    // At 260 in place of the usual 700 there is not room for everything. The summary must be cut
    // below the width it asks for, while the picker keeps its own in full.
    PaneHeader& bar = header(260);
    EXPECT_LT(bar.summaryLabel()->width(), bar.summaryLabel()->sizeHint().width());
    // Needed beside the next line, which would also hold if both widths were zero.
    EXPECT_GT(bar.viewModePicker()->width(), 0);
    EXPECT_EQ(bar.viewModePicker()->width(), bar.viewModePicker()->sizeHint().width());
}

TEST_F(PaneHeaderTest, SearchScopeChipsChooseAndSaveTheSearch)
{
    PaneHeader& bar = header();
    pane()->focusFilter();
    // The text and the scope are set on the pane directly; the bar has to pick them up by itself
    // when events run.
    pane()->setFilter(QStringLiteral("a"));
    pane()->setSearchScope(SearchQuery::Scope::below);
    drainEvents(30);
    SearchBar* search = bar.searchBar();
    ASSERT_TRUE(search && search->kindChip());
    QTest::mouseClick(search->kindChip(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return search->kindChip()->popover()->panel() != nullptr; }));
    QList<PopupRow*> rows = search->kindChip()->popover()->panel()->findChildren<PopupRow*>();
    ASSERT_EQ(rows.size(), 7);
    // The first row stands for any kind and starts out checked, as no kind has been chosen yet.
    EXPECT_TRUE(rows[0]->isChecked());
    EXPECT_EQ(rows[3]->title(), QStringLiteral("Images"));
    QTest::mouseClick(rows[3], Qt::LeftButton);
    EXPECT_EQ(pane()->searchKind(), SearchQuery::Kind::images);
    drainEvents(30);
    // The chip is asked for again through the header, as the choice may have changed what the bar
    // shows.
    ASSERT_TRUE(bar.searchBar()->kindChip());
    EXPECT_EQ(bar.searchBar()->kindChip()->title(), QStringLiteral("Images"));
    // Back to any kind before saving, so the search that is saved has just its text and its scope.
    pane()->setSearchKind(SearchQuery::Kind::any);

    // Neither the pane's current search nor the save button has to be there at once, so the test
    // waits for both before it reads the button.
    ASSERT_TRUE(waitUntil([&] { return pane()->currentSearch().has_value() && bar.searchBar()->saveButton(); }));
    SaveSearchButton* save = bar.searchBar()->saveButton();
    EXPECT_FALSE(save->isSaved());
    EXPECT_TRUE(save->isEnabled());
    // Saving puts the search into the shared sidebar store and opens its name for editing there.
    // The button is then fetched again: a search already saved cannot be saved twice, and the
    // tooltip tells where to find it.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(SidebarStore::shared().savedSearch(*pane()->currentSearch()).has_value());
    EXPECT_TRUE(SidebarStore::shared().renamingSearch().has_value());
    EXPECT_FALSE(bar.searchBar()->saveButton()->isEnabled());
    EXPECT_EQ(bar.searchBar()->saveButton()->toolTip(), QStringLiteral("Saved: in the sidebar under Searches"));
}

TEST_F(PaneHeaderTest, ListingNoteRowFollowsTheNote)
{
    PaneHeader& bar = header();
    EXPECT_FALSE(bar.noteRow());
    // The row exists just while the pane has a note. Setting one creates it and clearing the note
    // removes it, in both cases after events have run.
    pane()->setListingNote(QStringLiteral("Showing what Tollin moved to the Trash."));
    drainEvents(30);
    ASSERT_TRUE(bar.noteRow());
    EXPECT_TRUE(bar.noteRow()->isVisible());
    pane()->setListingNote(std::nullopt);
    drainEvents(30);
    EXPECT_FALSE(bar.noteRow());
}

} // namespace
