#include "support/concurrency/TaskOwner.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Work that ends when the test finishes its promise, with `value`.
QCoro::Task<int> workUntil(QFuture<void> done, int value, bool* ended)
{
    co_await done;
    *ended = true;
    co_return value;
}

void finishLater(QPromise<void>& promise)
{
    QTimer::singleShot(0, [&promise] { promise.finish(); });
}

} // namespace

TEST(TaskOwner, WorkRunsToItsEndAndOnlyALivingOwnerFollowsIt)
{
    for (const bool ownerCloses : {false, true}) {
        SCOPED_TRACE(ownerCloses ? "the owner closes first" : "the owner lives");
        QPromise<void> promise;
        promise.start();
        bool ended = false;
        std::optional<int> followed;
        auto owner = std::make_unique<TaskOwner>();
        owner->follow(workUntil(promise.future(), 7, &ended), [&followed](int value) { followed = value; });
        EXPECT_EQ(owner->running(), 1);
        EXPECT_EQ(TaskOwner::runningWork(), 1);
        if (ownerCloses)
            owner.reset();

        finishLater(promise);
        TaskOwner::waitForRunningWork();

        EXPECT_TRUE(ended);
        EXPECT_EQ(TaskOwner::runningWork(), 0);
        EXPECT_EQ(followed, ownerCloses ? std::nullopt : std::optional<int>(7));
        if (owner) {
            EXPECT_EQ(owner->running(), 0);
        }
    }
}

TEST(TaskOwner, AKeptTaskIsNotWaitedForAtQuit)
{
    QPromise<void> promise;
    promise.start();
    bool ended = false;
    TaskOwner owner;
    owner.keep([](QFuture<void> done, bool* ended) -> QCoro::Task<> {
        co_await done;
        *ended = true;
    }(promise.future(), &ended));
    EXPECT_EQ(owner.running(), 1);
    EXPECT_EQ(TaskOwner::runningWork(), 0);
    TaskOwner::waitForRunningWork(); // returns at once
    EXPECT_FALSE(ended);

    promise.finish();
    QCoreApplication::processEvents();
    for (int turn = 0; turn < 100 && owner.running() > 0; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(ended);
    EXPECT_EQ(owner.running(), 0);
}
