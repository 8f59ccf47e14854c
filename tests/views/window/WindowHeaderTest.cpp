/*
 * Checks the header of a window: a pill for each tab in a scrolling strip, the New Tab button
 * after them, and the buttons for history, sidebar, preview, split and terminal. Tests work from
 * both ends: they change the window or tab state and read the header, or send mouse and drag
 * events to the header and read the state. Buttons are read right after a change, but pills are
 * laid out and moved later, so the event loop has to run before pills are counted or measured.
 */
#include "views/window/WindowHeader.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/settings/UserDefaults.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/layout/ReorderContainer.h"
#include "views/window/TabPill.h"

#include "../controls/ControlTestSupport.h"
#include "EventLoop.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"
#include "WindowOverlayTestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QGraphicsOpacityEffect>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class WindowHeaderTest : public ::testing::Test {
protected:
    // Built on first use: some tests open tabs before it exists, others call it early to see tabs
    // arrive. Later calls return the same header, with the size and state it has by then.
    WindowHeader& header()
    {
        if (!m_header) {
            m_header = std::make_unique<WindowHeader>(window);
            m_header->resize(900, WindowHeader::headerHeight);
            m_header->show();
            drainEvents(20);
        }
        return *m_header;
    }
    // value() gives nullptr for an index past the end, so a test can assert that the pill is
    // there.
    TabPill* pillAt(int index) { return header().pills().value(index); }
    // The ids in the order of the tabs, for comparing the order before and after a move.
    QList<QUuid> tabIDs()
    {
        QList<QUuid> ids;
        for (const WindowState::Tab& tab : window.tabs())
            ids.append(tab->id());
        return ids;
    }
    // A pointer event at `local` in `widget`, as the window system delivers it.
    static void mouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
    {
        // The global position is worked out from where the widget stands now, so it fits even when
        // an earlier event has moved the pill. `buttons` says what is held after the event: the
        // left button for a press or a move, none for a release.
        const QPointF global = widget->mapToGlobal(QPointF(local));
        QMouseEvent event(type, QPointF(local), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    // Drags `pill` by `dx` along the strip and releases it.
    void drag(TabPill* pill, int dx)
    {
        // Starts at the centre and moves in four steps, as a pointer would, before the release. dx
        // * step / 4 is integer division: a drag by 3 goes 0, 1, 2, 3, and the last step is
        // exactly dx.
        const QPoint start(pill->width() / 2, pill->height() / 2);
        mouse(pill, QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            mouse(pill, QEvent::MouseMove, start + QPoint(dx * step / 4, 0), Qt::LeftButton);
        mouse(pill, QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::NoButton);
    }
    static qreal opacity(QWidget* widget)
    {
        // A widget without an opacity effect is drawn in full, so it counts as 1.0.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    }

    // The order of these fields matters: `window` opens a path inside `tree`, and the header works
    // on `window`, so it is declared last and destroyed first.
    TempTree tree{QStringLiteral("Projects/\nProjects/inner/\nB/\nC/")};
    WindowState window{tree.path(QStringLiteral("Projects"))};
    std::unique_ptr<WindowHeader> m_header;
};

TEST_F(WindowHeaderTest, PillTitlesAndSymbolsFollowTheActivePane)
{
    // title() and icon() are static and take the tab alone, so this test builds no header.
    TabState& tab = *window.activeTab();
    const TabState::Pane pane = tab.activePane();
    EXPECT_EQ(TabPill::title(tab), QStringLiteral("Projects"));
    EXPECT_EQ(TabPill::icon(tab), QStringLiteral("folder"));

    // Text and name differ on purpose: a saved search is titled by its name, “Reports”, and not by
    // what it looks for.
    SearchQuery saved;
    saved.text = QStringLiteral("report");
    saved.name = QStringLiteral("Reports");
    const struct {
        Listing::Kind kind;
        const char* title;
        const char* icon;
    } listings[] = {
        {Listing::Kind::trash(), "Trash", "trash"},
        {Listing::Kind::tag(QStringLiteral("Red")), "Red", "tag"},
        {Listing::Kind::search(saved), "Reports", "magnifyingglass"},
        {Listing::Kind::recents(), "Recents", "clock.arrow.circlepath"},
        {Listing::Kind::screenshots(), "Screenshots", "camera.viewfinder"},
        {Listing::Kind::thisMac(), "This Computer", "desktopcomputer"},
    };
    for (const auto& c : listings) {
        pane->setListing(Listing{c.kind});
        EXPECT_EQ(TabPill::title(tab), QString::fromUtf8(c.title));
        EXPECT_EQ(TabPill::icon(tab), QString::fromUtf8(c.icon));
    }
    // A listing hides the folder's title while it is set. Clearing it brings “Projects” back,
    // which the checks on the split tab rely on.
    pane->setListing(std::nullopt);

    // The root has no last path component to show, so its title is the path itself.
    TabState root(QStringLiteral("/"));
    EXPECT_EQ(TabPill::title(root), QStringLiteral("/"));

    // A split tab shows its layout and the title of its active pane.
    const TabState::Pane second = tab.split(*pane, PaneEdge::right, tree.path(QStringLiteral("B")));
    EXPECT_EQ(TabPill::icon(tab), QStringLiteral("rectangle.split.2x1"));
    EXPECT_EQ(TabPill::title(tab), QStringLiteral("B"));
    tab.activate(*pane);
    EXPECT_EQ(TabPill::title(tab), QStringLiteral("Projects"));
    // The icon does not count panes one by one: two side by side give the 2x1 symbol, and the
    // third pane already gives the 2x2 one.
    tab.split(*second, PaneEdge::bottom, tree.path(QStringLiteral("C")));
    EXPECT_EQ(TabPill::icon(tab), QStringLiteral("rectangle.split.2x2"));
}

TEST_F(WindowHeaderTest, PillsSelectCloseAndShowTheirState)
{
    header();
    ASSERT_EQ(header().pills().size(), 1);
    // A window's last tab cannot be closed from its pill, so the close button is neither offered
    // nor visible.
    TabPill* only = pillAt(0);
    EXPECT_FALSE(only->showsCloseButton());
    EXPECT_FALSE(only->closeButton()->isVisible());
    EXPECT_EQ(only->height(), 28);
    // The New Tab button comes right after the last pill.
    EXPECT_GT(header().newTabButton()->mapTo(&header(), QPoint(0, 0)).x(), only->mapTo(&header(), QPoint(only->width(), 0)).x());

    // New Tab with the second of three selected inserts the new tab third.
    window.newTab(tree.path(QStringLiteral("B")));
    window.newTab(tree.path(QStringLiteral("C")));
    // newTab() selects the tab it opens, so the second has to be selected by hand. From Projects,
    // B, C with B selected, the click makes Projects, B, B, C: the new tab sits at index 2 and
    // starts in the folder of the tab it was opened from.
    window.setSelectedTabID(window.tabs()[1]->id());
    QTest::mouseClick(header().newTabButton(), Qt::LeftButton);
    ASSERT_EQ(window.tabs().size(), 4);
    EXPECT_EQ(window.selectedTabID(), window.tabs()[2]->id());
    EXPECT_EQ(window.tabs()[2]->activePane()->url(), tree.path(QStringLiteral("B")));
    // The model has its four tabs at once; the pills are checked after the event loop has run.
    drainEvents(20);
    ASSERT_EQ(header().pills().size(), 4);
    for (TabPill* pill : header().pills())
        EXPECT_TRUE(pill->showsCloseButton());

    // Look: selected = elevated with a border; hovered = hover, no border.
    TabPill* selected = pillAt(2);
    TabPill* other = pillAt(0);
    EXPECT_EQ(selected->background()->token(), ColorToken::elevated);
    EXPECT_EQ(selected->borderColor()->token(), ColorToken::border);
    EXPECT_FALSE(other->background());
    EXPECT_FALSE(other->borderColor());
    // Two separate questions: showsCloseButton() says that the pill can be closed, isShown() that
    // the mark is on display now, which takes a hover on an unselected pill.
    EXPECT_FALSE(other->closeButton()->isShown());
    ControlTests::enter(other);
    EXPECT_EQ(other->background()->token(), ColorToken::hover);
    EXPECT_FALSE(other->borderColor());
    EXPECT_TRUE(other->closeButton()->isShown());

    // A click selects; the close button closes its own tab without selecting it.
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(12, 14));
    EXPECT_EQ(window.selectedTabID(), window.tabs()[0]->id());
    // Kept by id, because an index would name another tab, or none, once this one is closed.
    const QUuid closing = window.tabs()[3]->id();
    TabPill* last = pillAt(3);
    ControlTests::enter(last);
    QTest::mouseClick(last->closeButton(), Qt::LeftButton);
    EXPECT_EQ(window.tabs().size(), 3);
    EXPECT_FALSE(tabIDs().contains(closing));
    EXPECT_EQ(window.selectedTabID(), window.tabs()[0]->id());
    drainEvents(20);
    EXPECT_EQ(header().pills().size(), 3);

    // A long name is cut to one line within 200.
    const QString longName = QStringLiteral("A folder with a very long name that never fits in one pill");
    tree.add(QStringLiteral("\"%1/\"").arg(longName));
    window.newTab(tree.path(longName));
    drainEvents(20);
    // The new tab is also the selected one, so its pill can be looked up by the selected id.
    EXPECT_EQ(header().pill(window.selectedTabID())->width(), TabPill::maximumWidth);

    saveOverlayArtifact(header().grab().toImage(), QStringLiteral("window-header.png"));
}

TEST_F(WindowHeaderTest, APillMovedFromUnderAStillPointerLosesItsHover)
{
    window.newTab(tree.path(QStringLiteral("B")));
    drainEvents(20);
    TabPill* pill = pillAt(1);
    ASSERT_TRUE(pill);
    // Puts the real pointer on the pill. The moves that follow send no leave event, so the pill
    // has to compare its new place with where the pointer is.
    QCursor::setPos(pill->mapToGlobal(QPoint(pill->width() / 2, pill->height() / 2)));
    ControlTests::enter(pill);
    ASSERT_TRUE(pill->closeButton()->isShown());
    // Laid out again under the pointer: still hovered.
    pill->move(pill->pos() + QPoint(1, 0));
    // The pointer was at the centre, so one point of movement leaves it inside. The next move, by
    // twice the width, takes the pill clear of it.
    EXPECT_TRUE(pill->isHovering());
    // Moved out from under it (no leave comes): no hover, no close button.
    pill->move(pill->pos() + QPoint(pill->width() * 2, 0));
    EXPECT_FALSE(pill->isHovering());
    EXPECT_FALSE(pill->closeButton()->isShown());
}

TEST_F(WindowHeaderTest, FilesDroppedOnAPillGoIntoItsTabsFolderWithoutSelectingIt)
{
    TempTree outside(QStringLiteral("x.txt\ny.txt\nnote.txt"));
    window.newTab(tree.path(QStringLiteral("B")));
    // newTab() has selected the second tab. The first is selected again so that the drop goes to a
    // pill that is not the selected one.
    window.setSelectedTabID(window.tabs()[0]->id());
    drainEvents(20);
    TabPill* other = pillAt(1);
    ASSERT_TRUE(other);
    const QPoint at(other->width() / 2, other->height() / 2);

    // Enter: the pill turns into a drop target (hover fill, accent outline) and offers a copy.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(outside.path(QStringLiteral("x.txt"))),
                  QUrl::fromLocalFile(outside.path(QStringLiteral("y.txt")))});
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(other, &enter);
    // In a real drag, a widget that does not accept the enter gets no moves and no drop after it.
    ASSERT_TRUE(enter.isAccepted());
    EXPECT_TRUE(other->isDropTarget());
    EXPECT_EQ(other->background()->token(), ColorToken::hover);
    EXPECT_EQ(other->borderColor()->token(), ColorToken::accent);
    QDragLeaveEvent leave;
    QApplication::sendEvent(other, &leave);
    EXPECT_FALSE(other->isDropTarget());

    // A drop lands in the folder of that tab's active pane, also while it shows a listing;
    // the selected tab stays; the source is told "copy" so it deletes nothing.
    window.tabs()[1]->activePane()->setListing(Listing{Listing::Kind::trash()});
    QApplication::sendEvent(other, &enter);
    // The source offers copy and move. The answer has to be copy: a source that is told “move” may
    // delete its originals, and the files may not have arrived yet when this event returns.
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(other, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_FALSE(other->isDropTarget());
    // The copying goes on after the drop event has been handled, so the two files are waited for.
    EXPECT_TRUE(waitUntil([&] {
        return QFileInfo::exists(tree.path(QStringLiteral("B/x.txt"))) && QFileInfo::exists(tree.path(QStringLiteral("B/y.txt")));
    }));
    EXPECT_EQ(window.selectedTabID(), window.tabs()[0]->id());

    // Nothing but remote addresses: refused, no drop target.
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/note.txt"))});
    QDragEnterEvent remoteEnter(at, Qt::CopyAction, &remote, Qt::LeftButton, {});
    QApplication::sendEvent(other, &remoteEnter);
    EXPECT_FALSE(remoteEnter.isAccepted());
    EXPECT_FALSE(other->isDropTarget());
}

TEST_F(WindowHeaderTest, DraggingAPillReordersOnReleaseAndAShortPressSelects)
{
    window.newTab(tree.path(QStringLiteral("B")));
    window.newTab(tree.path(QStringLiteral("C")));
    header();
    const QList<QUuid> before = tabIDs();
    TabPill* first = pillAt(0);
    // The distance between the left edges of the first two pills, gap included. Two of these and
    // 10 points more bring the first pill to the last place.
    const int stride = pillAt(1)->x() - first->x();

    // Dragged past the two others: it goes last, and the selected tab stays selected.
    const QUuid selected = window.selectedTabID();
    drag(first, 2 * stride + 10);
    EXPECT_EQ(tabIDs(), (QList<QUuid>{before[1], before[2], before[0]}));
    EXPECT_EQ(window.selectedTabID(), selected);
    EXPECT_FALSE(header().tabDrag().dragging());
    // The tabs have their new order at the release, but the pills glide to their places
    // afterwards. The wait covers the crossing, and the events drained next let them come to rest
    // before the exact position is compared.
    ASSERT_TRUE(waitUntil([&] { return header().pills()[0]->x() < header().pills()[2]->x(); }, 2000));
    drainEvents(300);
    // The dragged pill is still the same widget, now third in the list and exactly at the resting
    // place of index 2.
    EXPECT_EQ(header().pills()[2], first);
    EXPECT_EQ(first->x(), int(header().pillRow()->restingFrame(2).x()));

    // Less than 5 points of movement is a click.
    TabPill* middle = pillAt(1);
    drag(middle, 3);
    // With 3 points the press and release count as a click on this pill, and the order stays as
    // the first drag left it.
    EXPECT_EQ(window.selectedTabID(), window.tabs()[1]->id());
    EXPECT_EQ(tabIDs(), (QList<QUuid>{before[1], before[2], before[0]}));
}

TEST_F(WindowHeaderTest, HistoryButtonsFollowTheActivePane)
{
    header();
    const TabState::Pane pane = window.activeTab()->activePane();
    ASSERT_TRUE(loaded(*pane));
    EXPECT_FALSE(header().backButton()->isEnabled());
    EXPECT_EQ(opacity(header().backButton()), WindowHeader::disabledOpacity);
    EXPECT_FALSE(header().forwardButton()->isEnabled());
    // A click on the disabled button must not navigate: the pane stays in its folder.
    QTest::mouseClick(header().backButton(), Qt::LeftButton);
    EXPECT_EQ(pane->url(), tree.path(QStringLiteral("Projects")));

    pane->navigate(tree.path(QStringLiteral("Projects/inner")));
    EXPECT_TRUE(header().backButton()->isEnabled());
    EXPECT_EQ(opacity(header().backButton()), 1.0);
    QTest::mouseClick(header().backButton(), Qt::LeftButton);
    EXPECT_EQ(pane->url(), tree.path(QStringLiteral("Projects")));
    EXPECT_TRUE(header().forwardButton()->isEnabled());
    QTest::mouseClick(header().forwardButton(), Qt::LeftButton);
    EXPECT_EQ(pane->url(), tree.path(QStringLiteral("Projects/inner")));
    // One step back and one forward put the pane at the end of its history again, so there is
    // nothing left to go forward to.
    EXPECT_FALSE(header().forwardButton()->isEnabled());

    // A listing with no history: Back closes it.
    TabState& first = *window.activeTab();
    window.newTab(tree.path(QStringLiteral("B")));
    const TabState::Pane fresh = window.activeTab()->activePane();
    EXPECT_FALSE(header().backButton()->isEnabled());
    fresh->setListing(Listing{Listing::Kind::trash()});
    // This pane has not navigated anywhere, yet the listing alone is enough to enable Back. The
    // click takes the listing away and needs no entry in the history.
    EXPECT_TRUE(header().backButton()->isEnabled());
    QTest::mouseClick(header().backButton(), Qt::LeftButton);
    EXPECT_FALSE(fresh->listing());

    // Back follows the selected tab and the active pane of a split.
    window.setSelectedTabID(first.id());
    // The first tab still has its step from Projects to inner, so selecting it is enough to enable
    // Back; nothing was navigated in between.
    EXPECT_TRUE(header().backButton()->isEnabled());
    const TabState::Pane split = first.split(*pane, PaneEdge::right, tree.path(QStringLiteral("C")));
    EXPECT_EQ(first.activePane(), split);
    // The split makes the new pane active, and that one has no history. The history of the older
    // pane counts again once it is activated.
    EXPECT_FALSE(header().backButton()->isEnabled());
    first.activate(*pane);
    EXPECT_TRUE(header().backButton()->isEnabled());
}

TEST_F(WindowHeaderTest, TogglesNameTheirStateAndAct)
{
    header();
    GhostButton* sidebar = header().sidebarToggle();
    // The title goes on after the bracket; comparing just the start keeps the test independent of
    // how the rest is written.
    EXPECT_TRUE(sidebar->title().startsWith(QStringLiteral("Hide Sidebar (")));
    // For this button active means that the sidebar is hidden. The preview and terminal buttons
    // are the other way round: active while their part is shown.
    EXPECT_FALSE(sidebar->isActive());
    QTest::mouseClick(sidebar, Qt::LeftButton);
    EXPECT_FALSE(window.showSidebar());
    EXPECT_TRUE(sidebar->title().startsWith(QStringLiteral("Show Sidebar (")));
    EXPECT_TRUE(sidebar->isActive());
    // The click also stores the choice in the user defaults, not just in this window.
    EXPECT_EQ(UserDefaults::shared().boolean(WindowState::showSidebarKey), false);

    // The expanded preview counts as shown; hiding it clears the expansion.
    GhostButton* preview = header().previewToggle();
    EXPECT_FALSE(preview->isActive());
    window.setPreviewExpanded(true);
    EXPECT_TRUE(preview->isActive());
    // Only the expansion was set, so the first click turns showPreview() on and hides nothing. The
    // second click turns it off and clears the expansion with it, so that the button does not stay
    // active.
    QTest::mouseClick(preview, Qt::LeftButton);
    EXPECT_TRUE(window.showPreview());
    EXPECT_TRUE(preview->title().startsWith(QStringLiteral("Hide Preview (Space or ")));
    QTest::mouseClick(preview, Qt::LeftButton);
    EXPECT_FALSE(window.showPreview());
    EXPECT_FALSE(window.previewExpanded());
    EXPECT_FALSE(preview->isActive());

    // Split: the same symbol either way; with three panes the click leaves one.
    GhostButton* split = header().splitToggle();
    EXPECT_TRUE(split->title().startsWith(QStringLiteral("Split (")));
    EXPECT_TRUE(split->title().endsWith(QStringLiteral(", or drag a folder to a pane's edge)")));
    // The click makes two panes out of one, and the split by hand makes three. The click after
    // that goes straight to one pane, not back to two.
    QTest::mouseClick(split, Qt::LeftButton);
    TabState& tab = *window.activeTab();
    tab.split(*tab.activePane(), PaneEdge::bottom, tree.path(QStringLiteral("C")));
    EXPECT_EQ(tab.panes().size(), 3);
    EXPECT_TRUE(split->isActive());
    EXPECT_EQ(split->symbol(), QStringLiteral("rectangle.split.2x1"));
    EXPECT_TRUE(split->title().startsWith(QStringLiteral("Single Pane (")));
    QTest::mouseClick(split, Qt::LeftButton);
    EXPECT_EQ(tab.panes().size(), 1);
    EXPECT_FALSE(split->isActive());

    GhostButton* terminal = header().terminalToggle();
    EXPECT_TRUE(terminal->title().startsWith(QStringLiteral("Show Terminal (")));
    // Set on the tab and not through the button: title and look follow the state, whoever changes
    // it.
    tab.setShowTerminal(true);
    EXPECT_TRUE(terminal->isActive());
    EXPECT_TRUE(terminal->title().startsWith(QStringLiteral("Hide Terminal (")));
    tab.setShowTerminal(false);
}

TEST_F(WindowHeaderTest, ManyTabsScrollWhileTheButtonsStay)
{
    header();
    // Taken while there is one tab, to compare with the place after fourteen more. The toggles are
    // not part of the scrolling strip, so they must not be pushed along by it.
    const QPoint toggles = header().splitToggle()->mapTo(&header(), QPoint(0, 0));
    for (int i = 0; i < 14; ++i)
        window.newTab(tree.path(QStringLiteral("B")));
    // The strip grows as the new pills are laid out, which a loaded machine takes longer to do.
    waitUntil([&] { return header().strip()->widget()->width() > header().strip()->viewport()->width(); });
    drainEvents(50);
    EXPECT_EQ(header().splitToggle()->mapTo(&header(), QPoint(0, 0)), toggles);
    EXPECT_EQ(header().backButton()->mapTo(&header(), QPoint(0, 0)).x(), 10 + 28 + 4);
    // The pills need more room than the viewport has, so the strip must scroll; the bar is
    // switched off, so none takes space from the pills.
    EXPECT_GT(header().strip()->widget()->width(), header().strip()->viewport()->width());
    EXPECT_EQ(header().strip()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// The selected pill and the New Tab button stay in the strip's visible part
// as tabs are added and as the header narrows.
TEST_F(WindowHeaderTest, TheSelectedTabAndTheNewTabButtonStayInView)
{
    header().resize(520, WindowHeader::headerHeight);
    drainEvents(20);
    const QScrollArea* strip = header().strip();
    // mapTo() needs an ancestor of the widget, which the viewport is for whatever lies in the
    // strip. The whole rectangle has to be inside, so a pill cut off at the edge does not count as
    // in view.
    auto inView = [&](const QWidget* widget) {
        const QRect shown(widget->mapTo(strip->viewport(), QPoint(0, 0)), widget->size());
        return strip->viewport()->rect().contains(shown);
    };
    // Waits first until the pills overflow, because with room for all of them the other checks
    // would hold without any scrolling. ASSERT_TRUE returns from the lambda alone, so the test
    // goes on after a failure there, and `when` tells which call it was.
    auto check = [&](const char* when) {
        ASSERT_TRUE(waitUntil([&] { return strip->widget()->width() > strip->viewport()->width(); })) << when;
        EXPECT_TRUE(waitUntil([&] { return inView(header().pill(window.selectedTabID())); })) << when;
        EXPECT_TRUE(inView(header().newTabButton())) << when;
    };
    for (int i = 0; i < 4; ++i)
        window.newTab(tree.path(QStringLiteral("B")));
    check("after adding tabs");
    header().resize(400, WindowHeader::headerHeight);
    check("after narrowing");
    // The last tab opened was selected until now. Going back to the second one makes the strip
    // follow towards its start, and just the pill is checked here, not the New Tab button.
    window.setSelectedTabID(window.tabs().at(1)->id());
    EXPECT_TRUE(waitUntil([&] { return inView(header().pill(window.selectedTabID())); }))
        << "after selecting an earlier tab";
}

} // namespace
