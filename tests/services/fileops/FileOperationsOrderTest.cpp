// The order of file operations whose work runs on the pool: operations on the
// same items or names wait for each other, others run side by side, and the
// undo steps land when the operations answer.
#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "services/fileops/OperationOrder.h"
#include "support/UndoManager.h"

#include "FileOperationsFixture.h"
#include "HeldPool.h"
#include "TreeBuilder.h"
#include "UndoSteps.h"

#include <QCoroTask>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>

namespace {

class FileOperationsOrderTest : public FileOperationsFixture {
protected:
    // Starts `task` and keeps its answer.
    template <typename T>
    static QCoro::Task<> keepAnswer(QCoro::Task<T> task, std::optional<T>& answer)
    {
        answer = co_await task;
    }
};

// Two New Folders asked for before the disk has answered the first give two names.
TEST_F(FileOperationsOrderTest, twoQuickNewFoldersTakeTwoNames)
{
    TempTree tree(QStringLiteral("a.txt"));
    std::optional<std::optional<QString>> first, second;
    QCoro::Task<> one, two;
    {
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        one = keepAnswer(ops().newFolder(tree.root(), &undo), first);
        two = keepAnswer(ops().newFolder(tree.root(), &undo), second);
        EXPECT_TRUE(undo.canUndo());
        EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo New Folder"));
    }
    ASSERT_TRUE(waitUntil([&] { return first && second; }));
    EXPECT_EQ(*first, tree.path(QStringLiteral("untitled folder")));
    EXPECT_EQ(*second, tree.path(QStringLiteral("untitled folder 2")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Ctrl+Z pressed before the operation answers undoes it once it has, once.
TEST_F(FileOperationsOrderTest, anUndoBeforeTheAnswerUndoesTheOperationOnceItHasAnswered)
{
    TempTree tree(QStringLiteral("a.txt"));
    ASSERT_TRUE(QCoro::waitFor(ops().rename(tree.path(QStringLiteral("a.txt")), QStringLiteral("b.txt"), &undo)));
    std::optional<std::optional<QString>> made;
    QCoro::Task<> making;
    {
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        making = keepAnswer(ops().newFolder(tree.root(), &undo), made);
        undo.undo();
        EXPECT_FALSE(made);
    }
    ASSERT_TRUE(waitUntil([&] { return made.has_value(); }));
    ASSERT_TRUE(undoSettled(undo));
    EXPECT_FALSE(FileSystem::exists(tree.path(QStringLiteral("untitled folder"))));
    // The rename below it was not undone as well.
    EXPECT_TRUE(FileSystem::exists(tree.path(QStringLiteral("b.txt"))));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename"));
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
    QCoro::Task<> holding = [](std::optional<OperationOrder::Turn>& turn, QString folder) -> QCoro::Task<> {
        QCoro::Task<OperationOrder::Turn> waiting = OperationOrder::shared().take({{}, {folder}});
        turn.emplace(co_await waiting);
    }(held, tree.path(QStringLiteral("there")));
    ASSERT_TRUE(waitUntil([&] { return held.has_value(); }));

    std::optional<std::optional<QString>> there;
    QCoro::Task<> waiting = keepAnswer(ops().newFolder(tree.path(QStringLiteral("there")), &undo), there);
    EXPECT_EQ(QCoro::waitFor(ops().newFolder(tree.path(QStringLiteral("here")), &undo)),
              tree.path(QStringLiteral("here/untitled folder")));
    EXPECT_FALSE(there);
    held.reset();
    ASSERT_TRUE(waitUntil([&] { return there.has_value(); }));
    EXPECT_EQ(*there, tree.path(QStringLiteral("there/untitled folder")));
}

} // namespace
