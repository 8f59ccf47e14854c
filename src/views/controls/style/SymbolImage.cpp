#include "views/controls/style/SymbolImage.h"

#include "support/Symbols.h"
#include "support/concurrency/ThreadPools.h"

#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace SymbolImage {

namespace {

int pixelsFor(qreal points, qreal devicePixelRatio)
{
    return int(std::lround(points * devicePixelRatio));
}

// The symbol drawn as its file draws it ("currentColor" is black), on a
// transparent square of `pixels`.
QImage drawOutline(const QString& name, int pixels)
{
    QImage image(std::max(pixels, 1), std::max(pixels, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QString path = Symbols::resourcePath(name);
    if (path.isEmpty())
        return image;
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, image.width(), image.height()));
    return image;
}

// The outlines asked for ahead: queued on the pool, being drawn (by the pool
// or by the first paint that needed it before the pool came to it), or drawn.
struct Outline {
    enum class State { queued, drawing, drawn };
    State state = State::queued;
    QImage image;
};

struct Outlines {
    std::mutex mutex;
    std::condition_variable drawn;
    QHash<QString, Outline> byKey;
    // The outlines the pool has still to come to, drawn one after another by
    // one task at a time (more threads would each take memory of their own).
    QList<std::pair<QString, int>> queue;
    bool draining = false;
};

Outlines& outlines()
{
    static auto* kept = new Outlines; // used by pool threads until the process ends
    return *kept;
}

QString outlineKey(const QString& name, int pixels)
{
    return name + u'@' + QString::number(pixels);
}

// The outline of a symbol asked for ahead. A queued one is drawn by whoever
// comes first; a paint that finds the pool drawing it waits for it, and the
// pool finding it taken leaves it (`waitForOthers` false). Nullopt when it was
// not asked for ahead, or when the pool found it taken.
std::optional<QImage> preparedOutline(const QString& name, int pixels, bool waitForOthers)
{
    Outlines& kept = outlines();
    const QString key = outlineKey(name, pixels);
    std::unique_lock lock(kept.mutex);
    auto found = kept.byKey.find(key);
    if (found == kept.byKey.end())
        return std::nullopt;
    if (found->state == Outline::State::drawn)
        return found->image;
    if (found->state == Outline::State::drawing) {
        if (!waitForOthers)
            return std::nullopt;
        kept.drawn.wait(lock, [&] { return kept.byKey.value(key).state == Outline::State::drawn; });
        return kept.byKey.value(key).image;
    }
    found->state = Outline::State::drawing;
    lock.unlock();
    QImage image = drawOutline(name, pixels);
    lock.lock();
    Outline& done = kept.byKey[key];
    done.image = image;
    done.state = Outline::State::drawn;
    kept.drawn.notify_all();
    return image;
}

} // namespace

QImage render(const QString& name, int pixels, const QColor& color)
{
    QImage image = preparedOutline(name, pixels, true).value_or(QImage());
    if (image.isNull())
        image = drawOutline(name, pixels);
    // Phosphor draws in "currentColor": recolour whatever was drawn.
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

QPixmap pixmap(const QString& name, qreal points, const QColor& color, qreal devicePixelRatio)
{
    const int pixels = pixelsFor(points, devicePixelRatio);
    const QString key = QStringLiteral("symbol:%1:%2:%3").arg(name).arg(pixels).arg(color.rgba(), 8, 16);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QPixmap result = QPixmap::fromImage(render(name, pixels, color));
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

void prepare(const QString& name, qreal points, qreal devicePixelRatio)
{
    if (name.isEmpty())
        return;
    const int pixels = pixelsFor(points, devicePixelRatio);
    Outlines& kept = outlines();
    {
        const std::lock_guard lock(kept.mutex);
        const QString key = outlineKey(name, pixels);
        if (kept.byKey.contains(key))
            return;
        kept.byKey.insert(key, Outline{});
        kept.queue.append({name, pixels});
        if (kept.draining)
            return;
        kept.draining = true;
    }
    ThreadPools::pool(ThreadPools::Pool::shared).start([&kept] {
        for (;;) {
            std::pair<QString, int> next;
            {
                const std::lock_guard lock(kept.mutex);
                if (kept.queue.isEmpty()) {
                    kept.draining = false;
                    return;
                }
                next = kept.queue.takeFirst();
            }
            (void)preparedOutline(next.first, next.second, false);
        }
    });
}

} // namespace SymbolImage
