#pragma once

#include <QObject>

#include <chrono>

#include <functional>

#include "platform/metadata/MetadataPredicate.h"
#include "records/FileItem.h"
#include "records/Listing.h"
#include "support/concurrency/CancelFlag.h"

#include <QCoroTask>
#include <QList>
#include <optional>

// Turns a virtual listing into entries: searches, tags, Recents and
// Screenshots through Spotlight, the Trash by reading the trash folders.
namespace ListingLoader {

// Reads still under way when the list was given (the Trash folders of
// volumes that had not answered in time): `start` hands each one's items to
// `add` on the receiver's thread as it answers, and nothing once the receiver
// is gone.
using LaterItems = std::function<void(QObject* receiver, std::function<void(QList<FileItem>)> add)>;

struct Result {
    QList<FileItem> items;
    std::optional<QString> note;   // only the Trash fallback sets one
    LaterItems later;              // only the Trash sets one
    bool operator==(const Result& other) const { return items == other.items && note == other.note; }
};

// How long the Trash waits for the trash folders of other volumes before it
// gives what it has; a volume that answers later adds its items then.
inline constexpr std::chrono::milliseconds volumeTrashGrace{250};

inline constexpr int searchLimit = 500;
inline constexpr int tagLimit = 2000;
inline constexpr int recentsLimit = 200;
inline constexpr int screenshotsLimit = 1000;
inline constexpr qint64 recentsWindowSeconds = 2'592'000; // 30 days of 24 hours

// The note shown when the Trash folder cannot be read.
QString trashFallbackNote();

// Awaited on the main thread; never fails. `showHidden` applies to the Trash.
// Cancelling `cancel` ends a running query early (its result is then empty).
QCoro::Task<Result> load(Listing::Kind kind, bool showHidden, CancelFlag cancel = {});

// Recently used files (used at `now` minus 30 days or later), neither folders nor applications.
MetadataPredicate recentsPredicate(const QDateTime& now);

// Orders search results: by name match (begins with, contains, other) when
// the match text is not empty, else newest first; ties keep their order.
QList<FileItem> rankedSearchResults(QList<FileItem> items, const QString& queryText);

} // namespace ListingLoader
