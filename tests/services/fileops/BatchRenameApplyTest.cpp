#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "services/folders/DirectoryWatcher.h"
#include "services/toasts/Toasts.h"
#include "support/Paths.h"
#include "support/UndoManager.h"

#include "EventLoop.h"
#include "UndoSteps.h"
#include "FileOperationsFixture.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QCoroTask>
#include <gtest/gtest.h>

namespace {

// The files of a folder tree with their contents, as "relative path=content".
QStringList renameSnapshot(const QString& root)
{
    QStringList found;
    const QStringList folders{QString()};
    QList<QString> pending{root};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeFirst();
        const QFileInfoList infos
            = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& info : infos) {
            if (info.isDir()) {
                pending.append(info.filePath());
                continue;
            }
            QFile file(info.filePath());
            const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            found.append(QDir(root).relativeFilePath(info.filePath()) + u'=' + QString::fromUtf8(content));
        }
    }
    found.sort();
    return found;
}

class BatchRenameApply : public FileOperationsFixture {
protected:
    // Entries for (relative path, new name) pairs.
    QList<BatchRename::Entry> entries(const TempTree& tree, const QList<std::pair<const char*, const char*>>& pairs)
    {
        QList<BatchRename::Entry> list;
        for (const auto& [path, name] : pairs)
            list.append(BatchRename::Entry{tree.path(QString::fromUtf8(path)), QString::fromUtf8(name), std::nullopt});
        return list;
    }
};

} // namespace

// Each plan completes, undo restores every name, redo renames again; no
// temporary name is left at any point.
TEST_F(BatchRenameApply, renamesAmongTheBatchCompleteAndUndo)
{
    const struct {
        const char* what;
        const char* tree;
        QList<std::pair<const char*, const char*>> plan;
        QStringList after;
        QStringList returned;
    } cases[] = {
        {"swap", "a.txt = A\nb.txt = B\n", {{"a.txt", "b.txt"}, {"b.txt", "a.txt"}}, {"a.txt=B", "b.txt=A"},
         {"b.txt", "a.txt"}},
        {"rotation", "\"x 1\" = 1\n\"x 2\" = 2\n\"x 3\" = 3\n", {{"x 1", "x 2"}, {"x 2", "x 3"}, {"x 3", "x 1"}},
         {"x 1=3", "x 2=1", "x 3=2"}, {"x 2", "x 3", "x 1"}},
        {"chain into a new name", "a = A\nb = B\n", {{"a", "b"}, {"b", "c"}}, {"b=A", "c=B"}, {"c", "b"}},
        {"change of case only", "photo.JPG = P\n", {{"photo.JPG", "photo.jpg"}}, {"photo.jpg=P"}, {"photo.jpg"}},
        {"direct", "a = A\n", {{"a", "z"}}, {"z=A"}, {"z"}},
        {"other folders", "one/a = 1\ntwo/a = 2\ntwo/b = 3\n", {{"one/a", "b"}, {"two/a", "b"}, {"two/b", "a"}},
         {"one/b=1", "two/a=3", "two/b=2"}, {"one/b", "two/b", "two/a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearToasts();
        undo.removeAllActions();
        TempTree tree(QString::fromUtf8(c.tree));
        const QStringList before = renameSnapshot(tree.root());

        const QList<QString> returned = QCoro::waitFor(ops().rename(entries(tree, c.plan), &undo));
        QStringList expectedReturned;
        for (const QString& name : c.returned)
            expectedReturned << tree.path(name);
        EXPECT_EQ(returned, expectedReturned);
        EXPECT_EQ(renameSnapshot(tree.root()), c.after);
        EXPECT_TRUE(errors.isEmpty());
        const QString action = QStringLiteral("Rename %1 Items").arg(c.plan.size());
        EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Renamed %1 Items").arg(c.plan.size())});
        EXPECT_EQ(undo.undoActionName(), action);

        undoAndWait(undo);
        EXPECT_EQ(renameSnapshot(tree.root()), before);
        EXPECT_EQ(undo.redoActionName(), action);
        redoAndWait(undo);
        EXPECT_EQ(renameSnapshot(tree.root()), c.after);
        EXPECT_EQ(undo.undoActionName(), action);
        EXPECT_TRUE(errors.isEmpty());
    }
}

TEST_F(BatchRenameApply, onlyChangedEntriesCount)
{
    TempTree tree(QStringLiteral("a = A\nb = B\nc = C\nd = D\ne = E\n"));
    const QList<QString> returned
        = QCoro::waitFor(ops().rename(entries(tree, {{"a", "a1"}, {"b", "b"}, {"c", "c1"}, {"d", "d"}, {"e", "e1"}}), &undo));
    EXPECT_EQ(returned.size(), 3);
    EXPECT_EQ(renameSnapshot(tree.root()), (QStringList{"a1=A", "b=B", "c1=C", "d=D", "e1=E"}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename 3 Items"));
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Renamed 3 Items")});

    clearToasts();
    undo.removeAllActions();
    EXPECT_TRUE(QCoro::waitFor(ops().rename(entries(tree, {{"b", "b"}}), &undo)).isEmpty());
    EXPECT_TRUE(QCoro::waitFor(ops().rename({}, &undo)).isEmpty());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(toastMessages().isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

// A failing move, early or late, leaves every name as it was: no item keeps a
// temporary name, nothing is registered and nothing is announced.
TEST_F(BatchRenameApply, aFailureLeavesEveryNameAsItWas)
{
    const struct {
        const char* what;
        const char* tree;
        QList<std::pair<const char*, const char*>> plan;
    } cases[] = {
        {"swap beside a collision with an existing file", "a = A\nb = B\nc = C\nd = D\n",
         {{"a", "b"}, {"b", "a"}, {"c", "d"}}},
        {"collision after the first phase", "photo.JPG = P\nother = O\n", {{"photo.JPG", "photo.jpg"}, {"other", "photo.jpg"}}},
        {"a vanished item after a rotation", "\"x 1\" = 1\n\"x 2\" = 2\n\"x 3\" = 3\n",
         {{"x 1", "x 2"}, {"x 2", "x 3"}, {"x 3", "x 1"}, {"gone", "here"}}},
        {"a name the file system refuses", "a = A\nb = B\nc = C\n", {{"a", "b"}, {"b", "a"}, {"c", "missing/c"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearToasts();
        errors.clear();
        undo.removeAllActions();
        TempTree tree(QString::fromUtf8(c.tree));
        const QStringList before = renameSnapshot(tree.root());

        EXPECT_TRUE(QCoro::waitFor(ops().rename(entries(tree, c.plan), &undo)).isEmpty());
        EXPECT_EQ(renameSnapshot(tree.root()), before);
        EXPECT_EQ(errors.size(), 1);
        EXPECT_FALSE(undo.canUndo());
        EXPECT_TRUE(toastMessages().isEmpty());
    }
}

// Names are compared exactly, by the planner and by the apply step, and a
// failure names the user's item, never the hidden name it passes through.
TEST_F(BatchRenameApply, namesAreCaseSensitive)
{
    BatchRename toText;
    toText.find = QStringLiteral(".md");
    toText.replacement = QStringLiteral(".txt");
    BatchRename lower;
    lower.find = QStringLiteral("Photo.JPG");
    lower.replacement = QStringLiteral("photo.jpg");
    lower.ignoresCase = false;
    const struct {
        const char* what;
        const char* tree;
        BatchRename rule;
        QStringList names;
        QList<std::optional<QString>> problems;
        QStringList after;
    } cases[] = {
        {"names alike but for case", "a.md = a\nA.md = A\n", toText, {"a.md", "A.md"}, {std::nullopt, std::nullopt},
         {"A.txt=A", "a.txt=a"}},
        {"a change of case onto an item outside the batch", "Photo.JPG = P\nphoto.jpg = p\n", lower, {"Photo.JPG"},
         {QStringLiteral("Already exists")}, {"Photo.JPG=P", "photo.jpg=p"}},
        {"a change of case alone", "Photo.JPG = P\n", lower, {"Photo.JPG"}, {std::nullopt}, {"photo.jpg=P"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        TempTree tree(QString::fromUtf8(c.tree));
        QList<QString> urls;
        for (const QString& name : c.names)
            urls.append(tree.path(name));
        const QList<BatchRename::Entry> plan = c.rule.plan(urls);
        QList<BatchRename::Entry> clear;
        for (qsizetype i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].problem, c.problems.value(i)) << i;
            if (!plan[i].problem)
                clear.append(plan[i]);
        }
        if (!clear.isEmpty())
            QCoro::waitFor(ops().rename(clear, &undo));
        EXPECT_EQ(renameSnapshot(tree.root()), c.after);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }

    // Two items given one name: the second one's failure names it.
    TempTree tree(QStringLiteral("a = A\nb = B\nc = C\n"));
    errors.clear();
    EXPECT_TRUE(QCoro::waitFor(ops().rename(entries(tree, {{"a", "b"}, {"b", "x"}, {"c", "b"}}), &undo)).isEmpty());
    EXPECT_EQ(renameSnapshot(tree.root()), (QStringList{"a=A", "b=B", "c=C"}));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("“c”"))) << errors[0].toStdString();
    EXPECT_FALSE(errors[0].contains(QStringLiteral(".tollin-rename"))) << errors[0].toStdString();
}

// An undo that meets a taken name takes itself back too: the renamed names
// stay, and the step can be tried again once the name is free.
TEST_F(BatchRenameApply, aFailedUndoLeavesTheRenamedNames)
{
    TempTree tree(QStringLiteral("a = A\nb = B\nx = X\n"));
    QCoro::waitFor(ops().rename(entries(tree, {{"a", "b"}, {"b", "a"}, {"x", "y"}}), &undo));
    const QStringList renamed = renameSnapshot(tree.root());
    ASSERT_EQ(renamed, (QStringList{"a=B", "b=A", "y=X"}));

    TreeBuilder::build(tree.root(), QStringLiteral("x = new\n"));
    undoAndWait(undo);
    EXPECT_EQ(errors.size(), 1);
    QStringList expected = renamed;
    expected.insert(2, QStringLiteral("x=new"));
    EXPECT_EQ(renameSnapshot(tree.root()), expected);
    EXPECT_FALSE(undo.canRedo());
}

// A pane watching the folder hears of the batch once, after it, and goes on
// hearing of later changes.
TEST_F(BatchRenameApply, aWatchedFolderHearsOnceAndStaysWatched)
{
    TempTree tree(QStringLiteral("a = A\nb = B\nc = C\n"));
    DirectoryWatcher watcher;
    int calls = 0;
    watcher.watch(tree.root(), [&] { ++calls; });
    ASSERT_EQ(QCoro::waitFor(ops().rename(entries(tree, {{"a", "b"}, {"b", "a"}, {"c", "d"}}), &undo)).size(), 3);
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
    drainEvents();
    EXPECT_EQ(calls, 1);
    TreeBuilder::build(tree.root(), QStringLiteral("e = E\n"));
    EXPECT_TRUE(waitUntil([&] { return calls > 1; }));
}
