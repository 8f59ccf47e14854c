#include "services/fileops/Shelf.h"

#include "platform/files/FileSystem.h"
#include "services/fileops/FileOperations.h"
#include "services/toasts/Toasts.h"
#include "support/UndoManager.h"

#include "EventLoop.h"
#include "FileOperationsFixture.h"
#include "HeldPool.h"
#include "QtPrinters.h"
#include "TreeBuilder.h"

#include <QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The shared Shelf emptied, then the service as the fixture sets it up, with
// conflicts answered by `answer`.
class ShelfTest : public FileOperationsFixture {
protected:
    void SetUp() override
    {
        shelf().setItems({});
        FileOperationsFixture::SetUp();
        ops().resolveConflicts = [this](const QList<FileOperations::Move>&, const QString&) {
            ++questions;
            return answer;
        };
    }
    void TearDown() override
    {
        FileOperationsFixture::TearDown();
        ops().resolveConflicts = {};
        shelf().setItems({});
    }

    static Shelf& shelf() { return Shelf::shared(); }
    // Adds to the Shelf and waits until the files have answered.
    static void add(const QList<QString>& urls)
    {
        shelf().add(urls);
        ASSERT_TRUE(waitUntil([] { return !shelf().isAdding(); }));
    }
    QList<QString> land(const QString& folder, TransferMode mode)
    {
        return QCoro::waitFor(shelf().land(folder, mode, &undo));
    }

    int questions = 0;
    FileOperations::ConflictChoice answer = FileOperations::ConflictChoice::cancel;
};

TEST_F(ShelfTest, AddNormalisesSkipsAndAnnounces)
{
    TempTree tree(QStringLiteral("a.txt\nb.txt\nc.txt\nsub/d.txt\n"));
    const QString a = tree.path(QStringLiteral("a.txt"));
    const QString b = tree.path(QStringLiteral("b.txt"));
    const QString c = tree.path(QStringLiteral("c.txt"));
    const QString d = tree.path(QStringLiteral("sub/d.txt"));
    QSignalSpy changes(&shelf(), &Shelf::itemsChanged);

    add({tree.root() + QStringLiteral("/sub/../a.txt")});
    EXPECT_EQ(shelf().items(), QList<QString>{a});
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Added “a.txt” to the Shelf")});
    EXPECT_EQ(changes.count(), 1);

    struct Case {
        const char* label;
        QList<QString> given;
        QList<QString> itemsAfter;
        QString toast; // empty: none
    };
    const QList<Case> cases{
        {"same file through dot segments", {tree.root() + QStringLiteral("/./sub/../a.txt")}, {a}, {}},
        {"only missing files", {tree.path(QStringLiteral("gone.txt"))}, {a}, {}},
        {"one new, one already there", {a, b}, {a, b}, QStringLiteral("Added “b.txt” to the Shelf")},
        {"two new files", {c, d}, {a, b, c, d}, QStringLiteral("Added 2 items to the Shelf")},
    };
    for (const Case& test : cases) {
        clearToasts();
        const int before = changes.count();
        add(test.given);
        EXPECT_EQ(shelf().items(), test.itemsAfter) << test.label;
        EXPECT_EQ(toastMessages(), test.toast.isEmpty() ? QStringList{} : QStringList{test.toast}) << test.label;
        EXPECT_EQ(changes.count(), before + (test.toast.isEmpty() ? 0 : 1)) << test.label;
    }
}

// The files are asked on the pool: while it is held the Shelf stays as it
// was and nothing waits; once it answers, the additions land in the order
// made, each item with its entry read.
TEST_F(ShelfTest, AdditionsWaitForTheFilesInOrder)
{
    TempTree tree(QStringLiteral("a.txt\nsub/\n"));
    const QString a = tree.path(QStringLiteral("a.txt"));
    const QString folder = tree.path(QStringLiteral("sub"));
    {
        HeldPool held(ThreadPools::Pool::fileSystemWaits);
        shelf().add({a});
        shelf().add({folder, a});
        drainEvents(50);
        EXPECT_TRUE(shelf().items().isEmpty());
        EXPECT_TRUE(shelf().isAdding());
        EXPECT_TRUE(toastMessages().isEmpty());
    }
    ASSERT_TRUE(waitUntil([] { return !shelf().isAdding(); }));
    EXPECT_EQ(shelf().items(), (QList<QString>{a, folder}));
    EXPECT_EQ(toastMessages(), (QStringList{QStringLiteral("Added “a.txt” to the Shelf"), QStringLiteral("Added “sub” to the Shelf")}));
    ASSERT_TRUE(waitUntil([&] { return shelf().entry(folder).has_value() && shelf().entry(a).has_value(); }));
    EXPECT_TRUE(shelf().entry(folder)->isFolder);
    EXPECT_FALSE(shelf().entry(a)->isFolder);
    // An item taken off loses its entry.
    shelf().remove(a);
    EXPECT_FALSE(shelf().entry(a).has_value());
}

TEST_F(ShelfTest, AddThreeFilesUsesTheCount)
{
    TempTree tree(QStringLiteral("a\nb\nc\n"));
    add({tree.path(QStringLiteral("a")), tree.path(QStringLiteral("b")), tree.path(QStringLiteral("c"))});
    EXPECT_EQ(shelf().items().size(), 3);
    EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Added 3 items to the Shelf")});
}

TEST_F(ShelfTest, RemoveAndAssignNotifyAsDocumented)
{
    TempTree tree(QStringLiteral("a\nb\n"));
    const QString a = tree.path(QStringLiteral("a"));
    const QString b = tree.path(QStringLiteral("b"));
    add({a, b});
    QSignalSpy changes(&shelf(), &Shelf::itemsChanged);

    shelf().remove(tree.path(QStringLiteral("other")));
    EXPECT_EQ(shelf().items(), (QList<QString>{a, b}));
    EXPECT_EQ(changes.count(), 1);
    shelf().setItems({a, b});
    EXPECT_EQ(changes.count(), 1);
    shelf().remove(a);
    EXPECT_EQ(shelf().items(), QList<QString>{b});
    shelf().setItems({});
    EXPECT_TRUE(shelf().items().isEmpty());
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(ShelfTest, LandingVanishedItemsEmptiesTheShelfQuietly)
{
    TempTree tree(QStringLiteral("a\ndest/\n"));
    add({tree.path(QStringLiteral("a"))});
    clearToasts();
    QFile::remove(tree.path(QStringLiteral("a")));
    EXPECT_TRUE(land(tree.path(QStringLiteral("dest")), TransferMode::move).isEmpty());
    EXPECT_TRUE(shelf().items().isEmpty());
    EXPECT_TRUE(toastMessages().isEmpty());
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ShelfTest, LandingIntoTheItemsOwnFolder)
{
    TempTree tree(QStringLiteral("f/a.txt = a\nf/b.txt = b\n"));
    const QList<QString> items{tree.path(QStringLiteral("f/a.txt")), tree.path(QStringLiteral("f/b.txt"))};
    add(items);

    // Moving into their own folder places nothing.
    EXPECT_TRUE(land(tree.path(QStringLiteral("f")), TransferMode::move).isEmpty());
    EXPECT_EQ(shelf().items(), items);

    // Copying there makes " copy" duplicates; the items keep their places on the Shelf.
    const QList<QString> placed = land(tree.path(QStringLiteral("f")), TransferMode::copy);
    EXPECT_EQ(placed, (QList<QString>{tree.path(QStringLiteral("f/a copy.txt")), tree.path(QStringLiteral("f/b copy.txt"))}));
    EXPECT_EQ(shelf().items(), items);
}

TEST_F(ShelfTest, ConflictAnswersDecideWhatLeavesTheShelf)
{
    TempTree tree(QStringLiteral("src/taken.txt = new\nsrc/free.txt = f\ndest/taken.txt = old\n"));
    const QString taken = tree.path(QStringLiteral("src/taken.txt"));
    const QString free = tree.path(QStringLiteral("src/free.txt"));
    const QString dest = tree.path(QStringLiteral("dest"));
    add({taken, free});

    answer = FileOperations::ConflictChoice::cancel;
    EXPECT_TRUE(land(dest, TransferMode::move).isEmpty());
    EXPECT_EQ(shelf().items(), (QList<QString>{taken, free}));
    EXPECT_TRUE(FileSystem::exists(free));

    answer = FileOperations::ConflictChoice::skip;
    EXPECT_EQ(land(dest, TransferMode::move), QList<QString>{tree.path(QStringLiteral("dest/free.txt"))});
    EXPECT_EQ(shelf().items(), QList<QString>{taken});

    // A landing under another free name leaves the item on the Shelf.
    answer = FileOperations::ConflictChoice::keepBoth;
    const QList<QString> kept = land(dest, TransferMode::copy);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_NE(kept.first(), tree.path(QStringLiteral("dest/taken.txt")));
    EXPECT_EQ(shelf().items(), QList<QString>{taken});
}

TEST_F(ShelfTest, NamesakesLeaveTogetherAndUndoLeavesTheShelfAlone)
{
    TempTree tree(QStringLiteral("one/x.txt = 1\ntwo/x.txt = 2\nthree/y.txt = y\ndest/\n"));
    const QString y = tree.path(QStringLiteral("three/y.txt"));
    add({y, tree.path(QStringLiteral("one/x.txt")), tree.path(QStringLiteral("two/x.txt"))});
    answer = FileOperations::ConflictChoice::skip;

    const QList<QString> placed = land(tree.path(QStringLiteral("dest")), TransferMode::copy);
    EXPECT_TRUE(placed.contains(tree.path(QStringLiteral("dest/x.txt"))));
    EXPECT_TRUE(placed.contains(tree.path(QStringLiteral("dest/y.txt"))));
    EXPECT_TRUE(shelf().items().isEmpty());

    ASSERT_TRUE(undo.canUndo());
    undoAndWait(undo);
    EXPECT_FALSE(FileSystem::exists(tree.path(QStringLiteral("dest/y.txt"))));
    EXPECT_TRUE(shelf().items().isEmpty());
}

} // namespace
