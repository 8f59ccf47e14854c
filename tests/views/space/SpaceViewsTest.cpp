// The Space Used panel in a window's overlay, the drives page, its cards,
// bars and breakdown lines.
#include "views/space/SpacePanelView.h"

#include "model/space/SpaceBreakdown.h"
#include "model/space/SpacePanel.h"
#include "model/space/SpacePanels.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "support/ByteCountFormatter.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/PanelButton.h"
#include "views/controls/indicators/UsageBar.h"
#include "views/controls/style/ControlStyle.h"
#include "views/space/BiggestList.h"
#include "views/space/BreakdownLine.h"
#include "views/space/DriveCard.h"
#include "views/space/SpaceBreakdownView.h"
#include "views/space/ThisMacView.h"
#include "views/space/TreemapView.h"

#include "../window/WindowOverlayTestSupport.h"
#include "FileWork.h"
#include "EventLoop.h"
#include "PanelViewFixture.h"
#include "FakeVolumes.h"
#include "TreeBuilder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A file of `size` bytes that take room on disk (not a sparse one).
void writeViewFile(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

class SpacePanelViewTest : public PanelViewFixture {
protected:
    SpacePanelViewTest()
        : PanelViewFixture(QStringLiteral("big.bin\n"
                                          "media/a.bin\nmedia/b.bin\nmedia/c.txt = small\n"
                                          "notes.txt = hello\n"))
    {
    }
    void SetUp() override
    {
        writeViewFile(tree.path(QStringLiteral("big.bin")), 4'000'000);
        writeViewFile(tree.path(QStringLiteral("media/a.bin")), 2'000'000);
        writeViewFile(tree.path(QStringLiteral("media/b.bin")), 1'200'000);
        PanelViewFixture::SetUp();
    }
    SpacePanelView* open()
    {
        state.setShowingSpace(tree.root());
        auto* view = qobject_cast<SpacePanelView*>(layer.view(PanelCatalog::space));
        if (view && waitUntil([view] { return view->panel().current() != nullptr; }))
            drainEvents(50);
        return view;
    }
    // A point of the top-level block of `name` beside its nested blocks (its label).
    static QPoint blockOf(const TreemapView& map, const QString& name)
    {
        for (const TreemapView::Drawn& block : map.drawn()) {
            if (block.block.item && block.block.item->name == name)
                return (block.rect.topLeft() + QPointF(10, 10)).toPoint();
        }
        return {-1, -1};
    }
};

} // namespace

TEST_F(SpacePanelViewTest, ShowsTheLevelAndWalksDownAndUpThroughBlocksCrumbsAndBackspace)
{
    SpacePanelView* view = open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->panel().current(), nullptr);
    EXPECT_EQ(view->cardRect().size(), QSize(920, 620));
    EXPECT_EQ(view->crumbs().size(), 1);
    EXPECT_FALSE(view->sizeText().isEmpty());
    TreemapView* map = view->treemap();
    // big.bin, media and the small files.
    ASSERT_EQ(map->drawn().size(), 3);
    EXPECT_EQ(map->drawn().last().block.item, nullptr);
    EXPECT_EQ(view->list()->items().size(), 2); // notes.txt is among the small files
    saveOverlayArtifact(host.grab().toImage(), QStringLiteral("space-panel.png"));

    // Hovering a block lights the same item's row.
    const QPoint media = blockOf(*map, QStringLiteral("media"));
    QTest::mouseMove(map, media);
    ASSERT_TRUE(view->panel().hovered());
    EXPECT_EQ(*view->panel().hovered(), tree.path(QStringLiteral("media")));

    // A file block changes nothing; a folder block goes in.
    QTest::mouseClick(map, Qt::LeftButton, {}, blockOf(*map, QStringLiteral("big.bin")));
    EXPECT_EQ(view->crumbs().size(), 1);
    QTest::mouseClick(map, Qt::LeftButton, {}, media);
    drainEvents(20);
    EXPECT_EQ(view->crumbs(), (QStringList{view->panel().crumbTitle(0), QStringLiteral("media")}));
    EXPECT_EQ(view->sizeText(), ByteCountFormatter::file(view->panel().current()->size));

    view->setFocus();
    QTest::keyClick(view, Qt::Key_Backspace);
    drainEvents(20);
    EXPECT_EQ(view->crumbs().size(), 1);
    QTest::mouseClick(map, Qt::LeftButton, {}, blockOf(*map, QStringLiteral("media")));
    drainEvents(20);
    view->clickCrumb(0);
    drainEvents(20);
    EXPECT_EQ(view->panel().current(), view->panel().root());

    // Escape closes and hands the keyboard back.
    const int requests = state.listFocusRequest();
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(state.showingSpace());
    EXPECT_EQ(state.listFocusRequest(), requests + 1);
}

TEST_F(SpacePanelViewTest, TheListTrashesAnItemWithUndoAndShowsItemsInThePane)
{
    SpacePanelView* view = open();
    ASSERT_NE(view, nullptr);
    BiggestList* list = view->list();
    ASSERT_FALSE(list->items().isEmpty());
    EXPECT_EQ(list->items().first()->name, QStringLiteral("big.bin"));
    EXPECT_EQ(list->summaries(), (QStringList{SpacePanel::smallFilesText(view->panel().current()->smallCount)}));

    // Hovering the row shows its buttons; the trash button moves it away once it has gone.
    const QRect row = list->rowRect(0);
    QTest::mouseMove(list->viewport(), row.center());
    ASSERT_EQ(view->panel().hovered(), tree.path(QStringLiteral("big.bin")));
    const qint64 before = view->panel().current()->size;
    const qint64 size = list->items().first()->size;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->buttonRect(0, BiggestList::Part::trash).center());
    ASSERT_TRUE(fileWorkDone());
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("big.bin"))));
    EXPECT_EQ(view->panel().revision(), 1);
    EXPECT_EQ(view->panel().current()->size, before - size);
    EXPECT_NE(list->items().first()->name, QStringLiteral("big.bin"));
    for (const TreemapView::Drawn& block : view->treemap()->drawn())
        EXPECT_FALSE(block.block.item && block.block.item->name == QStringLiteral("big.bin"));
    undo.undo();
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(tree.path(QStringLiteral("big.bin"))); }));

    // "Show in Tollin" closes the panel and selects the item in the pane.
    const QString shown = list->items().first()->url();
    view->panel().setHovered(shown);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->buttonRect(0, BiggestList::Part::show).center());
    EXPECT_FALSE(state.showingSpace());
    const auto pane = state.activeTab()->activePane();
    ASSERT_TRUE(waitUntil([&] { return pane->selection().contains(shown); }));
}

TEST_F(SpacePanelViewTest, TheMapLooksTheSameWhetherItsPictureIsKeptOrDrawnAfresh)
{
    SpacePanelView* view = open();
    ASSERT_NE(view, nullptr);
    TreemapView* map = view->treemap();
    SpacePanel& panel = view->panel();
    const QString media = tree.path(QStringLiteral("media"));
    // A block, a nested block inside media, nothing, and the block again.
    const QList<std::optional<QString>> hovers{tree.path(QStringLiteral("big.bin")), tree.path(QStringLiteral("media/a.bin")),
                                               std::nullopt, media};
    for (const std::optional<QString>& hovered : hovers) {
        panel.setHovered(hovered);
        const QImage kept = map->grab().toImage();
        // A new size and back: laid out and drawn from nothing.
        const QSize size = map->size();
        map->resize(size + QSize(1, 1));
        map->resize(size);
        EXPECT_EQ(kept, map->grab().toImage()) << (hovered ? hovered->toStdString() : "nothing");
    }
    // Going in and back up shows the top level's blocks again.
    const auto blocks = [map] {
        QList<std::pair<const SpaceNode*, QRectF>> shown;
        for (const TreemapView::Drawn& block : map->drawn())
            shown.append({block.block.item, block.rect});
        return shown;
    };
    const auto top = blocks();
    const SpaceNode* folder = panel.root()->children.at(1).get();
    ASSERT_EQ(folder->url(), media);
    panel.open(folder);
    EXPECT_NE(blocks(), top);
    // Media's block enlarged stands in until the level's own picture comes,
    // which is the one drawn afresh.
    const QImage enlarged = map->grab().toImage();
    EXPECT_FALSE(map->isSettled());
    ASSERT_TRUE(waitUntil([map] { return map->isSettled(); }));
    const QImage own = map->grab().toImage();
    EXPECT_NE(own, enlarged);
    const QSize size = map->size();
    map->resize(size + QSize(1, 1));
    map->resize(size);
    EXPECT_EQ(own, map->grab().toImage());
    panel.goUp();
    EXPECT_EQ(blocks(), top);
    // In and out again before the picture comes: the late one is dropped.
    (void)map->grab();
    panel.open(folder);
    (void)map->grab();
    panel.goUp();
    const QImage back = map->grab().toImage();
    drainEvents(100);
    EXPECT_TRUE(map->isSettled());
    EXPECT_EQ(map->grab().toImage(), back);
}

TEST_F(SpacePanelViewTest, ASmallWindowKeepsTheSmallestCardCentred)
{
    host.resize(640, 450);
    SpacePanelView* view = open();
    ASSERT_NE(view, nullptr);
    view->resize(640, 450);
    EXPECT_EQ(view->cardRect(), QRect(20, 25, 600, 400));
}

TEST(UsageBarTest, FullnessPicksTheColourUnlessTinted)
{
    const QColor red = QColor::fromRgbF(0.92f, 0.40f, 0.40f);
    EXPECT_EQ(UsageBar::fillColor(0.96, std::nullopt), red);
    EXPECT_EQ(UsageBar::fillColor(0.90, std::nullopt), ControlStyle::systemOrange());
    EXPECT_EQ(UsageBar::fillColor(0.95, std::nullopt), ControlStyle::systemOrange());
    EXPECT_EQ(UsageBar::fillColor(0.85, std::nullopt), QColor(Theme::accent));
    EXPECT_EQ(UsageBar::fillColor(1.5, QColor(Qt::blue)), QColor(Qt::blue));
    EXPECT_EQ(UsageBar::fillWidth(1.5, 200, 6), 200);
    EXPECT_EQ(UsageBar::fillWidth(-1, 200, 6), 6);
    EXPECT_EQ(UsageBar::fillWidth(0.5, 4, 6), 6);
    EXPECT_EQ(UsageBar::fillWidth(0.5, 200, 6), 100);
}

TEST(DriveCardTest, DetailFreeTextAndFraction)
{
    Drive drive{QStringLiteral("/"), QStringLiteral("Root"), 0, 0, QString(), true, false, true};
    EXPECT_EQ(DriveCard::detail(drive), QStringLiteral("Startup disk"));
    EXPECT_EQ(DriveCard::freeText(drive), QString());
    drive.isStartup = false;
    EXPECT_EQ(DriveCard::detail(drive), QStringLiteral("Network"));
    drive.isNetwork = false;
    EXPECT_EQ(DriveCard::detail(drive), QString());
    drive.format = QStringLiteral("tmpfs");
    drive.isStartup = true;
    EXPECT_EQ(DriveCard::detail(drive), QStringLiteral("Startup disk · tmpfs"));
    drive.total = 500'000'000'000;
    drive.free = 245'100'000'000;
    EXPECT_EQ(DriveCard::freeText(drive), QStringLiteral("245.1 GB free of 500 GB"));
    EXPECT_DOUBLE_EQ(DriveCard::fraction(drive), 254.9 / 500);
    drive.free = drive.total + 1;
    EXPECT_EQ(DriveCard::fraction(drive), 0);

    DriveCard card(drive, {}, {});
    EXPECT_FALSE(card.ejectButton()->isVisibleTo(&card));
    drive.isEjectable = true;
    drive.total = 0;
    card.setDrive(drive);
    EXPECT_TRUE(card.ejectButton()->isVisibleTo(&card));
    EXPECT_FALSE(card.bar()->isVisibleTo(&card));
    EXPECT_EQ(card.toolTip(), QStringLiteral("Open Root"));
}

TEST(BreakdownLineTest, SpinnerBarAndSizeFollowWhatIsKnown)
{
    const BreakdownLine waiting(QStringLiteral("folder.fill"), QStringLiteral("Music"), std::nullopt, std::nullopt, {});
    EXPECT_TRUE(waiting.showsSpinner());
    EXPECT_EQ(waiting.sizeText(), QString());
    const BreakdownLine sized(QStringLiteral("folder.fill"), QStringLiteral("Music"), 2'000'000, std::nullopt, {});
    EXPECT_FALSE(sized.showsSpinner());
    EXPECT_EQ(sized.sizeText(), QStringLiteral("2 MB"));
    const BreakdownLine barOnly(QStringLiteral("folder.fill"), QStringLiteral("Music"), std::nullopt, 0.5, {});
    EXPECT_FALSE(barOnly.showsSpinner());
    EXPECT_EQ(barOnly.sizeText(), QString());

    int clicks = 0;
    BreakdownLine clickable(QStringLiteral("folder.fill"), QStringLiteral("Music"), 1, 1.0, [&clicks] { ++clicks; });
    clickable.resize(500, BreakdownLine::lineHeight);
    clickable.show();
    QTest::mouseClick(&clickable, Qt::LeftButton, {}, QPoint(250, 16));
    EXPECT_EQ(clicks, 1);
}

namespace {

class ThisMacViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SpaceBreakdown::stored().set(std::nullopt);
        MountedVolume root;
        root.path = QStringLiteral("/");
        root.name = QStringLiteral("Computer");
        root.totalCapacity = 100'000'000'000;
        root.availableCapacity = 40'000'000'000;
        root.format = QStringLiteral("ext4");
        root.isInternal = true;
        MountedVolume scratch;
        scratch.path = tree.path(QStringLiteral("Scratch"));
        scratch.format = QStringLiteral("tmpfs");
        scratch.isRemovable = true;
        scratch.totalCapacity = 1'000'000'000;
        scratch.availableCapacity = 900'000'000;
        volumes.list = {scratch, root};
    }

    TempTree tree{QStringLiteral("Scratch/file.txt = x\nScratch/usb/\n")};
    FakeVolumes volumes;
    WindowState state{tree.root()};
};

} // namespace

TEST_F(ThisMacViewTest, ShowsACardPerDriveAndTheBreakdownOfTheRoot)
{
    ThisMacView page(state, state.activeTab()->activePane());
    page.resize(1100, 800);
    page.show();
    drainEvents(50);
    ASSERT_EQ(page.cards().size(), 2);
    EXPECT_EQ(page.cards()[0]->drive().url, QStringLiteral("/"));
    EXPECT_FALSE(page.cards()[0]->ejectButton()->isVisibleTo(page.cards()[0]));
    EXPECT_TRUE(page.cards()[1]->ejectButton()->isVisibleTo(page.cards()[1]));
    ASSERT_NE(page.breakdown(), nullptr);
    EXPECT_TRUE(page.breakdown()->showsInvitation());
    EXPECT_EQ(ThisMacView::columnsFor(952), 3);
    EXPECT_EQ(ThisMacView::columnsFor(511), 1);
    EXPECT_EQ(ThisMacView::columnsFor(512), 2);
    saveOverlayArtifact(page.grab().toImage(), QStringLiteral("this-computer.png"));

    // A mount adds its card at once; the root going away takes the breakdown with it.
    MountedVolume usb;
    usb.path = tree.path(QStringLiteral("Scratch/usb"));
    usb.name = QStringLiteral("Archive");
    volumes.set(volumes.list + QList<MountedVolume>{usb});
    ASSERT_EQ(page.cards().size(), 3);
    EXPECT_EQ(page.cards()[1]->drive().name, QStringLiteral("Archive"));
    volumes.set({usb});
    EXPECT_EQ(page.cards().size(), 1);
    EXPECT_EQ(page.breakdown(), nullptr);

    // A click on a card opens the drive in the page's pane.
    QTest::mouseClick(page.cards()[0], Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(state.activeTab()->activePane()->url(), usb.path);
}

TEST_F(ThisMacViewTest, TheBreakdownMeasuresOnRequestAndShowsTheFooter)
{
    ThisMacView page(state, state.activeTab()->activePane());
    page.resize(1100, 900);
    page.show();
    drainEvents(50);
    SpaceBreakdownView* breakdown = page.breakdown();
    ASSERT_NE(breakdown, nullptr);
    breakdown->breakdown().requestMeasure([](const QString& url, const CancelFlag&) {
        return url == QStringLiteral("/usr") ? qint64(5'000'000) : qint64(0);
    });
    ASSERT_TRUE(waitUntil([&] { return !breakdown->breakdown().isMeasuring(); }));
    drainEvents(20);
    const QList<BreakdownLine*> lines = breakdown->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]->name(), QStringLiteral("System programs (/usr)"));
    EXPECT_EQ(lines[1]->name(), QStringLiteral("Linux, apps' data and everything else"));
    EXPECT_FALSE(lines[1]->hasAction());
    EXPECT_EQ(lines[1]->bytes(), 60'000'000'000 - 5'000'000);
    EXPECT_TRUE(breakdown->statusText().startsWith(QStringLiteral("Measured ")));
    ASSERT_NE(breakdown->button(QStringLiteral("Explore Home…")), nullptr);
    saveOverlayArtifact(page.grab().toImage(), QStringLiteral("this-computer-breakdown.png"));
    breakdown->button(QStringLiteral("Explore Home…"))->click();
    EXPECT_EQ(state.showingSpace(), QDir::homePath());
}

TEST_F(ThisMacViewTest, ANetworkDriveShowsItsSpaceReadInTheBackgroundAndKeepsItThroughChanges)
{
    MountedVolume share;
    share.path = tree.path(QStringLiteral("Scratch/usb"));
    share.name = QStringLiteral("Team");
    share.format = QStringLiteral("nfs4");
    share.isLocal = false;   // listed without its space
    volumes.shareSpace.insert(share.path, {2'000'000'000, 8'000'000'000});
    volumes.list.append(share);
    ThisMacView page(state, state.activeTab()->activePane());
    page.resize(1100, 800);
    page.show();
    const auto card = [&]() -> DriveCard* {
        for (DriveCard* c : page.cards())
            if (c->drive().url == share.path)
                return c;
        return nullptr;
    };
    ASSERT_NE(card(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return card()->drive().total == 8'000'000'000; }));
    EXPECT_EQ(card()->drive().free, 2'000'000'000);
    EXPECT_EQ(DriveCard::freeText(card()->drive()), QStringLiteral("2 GB free of 8 GB"));

    // Another mount comes: the share's figures stand until it is read again.
    volumes.shareSpace.insert(share.path, {1'000'000'000, 8'000'000'000});
    MountedVolume stick;
    stick.path = QStringLiteral("/media/Stick");
    stick.name = QStringLiteral("Stick");
    volumes.set(volumes.list + QList<MountedVolume>{stick});
    EXPECT_EQ(card()->drive().total, 8'000'000'000);
    ASSERT_TRUE(waitUntil([&] { return card()->drive().free == 1'000'000'000; }));
    EXPECT_EQ(*volumes.readsOnMainThread, 0);
}
