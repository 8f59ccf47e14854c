// Finding git, running it with the fixed prefix and environment, and tidying
// its error text.
#include "services/git/Git.h"
#include "services/git/GitProcess.h"
#include "services/git/GitReadOverrides.h"
#include "support/NameText.h"
#include "support/Paths.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <expected>
#include <limits>
#include <memory>
#include <mutex>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const QString gitNotInstalled = QStringLiteral("git isn't installed");
const QString gitGaveNoReason = QStringLiteral("git didn't say why.");

// PATH as execvp takes it when the environment has none.
const QString defaultSearchPath = QStringLiteral("/usr/local/bin:/usr/bin:/bin");

// The most of a run's standard error kept apart.
constexpr qsizetype keptErrorBytes = 64 * 1024;

// How often git's end is looked for where the kernel has no process descriptors.
constexpr int exitPollMilliseconds = 10;
// Bytes asked for by each read of git's output.
constexpr qsizetype gitReadChunk = 64 * 1024;

// Strings as execve takes them: a null-terminated list of pointers into
// storage that lives as long as the list.
class CStrings {
public:
    explicit CStrings(std::vector<QByteArray> strings)
        : m_strings(std::move(strings))
    {
        m_pointers.reserve(m_strings.size() + 1);
        for (QByteArray& string : m_strings)
            m_pointers.push_back(string.data());
        m_pointers.push_back(nullptr);
    }
    CStrings(const CStrings&) = delete;
    CStrings& operator=(const CStrings&) = delete;
    CStrings(CStrings&&) = default; // the strings' bytes stay where the pointers point
    char* const* data() const { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_strings;
    std::vector<char*> m_pointers;
};

// The name of an environment entry "NAME=VALUE", as its bytes.
QByteArrayView entryName(QByteArrayView entry)
{
    const qsizetype equals = entry.indexOf('=');
    return equals < 0 ? entry : entry.first(equals);
}

// Puts `settings` into git's environment `entries` after the settings the
// environment holds already (an inherited GIT_CONFIG_COUNT and its keys and
// values stay as they are). Fails when the inherited count is not a number,
// which git itself would refuse.
std::expected<void, QString> addConfigSettings(std::vector<QByteArray>& entries,
                                               const QList<GitProcess::ConfigSetting>& settings)
{
    if (settings.isEmpty())
        return {};
    static const QByteArray countName = QByteArrayLiteral("GIT_CONFIG_COUNT");
    qulonglong first = 0;
    for (const QByteArray& entry : entries) {
        if (entryName(entry) != countName)
            continue;
        // Read as git reads it.
        const QByteArray inherited = entry.sliced(countName.size() + 1);
        char* end = nullptr;
        errno = 0;
        first = std::strtoul(inherited.constData(), &end, 10);
        if (*end != '\0' || errno != 0 || first > qulonglong(std::numeric_limits<int>::max()) - qulonglong(settings.size()))
            return std::unexpected(QStringLiteral("git wasn't run: GIT_CONFIG_COUNT isn't a number"));
        break;
    }
    QSet<QByteArray> written{countName};
    std::vector<QByteArray> added;
    for (qsizetype i = 0; i < settings.size(); ++i) {
        const QByteArray index = QByteArray::number(first + qulonglong(i));
        const QByteArray key = "GIT_CONFIG_KEY_" + index;
        const QByteArray value = "GIT_CONFIG_VALUE_" + index;
        written << key << value;
        added.push_back(key + '=' + settings[i].key);
        added.push_back(value + '=' + settings[i].value);
    }
    added.push_back(countName + '=' + QByteArray::number(first + qulonglong(settings.size())));
    std::erase_if(entries, [&](const QByteArray& entry) { return written.contains(entryName(entry).toByteArray()); });
    entries.insert(entries.end(), added.begin(), added.end());
    return {};
}

// git's environment: this process's own with the fixed entries of
// `GitProcess::environment` and the launch's settings. Entries it leaves as
// they are keep their exact bytes (a home folder's name need not be UTF-8),
// and so do the settings' keys and values.
std::expected<CStrings, QString> gitEnvironment(const GitProcess::Launch& launch)
{
    const QList<GitProcess::ConfigSetting>& settings = launch.settings;
    const QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    const QProcessEnvironment wanted = GitProcess::environment(inherited, launch.kind, launch.workTree);
    std::vector<QByteArray> entries;
    QSet<QString> written;
    for (char** entry = environ; *entry; ++entry) {
        const QByteArray raw(*entry);
        const qsizetype equals = raw.indexOf('=');
        if (equals <= 0)
            continue;
        const QString name = QString::fromLocal8Bit(raw.first(equals));
        if (written.contains(name) || !wanted.contains(name))
            continue; // a repeated or a removed entry
        written.insert(name);
        const QString value = wanted.value(name);
        if (value == QString::fromLocal8Bit(raw.sliced(equals + 1)))
            entries.push_back(raw);
        else
            entries.push_back(Paths::encoded(name) + '=' + Paths::encoded(value));
    }
    for (const QString& name : wanted.keys()) {
        if (!written.contains(name))
            entries.push_back(Paths::encoded(name) + '=' + Paths::encoded(wanted.value(name)));
    }
    if (const std::expected<void, QString> added = addConfigSettings(entries, settings); !added)
        return std::unexpected(added.error());
    return CStrings(std::move(entries));
}

// The descriptor that becomes readable once `pid` has ended; -1 where the
// kernel has none.
int processDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0)); // close-on-exec by itself
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Wakes a run's wait when its flag is raised, from whichever thread raises
// it. The flag keeps its callback after the run; the descriptor is closed
// under the lock, so a late raise writes to nothing.
class CancelWake {
public:
    // None when the run has no flag or no descriptor can be made.
    static std::shared_ptr<CancelWake> attach(const CancelFlag* cancel)
    {
        if (!cancel)
            return nullptr;
        const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (fd < 0)
            return nullptr;
        auto wake = std::make_shared<CancelWake>(fd);
        cancel->onCancel([wake] { wake->raise(); });
        return wake;
    }
    explicit CancelWake(int fd) : m_fd(fd) {}
    ~CancelWake() { close(); }
    CancelWake(const CancelWake&) = delete;
    CancelWake& operator=(const CancelWake&) = delete;

    int descriptor() const { return m_fd; }
    void close()
    {
        const std::lock_guard lock(m_mutex);
        closeDescriptor(m_fd);
    }

private:
    void raise()
    {
        const std::lock_guard lock(m_mutex);
        if (m_fd >= 0)
            (void)::eventfd_write(m_fd, 1);
    }
    std::mutex m_mutex;
    int m_fd;
};

// A descriptor above standard input, output and error (a process whose own
// were closed could be handed one of them), close-on-exec.
int aboveStandardStreams(int fd)
{
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

// The reading gits running now, so that the program's quit can stop them.
// A process is listed from its start until just before it is reaped: a pid
// killed from the list is always still ours.
struct ReadingGits {
    std::mutex mutex;
    bool stopped = false;
    QSet<pid_t> running;
};

ReadingGits& readingGits()
{
    static ReadingGits* const gits = new ReadingGits; // kept for the life of the process
    return *gits;
}

QString quittingMessage()
{
    return QStringLiteral("git wasn't run: the program is quitting");
}

std::atomic<qint64> readingLimitMilliseconds{
    std::chrono::duration_cast<std::chrono::milliseconds>(GitProcess::readingTimeLimit).count()};

// One git process, from its start to its reaping: started by `spawnGit`
// with posix_spawn (the vfork way: nothing of this big process is copied)
// with standard input on the null device, its output on a pipe, its errors
// where the launch says (kept apart: in a memory file), and no other
// descriptor of ours; then waited for by `waitForGit`, on the same thread.
struct SpawnedGit {
    GitProcess::Execution execution;
    pid_t pid = 0;
    int output = -1;
    int errorFile = -1;
    int processFd = -1;
    std::shared_ptr<CancelWake> wake;
    bool listed = false; // in `readingGits`
};

SpawnedGit spawnGit(const QString& executable, const QStringList& arguments, const GitProcess::Launch& launch,
                    const CStrings& envp)
{
    using GitProcess::ErrorStream;
    SpawnedGit git;
    GitProcess::Execution& execution = git.execution;
    if (launch.cancel && launch.cancel->isCancelled())
        return git;
    if (launch.kind == GitProcess::RunKind::reading) {
        ReadingGits& gits = readingGits();
        const std::lock_guard lock(gits.mutex);
        if (gits.stopped) {
            execution.error = quittingMessage();
            return git;
        }
    }

    const QByteArray program = Paths::encoded(executable);
    std::vector<QByteArray> argumentBytes;
    argumentBytes.reserve(size_t(arguments.size()) + 3);
    argumentBytes.push_back(program);
    if (!launch.workTree.isEmpty()) {
        argumentBytes.push_back(QByteArrayLiteral("-C"));
        argumentBytes.push_back(Paths::encoded(launch.workTree));
    }
    for (const QString& argument : arguments)
        argumentBytes.push_back(Paths::encoded(argument));
    const CStrings argv(std::move(argumentBytes));

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        execution.error = qt_error_string(errno);
        return git;
    }
    int output = aboveStandardStreams(ends[0]);
    int input = aboveStandardStreams(ends[1]);
    if (output < 0 || input < 0) {
        execution.error = qt_error_string(errno);
        closeDescriptor(output);
        closeDescriptor(input);
        return git;
    }

    int errorFile = -1;
    if (launch.errors == ErrorStream::apart) {
        errorFile = aboveStandardStreams(::memfd_create("git-errors", MFD_CLOEXEC));
        if (errorFile < 0) {
            execution.error = qt_error_string(errno);
            closeDescriptor(output);
            closeDescriptor(input);
            return git;
        }
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, input, STDOUT_FILENO);
    switch (launch.errors) {
    case ErrorStream::merged: posix_spawn_file_actions_adddup2(&actions, input, STDERR_FILENO); break;
    case ErrorStream::discarded: posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0); break;
    case ErrorStream::apart: posix_spawn_file_actions_adddup2(&actions, errorFile, STDERR_FILENO); break;
    }
    // Whatever else is open here, close-on-exec or not, stays with us.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE); // git stops as in a terminal when its reader goes
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failure = ::posix_spawn(&pid, program.constData(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    closeDescriptor(input);
    if (failure != 0) {
        closeDescriptor(output);
        closeDescriptor(errorFile);
        execution.error = qt_error_string(failure);
        return git;
    }
    execution.started = true;
    git.pid = pid;
    git.output = output;
    git.errorFile = errorFile;
    ::fcntl(output, F_SETFL, ::fcntl(output, F_GETFL) | O_NONBLOCK);
    git.processFd = processDescriptor(pid);
    // Where no descriptor can be made, the flag is looked at between short waits.
    git.wake = CancelWake::attach(launch.cancel);
    if (launch.kind == GitProcess::RunKind::reading) {
        ReadingGits& gits = readingGits();
        const std::lock_guard lock(gits.mutex);
        // Started as the quit stopped the others: it goes the same way.
        if (gits.stopped)
            ::kill(pid, SIGKILL);
        gits.running.insert(pid);
        git.listed = true;
    }
    return git;
}

// Waits for `git` to exit and reaps it. The pipe is read while git runs and
// once more when it has ended, so a child of git that keeps the pipe open (a
// shared ssh connection) does not hold the run. A raised cancel flag wakes
// the wait and kills git at once; the run then gives no output and status
// -1. At the launch's deadline git is killed too, and the run fails with
// `timeLimitMessage()`.
GitProcess::Execution waitForGit(SpawnedGit& git, const GitProcess::Launch& launch)
{
    GitProcess::Execution& execution = git.execution;
    if (!execution.started)
        return std::move(execution);
    const CancelFlag* cancel = launch.cancel;
    const pid_t pid = git.pid;
    int waitStatus = 0;
    // Whether git has ended, without reaping it (the pid stays ours).
    const auto hasEnded = [&] {
        siginfo_t info{};
        for (;;) {
            if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
                return info.si_pid != 0;
            if (errno != EINTR)
                return true; // not ours to wait for any more
        }
    };
    const auto reap = [&] {
        if (git.listed) {
            ReadingGits& gits = readingGits();
            const std::lock_guard lock(gits.mutex);
            gits.running.remove(pid);
            git.listed = false;
        }
        for (;;) {
            const pid_t reaped = ::waitpid(pid, &waitStatus, 0);
            if (reaped < 0 && errno == EINTR)
                continue;
            if (reaped < 0) // not ours to wait for any more: count it as killed
                waitStatus = SIGKILL;
            return;
        }
    };
    const auto finish = [&] {
        closeDescriptor(git.output);
        closeDescriptor(git.processFd);
        if (git.wake)
            git.wake->close();
        if (git.errorFile >= 0) {
            execution.errors.resize(keptErrorBytes);
            const ssize_t got = ::pread(git.errorFile, execution.errors.data(), size_t(keptErrorBytes), 0);
            execution.errors.resize(std::max<ssize_t>(got, 0));
            closeDescriptor(git.errorFile);
        }
    };
    const auto stop = [&] {
        ::kill(pid, SIGKILL);
        reap();
        finish();
    };
    // Whether the launch's `take` wants no more output.
    bool satisfied = false;
    // Reads what the pipe holds now; true at its end. Output read for `take`
    // is handed over a chunk at a time, and reading stops once it wants no more.
    const auto drain = [&] {
        for (;;) {
            const qsizetype at = execution.output.size();
            execution.output.resize(at + gitReadChunk);
            const ssize_t got = ::read(git.output, execution.output.data() + at, size_t(gitReadChunk));
            const int readError = errno;
            execution.output.resize(at + std::max<ssize_t>(got, 0));
            if (got > 0 && launch.take) {
                satisfied = !launch.take(execution.output);
                execution.output.resize(0);
                if (satisfied)
                    return false;
            }
            if (got > 0)
                continue;
            if (got < 0 && readError == EINTR)
                continue;
            return got == 0 || readError != EAGAIN;
        }
    };

    bool pipeOpen = true;
    for (;;) {
        pollfd watched[3];
        nfds_t count = 0;
        if (pipeOpen)
            watched[count++] = {git.output, POLLIN, 0};
        const nfds_t exitSlot = count;
        if (git.processFd >= 0)
            watched[count++] = {git.processFd, POLLIN, 0};
        if (git.wake)
            watched[count++] = {git.wake->descriptor(), POLLIN, 0};
        const bool polled = git.processFd < 0 || (cancel && !git.wake);
        int timeout = polled ? exitPollMilliseconds : -1;
        if (launch.deadline) {
            using namespace std::chrono;
            const auto left = duration_cast<milliseconds>(*launch.deadline - steady_clock::now()) + milliseconds(1);
            const int capped = int(std::clamp<qint64>(left.count(), 0, std::numeric_limits<int>::max()));
            timeout = timeout < 0 ? capped : std::min(timeout, capped);
        }
        if (::poll(watched, count, timeout) < 0 && errno != EINTR && errno != EAGAIN) {
            // The descriptors can't be waited on: git's end is polled for.
            closeDescriptor(git.processFd);
        }
        if (pipeOpen && drain())
            pipeOpen = false;
        if (cancel && cancel->isCancelled()) {
            stop();
            execution.output.clear();
            return std::move(execution);
        }
        if (satisfied) {
            stop();
            execution.status = 0;
            return std::move(execution);
        }
        if (launch.enough && launch.enough(execution.output)) {
            stop();
            execution.output.truncate(execution.output.lastIndexOf('\n') + 1);
            execution.status = 0;
            return std::move(execution);
        }
        const bool ended = git.processFd >= 0 ? (watched[exitSlot].revents & (POLLIN | POLLHUP)) != 0 : hasEnded();
        if (ended) {
            reap();
            // Everything git wrote before its end is in the pipe now.
            if (pipeOpen)
                drain();
            break;
        }
        if (launch.deadline && std::chrono::steady_clock::now() >= *launch.deadline) {
            stop();
            execution.output.clear();
            execution.status = -1;
            execution.timedOut = true;
            execution.error = GitProcess::timeLimitMessage();
            return std::move(execution);
        }
    }
    finish();
    if (WIFEXITED(waitStatus))
        execution.status = WEXITSTATUS(waitStatus);
    else
        execution.status = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : -1;
    return std::move(execution);
}

// Starts one git for each list of arguments, then waits for each in turn.
std::vector<GitProcess::Execution> executeAll(const QString& executable, const QList<QStringList>& argumentLists,
                                              const GitProcess::Launch& launch)
{
    std::vector<GitProcess::Execution> executions(size_t(argumentLists.size()));
    if (launch.cancel && launch.cancel->isCancelled())
        return executions;
    const std::expected<CStrings, QString> environment = gitEnvironment(launch);
    if (!environment) {
        for (GitProcess::Execution& execution : executions)
            execution.error = environment.error();
        return executions;
    }
    std::vector<SpawnedGit> spawned;
    spawned.reserve(executions.size());
    for (const QStringList& arguments : argumentLists)
        spawned.push_back(spawnGit(executable, arguments, launch, *environment));
    for (size_t i = 0; i < spawned.size(); ++i)
        executions[i] = waitForGit(spawned[i], launch);
    return executions;
}

GitProcess::Execution executeGit(const QString& executable, const QStringList& arguments,
                                 const GitProcess::Launch& launch)
{
    std::vector<GitProcess::Execution> executions = executeAll(executable, {arguments}, launch);
    return std::move(executions.front());
}

bool isGitBlank(QChar character)
{
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

QStringView trimmedGitBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isGitBlank(text[start]))
        ++start;
    while (end > start && isGitBlank(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

} // namespace

namespace GitProcess {

std::optional<QString> findExecutable(const QString& searchPath)
{
    for (const QString& folder : searchPath.split(u':', Qt::SkipEmptyParts)) {
        if (!folder.startsWith(u'/'))
            continue;
        const QFileInfo candidate(QDir::cleanPath(folder + QStringLiteral("/git")));
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.filePath();
    }
    return std::nullopt;
}

QProcessEnvironment environment(QProcessEnvironment inherited, RunKind kind, const QString& workTree)
{
    inherited.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    inherited.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    inherited.insert(QStringLiteral("GIT_EDITOR"), QStringLiteral("true"));
    // git's messages as the program reads them, whatever the user's language.
    inherited.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    inherited.remove(QStringLiteral("LANGUAGE"));
    if (!inherited.contains(QStringLiteral("GIT_SSH_COMMAND")))
        inherited.insert(QStringLiteral("GIT_SSH_COMMAND"), QStringLiteral("ssh -o BatchMode=yes -o ConnectTimeout=20"));
    if (kind == RunKind::reading) {
        inherited.remove(QStringLiteral("GIT_CONFIG"));
        inherited.insert(QStringLiteral("GIT_NO_LAZY_FETCH"), QStringLiteral("1"));
    }
    // The folder's parent, where git stops looking ("/" for a folder just
    // below it). git reads the list as paths joined by ":", so a parent whose
    // path holds one can't be named: there the check of the working tree
    // git found (`foreignWorkTree`) stands alone.
    if (workTree.startsWith(u'/') && workTree != QLatin1String("/")) {
        const QString parent = Paths::parent(workTree);
        if (!parent.contains(u':'))
            inherited.insert(QStringLiteral("GIT_CEILING_DIRECTORIES"), parent);
    }
    return inherited;
}

std::chrono::milliseconds readingTimeLimitInForce()
{
    return std::chrono::milliseconds(readingLimitMilliseconds.load());
}

void setReadingTimeLimit(std::chrono::milliseconds limit)
{
    readingLimitMilliseconds.store(limit.count());
}

QString timeLimitMessage()
{
    const qint64 seconds = std::max<qint64>(1, (readingTimeLimitInForce().count() + 999) / 1000);
    return QStringLiteral("git was stopped: it didn’t answer within ") + QString::number(seconds)
        + (seconds == 1 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
}

Execution execute(const QString& executable, const QStringList& arguments, const Launch& launch)
{
    return executeGit(executable, arguments, launch);
}

std::vector<Execution> executeTogether(const QString& executable, const QList<QStringList>& argumentLists,
                                       const Launch& launch)
{
    return executeAll(executable, argumentLists, launch);
}

void stopReadingRuns()
{
    ReadingGits& gits = readingGits();
    const std::lock_guard lock(gits.mutex);
    gits.stopped = true;
    for (const pid_t pid : std::as_const(gits.running))
        ::kill(pid, SIGKILL);
}

void resumeReadingRuns()
{
    ReadingGits& gits = readingGits();
    const std::lock_guard lock(gits.mutex);
    gits.stopped = false;
}

bool readingRunsStopped()
{
    ReadingGits& gits = readingGits();
    const std::lock_guard lock(gits.mutex);
    return gits.stopped;
}

QString foreignWorkTreeMessage(const QString& folder)
{
    return QStringLiteral("its working tree is another folder: ") + NameText::singleLine(folder);
}

std::optional<QString> foreignWorkTree(QByteArrayView revParseOutput)
{
    if (revParseOutput.startsWith("true\n\n"))
        return std::nullopt;
    QByteArrayView rest = revParseOutput;
    if (rest.endsWith('\n'))
        rest.chop(1);
    return foreignWorkTreeMessage(Paths::decoded(rest.sliced(rest.lastIndexOf('\n') + 1).toByteArray()));
}

OutputLimit hunkLineLimit(int lines)
{
    struct Count {
        qsizetype scanned = 0;
        bool inHunk = false;
        int lines = 0;
    };
    auto count = std::make_shared<Count>();
    return [count, lines](QByteArrayView output) {
        for (;;) {
            const qsizetype end = output.indexOf('\n', count->scanned);
            if (end < 0)
                return false;
            const QByteArrayView line = output.sliced(count->scanned, end - count->scanned);
            count->scanned = end + 1;
            if (line.startsWith("diff --git "))
                count->inHunk = false;
            else if (line.startsWith("@@"))
                count->inHunk = true;
            else if (count->inHunk && ++count->lines >= lines)
                return true;
        }
    };
}

std::optional<QString> userRunRefusal(const QString& executable, const QString& root, const CancelFlag* cancel)
{
    Launch checking;
    checking.workTree = root;
    checking.cancel = cancel;
    checking.deadline = std::chrono::steady_clock::now() + readingTimeLimitInForce();
    const Execution checked = execute(executable,
                                      {QStringLiteral("rev-parse"), QStringLiteral("--is-inside-work-tree"),
                                       QStringLiteral("--show-cdup"), QStringLiteral("--show-toplevel")},
                                      checking);
    // A check the quit stopped, or kept from starting, lets nothing start.
    {
        ReadingGits& gits = readingGits();
        const std::lock_guard lock(gits.mutex);
        if (gits.stopped)
            return quittingMessage();
    }
    // Where git can't say (no repository there), the run itself gives git's reason.
    if (!checked.started || checked.timedOut || checked.status != 0)
        return std::nullopt;
    return foreignWorkTree(checked.output);
}

namespace {

// What every run puts before its own arguments: paths as the file system's
// bytes, never C-quoted.
QStringList quotedPathsOff()
{
    return {QStringLiteral("-c"), QStringLiteral("core.quotepath=off")};
}

// A run for the user gives git's output and errors as they came; a read
// gives its standard output alone, read as data, or when it failed, the
// reason git gave (its standard error).
Git::Result listed(const Execution& execution, ErrorStream errors)
{
    if (!execution.started || execution.timedOut)
        return {-1, execution.error};
    if (errors == ErrorStream::apart && execution.status != 0 && !execution.errors.isEmpty())
        return {execution.status, QString::fromUtf8(execution.errors)};
    return {execution.status, QString::fromUtf8(execution.output)};
}

} // namespace

std::expected<Reading, Git::Result> prepareReading(const QString& executable, const QStringList& arguments,
                                                   const QString& root, const CancelFlag* cancel, Deadline deadline)
{
    // None of the programs the repository, or a submodule git looks into,
    // names may run: which those are, git itself says first.
    const std::expected<GitReadOverrides, Git::Result> overrides =
        GitReadOverrides::ask(executable, quotedPathsOff(), root, cancel, deadline);
    if (!overrides)
        return std::unexpected(overrides.error());
    Reading reading{overrides->options + arguments, {}};
    reading.launch.workTree = root;
    reading.launch.settings = overrides->settings;
    reading.launch.cancel = cancel;
    return reading;
}

Git::Result run(const std::optional<QString>& executable, const QStringList& arguments, const QString& root,
                RunKind kind, const OutputLimit& enough, const CancelFlag* cancel)
{
    if (!executable)
        return {-1, gitNotInstalled};

    if (kind == RunKind::forUser) {
        if (const std::optional<QString> refused = userRunRefusal(*executable, root, cancel))
            return {-1, *refused};
        if (cancel && cancel->isCancelled())
            return {-1, QString()};
        Launch launch;
        launch.kind = RunKind::forUser;
        launch.errors = ErrorStream::merged;
        launch.workTree = root;
        launch.cancel = cancel;
        launch.enough = enough;
        return listed(execute(*executable, quotedPathsOff() + arguments, launch), launch.errors);
    }
    const Deadline deadline = std::chrono::steady_clock::now() + readingTimeLimitInForce();
    std::expected<Reading, Git::Result> reading =
        prepareReading(*executable, quotedPathsOff() + arguments, root, cancel, deadline);
    if (!reading)
        return reading.error();
    reading->launch.enough = enough;
    reading->launch.deadline = deadline;
    return listed(execute(*executable, reading->arguments, reading->launch), reading->launch.errors);
}

std::optional<Git::Result> stream(const QString& executable, const QStringList& arguments, const QString& root,
                                  const OutputTaker& take, const CancelFlag* cancel)
{
    std::expected<Reading, Git::Result> reading = prepareReading(
        executable, arguments, root, cancel, std::chrono::steady_clock::now() + readingTimeLimitInForce());
    if (!reading)
        return reading.error();
    reading->launch.take = take;
    reading->launch.errors = ErrorStream::discarded;
    const Execution execution = execute(executable, reading->arguments, reading->launch);
    if (!execution.started)
        return Git::Result{-1, execution.error};
    return std::nullopt;
}

} // namespace GitProcess

const std::optional<QString>& Git::executable()
{
    static const std::optional<QString> found = [] {
        const QString path = qEnvironmentVariable("PATH", defaultSearchPath);
        return GitProcess::findExecutable(path);
    }();
    return found;
}

QCoro::Task<Git::Result> GitProcess::runOnPool(QStringList arguments, QString root, RunKind kind, OutputLimit enough,
                                               std::optional<CancelFlag> cancel)
{
    const std::optional<QString> git = Git::executable();
    if (!git)
        co_return Git::Result{-1, gitNotInstalled};
    QFuture<Git::Result> running = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::gitRuns),
                                                     [git, arguments, root, kind, enough, cancel] {
        return GitProcess::run(git, arguments, root, kind, enough, cancel ? &*cancel : nullptr);
    });
    Git::Result result = co_await running;
    co_return result;
}

QCoro::Task<Git::Result> Git::runCapturingErrors(QStringList arguments, QString root)
{
    return GitProcess::runOnPool(std::move(arguments), std::move(root), GitProcess::RunKind::reading);
}

QCoro::Task<Git::Result> Git::runForUser(QStringList arguments, QString root)
{
    return GitProcess::runOnPool(std::move(arguments), std::move(root), GitProcess::RunKind::forUser);
}

QCoro::Task<std::optional<QString>> Git::userRunRefusal(QString root)
{
    const std::optional<QString> git = executable();
    if (!git)
        co_return std::nullopt;
    QFuture<std::optional<QString>> checking = QtConcurrent::run(
        &ThreadPools::pool(ThreadPools::Pool::gitRuns), [git, root] { return GitProcess::userRunRefusal(*git, root); });
    std::optional<QString> refusal = co_await checking;
    co_return refusal;
}

QString Git::tidy(const QString& output)
{
    constexpr qsizetype keptLines = 8;
    QStringList kept;
    for (QStringView piece : QStringView(output).split(u'\n', Qt::SkipEmptyParts)) {
        piece = trimmedGitBlanks(piece);
        if (piece.isEmpty() || piece.startsWith(u"hint:"))
            continue;
        if (piece.startsWith(u"error: ") || piece.startsWith(u"fatal: "))
            piece = piece.sliced(7);
        kept.append(piece.toString());
        if (kept.size() == keptLines)
            break;
    }
    const QString message = kept.join(u'\n');
    return message.isEmpty() ? gitGaveNoReason : message;
}

QString Git::reason(const QString& output)
{
    for (QStringView line : QStringView(output).split(u'\n', Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (line.startsWith(u"fatal: ") && line.size() > 7)
            return line.sliced(7).toString();
    }
    const QString tidied = tidy(output);
    return tidied.left(tidied.indexOf(u'\n'));
}
