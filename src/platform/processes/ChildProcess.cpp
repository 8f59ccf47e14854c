#include "platform/processes/ChildProcess.h"

#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QCoroProcess>
#include <QFuture>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtConcurrentRun>

#include <algorithm>
#include <mutex>
#include <vector>

#include <unistd.h>

// What a cancel flag's callback reaches: the process while it exists. The
// callback may run on any thread, so it only posts the termination to the
// process's own thread, and only while the process is alive.
struct ChildProcess::CancelLink {
    std::mutex mutex;
    ChildProcess* owner = nullptr;
};

// The bytes of a launch that Qt would pass lossily: the child enters the
// folder and starts the program itself. Everything is made before the fork;
// the child only calls chdir and execve.
struct ChildProcess::ExactLaunch {
    QByteArray folder;
    QList<QByteArray> texts; // the program and its arguments, then the environment
    std::vector<char*> argv;
    std::vector<char*> envp;

    void exec() const
    {
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0)
            ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        // Not started: Qt's own attempt with the same program fails the same
        // way and reports why.
    }
};

// A start under way on the pool: the started process waits here for the
// thread that asked for it, unless that thread's `ChildProcess` went first,
// and then the pool thread stops the program itself.
struct ChildProcess::Launch {
    std::mutex mutex;
    bool abandoned = false;
    QProcess* started = nullptr;
    // Whether the program ran: by the time its process is back, it may have ended already.
    bool ran = false;
};

ChildProcess::ChildProcess(const QString& program, const QStringList& arguments)
    : m_process(std::make_unique<QProcess>())
{
    m_settings.program = program;
    m_settings.arguments = arguments;
    m_settings.environment = QProcessEnvironment::systemEnvironment();
    m_process->setProgram(program);
    m_process->setArguments(arguments);
}

ChildProcess::~ChildProcess()
{
    if (m_cancelLink) {
        std::lock_guard lock(m_cancelLink->mutex);
        m_cancelLink->owner = nullptr;
    }
    if (m_launch) {
        std::lock_guard lock(m_launch->mutex);
        m_launch->abandoned = true;
        if (QProcess* started = std::exchange(m_launch->started, nullptr))
            m_process.reset(started);
    }
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(int(killGrace.count()));
    }
}

void ChildProcess::setWorkingDirectory(const QString& folder)
{
    m_settings.workingDirectory = folder;
}

void ChildProcess::setEnvironmentValue(const QString& name, const QString& value)
{
    m_settings.environmentValues.append({name.toUtf8(), value.toUtf8()});
    m_settings.environment.insert(name, value);
}

void ChildProcess::setErrorOutput(ErrorOutput output)
{
    m_settings.errorOutput = output;
}

std::unique_ptr<ChildProcess::ExactLaunch> ChildProcess::exactLaunch(const Settings& settings)
{
    // Qt writes every text as UTF-8, which turns the bytes of a name outside
    // UTF-8 (held as U+DC80…U+DCFF, see `Paths`) into replacement characters.
    const auto isExact = [](const QString& text) { return text.toUtf8() == Paths::encoded(text); };
    if (isExact(settings.program) && isExact(settings.workingDirectory)
        && std::all_of(settings.arguments.begin(), settings.arguments.end(), isExact))
        return nullptr;
    QString program = settings.program;
    if (!program.contains(u'/'))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty())
        return nullptr; // Qt reports it

    auto launch = std::make_unique<ExactLaunch>();
    launch->folder = Paths::encoded(settings.workingDirectory);
    launch->texts.append(Paths::encoded(program));
    for (const QString& argument : settings.arguments)
        launch->texts.append(Paths::encoded(argument));
    const qsizetype argumentCount = launch->texts.size();
    const QList<std::pair<QByteArray, QByteArray>>& values = settings.environmentValues;
    // The environment as it is, with this process's own values in place.
    for (char** entry = environ; entry && *entry; ++entry) {
        const QByteArray variable(*entry);
        const QByteArray name = variable.left(variable.indexOf('='));
        const bool replaced = std::any_of(values.begin(), values.end(), [&](const auto& value) { return value.first == name; });
        if (!replaced)
            launch->texts.append(variable);
    }
    // Each name once, with its last value.
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto& [name, value] = values.at(i);
        const bool setAgain = std::any_of(values.begin() + i + 1, values.end(),
                                          [&](const auto& other) { return other.first == name; });
        if (!setAgain)
            launch->texts.append(name + '=' + value);
    }

    for (qsizetype i = 0; i < launch->texts.size(); ++i) {
        char* text = launch->texts[i].data();
        (i < argumentCount ? launch->argv : launch->envp).push_back(text);
    }
    launch->argv.push_back(nullptr);
    launch->envp.push_back(nullptr);
    return launch;
}

void ChildProcess::launch(const std::shared_ptr<Launch>& launch, const Settings& settings,
                          const std::shared_ptr<ExactLaunch>& exact, QThread* owner)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(settings.program);
    process->setArguments(settings.arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessEnvironment(settings.environment);
    switch (settings.errorOutput) {
    case ErrorOutput::discarded:
        process->setStandardErrorFile(QProcess::nullDevice());
        break;
    case ErrorOutput::merged:
        process->setProcessChannelMode(QProcess::MergedChannels);
        break;
    case ErrorOutput::separate:
        break;
    }
    if (exact)
        process->setChildProcessModifier([exact = exact.get()] { exact->exec(); });
    else
        process->setWorkingDirectory(settings.workingDirectory);
    // The child enters its folder before it runs the program, and the start
    // waits for that: here, not on the thread that asked.
    process->start(QIODevice::ReadOnly);
    const bool ran = process->waitForStarted(-1);

    std::unique_lock lock(launch->mutex);
    if (launch->abandoned) {
        lock.unlock();
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(int(killGrace.count()));
        }
        return;
    }
    // Its notifiers go along and watch the child from the asking thread's event loop.
    process->moveToThread(owner);
    launch->started = process.release();
    launch->ran = ran;
}

QCoro::Task<bool> ChildProcess::start()
{
    if (m_launch || m_process->state() != QProcess::NotRunning)
        co_return false;
    auto launch = std::make_shared<Launch>();
    m_launch = launch;
    // Made here, from this thread's view of the environment.
    std::shared_ptr<ExactLaunch> exact = exactLaunch(m_settings);
    QFuture<void> launching = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                                [launch, settings = m_settings, exact, owner = QThread::currentThread()] {
                                                    ChildProcess::launch(launch, settings, exact, owner);
                                                });
    co_await launching;
    bool ran = false;
    {
        std::lock_guard lock(launch->mutex);
        if (QProcess* started = std::exchange(launch->started, nullptr))
            m_process.reset(started);
        ran = launch->ran;
    }
    m_launch.reset();
    co_return ran;
}

void ChildProcess::terminate(std::chrono::milliseconds grace)
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    QPointer<QProcess> process = m_process.get();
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
