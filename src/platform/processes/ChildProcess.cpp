#include "platform/processes/ChildProcess.h"

#include "support/Paths.h"

#include <QCoroFuture>
#include <QCoroProcess>
#include <QFuture>
#include <QPromise>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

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

ChildProcess::ChildProcess(const QString& program, const QStringList& arguments)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
}

ChildProcess::~ChildProcess()
{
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
    m_workingDirectory = folder;
    m_process->setWorkingDirectory(folder);
}

void ChildProcess::setEnvironmentValue(const QString& name, const QString& value)
{
    m_environmentValues.append({name.toUtf8(), value.toUtf8()});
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
        m_process->setStandardErrorFile(QString());
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        break;
    case ErrorOutput::separate:
        m_process->setStandardErrorFile(QString());
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        break;
    }
}

void ChildProcess::prepareExactLaunch()
{
    // Qt writes every text as UTF-8, which turns the bytes of a name outside
    // UTF-8 (held as U+DC80…U+DCFF, see `Paths`) into replacement characters.
    const auto isExact = [](const QString& text) { return text.toUtf8() == Paths::encoded(text); };
    const QStringList arguments = m_process->arguments();
    if (isExact(m_process->program()) && isExact(m_workingDirectory) && std::all_of(arguments.begin(), arguments.end(), isExact))
        return;
    QString program = m_process->program();
    if (!program.contains(u'/'))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty())
        return; // Qt reports it

    auto launch = std::make_unique<ExactLaunch>();
    launch->folder = Paths::encoded(m_workingDirectory);
    launch->texts.append(Paths::encoded(program));
    for (const QString& argument : arguments)
        launch->texts.append(Paths::encoded(argument));
    const qsizetype argumentCount = launch->texts.size();
    // The environment as it is, with this process's own values in place.
    for (char** entry = environ; entry && *entry; ++entry) {
        const QByteArray variable(*entry);
        const QByteArray name = variable.left(variable.indexOf('='));
        const bool replaced = std::any_of(m_environmentValues.begin(), m_environmentValues.end(),
                                          [&](const auto& value) { return value.first == name; });
        if (!replaced)
            launch->texts.append(variable);
    }
    // Each name once, with its last value.
    for (qsizetype i = 0; i < m_environmentValues.size(); ++i) {
        const auto& [name, value] = m_environmentValues.at(i);
        const bool setAgain = std::any_of(m_environmentValues.begin() + i + 1, m_environmentValues.end(),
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

    m_process->setWorkingDirectory(QString());
    m_process->setChildProcessModifier([exact = launch.get()] { exact->exec(); });
    m_exactLaunch = std::move(launch);
}

QCoro::Task<bool> ChildProcess::start()
{
    prepareExactLaunch();
    // A program that cannot be run leaves the starting state without ever
    // running. (Awaiting the signal itself would bind its private tag.)
    QPromise<void> settled;
    QFuture<void> settling = settled.future();
    settled.start();
    bool isSettled = false;
    const QMetaObject::Connection watch = QObject::connect(
        m_process.get(), &QProcess::stateChanged, m_process.get(), [&](QProcess::ProcessState state) {
            if (state != QProcess::Starting && !isSettled) {
                isSettled = true;
                settled.finish();
            }
        });
    m_process->start(QIODevice::ReadOnly);
    if (m_process->state() == QProcess::Starting)
        co_await settling;
    QObject::disconnect(watch);
    co_return m_process->state() == QProcess::Running;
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
