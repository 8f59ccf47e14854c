/*
 * Drives ComparePanel through the window it is built on: a test makes the panel, sets a pair of
 * paths on the window, and the panel picks the pair up from there. The kind of the pair, its diff
 * or folder list, and a sync's plan arrive later from pool work, so the tests spin the event loop
 * until the optional they need holds a value. Syncs, undo and redo act on real files in the
 * fixture's tree, and each test starts from a fresh one. The static helpers for kind, verdict and
 * sync texts are also checked directly with hand-made values.
 */
#include "model/compare/ComparePanel.h"
#include "model/pane/PaneState.h"
#include "model/window/DialogRequest.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "model/window/Windows.h"
#include "platform/settings/UserDefaults.h"

#include "EventLoop.h"
#include "HeldPool.h"
#include "KeyWindowFixture.h"
#include "PaneTestSupport.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using CompareKind = ComparePanel::Kind;
using CompareMode = FolderDiff::SyncMode;
using CompareStatus = FolderDiff::Status;

class ComparePanelTest : public KeyWindowFixture {
protected:
    // L and R share same.txt, differ in changed.txt, and each holds one entry the other lacks
    // (onlyLeft.txt and the folder new). That makes three differences, a number several tests rely
    // on, so a change to this tree changes their expected verdicts and sync messages.
    ComparePanelTest()
        : KeyWindowFixture(QStringLiteral(
              "L/same.txt = same\nL/changed.txt = left side\nL/onlyLeft.txt = l\n"
              "R/same.txt = same\nR/changed.txt = right\nR/new/deep.txt = r\n"
              "p.png = not really\nq.jpg = not really\nnotes = x\nREADME = y\n"
              "app1.app/Contents/x\napp2.app/Contents/x\n"))
    {
    }
    void SetUp() override
    {
        KeyWindowFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so it has to be asked
        // for here before files are written into a tree that may not exist.
        if (HasFatalFailure())
            return;
        // The tree text holds one entry per line, so files with several lines of content are
        // written separately. The two differ by one changed line and one extra line at the end.
        for (const auto& [name, text] : {std::pair{"a.txt", "one\ntwo\nthree\n"}, std::pair{"b.txt", "one\n2\nthree\nfour\n"}}) {
            QFile file(at(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
    }
    // The pair goes to the window, not to a panel, so whichever panels are alive on that window
    // react to it.
    void compare(const QString& left, const QString& right) { window.setComparing(QList<QString>{left, right}); }
    // Answers the dialog the window shows with button `index`.
    bool answer(int index)
    {
        // The dialog opens only after the sync plan is ready, so it has to be waited for. False
        // means none came in time. In the sync dialogs here button 0 cancels and button 1 goes
        // ahead.
        if (!waitUntil([&] { return window.dialog() != nullptr; }))
            return false;
        window.dialog()->answer(index, {});
        return true;
    }
};

TEST_F(ComparePanelTest, KindFollowsFoldersThenPictureAndTextNames)
{
    // Except for two folders, the names decide: missing.png does not exist and still makes a
    // picture pair, while a text name with a picture name gives other.
    const struct {
        const char* left;
        const char* right;
        CompareKind kind;
    } cases[] = {
        {"L", "R", CompareKind::folders},
        {"app1.app", "app2.app", CompareKind::folders}, // bundles are folders
        {"L", "a.txt", CompareKind::text},              // a folder with a file is classified by name
        {"p.png", "q.jpg", CompareKind::images},
        {"notes", "README", CompareKind::text}, // no extension: text
        {"a.txt", "p.png", CompareKind::other},
        {"missing.png", "p.png", CompareKind::images},
    };
    for (const auto& item : cases)
        EXPECT_EQ(ComparePanel::kind(at(item.left), at(item.right)), item.kind) << item.left << " " << item.right;
}

TEST_F(ComparePanelTest, VerdictsCountLinesAndDifferences)
{
    // The result is added lines, then removed ones: +y and +z give 2, -x gives 1. The context line
    // " ++w" is not counted, and neither are +++v and ---u, which begin like file headers even
    // though they come after the hunk line.
    EXPECT_EQ(ComparePanel::lineCounts(QStringLiteral("--- a\n+++ b\n@@ -1 +1 @@\n-x\n+y\n+z\n ++w\n+++v\n---u\n")),
              (std::pair<int, int>{2, 1}));

    ComparePanel panel(window);
    compare(at(QStringLiteral("a.txt")), at(QStringLiteral("b.txt")));
    EXPECT_EQ(panel.verdict(), QStringLiteral("Comparing…"));
    ASSERT_TRUE(waitUntil([&] { return panel.diff().has_value(); }));
    // "two" is removed, "2" and "four" are added.
    EXPECT_EQ(panel.verdict(), QStringLiteral("2 added, 1 removed"));

    compare(at(QStringLiteral("a.txt")), at(QStringLiteral("a.txt")));
    // Waiting for an empty diff, not just any diff, keeps the result of the pair before from
    // ending the wait early.
    ASSERT_TRUE(waitUntil([&] { return panel.diff() && panel.diff()->isEmpty(); }));
    EXPECT_EQ(panel.verdict(), QStringLiteral("Identical"));

    compare(at(QStringLiteral("a.txt")), at(QStringLiteral("p.png")));
    // A pair of kind other gets no line diff, just an answer on whether the bytes are equal.
    ASSERT_TRUE(waitUntil([&] { return panel.sameBytes().has_value(); }));
    EXPECT_EQ(panel.verdict(), QStringLiteral("Different contents"));

    compare(at(QStringLiteral("L")), at(QStringLiteral("R")));
    ASSERT_TRUE(waitUntil([&] { return panel.folders().has_value(); }));
    // changed.txt, onlyLeft.txt, new (one folder)
    EXPECT_EQ(panel.verdict(), QStringLiteral("3 differences"));

    // The trailing true marks the result as partial. Of the two entries only x differs, so the
    // count is 1 and the limit is named after it.
    const FolderDiff::Result one{{{QStringLiteral("x"), CompareStatus::onlyLeft, false, 1, std::nullopt, 0},
                                  {QStringLiteral("y"), CompareStatus::same, false, 1, 1, 0}},
                                 true};
    EXPECT_EQ(ComparePanel::verdict(CompareKind::folders, {}, {}, one), QStringLiteral("1 difference (first 50,000 files)"));
    // With no differences found, a partial result reads plainly "Identical", without the note on
    // the limit.
    const FolderDiff::Result none{{{QStringLiteral("y"), CompareStatus::same, false, 1, 1, 0}}, true};
    EXPECT_EQ(ComparePanel::verdict(CompareKind::folders, {}, {}, none), QStringLiteral("Identical"));
    EXPECT_EQ(ComparePanel::verdict(CompareKind::other, {}, true, {}), QStringLiteral("Identical contents"));

    // Pictures have no verdict text, so the kind is the thing to wait for.
    compare(at(QStringLiteral("p.png")), at(QStringLiteral("q.jpg")));
    ASSERT_TRUE(waitUntil([&] { return panel.kind().has_value(); }));
    EXPECT_EQ(panel.verdict(), QString());
}

// What a pair is, is asked on the pool: until it answers the panel compares
// nothing and says so, and the window never waits on the pair's files.
TEST_F(ComparePanelTest, ThePairsKindComesFromThePool)
{
    ComparePanel panel(window);
    {
        // The pool is held until the end of this block, which keeps the panel in its waiting state
        // for as long as the checks need it.
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        compare(at(QStringLiteral("L")), at(QStringLiteral("R")));
        // Gives an answer that came too early the time to be delivered; without this the checks
        // below would pass even if one were on its way.
        drainEvents(50);
        EXPECT_FALSE(panel.kind().has_value());
        EXPECT_EQ(panel.verdict(), QStringLiteral("Comparing…"));
        EXPECT_FALSE(panel.folders().has_value());
    }
    ASSERT_TRUE(waitUntil([&] { return panel.folders().has_value(); }));
    EXPECT_EQ(panel.kind(), CompareKind::folders);
}

TEST_F(ComparePanelTest, SCyclesImageModesOnlyForPictures)
{
    ComparePanel panel(window);
    compare(at(QStringLiteral("p.png")), at(QStringLiteral("q.jpg")));
    // An empty optional is unequal to any kind, so this waits for the answer and checks it at
    // once.
    ASSERT_TRUE(waitUntil([&] { return panel.kind() == CompareKind::images; }));
    QList<ComparePanel::ImageMode> seen;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(panel.handleKey(Qt::Key_S, Qt::NoModifier));
        seen.append(panel.imageMode());
    }
    EXPECT_EQ(seen, (QList<ComparePanel::ImageMode>{ComparePanel::ImageMode::slider, ComparePanel::ImageMode::difference,
                                                    ComparePanel::ImageMode::sideBySide}));
    compare(at(QStringLiteral("a.txt")), at(QStringLiteral("b.txt")));
    ASSERT_TRUE(waitUntil([&] { return panel.kind() == CompareKind::text; }));
    // For text the key is reported as not handled, and the image mode stays where the third press
    // left it.
    EXPECT_FALSE(panel.handleKey(Qt::Key_S, Qt::NoModifier));
    EXPECT_EQ(panel.imageMode(), ComparePanel::ImageMode::sideBySide);
}

TEST_F(ComparePanelTest, FilePairOpenedFromFoldersClosesBackToThem)
{
    ComparePanel panel(window);
    const QString left = at(QStringLiteral("L"));
    const QString right = at(QStringLiteral("R"));
    compare(left, right);
    ASSERT_TRUE(waitUntil([&] { return panel.folders().has_value(); }));
    // Taken as a baseline, since opening the comparison may already have asked for focus.
    const int focusRequests = window.listFocusRequest();

    // The path is relative and is joined to both folders, giving the same name on either side.
    panel.openPair(QStringLiteral("changed.txt"));
    EXPECT_EQ(window.comparing(), (QList<QString>{left + QStringLiteral("/changed.txt"), right + QStringLiteral("/changed.txt")}));
    ASSERT_TRUE(waitUntil([&] { return panel.kind() == CompareKind::text; }));
    ASSERT_TRUE(waitUntil([&] { return panel.diff().has_value(); }));

    EXPECT_TRUE(panel.handleKey(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(window.comparing(), (QList<QString>{left, right}));
    EXPECT_FALSE(window.comparingFolders());
    // Checked without a wait: the folder result has to survive while the file pair is shown, or
    // going back would need a new walk.
    EXPECT_TRUE(panel.folders().has_value()); // the previous list shows at once
    EXPECT_EQ(panel.kind(), CompareKind::folders);
    // Stepping back to the folders keeps the panel open, so the file list is not asked to take
    // focus. Closing below ends the comparison and asks exactly once.
    EXPECT_EQ(window.listFocusRequest(), focusRequests);

    panel.close();
    EXPECT_FALSE(window.comparing());
    EXPECT_EQ(window.listFocusRequest(), focusRequests + 1);
}

TEST_F(ComparePanelTest, SyncAsksThenRunsComparesAgainAndUndoComparesAgain)
{
    ComparePanel panel(window);
    const QString left = at(QStringLiteral("L"));
    const QString right = at(QStringLiteral("R"));
    compare(left, right);
    ASSERT_TRUE(waitUntil([&] { return panel.folders().has_value(); }));
    int focusRequests = 0;
    // After a cancel nothing changes on disk, so this signal is the sign that the answer has been
    // dealt with.
    QObject::connect(&panel, &ComparePanel::focusRequested, &panel, [&] { ++focusRequests; });

    // Cancel: nothing changes and nothing is compared again.
    panel.sync(CompareMode::copyMissing(true));
    ASSERT_TRUE(answer(0));
    ASSERT_TRUE(waitUntil([&] { return focusRequests == 1; }));
    // The revision goes up by one with each repeated comparison: 0 after the cancel, 1 after the
    // sync, 2 after the undo.
    EXPECT_EQ(panel.revision(), 0);
    EXPECT_FALSE(QFileInfo::exists(right + QStringLiteral("/onlyLeft.txt")));

    panel.sync(CompareMode::mirror(true));
    // The helper is not used here because the title and message must be read before the dialog is
    // answered.
    ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
    EXPECT_EQ(window.dialog()->title, QStringLiteral("Make “R” match “L”?"));
    EXPECT_EQ(window.dialog()->message,
              QStringLiteral("Copy 1 item, replace 1 item, move 1 item to the Trash. Undo puts everything back."));
    window.dialog()->answer(1, {});
    // The revision tells that a new comparison was started, the verdict that it has finished and
    // found both sides equal.
    ASSERT_TRUE(waitUntil([&] { return panel.revision() == 1 && panel.verdict() == QStringLiteral("Identical"); }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(right + QStringLiteral("/new")));

    undoAndWait(undo);
    EXPECT_EQ(panel.revision(), 2);
    ASSERT_TRUE(waitUntil([&] { return panel.verdict() == QStringLiteral("3 differences"); }));
    EXPECT_TRUE(QFileInfo::exists(right + QStringLiteral("/new/deep.txt")));

    // An undo while a text pair is shown changes nothing in the panel.
    panel.openPair(QStringLiteral("changed.txt"));
    // The redo changes the folders on disk again, yet the revision stays at 2 because a file pair
    // is on screen.
    redoAndWait(undo);
    EXPECT_EQ(panel.revision(), 2);
}

// A sync's plan looks at the destinations on the pool: nothing is asked
// until it answers, and a plan for a pair no longer shown asks nothing.
TEST_F(ComparePanelTest, TheSyncPlanComesFromThePool)
{
    ComparePanel panel(window);
    const QString left = at(QStringLiteral("L"));
    const QString right = at(QStringLiteral("R"));
    compare(left, right);
    ASSERT_TRUE(waitUntil([&] { return panel.folders().has_value(); }));
    {
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        panel.sync(CompareMode::mirror(true));
        drainEvents(50);
        EXPECT_EQ(window.dialog(), nullptr);
    }
    ASSERT_TRUE(waitUntil([&] { return window.dialog() != nullptr; }));
    EXPECT_EQ(window.dialog()->title, QStringLiteral("Make “R” match “L”?"));
    window.dialog()->answer(0, {});
    // The first dialog must be gone before the second part, where a null dialog is the proof that
    // none was opened.
    ASSERT_TRUE(waitUntil([&] { return window.dialog() == nullptr; }));

    {
        // The sync is asked for and the pair replaced while the pool is held, so the plan can only
        // come back once L and R are no longer shown.
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        panel.sync(CompareMode::mirror(true));
        compare(at(QStringLiteral("a.txt")), at(QStringLiteral("b.txt")));
    }
    ASSERT_TRUE(waitUntil([&] { return panel.kind() == CompareKind::text; }));
    drainEvents(50);
    EXPECT_EQ(window.dialog(), nullptr);
    EXPECT_TRUE(toastMessages().isEmpty());
}

TEST_F(ComparePanelTest, NothingToSyncAndPartialComparisonsNeverSync)
{
    ComparePanel panel(window);
    const QString left = at(QStringLiteral("L"));
    compare(left, at(QStringLiteral("R")));
    ASSERT_TRUE(waitUntil([&] { return panel.folders().has_value(); }));
    // The two changed.txt files carry one date: both ways plans nothing for them.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    for (const QString& side : {QStringLiteral("L"), QStringLiteral("R")}) {
        QFile file(at(side + QStringLiteral("/changed.txt")));
        // ReadWrite opens the file for setFileTime without emptying it; WriteOnly would truncate
        // both files and make them the same.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    // With the one-sided entries gone, changed.txt is the single difference left.
    ASSERT_TRUE(QFile::remove(at(QStringLiteral("L/onlyLeft.txt"))));
    ASSERT_TRUE(QDir(at(QStringLiteral("R/new"))).removeRecursively());
    // The files were changed behind the panel's back, so it has to be told to look again.
    panel.compareAgain();
    ASSERT_TRUE(waitUntil([&] { return panel.verdict() == QStringLiteral("1 difference"); }));
    panel.sync(CompareMode::bothWays());
    // Planned on the pool: the toast follows the plan.
    EXPECT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Nothing to sync")});
    EXPECT_EQ(window.dialog(), nullptr);
    // Having nothing to copy does not switch syncing off; a partial result does, as shown below.
    EXPECT_TRUE(panel.canSync());

    // A walk that stopped at its limit: no sync is offered or run.
    clearToasts();
    tree.add(QStringLiteral("big/a\nbig/b\nbig/c\nsmall/a\n"));
    ComparePanel limited(window);
    // Set before the pair, so that the walk starts with it. The folder big alone has three files,
    // which is over the limit of 2.
    limited.setFolderLimit(2);
    compare(at(QStringLiteral("big")), at(QStringLiteral("small")));
    ASSERT_TRUE(waitUntil([&] { return limited.folders().has_value(); }));
    ASSERT_TRUE(limited.folders()->isPartial);
    EXPECT_FALSE(limited.canSync());
    // Called even though canSync is false, to show that sync itself refuses and raises neither a
    // dialog nor a toast.
    limited.sync(CompareMode::mirror(true));
    drainEvents();
    EXPECT_EQ(window.dialog(), nullptr);
    EXPECT_TRUE(toastMessages().isEmpty());
}

TEST(ComparePanelTexts, SyncMessagesAndTitles)
{
    // Replaced paths repeat the targets of the first copies, as a replacement is also a copy. The
    // message therefore takes them off the copy count: 4 copies with 1 replaced read "Copy 3
    // items, replace 1 item", and 2 with 2 drop the copy part altogether.
    const auto planOf = [](int copies, int replaced, int removed) {
        FolderDiff::SyncPlan plan;
        for (int i = 0; i < copies; ++i)
            plan.copies.append({QStringLiteral("/a/%1").arg(i), QStringLiteral("/b/%1").arg(i)});
        for (int i = 0; i < replaced; ++i)
            plan.replaced.append(QStringLiteral("/b/%1").arg(i));
        for (int i = 0; i < removed; ++i)
            plan.removed.append(QStringLiteral("/b/x%1").arg(i));
        return plan;
    };
    // A fixed locale makes 1500 come out as "1,500" whatever the machine is set to.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct {
        FolderDiff::SyncPlan plan;
        const char* message;
    } messages[] = {
        {planOf(2, 2, 0), "Replace 2 items. Undo puts everything back."},
        {planOf(2, 1, 0), "Copy 1 item, replace 1 item. Undo puts everything back."},
        {planOf(4, 1, 12), "Copy 3 items, replace 1 item, move 12 items to the Trash. Undo puts everything back."},
        {planOf(1500, 0, 0), "Copy 1,500 items. Undo puts everything back."},
        {planOf(0, 0, 1), "Move 1 item to the Trash. Undo puts everything back."},
    };
    for (const auto& item : messages)
        EXPECT_EQ(ComparePanel::syncMessage(item.plan, english), QString::fromUtf8(item.message));

    const QString l = QStringLiteral("/x/left");
    const QString r = QStringLiteral("/y/right");
    // True means left to right, so the right folder is the one changed; false turns it round.
    // Titles use just the last part of each path, which is why two folders named src read alike.
    EXPECT_EQ(ComparePanel::syncTitle(CompareMode::copyMissing(true), l, r), QStringLiteral("Copy what's missing to “right”?"));
    EXPECT_EQ(ComparePanel::syncTitle(CompareMode::copyMissing(false), l, r), QStringLiteral("Copy what's missing to “left”?"));
    EXPECT_EQ(ComparePanel::syncTitle(CompareMode::mirror(false), QStringLiteral("/a/src"), QStringLiteral("/b/src")),
              QStringLiteral("Make “src” match “src”?"));
    EXPECT_EQ(ComparePanel::syncTitle(CompareMode::bothWays(), l, r), QStringLiteral("Sync “left” and “right” both ways?"));
}

} // namespace
