#include "services/folders/FastDirectoryReader.h"

#include "platform/files/FolderEntries.h"
#include "platform/processes/HugePages.h"
#include "services/folders/PartialCopies.h"
#include "support/Dates.h"
#include "support/Paths.h"
#include "support/concurrency/ParallelLoop.h"

#include <QHash>

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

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
    qint32 status = -1; // index of the status the listing already looked up, else -1
    unsigned char type = DT_UNKNOWN;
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
    std::vector<FolderEntries::Status> statuses;
};

// Builds the entries of listed[first, end) in listing order into raw storage
// for end - first entries at `places`; returns how many it built (entries that
// vanished are left out, leaving room behind at the end).
size_t buildEntries(int fd, const QString& prefix, const FolderListing& listing, size_t first, size_t end,
                    ReadKinds& kinds, FileItem* places)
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
        if (listed.status >= 0)
            info = listing.statuses[size_t(listed.status)];
        else if (!FolderEntries::status(fd, rawName, info))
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

std::optional<QList<FileItem>> read(const QString& folder, bool showHidden, qsizetype parallelFrom)
{
    if (folder.contains(QLatin1String("/Library/Mobile Documents/")) || folder.contains(QLatin1String("/Library/CloudStorage/")))
        return std::nullopt;

    const QString base = Paths::normalized(folder);
    FolderEntries reader(Paths::encoded(base).constData());
    if (!reader.isOpen())
        return std::nullopt;

    // One pass over the folder keeps the names (and a status where the file
    // system left the type unknown); the lookups follow. The folder's size in
    // bytes is about what its names take: room for the names and their records
    // is reserved from it at once (what stays unused is never touched), so
    // that the listing does not grow by copying into fresh memory.
    FolderListing listing;
    struct stat folderStatus {};
    if (::fstat(reader.fd(), &folderStatus) == 0 && folderStatus.st_size > 0) {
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
        if (record->status) {
            listed.status = qint32(listing.statuses.size());
            listing.statuses.push_back(FolderEntries::Status::from(*record->status));
        }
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
    size_t total = 0;
    if (qsizetype(count) < std::max<qsizetype>(parallelFrom, 1)) {
        total = buildEntries(reader.fd(), prefix, listing, 0, count, kinds, places);
    } else {
        const size_t batches = (count + entriesPerBatch - 1) / entriesPerBatch;
        std::vector<size_t> built(batches);
        ParallelLoop::perform(ThreadPools::Pool::folderReaders, batches, [&](size_t batch) {
            const size_t first = batch * entriesPerBatch;
            built[batch] = buildEntries(reader.fd(), prefix, listing, first, std::min(count, first + entriesPerBatch),
                                        kinds, places + first);
        });
        // Close the gaps that vanished entries left at the ends of their batches.
        for (size_t batch = 0; batch < batches; ++batch) {
            FileItem* const from = places + batch * entriesPerBatch;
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
