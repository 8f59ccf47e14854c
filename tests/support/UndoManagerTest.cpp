#include "support/UndoManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

namespace {

// A value whose changes register their inverse, as file operations do.
struct Counter {
    UndoManager& undo;
    int value = 0;

    void set(int newValue, const QString& name)
    {
        const int old = value;
        value = newValue;
        undo.registerUndo([this, old, name] { set(old, name); });
        undo.setActionName(name);
    }
};

void turnEventLoop()
{
    QCoreApplication::processEvents();
}

TEST(UndoManager, UndoRegistersItsRedoUnderTheSameName)
{
    UndoManager undo;
    Counter counter{undo};
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo"));

    counter.set(1, QStringLiteral("Rename"));
    turnEventLoop();
    counter.set(2, QStringLiteral("Move to Trash"));
    turnEventLoop();
    EXPECT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move to Trash"));
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Move to Trash"));

    undo.undo();
    EXPECT_EQ(counter.value, 1);
    EXPECT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Move to Trash"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename"));

    undo.redo();
    EXPECT_EQ(counter.value, 2);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move to Trash"));
    EXPECT_FALSE(undo.canRedo());

    undo.undo();
    undo.undo();
    EXPECT_EQ(counter.value, 0);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Rename"));

    // A new change empties the redo stack.
    counter.set(5, QStringLiteral("New Folder"));
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManager, OneTurnOfTheEventLoopIsOneGroup)
{
    UndoManager undo;
    Counter a{undo}, b{undo};
    a.set(1, QStringLiteral("Paste"));
    b.set(1, QStringLiteral("Paste"));
    // Before the loop turns, the open group already counts.
    EXPECT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Paste"));
    turnEventLoop();
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0);
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, ExplicitGroupsNestAndUndoWithoutWaiting)
{
    UndoManager undo;
    Counter a{undo}, b{undo};
    undo.beginUndoGrouping();
    a.set(1, QStringLiteral("Tidy Up"));
    undo.beginUndoGrouping();
    b.set(2, QStringLiteral("Tidy Up"));
    undo.endUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 1);
    undo.endUndoGrouping();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Tidy Up"));
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0);
    undo.redo();
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(b.value, 2);
}

TEST(UndoManager, GroupingInsideAHandlerStaysInOneRedoStep)
{
    UndoManager undo;
    int a = 1, b = 1;
    // The undo handler registers its redo partly inside a group of its own.
    undo.registerUndo([&] {
        undo.beginUndoGrouping();
        a = 0;
        undo.registerUndo([&] { a = 1; });
        undo.endUndoGrouping();
        b = 0;
        undo.registerUndo([&] { b = 1; });
    });
    undo.setActionName(QStringLiteral("Move"));
    turnEventLoop();

    undo.undo();
    EXPECT_EQ(std::pair(a, b), std::pair(0, 0));
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.redo();
    EXPECT_EQ(std::pair(a, b), std::pair(1, 1));
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManager, HandlersOfADestroyedTargetAreSkippedAndRemovable)
{
    UndoManager undo;
    int calls = 0;
    auto target = std::make_unique<QObject>();
    undo.registerUndo([&] { ++calls; }, target.get());
    undo.setActionName(QStringLiteral("Rename"));
    turnEventLoop();
    target.reset();
    undo.undo();
    EXPECT_EQ(calls, 0);

    QObject other;
    undo.registerUndo([&] { ++calls; }, &other);
    turnEventLoop();
    undo.removeAllActions(&other);
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, ChangedIsSignalled)
{
    UndoManager undo;
    int notices = 0;
    QObject::connect(&undo, &UndoManager::changed, [&] { ++notices; });
    Counter counter{undo};
    counter.set(1, QStringLiteral("Rename"));
    turnEventLoop();
    EXPECT_GT(notices, 0);
    const int before = notices;
    undo.undo();
    EXPECT_GT(notices, before);
}

} // namespace

namespace {

TEST(UndoManager, EachStepHasItsOwnIdentity)
{
    UndoManager undo;
    Counter counter{undo};
    EXPECT_EQ(undo.undoStepID(), 0u);
    counter.set(1, QStringLiteral("Rename"));
    const quint64 open = undo.undoStepID();
    EXPECT_NE(open, 0u);
    turnEventLoop();
    EXPECT_EQ(undo.undoStepID(), open); // closing the group keeps its identity
    counter.set(2, QStringLiteral("Rename"));
    turnEventLoop();
    const quint64 second = undo.undoStepID();
    EXPECT_NE(second, open); // same name, another step
    undo.undo();
    EXPECT_EQ(undo.undoStepID(), open);
    undo.redo();
    EXPECT_NE(undo.undoStepID(), open);
}

} // namespace

namespace {

// A value whose changes answer later, as file operations on the pool do:
// each change announces its step at once and lands it when `answer()` runs
// (oldest first). The inverse is such a change too.
struct LateCounter {
    UndoManager& undo;
    int value = 0;
    QList<std::function<void()>> answers;

    void set(int newValue, const QString& name)
    {
        auto step = std::make_shared<UndoManager::Expected>(undo.expectStep(name));
        answers.append([this, newValue, name, step] {
            const int old = value;
            value = newValue;
            step->land([this, old, name] {
                undo.beginUndoGrouping();
                undo.registerUndo([this, old, name] { set(old, name); });
                undo.setActionName(name);
                undo.endUndoGrouping();
            });
        });
    }
    void answer()
    {
        while (!answers.isEmpty())
            answers.takeFirst()();
        turnEventLoop();
    }
};

TEST(UndoManager, AnUndoCalledBeforeTheStepLandsUndoesItOnceItHas)
{
    UndoManager undo;
    LateCounter counter{undo, 0, {}};
    counter.set(1, QStringLiteral("New Folder"));
    // On its way, the step already counts for the menu.
    EXPECT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo New Folder"));
    undo.undo();
    turnEventLoop();
    EXPECT_EQ(counter.value, 0);
    EXPECT_TRUE(undo.isWaiting());

    counter.answer(); // the change lands, then the waiting undo starts its inverse
    EXPECT_EQ(counter.value, 1);
    EXPECT_TRUE(undo.canRedo()); // the inverse is on its way
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("New Folder"));
    counter.answer();
    EXPECT_EQ(counter.value, 0);
    EXPECT_FALSE(undo.isWaiting());
    EXPECT_FALSE(undo.canUndo());
    ASSERT_TRUE(undo.canRedo());

    // Redo and undo pressed before either answers run one after the other, once each.
    undo.redo();
    undo.undo();
    counter.answer();
    EXPECT_EQ(counter.value, 1);
    counter.answer();
    EXPECT_EQ(counter.value, 0);
    counter.answer();
    EXPECT_EQ(counter.value, 0);
    EXPECT_FALSE(undo.isWaiting());
    EXPECT_TRUE(undo.canRedo());
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, StepsAnnouncedByOneUndoLandAsOneRedoInTheirOrder)
{
    UndoManager undo;
    QList<int> order;
    QList<std::function<void()>> answers;
    // One step of two handlers, each answering later with its redo.
    const auto lateHandler = [&](int id) {
        return [&, id] {
            auto step = std::make_shared<UndoManager::Expected>(undo.expectStep(QStringLiteral("ignored")));
            answers.append([&, id, step] {
                step->land([&, id] { undo.registerUndo([&, id] { order.append(id); }); });
            });
        };
    };
    undo.beginUndoGrouping();
    undo.registerUndo(lateHandler(1));
    undo.registerUndo(lateHandler(2));
    undo.setActionName(QStringLiteral("Move"));
    undo.endUndoGrouping();

    undo.undo();
    ASSERT_EQ(answers.size(), 2);
    // On its way, the redo already counts; answers come in any order, and it waits for both.
    EXPECT_TRUE(undo.canRedo());
    answers.takeLast()();
    EXPECT_TRUE(undo.isWaiting());
    answers.takeFirst()();
    EXPECT_FALSE(undo.isWaiting());
    turnEventLoop();
    ASSERT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Move"));
    undo.redo();
    // Handler 2 ran first, so its redo was announced first and runs last.
    EXPECT_EQ(order, (QList<int>{1, 2}));
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManager, AWithdrawnStepLetsTheWaitingUndoTakeTheOneBelow)
{
    UndoManager undo;
    Counter counter{undo};
    counter.set(1, QStringLiteral("Rename"));
    turnEventLoop();
    const quint64 renamed = undo.undoStepID();
    std::optional<UndoManager::Expected> failing(undo.expectStep(QStringLiteral("New Folder")));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Folder"));
    // A toast's undo of the rename waits too, and still finds it on top.
    undo.undoStep(renamed);
    failing.reset(); // the operation changed nothing
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename"));
    turnEventLoop();
    EXPECT_EQ(counter.value, 0);

    // A toast's undo whose step is no longer on top when it runs does nothing.
    undo.redo();
    const quint64 again = undo.undoStepID();
    LateCounter later{undo, 0, {}};
    later.set(7, QStringLiteral("New File"));
    undo.undoStep(again);
    later.answer();
    turnEventLoop();
    EXPECT_EQ(counter.value, 1);
    EXPECT_EQ(later.value, 7);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New File"));
}

// An undo (or redo) asked while a step on its way is on top is that step's:
// when the step lands nothing (withdrawn, or registering nothing: a job
// cancelled before it placed anything), the request is spent and the step
// below stays. A second request goes on to the step below, as asked.
TEST(UndoManager, AnUndoAskedForAStepThatLandsNothingLeavesTheStepBelow)
{
    for (const int asked : {1, 2}) {
        SCOPED_TRACE(asked);
        UndoManager undo;
        Counter counter{undo};
        counter.set(1, QStringLiteral("Rename"));
        turnEventLoop();
        std::optional<UndoManager::Expected> copying(undo.expectStep(QStringLiteral("Copy")));
        for (int i = 0; i < asked; ++i)
            undo.undo();
        copying->land([] {}); // cancelled before the first copy
        turnEventLoop();
        EXPECT_EQ(counter.value, asked == 1 ? 1 : 0);
        EXPECT_FALSE(undo.isWaiting());
    }

    // The same for a redo asked while an undo's work is on its way, when that work changes nothing.
    UndoManager undo;
    Counter counter{undo};
    std::shared_ptr<UndoManager::Expected> failing;
    undo.beginUndoGrouping();
    undo.registerUndo([&] { failing = std::make_shared<UndoManager::Expected>(undo.expectStep(QString())); });
    undo.setActionName(QStringLiteral("Move"));
    undo.endUndoGrouping();
    counter.set(1, QStringLiteral("Rename"));
    turnEventLoop();
    undo.undo(); // the rename, at once: its redo is below on the redo side
    ASSERT_EQ(counter.value, 0);
    undo.undo(); // the move, whose work fails
    ASSERT_TRUE(failing);
    undo.redo();
    failing.reset();
    turnEventLoop();
    EXPECT_FALSE(undo.isWaiting());
    EXPECT_EQ(counter.value, 0);
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Rename"));
}

} // namespace
