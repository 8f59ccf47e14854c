#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// Processes events until `done()` holds or the deadline passes; returns done().
// For waiting on events the kernel or a worker thread delivers, not for timing.
template <typename Predicate>
bool waitUntil(Predicate done, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

// Processes the events that are pending now and those arriving within a short grace period.
inline void drainEvents(int graceMs = 200)
{
    QDeadlineTimer deadline(graceMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}
