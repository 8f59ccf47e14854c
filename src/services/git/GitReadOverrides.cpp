// The overrides a reading run of git carries, and git's listings they are
// made from.
#include "services/git/GitReadOverrides.h"

#include "platform/files/FolderEntries.h"
#include "support/Paths.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The longest driver name whose settings reach git: the kernel starts no
// program with an environment entry of more than 32 pages (of 4 KiB at the
// least), and an entry holds the variable's name and the setting around it.
constexpr qsizetype longestDriverName = 32 * 4096 - 64;

// A listing's failure as a run's result: git's reason, or why it did not start.
Git::Result listingFailure(const GitProcess::Execution& execution)
{
    if (!execution.started || execution.timedOut)
        return {-1, execution.error};
    return {execution.status,
            QString::fromUtf8(execution.errors.isEmpty() ? execution.output : execution.errors)};
}

// Where git keeps the repository of a working tree: its git folder and the
// index file it reads, as git itself names them (after `commondir`, a ".git"
// file, GIT_DIR and GIT_INDEX_FILE, and past a ".git" folder it does not
// take for a repository).
struct GitPaths {
    QByteArray folder;
    QByteArray index;
};

// The two absolute paths of `git rev-parse --absolute-git-dir --git-path
// index`, one a line; none when the output isn't exactly that (a path
// holding a line feed), and the index is then listed by git.
std::optional<GitPaths> parseGitPaths(const QByteArray& output)
{
    if (!output.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> lines = output.chopped(1).split('\n');
    if (lines.size() != 2 || !lines[0].startsWith('/') || !lines[1].startsWith('/'))
        return std::nullopt;
    return GitPaths{lines[0], lines[1]};
}

} // namespace

QStringList GitReadOverrides::fixedOptions()
{
    QStringList options{QStringLiteral("-c"), QStringLiteral("core.fsmonitor=false")};
    for (const char* setting : {"log.showSignature=false", "gpg.program=false", "gpg.openpgp.program=false",
                                "gpg.x509.program=false", "gpg.ssh.program=false", "gpg.ssh.defaultKeyCommand=false"})
        options << QStringLiteral("-c") << QLatin1String(setting);
    options << QStringLiteral("-c") << QStringLiteral("diff.submodule=short");
    return options;
}

QString GitReadOverrides::unswitchableFilterMessage()
{
    return QStringLiteral("git wasn't run: this repository names a filter driver that can't be switched off");
}

std::expected<QList<GitProcess::ConfigSetting>, QString> GitReadOverrides::filterOverrides(const QByteArray& listing)
{
    // Records alternate: the scope, then the key, a line feed and the value.
    // A name is kept as its bytes: decoding it would turn a name that is not
    // UTF-8 into another one.
    const QList<QByteArray> fields = listing.split('\0');
    QList<QByteArray> names;
    QSet<QByteArray> seen;
    constexpr QByteArrayView prefix("filter.");
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        const QByteArray& scope = fields[i];
        if (scope == "global" || scope == "system" || scope == "command")
            continue; // the user's own choice (git-lfs, say)
        const QByteArray& entry = fields[i + 1];
        const qsizetype lineEnd = entry.indexOf('\n'); // none for a key without value
        const QByteArray key = lineEnd < 0 ? entry : entry.left(lineEnd);
        const qsizetype lastDot = key.lastIndexOf('.');
        // "filter..clean" names the driver "" (an attribute "filter=" picks it).
        if (!key.first(std::min(key.size(), prefix.size())).toLower().startsWith(prefix) || lastDot < prefix.size())
            continue;
        const QByteArray name = key.mid(prefix.size(), lastDot - prefix.size());
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    QList<GitProcess::ConfigSetting> settings;
    for (const QByteArray& name : std::as_const(names)) {
        if (name.contains('\n') || name.size() > longestDriverName)
            return std::unexpected(unswitchableFilterMessage());
        // An empty command means no filter; a driver the repository marks as
        // required would otherwise make git refuse to read the file.
        for (const char* setting : {"clean", "smudge", "process"})
            settings.append({"filter." + name + '.' + setting, QByteArray()});
        settings.append({"filter." + name + ".required", "false"});
    }
    return settings;
}

namespace {

// Reads the answer of `indexMayHoldSubmodules` from the files; `read` is the
// index file's status when it read one (a regular file) whole or until the
// mode, else is left with no type.
bool readIndexLook(const QByteArray& gitFolder, const QByteArray& index, struct stat& read)
{
    FolderEntries folder(gitFolder.constData());
    if (!folder.isOpen())
        return true;
    while (const FolderEntries::Entry* entry = folder.next()) {
        if (entry->name.starts_with("sharedindex."))
            return true;
    }
    if (folder.error() != 0)
        return true;

    const int fd = ::open(index.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno != ENOENT; // no index: nothing was ever staged
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return true;
    }
    // An index without git's signature is git's to refuse; it is not read through.
    char signature[4] = {};
    if (::pread(fd, signature, sizeof signature, 0) != ssize_t(sizeof signature)
        || QByteArrayView(signature, sizeof signature) != "DIRC") {
        ::close(fd);
        return true;
    }
    static constexpr char gitlinkMode[] = {0, 0, char(0xE0), 0};
    const QByteArrayView mode(gitlinkMode, sizeof gitlinkMode);
    constexpr qsizetype chunk = 1 << 20;
    QByteArray bytes(chunk + mode.size(), Qt::Uninitialized);
    qsizetype kept = 0; // the last bytes of the previous chunk, for a mode read across two
    bool mayHold = false;
    for (;;) {
        const ssize_t got = ::read(fd, bytes.data() + kept, size_t(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            mayHold = true;
            break;
        }
        const qsizetype filled = kept + got;
        if (QByteArrayView(bytes.constData(), filled).indexOf(mode) >= 0) {
            mayHold = true;
            break;
        }
        if (got == 0)
            break;
        kept = std::min<qsizetype>(filled, mode.size() - 1);
        std::memmove(bytes.data(), bytes.constData() + filled - kept, size_t(kept));
    }
    ::close(fd);
    read = info;
    return mayHold;
}

// What an index held when it was last read, and which file that was: git
// writes a new index to another file and renames it over the old one, and a
// file rewritten in place changes its size or its time.
struct IndexLook {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool mayHold = true;

    static IndexLook of(const struct stat& info, bool mayHold)
    {
        return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, mayHold};
    }
    bool isOf(const struct stat& info) const
    {
        return device == info.st_dev && inode == info.st_ino && size == info.st_size
            && modified.tv_sec == info.st_mtim.tv_sec && modified.tv_nsec == info.st_mtim.tv_nsec;
    }
};

// The last look at each index, by its git folder and path.
struct IndexLooks {
    std::mutex mutex;
    QHash<QByteArray, IndexLook> looks;
};

IndexLooks& indexLooks()
{
    static IndexLooks* const looks = new IndexLooks; // kept for the life of the process
    return *looks;
}

// The most indexes remembered; past it the memory starts again.
constexpr qsizetype rememberedIndexes = 1000;

} // namespace

bool GitReadOverrides::indexMayHoldSubmodules(const QByteArray& gitFolder, const QByteArray& index)
{
    const QByteArray key = gitFolder + '\0' + index;
    struct stat now {};
    if (::stat(index.constData(), &now) == 0 && S_ISREG(now.st_mode)) {
        IndexLooks& remembered = indexLooks();
        const std::lock_guard lock(remembered.mutex);
        const auto found = remembered.looks.constFind(key);
        if (found != remembered.looks.cend() && found->isOf(now))
            return found->mayHold;
    }
    struct stat read {};
    const bool mayHold = readIndexLook(gitFolder, index, read);
    if (S_ISREG(read.st_mode)) {
        IndexLooks& remembered = indexLooks();
        const std::lock_guard lock(remembered.mutex);
        if (remembered.looks.size() >= rememberedIndexes)
            remembered.looks.clear();
        remembered.looks.insert(key, IndexLook::of(read, mayHold));
    }
    return mayHold;
}

std::expected<GitReadOverrides, Git::Result> GitReadOverrides::ask(const QString& executable,
                                                                   const QStringList& options, const QString& root,
                                                                   const CancelFlag* cancel,
                                                                   std::optional<GitProcess::Deadline> deadline)
{
    const QStringList fixed = options + fixedOptions();
    const auto launchIn = [&](const QString& workTree) {
        GitProcess::Launch launch;
        launch.workTree = workTree;
        launch.cancel = cancel;
        launch.deadline = deadline;
        return launch;
    };

    QByteArray drivers;
    QStringList pending{root};
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    QSet<QString> seen{canonicalRoot};
    while (!pending.isEmpty()) {
        const QString workTree = pending.takeLast();
        const bool isRoot = workTree == root;
        // The drivers of every configuration file git reads here, as it reads
        // them, and where the index lies (in the root, first whether git
        // takes it for the working tree, and last the one it takes): side by
        // side, on this thread.
        QStringList located{QStringLiteral("rev-parse")};
        if (isRoot)
            located << QStringLiteral("--is-inside-work-tree") << QStringLiteral("--show-cdup");
        located << QStringLiteral("--path-format=absolute") << QStringLiteral("--absolute-git-dir")
                << QStringLiteral("--git-path") << QStringLiteral("index");
        if (isRoot)
            located << QStringLiteral("--show-toplevel");
        const std::vector<GitProcess::Execution> answers = GitProcess::executeTogether(
            executable,
            {fixed + QStringList{QStringLiteral("config"), QStringLiteral("--show-scope"), QStringLiteral("-z"),
                                 QStringLiteral("--get-regexp"), QStringLiteral("^filter\\.")},
             fixed + located},
            launchIn(workTree));
        const GitProcess::Execution& configured = answers[0];
        if (!configured.started || (configured.status != 0 && configured.status != 1)) // 1: no driver at all
            return std::unexpected(listingFailure(configured));
        drivers += configured.output;
        const GitProcess::Execution& where = answers[1];
        if (!where.started || where.status != 0)
            return std::unexpected(listingFailure(where));
        QByteArrayView paths = where.output;
        if (isRoot) {
            if (const std::optional<QString> foreign = GitProcess::foreignWorkTree(where.output))
                return std::unexpected(Git::Result{-1, *foreign});
            // Between "true", an empty line and the root itself.
            const QByteArray topLevel = '\n' + Paths::encoded(canonicalRoot) + '\n';
            paths = paths.sliced(6);
            paths = paths.endsWith(topLevel) ? paths.chopped(topLevel.size() - 1) : QByteArrayView();
        }
        const std::optional<GitPaths> found = parseGitPaths(paths.toByteArray());
        if (found && !indexMayHoldSubmodules(found->folder, found->index))
            continue;
        // The whole index (":/"), its paths relative to `workTree`.
        const GitProcess::Execution entries = GitProcess::execute(
            executable,
            fixed + QStringList{QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--stage"),
                                QStringLiteral("--"), QStringLiteral(":/")},
            launchIn(workTree));
        if (!entries.started || entries.status != 0)
            return std::unexpected(listingFailure(entries));
        // "MODE OBJECT STAGE<tab>PATH" records; 160000 is a submodule's mode.
        for (const QByteArray& record : entries.output.split('\0')) {
            const qsizetype tab = record.indexOf('\t');
            if (!record.startsWith("160000 ") || tab < 0)
                continue;
            const QString submodule = workTree + u'/' + Paths::decoded(record.sliced(tab + 1));
            struct stat info {};
            if (::stat(Paths::encoded(submodule + QStringLiteral("/.git")).constData(), &info) != 0)
                continue; // not checked out: git does not look into it
            const QString canonical = QFileInfo(submodule).canonicalFilePath();
            if (canonical.isEmpty() || seen.contains(canonical))
                continue;
            seen.insert(canonical);
            pending.append(submodule);
        }
    }
    std::expected<QList<GitProcess::ConfigSetting>, QString> settings = filterOverrides(drivers);
    if (!settings)
        return std::unexpected(Git::Result{-1, settings.error()});
    return GitReadOverrides{fixedOptions(), *std::move(settings)};
}
