// The runner of outside tools: one process per run, its output parsed line by
// line, its open files polled for the read position, the job's cancel
// turned into SIGTERM.

#include "services/fileops/FileOperations.h"

#include "platform/processes/ChildProcess.h"
#include "platform/processes/OpenFiles.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <chrono>

namespace {

constexpr std::chrono::milliseconds toolPollInterval{150};

// Hands every whole line gathered so far to `parse`; with `atEnd`, the last
// unterminated line too. Line terminators are not part of a line.
void parseToolLines(QByteArray& pending, bool atEnd, const FileOperations::Parse& parse, CopyProgress& progress)
{
    qsizetype start = 0;
    const auto handle = [&](QByteArray line) {
        if (line.endsWith('\r'))
            line.chop(1);
        const FileOperations::ParsedLine parsed = parse(Paths::decoded(line));
        if (!parsed)
            return;
        // The last path component, also of a folder's name ("dir/").
        QStringView name(parsed->first);
        while (name.size() > 1 && name.endsWith(u'/'))
            name.chop(1);
        const QString shown = name.mid(name.lastIndexOf(u'/') + 1).toString();
        progress.update([&](CopyProgress::Snapshot& state) {
            state.finishedBytes += parsed->second;
            state.currentFile = shown;
        });
    };
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n', start)) {
        handle(pending.mid(start, end - start));
        start = end + 1;
    }
    pending.remove(0, start);
    if (atEnd && !pending.isEmpty()) {
        handle(pending);
        pending.clear();
    }
}

} // namespace

void FileOperations::applyWatch(const Watch& watch, const QList<OpenFiles::File>& files, CopyProgress& progress)
{
    if (watch.kind == Watch::Kind::reading) {
        if (watch.paths.isEmpty())
            return;
        for (const OpenFiles::File& file : files) {
            if (file.path == watch.paths.first()) {
                progress.update([&](CopyProgress::Snapshot& state) { state.finishedBytes = file.offset; });
                return;
            }
        }
        return;
    }
    for (const OpenFiles::File& file : files) {
        for (const QString& path : watch.paths) {
            const bool below = path == u"/" ? file.path.startsWith(u'/')
                                            : file.path.size() > path.size() && file.path.startsWith(path)
                                                  && file.path.at(path.size()) == u'/';
            if (file.path == path || below) {
                const qint64 bytes = file.offset < file.size ? file.offset : 0;
                const QString name = Paths::fileName(file.path);
                progress.update([&](CopyProgress::Snapshot& state) {
                    state.currentFileBytes = bytes;
                    state.currentFile = name;
                });
                return;
            }
        }
    }
    progress.update([](CopyProgress::Snapshot& state) { state.currentFileBytes = 0; });
}

QCoro::Task<FileOperations::ToolOutcome> FileOperations::run(const QString& tool, const QStringList& arguments,
                                                             const QString& in, std::shared_ptr<CopyProgress> progress,
                                                             Watch watch, Measure measure, Parse parse)
{
    ChildProcess child(tool, arguments);
    child.setWorkingDirectory(in);
    child.setErrorOutput(ChildProcess::ErrorOutput::merged);
    // Names are UTF-8 whatever the session's locale: in the C locale bsdtar
    // skips every member whose name it cannot convert.
    child.setEnvironmentValue(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    auto starting = child.start();
    if (!co_await starting)
        co_return ToolOutcome::failed;

    // The total, measured on the pool; it may finish after the run and still
    // writes the (shared) progress.
    ThreadPools::pool(ThreadPools::Pool::shared).start([progress, measure = std::move(measure)] {
        if (!measure)
            return;
        const qint64 total = measure();
        progress->update([total](CopyProgress::Snapshot& state) { state.totalBytes = total; });
    });

    // The output, parsed as it arrives.
    QProcess& process = child.process();
    QByteArray pending;
    const QMetaObject::Connection reading = QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&] {
        pending += process.readAllStandardOutput();
        parseToolLines(pending, false, parse, *progress);
    });

    // The poll: the cancel check here, the reading of /proc on the pool, one
    // reading at a time.
    const qint64 pid = process.processId();
    auto polling = std::make_shared<std::atomic_bool>(false);
    QTimer poll;
    poll.setInterval(toolPollInterval);
    poll.setTimerType(Qt::PreciseTimer);
    const auto cycle = [&] {
        if (!child.isRunning()) {
            poll.stop();
            return;
        }
        if (progress->isCancelled())
            child.terminate();
        if (polling->exchange(true))
            return;
        ThreadPools::pool(ThreadPools::Pool::shared).start([polling, progress, watch, pid] {
            applyWatch(watch, OpenFiles::of(pid_t(pid)), *progress);
            polling->store(false);
        });
    };
    QObject::connect(&poll, &QTimer::timeout, &poll, cycle);
    cycle();
    poll.start();

    auto exiting = child.exited();
    co_await exiting;
    poll.stop();
    QObject::disconnect(reading);
    pending += process.readAllStandardOutput();
    parseToolLines(pending, true, parse, *progress);

    if (progress->isCancelled())
        co_return ToolOutcome::cancelled;
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        co_return ToolOutcome::succeeded;
    co_return ToolOutcome::failed;
}
