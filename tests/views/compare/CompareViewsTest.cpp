// The compare panel in a window's overlay: its kinds of content, keys and
// closing, the folder list's chips, rows and Sync menu, and the picture views.
#include "views/compare/CompareImages.h"
#include "views/compare/ComparePanelView.h"
#include "views/compare/FileCaption.h"
#include "views/compare/FolderComparison.h"

#include "model/compare/ComparePanel.h"
#include "model/compare/ComparePanels.h"
#include "model/panels/PanelCatalog.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "views/controls/layout/ToolRowList.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/review/DiffText.h"

#include "../window/WindowOverlayTestSupport.h"
#include "EventLoop.h"
#include "PanelViewFixture.h"
#include "TestPictures.h"
#include "TreeBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using ListedStatus = FolderDiff::Status;
using ListedEntry = FolderDiff::Entry;
using ListedMode = FolderDiff::SyncMode;

class CompareViewsTest : public PanelViewFixture {
protected:
    CompareViewsTest()
        : PanelViewFixture(QStringLiteral("left/same.txt = same\nleft/changed.txt = left text\nleft/sized.txt = 1234\n"
                                          "left/only/a.txt\nleft/only/deep/b.txt\nleft/x/\n"
                                          "right/same.txt = same\nright/changed.txt = right text\nright/sized.txt = 12\n"
                                          "right/x = a file\nright/new.md = hi\n"
                                          "text/a.txt = one\n"
                                          "pics/\npics/broken.png = not a picture\n"))
    {
    }
    void SetUp() override
    {
        PanelViewFixture::SetUp();
        // A picture with a changed corner, and a damaged one.
        QImage picture(200, 100, QImage::Format_ARGB32);
        picture.fill(QColor(30, 120, 200));
        picture.save(tree.path(QStringLiteral("pics/one.png")));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                picture.setPixelColor(x, y, Qt::yellow);
        picture.save(tree.path(QStringLiteral("pics/two.png")));
    }
    void save(const QString& name)
    {
        drainEvents(150);
        saveOverlayArtifact(host.grab().toImage(), name);
    }
    ComparePanelView* open(const QString& left, const QString& right)
    {
        state.setComparing(QList<QString>{tree.path(left), tree.path(right)});
        return qobject_cast<ComparePanelView*>(layer.view(PanelCatalog::compare));
    }
};

TEST_F(CompareViewsTest, TwoFoldersShowTheListWhoseChangedPairOpensAndEscapeGoesBack)
{
    ComparePanelView* view = open(QStringLiteral("left"), QStringLiteral("right"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->titleText(), QStringLiteral("left  ↔  right"));
    EXPECT_TRUE(view->modeSwitch()->isHidden());
    FolderComparison* list = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (list = qobject_cast<FolderComparison*>(view->content())) != nullptr; }));
    // changed.txt, only (one folder), sized.txt, x (folder ↔ file), then new.md and x's folder-side contents: none
    EXPECT_EQ(view->verdictText(), QStringLiteral("5 differences"));
    QStringList rows;
    for (const ListedEntry& entry : list->shown())
        rows << entry.path + u' ' + FolderComparison::badge(entry.status) + u' ' + FolderComparison::detail(entry);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("changed.txt changed 9 bytes → 10 bytes"),
                                 QStringLiteral("new.md only right 2 bytes"), QStringLiteral("only only left 2 files"),
                                 QStringLiteral("sized.txt changed 4 bytes → 2 bytes"),
                                 QStringLiteral("x changed file ↔ folder")}));
    save(QStringLiteral("compare-folders.png"));

    // A click on file ↔ folder does nothing; one on a changed pair opens it at once.
    host.activateWindow();
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, list->list()->rowRect(4).center());
    EXPECT_EQ(state.comparing()->value(0), tree.path(QStringLiteral("left")));
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, list->list()->rowRect(0).center());
    EXPECT_EQ(state.comparing(), (QList<QString>{tree.path(QStringLiteral("left/changed.txt")),
                                                 tree.path(QStringLiteral("right/changed.txt"))}));
    EXPECT_EQ(layer.view(PanelCatalog::compare), view); // the same panel
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DiffText*>(view->content()) != nullptr; }));
    EXPECT_EQ(view->verdictText(), QStringLiteral("1 added, 1 removed"));
    save(QStringLiteral("compare-text.png"));

    view->setFocus();
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(state.comparing(), (QList<QString>{tree.path(QStringLiteral("left")), tree.path(QStringLiteral("right"))}));
    const int focusRequests = state.listFocusRequest();
    // A click inside the card keeps the panel; one on the backdrop closes it.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->cardRect().center());
    EXPECT_TRUE(state.comparing());
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(state.comparing());
    EXPECT_EQ(state.listFocusRequest(), focusRequests + 1);
}

TEST_F(CompareViewsTest, ChipsCountFilterAndTheSyncMenuClosesBeforeItSyncs)
{
    const FolderDiff::Result result{{
                                        {QStringLiteral("a"), ListedStatus::onlyLeft, true, std::nullopt, std::nullopt, 1},
                                        {QStringLiteral("b.txt"), ListedStatus::same, false, 5, 5, 0},
                                        {QStringLiteral("c.txt"), ListedStatus::changed, false, 7, 7, 0},
                                    },
                                    false};
    std::optional<ListedMode> synced;
    bool closedFirst = false;
    FolderComparison* list = nullptr;
    FolderComparison view(result, QStringLiteral("/x/src"), QStringLiteral("/y/src"), [&](ListedMode mode) {
        synced = mode;
        closedFirst = !list->isSyncOpen();
    }, {});
    list = &view;
    view.resize(700, 300);
    view.show();
    QStringList chips;
    for (const FolderComparison::Chip& chip : FolderComparison::chips(result, QStringLiteral("/x/src"), QStringLiteral("/y/src")))
        chips << chip.title + u' ' + QString::number(chip.count);
    EXPECT_EQ(chips, (QStringList{QStringLiteral("Differences 2"), QStringLiteral("Only in “src” 1"),
                                  QStringLiteral("Only in “src” 0"), QStringLiteral("Changed 1"), QStringLiteral("Same 1")}));
    EXPECT_EQ(FolderComparison::detail(result.entries[0]), QStringLiteral("1 file"));
    EXPECT_EQ(FolderComparison::detail(result.entries[2]), QStringLiteral("7 bytes, contents differ"));

    view.chipButtons()[2]->click();
    EXPECT_EQ(view.list()->rowCount(), 0);
    EXPECT_EQ(view.list()->emptyText(), QStringLiteral("Nothing here"));
    view.chipButtons()[4]->click();
    ASSERT_EQ(view.shown().size(), 1);
    EXPECT_EQ(FolderComparison::detail(view.shown()[0]), QStringLiteral("5 bytes"));

    QList<bool> enabled;
    for (const FolderComparison::MenuLine& line : FolderComparison::menu(result, QStringLiteral("/x/src"), QStringLiteral("/y/src")))
        if (line.mode)
            enabled << line.isEnabled;
    EXPECT_EQ(enabled, (QList<bool>{true, false, true, true, true})); // nothing only on the right
    EXPECT_EQ(FolderComparison::menu(result, QStringLiteral("/x/src"), QStringLiteral("/y/src"))[1].title,
              QStringLiteral("Copy 1 to “src”"));

    ASSERT_TRUE(view.syncButton()->isEnabled());
    view.syncButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view.syncMenu()->panel() != nullptr; }));
    EXPECT_TRUE(view.isSyncOpen());
    view.choose(FolderComparison::menu(result, {}, {})[6]);
    EXPECT_EQ(synced, ListedMode::mirror(true));
    EXPECT_TRUE(closedFirst);
    // A disabled row does nothing.
    synced.reset();
    view.choose(FolderComparison::menu(result, {}, {})[2]);
    EXPECT_FALSE(synced);

    view.setResult(FolderDiff::Result{});
    EXPECT_FALSE(view.syncButton()->isEnabled());
    view.chipButtons()[0]->click();
    EXPECT_EQ(view.list()->emptyText(), QStringLiteral("No differences: every file matches"));
    view.setResult(result);
    view.setSyncAllowed(false);
    EXPECT_FALSE(view.syncButton()->isEnabled());
}

TEST_F(CompareViewsTest, PicturesSwitchModesWithSAndShowTheirDifference)
{
    ComparePanelView* view = open(QStringLiteral("pics/one.png"), QStringLiteral("pics/two.png"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->panel().kind().has_value(); }));
    EXPECT_FALSE(view->modeSwitch()->isHidden());
    EXPECT_EQ(view->verdictText(), QString());
    ASSERT_TRUE(waitUntil([&] {
        const QList<ComparedImage*> sides = view->content()->findChildren<ComparedImage*>();
        return sides.size() == 2 && sides[0]->isDone() && sides[1]->isDone();
    }));
    EXPECT_EQ(view->content()->findChildren<FileCaption*>().size(), 2);
    save(QStringLiteral("compare-pictures-side-by-side.png"));

    view->setFocus();
    QTest::keyClick(view, Qt::Key_S);
    auto* slider = qobject_cast<ImageSlider*>(view->content());
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !slider->leftImage().isNull() && !slider->rightImage().isNull(); }));
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 4, 50));
    EXPECT_DOUBLE_EQ(slider->split(), (slider->width() / 4) / double(slider->width()));
    QTest::mouseMove(slider, QPoint(-30, 50));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(-30, 50));
    save(QStringLiteral("compare-pictures-slider.png"));

    QTest::keyClick(view, Qt::Key_S);
    auto* difference = qobject_cast<DifferenceView*>(view->content());
    ASSERT_NE(difference, nullptr);
    ASSERT_TRUE(waitUntil([&] { return difference->isDone(); }));
    ASSERT_TRUE(difference->result());
    EXPECT_EQ(DifferenceView::summary(*difference->result()), QStringLiteral("4.0% of pixels differ · S switches view"));
    save(QStringLiteral("compare-pictures-difference.png"));
    QTest::keyClick(view, Qt::Key_S);
    EXPECT_EQ(view->panel().imageMode(), ComparePanel::ImageMode::sideBySide);

    // A damaged right picture: a failure text, never an endless spinner.
    state.setComparing(QList<QString>{tree.path(QStringLiteral("pics/one.png")), tree.path(QStringLiteral("pics/broken.png"))});
    ASSERT_TRUE(waitUntil([&] {
        const QList<ComparedImage*> sides = view->content()->findChildren<ComparedImage*>();
        return sides.size() == 2 && sides[1]->url().endsWith(QStringLiteral("broken.png")) && sides[1]->isDone();
    }));
    EXPECT_TRUE(view->content()->findChildren<ComparedImage*>()[1]->isFailed());
    view->panel().setImageMode(ComparePanel::ImageMode::difference);
    difference = qobject_cast<DifferenceView*>(view->content());
    ASSERT_TRUE(waitUntil([&] { return difference->isDone(); }));
    EXPECT_FALSE(difference->result());
}

TEST_F(CompareViewsTest, OtherPairsShowPreviewsAndTheCardKeepsItsLeastSize)
{
    ComparePanelView* view = open(QStringLiteral("text/a.txt"), QStringLiteral("pics/one.png"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->verdictText(), QStringLiteral("Comparing…"));
    ASSERT_TRUE(waitUntil([&] { return view->panel().kind().has_value(); }));
    EXPECT_EQ(view->content()->findChildren<FileCaption*>().size(), 2);
    ASSERT_TRUE(waitUntil([&] { return view->verdictText() == QStringLiteral("Different contents"); }));
    EXPECT_EQ(view->cardRect(), QRect(40, 40, 920, 620));
    host.resize(420, 350);
    drainEvents(50);
    EXPECT_EQ(view->cardRect().size(), QSize(400, 300));
    EXPECT_EQ(view->cardRect().center(), view->rect().center());
}

TEST(CompareImages, SummaryCheckerboardAndSplitFollowTheirRules)
{
    const struct {
        double changed;
        bool sameSize;
        const char* text;
    } summaries[] = {
        {0, true, "No pixels differ · S switches view"},
        {0.000999, true, "Under 0.1% of pixels differ · S switches view"},
        {1.0 / 2'560'000, true, "Under 0.1% of pixels differ · S switches view"},
        {0.001, true, "0.1% of pixels differ · S switches view"},
        {0.9995, false, "100.0% of pixels differ · different shapes, compared at the left one's size · S switches view"},
    };
    for (const auto& item : summaries)
        EXPECT_EQ(DifferenceView::summary({QImage(), item.changed, item.sameSize}), QString::fromUtf8(item.text));

    EXPECT_EQ(Checkerboard::filled(QSizeF(35, 25)),
              (QList<QPoint>{{0, 0}, {2, 0}, {1, 1}, {3, 1}, {0, 2}, {2, 2}})); // (column, row)

    EXPECT_EQ(ImageSlider::split(-5, 200), 0.0);
    EXPECT_EQ(ImageSlider::split(250, 200), 1.0);
    EXPECT_EQ(ImageSlider::split(50, 200), 0.25);
    EXPECT_EQ(ImageSlider::split(0.5, 0), 0.5); // no width: the position as it is
}

TEST(FileCaption, NamesTheFileWithItsSizeOrDashes)
{
    TempTree tree(QStringLiteral("a.txt = hello\nfolder/\n"));
    EXPECT_EQ(FileCaption::text(tree.path(QStringLiteral("a.txt"))), QStringLiteral("a.txt · 5 bytes"));
    EXPECT_EQ(FileCaption::text(tree.path(QStringLiteral("folder"))), QStringLiteral("folder · --"));
    EXPECT_EQ(FileCaption::text(tree.path(QStringLiteral("gone.txt"))), QStringLiteral("gone.txt · --"));
}

} // namespace
