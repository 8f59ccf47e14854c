// The Space Used panel's state: measuring, walking the levels, the shared
// hover, the treemap's blocks and moving an item to the Trash.
#include "model/space/SpacePanel.h"

#include "model/window/WindowState.h"
#include "support/UndoManager.h"

#include "support/concurrency/TaskOwner.h"

#include "EventLoop.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// A child of `parent` with the given size (a folder when `folder`).
SpaceNode* spaceChild(SpaceNode& parent, const QString& name, qint64 size, bool folder = false, bool package = false)
{
    parent.children.push_back(std::make_unique<SpaceNode>(name, folder, package, &parent));
    SpaceNode* child = parent.children.back().get();
    child->size = size;
    return child;
}

// A file of `size` bytes that take room on disk (not a sparse one).
void writeSpaceFile(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

class SpacePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.undoManager = &undo;
        writeSpaceFile(tree.path(QStringLiteral("big.bin")), 2'000'000);
        writeSpaceFile(tree.path(QStringLiteral("sub/inner.bin")), 1'500'000);
    }

    // Measures `folder` and waits for the level to show.
    void measure(SpacePanel& panel)
    {
        panel.scan();
        ASSERT_TRUE(waitUntil([&] { return panel.current() != nullptr; }));
    }

    TempTree tree{QStringLiteral("big.bin\n"
                                 "sub/inner.bin\nsub/small.txt = hi\n"
                                 "empty/\n"
                                 "note.txt = small\n"
                                 "link -> big.bin\n")};
    UndoManager undo;
    WindowState window{tree.root()};
};

} // namespace

TEST_F(SpacePanelTest, MeasuresTheFolderAndShowsItsRootWithTheHomeAsTilde)
{
    const QString projects = QDir::homePath() + QStringLiteral("/Projects");
    ASSERT_TRUE(QDir().mkpath(projects + QStringLiteral("/sub")));
    QFile file(projects + QStringLiteral("/sub/a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();

    SpacePanel panel(window, projects);
    EXPECT_EQ(panel.measuringText(), QStringLiteral("Measuring…"));
    measure(panel);
    EXPECT_EQ(panel.breadcrumbs().size(), 1);
    EXPECT_EQ(panel.crumbTitle(0), QStringLiteral("~/Projects"));
    EXPECT_EQ(panel.root(), panel.current());
    EXPECT_GT(panel.scanned(), 0);
    EXPECT_EQ(panel.measuringText(), QStringLiteral("Measuring… ") + QLocale().toString(panel.scanned()) +
                                         QStringLiteral(" files"));
    QDir(projects).removeRecursively();
}

TEST_F(SpacePanelTest, AnUnreadableFolderEndsWithAnEmptyLevelOfZeroBytes)
{
    SpacePanel panel(window, tree.path(QStringLiteral("missing")));
    measure(panel);
    EXPECT_EQ(panel.current()->size, 0);
    EXPECT_TRUE(panel.current()->children.empty());
    EXPECT_TRUE(SpacePanel::blocks(*panel.current()).isEmpty());
}

TEST_F(SpacePanelTest, OpeningGoingUpAndBreadcrumbsFollowTheRules)
{
    SpacePanel panel(window, tree.root());
    EXPECT_FALSE(panel.goUp()); // while measuring
    measure(panel);
    SpaceNode* root = panel.current();
    const auto named = [root](const QString& name) -> SpaceNode* {
        for (const auto& child : root->children) {
            if (child->name == name)
                return child.get();
        }
        return nullptr;
    };
    ASSERT_NE(named(QStringLiteral("big.bin")), nullptr);
    ASSERT_NE(named(QStringLiteral("empty")), nullptr);
    EXPECT_EQ(root->links, 1);

    // A file and an empty folder stay where they are from the treemap.
    panel.open(named(QStringLiteral("big.bin")));
    panel.open(named(QStringLiteral("empty")));
    EXPECT_EQ(panel.current(), root);
    EXPECT_FALSE(panel.goUp());

    panel.open(named(QStringLiteral("sub")));
    EXPECT_EQ(panel.current()->name, QStringLiteral("sub"));
    EXPECT_EQ(panel.breadcrumbs().size(), 2);
    EXPECT_EQ(panel.crumbTitle(1), QStringLiteral("sub"));
    EXPECT_TRUE(panel.goUp());
    EXPECT_EQ(panel.current(), root);

    // The list enters an empty folder too; the first crumb returns to the top.
    panel.enter(named(QStringLiteral("empty")));
    EXPECT_EQ(panel.current()->name, QStringLiteral("empty"));
    panel.setCurrent(panel.breadcrumbs().first());
    EXPECT_EQ(panel.current(), root);

    // A node of another tree is never taken.
    SpaceNode stranger(QStringLiteral("/elsewhere"));
    panel.setCurrent(&stranger);
    EXPECT_EQ(panel.current(), root);
}

TEST_F(SpacePanelTest, APackageIsNeverEntered)
{
    SpacePanel panel(window, tree.root());
    measure(panel);
    SpaceNode* package = spaceChild(*panel.current(), QStringLiteral("Thing.app"), 10, true, true);
    spaceChild(*package, QStringLiteral("inside"), 10);
    panel.open(package);
    panel.enter(package);
    EXPECT_EQ(panel.current(), panel.root());
}

TEST_F(SpacePanelTest, LeavingAnItemClearsTheHoverOnlyWhileItIsStillThatItem)
{
    SpacePanel panel(window, tree.root());
    const QString a = QStringLiteral("/a");
    const QString b = QStringLiteral("/b");
    panel.setHovered(a);
    panel.setHovered(b);
    panel.leave(a);
    EXPECT_EQ(panel.hovered(), b);
    panel.leave(b);
    EXPECT_EQ(panel.hovered(), std::nullopt);
}

TEST_F(SpacePanelTest, TrashingAChildTakesItOutOfTheTreeAndTheTrashKeepsIt)
{
    SpacePanel panel(window, tree.root());
    panel.open(nullptr);
    measure(panel);
    SpaceNode* root = panel.current();
    SpaceNode* sub = nullptr;
    for (const auto& child : root->children) {
        if (child->name == QStringLiteral("sub"))
            sub = child.get();
    }
    ASSERT_NE(sub, nullptr);
    panel.open(sub);
    const SpaceNode* inner = sub->children.front().get();
    const qint64 innerSize = inner->size;
    const qint64 rootBefore = root->size;
    const qint64 subBefore = sub->size;
    ASSERT_GT(innerSize, 0);

    panel.trash(inner, sub);
    // The node goes once its item has gone.
    ASSERT_TRUE(waitUntil([&] { return panel.revision() == 1; }));
    EXPECT_TRUE(sub->children.empty());
    EXPECT_EQ(sub->size, subBefore - innerSize);
    EXPECT_EQ(root->size, rootBefore - innerSize);
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("sub/inner.bin"))));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move to Trash"));
    EXPECT_EQ(panel.current(), sub);

    // An item gone from the disk stays in the tree, and nothing changes.
    SpaceNode* ghost = spaceChild(*sub, QStringLiteral("ghost.bin"), 5);
    panel.trash(ghost, sub);
    ASSERT_TRUE(waitUntil([] { return TaskOwner::runningWork() == 0; }));
    EXPECT_EQ(panel.revision(), 1);
    EXPECT_EQ(sub->children.size(), 1u);
}

TEST_F(SpacePanelTest, ClosingClearsThePanelAndHandsTheKeyboardBack)
{
    window.setShowingSpace(tree.root());
    SpacePanel panel(window, tree.root());
    const int before = window.listFocusRequest();
    panel.close();
    EXPECT_FALSE(window.showingSpace());
    EXPECT_EQ(window.listFocusRequest(), before + 1);
}

TEST(SpacePanelLayout, BlocksKeepTheLargest150AndGatherTheRestLast)
{
    SpaceNode level(QStringLiteral("/level"));
    for (int i = 0; i < 151; ++i)
        spaceChild(level, QString::number(i), 1000 - i);
    level.smallFiles = 7;
    QList<SpacePanel::Block> blocks = SpacePanel::blocks(level);
    ASSERT_EQ(blocks.size(), 151);
    EXPECT_EQ(blocks.last(), (SpacePanel::Block{nullptr, (1000 - 150) + 7}));

    // Exactly 150 without small files: no remainder. Sizes of 0 take no block.
    level.children.pop_back();
    level.smallFiles = 0;
    level.children[3]->size = 0;
    blocks = SpacePanel::blocks(level);
    ASSERT_EQ(blocks.size(), 149);
    EXPECT_EQ(blocks[3].item, level.children[4].get());

    // Children all of size 0 and 2,000 bytes of small files: only the remainder.
    SpaceNode small(QStringLiteral("/small"));
    spaceChild(small, QStringLiteral("zero"), 0);
    small.smallFiles = 2000;
    EXPECT_EQ(SpacePanel::blocks(small), (QList<SpacePanel::Block>{{nullptr, 2000}}));
    EXPECT_EQ(SpacePanel::helpText(nullptr, 2000, false), QStringLiteral("Files under 1 MB, together"));
    EXPECT_TRUE(SpacePanel::blocks(SpaceNode(QStringLiteral("/none"))).isEmpty());
}

TEST(SpacePanelLayout, NestedBlocksEndWithWhatTheFolderHoldsBesideItsKids)
{
    SpaceNode folder(QStringLiteral("/f"));
    folder.isFolder = true;
    folder.size = 100;
    const SpaceNode* a = spaceChild(folder, QStringLiteral("a"), 60);
    spaceChild(folder, QStringLiteral("zero"), 0);
    EXPECT_EQ(SpacePanel::nested(folder), (QList<SpacePanel::Block>{{a, 60}, {nullptr, 40}}));
    folder.size = 60;
    EXPECT_EQ(SpacePanel::nested(folder), (QList<SpacePanel::Block>{{a, 60}}));
}

TEST(SpacePanelLayout, HuesFollowTheGoldenStepAndTheListStopsAt200)
{
    EXPECT_NEAR(SpacePanel::hue(0), 0.62, 1e-12);
    EXPECT_NEAR(SpacePanel::hue(1), 0.238, 1e-12);
    EXPECT_NEAR(SpacePanel::hue(2), 0.856, 1e-12);
    EXPECT_NEAR(SpacePanel::hue(5), 0.71, 1e-12);

    SpaceNode level(QStringLiteral("/level"));
    for (int i = 0; i < 250; ++i)
        spaceChild(level, QString::number(i), 250 - i);
    const QList<const SpaceNode*> rows = SpacePanel::listed(level);
    ASSERT_EQ(rows.size(), 200);
    EXPECT_EQ(rows.first()->name, QStringLiteral("0"));
    EXPECT_EQ(rows.last()->name, QStringLiteral("199"));
}

TEST(SpacePanelLayout, SummaryAndHelpTexts)
{
    EXPECT_EQ(SpacePanel::linksText(1), QStringLiteral("1 link to somewhere else"));
    EXPECT_EQ(SpacePanel::linksText(2), QStringLiteral("2 links to somewhere else"));
    EXPECT_EQ(SpacePanel::linksText(1500), QStringLiteral("1500 links to somewhere else"));
    EXPECT_EQ(SpacePanel::smallFilesText(1500), QLocale().toString(1500) + QStringLiteral(" smaller files"));

    SpaceNode folder(QStringLiteral("/f"));
    SpaceNode* dir = spaceChild(folder, QStringLiteral("Docs"), 2'000'000, true);
    SpaceNode* package = spaceChild(folder, QStringLiteral("X.app"), 2'000'000, true, true);
    EXPECT_EQ(SpacePanel::helpText(dir, 2'000'000, false), QStringLiteral("Docs · 2 MB · click to go in"));
    EXPECT_EQ(SpacePanel::helpText(dir, 2'000'000, true), QStringLiteral("Docs · 2 MB"));
    EXPECT_EQ(SpacePanel::helpText(package, 2'000'000, false), QStringLiteral("X.app · 2 MB"));
}
