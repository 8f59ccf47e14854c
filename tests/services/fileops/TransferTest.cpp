#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "platform/files/MainThreadCalls.h"
#include "platform/files/Trash.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include "EventLoop.h"
#include "UndoSteps.h"
#include "FileOperationsFixture.h"
#include "HeldPool.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using TransferMove = FileOperations::Move;
using TransferChoice = FileOperations::ConflictChoice;

QByteArray transferContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool transferExists(const QString& path)
{
    return FileSystem::exists(path);
}

// Every item below `root`: relative path → content ("/" for a folder).
QMap<QString, QByteArray> treeContents(const QString& root)
{
    QMap<QString, QByteArray> items;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size() + 1);
        items.insert(relative, it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? QByteArray("/") : transferContent(path));
    }
    return items;
}

// Items of the home trash that name `original` as their former path.
int trashedFrom(const QString& original)
{
    int count = 0;
    QDirIterator it(Trash::filesFolder(Trash::homeTrash()), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString trashed = it.next();
        if (Trash::info(trashed).value_or(Trash::Info{}).originalPath == original)
            ++count;
    }
    return count;
}

// A second volume (the shared-memory file system); empty where there is none.
QString secondVolumeNear(const QString& near)
{
    const QString shm = QStringLiteral("/dev/shm");
    if (!FileSystem::exists(shm) || FileOperations::isSameVolume(shm, near) || ::access("/dev/shm", W_OK) != 0)
        return {};
    return shm;
}

// Makes the folder refuse to lose entries (immutable for root, read-only
// otherwise); false where that cannot be done here.
bool setFolderLocked(const QString& folder, bool locked)
{
    if (::geteuid() == 0) {
        const int code = QProcess::execute(QStringLiteral("chattr"), {locked ? QStringLiteral("+i") : QStringLiteral("-i"), folder});
        if (code != 0)
            return false;
    } else {
        QFile::setPermissions(folder, locked ? QFile::ReadOwner | QFile::ExeOwner
                                             : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (!locked)
        return true;
    QFile probe(folder + QStringLiteral("/.probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        return false;
    }
    return true;
}

// The service as the fixture sets it up, with conflicts answered by `answer`.
class TransferTest : public FileOperationsFixture {
protected:
    void SetUp() override
    {
        FileOperationsFixture::SetUp();
        ops().resolveConflicts = [this](const QList<TransferMove>& conflicts, const QString& destination) {
            asked.append({conflicts, destination});
            return answer;
        };
    }
    void TearDown() override
    {
        FileOperationsFixture::TearDown();
        ops().resolveConflicts = {};
    }

    QList<TransferMove> transfer(const QList<QString>& urls, const QString& destination, TransferMode mode)
    {
        return QCoro::waitFor(ops().transfer(urls, destination, mode, &undo));
    }

    QList<std::pair<QList<TransferMove>, QString>> asked;
    TransferChoice answer = TransferChoice::cancel;
};

} // namespace

TEST_F(TransferTest, intoItsOwnFolderACopyTakesACopyNameAndAMoveDoesNothing)
{
    TempTree tree(QStringLiteral("docs/Report.pdf = r\nelsewhere/x.txt = x"));
    const QString docs = tree.path(QStringLiteral("docs"));
    const QString report = tree.path(QStringLiteral("docs/Report.pdf"));

    EXPECT_EQ(transfer({report}, docs, TransferMode::copy), (QList<TransferMove>{{report, docs + QStringLiteral("/Report copy.pdf")}}));
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Copied “Report copy.pdf” to “docs”")});
    clearToasts();
    // Given with a trailing slash and a "." segment: still its own folder. With an item from elsewhere, one toast counts both.
    const QString x = tree.path(QStringLiteral("elsewhere/x.txt"));
    EXPECT_EQ(transfer({report, x}, docs + QStringLiteral("/./"), TransferMode::copy),
              (QList<TransferMove>{{report, docs + QStringLiteral("/Report copy 2.pdf")}, {x, docs + QStringLiteral("/x.txt")}}));
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Copied 2 items to “docs”")});
    EXPECT_EQ(transferContent(docs + QStringLiteral("/Report copy 2.pdf")), "r");
    clearToasts();

    EXPECT_TRUE(transfer({report + u'/'}, docs, TransferMode::move).isEmpty());
    EXPECT_TRUE(toastMessages().isEmpty());
    EXPECT_EQ(transferContent(report), "r");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(errors.isEmpty());

    // Undo of the last copy takes both of its copies away, and only those.
    undoAndWait(undo);
    EXPECT_FALSE(transferExists(docs + QStringLiteral("/Report copy 2.pdf")) || transferExists(docs + QStringLiteral("/x.txt")));
    EXPECT_TRUE(transferExists(docs + QStringLiteral("/Report copy.pdf")));
    EXPECT_EQ(transferContent(x), "x");
}

// A destination whose file system does not answer (every thread that waits
// on one held): the transfer returns to the event loop at once, planning
// nothing on the main thread, and copies once the answer comes.
TEST_F(TransferTest, thePlanWaitsForTheDestinationOffTheMainThread)
{
    TempTree tree(QStringLiteral("a.txt = a\nshare/"));
    const QString a = tree.path(QStringLiteral("a.txt")), share = tree.path(QStringLiteral("share"));
    MainThreadCalls::startRecording();
    HeldPool held(ThreadPools::Pool::fileSystemWaits);
    QCoro::Task<QList<TransferMove>> copying = ops().transfer({a}, share, TransferMode::copy, &undo);
    drainEvents(50);
    const bool endedWhileHeld = copying.isReady();
    const bool jobWhileHeld = !ops().jobs().isEmpty();
    held.release();
    const QList<TransferMove> moved = QCoro::waitFor(copying);
    MainThreadCalls::stopRecording();
    EXPECT_EQ(MainThreadCalls::recorded(), QStringList()) << MainThreadCalls::recorded().join(u'\n').toStdString();
    EXPECT_FALSE(endedWhileHeld);
    EXPECT_FALSE(jobWhileHeld);
    EXPECT_EQ(moved, (QList<TransferMove>{{a, share + QStringLiteral("/a.txt")}}));
    EXPECT_EQ(transferContent(share + QStringLiteral("/a.txt")), "a");
}

TEST_F(TransferTest, aFolderPutIntoItselfRefusesTheWholeRequest)
{
    TempTree tree(QStringLiteral("A/B/C/\nfree.txt = f\nother/\nlinkToB -> A/B"));
    const QString a = tree.path(QStringLiteral("A"));
    const QString free = tree.path(QStringLiteral("free.txt"));
    const struct {
        QString source;
        QString destination;
    } cases[] = {
        {a, tree.path(QStringLiteral("A/B/C"))},
        {a, a},
        {a + QStringLiteral("/"), tree.path(QStringLiteral("A/B/../B"))},
        {tree.path(QStringLiteral("other/../A")), tree.path(QStringLiteral("A/B"))},
        // Reached through a link, the subfolder is still inside A.
        {a, tree.path(QStringLiteral("linkToB"))},
        {a, tree.path(QStringLiteral("linkToB/C"))},
    };
    for (TransferMode mode : {TransferMode::copy, TransferMode::move}) {
        for (const auto& item : cases) {
            errors.clear();
            EXPECT_TRUE(transfer({free, item.source}, item.destination, mode).isEmpty()) << item.destination.toStdString();
            EXPECT_EQ(errors, QStringList{QStringLiteral("“A” can't be put inside itself.")}) << item.destination.toStdString();
            EXPECT_EQ(transferContent(free), "f");
        }
    }
    EXPECT_EQ(treeContents(a), (QMap<QString, QByteArray>{{QStringLiteral("B"), "/"}, {QStringLiteral("B/C"), "/"}}));
    EXPECT_TRUE(toastMessages().isEmpty());
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(TransferTest, anItemReachedThroughALinkIsNeverItsOwnConflict)
{
    TempTree tree(QStringLiteral("dest/x.txt = x\nway -> dest"));
    const QString dest = tree.path(QStringLiteral("dest"));
    const QString viaLink = tree.path(QStringLiteral("way/x.txt"));

    const QList<TransferMove> copied = transfer({viaLink}, dest, TransferMode::copy);
    ASSERT_EQ(copied.size(), 1);
    EXPECT_EQ(Paths::fileName(copied.first().to), QStringLiteral("x copy.txt"));
    EXPECT_EQ(transferContent(dest + QStringLiteral("/x copy.txt")), "x");

    EXPECT_TRUE(transfer({viaLink}, dest, TransferMode::move).isEmpty());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(transferContent(dest + QStringLiteral("/x.txt")), "x");
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TransferTest, replaceIsRefusedWhenTheReplacedItemHoldsASource)
{
    // Moving dest/Photos/Photos up into dest: replacing dest/Photos would trash the source with it.
    TempTree tree(QStringLiteral("dest/Photos/Photos/a.jpg = a\ndest/Photos/b.jpg = b"));
    const QString dest = tree.path(QStringLiteral("dest"));
    const QMap<QString, QByteArray> before = treeContents(dest);
    answer = TransferChoice::replace;
    for (TransferMode mode : {TransferMode::copy, TransferMode::move}) {
        errors.clear();
        EXPECT_TRUE(transfer({tree.path(QStringLiteral("dest/Photos/Photos"))}, dest, mode).isEmpty());
        EXPECT_EQ(errors, QStringList{QStringLiteral("“Photos” can't be replaced by itself or by an item inside it.")});
        EXPECT_EQ(treeContents(dest), before);
    }
    EXPECT_EQ(trashedFrom(tree.path(QStringLiteral("dest/Photos"))), 0);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(undo.canUndo());
}

// Every answer to a conflict, for files and folders, copying and moving; then
// undo, redo and undo again: nothing lost, nothing duplicated, and what was
// replaced comes back on undo.
TEST_F(TransferTest, eachConflictAnswerThenUndoAndRedoLosesAndDuplicatesNothing)
{
    const QString layout = QStringLiteral("src/r.txt = new\nsrc/D/new.txt = n\nsrc/free.txt = f\n"
                                          "dest/r.txt = old\ndest/D/old.txt = o\ndest/keep.txt = k");
    const struct {
        TransferChoice choice;
        QStringList landed; // names in dest the transfer made
    } cases[] = {
        {TransferChoice::cancel, {}},
        {TransferChoice::skip, {QStringLiteral("free.txt")}},
        {TransferChoice::replace, {QStringLiteral("free.txt"), QStringLiteral("r.txt"), QStringLiteral("D")}},
        {TransferChoice::keepBoth, {QStringLiteral("free.txt"), QStringLiteral("r 2.txt"), QStringLiteral("D 2")}},
    };
    for (TransferMode mode : {TransferMode::copy, TransferMode::move}) {
        for (const auto& item : cases) {
            const std::string label = std::to_string(int(item.choice)) + (mode == TransferMode::copy ? " copy" : " move");
            TempTree tree(layout);
            const QString src = tree.path(QStringLiteral("src")), dest = tree.path(QStringLiteral("dest"));
            const QMap<QString, QByteArray> initial = treeContents(tree.root());
            undo.removeAllActions();
            errors.clear();
            asked.clear();
            answer = item.choice;

            const QList<TransferMove> moves = transfer({src + QStringLiteral("/r.txt"), src + QStringLiteral("/D"), src + QStringLiteral("/free.txt")},
                                               dest, mode);
            ASSERT_EQ(asked.size(), 1) << label;
            EXPECT_EQ(asked.first().first, (QList<TransferMove>{{src + QStringLiteral("/r.txt"), dest + QStringLiteral("/r.txt")},
                                                        {src + QStringLiteral("/D"), dest + QStringLiteral("/D")}}))
                << label;
            QStringList landed;
            for (const TransferMove& move : moves)
                landed << Paths::fileName(move.to);
            EXPECT_EQ(landed, item.landed) << label;
            EXPECT_EQ(errors, QStringList()) << label;

            const QMap<QString, QByteArray> after = treeContents(tree.root());
            if (item.choice == TransferChoice::cancel) {
                EXPECT_EQ(after, initial) << label;
                EXPECT_FALSE(undo.canUndo()) << label;
                continue;
            }
            // What landed is the source's content; a move took the sources away.
            for (const TransferMove& move : moves) {
                const QString fromName = Paths::fileName(move.from);
                EXPECT_EQ(after.value(QStringLiteral("dest/") + Paths::fileName(move.to)),
                          initial.value(QStringLiteral("src/") + fromName)) << label;
                EXPECT_EQ(after.contains(QStringLiteral("src/") + fromName), mode == TransferMode::copy) << label;
            }
            if (item.choice == TransferChoice::replace) {
                EXPECT_EQ(after.value(QStringLiteral("dest/r.txt")), "new") << label;
                EXPECT_FALSE(after.contains(QStringLiteral("dest/D/old.txt"))) << label;
                EXPECT_EQ(trashedFrom(dest + QStringLiteral("/r.txt")), 1) << label;
            } else {
                EXPECT_EQ(after.value(QStringLiteral("dest/r.txt")), "old") << label;
                EXPECT_EQ(after.value(QStringLiteral("dest/D/old.txt")), "o") << label;
            }
            EXPECT_EQ(after.value(QStringLiteral("dest/keep.txt")), "k") << label;
            EXPECT_EQ(undo.undoActionName(), mode == TransferMode::copy ? QStringLiteral("Copy") : QStringLiteral("Move")) << label;

            undoAndWait(undo);
            EXPECT_EQ(treeContents(tree.root()), initial) << label;
            EXPECT_FALSE(undo.canUndo()) << label;
            redoAndWait(undo);
            EXPECT_EQ(treeContents(tree.root()), after) << label;
            undoAndWait(undo);
            EXPECT_EQ(treeContents(tree.root()), initial) << label;
            EXPECT_EQ(errors, QStringList()) << label;
        }
    }
}

TEST_F(TransferTest, keepBothNamesAfterTheFreeNumberedName)
{
    TempTree tree(QStringLiteral("Desktop/Report.pdf = new\nDocuments/Report.pdf = 1\n\"Documents/Report 2.pdf\" = 2"));
    answer = TransferChoice::keepBoth;
    const QList<TransferMove> moves = transfer({tree.path(QStringLiteral("Desktop/Report.pdf"))}, tree.path(QStringLiteral("Documents")),
                                       TransferMode::copy);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves.first().to, tree.path(QStringLiteral("Documents/Report 3.pdf")));
    EXPECT_EQ(transferContent(moves.first().to), "new");
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Copied “Report 3.pdf” to “Documents”")});
}

TEST_F(TransferTest, movingPartlyAcrossVolumesRegistersTwoMoveSteps)
{
    TempTree tree(QStringLiteral("here.txt = h\ndest/"));
    const QString other = secondVolumeNear(tree.root());
    if (other.isEmpty())
        GTEST_SKIP() << "no second volume";
    QTemporaryDir there(other + QStringLiteral("/tollin-transfer-XXXXXX"));
    TreeBuilder::build(there.path(), QStringLiteral("far/inner.txt = i"));
    const QString here = tree.path(QStringLiteral("here.txt")), far = there.path() + QStringLiteral("/far");
    const QString dest = tree.path(QStringLiteral("dest"));

    QStringList titles;
    const auto watching = QObject::connect(&ops(), &FileOperations::jobsChanged, [&] {
        if (!ops().jobs().isEmpty())
            titles << ops().jobs().last()->title;
    });
    const QList<TransferMove> moves = transfer({far, here}, dest, TransferMode::move);
    QObject::disconnect(watching);
    EXPECT_EQ(moves, (QList<TransferMove>{{here, dest + QStringLiteral("/here.txt")}, {far, dest + QStringLiteral("/far")}}));
    EXPECT_EQ(titles, QStringList{QStringLiteral("Moving “far”")});
    EXPECT_TRUE(ops().jobs().isEmpty());
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Moved 2 items to “dest”")});
    EXPECT_FALSE(transferExists(far) || transferExists(here));

    // The step copied across volumes was registered last: it is undone first.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move"));
    undoAndWait(undo);
    // Its move back copies as a job, off the main thread.
    ASSERT_TRUE(waitUntil([&] { return ops().jobs().isEmpty(); }));
    EXPECT_EQ(transferContent(far + QStringLiteral("/inner.txt")), "i");
    EXPECT_TRUE(transferExists(dest + QStringLiteral("/here.txt")));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move"));
    undoAndWait(undo);
    EXPECT_EQ(transferContent(here), "h");
    EXPECT_EQ(treeContents(dest), (QMap<QString, QByteArray>{}));
    EXPECT_TRUE(errors.isEmpty());
}

// Undo and redo of a move across volumes copy off the main thread, as a job
// the progress card lists, and still land on the opposite stack.
TEST_F(TransferTest, undoingAMoveAcrossVolumesRunsAsAJob)
{
    TempTree tree(QStringLiteral("here/a.txt = a\nhere/far/inner.txt = i"));
    const QString other = secondVolumeNear(tree.root());
    if (other.isEmpty())
        GTEST_SKIP() << "no second volume";
    QTemporaryDir there(other + QStringLiteral("/tollin-transfer-XXXXXX"));
    const QString a = tree.path(QStringLiteral("here/a.txt")), far = tree.path(QStringLiteral("here/far"));
    const QString movedA = there.path() + QStringLiteral("/a.txt"), movedFar = there.path() + QStringLiteral("/far");
    ASSERT_EQ(transfer({a, far}, there.path(), TransferMode::move), (QList<TransferMove>{{a, movedA}, {far, movedFar}}));

    // The jobs listed, as the progress card sees them.
    QStringList listed;
    QObject watching;
    QObject::connect(&ops(), &FileOperations::jobsChanged, &watching, [&] {
        for (const FileOperations::Job& job : ops().jobs())
            if (!listed.contains(job->title))
                listed << job->title;
    });
    for (const bool undoing : {true, false, true}) {
        SCOPED_TRACE(undoing ? "undo" : "redo");
        listed.clear();
        // The call returns at once; the volumes are told apart on the pool,
        // and the items move back as a job.
        undoing ? undo.undo() : undo.redo();
        ASSERT_TRUE(waitUntil([&] { return !listed.isEmpty() && ops().jobs().isEmpty() && !undo.isWaiting(); }));
        EXPECT_EQ(listed, QStringList{QStringLiteral("Moving 2 items")});
        EXPECT_EQ(transferContent((undoing ? a : movedA)), "a");
        EXPECT_EQ(transferContent((undoing ? far : movedFar) + QStringLiteral("/inner.txt")), "i");
        EXPECT_FALSE(transferExists(undoing ? movedA : a) || transferExists(undoing ? movedFar : far));
        EXPECT_EQ(undo.canUndo(), !undoing);
        EXPECT_EQ(undo.canRedo(), undoing);
        EXPECT_EQ(undoing ? undo.redoActionName() : undo.undoActionName(), QStringLiteral("Move"));
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TransferTest, aMoveAcrossVolumesWhoseSourceStaysKeepsTheCopyTrackedAndSaysSo)
{
    TempTree tree(QStringLiteral("locked/a.txt = a\nlocked/b.txt = b"));
    const QString other = secondVolumeNear(tree.root());
    if (other.isEmpty())
        GTEST_SKIP() << "no second volume";
    QTemporaryDir there(other + QStringLiteral("/tollin-transfer-XXXXXX"));
    const QString locked = tree.path(QStringLiteral("locked"));
    if (!setFolderLocked(locked, true))
        GTEST_SKIP() << "cannot lock a folder here";
    const QString a = tree.path(QStringLiteral("locked/a.txt")), b = tree.path(QStringLiteral("locked/b.txt"));

    const QList<TransferMove> moves = transfer({a, b}, there.path(), TransferMode::move);
    setFolderLocked(locked, false);
    // The copy is in the destination, the original where it was; the job stopped there.
    EXPECT_EQ(moves, (QList<TransferMove>{{a, there.path() + QStringLiteral("/a.txt")}}));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("“a.txt” was copied to “") + Paths::fileName(there.path()) +
                                          QStringLiteral("”, but the original couldn’t be removed. ")))
        << errors.first().toStdString();
    EXPECT_EQ(transferContent(a), "a");
    EXPECT_EQ(transferContent(there.path() + QStringLiteral("/a.txt")), "a");
    EXPECT_FALSE(transferExists(there.path() + QStringLiteral("/b.txt")));

    // Undo takes the copy away, redo brings it back; the original is never touched.
    errors.clear();
    undoAndWait(undo);
    EXPECT_FALSE(transferExists(there.path() + QStringLiteral("/a.txt")));
    EXPECT_EQ(transferContent(a), "a");
    redoAndWait(undo);
    EXPECT_EQ(transferContent(there.path() + QStringLiteral("/a.txt")), "a");
    EXPECT_EQ(transferContent(a), "a");
    undoAndWait(undo);
    EXPECT_TRUE(errors.isEmpty());
    const QString volumeTrash = other + QStringLiteral("/.Trash-") + QString::number(::getuid());
    QDir(volumeTrash).removeRecursively();
}

TEST_F(TransferTest, copyJobsAreTitledListedWhileTheyRunAndCancelledQuietly)
{
    TempTree tree(QStringLiteral("a.txt = a\nb.txt = b\nto/"));
    const QString a = tree.path(QStringLiteral("a.txt")), b = tree.path(QStringLiteral("b.txt"));
    const QString to = tree.path(QStringLiteral("to"));
    QStringList titles;
    bool cancelOnStart = false;
    const auto watching = QObject::connect(&ops(), &FileOperations::jobsChanged, [&] {
        if (ops().jobs().isEmpty())
            return;
        titles << ops().jobs().last()->title;
        if (cancelOnStart)
            ops().jobs().last()->progress->cancel();
    });
    EXPECT_EQ(QCoro::waitFor(ops().copy({{a, to + QStringLiteral("/a.txt")}}, QStringLiteral("Copy"), false, &undo)),
              QList<QString>{to + QStringLiteral("/a.txt")});
    EXPECT_EQ(QCoro::waitFor(ops().copy({}, QStringLiteral("Copy"), false, &undo)), QList<QString>());

    // Cancelled while sizing: nothing is copied, nothing said, nothing registered.
    cancelOnStart = true;
    const quint64 stepBefore = undo.undoStepID();
    EXPECT_TRUE(QCoro::waitFor(ops().copy({{b, to + QStringLiteral("/b.txt")}, {a, to + QStringLiteral("/a2.txt")}},
                                          QStringLiteral("Copy"), false, &undo))
                    .isEmpty());
    QObject::disconnect(watching);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Copying “a.txt”"), QStringLiteral("Copying 0 items"),
                                   QStringLiteral("Copying 2 items")}));
    EXPECT_FALSE(transferExists(to + QStringLiteral("/b.txt")) || transferExists(to + QStringLiteral("/a2.txt")));
    EXPECT_EQ(undo.undoStepID(), stepBefore);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(ops().jobs().isEmpty());

    // A copy that fails at its first item registers nothing and reports the failure.
    EXPECT_TRUE(QCoro::waitFor(ops().copy({{a, tree.path(QStringLiteral("missing/a.txt"))}}, QStringLiteral("Copy"), false, &undo))
                    .isEmpty());
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(undo.undoStepID(), stepBefore);
    EXPECT_TRUE(ops().jobs().isEmpty());
}

TEST_F(TransferTest, conflictsAreSettledOnceForTheWholeRequest)
{
    TempTree tree(QStringLiteral("src/a = 1\nsrc/b = 2\nsrc/c = 3\nsrc/d = 4\ndest/a = x\ndest/b/\ndest/c = x"));
    answer = TransferChoice::skip;
    const QString src = tree.path(QStringLiteral("src")), dest = tree.path(QStringLiteral("dest"));
    const QList<TransferMove> moves =
        transfer({src + QStringLiteral("/a"), src + QStringLiteral("/b"), src + QStringLiteral("/c"), src + QStringLiteral("/d")},
                 dest, TransferMode::move);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().first.size(), 3);
    EXPECT_EQ(asked.first().second, dest);
    EXPECT_EQ(moves, (QList<TransferMove>{{src + QStringLiteral("/d"), dest + QStringLiteral("/d")}}));
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Moved “d” to “dest”")});
}

TEST_F(TransferTest, anItemWhoseReplacementNeverLandedGoesBackAtOnce)
{
    TempTree tree(QStringLiteral("src/r.txt = new\ndest/r.txt = old"));
    const QString dest = tree.path(QStringLiteral("dest"));
    answer = TransferChoice::replace;
    // The copy job is cancelled before it copies anything.
    const auto cancelling = QObject::connect(&ops(), &FileOperations::jobsChanged, [] {
        if (!ops().jobs().isEmpty())
            ops().jobs().last()->progress->cancel();
    });
    const QList<TransferMove> moves = transfer({tree.path(QStringLiteral("src/r.txt"))}, dest, TransferMode::copy);
    QObject::disconnect(cancelling);
    EXPECT_TRUE(moves.isEmpty());
    EXPECT_EQ(transferContent(dest + QStringLiteral("/r.txt")), "old");
    EXPECT_EQ(trashedFrom(dest + QStringLiteral("/r.txt")), 0);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(toastMessages().isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

// Items of one name from different folders never meet a name their own request gave out.
TEST_F(TransferTest, namesakesFromDifferentFoldersTakeNumberedNames)
{
    struct Case {
        const char* label;
        const char* tree;
        TransferChoice answer;
        QStringList landed;
        QMap<QString, QByteArray> dest;
    };
    const QList<Case> cases{
        {"free name", "a/r.txt = A\nb/r.txt = B\ndest/", TransferChoice::cancel, {"r.txt", "r 2.txt"},
         {{"r.txt", "A"}, {"r 2.txt", "B"}}},
        {"keep both", "a/r.txt = A\nb/r.txt = B\ndest/r.txt = old", TransferChoice::keepBoth, {"r 2.txt", "r 3.txt"},
         {{"r.txt", "old"}, {"r 2.txt", "A"}, {"r 3.txt", "B"}}},
        {"replace", "a/r.txt = A\nb/r.txt = B\ndest/r.txt = old", TransferChoice::replace, {"r.txt", "r 2.txt"},
         {{"r.txt", "A"}, {"r 2.txt", "B"}}},
        {"skip", "a/r.txt = A\nb/r.txt = B\ndest/r.txt = old", TransferChoice::skip, {}, {{"r.txt", "old"}}},
    };
    for (const Case& c : cases) {
        for (const TransferMode mode : {TransferMode::copy, TransferMode::move}) {
            const std::string label = std::string(c.label) + (mode == TransferMode::copy ? " copy" : " move");
            TempTree tree(QString::fromUtf8(c.tree));
            answer = c.answer;
            errors.clear();
            clearToasts();
            const QString dest = tree.path(QStringLiteral("dest"));
            const QList<TransferMove> moves =
                transfer({tree.path(QStringLiteral("a/r.txt")), tree.path(QStringLiteral("b/r.txt"))}, dest, mode);
            QStringList landed;
            for (const TransferMove& move : moves)
                landed << Paths::fileName(move.to);
            EXPECT_EQ(landed, c.landed) << label;
            EXPECT_EQ(treeContents(dest), c.dest) << label;
            EXPECT_EQ(errors, QStringList()) << label;
            if (c.landed.size() == 2) {
                const QString verb = mode == TransferMode::copy ? QStringLiteral("Copied") : QStringLiteral("Moved");
                EXPECT_EQ(toastMessages(), QStringList{verb + QStringLiteral(" 2 items to “dest”")}) << label;
            }
        }
    }
}
