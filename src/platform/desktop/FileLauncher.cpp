/*
 * Opens files in the desktop's chosen application by running xdg-open, and turns its failures into
 * sentences for the user. `open` returns once the process is started, and later signals decide the
 * outcome: exit status 0 emits nothing, while a failure emits `openFailed`. A status that claims
 * the file is missing is checked against the file itself on a pool thread before it is reported.
 * `shared` gives the launcher in use, which `setShared` can replace.
 */
#include "platform/desktop/FileLauncher.h"

#include "support/NameText.h"
#include "support/Paths.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtConcurrent>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Returns a reference to the pointer, so the same function serves for reading and for replacing
// it. Null means that the desktop's launcher is used.
FileLauncher*& installed()
{
    static FileLauncher* launcher = nullptr;
    return launcher;
}

// xdg-open's exit statuses.
constexpr int xdgOpenFileMissing = 2;
constexpr int xdgOpenToolMissing = 3; // also: no application for the type
constexpr int xdgOpenActionFailed = 4;

// The opener's status itself, where no better word is known.
QString statusMessage(const QString& path, int code)
{
    return QStringLiteral("“%1” couldn’t be opened (xdg-open ended with status %2).").arg(NameText::singleLine(Paths::fileName(path))).arg(code);
}

} // namespace

FileLauncher& FileLauncher::shared()
{
    static XdgOpenLauncher* desktop = new XdgOpenLauncher;
    return installed() ? *installed() : *desktop;
}

void FileLauncher::setShared(FileLauncher* launcher)
{
    // Only the pointer is stored: the caller keeps ownership, and must pass null before destroying
    // the launcher.
    installed() = launcher;
}

XdgOpenLauncher::XdgOpenLauncher(QString program)
    : m_program(std::move(program))
{
}

QString XdgOpenLauncher::messageForExitCode(int code, const QString& path)
{
    const QString name = NameText::singleLine(Paths::fileName(path));
    switch (code) {
    case xdgOpenFileMissing:
        return QStringLiteral("“%1” couldn’t be opened because it doesn’t exist.").arg(name);
    case xdgOpenToolMissing:
    case xdgOpenActionFailed:
        return QStringLiteral("“%1” couldn’t be opened because no application is set to open it.").arg(name);
    // Also reached with -1, which `open` passes when the process did not exit normally.
    default:
        return statusMessage(path, code);
    }
}

QString XdgOpenLauncher::messageForMissingFile(const QString& path)
{
    const QByteArray encoded = Paths::encoded(path);
    const auto failed = [&path](int errorNumber) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either.
        if (errorNumber == ENOENT || errorNumber == ENOTDIR)
            return messageForExitCode(xdgOpenFileMissing, path);
        return QStringLiteral("“%1” couldn’t be opened: %2.")
            .arg(NameText::singleLine(Paths::fileName(path)), QString::fromLocal8Bit(std::strerror(errorNumber)));
    };
    struct stat info {};
    if (::stat(encoded.constData(), &info) != 0)
        return failed(errno);
    // Only regular files are opened. Folders, devices and pipes that `stat` can reach get the
    // plain status message.
    if (S_ISREG(info.st_mode)) {
        // What the opened application would meet first: its first byte.
        const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return failed(errno);
        char byte = 0;
        const ssize_t read = ::read(fd, &byte, 1);
        // Saved at once, because `close` may overwrite errno. An empty file reads 0 bytes, which
        // is no failure.
        const int readError = errno;
        ::close(fd);
        if (read < 0)
            return failed(readError);
    }
    // It can be looked at now: only the opener's own word is left.
    return statusMessage(path, xdgOpenFileMissing);
}

void XdgOpenLauncher::open(const QString& path)
{
    // Without a given program, PATH is searched on each call, so an xdg-open installed while this
    // program runs is found.
    const QString program = m_program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-open")) : m_program;
    if (program.isEmpty()) {
        emit openFailed(path, QStringLiteral("“%1” couldn’t be opened because xdg-open isn’t installed.").arg(NameText::singleLine(Paths::fileName(path))));
        return;
    }
    // A percent-encoded file URL of the path's bytes: QProcess would re-encode
    // a path argument lossily.
    const QString url = QStringLiteral("file://") + QString::fromLatin1(Paths::encoded(path).toPercentEncoding("/"));
    // As a child of the launcher, the process object is deleted with it at the latest; the
    // handlers below delete it sooner.
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments({url});
    // With the null device on all three streams, the opener cannot wait for terminal input or
    // write into this program's output.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::errorOccurred, this, [this, process, path](QProcess::ProcessError error) {
        // After a failed start `finished` never comes, so this handler must report and delete. A
        // crash is followed by `finished`, and handling it here as well would report it twice.
        if (error != QProcess::FailedToStart)
            return;
        emit openFailed(path, QStringLiteral("“%1” couldn’t be opened because xdg-open couldn’t be started.").arg(NameText::singleLine(Paths::fileName(path))));
        process->deleteLater();
    });
    connect(process, &QProcess::finished, this, [this, process, path](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        // The exit code means something only after a normal exit, so the status is tested first.
        if (status == QProcess::NormalExit && code == xdgOpenFileMissing) {
            // The file is looked at where a share that does not answer holds only this look.
            Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                                             [path] { return messageForMissingFile(path); }),
                           this, [this, path](const QString& message) { emit openFailed(path, message); });
            return;
        }
        // Crashes and other non-zero statuses are worded here; for example, 3 gives the message
        // about no application being set.
        if (status != QProcess::NormalExit || code != 0)
            emit openFailed(path, messageForExitCode(status == QProcess::NormalExit ? code : -1, path));
    });
    // Started last, since a failed start can be signalled from within this call and the handlers
    // must already be connected.
    process->start();
}
