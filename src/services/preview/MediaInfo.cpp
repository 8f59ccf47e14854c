/*
 * Reads details of images, videos and PDF documents on background threads and caches them by path.
 * request queues an item, startNext moves items from the queue to the readers while fewer than
 * maxRunning are busy, and each delivery goes through store, frees its place and calls startNext
 * again. The reading itself is done by static functions that touch no member, so the queue, the
 * counter and the cache stay with the object's own thread.
 */
#include "services/preview/MediaInfo.h"

#include "platform/media/BoundedFile.h"
#include "platform/media/ImageSource.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/PdfFile.h"
#include "support/CacheTrimming.h"
#include "support/Clock.h"
#include "support/Formatters.h"
#include "support/concurrency/Async.h"
#include "support/concurrency/ThreadPools.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace {

std::optional<qint64> mediaInteger(const QVariant& value)
{
    // Only integer types pass; a missing value, a text or a floating-point number gives none.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

// A transformed length as a whole number of pixels; none when it is not finite or too large.
std::optional<qint64> mediaPixels(double length)
{
    // A transform that flips or rotates can make a length negative, so -1080 counts as 1080. The
    // bound lies just below the largest qint64, which keeps the conversion defined.
    const double rounded = std::round(std::fabs(length));
    if (!std::isfinite(rounded) || rounded >= 9.2e18)
        return std::nullopt;
    return qint64(rounded);
}

} // namespace

std::optional<QString> MediaInfo::Details::dimensions() const
{
    if (!width || !height)
        return std::nullopt;
    return QString::number(*width) + QStringLiteral(" × ") + QString::number(*height);
}

QString MediaInfo::Details::summary() const
{
    // The order is fixed and unknown parts leave no gap: an image may give "800 × 600 · @2x", a
    // document "1 page".
    QStringList pieces;
    if (duration)
        pieces.append(Formatters::duration(*duration));
    if (const auto size = dimensions())
        pieces.append(*size);
    if (scale && *scale >= 2)
        pieces.append(QStringLiteral("@%1x").arg(*scale));
    if (profile)
        pieces.append(*profile);
    if (pages)
        pieces.append(*pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(*pages));
    return pieces.join(QStringLiteral(" · "));
}

// The pool runs as many reads as the model lets run at once.
static_assert(ThreadPools::declaration(ThreadPools::Pool::mediaReaders).threads == MediaInfo::maxRunning);

MediaInfo& MediaInfo::shared()
{
    // Never deleted, so the destructor and its wait do not run for this instance.
    static MediaInfo* instance = new MediaInfo();
    return *instance;
}

MediaInfo::MediaInfo(Reader reader, QObject* parent)
    : QObject(parent)
    , m_reader(reader ? std::move(reader) : Reader(&MediaInfo::read))
{
}

MediaInfo::~MediaInfo()
{
    // Waiting in the body puts it before the destruction of any member.
    m_readers.waitForDone();
}

void MediaInfo::request(const FileItem& item)
{
    if (item.category != FileCategory::image && item.category != FileCategory::video
        && item.category != FileCategory::pdf)
        return;
    const auto stored = m_readAt.constFind(item.url);
    // Compares the time the details were stored with the file's modification time: stored at
    // 10:00, a file changed at 9:00 is skipped and one changed at 10:05 is queued again.
    if (stored != m_readAt.cend() && *stored >= item.modified)
        return;
    // Only the queue is searched. A path whose read is already running can be queued again, and
    // m_reads then settles which result counts.
    for (const FileItem& waiting : std::as_const(m_waiting)) {
        if (waiting.url == item.url)
            return;
    }
    m_waiting.append(item);
    startNext();
}

void MediaInfo::forget(const QString& url)
{
    m_waiting.removeIf([&](const FileItem& item) { return item.url == url; });
}

void MediaInfo::startNext()
{
    while (m_running < maxRunning && !m_waiting.isEmpty()) {
        const FileItem item = m_waiting.takeFirst();
        ++m_running;
        // The reader, path and category are copied into the task, so it needs nothing from this
        // object while it runs.
        auto reading = m_readers.run([reader = m_reader, url = item.url, category = item.category] { return reader(url, category); });
        // Taking the next token for the path makes the token of an earlier read outdated.
        Async::deliver(std::move(reading), this, [this, url = item.url, read = m_reads.next(item.url)](const Details& details) {
            store(url, read, details);
            // Runs even when store drops the result; otherwise an outdated read would hold its
            // place for good and the queue would stall after maxRunning of them.
            --m_running;
            startNext();
        });
    }
}

void MediaInfo::store(const QString& url, const Async::Generation::Token& read, const Details& details)
{
    if (!read.isCurrent())
        return;   // a newer read of the same file is running; its details will be stored
    m_reads.forget(url);
    // Empty details are stored too, so an unreadable file is not read again until it changes.
    // m_details and m_readAt must get the same key together, as they are trimmed as a pair.
    m_details.insert(url, details);
    m_readAt.insert(url, Clock::now());
    emit detailsChanged();
    trimOldest(m_details, m_readAt, limit);
    emit detailsChanged();
}

MediaInfo::Details MediaInfo::read(const QString& path, FileCategory category)
{
    switch (category) {
    case FileCategory::pdf: return pdf(path);
    case FileCategory::video: return video(path);
    case FileCategory::image: return image(path);
    default: return {};
    }
}

QFuture<MediaInfo::Details> MediaInfo::readLater(const QString& path, FileCategory category)
{
    // Uses the readers' pool but bypasses the queue and the cache: the caller gets the result and
    // nothing is stored.
    return QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::mediaReaders), &MediaInfo::read, path, category);
}

MediaInfo::Details MediaInfo::image(const QString& path)
{
    namespace Key = ImageSource::Key;
    Details details;
    const std::optional<QVariantMap> properties = ImageSource::properties(path);
    if (!properties)
        return details;
    details.width = mediaInteger(properties->value(Key::pixelWidth));
    details.height = mediaInteger(properties->value(Key::pixelHeight));
    // Orientations 5 to 8 turn the picture by a quarter, so 4032 × 3024 with orientation 6 is
    // shown as 3024 × 4032. Without an orientation the stored sizes stay.
    if (const auto orientation = mediaInteger(properties->value(Key::orientation)); orientation && *orientation >= 5)
        std::swap(details.width, details.height);

    const QString base = QFileInfo(path).completeBaseName();
    if (base.endsWith(u"@3x"))
        details.scale = 3;
    else if (base.endsWith(u"@2x"))
        details.scale = 2;
    else if (const QVariant dpi = properties->value(Key::dpiWidth); dpi.isValid() && dpi.toDouble() == 144)
        details.scale = 2;

    if (const QVariant profile = properties->value(Key::profileName); profile.typeId() == QMetaType::QString)
        details.profile = profile.toString();
    return details;
}

MediaInfo::Details MediaInfo::video(const QString& path)
{
    Details details;
    const MediaAsset::Loaded asset = MediaAsset::load(path);
    details.duration = asset.duration;
    if (!asset.videoTrack)
        return details;
    const QSizeF natural = asset.videoTrack->naturalSize;
    const QPointF shown = asset.videoTrack->preferredTransform.map(QPointF(natural.width(), natural.height()));
    const auto width = mediaPixels(shown.x());
    const auto height = mediaPixels(shown.y());
    // Both sides are set or neither, so a size is never half known.
    if (width && height) {
        details.width = width;
        details.height = height;
    }
    return details;
}

MediaInfo::Details MediaInfo::pdf(const QString& path)
{
    Details details;
    // A damaged document can send the PDF reader through the whole file: it reads a bounded part.
    BoundedFile file(path, pdfReadBudget, pdfTimeLimit);
    if (!file.open(QIODevice::ReadOnly))
        return details;
    if (const std::optional<int> pages = PdfFile::pageCount(file))
        details.pages = *pages;
    return details;
}
