#include "services/folders/FastDirectoryReader.h"

#include "platform/files/FolderEntries.h"
#include "platform/mounts/MountTable.h"
#include "platform/processes/HugePages.h"
#include "services/folders/PartialCopies.h"
#include "support/Dates.h"
#include "support/Paths.h"
#include "support/concurrency/ParallelLoop.h"

#include <QHash>
#include <QPromise>
#include <QSet>

#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FastDirectoryReader {

namespace {

// Entries looked up and built by one iteration of a parallel read.
constexpr size_t entriesPerBatch = 1024;

// The most bytes of names a listing reserves ahead from the folder's size.
constexpr size_t maximumListingGuess = size_t(256) << 20;

struct ExtensionInfo {
    QString kind;
    FileCategory category;
};

// One name of the listing; its bytes (NUL-terminated) lie in the read's name buffer.
struct ListedName {
    size_t offset = 0;
    quint32 length = 0;
    unsigned char type = DT_UNKNOWN; // as listed: DT_UNKNOWN where the file system did not say
};

// The kind texts and categories of one read, one per extension, so that every
// entry of a kind shares one text. Each batch asks here once per extension.
class ReadKinds {
public:
    ExtensionInfo lookup(const QString& extension)
    {
        std::lock_guard lock(m_mutex);
        auto found = m_byExtension.constFind(extension);
        if (found == m_byExtension.constEnd())
            found = m_byExtension.insert(extension, ExtensionInfo{FileItem::kindText(extension, false),
                                                                  FileCategory::forExtension(extension, false, false)});
        return *found;
    }

private:
    std::mutex m_mutex;
    QHash<QString, ExtensionInfo> m_byExtension;
};

// The folder's path with a trailing "/" and a name, in one exact allocation.
QString joinedPath(const QString& prefix, const QString& name)
{
    QString path(prefix.size() + name.size(), Qt::Uninitialized);
    QChar* out = path.data();
    std::memcpy(out, prefix.constData(), size_t(prefix.size()) * sizeof(QChar));
    std::memcpy(out + prefix.size(), name.constData(), size_t(name.size()) * sizeof(QChar));
    return path;
}

struct FolderListing {
    std::vector<char> names;
    std::vector<ListedName> listed;
};

// What the volume of an open folder asks of its reader.
struct VolumeCalls {
    bool remote = false; // each call waits for a round trip: many lookups in flight
    bool fuse = false;   // a lookup brings the attributes with it
};

// The volume of the folder open as `fd` (at `path`), from the kernel's mount
// table alone: the descriptor's own path, which the kernel gives without
// asking the file system, past any link the path took.
VolumeCalls volumeCalls(int fd, const QString& path)
{
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link, target, sizeof target);
    const QString resolved = length > 0 && length < ssize_t(sizeof target) && target[0] == '/'
        ? Paths::normalized(Paths::decoded(target, qsizetype(length)))
        : path;
    const std::optional<MountTable::Entry> mount = MountTable::holding(*MountTable::current(), resolved);
    if (!mount)
        return {};
    return {MountTable::answersRemotely(mount->type), MountTable::isFuse(mount->type)};
}

// Builds the entry `rawName` (of `length` bytes, listed with `type`) of the
// folder open as `fd` into raw storage at `place`; false, building nothing,
// when it vanished or cannot be looked up. `byExtension` is the calling
// batch's view of `kinds`, without a lock.
bool buildEntry(int fd, const QString& prefix, const char* rawName, quint32 length, unsigned char type, ReadKinds& kinds,
                QHash<QString, ExtensionInfo>& byExtension, FileItem* place, FolderEntries::Freshness freshness)
{
    static const QString folderKind = QStringLiteral("Folder");
    const QString name = Paths::decoded(rawName, qsizetype(length));
    QString path = joinedPath(prefix, name);

    if (type == DT_LNK) {
        new (place) FileItem(path);
        return true;
    }
    FolderEntries::Status info;
    if (!FolderEntries::status(fd, rawName, info, freshness))
        return false; // vanished or unreadable: left out, as a failed record
    if (S_ISLNK(info.mode)) {
        new (place) FileItem(path);
        return true;
    }

    FileItem& item = *new (place) FileItem;
    item.name = Paths::sharedFileName(path);
    item.url = path;
    item.destination = std::move(path);
    item.isHidden = rawName[0] == '.';
    item.modified = Dates::fromUnix(info.modifiedSeconds, info.modifiedNanoseconds);
    if (S_ISDIR(info.mode)) {
        item.isFolder = true;
        item.kind = folderKind;
        item.category = FileCategory::folder;
    } else if (!S_ISREG(info.mode)) {
        item.size = qint64(info.size);
        item.isSpecial = true;
        item.kind = FileItem::specialKindText(info.mode);
        item.category = FileCategory::other;
    } else {
        item.size = qint64(info.size);
        const QString extension = Paths::extension(name);
        auto cached = byExtension.constFind(extension);
        if (cached == byExtension.constEnd())
            cached = byExtension.insert(extension, kinds.lookup(extension));
        item.kind = cached->kind;
        item.category = cached->category;
    }
    return true;
}

// Builds the entries of listed[first, end) in listing order into raw storage
// for end - first entries at `places`; returns how many it built (entries that
// vanished are left out, leaving room behind at the end).
size_t buildEntries(int fd, const QString& prefix, const FolderListing& listing, size_t first, size_t end,
                    ReadKinds& kinds, FileItem* places, FolderEntries::Freshness freshness)
{
    QHash<QString, ExtensionInfo> byExtension; // this batch's view of `kinds`, without a lock
    size_t built = 0;
    for (size_t index = first; index < end; ++index) {
        const ListedName& listed = listing.listed[index];
        if (buildEntry(fd, prefix, listing.names.data() + listed.offset, listed.length, listed.type, kinds, byExtension,
                       places + built, freshness))
            ++built;
    }
    return built;
}

// An entry as its folder lists it, before its lookup has answered: its name
// and the type the listing gave, with the defaults of an entry whose values
// cannot be read (no size, no date); a folder is a folder, a file has the
// kind and category of its extension.
FileItem listedEntry(const QString& path, unsigned char type, ReadKinds& kinds)
{
    FileItem item;
    item.url = path;
    item.destination = path;
    item.name = Paths::sharedFileName(item.url);
    item.isHidden = item.name.startsWith(u'.');
    const QString extension = Paths::extension(item.name);
    switch (type) {
    case DT_DIR:
        item.isFolder = true;
        item.kind = QStringLiteral("Folder");
        item.category = FileCategory::folder;
        break;
    case DT_REG: {
        const ExtensionInfo info = kinds.lookup(extension);
        item.kind = info.kind;
        item.category = info.category;
        break;
    }
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
        item.isSpecial = true;
        item.kind = FileItem::specialKindText(DTTOIF(type));
        break;
    default: // a link, or a type the listing left unknown
        item.category = FileCategory::forExtension(extension, false, false);
        break;
    }
    return item;
}

// ---------------------------------------------------------------- lookups that may stall
//
// On a share, one entry of a folder can stop answering while the rest
// answer (a folder that another server answers for). Such lookups run apart
// from the read: the read waits for them only while they keep answering, and
// lists an entry whose lookup is still out as `listedEntry` gives it; the
// lookup's answer follows (`LateEntry`). A lookup still out is shared by
// every read that meets the same path, so that a folder read again and again
// holds one thread for it, not one a read.

// How far the answers of one read have come.
struct ReadProgress {
    std::condition_variable answered;
    size_t count = 0;
};

// One lookup of one path, shared by the reads that wait for it.
struct PendingEntry {
    explicit PendingEntry(QString entryPath) : path(std::move(entryPath))
    {
        promise.start();
        answer = promise.future();
    }

    QString path;
    bool done = false;
    std::optional<FileItem> item; // none for an entry that vanished
    QPromise<std::optional<FileItem>> promise;
    QFuture<std::optional<FileItem>> answer;
    std::vector<std::shared_ptr<ReadProgress>> waiting;
};

// The lookups out now, by path, behind one lock with every read's progress.
struct PendingEntries {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<PendingEntry>> byPath;
};

PendingEntries& pendingEntries()
{
    static auto* entries = new PendingEntries; // never destroyed: lookups may outlive the program's statics
    return *entries;
}

// The lookups one read starts, with what they need once the read has
// returned: the folder's descriptor (its own copy), the names and the kinds.
struct LookupBatch {
    LookupBatch(int folderFd, QString folderPrefix, FolderEntries::Freshness entryFreshness)
        : fd(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0)), prefix(std::move(folderPrefix)), freshness(entryFreshness)
    {
    }
    ~LookupBatch()
    {
        if (fd >= 0)
            ::close(fd);
    }
    LookupBatch(const LookupBatch&) = delete;
    LookupBatch& operator=(const LookupBatch&) = delete;

    int fd = -1;
    QString prefix;
    FolderEntries::Freshness freshness;
    FolderListing listing;                            // the entries of this batch
    std::vector<QString> paths;                       // one per listed entry
    std::vector<std::shared_ptr<PendingEntry>> entries; // one per listed entry
    std::vector<size_t> own;                          // the entries this batch looks up itself
    ReadKinds kinds;
    std::shared_ptr<ReadProgress> progress = std::make_shared<ReadProgress>();
};

void answer(PendingEntry& entry, std::optional<FileItem> item)
{
    std::vector<std::shared_ptr<ReadProgress>> waiting;
    {
        PendingEntries& pending = pendingEntries();
        std::lock_guard lock(pending.mutex);
        entry.done = true;
        entry.item = item;
        const auto found = pending.byPath.constFind(entry.path);
        if (found != pending.byPath.constEnd() && found->get() == &entry)
            pending.byPath.erase(found);
        waiting.swap(entry.waiting);
        for (const std::shared_ptr<ReadProgress>& progress : waiting) {
            ++progress->count;
            progress->answered.notify_all();
        }
    }
    entry.promise.addResult(std::move(item));
    entry.promise.finish();
}

// Starts the lookups of the entries of `batch` on "Share readers", many at
// once; those another read has out already are joined instead.
void startLookups(const std::shared_ptr<LookupBatch>& batch)
{
    const size_t count = batch->listing.listed.size();
    PendingEntries& pending = pendingEntries();
    batch->paths.resize(count);
    {
        std::lock_guard lock(pending.mutex);
        batch->entries.resize(count);
        for (size_t index = 0; index < count; ++index) {
            const ListedName& listed = batch->listing.listed[index];
            QString& path = batch->paths[index];
            path = joinedPath(batch->prefix, Paths::decoded(batch->listing.names.data() + listed.offset, qsizetype(listed.length)));
            std::shared_ptr<PendingEntry>& out = pending.byPath[path];
            if (!out) {
                out = std::make_shared<PendingEntry>(path);
                batch->own.push_back(index);
            }
            out->waiting.push_back(batch->progress);
            batch->entries[index] = out;
        }
    }
    if (batch->own.empty())
        return;
    // One task drives the lookups (helpers join it as threads come free):
    // the reading thread only waits, so that a lookup that stalls never holds it.
    ThreadPools::pool(ThreadPools::Pool::shareReaders).start([batch] {
        ThreadPools::enter(ThreadPools::Pool::shareReaders);
        ParallelLoop::perform(ThreadPools::Pool::shareReaders, batch->own.size(), [&](size_t which) {
            const size_t index = batch->own[which];
            const ListedName& listed = batch->listing.listed[index];
            QHash<QString, ExtensionInfo> byExtension;
            alignas(FileItem) unsigned char place[sizeof(FileItem)];
            auto* built = reinterpret_cast<FileItem*>(place);
            std::optional<FileItem> item;
            if (buildEntry(batch->fd, batch->prefix, batch->listing.names.data() + listed.offset, listed.length,
                           listed.type, batch->kinds, byExtension, built, batch->freshness)) {
                item = std::move(*built);
                built->~FileItem();
            }
            answer(*batch->entries[index], std::move(item));
        });
    });
}

// Waits for the lookups `startLookups` began while they keep answering, and
// returns the entries in listing order: an entry whose lookup is still out
// after `stalledEntryGrace` without an answer is given as listed, and its
// lookup goes into `late`.
QList<FileItem> awaitLookups(const std::shared_ptr<LookupBatch>& batch, LateEntries* late)
{
    const size_t count = batch->listing.listed.size();
    PendingEntries& pending = pendingEntries();
    QList<FileItem> entries;
    entries.reserve(qsizetype(count));
    std::unique_lock lock(pending.mutex);
    ReadProgress& progress = *batch->progress;
    while (progress.count < count) {
        const size_t before = progress.count;
        if (!progress.answered.wait_for(lock, stalledEntryGrace, [&] { return progress.count != before; }))
            break;
    }
    struct Outcome {
        bool done = false;
        std::optional<FileItem> item;
        QFuture<std::optional<FileItem>> answer;
    };
    std::vector<Outcome> outcomes(count);
    for (size_t index = 0; index < count; ++index) {
        PendingEntry& entry = *batch->entries[index];
        if (entry.done) {
            outcomes[index] = {true, entry.item, {}};
        } else {
            // Still out: its answer no longer tells this read, only the watchers of `late`.
            std::erase(entry.waiting, batch->progress);
            outcomes[index] = {false, std::nullopt, entry.answer};
        }
    }
    lock.unlock();
    for (size_t index = 0; index < count; ++index) {
        Outcome& outcome = outcomes[index];
        if (outcome.done) {
            if (outcome.item)
                entries.append(std::move(*outcome.item));
            continue;
        }
        entries.append(listedEntry(batch->paths[index], batch->listing.listed[index].type, batch->kinds));
        if (late)
            late->append({batch->paths[index], std::move(outcome.answer)});
    }
    return entries;
}

// Takes the entries of `listing` that are the mount points of other volumes
// (from the kernel's table alone) out of it, into a batch to be looked up
// apart; none when the folder holds no mount point.
std::shared_ptr<LookupBatch> mountPointsApart(int fd, const QString& base, const QString& prefix, FolderListing& listing)
{
    const std::shared_ptr<const QList<MountTable::Entry>> table = MountTable::current();
    QSet<QString> names;
    for (const MountTable::Entry& mount : *table) {
        if (mount.path != base && Paths::parent(mount.path) == base)
            names.insert(Paths::fileName(mount.path));
    }
    if (names.isEmpty())
        return nullptr;
    std::shared_ptr<LookupBatch> batch;
    FolderListing kept;
    kept.names = std::move(listing.names);
    kept.listed.reserve(listing.listed.size());
    for (const ListedName& listed : listing.listed) {
        const QString name = Paths::decoded(kept.names.data() + listed.offset, qsizetype(listed.length));
        if (!names.contains(name)) {
            kept.listed.push_back(listed);
            continue;
        }
        if (!batch)
            batch = std::make_shared<LookupBatch>(fd, prefix, FolderEntries::Freshness::asStat);
        ListedName& moved = batch->listing.listed.emplace_back(listed);
        moved.offset = batch->listing.names.size();
        const char* bytes = kept.names.data() + listed.offset;
        batch->listing.names.insert(batch->listing.names.end(), bytes, bytes + listed.length + 1);
    }
    listing.names = std::move(kept.names);
    listing.listed = std::move(kept.listed);
    return batch;
}

} // namespace

QList<FileItem> lookUpListed(int folderFd, const QString& folder, const QList<ListedEntry>& entries)
{
    const QString base = Paths::normalized(folder);
    const QString prefix = base == QLatin1String("/") ? base : base + u'/';
    const VolumeCalls calls = volumeCalls(folderFd, base);
    auto batch = std::make_shared<LookupBatch>(
        folderFd, prefix, calls.fuse ? FolderEntries::Freshness::asLookedUp : FolderEntries::Freshness::asStat);
    for (const ListedEntry& entry : entries) {
        ListedName& listed = batch->listing.listed.emplace_back();
        listed.offset = batch->listing.names.size();
        listed.length = quint32(entry.name.size());
        listed.type = entry.type;
        batch->listing.names.insert(batch->listing.names.end(), entry.name.constData(),
                                    entry.name.constData() + entry.name.size() + 1);
    }
    startLookups(batch);
    return awaitLookups(batch, nullptr);
}

bool passesOver(std::string_view name, bool showHidden, std::vector<std::string>& partials)
{
    if (name.front() != '.')
        return false;
    // Files a copy is still writing (or left when it died) are never the user's.
    if (CopyEngine::isPartialName(name)) {
        partials.emplace_back(name);
        return true;
    }
    return !showHidden;
}

std::optional<QList<FileItem>> read(const QString& folder, bool showHidden, qsizetype parallelFrom, Lookups lookups,
                                    LateEntries* late)
{
    if (folder.contains(QLatin1String("/Library/Mobile Documents/")) || folder.contains(QLatin1String("/Library/CloudStorage/")))
        return std::nullopt;

    const QString base = Paths::normalized(folder);
    // Types the file system leaves unknown are looked up with the rest, below.
    FolderEntries reader(Paths::encoded(base).constData(), 0, FolderEntries::Types::asListed);
    if (!reader.isOpen())
        return std::nullopt;
    const VolumeCalls calls = volumeCalls(reader.fd(), base);
    const bool inFlight = lookups == Lookups::manyInFlight || (lookups == Lookups::byVolume && calls.remote);

    // One pass over the folder keeps the names; the lookups follow. The
    // folder's size in bytes is about what its names take: room for the names
    // and their records is reserved from it at once (what stays unused is
    // never touched), so that the listing does not grow by copying into fresh
    // memory. A share's folders are small, and asking for the size there costs
    // a round trip.
    FolderListing listing;
    struct stat folderStatus {};
    if (!calls.remote && ::fstat(reader.fd(), &folderStatus) == 0 && folderStatus.st_size > 0) {
        const size_t guess = std::min<size_t>(size_t(folderStatus.st_size), maximumListingGuess);
        listing.names.reserve(guess);
        listing.listed.reserve(guess / 16);
        HugePages::advise(listing.names.data(), listing.names.capacity());
        HugePages::advise(listing.listed.data(), listing.listed.capacity() * sizeof(ListedName));
    }
    std::vector<std::string> partials;
    while (const FolderEntries::Entry* record = reader.next()) {
        if (passesOver(record->name, showHidden, partials))
            continue;
        ListedName& listed = listing.listed.emplace_back();
        listed.offset = listing.names.size();
        listed.length = quint32(record->name.size());
        listed.type = record->type;
        listing.names.insert(listing.names.end(), record->name.data(), record->name.data() + record->name.size() + 1);
    }
    if (reader.error() != 0)
        return std::nullopt;
    // The remains of copies that died go as the folder is read.
    if (!partials.empty())
        CopyEngine::removeStalePartials(reader.fd(), partials);

    const QString prefix = base == QLatin1String("/") ? base : base + u'/';
    // On a share every lookup may stall; in a local folder, those of the
    // folders another volume is mounted on (a share's folder in the home
    // folder). Those are looked up apart, and the read waits for them only
    // while they answer.
    const auto freshness = calls.fuse ? FolderEntries::Freshness::asLookedUp : FolderEntries::Freshness::asStat;
    if (inFlight) {
        auto batch = std::make_shared<LookupBatch>(reader.fd(), prefix, freshness);
        batch->listing = std::move(listing);
        startLookups(batch);
        return awaitLookups(batch, late);
    }
    // The mount points' lookups run while the rest are built.
    std::shared_ptr<LookupBatch> mountPoints = mountPointsApart(reader.fd(), base, prefix, listing);
    if (mountPoints)
        startLookups(mountPoints);
    const size_t count = listing.listed.size();
    ReadKinds kinds;

    // The entries are built straight into the list's storage, each batch into
    // its own stretch of it: the threads that look the entries up also touch
    // the list's fresh memory (page faults are costly, so they are spread over
    // the threads), and an entry moves after it is built only to close the gap
    // an entry that vanished left.
    if (count == 0)
        return mountPoints ? awaitLookups(mountPoints, late) : QList<FileItem>();
    QArrayDataPointer<FileItem> storage(QTypedArrayData<FileItem>::allocate(qsizetype(count)));
    FileItem* const places = storage.data();
    HugePages::advise(places, count * sizeof(FileItem));
    size_t total = 0;
    if (qsizetype(count) < std::max<qsizetype>(parallelFrom, 1)) {
        total = buildEntries(reader.fd(), prefix, listing, 0, count, kinds, places, freshness);
    } else {
        const size_t perBatch = entriesPerBatch;
        const size_t batches = (count + perBatch - 1) / perBatch;
        std::vector<size_t> built(batches);
        ParallelLoop::perform(ThreadPools::Pool::folderReaders, batches, [&](size_t batch) {
            const size_t first = batch * perBatch;
            built[batch] = buildEntries(reader.fd(), prefix, listing, first, std::min(count, first + perBatch), kinds,
                                        places + first, freshness);
        });
        // Close the gaps that vanished entries left at the ends of their batches.
        for (size_t batch = 0; batch < batches; ++batch) {
            FileItem* const from = places + batch * perBatch;
            if (from != places + total) {
                for (size_t i = 0; i < built[batch]; ++i) {
                    new (places + total + i) FileItem(std::move(from[i]));
                    from[i].~FileItem();
                }
            }
            total += built[batch];
        }
    }
    storage.size = qsizetype(total);
    QList<FileItem> entries(std::move(storage));
    if (mountPoints)
        entries += awaitLookups(mountPoints, late); // last: they may still be answering
    else if (total < count)
        entries.squeeze(); // entries that vanished leave room behind
    return entries;
}

} // namespace FastDirectoryReader
