/*
 * Drives the shared toast list: show() adds a toast, a cap of three drops the oldest, and delays
 * fired by hand replace the timers that close them. A toast offers Undo only when it was given
 * both an undo manager and an action name, and its callback must act only while the step it
 * announced is still the latest. The list outlives each test, so tests that need the toast they
 * just added take last().
 */
#include "services/toasts/Toasts.h"

#include "support/UndoManager.h"

#include "ManualDelay.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ToastsTest : public ::testing::Test {
protected:
    // Registers a step `name` that counts its undos, in a turn of its own.
    void step(UndoManager& undo, const QString& name, int* undone)
    {
        undo.registerUndo([undone] { ++*undone; });
        undo.setActionName(name);
        // Lets the current turn end, so a step registered next is a separate undo and not part of
        // this one.
        QCoreApplication::processEvents();
    }

    ManualDelays delays;
    Toasts& toasts = Toasts::shared();
};

TEST_F(ToastsTest, DescribeNamesOneItemAndCountsTheRest)
{
    EXPECT_EQ(Toasts::describe({}), QStringLiteral("0 items"));
    EXPECT_EQ(Toasts::describe({QStringLiteral("/home/u/report.pdf")}), QStringLiteral("“report.pdf”"));
    EXPECT_EQ(Toasts::describe({QStringLiteral("/a"), QStringLiteral("/b")}), QStringLiteral("2 items"));
    // The root has no file name, so the path itself is shown.
    EXPECT_EQ(Toasts::describe({QStringLiteral("/")}), QStringLiteral("“/”"));
}

TEST_F(ToastsTest, AFourthToastPushesTheOldestOutAndTimersCloseThem)
{
    UndoManager undo;
    int undone = 0;
    step(undo, QStringLiteral("Rename"), &undone);
    toasts.show(QStringLiteral("one"), QStringLiteral("doc"));
    toasts.show(QStringLiteral("two"), QStringLiteral("doc"), &undo, QStringLiteral("Rename"));
    toasts.show(QStringLiteral("three"), QStringLiteral("doc"), &undo); // no action name: no Undo
    toasts.show(QStringLiteral("four"), QStringLiteral("doc"), nullptr, QStringLiteral("Rename"));
    ASSERT_EQ(toasts.items().size(), 3);
    EXPECT_EQ(toasts.items().first().message, QStringLiteral("two"));
    EXPECT_EQ(toasts.items().last().message, QStringLiteral("four"));
    EXPECT_TRUE(toasts.items()[0].undo);
    EXPECT_FALSE(toasts.items()[1].undo);
    EXPECT_FALSE(toasts.items()[2].undo);

    // Lifetimes: 5 s with Undo, 3 s without; the pushed-out toast's timer removes nothing.
    ASSERT_EQ(delays.made().size(), 4);
    // Delays are listed in the order of the show() calls, so index 0 belongs to "one", which has
    // already been pushed out.
    EXPECT_EQ(delays.made()[0]->delay(), std::chrono::milliseconds(3000));
    EXPECT_EQ(delays.made()[1]->delay(), std::chrono::milliseconds(5000));
    QSignalSpy changes(&toasts, &Toasts::itemsChanged);
    delays.made()[0]->fire();
    EXPECT_EQ(changes.count(), 0);
    delays.made()[1]->fire();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(toasts.items().size(), 2);
    EXPECT_EQ(toasts.items().first().message, QStringLiteral("three"));
    QCoreApplication::processEvents();
}

TEST_F(ToastsTest, UndoUndoesOnlyTheStepItAnnounced)
{
    UndoManager undo;
    int first = 0, second = 0, other = 0;

    // Still on top: undone once.
    step(undo, QStringLiteral("Rename"), &first);
    toasts.show(QStringLiteral("Renamed"), QStringLiteral("pencil"), &undo, QStringLiteral("Rename"));
    // A copy, so its callback can be called again whatever happens to the list.
    const Toasts::Toast renamed = toasts.items().last();
    renamed.undo();
    renamed.undo();
    EXPECT_EQ(first, 1);

    // Another action on top: nothing.
    step(undo, QStringLiteral("Rename"), &first);
    toasts.show(QStringLiteral("Renamed"), QStringLiteral("pencil"), &undo, QStringLiteral("Rename"));
    const Toasts::Toast earlier = toasts.items().last();
    step(undo, QStringLiteral("New Folder"), &other);
    earlier.undo();
    EXPECT_EQ(other, 0);
    // Still 1 from the first part: the second Rename shares this counter and was never undone.
    EXPECT_EQ(first, 1);

    // A later step of the same name on top: nothing either.
    step(undo, QStringLiteral("Rename"), &first);
    toasts.show(QStringLiteral("Renamed"), QStringLiteral("pencil"), &undo, QStringLiteral("Rename"));
    const Toasts::Toast older = toasts.items().last();
    step(undo, QStringLiteral("Rename"), &second);
    older.undo();
    // Both steps are called Rename, so a check by name alone would have undone the later one here.
    EXPECT_EQ(second, 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename"));
}

TEST_F(ToastsTest, UndoNeverKeepsTheUndoManagerAlive)
{
    auto undo = std::make_unique<UndoManager>();
    int undone = 0;
    step(*undo, QStringLiteral("Duplicate"), &undone);
    toasts.show(QStringLiteral("Duplicated"), QStringLiteral("doc"), undo.get(), QStringLiteral("Duplicate"));
    const Toasts::Toast toast = toasts.items().last();
    // The copied toast still holds its callback, which must notice that the manager is gone
    // instead of reaching into a destroyed object.
    undo.reset();
    toast.undo(); // the window has gone: nothing happens
    EXPECT_EQ(undone, 0);
}

} // namespace
