#include "support/concurrency/Async.h"

#include "EventLoop.h"

#include <QObject>
#include <QPromise>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>

namespace {

// A private pool for the tests, so that a blocked task never holds up the global pool.
class AsyncTest : public ::testing::Test {
protected:
    AsyncTest() { pool.setObjectName(QStringLiteral("Async test")); }
    ~AsyncTest() override
    {
        release.release(100); // never leave a task blocked
        pool.waitForDone();
    }

    // Work that waits for `release`, then answers `value` and names its thread.
    auto blockedWork(int value)
    {
        return [this, value] {
            release.acquire();
            return std::pair<int, QThread*>(value, QThread::currentThread());
        };
    }

    QThreadPool pool;
    QSemaphore release;
};

TEST_F(AsyncTest, DeliversTheResultOnTheReceiversThread)
{
    QObject receiver;
    Async::Generation generation;
    std::optional<std::pair<int, QThread*>> answer;
    QThread* deliveredOn = nullptr;
    Async::run(pool, &receiver, generation.next(), blockedWork(7), [&](std::pair<int, QThread*> result) {
        answer = result;
        deliveredOn = QThread::currentThread();
    });
    EXPECT_FALSE(answer); // never before the work ends and the event loop runs
    release.release();
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->first, 7);
    EXPECT_NE(answer->second, QThread::currentThread()); // worked on the pool
    EXPECT_EQ(deliveredOn, QThread::currentThread());
}

TEST_F(AsyncTest, OnlyTheNewestRequestIsDelivered)
{
    QObject receiver;
    Async::Generation generation;
    QList<int> delivered;
    const auto collect = [&](std::pair<int, QThread*> result) { delivered.append(result.first); };

    Async::run(pool, &receiver, generation.next(), blockedWork(1), collect);
    Async::run(pool, &receiver, generation.next(), blockedWork(2), collect);
    release.release(2);
    ASSERT_TRUE(waitUntil([&] { return !delivered.isEmpty(); }));
    pool.waitForDone();
    drainEvents(50);
    EXPECT_EQ(delivered, QList<int>{2});

    // Superseded without a newer request: nothing is delivered.
    delivered.clear();
    Async::run(pool, &receiver, generation.next(), blockedWork(3), collect);
    generation.supersede();
    release.release();
    pool.waitForDone();
    drainEvents(50);
    EXPECT_TRUE(delivered.isEmpty());
}

TEST_F(AsyncTest, NothingIsDeliveredToADestroyedReceiver)
{
    auto receiver = std::make_unique<QObject>();
    Async::Generation generation;
    bool called = false;
    Async::run(pool, receiver.get(), generation.next(), blockedWork(1), [&](std::pair<int, QThread*>) { called = true; });
    receiver.reset();
    release.release();
    pool.waitForDone();
    drainEvents(50);
    EXPECT_FALSE(called);

    // Destroyed after the work ended but before the event loop delivered.
    receiver = std::make_unique<QObject>();
    Async::run(pool, receiver.get(), generation.next(), blockedWork(2), [&](std::pair<int, QThread*>) { called = true; });
    release.release();
    pool.waitForDone();
    receiver.reset();
    drainEvents(50);
    EXPECT_FALSE(called);
}

TEST_F(AsyncTest, AFutureWithoutAResultDeliversNothing)
{
    QObject receiver;
    Async::Generation generation;
    bool called = false;
    QPromise<int> promise;
    Async::deliver(promise.future(), &receiver, generation.next(), [&](int) { called = true; });
    promise.start();
    promise.future().cancel();
    promise.finish();
    drainEvents(50);
    EXPECT_FALSE(called);

    // A future that is ready at once is delivered as well.
    int value = 0;
    Async::deliver(QtFuture::makeReadyFuture(5), &receiver, generation.next(), [&](int result) { value = result; });
    ASSERT_TRUE(waitUntil([&] { return value == 5; }));
}

TEST_F(AsyncTest, WithoutAGenerationEveryAnswerIsDeliveredOnce)
{
    auto receiver = std::make_unique<QObject>();
    QList<int> delivered;
    // Work that ends at once, racing the attaching of the delivery.
    for (int i = 0; i < 200; ++i)
        Async::deliver(QtConcurrent::run(&pool, [i] { return i; }), receiver.get(), [&](int value) { delivered.append(value); });
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 200; }));
    drainEvents(50);
    std::sort(delivered.begin(), delivered.end());
    QList<int> expected(200);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(delivered, expected);

    // Nothing reaches a receiver that is gone.
    bool called = false;
    Async::deliver(QtConcurrent::run(&pool, blockedWork(1)), receiver.get(), [&](std::pair<int, QThread*>) { called = true; });
    receiver.reset();
    release.release();
    pool.waitForDone();
    drainEvents(50);
    EXPECT_FALSE(called);
}

TEST(AsyncGeneration, TokensOfNoRequestAndOfOtherKeysAreNeverMixedUp)
{
    // The token of no request is never current, and equals only its like.
    const Async::Generation::Token none;
    EXPECT_FALSE(none.isCurrent());
    EXPECT_EQ(none, Async::Generation::Token());

    Async::Generation generation;
    const Async::Generation::Token first = generation.next();
    const Async::Generation::Token copy = first;
    EXPECT_EQ(first, copy);
    EXPECT_NE(first, none);
    EXPECT_EQ(generation.count(), 1u);
    const Async::Generation::Token second = generation.next();
    EXPECT_NE(first, second);
    EXPECT_FALSE(copy.isCurrent());
    EXPECT_TRUE(second.isCurrent());
    generation.supersede();
    EXPECT_FALSE(second.isCurrent());
    EXPECT_EQ(generation.count(), 3u);

    // Per key: a request for one key leaves the others' answers current.
    Async::Generations<QString> byKey;
    const Async::Generation::Token a1 = byKey.next(QStringLiteral("a"));
    const Async::Generation::Token b1 = byKey.next(QStringLiteral("b"));
    const Async::Generation::Token a2 = byKey.next(QStringLiteral("a"));
    EXPECT_FALSE(a1.isCurrent());
    EXPECT_TRUE(a2.isCurrent());
    EXPECT_TRUE(b1.isCurrent());
    byKey.forget(QStringLiteral("a"));
    EXPECT_FALSE(a2.isCurrent());
    EXPECT_TRUE(b1.isCurrent());
    const Async::Generation::Token a3 = byKey.next(QStringLiteral("a")); // a fresh start for the key
    EXPECT_TRUE(a3.isCurrent());
    EXPECT_NE(a3, a1);
    EXPECT_FALSE(a2.isCurrent());
}

} // namespace
