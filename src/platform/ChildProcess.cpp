/*
 * Runs one program through QProcess, with coroutines that wait for its start and its exit. The
 * folder, environment and error output must be set before start(), as QProcess applies them when
 * it launches. Stopping is polite first and forced after a grace period, and a cancel flag leads
 * to the same terminate() from whatever thread raises it. Destroying the object kills a program
 * that still runs.
 */
#include "platform/ChildProcess.h"

#include <QCoroFuture>
#include <QCoroProcess>
#include <QFuture>
#include <QPromise>
#include <QPointer>
#include <QProcessEnvironment>
#include <QTimer>

#include <mutex>

// What a cancel flag's callback reaches: the process while it exists. The
// callback may run on any thread, so it only posts the termination to the
// process's own thread, and only while the process is alive.
struct ChildProcess::CancelLink {
    // Guards owner, which the destructor clears while a callback on another thread may be reading
    // it.
    std::mutex mutex;
    ChildProcess* owner = nullptr;
};

ChildProcess::ChildProcess(const QString& program, const QStringList& arguments)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    // A program that reads its input meets the end of file at once instead of waiting for input
    // that never comes.
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // Set explicitly because setEnvironmentValue() reads this set back and adds to it; otherwise
    // the child would get only the added variables and none of the inherited ones.
    m_process->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
}

ChildProcess::~ChildProcess()
{
    // Done before the process goes away: a callback holding the lock finishes posting while
    // m_process still exists, and a later one finds no owner.
    if (m_cancelLink) {
        std::lock_guard lock(m_cancelLink->mutex);
        m_cancelLink->owner = nullptr;
    }
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(int(killGrace.count()));
    }
}

void ChildProcess::setWorkingDirectory(const QString& folder)
{
    m_process->setWorkingDirectory(folder);
}

void ChildProcess::setEnvironmentValue(const QString& name, const QString& value)
{
    QProcessEnvironment environment = m_process->processEnvironment();
    environment.insert(name, value);
    m_process->setProcessEnvironment(environment);
}

void ChildProcess::setErrorOutput(ErrorOutput output)
{
    switch (output) {
    case ErrorOutput::discarded:
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        m_process->setStandardErrorFile(QProcess::nullDevice());
        break;
    case ErrorOutput::merged:
        // Lifts the null device set in the constructor, which would swallow the errors before they
        // reach a channel.
        m_process->setStandardErrorFile(QString());
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        break;
    case ErrorOutput::separate:
        m_process->setStandardErrorFile(QString());
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        break;
    }
}

QCoro::Task<bool> ChildProcess::start()
{
    // A program that cannot be run leaves the starting state without ever
    // running. (Awaiting the signal itself would bind its private tag.)
    QPromise<void> settled;
    QFuture<void> settling = settled.future();
    settled.start();
    bool isSettled = false;
    const QMetaObject::Connection watch = QObject::connect(
        m_process.get(), &QProcess::stateChanged, m_process.get(), [&](QProcess::ProcessState state) {
            // The state changes again when the program exits, so the flag keeps the promise from
            // being finished twice.
            if (state != QProcess::Starting && !isSettled) {
                isSettled = true;
                settled.finish();
            }
        });
    m_process->start(QIODevice::ReadOnly);
    // A failure inside start() may already have left the starting state, and then there is nothing
    // to wait for.
    if (m_process->state() == QProcess::Starting)
        co_await settling;
    // The lambda refers to locals of this coroutine, so it must be disconnected before they end.
    QObject::disconnect(watch);
    co_return m_process->state() == QProcess::Running;
}

void ChildProcess::terminate(std::chrono::milliseconds grace)
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    QPointer<QProcess> process = m_process.get();
    // The process is the timer's context, so the timer is dropped with it. A program that exits
    // within the grace period is not killed.
    QTimer::singleShot(grace, m_process.get(), [process] {
        if (process && process->state() != QProcess::NotRunning)
            process->kill();
    });
}

void ChildProcess::terminateWhenCancelled(const CancelFlag& cancel)
{
    if (!m_cancelLink) {
        m_cancelLink = std::make_shared<CancelLink>();
        m_cancelLink->owner = this;
    }
    // Captures the shared link and not this object, so the flag may outlive the ChildProcess.
    cancel.onCancel([link = m_cancelLink] {
        std::lock_guard lock(link->mutex);
        if (!link->owner)
            return;
        ChildProcess* owner = link->owner;
        // Posted to the process's thread; dropped with the process if it goes first.
        QMetaObject::invokeMethod(
            owner->m_process.get(), [link] {
                ChildProcess* target = nullptr;
                {
                    // The owner is read again because it may have gone between posting and
                    // running. The lock is released before terminate() is called.
                    std::lock_guard lock(link->mutex);
                    target = link->owner;
                }
                if (target)
                    target->terminate();
            },
            Qt::QueuedConnection);
    });
}

QCoro::Task<> ChildProcess::exited()
{
    // A process that is not running would send no finished signal, and the unlimited wait below
    // would not end.
    if (m_process->state() == QProcess::NotRunning)
        co_return;
    auto coro = qCoro(*m_process);
    auto finished = coro.waitForFinished(-1);
    co_await finished;
}

bool ChildProcess::isRunning() const
{
    return m_process->state() != QProcess::NotRunning;
}
