#pragma once

#include "support/concurrency/ThreadPools.h"

#include <QSemaphore>
#include <QThreadPool>

// Keeps every thread of one of the program's pools busy from its making
// until `release` (or its end), so that work started meanwhile waits in the
// pool's queue however fast or loaded the machine is.
class HeldPool {
public:
    explicit HeldPool(ThreadPools::Pool which)
        : m_pool(ThreadPools::pool(which))
        , m_threads(m_pool.maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i) {
            m_pool.start([this] {
                m_started.release();
                m_release.acquire();
                m_left.release();
            });
        }
        m_started.acquire(m_threads);
    }
    ~HeldPool() { release(); }
    HeldPool(const HeldPool&) = delete;
    HeldPool& operator=(const HeldPool&) = delete;

    void release()
    {
        if (m_held) {
            m_held = false;
            m_release.release(m_threads);
            // Every thread is out of this object's semaphores before it can go.
            m_left.acquire(m_threads);
        }
    }
    QThreadPool& pool() { return m_pool; }

private:
    QThreadPool& m_pool;
    const int m_threads;
    QSemaphore m_started;
    QSemaphore m_release;
    QSemaphore m_left;
    bool m_held = true;
};
