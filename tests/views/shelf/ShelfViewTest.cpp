#include "views/shelf/ShelfView.h"

#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "services/fileops/Shelf.h"
#include "support/UndoManager.h"
#include "views/controls/buttons/PanelButton.h"

#include "../controls/ControlTestSupport.h"
#include "../window/WindowOverlayTestSupport.h"
#include "UndoSteps.h"
#include "EventLoop.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QCursor>
#include <QVariantAnimation>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QCoroTask>
#include <gtest/gtest.h>

namespace {

// A window whose active pane shows "dest", a tray in a host, and files to gather in "from".
class ShelfViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Shelf::shared().setItems({});
        state.undoManager = &undo;
        host.resize(700, 600);
        tray = new ShelfView(state, &host);
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    void TearDown() override { Shelf::shared().setItems({}); }

    QString at(const QString& name) const { return tree.path(name); }
    // Adds to the Shelf and waits until the files have answered.
    static void add(const QList<QString>& urls)
    {
        Shelf::shared().add(urls);
        ASSERT_TRUE(waitUntil([] { return !Shelf::shared().isAdding(); }));
    }
    PaneState& pane() const { return *state.activeTab()->activePane(); }
    void click(PanelButton* button) const
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    void clickTray() const { QTest::mouseClick(tray, Qt::LeftButton, {}, tray->trayRect().center()); }
    // Sends a drag of `paths` over the tray's centre: enter, move, then drop or leave.
    void drag(const QStringList& paths, bool drop) const
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        const QPointF centre = tray->trayRect().center();
        QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tray, &enter);
        QDragMoveEvent move(centre.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tray, &move);
        EXPECT_TRUE(tray->isDropTarget());
        if (drop) {
            QDropEvent dropped(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(tray, &dropped);
            EXPECT_TRUE(dropped.isAccepted());
        } else {
            QDragLeaveEvent leave;
            QApplication::sendEvent(tray, &leave);
        }
        EXPECT_FALSE(tray->isDropTarget());
    }

    TempTree tree{QStringLiteral("from/a.txt = a\nfrom/b.txt = b\nfrom/c.txt = c\nfrom/d.txt = d\nfrom/e.txt = e\ndest/\n")};
    UndoManager undo;
    QWidget host;
    WindowState state{tree.path(QStringLiteral("dest"))};
    ShelfView* tray = nullptr;
};

} // namespace

TEST_F(ShelfViewTest, ShowsNothingWhileEmptyAndCountsTheItems)
{
    EXPECT_FALSE(tray->isVisible());
    add({at(QStringLiteral("from/a.txt")), at(QStringLiteral("from/b.txt")), at(QStringLiteral("from/c.txt")),
         at(QStringLiteral("from/d.txt")), at(QStringLiteral("from/e.txt"))});
    EXPECT_TRUE(tray->isVisible());
    EXPECT_EQ(tray->trayText(), QStringLiteral("Shelf · 5"));
    EXPECT_FALSE(tray->isOpen());
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("shelf-tray.png"));

    clickTray();
    EXPECT_TRUE(tray->isOpen());
    EXPECT_TRUE(waitUntil([&] { return tray->panelRect().height() > 0 && tray->list()->isVisible(); }));
    drainEvents(250);
    EXPECT_EQ(tray->list()->model()->rowCount(), 5);
    EXPECT_EQ(tray->panelRect().width(), ShelfView::panelWidth);
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("shelf-open.png"));

    // Clear empties the Shelf and closes the panel; the tray goes.
    click(tray->button(QStringLiteral("Clear")));
    EXPECT_TRUE(Shelf::shared().items().isEmpty());
    EXPECT_FALSE(tray->isOpen());
    EXPECT_FALSE(tray->isVisible());
}

TEST_F(ShelfViewTest, DroppedFilesGoOnTheShelfAndTheBorderFollowsTheDrag)
{
    add({at(QStringLiteral("from/a.txt"))});
    drag({at(QStringLiteral("from/b.txt"))}, false);
    EXPECT_EQ(Shelf::shared().items().size(), 1);
    // Files already on the Shelf and missing ones are taken without change.
    drag({at(QStringLiteral("from/b.txt")), at(QStringLiteral("from/a.txt")), at(QStringLiteral("from/gone.txt"))}, true);
    ASSERT_TRUE(waitUntil([] { return !Shelf::shared().isAdding(); }));
    EXPECT_EQ(Shelf::shared().items(), (QList<QString>{at(QStringLiteral("from/a.txt")), at(QStringLiteral("from/b.txt"))}));
    EXPECT_EQ(tray->trayText(), QStringLiteral("Shelf · 2"));
}

TEST_F(ShelfViewTest, CopyHereLandsEverythingClosesThePanelAndSelectsTheCopies)
{
    add({at(QStringLiteral("from/a.txt")), at(QStringLiteral("from/b.txt"))});
    clickTray();
    click(tray->button(QStringLiteral("Copy Here")));
    ASSERT_TRUE(waitUntil([&] { return Shelf::shared().items().isEmpty(); }));
    EXPECT_FALSE(tray->isOpen());
    EXPECT_FALSE(tray->isVisible());
    EXPECT_TRUE(QFile::exists(at(QStringLiteral("dest/a.txt"))));
    EXPECT_TRUE(QFile::exists(at(QStringLiteral("from/a.txt"))));
    EXPECT_TRUE(waitUntil([&] {
        return !pane().isLoading()
            && pane().selection() == QSet<QString>{at(QStringLiteral("dest/a.txt")), at(QStringLiteral("dest/b.txt"))};
    }));
    // The next file brings the tray back closed.
    add({at(QStringLiteral("from/c.txt"))});
    EXPECT_TRUE(tray->isVisible());
    EXPECT_FALSE(tray->isOpen());
}

TEST_F(ShelfViewTest, MoveHereLeavesWhatWasNotPlacedInTheOpenPanel)
{
    // An item that already lies in the destination is not moved and stays on the Shelf.
    tree.add(QStringLiteral("dest/x.txt = x"));
    add({at(QStringLiteral("from/a.txt")), at(QStringLiteral("dest/x.txt"))});
    clickTray();
    click(tray->button(QStringLiteral("Move Here")));
    ASSERT_TRUE(waitUntil([&] { return Shelf::shared().items().size() == 1; }));
    EXPECT_EQ(Shelf::shared().items(), QList<QString>{at(QStringLiteral("dest/x.txt"))});
    EXPECT_TRUE(tray->isOpen());
    EXPECT_TRUE(tray->isVisible());
    EXPECT_TRUE(QFile::exists(at(QStringLiteral("dest/a.txt"))));
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("from/a.txt"))));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move"));
    undoAndWait(undo);
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(at(QStringLiteral("from/a.txt"))); }));
    // Undo moves files back but does not refill the Shelf.
    EXPECT_EQ(Shelf::shared().items().size(), 1);
}

TEST_F(ShelfViewTest, TakingOffTheLastItemHidesTheTrayButKeepsThePanelOpen)
{
    add({at(QStringLiteral("from/a.txt"))});
    clickTray();
    ASSERT_TRUE(waitUntil([&] { return tray->list()->isVisible(); }));
    drainEvents(250);
    QListView* list = tray->list();
    const QRect row = list->visualRect(list->model()->index(0, 0));
    QRect shown = row;
    shown.setHeight(ShelfRow::rowHeight);
    const QPoint xmark = ShelfRow::removeRect(shown).center();
    QTest::mouseMove(list->viewport(), xmark);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, xmark);
    EXPECT_TRUE(waitUntil([] { return Shelf::shared().items().isEmpty(); }));
    EXPECT_FALSE(tray->isVisible());
    EXPECT_TRUE(tray->isOpen());
    add({at(QStringLiteral("from/b.txt"))});
    EXPECT_TRUE(tray->isVisible());
    EXPECT_TRUE(tray->isOpen());
}

// The panel slides in under the pointer: a row the pointer rested on while it
// slid moves away from it, and once the panel has settled only the row now
// under the pointer is drawn hovered.
TEST_F(ShelfViewTest, OnceThePanelHasSettledOnlyTheRowUnderThePointerIsHovered)
{
    add({at(QStringLiteral("from/a.txt")), at(QStringLiteral("from/b.txt")), at(QStringLiteral("from/c.txt"))});
    QList<QVariantAnimation*> animations = tray->findChildren<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(animations.size(), 1);
    QVariantAnimation* slide = animations.first();
    QListView* list = tray->list();
    QWidget* viewport = list->viewport();
    // A hovered row is filled inside its rounded corners: its middle is drawn
    // in another colour than its corner.
    const auto hovered = [&](int row) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        const QImage image = viewport->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const auto pixel = [&](QPoint at) { return image.pixelColor((QPointF(at) * ratio).toPoint()); };
        return pixel(QPoint(rect.left() + 4, rect.top() + ShelfRow::rowHeight / 2)) != pixel(rect.topLeft());
    };
    const auto rowAtPointer = [&] { return list->indexAt(viewport->mapFromGlobal(QCursor::pos())).row(); };

    QCursor::setPos(host.mapToGlobal(QPoint(5, 5)));
    clickTray();
    ASSERT_EQ(slide->state(), QAbstractAnimation::Running);
    // Early in the slide the pointer comes to rest near the first row's lower edge.
    slide->pause();
    slide->setCurrentTime(10);
    ASSERT_TRUE(list->isVisible());
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QCursor::setPos(viewport->mapToGlobal(QPoint(first.center().x(), ShelfRow::rowHeight - 3)));
    ASSERT_TRUE(waitUntil([&] { return hovered(0); }));
    // It settles higher up: the pointer is on the second row now.
    slide->setCurrentTime(ShelfView::openAnimationMs);
    ASSERT_EQ(slide->state(), QAbstractAnimation::Stopped);
    drainEvents(20);
    ASSERT_EQ(rowAtPointer(), 1);
    EXPECT_FALSE(hovered(0)) << "the row the pointer left is still drawn hovered";
    EXPECT_TRUE(hovered(1));

    // Taking a row off moves the next one under the pointer.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, ShelfRow::removeRect(list->visualRect(list->model()->index(1, 0))).center());
    ASSERT_TRUE(waitUntil([] { return Shelf::shared().items().size() == 2; }));
    drainEvents(20);
    ASSERT_EQ(rowAtPointer(), 1);
    EXPECT_TRUE(waitUntil([&] { return hovered(1); }));
    EXPECT_FALSE(hovered(0));
}
