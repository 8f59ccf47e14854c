#pragma once

#include "support/concurrency/ThreadPools.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <map>
#include <memory>
#include <type_traits>
#include <utility>

// Background work whose newest answer alone counts: the work runs on a
// thread pool, and its result is handed to a receiver (a QObject) on the
// receiver's thread, but only while the receiver lives and no newer request
// has begun.
namespace Async {

// The requests of one owner: beginning a request makes the answers to all
// earlier ones stale. Used on the thread of the receiver the answers go to.
class Generation {
public:
    // One request's claim to have its answer delivered. Copies share the claim.
    class Token {
    public:
        // The token of no request: never current.
        Token() = default;

        // Whether no newer request has begun (and nothing superseded this one).
        bool isCurrent() const { return m_counter && *m_counter == m_value; }

        // The same request of the same generation (two tokens of no request are equal).
        bool operator==(const Token&) const = default;

    private:
        friend class Generation;
        Token(std::shared_ptr<const quint64> counter, quint64 value)
            : m_counter(std::move(counter)), m_value(value) {}

        std::shared_ptr<const quint64> m_counter;
        quint64 m_value = 0;
    };

    Generation() = default;
    Generation(const Generation&) = delete;
    Generation& operator=(const Generation&) = delete;

    // Begins a request; every earlier token becomes stale.
    Token next() { return Token(m_counter, ++*m_counter); }
    // Makes every token handed out so far stale.
    void supersede() { ++*m_counter; }
    // How often a request began or the tokens were superseded.
    quint64 count() const { return *m_counter; }

private:
    std::shared_ptr<quint64> m_counter = std::make_shared<quint64>(0);
};

// The requests of one owner about many keys (a file, a repository): a
// request for a key makes only that key's earlier answers stale.
template <typename Key>
class Generations {
public:
    // Begins a request for `key`; every earlier token for it becomes stale.
    Generation::Token next(const Key& key) { return m_generations[key].next(); }
    // Makes every token for `key` stale and forgets the key.
    void forget(const Key& key)
    {
        const auto found = m_generations.find(key);
        if (found == m_generations.end())
            return;
        found->second.supersede();
        m_generations.erase(found);
    }

private:
    std::map<Key, Generation> m_generations;
};

// Calls `onResult(result)` on `receiver`'s thread once `future` has its
// result, unless `receiver` has been destroyed or `token` is stale by then.
// A future that ends without a result (cancelled, or its work threw)
// delivers nothing. Call on `receiver`'s thread.
template <typename T, typename OnResult>
void deliver(QFuture<T> future, QObject* receiver, Generation::Token token, OnResult onResult)
{
    Q_ASSERT(receiver && receiver->thread() == QThread::currentThread());
    // The watcher is the receiver's child: destroyed with it, it delivers nothing.
    auto* watcher = new QFutureWatcher<T>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver,
                     [watcher, token = std::move(token), onResult = std::move(onResult)]() mutable {
                         watcher->deleteLater();
                         if (!token.isCurrent())
                             return;
                         if constexpr (std::is_void_v<T>) {
                             if (!watcher->isCanceled())
                                 onResult();
                         } else {
                             if (watcher->future().resultCount() == 0)
                                 return;
                             onResult(watcher->result());
                         }
                     });
    watcher->setFuture(std::move(future));
}

// As above, for work whose every answer counts: nothing makes it stale.
// The one route for such answers (rather than QFuture::then with a context
// object, whose continuation Qt 6.4 hands a promise it may already have moved).
template <typename T, typename OnResult>
void deliver(QFuture<T> future, QObject* receiver, OnResult onResult)
{
    Generation own;   // no later request is ever begun on it
    deliver(std::move(future), receiver, own.next(), std::move(onResult));
}

// Runs `work` on `pool` and hands its result to `onResult` as deliver() does.
template <typename Work, typename OnResult>
void run(QThreadPool& pool, QObject* receiver, Generation::Token token, Work work, OnResult onResult)
{
    auto future = QtConcurrent::run(&pool, std::move(work));
    deliver(std::move(future), receiver, std::move(token), std::move(onResult));
}

// As above, on a pool of the list.
template <typename Work, typename OnResult>
void run(ThreadPools::Pool pool, QObject* receiver, Generation::Token token, Work work, OnResult onResult)
{
    run(ThreadPools::pool(pool), receiver, std::move(token), std::move(work), std::move(onResult));
}

} // namespace Async
