#pragma once

#include "support/concurrency/CancelFlag.h"

#include <QCoroTask>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

// One external program run from an argument list, never through a shell.
// The program, its arguments and its working folder reach the system as the
// file system's bytes (`Paths::encoded`), so names outside UTF-8 arrive intact.
// Standard input is the null device; standard output is read through
// `process()`, and standard error is discarded unless asked for. Stopping sends SIGTERM and, when the program is
// still running after a grace period, SIGKILL. Lives on the thread that made
// it, which must run an event loop.
class ChildProcess {
public:
    static constexpr std::chrono::milliseconds killGrace{2000};

    // Where the program's standard error goes.
    enum class ErrorOutput : quint8 {
        discarded,
        // Into standard output, interleaved as it arrives.
        merged,
        // Its own channel, read through `process().readAllStandardError()`.
        separate,
    };

    ChildProcess(const QString& program, const QStringList& arguments);
    // A program still running is killed and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void setWorkingDirectory(const QString& folder);
    // Adds (or replaces) one variable of the environment the program inherits.
    void setEnvironmentValue(const QString& name, const QString& value);
    // Before `start`.
    void setErrorOutput(ErrorOutput output);

    // Launches the program; false when it could not be started.
    QCoro::Task<bool> start();

    // Asks the program to end (SIGTERM), and kills it after `grace`.
    void terminate(std::chrono::milliseconds grace = killGrace);

    // Terminates the program when `cancel` is raised, from any thread.
    void terminateWhenCancelled(const CancelFlag& cancel);

    // Returns once the program is no longer running; cancelling the waiting
    // coroutine's owner does not end the wait early.
    QCoro::Task<> exited();

    bool isRunning() const;
    QProcess& process() { return *m_process; }

private:
    struct CancelLink;
    struct ExactLaunch;
    void prepareExactLaunch();

    std::unique_ptr<QProcess> m_process;
    std::shared_ptr<CancelLink> m_cancelLink;
    QString m_workingDirectory;
    QList<std::pair<QByteArray, QByteArray>> m_environmentValues;
    std::unique_ptr<ExactLaunch> m_exactLaunch;
};
