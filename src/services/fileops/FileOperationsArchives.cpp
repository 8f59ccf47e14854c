// Extracting archives and compressing items, through the outside tools.

#include "services/fileops/FileOperations.h"

#include "platform/files/FileSystem.h"
#include "platform/files/FolderEntries.h"
#include "records/FileItem.h"
#include "services/fileops/ArchiveTools.h"
#include "services/fileops/CopyEngine.h"
#include "services/toasts/Toasts.h"
#include "support/NameText.h"
#include "support/Paths.h"
#include "support/concurrency/ThreadPools.h"

#include <QCoroFuture>
#include <QDir>
#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QtConcurrent>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QString newUpperUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The path with every symbolic link resolved, else the path as it is.
QString resolvedOrSame(const QString& path)
{
    char buffer[PATH_MAX];
    if (const char* resolved = ::realpath(Paths::encoded(path).constData(), buffer))
        return Paths::decoded(resolved);
    return path;
}

// Creates a new folder (never an existing one) with the default mode.
std::expected<void, Error> makeFreshFolder(const QString& path)
{
    if (::mkdir(Paths::encoded(path).constData(), 0777) != 0)
        return std::unexpected(FileSystem::posixError(errno));
    return {};
}

// Gives the owner full access to `folder` and every folder below it (links
// are never followed), so that what an archive unpacked read-only can go.
void openFoldersForRemoval(const QString& folder)
{
    struct stat status {};
    const QByteArray bytes = Paths::encoded(folder);
    if (::lstat(bytes.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return;
    if ((status.st_mode & S_IRWXU) != S_IRWXU)
        ::chmod(bytes.constData(), (status.st_mode & 07777) | S_IRWXU);
    const QStringList folders =
        QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : folders)
        openFoldersForRemoval(Paths::appending(folder, name));
}

// Removes a temporary folder of our own with everything in it.
void removeIfThere(const QString& path)
{
    if (!FileSystem::exists(path) || FileSystem::removeItem(path))
        return;
    openFoldersForRemoval(path);
    (void)FileSystem::removeItem(path);
}

// Moves `source` to a free name of the shape of `wanted`, choosing again when
// another program took the name meanwhile (names in `claimed` count as
// taken). Returns where it went.
std::expected<QString, Error> moveToFreeName(const QString& source, const QString& wanted, const QSet<QString>& claimed)
{
    for (int attempt = 0;; ++attempt) {
        const QString target = FileOperations::uniqueURL(wanted, false, claimed);
        const auto moved = FileSystem::rename(source, target);
        if (moved)
            return target;
        if (moved.error().code != EEXIST || attempt >= 8)
            return std::unexpected(moved.error());
    }
}

// The archive's name without its last extension, and without ".tar" after it.
QString extractedFolderName(const QString& archiveName)
{
    QString name = archiveName;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    if (name.endsWith(QStringLiteral(".tar")))
        name.chop(4);
    return name;
}

// The deepest folder that holds every item.
QString commonFolder(const QList<QString>& items)
{
    QString folder = Paths::parent(items.first());
    for (const QString& item : items) {
        while (!Paths::isWithin(Paths::parent(item), folder))
            folder = Paths::parent(folder);
    }
    return folder;
}

QString relativePath(const QString& item, const QString& folder)
{
    return folder == u"/" ? item.mid(1) : item.mid(folder.size() + 1);
}

// The items of a compression as zip is to see them. FIFOs, sockets and
// devices are never archived: zip would wait on a FIFO for good were it told
// to read one, and a socket it cannot open fails its whole run.
struct CompressionItems {
    QStringList names;            // the items zip is given, by their paths from the working folder
    QList<QString> paths;         // the same items, whole
    QList<QString> watched;       // the same, every link resolved: where zip reads them
    QHash<QString, qint64> sizes; // the regular files zip reads, by their paths from the working folder
    QStringList leftOut;          // the special items named, whole, and those below the named folders
    QStringList leftOutBelow;     // those below the named folders, from the working folder (zip's exclusions)
    std::optional<QString> problem; // why nothing is to be compressed, in our words
};

bool isSpecialMode(mode_t mode)
{
    return !FileItem::specialKindText(mode).isEmpty();
}

// Adds the special entries at any depth below the folder open as `folderFd`
// (taken over and closed), named by `relative` from the working folder.
// Links are never followed, as zip stores them as links.
void findSpecialEntries(int folderFd, const QString& relative, const CopyProgress& progress, QStringList& found)
{
    FolderEntries listing(FolderEntries::Descriptor{folderFd});
    while (const FolderEntries::Entry* entry = listing.next()) {
        if (progress.isCancelled())
            return;
        const QString path = relative + u'/' + Paths::decoded(entry->name.data(), qsizetype(entry->name.size()));
        if (entry->type == DT_DIR) {
            const int child = ::openat(listing.fd(), entry->name.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                findSpecialEntries(child, path, progress, found);
        } else if (entry->type == DT_FIFO || entry->type == DT_SOCK || entry->type == DT_CHR || entry->type == DT_BLK) {
            if (!path.endsWith(QStringLiteral(".DS_Store"))) // left out by name already
                found.append(path);
        }
    }
}

// Sorts the named items (any thread): what zip reads, what it leaves out.
CompressionItems compressionItems(const QList<QString>& paths, const QString& working, const CopyProgress& progress)
{
    CompressionItems items;
    for (const QString& path : paths) {
        const QString name = relativePath(path, working);
        const QByteArray encoded = Paths::encoded(path);
        struct stat status {};
        if (::lstat(encoded.constData(), &status) != 0) {
            const int error = errno;
            if (!items.problem)
                items.problem = (error == ENOENT || error == ENOTDIR ? QStringLiteral("“%1” doesn’t exist.")
                                                                     : QStringLiteral("“%1” couldn’t be read."))
                                    .arg(NameText::singleLine(Paths::fileName(path)));
            continue;
        }
        if (isSpecialMode(status.st_mode)) {
            items.leftOut.append(path);
            continue;
        }
        items.names.append(name);
        items.paths.append(path);
        if (S_ISDIR(status.st_mode)) {
            const int folder = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (folder >= 0)
                findSpecialEntries(folder, name, progress, items.leftOutBelow);
        }
    }
    items.leftOut += items.leftOutBelow;
    for (const QString& path : std::as_const(items.paths))
        items.watched << resolvedOrSame(path);
    items.sizes = FileOperations::regularFileSizes(items.paths, working);
    if (!items.problem && items.names.isEmpty())
        items.problem = QStringLiteral("Named pipes, sockets and devices can’t be put in an archive.");
    return items;
}

// The toast of a finished archive: its name, and the items left out of it
// (one or two by name, else the first and how many more).
QString compressedText(const QString& archiveName, const QStringList& leftOut)
{
    QString text = QStringLiteral("Created “%1”").arg(archiveName);
    if (leftOut.isEmpty())
        return text;
    const auto quoted = [&](qsizetype index) { return QStringLiteral("“%1”").arg(Paths::fileName(leftOut[index])); };
    text += QStringLiteral(" · left out ") + quoted(0);
    if (leftOut.size() == 2)
        text += QStringLiteral(" and ") + quoted(1);
    else if (leftOut.size() > 2)
        text += QStringLiteral(" and %1 more").arg(leftOut.size() - 1);
    return text;
}

} // namespace

const QSet<QString>& FileOperations::archiveExtensions()
{
    static const QSet<QString> extensions{
        QStringLiteral("zip"), QStringLiteral("tar"), QStringLiteral("gz"),  QStringLiteral("tgz"),
        QStringLiteral("bz2"), QStringLiteral("tbz"), QStringLiteral("tbz2"), QStringLiteral("xz"),
        QStringLiteral("txz"), QStringLiteral("7z"),  QStringLiteral("rar"),
    };
    return extensions;
}

std::optional<qint64> FileOperations::regularFileSize(const QString& path)
{
    struct stat status {};
    if (::lstat(Paths::encoded(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return qint64(status.st_size);
}

namespace {

// Adds the regular files at any depth below the folder open as `folderFd`
// (taken over and closed), named by `relative`. Links are never followed.
void addRegularFiles(int folderFd, const QString& relative, QHash<QString, qint64>& sizes)
{
    FolderEntries listing(FolderEntries::Descriptor{folderFd});
    while (const FolderEntries::Entry* entry = listing.next()) {
        const QString path = relative + u'/' + Paths::decoded(entry->name.data(), qsizetype(entry->name.size()));
        struct stat status {};
        if (::fstatat(listing.fd(), entry->name.data(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(status.st_mode)) {
            sizes.insert(path, qint64(status.st_size));
        } else if (S_ISDIR(status.st_mode)) {
            const int child = ::openat(listing.fd(), entry->name.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                addRegularFiles(child, path, sizes);
        }
    }
}

} // namespace

QHash<QString, qint64> FileOperations::regularFileSizes(const QList<QString>& paths, const QString& folder)
{
    QHash<QString, qint64> sizes;
    for (const QString& path : paths) {
        const QByteArray encoded = Paths::encoded(path);
        struct stat status {};
        if (::lstat(encoded.constData(), &status) != 0)
            continue;
        const QString name = relativePath(path, folder);
        if (S_ISREG(status.st_mode)) {
            sizes.insert(name, qint64(status.st_size));
        } else if (S_ISDIR(status.st_mode)) {
            const int opened = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (opened >= 0)
                addRegularFiles(opened, name, sizes);
        }
    }
    return sizes;
}

FileOperations::ParsedLine FileOperations::parseExtractLine(const QString& line)
{
    if (!line.startsWith(QStringLiteral("x ")))
        return std::nullopt;
    return std::pair{line.mid(2), qint64(0)};
}

FileOperations::ParsedLine FileOperations::parseCompressLine(const QString& line, const QHash<QString, qint64>& sizes)
{
    qsizetype start = 0;
    while (start < line.size() && line.at(start) == u' ')
        ++start;
    const QString prefix = QStringLiteral("adding: ");
    if (QStringView(line).mid(start).left(prefix.size()) != prefix)
        return std::nullopt;
    QString name = line.mid(start + prefix.size());
    if (const qsizetype ratio = name.lastIndexOf(QStringLiteral(" (")); ratio >= 0)
        name.truncate(ratio);
    const auto size = sizes.constFind(name);
    if (size == sizes.cend())
        return std::nullopt;
    return std::pair{name, *size};
}

QCoro::Task<std::optional<QString>> FileOperations::extract(const QString& archive, UndoManager* undo)
{
    // Announced at once: an Undo pressed while the archive is unpacked waits for it.
    UndoManager::Expected step = expect(undo, QStringLiteral("Extract"));
    const QString archivePath = Paths::normalized(archive);
    const QString folder = Paths::parent(archivePath);
    const QString archiveName = Paths::fileName(archivePath);
    const QString temporary = Paths::appending(folder, QStringLiteral(".tollin-extract-") + newUpperUuid());

    // Measured where it is read: an archive reached through a link counts its own bytes.
    QFuture<std::pair<std::expected<void, Error>, QString>> preparing = onDisk([temporary, archivePath] {
        return std::pair(makeFreshFolder(temporary), resolvedOrSame(archivePath));
    });
    const std::pair<std::expected<void, Error>, QString> prepared = co_await preparing;
    if (!prepared.first) {
        report(prepared.first.error());
        co_return std::nullopt;
    }
    const Job job = std::make_shared<FileJob>(QStringLiteral("Extracting “%1”").arg(archiveName));
    appendJob(job);

    const QString watched = prepared.second;
    auto running = run(ArchiveTools::bsdtar(), ArchiveTools::extractArguments(archivePath, temporary), folder,
                       job->progress, Watch::reading(watched), [watched] { return CopyEngine::size(watched); },
                       &FileOperations::parseExtractLine);
    const ToolOutcome outcome = co_await running;

    std::optional<QString> result;
    if (outcome == ToolOutcome::failed)
        reportFailure(QStringLiteral("Couldn’t extract “%1”.").arg(NameText::singleLine(archiveName)));
    if (outcome == ToolOutcome::succeeded) {
        QFuture<std::expected<QString, Error>> placing =
            onDisk([temporary, folder, archiveName, claimed = OperationOrder::shared().claimedIn(folder)] {
                const QStringList entries =
                    QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                QStringList counted;
                for (const QString& entry : entries) {
                    if (entry != u"__MACOSX")
                        counted << entry;
                }
                const bool single = counted.size() == 1;
                const QString source = single ? Paths::appending(temporary, counted.first()) : temporary;
                const QString wanted = Paths::appending(folder, single ? counted.first() : extractedFolderName(archiveName));
                return moveToFreeName(source, wanted, claimed);
            });
        const std::expected<QString, Error> moved = co_await placing;
        if (!moved) {
            report(moved.error());
        } else {
            UndoManager* const manager = step.manager();
            step.land([=, this, made = *moved] { registerCreated({made}, QStringLiteral("Extract"), manager); });
            Toasts::shared().show(QStringLiteral("Extracted “%1”").arg(Paths::fileName(*moved)),
                                  QStringLiteral("archivebox.circle"), manager, QStringLiteral("Extract"));
            result = *moved;
        }
    }
    removeJob(job);
    // What is left of the extraction: nothing after the whole folder moved,
    // the rest after a single item moved, the partial output otherwise.
    QFuture<void> removing = onDisk([temporary] { removeIfThere(temporary); });
    co_await removing;
    co_return result;
}

QCoro::Task<std::optional<QString>> FileOperations::compress(const QList<QString>& items, UndoManager* undo)
{
    if (items.isEmpty())
        co_return std::nullopt;
    // Announced at once: an Undo pressed while zip runs waits for it.
    UndoManager::Expected step = expect(undo, QStringLiteral("Compress"));
    QList<QString> paths;
    paths.reserve(items.size());
    for (const QString& item : items)
        paths.append(Paths::normalized(item));

    // The archive goes beside the first item; zip runs in the folder that
    // holds them all and names each by its path from there.
    const QString destination = Paths::parent(paths.first());
    const QString working = commonFolder(paths);
    const QString archiveName =
        paths.size() == 1 ? Paths::fileName(paths.first()) + QStringLiteral(".zip") : QStringLiteral("Archive.zip");
    const QString wantedName = Paths::appending(destination, archiveName);
    const QString description = Toasts::describe(paths);

    // zip writes into a folder of this run's own, so it never meets (or
    // updates) an archive it did not create; the finished archive then
    // moves to a free name without replacing anything.
    // Every failure, the staging folder's and the final move's too, is told
    // as the one failure of the compression.
    const QString failure = QStringLiteral("Couldn’t compress %1.").arg(description);
    const QString staging = Paths::appending(destination, QStringLiteral(".tollin-compress-") + newUpperUuid());
    const QSet<QString> claimed = OperationOrder::shared().claimedIn(destination);
    QFuture<std::pair<QString, bool>> preparing = onDisk([wantedName, staging, claimed] {
        return std::pair(uniqueURL(wantedName, false, claimed), makeFreshFolder(staging).has_value());
    });
    const std::pair<QString, bool> prepared = co_await preparing;
    if (!prepared.second) {
        reportFailure(failure);
        co_return std::nullopt;
    }
    const QString staged = Paths::appending(staging, Paths::fileName(prepared.first));

    const Job job = std::make_shared<FileJob>(QStringLiteral("Compressing ") + description);
    appendJob(job);

    // What zip is to read and what it leaves out, looked at on the pool (a
    // large folder takes a while).
    QFuture<CompressionItems> sorting =
        QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits),
                          [paths, working, progress = job->progress] { return compressionItems(paths, working, *progress); });
    const CompressionItems sorted = co_await sorting;

    // zip's own messages and exit status are never shown: a failure is told
    // in our words.
    ToolOutcome outcome = ToolOutcome::failed;
    if (job->progress->isCancelled()) {
        outcome = ToolOutcome::cancelled;
    } else if (!sorted.problem) {
        auto running = run(
            ArchiveTools::zip(), ArchiveTools::compressArguments(staged, sorted.names, sorted.leftOutBelow), working,
            job->progress, Watch::adding(sorted.watched),
            [kept = sorted.paths] {
                qint64 total = 0;
                for (const QString& path : kept)
                    total += CopyEngine::size(path);
                return total;
            },
            [sizes = sorted.sizes](const QString& line) { return parseCompressLine(line, sizes); });
        outcome = co_await running;
    }

    std::optional<QString> result;
    if (outcome == ToolOutcome::failed)
        reportFailure(failure, sorted.problem.value_or(QString()));
    if (outcome == ToolOutcome::succeeded) {
        QFuture<std::expected<QString, Error>> placing = onDisk([staged, wantedName, claimed] {
            return FileSystem::exists(staged) ? moveToFreeName(staged, wantedName, claimed)
                                              : std::unexpected(FileSystem::posixError(ENOENT));
        });
        const std::expected<QString, Error> moved = co_await placing;
        if (!moved) {
            reportFailure(failure);
        } else {
            UndoManager* const manager = step.manager();
            step.land([=, this, made = *moved] { registerCreated({made}, QStringLiteral("Compress"), manager); });
            Toasts::shared().show(compressedText(Paths::fileName(*moved), sorted.leftOut), QStringLiteral("archivebox"),
                                  manager, QStringLiteral("Compress"));
            result = *moved;
        }
    }
    removeJob(job);
    QFuture<void> removing = onDisk([staging] { removeIfThere(staging); });
    co_await removing;
    co_return result;
}
