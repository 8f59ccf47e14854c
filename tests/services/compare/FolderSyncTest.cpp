#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "services/compare/FolderDiff.h"
#include "services/folders/TrashLog.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include "FileOperationsFixture.h"
#include "UndoSteps.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QCoroTask>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

using SyncMove = FileOperations::Move;

QByteArray syncContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What stands at a path: "none", "file:TEXT", or "folder:" and its files at
// any depth ("sub/y=TEXT"), sorted.
QString syncShape(const QString& path)
{
    if (path.isEmpty() || !FileSystem::exists(path))
        return QStringLiteral("none");
    if (!FileSystem::isFolder(path))
        return QStringLiteral("file:") + QString::fromUtf8(syncContent(path));
    QStringList files;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        files << file.mid(path.size() + 1) + u'=' + QString::fromUtf8(syncContent(file));
    }
    files.sort();
    return QStringLiteral("folder:") + files.join(u',');
}

// Makes a file immutable while alive, so that it cannot be moved although
// its folder can be written (only root can; `isLocked` says whether that
// worked here).
class SyncItemLock {
public:
    explicit SyncItemLock(const QString& file) : m_file(file)
    {
        if (::geteuid() == 0)
            m_locked = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) == 0;
        QFile probe(file);
        if (m_locked && probe.open(QIODevice::Append)) {
            probe.close();
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_file});
            m_locked = false;
        }
    }
    ~SyncItemLock()
    {
        if (m_locked)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_file});
    }
    SyncItemLock(const SyncItemLock&) = delete;
    SyncItemLock& operator=(const SyncItemLock&) = delete;
    bool isLocked() const { return m_locked; }

private:
    QString m_file;
    bool m_locked = false;
};

// The service as the fixture sets it up, with the titles of the jobs it lists.
class FolderSyncTest : public FileOperationsFixture {
protected:
    void SetUp() override
    {
        FileOperationsFixture::SetUp();
        jobsWatch = QObject::connect(&ops(), &FileOperations::jobsChanged, [this] {
            for (const FileOperations::Job& job : ops().jobs()) {
                if (!jobTitles.contains(job->title))
                    jobTitles << job->title;
                if (onJobListed)
                    onJobListed(job);
            }
        });
    }
    void TearDown() override
    {
        QObject::disconnect(jobsWatch);
        FileOperationsFixture::TearDown();
    }

    static QList<Toasts::Toast> toasts() { return Toasts::shared().items(); }

    int sync(const FolderDiff::SyncPlan& plan, UndoManager* manager)
    {
        return QCoro::waitFor(ops().sync(plan, manager));
    }

    QStringList jobTitles;
    std::function<void(const FileOperations::Job&)> onJobListed;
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
        loggedAtJob.clear();
        for (const QString& former : TrashLog::shared().entries())
            if (removed.contains(former))
                loggedAtJob << former;
    };

    EXPECT_EQ(sync(FolderDiff::SyncPlan{{}, {}, removed}, &undo), 3);
    for (const QString& path : removed)
        EXPECT_FALSE(FileSystem::exists(path)) << path.toStdString();
    EXPECT_EQ(QSet<QString>(loggedAtJob.begin(), loggedAtJob.end()), QSet<QString>(removed.begin(), removed.end()));
    EXPECT_EQ(jobTitles, QStringList{QStringLiteral("Syncing 0 items")});
    EXPECT_TRUE(ops().jobs().isEmpty());
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_EQ(toasts().first().message, QStringLiteral("Synced 3 items"));
    EXPECT_EQ(toasts().first().symbol, QStringLiteral("arrow.triangle.2.circlepath"));
    EXPECT_TRUE(bool(toasts().first().undo));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Sync"));

    undoAndWait(undo);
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
    const FolderDiff::SyncPlan plan{{SyncMove{source, target}}, {target}, {}};

    EXPECT_EQ(sync(plan, &undo), 1);
    EXPECT_EQ(syncContent(target), "new");
    EXPECT_EQ(syncContent(source), "new");
    EXPECT_EQ(jobTitles, QStringList{QStringLiteral("Syncing 1 item")});
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_EQ(toasts().first().message, QStringLiteral("Synced 1 item"));

    for (int round = 0; round < 2; ++round) {
        undoAndWait(undo);
        EXPECT_EQ(syncContent(target), "old") << round;
        ASSERT_TRUE(undo.canRedo());
        EXPECT_EQ(undo.redoActionName(), QStringLiteral("Sync"));
        redoAndWait(undo);
        EXPECT_EQ(syncContent(target), "new") << round;
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Sync"));
    }
    undoAndWait(undo);
    EXPECT_EQ(syncContent(target), "old");
    EXPECT_EQ(syncContent(source), "new");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(FolderSyncTest, CopyCreatesMissingFoldersAndUndoTakesCopiesAway)
{
    TempTree tree(QStringLiteral("left/a/b/c.txt = c\nleft/d.txt = d\nright/\n"));
    const QString deep = tree.path(QStringLiteral("right/a/b/c.txt"));
    const QString flat = tree.path(QStringLiteral("right/d.txt"));
    const FolderDiff::SyncPlan plan{{SyncMove{tree.path(QStringLiteral("left/a/b/c.txt")), deep},
                                     SyncMove{tree.path(QStringLiteral("left/d.txt")), flat}},
                                    {},
                                    {}};
    EXPECT_EQ(sync(plan, &undo), 2);
    EXPECT_EQ(syncContent(deep), "c");
    EXPECT_EQ(syncContent(flat), "d");
    EXPECT_EQ(jobTitles, QStringList{QStringLiteral("Syncing 2 items")});

    undoAndWait(undo);
    EXPECT_FALSE(FileSystem::exists(deep));
    EXPECT_FALSE(FileSystem::exists(flat));
    redoAndWait(undo);
    EXPECT_EQ(syncContent(deep), "c");
    EXPECT_EQ(syncContent(flat), "d");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A mirror of a folder against a file replaces the item whole, in either
// direction: the source's type and contents, the old item in the Trash
// (logged for Put Back), and Undo brings it back.
TEST_F(FolderSyncTest, MirrorReplacesAFolderAgainstAFileWhole)
{
    const QString folderLeft = QStringLiteral("left/e/x = 1\nleft/e/sub/y = 2\nright/e = f\n");
    const QString folderRight = QStringLiteral("left/e = f\nright/e/x = 1\nright/e/sub/y = 2\n");
    const struct {
        const QString& tree;
        bool toRight;
    } cases[] = {{folderLeft, true}, {folderLeft, false}, {folderRight, true}, {folderRight, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree.toStdString() + (c.toRight ? " to the right" : " to the left"));
        TempTree tree(c.tree);
        const QString left = tree.path(QStringLiteral("left"));
        const QString right = tree.path(QStringLiteral("right"));
        const QString source = Paths::appending(c.toRight ? left : right, QStringLiteral("e"));
        const QString target = Paths::appending(c.toRight ? right : left, QStringLiteral("e"));
        const QString wanted = syncShape(source);
        const QString before = syncShape(target);
        errors.clear();
        UndoManager rowUndo;

        const FolderDiff::Result result = FolderDiff::compareNow(left, right, 1000);
        EXPECT_EQ(sync(FolderDiff::plan(result, left, right, FolderDiff::SyncMode::mirror(c.toRight)), &rowUndo), 1);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_EQ(syncShape(target), wanted);
        EXPECT_EQ(syncShape(source), wanted);
        EXPECT_EQ(syncShape(TrashLog::shared().entries().key(target)), before);

        undoAndWait(rowUndo);
        EXPECT_EQ(syncShape(target), before);
        EXPECT_EQ(syncShape(source), wanted);
    }
}

// A plan that could not run to its end reports why and touches nothing.
TEST_F(FolderSyncTest, APlanThatCannotRunTrashesNothing)
{
    TempTree tree(QStringLiteral("left/n.txt = n\nleft/e/x = 1\nright/one = 1\nright/three = 3\nright/e = f\n"
                                 "right/file = f\nright/sub/z = z\nright/taken = t\n"));
    const auto at = [&](const char* path) {
        const QString text = QString::fromUtf8(path);
        return tree.path((text.startsWith(u'L') ? QStringLiteral("left/") : QStringLiteral("right/")) + text.mid(2));
    };
    const QStringList items{at("L:n.txt"), at("L:e"), at("R:one"), at("R:three"), at("R:e"), at("R:file"), at("R:sub"), at("R:taken")};
    const auto snapshot = [&] {
        QStringList shapes;
        for (const QString& item : items)
            shapes << syncShape(item);
        return shapes;
    };
    const QStringList before = snapshot();
    const struct {
        const char* what;
        FolderDiff::SyncPlan plan;
    } cases[] = {
        {"an item to remove is gone", {{SyncMove{at("L:n.txt"), at("R:n.txt")}}, {}, {at("R:one"), at("R:two"), at("R:three")}}},
        {"a folder's contents copied after the folder replaced a file",
         {{SyncMove{at("L:e"), at("R:e")}, SyncMove{at("L:e/x"), at("R:e/x")}}, {at("R:e")}, {}}},
        {"a folder's contents removed after the folder was replaced",
         {{SyncMove{at("R:e"), at("L:e")}}, {at("L:e")}, {at("L:e/x")}}},
        {"an item inside another item to remove", {{}, {}, {at("R:sub"), at("R:sub/z")}}},
        {"a source that is gone", {{SyncMove{at("L:gone"), at("R:gone")}}, {}, {at("R:one")}}},
        {"a destination taken by an item that stays", {{SyncMove{at("L:n.txt"), at("R:taken")}}, {}, {at("R:one")}}},
        {"a destination inside a file that stays", {{SyncMove{at("L:n.txt"), at("R:file/n.txt")}}, {}, {at("R:one")}}},
        {"a source that goes to the Trash first", {{SyncMove{at("R:one"), at("L:one")}}, {}, {at("R:one")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        EXPECT_EQ(sync(c.plan, &undo), 0);
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(snapshot(), before);
        for (const QString& former : TrashLog::shared().entries())
            EXPECT_FALSE(former.startsWith(tree.root())) << former.toStdString();
        EXPECT_FALSE(FileSystem::exists(at("R:n.txt")));
        EXPECT_TRUE(jobTitles.isEmpty());
        EXPECT_TRUE(toasts().isEmpty());
        EXPECT_FALSE(undo.canUndo());
    }
}

// Fault injection: an item that cannot go to the Trash (it is immutable,
// which the check before cannot see) stops the sync before any copy, and
// Undo puts back what went.
TEST_F(FolderSyncTest, TrashFailureHalfWayKeepsWhatWentUnderUndo)
{
    TempTree tree(QStringLiteral("left/n.txt = n\nright/a = a\nright/b = b\n"));
    const QString first = tree.path(QStringLiteral("right/a"));
    const QString stuck = tree.path(QStringLiteral("right/b"));
    const QString copyTo = tree.path(QStringLiteral("right/n.txt"));
    const SyncItemLock lock(stuck);
    if (!lock.isLocked())
        GTEST_SKIP() << "no immutable files here";
    const FolderDiff::SyncPlan plan{{SyncMove{tree.path(QStringLiteral("left/n.txt")), copyTo}}, {}, {first, stuck}};

    EXPECT_EQ(sync(plan, &undo), 0);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(FileSystem::exists(first));
    EXPECT_TRUE(TrashLog::shared().entries().values().contains(first));
    EXPECT_EQ(syncContent(stuck), "b");
    EXPECT_FALSE(FileSystem::exists(copyTo));
    EXPECT_TRUE(jobTitles.isEmpty());
    ASSERT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Sync"));
    undoAndWait(undo);
    EXPECT_EQ(syncContent(first), "a");
    EXPECT_EQ(syncContent(stuck), "b");
    EXPECT_EQ(errors.size(), 1);
}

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
    undoAndWait(undo);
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
    onJobListed = [](const FileOperations::Job& job) { job->progress->cancel(); };
    EXPECT_EQ(sync(plan, &undo), 1);
    EXPECT_FALSE(FileSystem::exists(tree.path(QStringLiteral("right/a"))));
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_EQ(toasts().first().message, QStringLiteral("Synced 1 item"));
    undoAndWait(undo);
    EXPECT_EQ(syncContent(extra), "e");
}

TEST_F(FolderSyncTest, WithoutUndoManagerNoUndoIsOffered)
{
    TempTree tree(QStringLiteral("left/a = a\nright/\n"));
    const FolderDiff::SyncPlan plan{{SyncMove{tree.path(QStringLiteral("left/a")), tree.path(QStringLiteral("right/a"))}}, {}, {}};
    EXPECT_EQ(sync(plan, nullptr), 1);
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_FALSE(bool(toasts().first().undo));
}

} // namespace
