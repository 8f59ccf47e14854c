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
#include <utility>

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

// The outlines asked for ahead: queued on the pool, being drawn (by the pool),
// drawn and waiting for the paint that asks for them, or taken by that paint
// (which draws a queued one itself rather than wait for the pool to come to
// it). A taken outline keeps its key, so that it is not asked for again; a
// symbol drawn without being asked for ahead is marked taken too.
struct Outline {
    enum class State { queued, drawing, drawn, taken };
    State state = State::queued;
    QImage image;
};

// The most outlines queued or drawn and not yet taken; more are not asked for
// ahead (a list's icons at every size of a zoom must not pile up).
constexpr qsizetype waitingAtMost = 256;

struct Outlines {
    std::mutex mutex;
    std::condition_variable drawn;
    QHash<QString, Outline> byKey;
    qsizetype waiting = 0; // queued, being drawn or drawn, not yet taken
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

// On the pool: draws the outline when no paint has taken it yet.
void drawQueuedOutline(const QString& name, int pixels)
{
    Outlines& kept = outlines();
    const QString key = outlineKey(name, pixels);
    std::unique_lock lock(kept.mutex);
    auto found = kept.byKey.find(key);
    if (found == kept.byKey.end() || found->state != Outline::State::queued)
        return;
    found->state = Outline::State::drawing;
    lock.unlock();
    QImage image = drawOutline(name, pixels);
    lock.lock();
    found = kept.byKey.find(key);
    found->image = std::move(image);
    found->state = Outline::State::drawn;
    kept.drawn.notify_all();
}

// For a paint: the outline asked for ahead, waited for while the pool draws
// it, or drawn here when the pool has not come to it; nullopt when it was not
// asked for ahead or was taken already. Either way the key is marked taken,
// so that asking for it ahead later (its pixmap may be cached by then, and
// nothing would take the outline) does nothing.
std::optional<QImage> takePreparedOutline(const QString& name, int pixels)
{
    Outlines& kept = outlines();
    const QString key = outlineKey(name, pixels);
    std::unique_lock lock(kept.mutex);
    auto found = kept.byKey.find(key);
    if (found == kept.byKey.end()) {
        kept.byKey.insert(key, Outline{Outline::State::taken, {}});
        return std::nullopt;
    }
    if (found->state == Outline::State::taken)
        return std::nullopt;
    if (found->state == Outline::State::drawing) {
        kept.drawn.wait(lock, [&] { return kept.byKey.value(key).state != Outline::State::drawing; });
        found = kept.byKey.find(key);
    }
    const Outline::State was = found->state;
    QImage image = std::exchange(found->image, QImage());
    found->state = Outline::State::taken;
    --kept.waiting;
    if (was == Outline::State::drawn)
        return image;
    lock.unlock();
    return drawOutline(name, pixels);
}

} // namespace

QImage render(const QString& name, int pixels, const QColor& color)
{
    QImage image = takePreparedOutline(name, pixels).value_or(QImage());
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
        if (kept.byKey.contains(key) || kept.waiting >= waitingAtMost)
            return;
        kept.byKey.insert(key, Outline{});
        ++kept.waiting;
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
            drawQueuedOutline(next.first, next.second);
        }
    });
}

} // namespace SymbolImage
