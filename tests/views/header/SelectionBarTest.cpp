// The selection bar over a pane, offscreen: its name or count, its
// buttons, the layout that fits, Deselect, and the host's activate callback.
#include "views/header/SelectionBar.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/desktop/Pasteboard.h"
#include "views/header/OpenWithItems.h"
#include "views/header/SelectionMoreMenu.h"

#include "EventLoop.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <gtest/gtest.h>

namespace {

// The fixture opens a window on a small folder, and a test then selects in its active pane before
// building a bar over it. The bar gets a callback that only counts its calls in activations, so a
// test can tell which buttons ask the host to activate the pane and which leave it alone. Menu
// tests skip the bar and pass the same kind of counter to SelectionMoreMenu::build.
class SelectionBarTest : public ::testing::Test {
protected:
    // Selections are made by path, and a path that is not in the listing counts as nothing, so the
    // pane has to finish loading before a test selects.
    void SetUp() override
    {
        EXPECT_TRUE(loaded(*pane()));
    }
    std::shared_ptr<PaneState> pane() { return window.activeTab()->activePane(); }
    // Each call builds a new bar and destroys the one before it, so a reference kept from an
    // earlier call dangles. Tests that need the bar more than once keep the first reference.
    SelectionBar& bar()
    {
        widget = std::make_unique<SelectionBar>(window, pane(), [this] { ++activations; });
        widget->show();
        return *widget;
    }
    QString at(const char* name) { return tree.path(QString::fromUtf8(name)); }

    // Three short names for counting, and one too long for the bar to show in full.
    TempTree tree{QStringLiteral("a.txt\nb.txt\nc.txt\n"
                                 "a-very-long-name-that-goes-on-and-on-far-beyond-what-the-bar-can-show.txt")};
    // Declared after tree, whose root it opens, and before widget, which refers to it. Destruction
    // runs the other way: bar, window, then folder.
    WindowState window{tree.root()};
    std::unique_ptr<SelectionBar> widget;
    int activations = 0;
};

TEST_F(SelectionBarTest, OneItemShowsItsNameAndRenameStartsInline)
{
    pane()->setSelection({at("a.txt")});
    SelectionBar& shown = bar();
    EXPECT_EQ(shown.shownCount(), QStringLiteral("a.txt"));
    EXPECT_TRUE(shown.isLabeled());
    // button() finds a button by its help text, shortcut included, while title() is the label
    // drawn on it. The two differ: help "Rename (F2)", title "Rename".
    BarButton* rename = shown.button(QStringLiteral("Rename (F2)"));
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->title(), QStringLiteral("Rename"));
    EXPECT_FALSE(shown.button(QStringLiteral("Share")));
    BarButton* deselect = shown.button(QStringLiteral("Deselect (Esc)"));
    ASSERT_TRUE(deselect);
    // Deselect has no title even in the labeled layout, so a missing title alone does not mean the
    // bar has gone icon-only.
    EXPECT_FALSE(deselect->title());

    // A click runs the host's callback once and puts the pane into renaming that very path. Both
    // are checked straight after the click, so neither may be deferred.
    QTest::mouseClick(rename, Qt::LeftButton);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(pane()->renaming(), at("a.txt"));
}

TEST_F(SelectionBarTest, SeveralItemsCountAndDeselectLeavesTheActivePaneAlone)
{
    pane()->setSelection({at("a.txt"), at("b.txt"), at("c.txt")});
    SelectionBar& shown = bar();
    EXPECT_EQ(shown.shownCount(), QStringLiteral("3 selected"));
    // For several items the count moves into the help text, and the title gains an ellipsis
    // instead of a number.
    BarButton* rename = shown.button(QStringLiteral("Rename all 3 (F2)"));
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->title(), QStringLiteral("Rename…"));
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    // The image is for looking at. No check depends on it or on whether saving worked.
    shown.grab().save(folder + QStringLiteral("/selection-bar.png"));

    // Unlike Rename and Trash, Deselect must not run the callback: the selection empties while
    // activations stays 0.
    QTest::mouseClick(shown.button(QStringLiteral("Deselect (Esc)")), Qt::LeftButton);
    EXPECT_TRUE(pane()->selection().isEmpty());
    EXPECT_EQ(activations, 0);
}

TEST_F(SelectionBarTest, PlacedOverItsHostAtTheBottomCentre)
{
    pane()->setSelection({at("a.txt"), at("b.txt")});
    QWidget host;
    host.resize(640, 260);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Qt::white);
    host.setPalette(palette);
    host.setAutoFillBackground(true);
    // The host is declared first, so the bar is destroyed before its parent and leaves the
    // parent's child list. In the other order the host would delete a bar that lives on the stack.
    SelectionBar overHost(window, pane(), [] {}, &host);
    overHost.placeIn(host.size());
    host.show();
    EXPECT_TRUE(overHost.isLabeled());
    // cardRect() is in the bar's own coordinates. Adding the bar's position gives host
    // coordinates, which the two checks below compare with the host's size.
    const QRect card = overHost.cardRect().translated(overHost.pos());
    // One pixel of slack for integer halving: a 301-pixel card centred in 640 starts at 169 and
    // ends at 469, so its centre is 319, not 320.
    EXPECT_LE(std::abs(card.center().x() - host.width() / 2), 1);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a space of 14
    // below the card, a host 260 high puts its lower edge at 246 and bottom() at 245.
    EXPECT_EQ(card.bottom() + 1, host.height() - SelectionBar::bottomSpace);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    host.grab().save(folder + QStringLiteral("/selection-bar-over-list.png"));
}

TEST_F(SelectionBarTest, AHiddenBarBuildsItsCardOnlyWhenShownOrMeasured)
{
    QWidget host;
    host.resize(640, 260);
    host.show();
    SelectionBar hidden(window, pane(), [] {}, &host);
    hidden.hide();
    // Two changes in a row while hidden must build no buttons at all. The bar catches up once,
    // when it is shown.
    pane()->setSelection({at("a.txt")});
    pane()->setSelection({at("a.txt"), at("b.txt")});
    EXPECT_TRUE(hidden.findChildren<BarButton*>().isEmpty());

    // Shown, it holds the selection of now.
    hidden.show();
    EXPECT_EQ(hidden.shownCount(), QStringLiteral("2 selected"));
    EXPECT_TRUE(hidden.button(QStringLiteral("Rename all 2 (F2)")));

    // Measured while hidden, it builds for the sizes asked.
    SelectionBar measured(window, pane(), [] {}, &host);
    measured.hide();
    EXPECT_TRUE(measured.findChildren<BarButton*>().isEmpty());
    measured.placeIn(host.size());
    // Both layouts can be measured on the hidden bar, and the labeled one has to be the wider, or
    // choosing between them by width would make no sense.
    EXPECT_GT(measured.cardSize(true).width(), measured.cardSize(false).width());
    EXPECT_TRUE(measured.isLabeled());
}

// The count is of listed items, not of selected paths: one selected path that the folder lacks
// gives 0. Zero takes the same wording as several items, in the bar and in the help text. Each
// call to bar() here makes its own bar, used only within its statement.
TEST_F(SelectionBarTest, UnlistedUrlsCountAsNothing)
{
    pane()->setSelection({at("gone.txt")});
    EXPECT_EQ(bar().shownCount(), QStringLiteral("0 selected"));
    EXPECT_TRUE(bar().button(QStringLiteral("Rename all 0 (F2)")));
}

TEST_F(SelectionBarTest, NarrowHostsGetTheIconOnlyLayout)
{
    pane()->setSelection({at("a-very-long-name-that-goes-on-and-on-far-beyond-what-the-bar-can-show.txt")});
    SelectionBar& shown = bar();
    const QSize labeled = shown.cardSize(true);
    // The exact limit: a labeled card of width W needs W plus sideSpace on both sides. At that
    // width the labels stay, and one pixel less, as below, drops them.
    shown.placeIn(QSize(labeled.width() + 2 * SelectionBar::sideSpace, 400));
    EXPECT_TRUE(shown.isLabeled());
    shown.placeIn(QSize(labeled.width() + 2 * SelectionBar::sideSpace - 1, 400));
    EXPECT_FALSE(shown.isLabeled());
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(folder);
    shown.grab().save(folder + QStringLiteral("/selection-bar-icons.png"));
    // In the icon-only layout every button loses its title and becomes a square of BarLabel::side,
    // so none may keep a width left over from its label.
    for (BarButton* button : shown.buttons()) {
        EXPECT_FALSE(button->title());
        EXPECT_EQ(button->size(), QSize(BarLabel::side, BarLabel::side));
    }
    EXPECT_LT(shown.cardSize(false).width(), labeled.width());
    // Even narrower: the icon-only layout, at its natural width.
    shown.placeIn(QSize(100, 400));
    EXPECT_FALSE(shown.isLabeled());
    // A host 100 wide does not squeeze the card any further, because there is no third layout
    // below icon-only.
    EXPECT_EQ(shown.cardRect().size(), shown.cardSize(false));
    // Centred, 14 above the host's bottom edge.
    const QRect card = shown.cardRect().translated(shown.pos());
    EXPECT_EQ(card.bottom() + 1, 400 - SelectionBar::bottomSpace);
}

TEST_F(SelectionBarTest, TrashActivatesThenTrashesTheSelection)
{
    pane()->setSelection({at("c.txt")});
    SelectionBar& shown = bar();
    BarButton* trash = nullptr;
    for (BarButton* button : shown.buttons()) {
        // Matched by its beginning, so this test does not depend on how the help text goes on
        // after "Move to Trash".
        if (button->help().startsWith(QStringLiteral("Move to Trash")))
            trash = button;
    }
    ASSERT_TRUE(trash);
    QTest::mouseClick(trash, Qt::LeftButton);
    // The callback has run by the time the click returns, but the file may leave the folder later,
    // so only the second check waits.
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(at("c.txt")); }));
}

TEST_F(SelectionBarTest, MoreMenuRunsWhatItOffersAfterActivating)
{
    pane()->setSelection({at("a.txt")});
    QStringList launched;
    // Stands in for the desktop's own applications, so the menu's contents do not depend on what
    // is installed.
    OpenWithItems::Registry registry;
    // A file's type may take a read of it: never on the main thread.
    std::atomic<int> askedOnMain = 0;
    // Counts lookups made on the main thread. The counter is atomic because the registry's
    // functions may be called from another thread.
    const auto onMain = [&askedOnMain] {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++askedOnMain;
    };
    registry.appsFor = [onMain](const QString&) {
        onMain();
        return QList<DesktopApp>{{QStringLiteral("ed.desktop"), QStringLiteral("Ed"), {}}};
    };
    // With no default application, the submenu should hold just the one entry that appsFor gives.
    registry.defaultFor = [onMain](const QString&) {
        onMain();
        return std::optional<DesktopApp>{};
    };
    // Records the call instead of starting anything: the application's id first, then the paths,
    // which is the order compared below.
    registry.launch = [&](const QString& id, const QStringList& paths) {
        launched = QStringList{id} + paths;
        return true;
    };
    OpenWithItems::setShared(registry);
    std::unique_ptr<QMenu> menu(SelectionMoreMenu::build(pane()->selectedItems(), window, [this] { ++activations; }));
    // Separators become "-", so the comparison below fixes the grouping and the order as well as
    // the names.
    QStringList titles;
    for (QAction* action : menu->actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Open With"), QStringLiteral("Quick Look"), QStringLiteral("Get Info"), QStringLiteral("Tags"),
                                   QStringLiteral("-"), QStringLiteral("Duplicate"), QStringLiteral("Cut"),
                                   QStringLiteral("Copy"), QStringLiteral("Compress to Zip"), QStringLiteral("Copy Path"),
                                   QStringLiteral("Copy As")}));
    QMenu* openWith = menu->actions().first()->menu();
    ASSERT_TRUE(openWith);
    // The submenu exists at once but fills later, when the lookup made off the main thread comes
    // back. Reading its actions without waiting could find it empty.
    ASSERT_TRUE(waitUntil([&] { return !openWith->actions().isEmpty(); }));
    EXPECT_EQ(askedOnMain, 0);
    ASSERT_EQ(openWith->actions().size(), 1);
    EXPECT_EQ(openWith->actions().first()->text(), QStringLiteral("Ed"));
    openWith->actions().first()->trigger();
    EXPECT_EQ(launched, (QStringList{QStringLiteral("ed.desktop"), at("a.txt")}));
    OpenWithItems::setShared(std::nullopt);

    // Picked by position in the list checked above: Open With is 0, Quick Look 1, Get Info 2. A
    // new entry before it shifts this index.
    menu->actions()[2]->trigger(); // Get Info
    // One, although two entries have been triggered: launching through Open With does not run the
    // callback, and Get Info does.
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(window.infoFor(), std::optional<WindowState::URLs>(WindowState::URLs{at("a.txt")}));
}

TEST_F(SelectionBarTest, MoreMenuCopiesOneFileAsTextOrDataURI)
{
    {
        QFile file(at("a.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("alpha\n");
    }
    pane()->setSelection({at("a.txt")});
    std::unique_ptr<QMenu> menu(SelectionMoreMenu::build(pane()->selectedItems(), window, [this] { ++activations; }));
    QAction* copyAs = menu->actions().last();
    ASSERT_EQ(copyAs->text(), QStringLiteral("Copy As"));
    ASSERT_TRUE(copyAs->menu());
    const QList<QAction*> entries = copyAs->menu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Contents (text)"));
    EXPECT_EQ(entries[1]->text(), QStringLiteral("Data URI (base64)"));
    EXPECT_TRUE(entries[0]->icon().isNull());
    EXPECT_TRUE(entries[1]->icon().isNull());

    // The pasteboard is shared, so it is overwritten first. Otherwise the wait below could succeed
    // on text that an earlier test copied.
    Pasteboard::general().writeString(QString());
    entries[0]->trigger();
    // The callback runs as part of the trigger, while the text reaches the pasteboard later. That
    // is why the counts are compared directly and the pasteboard is waited for.
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(waitUntil([] { return Pasteboard::general().readString() == QStringLiteral("alpha\n"); }));
    entries[1]->trigger();
    EXPECT_EQ(activations, 2);
    // Base64 turns three bytes into four characters: "alp" gives YWxw and "ha" with the newline
    // gives aGEK. Six bytes divide evenly, so there is no padding.
    EXPECT_TRUE(waitUntil([] { return Pasteboard::general().readString() == QStringLiteral("data:text/plain;base64,YWxwaGEK"); }))
        << Pasteboard::general().readString().toStdString();
}

TEST_F(SelectionBarTest, MoreMenuOpensFromTheMoreButton)
{
    pane()->setSelection({at("a.txt"), at("b.txt")});
    SelectionBar& shown = bar();
    shown.move(100, 400); // room above for the menu
    drainEvents(20);
    BarButton* more = shown.button(QString());
    ASSERT_TRUE(more);
    QRect opened;
    // Set before the click because it has to fire while the click is still being handled: nothing
    // runs the event loop between the click and the check of opened. It notes where the menu is
    // and closes it, so the test can go on.
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = popup->geometry();
            popup->close();
        }
    });
    QTest::mouseClick(more, Qt::LeftButton, {}, QPoint(more->width() / 2, more->height() / 2));
    // Still null if no popup was open when the timer fired.
    ASSERT_FALSE(opened.isNull());
    // Beside the button, not at the bar's leading edge; above it.
    const QPoint button = more->mapToGlobal(QPoint(0, 0));
    // Both sides are in screen coordinates. The menu's left edge lines up with the button's, and
    // its last row may not go below the button's top.
    EXPECT_EQ(opened.left(), button.x());
    EXPECT_LE(opened.bottom(), button.y());
}

} // namespace
