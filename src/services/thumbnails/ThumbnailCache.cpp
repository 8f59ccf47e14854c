#include "services/thumbnails/ThumbnailCache.h"

#include "platform/media/ThumbnailGenerator.h"

#include <charconv>
#include <cmath>

ThumbnailCache& ThumbnailCache::shared()
{
    static ThumbnailCache instance;
    return instance;
}

ThumbnailCache::ThumbnailCache(Generator generator, qsizetype countLimit, qsizetype costLimit)
    : m_generator(std::move(generator)), m_countLimit(countLimit), m_costLimit(costLimit)
{
    if (!m_generator)
        m_generator = [](const QString& path, int pixelSide, const CancelFlag& cancel) {
            return ThumbnailGenerator::generate(path, pixelSide, cancel);
        };
}

ThumbnailCache::~ThumbnailCache()
{
    // Generations that have not begun never run; running ones are waited for.
    m_makers.dropWaiting();
    m_makers.waitForDone();
}

QString ThumbnailCache::secondsText(double seconds)
{
    if (!std::isfinite(seconds))
        return std::isnan(seconds) ? QStringLiteral("nan") : seconds > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    char buffer[64];
    // Shortest form that reads back the same; plain digits below 2^53, an exponent beyond.
    const bool plain = std::abs(seconds) < 9'007'199'254'740'992.0;
    const auto result = plain ? std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (plain && !text.contains(u'.'))
        text += QLatin1String(".0");
    return text;
}

QString ThumbnailCache::key(const QString& path, const QDateTime& modified, double size)
{
    const double seconds = double(modified.toMSecsSinceEpoch()) / 1000.0;
    const double side = std::isfinite(size) ? std::trunc(size) : 0;
    return path + u'|' + secondsText(seconds) + u'|' + QString::number(qint64(side));
}

qsizetype ThumbnailCache::cost(const QImage& image)
{
    return qsizetype(image.width()) * image.height() * 4;
}

std::optional<QImage> ThumbnailCache::cached(const QString& key)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return std::nullopt;
    m_recent.splice(m_recent.begin(), m_recent, found->position);
    return found->image;
}

void ThumbnailCache::store(const QString& key, const QImage& image)
{
    if (image.isNull())
        return;
    std::lock_guard lock(m_mutex);
    if (const auto found = m_entries.find(key); found != m_entries.end()) {
        m_totalCost -= found->cost;
        m_recent.erase(found->position);
        m_entries.erase(found);
    }
    m_recent.push_front(key);
    const qsizetype entryCost = cost(image);
    m_entries.insert(key, Entry{image, entryCost, m_recent.begin()});
    m_totalCost += entryCost;
    trim();
}

void ThumbnailCache::trim()
{
    // An image larger than the whole budget is dropped with the rest.
    while (!m_recent.empty() && (m_entries.size() > m_countLimit || m_totalCost > m_costLimit)) {
        const auto found = m_entries.find(m_recent.back());
        m_totalCost -= found->cost;
        m_entries.erase(found);
        m_recent.pop_back();
    }
}

QFuture<std::optional<QImage>> ThumbnailCache::thumbnail(const QString& url, const QDateTime& modified, double size,
                                                         double scale, const CancelFlag& cancel)
{
    const QString entryKey = key(url, modified, size);
    if (auto image = cached(entryKey))
        return QtFuture::makeReadyFuture(std::optional<QImage>(std::move(*image)));
    // The request is made at its exact side and scale.
    const double pixels = std::ceil(size * (std::isfinite(scale) && scale > 0 ? scale : 1.0));
    const int pixelSide = std::isfinite(pixels) ? int(std::clamp(pixels, 0.0, 16384.0)) : 0;
    return m_makers.run([this, url, entryKey, pixelSide, cancel]() -> std::optional<QImage> {
        if (cancel.isCancelled() || pixelSide <= 0)
            return std::nullopt;
        QImage image = m_generator(url, pixelSide, cancel);
        if (image.isNull())
            return std::nullopt;
        store(entryKey, image);
        return image;
    });
}

qsizetype ThumbnailCache::count() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

qsizetype ThumbnailCache::totalCost() const
{
    std::lock_guard lock(m_mutex);
    return m_totalCost;
}

void ThumbnailCache::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_recent.clear();
    m_totalCost = 0;
}

void ThumbnailCache::waitForDone()
{
    m_makers.waitForDone();
}
