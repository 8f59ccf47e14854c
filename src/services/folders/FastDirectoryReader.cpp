#include "services/folders/FastDirectoryReader.h"

#include "platform/files/FolderEntries.h"
#include "platform/mounts/MountTable.h"
#include "platform/processes/HugePages.h"
#include "services/folders/PartialCopies.h"
#include "support/Dates.h"
#include "support/Paths.h"
#include "support/concurrency/ParallelLoop.h"

#include <QHash>

#include <climits>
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

// Builds the entries of listed[first, end) in listing order into raw storage
// for end - first entries at `places`; returns how many it built (entries that
// vanished are left out, leaving room behind at the end).
size_t buildEntries(int fd, const QString& prefix, const FolderListing& listing, size_t first, size_t end,
                    ReadKinds& kinds, FileItem* places, FolderEntries::Freshness freshness)
{
    static const QString folderKind = QStringLiteral("Folder");
    QHash<QString, ExtensionInfo> byExtension; // this batch's view of `kinds`, without a lock
    size_t built = 0;
    for (size_t index = first; index < end; ++index) {
        const ListedName& listed = listing.listed[index];
        const char* rawName = listing.names.data() + listed.offset;
        const QString name = Paths::decoded(rawName, qsizetype(listed.length));
        QString path = joinedPath(prefix, name);

        if (listed.type == DT_LNK) {
            new (places + built++) FileItem(path);
            continue;
        }
        FolderEntries::Status info;
        if (!FolderEntries::status(fd, rawName, info, freshness))
            continue; // vanished or unreadable: left out, as a failed record
        if (S_ISLNK(info.mode)) {
            new (places + built++) FileItem(path);
            continue;
        }

        FileItem& item = *new (places + built++) FileItem;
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
    }
    return built;
}

} // namespace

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

std::optional<QList<FileItem>> read(const QString& folder, bool showHidden, qsizetype parallelFrom, Lookups lookups)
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
    const size_t count = listing.listed.size();
    ReadKinds kinds;

    // The entries are built straight into the list's storage, each batch into
    // its own stretch of it: the threads that look the entries up also touch
    // the list's fresh memory (page faults are costly, so they are spread over
    // the threads), and an entry moves after it is built only to close the gap
    // an entry that vanished left.
    if (count == 0)
        return QList<FileItem>();
    QArrayDataPointer<FileItem> storage(QTypedArrayData<FileItem>::allocate(qsizetype(count)));
    FileItem* const places = storage.data();
    HugePages::advise(places, count * sizeof(FileItem));
    // On a FUSE volume the lookup of a name brings its attributes: asking the
    // file system for them again would double the round trips.
    const auto freshness = calls.fuse ? FolderEntries::Freshness::asLookedUp : FolderEntries::Freshness::asStat;
    size_t total = 0;
    if (!inFlight && qsizetype(count) < std::max<qsizetype>(parallelFrom, 1)) {
        total = buildEntries(reader.fd(), prefix, listing, 0, count, kinds, places, freshness);
    } else {
        // Each iteration on a share looks up one entry, so that as many wait
        // for their answers at once as the pool has threads.
        const size_t perBatch = inFlight ? 1 : entriesPerBatch;
        const size_t batches = (count + perBatch - 1) / perBatch;
        std::vector<size_t> built(batches);
        const auto pool = inFlight ? ThreadPools::Pool::shareReaders : ThreadPools::Pool::folderReaders;
        ParallelLoop::perform(pool, batches, [&](size_t batch) {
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
    if (total < count)
        entries.squeeze(); // entries that vanished leave room behind
    return entries;
}

} // namespace FastDirectoryReader
