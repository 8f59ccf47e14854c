#pragma once

#include "records/FileItem.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads a whole folder: lists it once over its descriptor (FolderEntries),
// then looks up the entries' metadata (statx, only the fields an entry needs)
// and builds the entries, on several threads for a large folder. On a network
// or FUSE volume (its mount type in the kernel's mount table), where every
// lookup waits for a round trip, the entries are looked up one an iteration
// on the "Share readers" pool, as many in flight as it has threads. Declines
// (returns nothing) for cloud-store folders and whenever the folder cannot be
// read. Entries come in the order the folder lists them.
namespace FastDirectoryReader {

// Folders with fewer listed entries than this are read on the calling
// thread alone, where threads would cost more than they save.
constexpr qsizetype parallelThreshold = 4096;

// How long a read waits for lookups that are still out once no answer has
// come for this long.
constexpr std::chrono::milliseconds stalledEntryGrace{2000};

// An entry listed before its lookup answered, and that answer to come: the
// entry as it is then, or none when it vanished. The answer may never come
// while the file system does not answer.
struct LateEntry {
    QString url;
    QFuture<std::optional<FileItem>> answer;
};
using LateEntries = QList<LateEntry>;

// How the entries are looked up.
enum class Lookups {
    byVolume,     // as the folder's volume asks: many in flight on a network or FUSE volume, else in batches
    inBatches,    // on the calling thread, or in batches of many on "Folder readers" from `parallelFrom` entries on
    manyInFlight, // one entry an iteration on "Share readers", apart from the read
};

// `parallelFrom` moves the threshold and `lookups` chooses the way for any
// folder (tests compare the ways on one folder). The entries listed before
// their lookups answered go into `late` when given.
std::optional<QList<FileItem>> read(const QString& folder, bool showHidden,
                                    qsizetype parallelFrom = parallelThreshold, Lookups lookups = Lookups::byVolume,
                                    LateEntries* late = nullptr);

// An entry as a folder's listing gives it: its name (as the system has it)
// and its type (DT_DIR, DT_LNK, …; DT_UNKNOWN where the listing said none).
struct ListedEntry {
    QByteArray name;
    unsigned char type = 0;
};

// The entries `entries` of the folder open as `folderFd` (at `folder`),
// looked up as a share's entries are (above): apart from the caller, which
// waits only while they answer; one still out is given as listed. In the
// order given, those that vanished left out. Not on the main thread.
QList<FileItem> lookUpListed(int folderFd, const QString& folder, const QList<ListedEntry>& entries);

// Whether a folder reader leaves out the entry `name`: hidden names unless
// `showHidden`, and always the temporary files of copies, which go into
// `partials` (the reader then removes those that copies left when they died).
bool passesOver(std::string_view name, bool showHidden, std::vector<std::string>& partials);

} // namespace FastDirectoryReader
