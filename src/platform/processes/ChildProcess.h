#pragma once

#include "support/concurrency/CancelFlag.h"

#include <QCoroTask>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <utility>

class QThread;

// One external program run from an argument list, never through a shell.
// The program, its arguments and its working folder reach the system as the
// file system's bytes (`Paths::encoded`), so names outside UTF-8 arrive intact.
// Standard input is the null device; standard output is read through
// `process()`, and standard error is discarded unless asked for. Stopping sends SIGTERM and, when the program is
// still running after a grace period, SIGKILL. Lives on the thread that made
// it, which must run an event loop.
//
// The program is started from a thread of the pool "File system waits": a
// start waits until the child has entered its working folder and executed
// the program, and a folder on a share that stops answering holds the child's
// `chdir`, and so the start, for as long as the share is away. The running
// process then comes back to the thread that called `start`.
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

    // Launches the program from a pool thread; false when it could not be
    // started. `process()` is the started process from then on (its error
    // string says why a start failed).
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
    struct Launch;

    // What the start needs, copied to the pool thread that starts the program.
    struct Settings {
        QString program;
        QStringList arguments;
        QString workingDirectory;
        QProcessEnvironment environment;
        QList<std::pair<QByteArray, QByteArray>> environmentValues;
        ErrorOutput errorOutput = ErrorOutput::discarded;
    };
    static std::unique_ptr<ExactLaunch> exactLaunch(const Settings& settings);
    static void launch(const std::shared_ptr<Launch>& launch, const Settings& settings,
                       const std::shared_ptr<ExactLaunch>& exact, QThread* owner);

    // Not started until `start`, and then the process the pool started.
    std::unique_ptr<QProcess> m_process;
    std::shared_ptr<CancelLink> m_cancelLink;
    std::shared_ptr<Launch> m_launch; // while a start is under way
    Settings m_settings;
};
