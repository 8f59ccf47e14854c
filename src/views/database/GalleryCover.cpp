#include "views/database/GalleryCover.h"

#include "services/notes/NoteCovers.h"
#include "services/themes/Theme.h"
#include "services/thumbnails/ThumbnailCache.h"
#include "support/Dates.h"
#include "support/concurrency/ThreadPools.h"
#include "views/controls/style/ControlStyle.h"
#include "views/database/NameCell.h"
#include "views/icons/Thumbnail.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>
#include <QtConcurrent>

// Pictures that came back and wait to be shown. Each turn of the event loop
// shows those that fit in a few milliseconds (at least one), so that covers
// arriving together never hold the main thread for long and are painted in
// one repaint per batch.
class GalleryCoverArrivals : public QObject {
public:
    static constexpr qint64 budgetMs = 6;

    static GalleryCoverArrivals& shared()
    {
        static auto* arrivals = new GalleryCoverArrivals(QCoreApplication::instance());
        return *arrivals;
    }

    void add(GalleryCover* cover, Async::Generation::Token token, std::optional<QImage> image)
    {
        m_waiting.append({QPointer<GalleryCover>(cover), std::move(token), std::move(image)});
        if (!m_timer.isActive())
            m_timer.start();
    }

private:
    struct Arrival {
        QPointer<GalleryCover> cover;
        Async::Generation::Token token;
        std::optional<QImage> image;
    };

    explicit GalleryCoverArrivals(QObject* parent) : QObject(parent)
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &GalleryCoverArrivals::showSome);
    }

    void showSome()
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_waiting.isEmpty() && clock.elapsed() < budgetMs) {
            Arrival arrival = m_waiting.takeFirst();
            // A cover gone, or one whose file changed since it asked, drops the picture.
            if (arrival.cover && arrival.token.isCurrent())
                arrival.cover->take(std::move(arrival.image));
        }
        if (m_waiting.isEmpty())
            m_timer.stop();
    }

    QList<Arrival> m_waiting;
    QTimer m_timer;
};

GalleryCover::GalleryCover(const FileItem& item, QWidget* parent)
    : QWidget(parent)
    , m_item(item)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ControlStyle::followTheme(this, [this] {
        m_drawn = QPixmap();
        update();
    });
}

QString GalleryCover::key(const FileItem& item)
{
    return item.url + QLatin1Char('|') + ThumbnailCache::secondsText(double(item.modified.toMSecsSinceEpoch()) / 1000.0);
}

bool GalleryCover::isPicture(const FileItem& item)
{
    return item.category == FileCategory::image || item.category == FileCategory::video || NameCell::isMarkdownNote(item);
}

bool GalleryCover::asksForPicture(const FileItem& item)
{
    return !item.isFolder && !item.brokenTarget && item.category != FileCategory::app;
}

void GalleryCover::setItem(const FileItem& item)
{
    const bool sameKey = key(item) == key(m_item);
    if (item.url != m_item.url) {
        // Another file (a reused card): nothing of the last one's cover stays.
        m_image.reset();
        m_excerpt.reset();
        m_loadKey.clear();
        m_generation.supersede();
    }
    m_item = item;
    m_drawn = QPixmap();
    update();
    if (!sameKey && isVisible())
        load();
}

void GalleryCover::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loadKey != key(m_item))
        load();
}

GalleryCover::Look GalleryCover::look() const
{
    if (m_image && !m_image->isNull())
        return Look::picture;
    if (m_excerpt && !m_excerpt->isEmpty())
        return Look::text;
    return Look::symbol;
}

void GalleryCover::load()
{
    m_loadKey = key(m_item);
    // Every earlier load is stale from here on: its answers are dropped.
    Async::Generation::Token token = m_generation.next();
    const FileItem item = m_item;
    const double scale = devicePixelRatioF();
    if (NameCell::isMarkdownNote(item)) {
        [](QPointer<GalleryCover> self, FileItem item, double scale, Async::Generation::Token token) -> QCoro::Task<void> {
            const auto [cover, image] = co_await NoteCovers::shared().cover(item);
            if (!self || !token.isCurrent())
                co_return;
            if (image) {
                // The picture's date is looked up on the pool: it may lie on a share.
                QFuture<QDateTime> dating =
                    QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::fileSystemWaits), [path = *image] {
                        const QFileInfo info(path);
                        return info.exists() ? info.lastModified() : Dates::distantPast();
                    });
                const QDateTime modified = co_await dating;
                if (!self || !token.isCurrent())
                    co_return;
                const std::optional<QImage> picture =
                    co_await Thumbnail::cache().thumbnail(*image, modified, thumbnailSide, scale);
                if (!self || !token.isCurrent())
                    co_return;
                self->m_image = picture;
            } else {
                // A note that no longer shows a picture shows its text, not an older picture.
                self->m_image.reset();
            }
            if (!self->m_image || self->m_image->isNull())
                self->m_excerpt = cover.excerpt;
            self->m_drawn = QPixmap();
            self->update();
            emit self->loaded();
        }(QPointer<GalleryCover>(this), item, scale, token);
        return;
    }
    if (!asksForPicture(item))
        return;
    auto future = Thumbnail::cache().thumbnail(item.url, item.modified, thumbnailSide, scale);
    Async::deliver(std::move(future), this, token, [this, token](std::optional<QImage> image) {
        GalleryCoverArrivals::shared().add(this, token, std::move(image));
    });
}

void GalleryCover::take(std::optional<QImage> image)
{
    m_image = std::move(image);
    m_drawn = QPixmap();
    // Drawn now, inside the batch's time, rather than in the next repaint.
    if (isVisible() && look() != Look::symbol)
        drawn();
    update();
    emit loaded();
}

const QPixmap& GalleryCover::drawn()
{
    const qreal scale = devicePixelRatioF();
    const QSize pixels = size() * scale;
    if (!m_drawn.isNull() && m_drawn.size() == pixels && m_drawn.devicePixelRatio() == scale)
        return m_drawn;
    m_drawn = QPixmap(pixels);
    m_drawn.setDevicePixelRatio(scale);
    m_drawn.fill(Qt::transparent);
    if (!pixels.isEmpty()) {
        QPainter painter(&m_drawn);
        draw(painter, rect(), scale);
    }
    return m_drawn;
}

void GalleryCover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (look() != Look::symbol) {
        painter.drawPixmap(0, 0, drawn());
        return;
    }
    // Every cover of a kind looks the same: one picture serves them all.
    const QColor tint = Theme::resolve(m_item.category.tint());
    const QString symbol = m_item.isFolder ? QStringLiteral("folder.fill") : m_item.category.symbol();
    const QRectF box = rect();
    ControlStyle::drawCached(painter, QPointF(), box.size(),
                             QStringLiteral("gallery-cover:%1:%2").arg(symbol).arg(tint.rgba(), 8, 16),
                             [&](QPainter& offscreen) { draw(offscreen, box, painter.device()->devicePixelRatio()); });
}

// Draws with plain rectangles and unscaled images only, then cuts the card's
// rounded top corners away (the card cuts the bottom edge straight): far
// cheaper than filling and scaling through a curved clip.
void GalleryCover::draw(QPainter& painter, const QRectF& box, qreal scale) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawing starts transparent: grounds are put down as they are.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    switch (look()) {
    case Look::picture: {
        const QImage& image = *m_image;
        // Scaled once, to the pixels it takes.
        const auto place = [&](const QSizeF& shown, const QPointF& centre) {
            const QImage scaled = image.scaled((shown * scale).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            return std::pair{QPointF(centre - QPointF(shown.width() / 2, shown.height() / 2)), scaled};
        };
        if (isPicture(m_item)) {
            // Fills the cover; what overflows is cut off.
            const QSizeF shown = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            painter.fillRect(box, ControlStyle::faded(Theme::hover.color(), 0.4));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            auto [at, scaled] = place(shown, box.center());
            scaled.setDevicePixelRatio(scale);
            painter.setClipRect(box);
            painter.drawImage(at, scaled);
            painter.setClipping(false);
        } else {
            painter.fillRect(box, ControlStyle::faded(Theme::hover.color(), 0.4));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            const QRectF room = box.adjusted(pageMargin, pageMargin, -pageMargin, -pageMargin);
            const QSizeF shown = QSizeF(image.size()).scaled(room.size(), Qt::KeepAspectRatio);
            const QRectF page(room.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
            // A page on a tinted ground: black at 0.15, about two points soft, one point down.
            for (int ring = 2; ring >= 1; --ring)
                painter.fillRect(page.translated(0, 1).adjusted(-ring * 0.5, -ring * 0.5, ring * 0.5, ring * 0.5),
                                 QColor(0, 0, 0, int(255 * 0.15 / 2)));
            auto [at, scaled] = place(shown, room.center());
            scaled.setDevicePixelRatio(scale);
            painter.drawImage(at, scaled);
        }
        break;
    }
    case Look::text: {
        painter.fillRect(box, ControlStyle::faded(Theme::hover.color(), 0.4));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QFont font = ControlStyle::font(11);
        // The excerpt's lines are joined by line feeds, which a text layout
        // would run together: each starts a line of its own.
        QString text = *m_excerpt;
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const qreal width = box.width() - 2 * textInset;
        qreal y = textInset;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(textInset, y));
            y += line.height() + 2;
            if (y > box.height())
                break;
        }
        layout.endLayout();
        painter.setPen(Theme::textSecondary.color());
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (line.position().y() + line.height() > box.height())
                break;
            line.draw(&painter, QPointF());
        }
        break;
    }
    case Look::symbol: {
        const QColor tint = Theme::resolve(m_item.category.tint());
        painter.fillRect(box, ControlStyle::faded(tint, 0.08));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const QString symbol = m_item.isFolder ? QStringLiteral("folder.fill") : m_item.category.symbol();
        ControlStyle::drawSymbol(painter, symbol, box.center(), 30, ControlStyle::faded(tint, 0.8));
        break;
    }
    }
    // The rounded top corners: what lies outside them in the top band goes.
    const qreal radius = 10;
    QPainterPath band;
    band.addRect(QRectF(box.left(), box.top(), box.width(), 2 * radius + 2));
    const QPainterPath corners = band.subtracted(ControlStyle::continuousRect(box.adjusted(0, 0, 0, 40), radius));
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(corners, Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}
