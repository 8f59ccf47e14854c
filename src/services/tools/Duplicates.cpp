#include "services/tools/Duplicates.h"

#include "services/tools/ListedFolder.h"
#include "support/Dates.h"
#include "support/Paths.h"
#include "support/Sha256.h"
#include "support/concurrency/ThreadPools.h"

#include <QHash>
#include <QRegularExpression>
#include <QtConcurrent>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Duplicates {
namespace {

// Bytes compared quickly before the head digest.
constexpr qint64 probeSize = 4096;

// A regular file recorded by the walk.
struct Recorded {
    QByteArray path; // relative to the scanned folder
    QDateTime modified;
    qint64 size = 0;
    std::optional<size_t> probe; // a quick hash of the first bytes
    std::optional<QByteArray> head;
    std::optional<Sha256> afterHead; // files longer than the head, until their whole digest
    std::optional<QByteArray> full;
};

const std::unordered_set<std::string>& skippedNameBytes()
{
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> result;
        for (const QString& name : skippedFolders())
            result.insert(Paths::encoded(name).toStdString());
        return result;
    }();
    return names;
}

// Opens `path` (below the folder open at `folderFd`) for reading when it is
// (still) a regular file; -1 otherwise.
// Links are not followed, and a special file swapped in never blocks the open.
int openRegularFile(int folderFd, const QByteArray& path)
{
    const int fd = ::openat(folderFd, path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Feeds the file open at `fd`, from offset `start` on, into `hash` in reads of
// at most `chunkSize`, until `cap` bytes in all (counted from the file's
// beginning) or the end of the file. The byte total reached, or nothing when
// a read failed: the caller never gets a digest of part of a file.
std::optional<qint64> feedHash(int fd, Sha256& hash, qint64 start, qint64 cap)
{
    thread_local std::unique_ptr<char[]> buffer(new char[size_t(chunkSize)]);
    if (start > 0 && ::lseek(fd, start, SEEK_SET) != start)
        return std::nullopt;
    qint64 total = start;
    while (total < cap) {
        const qint64 want = std::min(chunkSize, cap - total);
        const ssize_t got = ::read(fd, buffer.get(), size_t(want));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        hash.add(buffer.get(), size_t(got));
        total += got;
    }
    return total;
}

// A quick hash of the first `probeSize` bytes of a recorded file: files of one
// size that differ there are told apart before any digest is computed.
void probeStart(int folderFd, Recorded& file)
{
    const int fd = openRegularFile(folderFd, file.path);
    if (fd < 0)
        return;
    char block[probeSize];
    const qint64 wanted = std::min(file.size, probeSize);
    qint64 got = 0;
    while (got < wanted) {
        const ssize_t read = ::read(fd, block + got, size_t(wanted - got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += read;
    }
    ::close(fd);
    if (got == wanted)
        file.probe = qHashBits(block, size_t(got), 0);
}

// The head digest of a recorded file; for a file longer than the head, the
// hash state after the head is kept so that the whole-file digest reads on
// from there.
void digestHead(int folderFd, Recorded& file)
{
    const int fd = openRegularFile(folderFd, file.path);
    if (fd < 0)
        return;
    Sha256 hash;
    const std::optional<qint64> total = feedHash(fd, hash, 0, headSize);
    ::close(fd);
    if (total != std::min(file.size, headSize))
        return; // a failed read, or the file changed since the walk
    if (file.size > headSize)
        file.afterHead = hash.copy();
    file.head = hash.result();
}

// The whole-file digest of a recorded file whose head digest matched others.
// One byte past the recorded size is asked for, to see a file that grew.
void digestWhole(int folderFd, Recorded& file)
{
    std::optional<Sha256> resumed = std::exchange(file.afterHead, std::nullopt);
    const int fd = openRegularFile(folderFd, file.path);
    if (fd < 0)
        return;
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    Sha256 hash = resumed ? std::move(*resumed) : Sha256();
    const std::optional<qint64> total = feedHash(fd, hash, resumed ? headSize : 0, file.size + 1);
    ::close(fd);
    if (total == file.size)
        file.full = hash.result();
}

// Sets of two or more items with equal keys, each in the items' order, the
// sets in the order of their first items. Items without a key join none.
template <typename KeyOf>
std::vector<std::vector<size_t>> equalSets(const std::vector<size_t>& items, KeyOf keyOf)
{
    using Value = typename std::decay_t<decltype(keyOf(size_t(0)))>::value_type;
    std::vector<std::vector<size_t>> sets;
    QHash<Value, size_t> setOfKey;
    for (size_t item : items) {
        const std::optional<Value>& value = keyOf(item);
        if (!value)
            continue;
        const auto found = setOfKey.constFind(*value);
        if (found != setOfKey.constEnd()) {
            sets[*found].push_back(item);
        } else {
            setOfKey.insert(*value, sets.size());
            sets.push_back({item});
        }
    }
    std::erase_if(sets, [](const std::vector<size_t>& set) { return set.size() < 2; });
    return sets;
}

// A folder descriptor held for as long as the scan reads below it.
struct HeldFolder {
    int fd = -1;
    HeldFolder() = default;
    explicit HeldFolder(int fd) : fd(fd) {}
    HeldFolder(HeldFolder&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    HeldFolder& operator=(HeldFolder&& other) noexcept
    {
        std::swap(fd, other.fd);
        return *this;
    }
    ~HeldFolder()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The walk: regular files by size, in the order they were met.
struct Walk {
    HeldFolder root;
    std::vector<Recorded> files;                     // sizes with two or more files come out of this
    std::unordered_map<qint64, std::vector<size_t>> bySize;
    qint64 counted = 0;
    bool isPartial = false;
};

QByteArray joinedPath(const QByteArray& folder, QByteArrayView name)
{
    QByteArray path = folder;
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    path.append(name);
    return path;
}

Walk walkFolder(const QString& folder, qint64 minimumSize, qint64 limit, const CancelFlag& cancel)
{
    Walk walk;
    const QByteArray rootPath = Paths::encoded(folder);
    const int rootFd = ::open(rootPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return walk;
    walk.root = HeldFolder(rootFd);
    struct stat rootStatus;
    if (::fstat(rootFd, &rootStatus) != 0)
        return walk;
    const dev_t device = rootStatus.st_dev;
    const auto& skipped = skippedNameBytes();
    std::set<std::pair<dev_t, ino_t>> linkedInodes;
    FolderEntries::Buffer buffer;

    // The open folders from the root down, each with the path below the root
    // (which files are recorded by) and its listing.
    std::vector<std::unique_ptr<ListedFolder>> stack;
    std::vector<QByteArray> relativePaths;
    stack.push_back(std::make_unique<ListedFolder>(rootPath, buffer));
    relativePaths.push_back(QByteArray());
    if (!stack.back()->isOpen())
        return walk;

    while (!stack.empty()) {
        ListedFolder& listed = *stack.back();
        const QByteArray& relative = relativePaths.back();
        if (listed.next == listed.entries.size()) {
            stack.pop_back();
            relativePaths.pop_back();
            continue;
        }
        const ListedFolder::Entry& entry = listed.entries[listed.next++];
        if (skipped.contains(entry.name) || entry.name.front() == '.')
            continue;

        if (entry.type == DT_DIR) {
            QByteArray childRelative = joinedPath(relative, QByteArrayView(entry.name.data(), qsizetype(entry.name.size())));
            auto child = std::make_unique<ListedFolder>(joinedPath(rootPath, childRelative), buffer,
                                                        O_NOFOLLOW);
            struct stat status;
            if (!child->isOpen() || ::fstat(child->fd(), &status) != 0 || status.st_dev != device)
                continue; // unreadable, vanished, or another volume mounted inside the tree
            stack.push_back(std::move(child)); // `listed` and `entry` are not used past this point
            relativePaths.push_back(std::move(childRelative));
            continue;
        }
        if (entry.type != DT_REG)
            continue;

        struct stat status;
        if (::fstatat(listed.fd(), entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        ++walk.counted;
        if (walk.counted >= limit || cancel.isCancelled()) {
            walk.isPartial = true;
            break;
        }
        const qint64 size = status.st_size;
        if (size < minimumSize)
            continue;
        if (status.st_nlink > 1 && !linkedInodes.insert({status.st_dev, status.st_ino}).second)
            continue; // another name of a file already recorded
        walk.bySize[size].push_back(walk.files.size());
        walk.files.push_back({joinedPath(relative, QByteArrayView(entry.name.data(), qsizetype(entry.name.size()))),
                              Dates::fromUnix(status.st_mtim.tv_sec, status.st_mtim.tv_nsec), size, {}, {}, {}, {}});
    }
    return walk;
}

// Runs `work` for every item on the pool "Duplicates readers", shared by all
// scans (the calling thread helps).
void forEachConcurrently(std::vector<size_t>& items, const std::function<void(size_t)>& work)
{
    QtConcurrent::blockingMap(&ThreadPools::pool(ThreadPools::Pool::duplicateReaders), items, [&work](size_t& item) { work(item); });
}

File fileOf(const QString& folder, const Recorded& recorded)
{
    return File{Paths::appending(folder, Paths::decoded(recorded.path.constData(), recorded.path.size())),
                recorded.modified};
}

} // namespace

QString Group::id() const
{
    QStringList paths;
    paths.reserve(files.size());
    for (const File& file : files)
        paths.append(file.url);
    return paths.join(u'|');
}

const QSet<QString>& skippedFolders()
{
    static const QSet<QString> names{
        QStringLiteral("node_modules"), QStringLiteral(".git"),     QStringLiteral("build"),
        QStringLiteral("DerivedData"),  QStringLiteral("Pods"),     QStringLiteral(".build"),
        QStringLiteral("target"),       QStringLiteral("dist"),     QStringLiteral(".next"),
        QStringLiteral("vendor"),       QStringLiteral("__pycache__"),
    };
    return names;
}

Scan find(const QString& folder, qint64 minimumSize, qint64 limit, const CancelFlag& cancel)
{
    const QString root = Paths::normalized(folder);
    Walk walk = walkFolder(root, minimumSize, limit, cancel);
    Scan scan;
    scan.files = walk.counted;
    scan.isPartial = walk.isPartial;
    const Scan stopped{{}, walk.counted, true};
    if (cancel.isCancelled())
        return stopped;

    // Only sizes that two or more files share are read at all, and only files
    // whose first bytes match another's of their size are digested.
    std::vector<size_t> toProbe;
    std::vector<std::vector<size_t>> sizeSets;
    for (auto& [size, items] : walk.bySize) {
        if (items.size() < 2)
            continue;
        toProbe.insert(toProbe.end(), items.begin(), items.end());
        sizeSets.push_back(std::move(items));
    }
    walk.bySize.clear();
    forEachConcurrently(toProbe, [&](size_t item) {
        if (!cancel.isCancelled())
            probeStart(walk.root.fd, walk.files[item]);
    });
    if (cancel.isCancelled())
        return stopped;

    std::vector<std::vector<size_t>> probeSets;
    std::vector<size_t> toHead;
    for (const std::vector<size_t>& items : sizeSets) {
        for (std::vector<size_t>& set : equalSets(items, [&](size_t i) -> auto& { return walk.files[i].probe; })) {
            toHead.insert(toHead.end(), set.begin(), set.end());
            probeSets.push_back(std::move(set));
        }
    }
    forEachConcurrently(toHead, [&](size_t item) {
        if (!cancel.isCancelled())
            digestHead(walk.root.fd, walk.files[item]);
    });
    if (cancel.isCancelled())
        return stopped;

    std::vector<std::vector<size_t>> finalSets;
    std::vector<std::vector<size_t>> headSets;
    std::vector<size_t> toDigest;
    for (const std::vector<size_t>& items : probeSets) {
        for (std::vector<size_t>& set : equalSets(items, [&](size_t i) -> auto& { return walk.files[i].head; })) {
            if (walk.files[set.front()].size <= headSize) {
                finalSets.push_back(std::move(set)); // the head digest covered the whole file
            } else {
                toDigest.insert(toDigest.end(), set.begin(), set.end());
                headSets.push_back(std::move(set));
            }
        }
    }
    // Largest files first, so that one long read does not start last.
    std::sort(toDigest.begin(), toDigest.end(),
              [&](size_t a, size_t b) { return walk.files[a].size > walk.files[b].size; });
    forEachConcurrently(toDigest, [&](size_t item) {
        if (!cancel.isCancelled())
            digestWhole(walk.root.fd, walk.files[item]);
    });
    if (cancel.isCancelled())
        return stopped;
    for (const std::vector<size_t>& items : headSets)
        for (std::vector<size_t>& set : equalSets(items, [&](size_t i) -> auto& { return walk.files[i].full; }))
            finalSets.push_back(std::move(set));

    for (const std::vector<size_t>& set : finalSets) {
        Group group;
        group.size = walk.files[set.front()].size;
        for (size_t item : set)
            group.files.append(fileOf(root, walk.files[item]));
        std::sort(group.files.begin(), group.files.end(), [](const File& a, const File& b) {
            if (a.modified != b.modified)
                return a.modified < b.modified;
            return a.url < b.url;
        });
        scan.groups.append(std::move(group));
    }
    std::sort(scan.groups.begin(), scan.groups.end(), [](const Group& a, const Group& b) {
        if (a.wasted() != b.wasted())
            return a.wasted() > b.wasted();
        return a.files.front().url > b.files.front().url;
    });
    return scan;
}

std::optional<QByteArray> digest(const QString& path, qint64 length, std::optional<qint64> limit)
{
    const int fd = openRegularFile(AT_FDCWD, Paths::encoded(path));
    if (fd < 0)
        return std::nullopt;
    Sha256 hash;
    const std::optional<qint64> total = feedHash(fd, hash, 0, limit ? *limit : length + 1);
    ::close(fd);
    if (total != length)
        return std::nullopt;
    return hash.result();
}

QString suggestedKeep(const Group& group)
{
    static const QRegularExpression numbered(QStringLiteral("\\(\\d+\\)$"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    for (const File& file : group.files) {
        QString name = Paths::fileName(file.url);
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot > 0)
            name.truncate(dot);
        name = name.toLower();
        const bool looksLikeCopy = name.endsWith(QLatin1String(" copy")) || name.contains(QLatin1String(" copy "))
                                || name.startsWith(QLatin1String("copy of")) || numbered.match(name).hasMatch();
        if (!looksLikeCopy)
            return file.url;
    }
    return group.files.isEmpty() ? QString() : group.files.front().url;
}

} // namespace Duplicates

size_t qHash(const Duplicates::File& file, size_t seed)
{
    return qHashMulti(seed, file.url, file.modified);
}
