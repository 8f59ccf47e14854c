#pragma once

#include "records/FileCategory.h"
#include "records/FileItem.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// The process-wide cache of media details: pixel size, display scale and
// colour profile of images, displayed size and duration of videos, page
// counts of PDF documents. Views ask for an item when they show it; at most
// four files are read at a time off the main thread, and the results land in
// `details`, keyed by the item's path. Main thread only.
class MediaInfo final : public QObject {
    Q_OBJECT
public:
    struct Details {
        std::optional<qint64> width = {};
        std::optional<qint64> height = {};
        std::optional<int> scale = {};        // 2 or 3
        std::optional<QString> profile = {};
        std::optional<double> duration = {};  // seconds
        std::optional<qint64> pages = {};

        bool operator==(const Details&) const = default;

        // "W × H" when both are known.
        std::optional<QString> dimensions() const;
        // Duration, dimensions, "@2x", profile and page count, joined with " · "; empty when nothing is known.
        QString summary() const;
    };

    // Reads one file's details off the main thread (tests replace it).
    using Reader = std::function<Details(const QString& path, FileCategory category)>;

    static constexpr int maxRunning = 4;
    static constexpr qsizetype limit = 3000;
    // A PDF's page count comes from at most so much of the file, read for so long.
    static constexpr qint64 pdfReadBudget = 64 * 1024 * 1024;
    static constexpr std::chrono::milliseconds pdfTimeLimit{5'000};

    static MediaInfo& shared();

    explicit MediaInfo(Reader reader = {}, QObject* parent = nullptr);
    ~MediaInfo() override;

    const QHash<QString, Details>& details() const { return m_details; }
    const QHash<QString, QDateTime>& readAt() const { return m_readAt; }
    const QList<FileItem>& waiting() const { return m_waiting; }
    int running() const { return m_running; }

    // Queues a read of an image, video or PDF unless its details are at least
    // as new as its modification date or it already waits.
    void request(const FileItem& item);

    // Withdraws waiting requests for `url`; a read already running still stores.
    void forget(const QString& url);

    // What the shared reader does, by category; other categories give nothing.
    static Details read(const QString& path, FileCategory category);
    static QFuture<Details> readLater(const QString& path, FileCategory category);
    static Details image(const QString& path);
    static Details video(const QString& path);
    static Details pdf(const QString& path);

signals:
    void detailsChanged();

private:
    void startNext();
    void store(const QString& url, const Async::Generation::Token& read, const Details& details);

    Reader m_reader;
    QHash<QString, Details> m_details;
    QHash<QString, QDateTime> m_readAt;
    QList<FileItem> m_waiting;
    int m_running = 0;
    // The reads of each path: an older read that finishes after a newer one
    // has started is dropped.
    Async::Generations<QString> m_reads;
    ThreadPools::TaskGroup m_readers{ThreadPools::Pool::mediaReaders};
};
