#pragma once

#include "support/concurrency/CancelFlag.h"
#include "support/concurrency/ThreadPools.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <list>
#include <mutex>
#include <optional>

// The process-wide memory cache of file thumbnails, in front of the
// thumbnail generator (`ThumbnailGenerator`). Entries are keyed by the
// file's path, its modification time and the requested side in points
// (truncated), never by the display scale; a changed file has a new key.
// It holds at most `countLimit` entries and `costLimit` bytes of pixels
// (width × height × 4 each), dropping the least recently used. Misses are
// generated on the pool "Thumbnail makers" (one thread per core), apart
// from the shared pool that reads folders; requests for one key are not merged, the last to finish stays. A
// failed generation stores nothing, so the next request tries again.
// Thread-safe; answers come back through futures.
class ThumbnailCache {
public:
    static constexpr qsizetype countLimit = 600;
    static constexpr qsizetype costLimit = 268'435'456;   // 256 MiB

    // Makes a thumbnail of the file at `path` fitting a square of
    // `pixelSide` pixels; a null image when there is none. Any thread.
    using Generator = std::function<QImage(const QString& path, int pixelSide, const CancelFlag& cancel)>;

    static ThumbnailCache& shared();

    // Without a generator, the platform's thumbnail generator.
    explicit ThumbnailCache(Generator generator = {}, qsizetype countLimit = ThumbnailCache::countLimit,
                            qsizetype costLimit = ThumbnailCache::costLimit);
    ~ThumbnailCache();
    ThumbnailCache(const ThumbnailCache&) = delete;
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;

    // "path|modified|side": the modification time in seconds since 1970 in
    // its shortest decimal form ("12.0", "12.5"), the side truncated.
    static QString key(const QString& path, const QDateTime& modified, double size);
    // Seconds as the key writes them.
    static QString secondsText(double seconds);
    // The cost of an image: its pixels as 8-bit RGBA.
    static qsizetype cost(const QImage& image);

    // The thumbnail of the file at `url`, `size` points on a side, drawn for
    // `scale`: at once from the cache, else made on the pool and stored.
    // The future's result is none when no thumbnail can be made. A raised
    // `cancel` before the work starts skips it (the future gives none).
    QFuture<std::optional<QImage>> thumbnail(const QString& url, const QDateTime& modified, double size,
                                             double scale, const CancelFlag& cancel = {});

    std::optional<QImage> cached(const QString& key);
    void store(const QString& key, const QImage& image);

    qsizetype count() const;
    qsizetype totalCost() const;
    void clear();
    // Waits until none of this cache's generations runs (tests, benchmarks).
    void waitForDone();

private:
    struct Entry {
        QImage image;
        qsizetype cost = 0;
        std::list<QString>::iterator position;
    };

    void trim();   // with m_mutex held

    Generator m_generator;
    qsizetype m_countLimit;
    qsizetype m_costLimit;
    mutable std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
    std::list<QString> m_recent;   // most recently used first
    qsizetype m_totalCost = 0;
    ThreadPools::TaskGroup m_makers{ThreadPools::Pool::thumbnailMakers};
};
