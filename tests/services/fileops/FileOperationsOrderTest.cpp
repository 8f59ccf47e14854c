// The order of file operations whose work runs on the pool: operations on the
// same items or names wait for each other, others run side by side, and the
// undo steps land when the operations answer.
#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "services/compare/FolderDiff.h"
#include "services/fileops/OperationOrder.h"
#include "services/images/ImageConverter.h"
#include "services/images/ImageTools.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include "FileOperationsFixture.h"
#include "HeldPool.h"
#include "TestPictures.h"
#include "TreeBuilder.h"
#include "UndoSteps.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace {

// Adds a way to start an operation without waiting for it, so that a test can act between the call
// and the answer.
class FileOperationsOrderTest : public FileOperationsFixture {
protected:
    // Starts `task` and keeps its answer.
    template <typename T>
    static QCoro::Task<> keepAnswer(QCoro::Task<T> task, std::optional<T>& answer)
    {
        // A QCoro task runs as soon as it is called, up to its first suspension, so the operation
        // has begun by the time keepAnswer returns. The answer is written later through the
        // reference, which means the caller's optional has to outlive the task.
        answer = co_await task;
    }
};

// Two New Folders asked for before the disk has answered the first give two names.
TEST_F(FileOperationsOrderTest, twoQuickNewFoldersTakeTwoNames)
{
    TempTree tree(QStringLiteral("a.txt"));
    // The outer optional tells whether the operation has answered, the inner one whether it
    // answered with a path. Waiting on the outer one therefore also ends when the operation fails.
    std::optional<std::optional<QString>> first, second;
    QCoro::Task<> one, two;
    {
        // As long as this object lives the pool's work is held back, so both requests are made
        // before any folder exists. The end of the block lets the work run.
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        one = keepAnswer(ops().newFolder(tree.root(), &undo), first);
        two = keepAnswer(ops().newFolder(tree.root(), &undo), second);
        // The step has to be registered by the call itself and not by the answer, or the menu
        // would offer nothing while the disk is slow.
        EXPECT_TRUE(undo.canUndo());
        EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo New Folder"));
    }
    ASSERT_TRUE(waitUntil([&] { return first && second; }));
    EXPECT_EQ(*first, tree.path(QStringLiteral("untitled folder")));
    // Had both names been chosen at the call, each would be “untitled folder”; the 2 shows that
    // the second looked at the disk after the first was done.
    EXPECT_EQ(*second, tree.path(QStringLiteral("untitled folder 2")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Ctrl+Z pressed before the operation answers undoes it once it has, once.
TEST_F(FileOperationsOrderTest, anUndoBeforeTheAnswerUndoesTheOperationOnceItHasAnswered)
{
    TempTree tree(QStringLiteral("a.txt"));
    // A finished rename lies below the New Folder step, so that an Undo that reached one step too
    // far would show: b.txt would be a.txt again.
    ASSERT_TRUE(QCoro::waitFor(ops().rename(tree.path(QStringLiteral("a.txt")), QStringLiteral("b.txt"), &undo)));
    std::optional<std::optional<QString>> made;
    QCoro::Task<> making;
    {
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        making = keepAnswer(ops().newFolder(tree.root(), &undo), made);
        // There is no folder to remove yet, so this Undo can only be remembered until the
        // operation answers.
        undo.undo();
        EXPECT_FALSE(made);
    }
    ASSERT_TRUE(waitUntil([&] { return made.has_value(); }));
    // Two waits are needed: the answer arrives when the folder has been made, and the undoing that
    // was asked for earlier comes after it.
    ASSERT_TRUE(undoSettled(undo));
    EXPECT_FALSE(FileSystem::exists(tree.path(QStringLiteral("untitled folder"))));
    // The rename below it was not undone as well.
    EXPECT_TRUE(FileSystem::exists(tree.path(QStringLiteral("b.txt"))));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename"));
    // The early Undo must leave an ordinary redo step behind, as if it had been pressed after the
    // answer.
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("New Folder"));
    ASSERT_TRUE(redoAndWait(undo));
    EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("untitled folder"))).isDir());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A rename of the item an earlier rename is still making waits for it.
TEST_F(FileOperationsOrderTest, anOperationOnAnItemWaitsForTheEarlierOneOnIt)
{
    TempTree tree(QStringLiteral("a.txt = a"));
    std::optional<std::optional<QString>> first, second;
    QCoro::Task<> one, two;
    {
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        one = keepAnswer(ops().rename(tree.path(QStringLiteral("a.txt")), QStringLiteral("b.txt"), &undo), first);
        // b.txt does not exist at this point, it is only the name the first rename is going to
        // make. The second rename succeeds only if the order also looks at names that are still to
        // be made.
        two = keepAnswer(ops().rename(tree.path(QStringLiteral("b.txt")), QStringLiteral("c.txt"), &undo), second);
    }
    ASSERT_TRUE(waitUntil([&] { return first && second; }));
    EXPECT_EQ(*second, tree.path(QStringLiteral("c.txt")));
    EXPECT_TRUE(FileSystem::exists(tree.path(QStringLiteral("c.txt"))));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // Two steps, undone last first.
    ASSERT_TRUE(undoAndWait(undo));
    ASSERT_TRUE(undoAndWait(undo));
    EXPECT_TRUE(FileSystem::exists(tree.path(QStringLiteral("a.txt"))));
}

// An operation that shares nothing with one that has not answered goes ahead.
TEST_F(FileOperationsOrderTest, unrelatedOperationsRunSideBySide)
{
    TempTree tree(QStringLiteral("here/\nthere/"));
    // Something earlier still makes a name in "there".
    std::optional<OperationOrder::Turn> held;
    // The turn and the folder are passed as parameters because a coroutine keeps those in its own
    // frame, while captures would live in the lambda object, which is gone after this statement.
    // The reference to held stays valid, since held is declared first and so destroyed last.
    QCoro::Task<> holding = [](std::optional<OperationOrder::Turn>& turn, QString folder) -> QCoro::Task<> {
        QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take({{}, {folder}});
        turn.emplace(co_await waiting);
    }(held, tree.path(QStringLiteral("there")));
    ASSERT_TRUE(waitUntil([&] { return held.has_value(); }));

    std::optional<std::optional<QString>> there;
    // This folder is to be made inside the one the turn names, so the operation starts but has to
    // wait.
    QCoro::Task<> waiting = keepAnswer(ops().newFolder(tree.path(QStringLiteral("there")), &undo), there);
    // Waiting here runs the event loop until the folder in “here” is made, which gives the other
    // operation time to go ahead as well. That it still has no answer afterwards is due to the
    // turn.
    EXPECT_EQ(QCoro::waitFor(ops().newFolder(tree.path(QStringLiteral("here")), &undo)),
              tree.path(QStringLiteral("here/untitled folder")));
    EXPECT_FALSE(there);
    // Destroying the Turn gives its place up, and the waiting operation can go on.
    held.reset();
    ASSERT_TRUE(waitUntil([&] { return there.has_value(); }));
    EXPECT_EQ(*there, tree.path(QStringLiteral("there/untitled folder")));
}

// A second volume (the shared-memory file system) for moves that copy;
// empty where there is none.
QString otherVolumeThan(const QString& near)
{
    const QString shm = QStringLiteral("/dev/shm");
    // The folder must be on another volume than `near`, or a move would be a plain rename and
    // would not copy. It must also be writable by this process; an empty result tells the caller
    // to leave its case out.
    if (!FileSystem::exists(shm) || FileOperations::isSameVolume(shm, near) || ::access("/dev/shm", W_OK) != 0)
        return {};
    return shm;
}

// A zip archive of `entry` (a path inside `folder`), made by the real tool.
bool makeZip(const QString& archive, const QString& folder, const QString& entry)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    // With -a bsdtar takes the format from the archive's suffix, so `archive` has to end in .zip.
    // The “--” keeps an entry that starts with a dash from being read as an option, and the
    // working directory makes the stored path relative.
    tool.start(QStringLiteral("/usr/bin/bsdtar"), {QStringLiteral("-a"), QStringLiteral("-c"), QStringLiteral("-f"), archive,
                                                   QStringLiteral("--"), entry});
    // The wait fails both when the tool could not start and when it takes over a minute. The exit
    // code means something only after a normal exit, so the status is asked first.
    return tool.waitForFinished(60'000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The replacement a transform in place writes: a hidden file beside the source.
std::expected<QString, std::optional<ImageTools::Failure>> rewritten(const QString& source)
{
    // For /x/r.jpg this gives /x/.r.jpg.new, in the same folder as the source.
    const QString hidden = Paths::appending(Paths::parent(source), u'.' + Paths::fileName(source) + QStringLiteral(".new"));
    QFile file(hidden);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(std::nullopt);
    file.write("rewritten");
    return hidden;
}

QByteArray orderTestContent(const QString& path)
{
    // A file that cannot be opened reads as empty, the same as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every operation whose work runs as a job, with Undo pressed at once: the
// Undo waits for the job and undoes it once, never the step below it, and
// Redo brings the job's result back.
TEST_F(FileOperationsOrderTest, anUndoAtOnceAfterEachKindOfJobUndoesThatJob)
{
    using Start = std::function<QCoro::Task<>(FileOperations&, const TempTree&, const QString& other, UndoManager&)>;
    // The operations answer with different types; awaiting and dropping the answer gives every row
    // the same Start type. The task is taken by value so that it lives in the coroutine's frame
    // until it has finished.
    const auto run = [](auto task) -> QCoro::Task<> { co_await task; };
    // One kind of job: the tree it needs, how to start it, the name of its undo step and what
    // tells the disk after the job from the disk before it.
    struct Row {
        const char* name;
        QString tree;
        bool needsOtherVolume;
        Start start;
        QString actionName;
        QStringList made;    // what the job makes (in the tree, or "@/" on the other volume)
        QStringList removed; // what the job takes away
        QList<std::pair<QString, QByteArray>> content; // after the job (and its redo)
        std::function<bool(const TempTree&)> prepare = {};
    };
    const auto path = [](const TempTree& tree, const QString& other, const QString& relative) {
        // Only the “@” is dropped, the slash stays: “@/f/inner.txt” with the other folder
        // /dev/shm/x becomes /dev/shm/x/f/inner.txt.
        return relative.startsWith(QStringLiteral("@/")) ? other + relative.mid(1) : tree.path(relative);
    };
    // The values follow the order of Row's fields. A row without a last function keeps the empty
    // default of prepare and needs no more than its tree.
    const Row rows[] = {
        {"paste of a copy", QStringLiteral("a.txt = A\ninto/"), false,
         [run](FileOperations& ops, const TempTree& tree, const QString&, UndoManager& undo) {
             return run(ops.transfer({tree.path(QStringLiteral("a.txt"))}, tree.path(QStringLiteral("into")), TransferMode::copy, &undo));
         },
         QStringLiteral("Copy"), {QStringLiteral("into/a.txt")}, {}, {}},
        {"copy", QStringLiteral("a.txt = A\ninto/"), false,
         [run](FileOperations& ops, const TempTree& tree, const QString&, UndoManager& undo) {
             return run(ops.copy({{tree.path(QStringLiteral("a.txt")), tree.path(QStringLiteral("into/b.txt"))}},
                                 QStringLiteral("Copy"), false, &undo));
         },
         QStringLiteral("Copy"), {QStringLiteral("into/b.txt")}, {}, {}},
        {"duplicate", QStringLiteral("a.txt = A"), false,
         [run](FileOperations& ops, const TempTree& tree, const QString&, UndoManager& undo) {
             return run(ops.duplicate({tree.path(QStringLiteral("a.txt"))}, &undo));
         },
         QStringLiteral("Duplicate"), {QStringLiteral("a copy.txt")}, {}, {}},
        {"move across volumes", QStringLiteral("f/inner.txt = I"), true,
         [run](FileOperations& ops, const TempTree& tree, const QString& other, UndoManager& undo) {
             // A move to another volume has to copy and then remove, so this row checks both a
             // made and a removed path.
             return run(ops.transfer({tree.path(QStringLiteral("f"))}, other, TransferMode::move, &undo));
         },
         QStringLiteral("Move"), {QStringLiteral("@/f/inner.txt")}, {QStringLiteral("f")}, {}},
        {"compress", QStringLiteral("a.txt = A"), false,
         [run](FileOperations& ops, const TempTree& tree, const QString&, UndoManager& undo) {
             return run(ops.compress({tree.path(QStringLiteral("a.txt"))}, &undo));
         },
         QStringLiteral("Compress"), {QStringLiteral("a.txt.zip")}, {}, {}},
        {"extract", QStringLiteral("packed/a.txt = A"), false,
         [run](FileOperations& ops, const TempTree& tree, const QString&, UndoManager& undo) {
             // The folder “packed” that the archive was made from is still there, so the extracted
             // one has to take the name “packed 2”.
             return run(ops.extract(tree.path(QStringLiteral("packed.zip")), &undo));
         },
         QStringLiteral("Extract"), {QStringLiteral("packed 2/a.txt")}, {}, {},
         [](const TempTree& tree) { return makeZip(tree.path(QStringLiteral("packed.zip")), tree.root(), QStringLiteral("packed")); }},
        {"image conversion", QString(), false,
         [run](FileOperations& ops, const TempTree& tree, const QString&, UndoManager& undo) {
             return run(ops.convertImages({tree.path(QStringLiteral("p.png"))}, ImageConverter::Format::jpeg, std::nullopt, &undo));
         },
         QStringLiteral("Convert"), {QStringLiteral("p.jpg")}, {}, {},
         [](const TempTree& tree) { return TestPictures::write(tree.path(QStringLiteral("p.png")), 20, 20); }},
        {"image sets", QString(), false,
         [run](FileOperations& ops, const TempTree& tree, const QString&, UndoManager& undo) {
             // The row looks for the plain Icon.png that is made beside the 40 by 40 picture named
             // @2x.
             return run(ops.makeImageSets({tree.path(QStringLiteral("Icon@2x.png"))}, &undo));
         },
         QStringLiteral("Make Image Sets"), {QStringLiteral("Icon.png")}, {}, {},
         [](const TempTree& tree) { return TestPictures::write(tree.path(QStringLiteral("Icon@2x.png")), 40, 40); }},
        {"replace in place", QStringLiteral("r.jpg = original"), false,
         [run](FileOperations& ops, const TempTree& tree, const QString&, UndoManager& undo) {
             // The path exists before and after this job, so made and removed stay empty and the
             // bytes alone tell the two states apart.
             return run(ops.replaceInPlace({tree.path(QStringLiteral("r.jpg"))}, QStringLiteral("Rewriting"), QStringLiteral("Rewrite"),
                                           QStringLiteral("Rewrote"), &undo, rewritten));
         },
         QStringLiteral("Rewrite"), {}, {}, {{QStringLiteral("r.jpg"), "rewritten"}}},
        {"sync", QStringLiteral("left/a.txt = A\nright/"), false,
         [run](FileOperations& ops, const TempTree& tree, const QString&, UndoManager& undo) {
             // The plan has one pair to copy from left to right; its other two lists are empty.
             return run(ops.sync(FolderDiff::SyncPlan{{{tree.path(QStringLiteral("left/a.txt")), tree.path(QStringLiteral("right/a.txt"))}},
                                                      {}, {}},
                                 &undo));
         },
         QStringLiteral("Sync"), {QStringLiteral("right/a.txt")}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every tree also gets below.txt for the rename that goes below the job. The image rows
        // have no tree text of their own and put their picture there in prepare.
        TempTree tree(row.tree + QStringLiteral("\nbelow.txt = B"));
        QString other;
        // Declared in the loop body so that the folder on the other volume lasts as long as the
        // row and is deleted with its contents at the end of it.
        std::optional<QTemporaryDir> there;
        if (row.needsOtherVolume) {
            const QString volume = otherVolumeThan(tree.root());
            if (volume.isEmpty()) {
                std::cout << "[ SKIPPED  ] " << row.name << ": no second volume\n";
                // Leaves out this row alone; GTEST_SKIP would return from the whole test and drop
                // the rows after it.
                continue;
            }
            there.emplace(volume + QStringLiteral("/tollin-order-XXXXXX"));
            other = there->path();
        }
        if (row.prepare) {
            ASSERT_TRUE(row.prepare(tree));
        }
        // The step below: a rename.
        ASSERT_TRUE(QCoro::waitFor(ops().rename(tree.path(QStringLiteral("below.txt")), QStringLiteral("renamed.txt"), &undo)));
        ASSERT_EQ(undo.undoActionName(), QStringLiteral("Rename"));
        // One path that is not as it should be makes the result false. For the move across
        // volumes, the copy must be on the other volume and f must be gone from the tree.
        const auto holdsTheJob = [&] {
            bool holds = true;
            for (const QString& made : row.made)
                holds = holds && FileSystem::exists(path(tree, other, made));
            for (const QString& removed : row.removed)
                holds = holds && !FileSystem::exists(path(tree, other, removed));
            for (const auto& [file, bytes] : row.content)
                holds = holds && orderTestContent(tree.path(file)) == bytes;
            return holds;
        };
        // This is more than the opposite of holdsTheJob: a job undone by half fails both. For the
        // move, the copy must be gone and f must be back.
        const auto holdsNothingOfIt = [&] {
            bool holds = true;
            for (const QString& made : row.made)
                holds = holds && !FileSystem::exists(path(tree, other, made));
            for (const QString& removed : row.removed)
                holds = holds && FileSystem::exists(path(tree, other, removed));
            // A file that is missing reads as empty and so counts as different from the new bytes
            // too.
            for (const auto& [file, bytes] : row.content)
                holds = holds && orderTestContent(tree.path(file)) != bytes;
            return holds;
        };

        QCoro::Task<> job = row.start(ops(), tree, other, undo);
        // The event loop has not run since the start, so the step must have been registered by the
        // call itself.
        EXPECT_EQ(undo.undoActionName(), row.actionName);
        undo.undo();
        // The order of the waits matters: first the file work, then the undo step, then the job
        // list. A look at the disk before that could still find the job's result in place.
        ASSERT_TRUE(fileWorkDone(60'000));
        ASSERT_TRUE(undoSettled(undo));
        ASSERT_TRUE(waitUntil([&] { return ops().jobs().isEmpty(); }));
        EXPECT_TRUE(holdsNothingOfIt());
        // The step below stayed, and is the next Undo.
        EXPECT_TRUE(FileSystem::exists(tree.path(QStringLiteral("renamed.txt"))));
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename"));
        // The job was undone as one whole step, so it is on offer for Redo under its own name.
        EXPECT_EQ(undo.redoActionName(), row.actionName);
        ASSERT_TRUE(redoAndWait(undo));
        ASSERT_TRUE(fileWorkDone(60'000));
        EXPECT_TRUE(holdsTheJob());
        EXPECT_EQ(undo.undoActionName(), row.actionName);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        errors.clear();
        // The undo manager and the errors belong to the fixture and outlive the row, while its
        // tree is deleted now. A step left over would name paths that no longer exist.
        undo.removeAllActions();
    }
}

// Undo pressed while a paste copies, then the progress card's Cancel: the
// job stops sooner, and the Undo removes exactly what it placed, never the
// step below; Redo brings back what the job placed. A Cancel before the first
// copy leaves nothing to undo, and the Undo is spent on it.
TEST_F(FileOperationsOrderTest, aCancelledJobIsUndoneAsFarAsItWent)
{
    // The two rounds cancel at different moments: with the pool held before a file is copied, and
    // while the copying goes on.
    for (const bool beforeTheFirstCopy : {true, false}) {
        SCOPED_TRACE(beforeTheFirstCopy ? "cancelled before the first copy" : "cancelled part way");
        // File 150 gets 64 MiB and the others 16 KiB each. About 2.3 MiB come before the large
        // one, so some files are finished early while much is still to do.
        constexpr int count = 300;
        TempTree tree(QStringLiteral("from/\ninto/\nbelow.txt = B"));
        QList<QString> sources;
        QList<FileOperations::Move> moves;
        for (int i = 0; i < count; ++i) {
            // The number is padded to three digits, so 7 gives f007.bin.
            const QString name = QStringLiteral("f%1.bin").arg(i, 3, 10, QChar(u'0'));
            QFile file(tree.path(QStringLiteral("from/") + name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // One large file part way, so that the Cancel tends to come in the middle.
            ASSERT_TRUE(file.resize(i == count / 2 ? 64 << 20 : 16 << 10));
            sources.append(file.fileName());
            // The same files are listed twice: copy() is given the full destinations, transfer()
            // gets the sources and the folder.
            moves.append({file.fileName(), tree.path(QStringLiteral("into/") + name)});
        }
        ASSERT_TRUE(QCoro::waitFor(ops().rename(tree.path(QStringLiteral("below.txt")), QStringLiteral("renamed.txt"), &undo)));

        std::optional<QList<QString>> copied;
        QCoro::Task<> job;
        if (beforeTheFirstCopy) {
            // Held until the end of this branch, so that the cancel is in place before the first
            // copy can begin.
            HeldPool held(ThreadPools::Pool::fileSystemWaits);
            job = keepAnswer(ops().copy(moves, QStringLiteral("Copy"), false, &undo), copied);
            undo.undo();
            // The job need not be in the list when the call returns. The wait keeps first() from
            // being called on an empty list.
            ASSERT_TRUE(waitUntil([&] { return !ops().jobs().isEmpty(); }));
            ops().jobs().first()->progress->cancel();
        } else {
            // transfer() answers with moves and copy() with paths, so this coroutine reduces the
            // moves to their destinations and both rounds can fill `copied`. The task comes in as
            // a parameter because the lambda object does not outlive the statement.
            QCoro::Task<> pasting = [](QCoro::Task<QList<FileOperations::Move>> transfer, std::optional<QList<QString>>& done) -> QCoro::Task<> {
                const QList<FileOperations::Move> made = co_await transfer;
                QList<QString> destinations;
                for (const FileOperations::Move& move : made)
                    destinations.append(move.to);
                done = destinations;
            }(ops().transfer(sources, tree.path(QStringLiteral("into")), TransferMode::copy, &undo), copied);
            job = std::move(pasting);
            undo.undo();
            // At least one finished file is wanted before the cancel, so that there is something
            // to undo. On a fast disk the whole paste may answer first; that ends the wait too,
            // instead of running into the time limit.
            ASSERT_TRUE(waitUntil([&] {
                return copied.has_value() || (!ops().jobs().isEmpty() && ops().jobs().first()->progress->snapshot().finishedBytes > 0);
            }, 60'000));
            // The job may have ended by now, and first() needs an entry in the list.
            if (!ops().jobs().isEmpty())
                ops().jobs().first()->progress->cancel();
        }
        ASSERT_TRUE(waitUntil([&] { return copied.has_value(); }, 60'000));
        ASSERT_TRUE(fileWorkDone(60'000));
        ASSERT_TRUE(undoSettled(undo));
        // Hidden entries are listed as well, so that a partly written file left under a hidden
        // name would show.
        EXPECT_EQ(QDir(tree.path(QStringLiteral("into"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        EXPECT_TRUE(FileSystem::exists(tree.path(QStringLiteral("renamed.txt"))));
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename"));
        if (beforeTheFirstCopy) {
            // With nothing copied the step has nothing to reverse, so no Redo may be left behind.
            EXPECT_TRUE(copied->isEmpty());
            EXPECT_FALSE(undo.canRedo());
        } else if (!copied->isEmpty()) {
            // How many files were placed before the cancel took effect varies from run to run, so
            // the expected names come from the answer and not from `count`.
            ASSERT_TRUE(redoAndWait(undo));
            ASSERT_TRUE(fileWorkDone(60'000));
            QStringList back = QDir(tree.path(QStringLiteral("into"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            QStringList expected;
            for (const QString& made : std::as_const(*copied))
                expected.append(Paths::fileName(made));
            // Both lists are sorted the same way, so neither the order of the answer nor that of
            // QDir matters.
            back.sort();
            expected.sort();
            EXPECT_EQ(back, expected);
        }
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        errors.clear();
        undo.removeAllActions();
    }
}

} // namespace
