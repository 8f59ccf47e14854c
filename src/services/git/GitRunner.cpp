// Finding git, running it with the fixed prefix and environment, and tidying
// its error text.
#include "services/git/Git.h"
#include "services/git/GitProcess.h"
#include "support/Paths.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QtConcurrent>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString gitNotInstalled = QStringLiteral("git isn't installed");
const QString gitGaveNoReason = QStringLiteral("git didn't say why.");

// PATH as execvp takes it when the environment has none.
const QString defaultSearchPath = QStringLiteral("/usr/local/bin:/usr/bin:/bin");

// What one process gave.
struct GitExecution {
    bool started = false;
    int status = -1;
    QByteArray output;
    QString error;
};

// How often a run that can be cancelled looks at its flag while git runs.
constexpr int cancelCheckMilliseconds = 20;

// Runs `executable` with `arguments` and waits for it to exit. QProcess
// stops reading when the process itself ends, so a child of git that keeps
// the pipe open (a shared ssh connection) does not hold the run. A raised
// `cancel` kills git; the run then gives no output and status -1.
GitExecution executeGit(const QString& executable, const QStringList& arguments, bool mergeErrors,
                        const GitProcess::OutputLimit& enough = {}, const CancelFlag* cancel = nullptr)
{
    GitExecution execution;
    if (cancel && cancel->isCancelled())
        return execution;
    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    process.setProcessEnvironment(GitProcess::environment(QProcessEnvironment::systemEnvironment()));
    process.setProcessChannelMode(mergeErrors ? QProcess::MergedChannels : QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) {
        execution.error = process.errorString();
        return execution;
    }
    execution.started = true;
    // The flag is looked at between short waits: git is only ever killed by
    // the thread that owns it, while it has not been reaped.
    const int wait = cancel ? cancelCheckMilliseconds : -1;
    const auto cancelled = [&] {
        if (!cancel || !cancel->isCancelled())
            return false;
        process.kill();
        process.waitForFinished(-1);
        execution.output.clear();
        execution.status = -1;
        return true;
    };
    if (enough) {
        // Read as git writes; once the output is enough, git is stopped and
        // the output ends with its last whole line.
        for (;;) {
            const bool more = process.waitForReadyRead(wait);
            execution.output += process.readAllStandardOutput();
            if (cancelled())
                return execution;
            if (enough(execution.output)) {
                process.kill();
                process.waitForFinished(-1);
                execution.output.truncate(execution.output.lastIndexOf('\n') + 1);
                execution.status = 0;
                return execution;
            }
            if (!more && (wait < 0 || process.state() == QProcess::NotRunning))
                break;
        }
    }
    while (!process.waitForFinished(wait) && wait >= 0 && process.state() != QProcess::NotRunning) {
        if (cancelled())
            return execution;
    }
    if (cancelled())
        return execution;
    execution.output += process.readAllStandardOutput();
    execution.status = process.exitCode();
    if (process.exitStatus() == QProcess::CrashExit && execution.status == 0)
        execution.status = -1;
    return execution;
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

QProcessEnvironment environment(QProcessEnvironment inherited)
{
    inherited.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    inherited.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    inherited.insert(QStringLiteral("GIT_EDITOR"), QStringLiteral("true"));
    // git's messages as the program reads them, whatever the user's language.
    inherited.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    inherited.remove(QStringLiteral("LANGUAGE"));
    if (!inherited.contains(QStringLiteral("GIT_SSH_COMMAND")))
        inherited.insert(QStringLiteral("GIT_SSH_COMMAND"), QStringLiteral("ssh -o BatchMode=yes -o ConnectTimeout=20"));
    return inherited;
}

QStringList filterOverrides(const QByteArray& listing)
{
    // Records alternate: the scope, then the key, a line feed and the value.
    const QList<QByteArray> fields = listing.split('\0');
    QStringList names;
    QSet<QString> seen;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        const QByteArray& scope = fields[i];
        if (scope == "global" || scope == "system" || scope == "command")
            continue; // the user's own choice (git-lfs, say)
        const QByteArray& entry = fields[i + 1];
        const qsizetype lineEnd = entry.indexOf('\n'); // none for a key without value
        const QString key = QString::fromUtf8(lineEnd < 0 ? entry : entry.left(lineEnd));
        const qsizetype lastDot = key.lastIndexOf(u'.');
        constexpr qsizetype prefixLength = 7; // "filter."
        if (!key.startsWith(QLatin1String("filter."), Qt::CaseInsensitive) || lastDot <= prefixLength)
            continue;
        const QString name = key.mid(prefixLength, lastDot - prefixLength);
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    QStringList arguments;
    for (const QString& name : std::as_const(names)) {
        // An empty command means no filter; a driver the repository marks as
        // required would otherwise make git refuse to read the file.
        for (const char* setting : {".clean=", ".smudge=", ".process=", ".required=false"})
            arguments << QStringLiteral("-c") << QStringLiteral("filter.") + name + QLatin1String(setting);
    }
    return arguments;
}

namespace {

enum class ConfigText : quint8 { absent, clean, suspect };

Git::Result runListed(const QString& executable, const QStringList& prefix, const QStringList& arguments,
                      const OutputLimit& enough, const CancelFlag* cancel)
{
    const GitExecution execution = executeGit(executable, prefix + arguments, true, enough, cancel);
    if (!execution.started)
        return {-1, execution.error};
    return {execution.status, QString::fromUtf8(execution.output)};
}

ConfigText readRepositoryConfig(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? ConfigText::absent : ConfigText::suspect;
    constexpr qint64 largestRead = 1 << 20;
    struct stat info {};
    QByteArray text;
    bool whole = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= largestRead) {
        text.resize(qsizetype(info.st_size) + 1); // one byte more tells a file that grew
        qsizetype done = 0;
        while (done < text.size()) {
            const ssize_t got = ::read(fd, text.data() + done, size_t(text.size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                whole = got == 0;
                break;
            }
            done += got;
        }
        text.truncate(done);
    }
    ::close(fd);
    if (!whole)
        return ConfigText::suspect;
    const QByteArray lower = text.toLower();
    return lower.contains("filter") || lower.contains("include") ? ConfigText::suspect : ConfigText::clean;
}

} // namespace

bool localConfigMayDefineFilters(const QString& root)
{
    const QByteArray gitFolder = Paths::encoded(root) + "/.git";
    struct stat info {};
    if (::lstat(gitFolder.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return true;
    const ConfigText config = readRepositoryConfig(gitFolder + "/config");
    if (config != ConfigText::clean)
        return true;
    return readRepositoryConfig(gitFolder + "/config.worktree") == ConfigText::suspect;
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

Git::Result run(const std::optional<QString>& executable, const QStringList& arguments, const QString& root,
                RunKind kind, const OutputLimit& enough, const CancelFlag* cancel)
{
    if (!executable)
        return {-1, gitNotInstalled};

    QStringList prefix{QStringLiteral("-C"), root, QStringLiteral("-c"), QStringLiteral("core.quotepath=off")};
    if (kind == RunKind::forUser)
        return runListed(*executable, prefix, arguments, enough, cancel);
    prefix << QStringLiteral("-c") << QStringLiteral("core.fsmonitor=false");

    // A repository's own configuration is outside input: its filter drivers
    // would run programs it names. Listing them runs nothing; a configuration
    // that cannot hold one spares the listing's process.
    if (!localConfigMayDefineFilters(root))
        return runListed(*executable, prefix, arguments, enough, cancel);
    const GitExecution listing = executeGit(
        *executable,
        prefix + QStringList{QStringLiteral("config"), QStringLiteral("--show-scope"), QStringLiteral("-z"),
                             QStringLiteral("--get-regexp"), QStringLiteral("^filter\\.")},
        false, {}, cancel);
    if (!listing.started)
        return {-1, listing.error};
    if (listing.status != 0 && listing.status != 1) // 1: no driver at all
        return {listing.status, QString::fromUtf8(listing.output)};
    prefix += filterOverrides(listing.output);
    return runListed(*executable, prefix, arguments, enough, cancel);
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
