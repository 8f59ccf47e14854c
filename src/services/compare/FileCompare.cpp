/*
 * Runs the system diff tool, or a lock-step byte comparison, on two paths. The coroutines only
 * move the work to the shared pool and await it; the blocking `...Now` functions do it and can be
 * called directly off the main thread. Both check with stat that each side is a regular file
 * before anything opens it. A cancel is polled between reads of the tool's output, and what was
 * collected is then dropped.
 */
#include "services/compare/FileCompare.h"

#include "services/compare/ContentCompare.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtConcurrent>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileCompare {

namespace {

// Longest wait for output before the loop looks at the cancel flag again, so a silent tool still
// reacts to a cancel.
constexpr int diffPollMs = 100;

// Stops the tool: a terminate request, then a kill when it is still running
// after the grace period. Always waits for the end, so no process lingers.
void stopDiffTool(QProcess& process)
{
    process.terminate();
    // `waitForFinished` also returns false for a process that has already ended, so the state is
    // checked first.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(diffGraceMs)) {
        process.kill();
        process.waitForFinished(-1);
    }
}

} // namespace

QString diffProgram()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("diff"));
    return found.isEmpty() ? QStringLiteral("/usr/bin/diff") : found;
}

QStringList diffArguments(const QString& left, const QString& right)
{
    // Absolute paths keep a file named `-` from being taken for standard input.
    return {QStringLiteral("-u"), QStringLiteral("--"), QFileInfo(left).absoluteFilePath(),
            QFileInfo(right).absoluteFilePath()};
}

QString diffNow(const QString& left, const QString& right, const CancelFlag& cancel)
{
    // The tool would wait on a FIFO for good: only regular files are compared.
    for (const QString& side : {left, right}) {
        struct stat status {};
        if (::stat(Paths::encoded(side).constData(), &status) != 0 || !S_ISREG(status.st_mode))
            return {};
    }
    QProcess process;
    process.setProgram(diffProgram());
    process.setArguments(diffArguments(left, right));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return {};

    QByteArray output;
    for (;;) {
        if (output.size() >= diffOutputCap)
            break;
        // Output is drained before the state is tested, so what the tool wrote just before it
        // ended is still collected.
        const qint64 available = process.bytesAvailable();
        if (available > 0) {
            // Never exceeds the cap: with 3,999,000 bytes held and 5,000 available, 1,000 are
            // taken and the next pass leaves the loop.
            output += process.read(std::min(available, diffOutputCap - output.size()));
            continue;
        }
        if (process.state() == QProcess::NotRunning || cancel.isCancelled())
            break;
        process.waitForReadyRead(diffPollMs);
    }
    // Reached on every way out of the loop; a tool stopped at the cap still gives its partial
    // text.
    stopDiffTool(process);
    if (cancel.isCancelled())
        return {};
    return QString::fromUtf8(output);
}

QCoro::Task<QString> diff(QString left, QString right, CancelFlag cancel)
{
    // Awaited objects are named: g++ 12 destroys temporaries of a co_await expression twice.
    QFuture<QString> running = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [left = std::move(left), right = std::move(right), cancel] {
        return diffNow(left, right, cancel);
    });
    QString text = co_await running;
    co_return text;
}

bool sameBytesNow(const QString& left, const QString& right, const CancelFlag& cancel)
{
    const QByteArray leftPath = Paths::encoded(left);
    const QByteArray rightPath = Paths::encoded(right);
    struct stat leftStatus;
    struct stat rightStatus;
    if (::stat(leftPath.constData(), &leftStatus) != 0 || ::stat(rightPath.constData(), &rightStatus) != 0)
        return false;
    // Equal sizes let the left one stand for both in the read below.
    if (!S_ISREG(leftStatus.st_mode) || !S_ISREG(rightStatus.st_mode) || leftStatus.st_size != rightStatus.st_size)
        return false;

    // Links are followed here because `stat` above followed them too.
    const int first = ContentCompare::openForReading(AT_FDCWD, leftPath.constData(), true);
    if (first < 0)
        return false;
    const int second = ContentCompare::openForReading(AT_FDCWD, rightPath.constData(), true);
    if (second < 0) {
        ::close(first);
        return false;
    }
    const bool same = ContentCompare::sameBytes(first, second, qint64(leftStatus.st_size), &cancel);
    ::close(first);
    ::close(second);
    return same;
}

QCoro::Task<bool> sameBytes(QString left, QString right, CancelFlag cancel)
{
    // The task owns its strings and flag, so it doesn't depend on the caller's.
    QFuture<bool> running = QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared), [left = std::move(left), right = std::move(right), cancel] {
        return sameBytesNow(left, right, cancel);
    });
    const bool same = co_await running;
    co_return same;
}

} // namespace FileCompare
