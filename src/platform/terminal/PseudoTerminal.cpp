#include "platform/terminal/PseudoTerminal.h"

#include "support/Paths.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Bytes read from the terminal per wake-up before the event loop gets a turn.
constexpr qsizetype readSlice = 256 * 1024;
constexpr qsizetype readChunk = 64 * 1024;
// Without a process descriptor, how often an ended terminal looks for its child's end.
constexpr std::chrono::milliseconds exitPollInterval{20};

int openProcessDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        fcntl(int(fd), F_SETFD, FD_CLOEXEC);
        return int(fd);
    }
#endif
    return -1;
}

// The processes of a session: every process whose session id is `session`,
// from /proc/PID/stat (the fields after the command's closing parenthesis:
// state, parent, group, session).
std::vector<pid_t> sessionMembers(pid_t session)
{
    std::vector<pid_t> members;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return members;
    while (dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != 0)
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char buffer[512];
        const ssize_t length = ::read(fd, buffer, sizeof buffer - 1);
        ::close(fd);
        if (length <= 0)
            continue;
        buffer[length] = 0;
        const char* fields = std::strrchr(buffer, ')');
        char state = 0;
        long parent = 0, group = 0, sid = 0;
        if (fields && std::sscanf(fields + 1, " %c %ld %ld %ld", &state, &parent, &group, &sid) == 4 && sid == session)
            members.push_back(pid_t(pid));
    }
    ::closedir(proc);
    return members;
}

// Signals the child's session: its process group, the terminal's foreground
// group, and every other process of the session (background jobs in groups of
// their own). The child is not reaped before its end is collected, so its id
// (the session's and its group's id) can't have been reused.
// Once the leader has been collected its id is only signalled through the
// processes still in its session (Linux keeps an id unused while it names a
// live session or group).
void signalSession(pid_t session, std::optional<pid_t> foreground, int signal, bool leaderCollected = false)
{
    if (!leaderCollected) {
        ::kill(-session, signal);
        ::kill(session, signal);
    }
    if (foreground && *foreground > 0 && *foreground != session && ::getsid(*foreground) == session)
        ::kill(-*foreground, signal);
    for (const pid_t member : sessionMembers(session))
        ::kill(member, signal);
}

// Children whose terminal object is gone: killed when their grace ends, and
// reaped, so none is left running or as a zombie.
class OrphanReaper : public QObject {
public:
    static OrphanReaper& shared()
    {
        static auto* reaper = new OrphanReaper(QCoreApplication::instance());
        return *reaper;
    }

    void adopt(pid_t pid, std::optional<pid_t> foreground, int processFd, std::chrono::milliseconds grace)
    {
        // Whatever is left of the session when the grace ends is killed, also
        // when the shell itself has ended by then.
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [pid, foreground, timer] {
            int status = 0;
            signalSession(pid, foreground, SIGKILL, ::waitpid(pid, &status, WNOHANG) != 0);
            timer->deleteLater();
        });
        timer->start(grace);
        // The shell is collected as soon as it ends.
        auto collected = [pid] {
            int status = 0;
            return ::waitpid(pid, &status, WNOHANG) != 0;
        };
        if (processFd >= 0) {
            auto* notifier = new QSocketNotifier(processFd, QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, [notifier, processFd, collected] {
                if (!collected())
                    return;
                notifier->setEnabled(false);
                notifier->deleteLater();
                ::close(processFd);
            });
        } else {
            auto* poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, [poll, collected] {
                if (collected())
                    poll->deleteLater();
            });
            poll->start(exitPollInterval * 5);
        }
    }

private:
    using QObject::QObject;
};

} // namespace

PseudoTerminal::PseudoTerminal(QObject* parent)
    : QObject(parent)
{
}

PseudoTerminal::~PseudoTerminal()
{
    if (m_pid > 0) {
        const std::optional<pid_t> foreground = foregroundProcessGroup();
        signalSession(m_pid, foreground, SIGHUP);
        signalSession(m_pid, foreground, SIGCONT);
        OrphanReaper::shared().adopt(m_pid, foreground, m_processFd, defaultGrace);
        m_processFd = -1;
    }
    if (m_processFd >= 0)
        ::close(m_processFd);
    if (m_master >= 0)
        ::close(m_master);
}

bool PseudoTerminal::start(const QString& program, const QStringList& arguments, const QStringList& environment,
                           const std::optional<QString>& argumentZero, const QString& workingDirectory, int columns,
                           int rows)
{
    if (m_pid > 0 || m_master >= 0)
        return false;

    // Everything the child needs is prepared before the fork: between fork and
    // exec only async-signal-safe calls are allowed.
    const QByteArray path = Paths::encoded(program);
    std::vector<QByteArray> argumentBytes;
    argumentBytes.push_back(Paths::encoded(argumentZero.value_or(program)));
    for (const QString& argument : arguments)
        argumentBytes.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> environmentBytes;
    for (const QString& entry : environment)
        environmentBytes.push_back(entry.toUtf8());
    std::vector<char*> envp;
    for (QByteArray& entry : environmentBytes)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const QByteArray folder = Paths::encoded(workingDirectory);

    winsize size{};
    size.ws_col = static_cast<unsigned short>(std::max(columns, 1));
    size.ws_row = static_cast<unsigned short>(std::max(rows, 1));

    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0)
        return false;
    if (pid == 0) {
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            ::sigaction(signal, &defaults, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
#ifdef SYS_close_range
        ::syscall(SYS_close_range, 3U, ~0U, 0U);
#endif
        if (::chdir(folder.constData()) != 0) {
            // The folder is gone or closed to us: the shell starts where the
            // program stands, as a terminal opened elsewhere would.
        }
        ::execve(path.constData(), argv.data(), envp.data());
        ::_exit(127);
    }

    m_pid = pid;
    m_group = pid;
    m_master = master;
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PseudoTerminal::readTerminal);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PseudoTerminal::flushWrites);

    m_processFd = openProcessDescriptor(pid);
    if (m_processFd >= 0) {
        m_exitNotifier = new QSocketNotifier(m_processFd, QSocketNotifier::Read, this);
        connect(m_exitNotifier, &QSocketNotifier::activated, this, &PseudoTerminal::checkExit);
    }
    return true;
}

void PseudoTerminal::write(const QByteArray& bytes)
{
    if (m_master < 0 || bytes.isEmpty())
        return;
    m_pendingWrite.append(bytes);
    flushWrites();
}

void PseudoTerminal::flushWrites()
{
    while (m_master >= 0 && !m_pendingWrite.isEmpty()) {
        const ssize_t written = ::write(m_master, m_pendingWrite.constData(), size_t(m_pendingWrite.size()));
        if (written > 0) {
            m_pendingWrite.remove(0, written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_writeNotifier->setEnabled(true);
            return;
        }
        m_pendingWrite.clear();   // the terminal is gone
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
}

void PseudoTerminal::readTerminal()
{
    if (m_master < 0)
        return;
    qsizetype total = 0;
    while (total < readSlice) {
        m_readBuffer.resize(readChunk);
        const ssize_t count = ::read(m_master, m_readBuffer.data(), size_t(readChunk));
        if (count > 0) {
            total += count;
            m_readBuffer.resize(count);
            emit received(m_readBuffer);
            if (m_master < 0)
                return;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // End of file (EIO once every holder of the terminal's other side has closed it).
        m_readNotifier->setEnabled(false);
        if (m_pid <= 0)
            return;
        if (m_processFd < 0 && !m_exitPoll) {
            m_exitPoll = new QTimer(this);
            connect(m_exitPoll, &QTimer::timeout, this, &PseudoTerminal::checkExit);
            m_exitPoll->start(exitPollInterval);
        }
        checkExit();
        return;
    }
}

void PseudoTerminal::checkExit()
{
    reap(false);
}

void PseudoTerminal::reap(bool blocking)
{
    if (m_pid <= 0)
        return;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(m_pid, &status, blocking ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        return;
    std::optional<int> exitStatus;
    if (result == m_pid)
        exitStatus = status;
    m_pid = 0;
    // The last output reaches the screen before the end is reported.
    if (m_master >= 0 && m_readNotifier && m_readNotifier->isEnabled())
        readTerminal();
    closeTerminal();
    emit finished(exitStatus);
}

void PseudoTerminal::closeTerminal()
{
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    delete m_exitNotifier;
    m_exitNotifier = nullptr;
    delete m_exitPoll;
    m_exitPoll = nullptr;
    if (m_processFd >= 0)
        ::close(m_processFd);
    m_processFd = -1;
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
    m_pendingWrite.clear();
}

void PseudoTerminal::setWindowSize(int columns, int rows, int pixelWidth, int pixelHeight)
{
    if (m_master < 0)
        return;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(std::max(columns, 1));
    size.ws_row = static_cast<unsigned short>(std::max(rows, 1));
    size.ws_xpixel = static_cast<unsigned short>(std::max(pixelWidth, 0));
    size.ws_ypixel = static_cast<unsigned short>(std::max(pixelHeight, 0));
    ::ioctl(m_master, TIOCSWINSZ, &size);
}

std::optional<pid_t> PseudoTerminal::foregroundProcessGroup() const
{
    if (m_master < 0)
        return std::nullopt;
    const pid_t group = ::tcgetpgrp(m_master);
    if (group <= 0)
        return std::nullopt;
    return group;
}

void PseudoTerminal::terminate(std::chrono::milliseconds grace)
{
    if (m_pid <= 0)
        return;
    const pid_t pid = m_pid;
    const std::optional<pid_t> foreground = foregroundProcessGroup();
    signalSession(pid, foreground, SIGHUP);
    signalSession(pid, foreground, SIGCONT);
    // After the grace whatever is left of the session is killed, also when the
    // shell itself has ended; once this object is gone, the orphan reaper that
    // its destructor hands the child to does the same.
    QTimer::singleShot(grace, this, [this, pid, foreground] {
        signalSession(pid, foreground, SIGKILL, m_pid != pid);
    });
}
