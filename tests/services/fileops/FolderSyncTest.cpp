/*
 * Runs the folder sync of the file operations service on real temporary trees and checks what it
 * leaves on disk, in the Trash log, in the job list, in the toasts and on the undo stack. Each
 * test builds a small left and right tree, fills a plan with copies, replaced files and removals,
 * and waits for the sync to finish before it looks at anything. The tests pin an order: old files
 * go to the Trash first, then the job is listed, then the copies run. A watcher on the job list
 * lets a test look or step in between those last two stages.
 */
#include "services/fileops/FileOperations.h"

#include "platform/FileSystem.h"
#include "platform/UndoManager.h"
#include "services/Toasts.h"
#include "services/TrashLog.h"
#include "services/compare/FolderDiff.h"

#include "FileOperationsFixture.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QCoroTask>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using SyncMove = FileOperations::Move;

// Gives an empty array both for a file that can't be opened and for an empty one, so the trees
// compared through it use non-empty contents.
QByteArray syncContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The service as the fixture sets it up, with the titles of the jobs it lists.
class FolderSyncTest : public FileOperationsFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so that the service is in its fixture state before the
        // watcher is attached to it.
        FileOperationsFixture::SetUp();
        jobsWatch = QObject::connect(&ops(), &FileOperations::jobsChanged, [this] {
            for (const FileOperations::Job& job : ops().jobs()) {
                // Each signal walks the whole list again, so a job still listed comes round more
                // than once. Titles are kept once, while the hook below runs on every pass and
                // must bear being repeated.
                if (!jobTitles.contains(job->title))
                    jobTitles << job->title;
                if (onJobListed)
                    onJobListed(job);
            }
        });
    }
    void TearDown() override
    {
        // Cut before the base tear-down: the lambda uses this object, and a hook may hold
        // references to locals of a test body that has already returned.
        QObject::disconnect(jobsWatch);
        FileOperationsFixture::TearDown();
    }

    // The list is shared by the whole process, so the tests that expect exactly one toast rely on
    // it being empty when they start.
    static QList<Toasts::Toast> toasts() { return Toasts::shared().items(); }

    // Blocks until the coroutine is done while events keep being handled, so the job hook fires
    // inside this call and its results can be read right after it.
    int sync(const FolderDiff::SyncPlan& plan, UndoManager* manager)
    {
        return QCoro::waitFor(ops().sync(plan, manager));
    }

    QStringList jobTitles;
    std::function<void(const FileOperations::Job&)> onJobListed;
    // The connection has no context object, so Qt would not drop it along with the test; the
    // handle is needed to do that by hand.
    QMetaObject::Connection jobsWatch;
};

TEST_F(FolderSyncTest, EmptyPlanDoesNothing)
{
    TempTree tree(QStringLiteral("left/a.txt = a\nright/\n"));
    // Replacements alone are not a sync: without copies or removals nothing moves.
    FolderDiff::SyncPlan plan{{}, {tree.path(QStringLiteral("left/a.txt"))}, {}};
    EXPECT_EQ(sync(plan, &undo), 0);
    EXPECT_TRUE(FileSystem::exists(tree.path(QStringLiteral("left/a.txt"))));
    EXPECT_TRUE(jobTitles.isEmpty());
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FolderSyncTest, RemovalsOnlyAreTrashedLoggedAndPutBackByUndo)
{
    TempTree tree(QStringLiteral("left/\nright/x = 1\nright/y = 2\nright/sub/z = 3\n"));
    const QStringList removed{tree.path(QStringLiteral("right/x")), tree.path(QStringLiteral("right/y")),
                              tree.path(QStringLiteral("right/sub"))};
    // The log already names every trashed item when the copy job is listed.
    QStringList loggedAtJob;
    onJobListed = [&](const FileOperations::Job&) {
        // Starts afresh on each signal, so that a repeated listing doesn't add the same paths
        // twice.
        loggedAtJob.clear();
        for (const QString& former : TrashLog::shared().entries())
            if (removed.contains(former))
                loggedAtJob << former;
    };

    // The folder right/sub counts as one removal whatever it holds, hence 3.
    EXPECT_EQ(sync(FolderDiff::SyncPlan{{}, {}, removed}, &undo), 3);
    for (const QString& path : removed)
        EXPECT_FALSE(FileSystem::exists(path)) << path.toStdString();
    // Compared as sets, because the order of the log entries doesn't matter here.
    EXPECT_EQ(QSet<QString>(loggedAtJob.begin(), loggedAtJob.end()), QSet<QString>(removed.begin(), removed.end()));
    // The job title counts copies only, here 0, while the toast below counts copies and removals
    // together, 0 + 3.
    EXPECT_EQ(jobTitles, QStringList{QStringLiteral("Syncing 0 items")});
    EXPECT_TRUE(ops().jobs().isEmpty());
    // An assertion that ends the test, since first() on an empty list is undefined.
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_EQ(toasts().first().message, QStringLiteral("Synced 3 items"));
    EXPECT_EQ(toasts().first().symbol, QStringLiteral("arrow.triangle.2.circlepath"));
    EXPECT_TRUE(bool(toasts().first().undo));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Sync"));

    undo.undo();
    EXPECT_EQ(syncContent(removed[0]), "1");
    EXPECT_EQ(syncContent(tree.path(QStringLiteral("right/sub/z"))), "3");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Undo, redo, undo again: the redo applies the sync once more (the new copy
// comes back out of the Trash, the old one goes back in), so the synced side
// is never left without the file.
TEST_F(FolderSyncTest, ChangedFileUndoRedoRoundTrip)
{
    TempTree tree(QStringLiteral("left/doc.txt = new\nright/doc.txt = old\n"));
    const QString source = tree.path(QStringLiteral("left/doc.txt"));
    const QString target = tree.path(QStringLiteral("right/doc.txt"));
    // The target stands both as the destination of the copy and as a file to replace. The pair
    // counts as one item, so the result is 1 and not 2.
    const FolderDiff::SyncPlan plan{{SyncMove{source, target}}, {target}, {}};

    EXPECT_EQ(sync(plan, &undo), 1);
    EXPECT_EQ(syncContent(target), "new");
    EXPECT_EQ(syncContent(source), "new");
    EXPECT_EQ(jobTitles, QStringList{QStringLiteral("Syncing 1 item")});
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_EQ(toasts().first().message, QStringLiteral("Synced 1 item"));

    // Two rounds show that a redo registers a working undo again, and not just the first time.
    for (int round = 0; round < 2; ++round) {
        undo.undo();
        EXPECT_EQ(syncContent(target), "old") << round;
        ASSERT_TRUE(undo.canRedo());
        EXPECT_EQ(undo.redoActionName(), QStringLiteral("Sync"));
        undo.redo();
        EXPECT_EQ(syncContent(target), "new") << round;
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Sync"));
    }
    undo.undo();
    EXPECT_EQ(syncContent(target), "old");
    EXPECT_EQ(syncContent(source), "new");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(FolderSyncTest, CopyCreatesMissingFoldersAndUndoTakesCopiesAway)
{
    TempTree tree(QStringLiteral("left/a/b/c.txt = c\nleft/d.txt = d\nright/\n"));
    const QString deep = tree.path(QStringLiteral("right/a/b/c.txt"));
    const QString flat = tree.path(QStringLiteral("right/d.txt"));
    // Neither right/a nor right/a/b exists yet, so the first copy succeeds only if the sync makes
    // both folders.
    const FolderDiff::SyncPlan plan{{SyncMove{tree.path(QStringLiteral("left/a/b/c.txt")), deep},
                                     SyncMove{tree.path(QStringLiteral("left/d.txt")), flat}},
                                    {},
                                    {}};
    EXPECT_EQ(sync(plan, &undo), 2);
    EXPECT_EQ(syncContent(deep), "c");
    EXPECT_EQ(syncContent(flat), "d");
    EXPECT_EQ(jobTitles, QStringList{QStringLiteral("Syncing 2 items")});

    undo.undo();
    EXPECT_FALSE(FileSystem::exists(deep));
    EXPECT_FALSE(FileSystem::exists(flat));
    undo.redo();
    EXPECT_EQ(syncContent(deep), "c");
    EXPECT_EQ(syncContent(flat), "d");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The middle removal doesn't exist, so trashing stops there: the first item is gone, the third is
// untouched and no job gets listed. The result is 0 even though one item was trashed, and no undo
// is registered; the Trash log still names that item.
TEST_F(FolderSyncTest, FailureToTrashStopsBeforeAnyCopy)
{
    TempTree tree(QStringLiteral("left/n.txt = n\nright/one = 1\nright/three = 3\n"));
    const QString first = tree.path(QStringLiteral("right/one"));
    const QString missing = tree.path(QStringLiteral("right/two"));
    const QString third = tree.path(QStringLiteral("right/three"));
    const QString copyTo = tree.path(QStringLiteral("right/n.txt"));
    const FolderDiff::SyncPlan plan{{SyncMove{tree.path(QStringLiteral("left/n.txt")), copyTo}}, {}, {first, missing, third}};

    EXPECT_EQ(sync(plan, &undo), 0);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(FileSystem::exists(first));
    EXPECT_TRUE(TrashLog::shared().entries().values().contains(first));
    EXPECT_TRUE(FileSystem::exists(third));
    EXPECT_FALSE(FileSystem::exists(copyTo));
    EXPECT_TRUE(jobTitles.isEmpty());
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_FALSE(undo.canUndo());
}

// The second source is missing. The first copy stays and counts as 1, the third is never made, and
// the undo covers just the copy that succeeded.
TEST_F(FolderSyncTest, CopyFailureKeepsEarlierCopiesUnderUndo)
{
    TempTree tree(QStringLiteral("left/a = a\nleft/c = c\nright/\n"));
    const FolderDiff::SyncPlan plan{{SyncMove{tree.path(QStringLiteral("left/a")), tree.path(QStringLiteral("right/a"))},
                                     SyncMove{tree.path(QStringLiteral("left/gone")), tree.path(QStringLiteral("right/gone"))},
                                     SyncMove{tree.path(QStringLiteral("left/c")), tree.path(QStringLiteral("right/c"))}},
                                    {},
                                    {}};
    EXPECT_EQ(sync(plan, &undo), 1);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(FileSystem::exists(tree.path(QStringLiteral("right/a"))));
    EXPECT_FALSE(FileSystem::exists(tree.path(QStringLiteral("right/c"))));
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_EQ(toasts().first().message, QStringLiteral("Synced 1 item"));
    undo.undo();
    EXPECT_FALSE(FileSystem::exists(tree.path(QStringLiteral("right/a"))));
}

TEST_F(FolderSyncTest, CancelBeforeCopiesCountsRemovalsAndUndoRestoresThem)
{
    TempTree tree(QStringLiteral("left/a = a\nleft/b = b\nright/extra = e\n"));
    const QString extra = tree.path(QStringLiteral("right/extra"));
    const FolderDiff::SyncPlan plan{{SyncMove{tree.path(QStringLiteral("left/a")), tree.path(QStringLiteral("right/a"))},
                                     SyncMove{tree.path(QStringLiteral("left/b")), tree.path(QStringLiteral("right/b"))}},
                                    {},
                                    {extra}};
    // The job is listed after the removals and before the first copy, so cancelling here leaves 1
    // removal and 0 copies, which gives the 1 below. A cancel is not reported as an error.
    onJobListed = [](const FileOperations::Job& job) { job->progress->cancel(); };
    EXPECT_EQ(sync(plan, &undo), 1);
    EXPECT_FALSE(FileSystem::exists(tree.path(QStringLiteral("right/a"))));
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_EQ(toasts().first().message, QStringLiteral("Synced 1 item"));
    undo.undo();
    EXPECT_EQ(syncContent(extra), "e");
}

TEST_F(FolderSyncTest, WithoutUndoManagerNoUndoIsOffered)
{
    TempTree tree(QStringLiteral("left/a = a\nright/\n"));
    const FolderDiff::SyncPlan plan{{SyncMove{tree.path(QStringLiteral("left/a")), tree.path(QStringLiteral("right/a"))}}, {}, {}};
    // Without a manager the sync still runs and shows its toast, but the toast's undo callback is
    // empty.
    EXPECT_EQ(sync(plan, nullptr), 1);
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_FALSE(bool(toasts().first().undo));
}

} // namespace
