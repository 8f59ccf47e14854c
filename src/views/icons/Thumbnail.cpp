/*
 * Asks the thumbnail cache for previews of images, videos and PDF files, and paints a preview, a
 * warning triangle, a folder glyph or a symbol tile; a child view draws application icons. A
 * changed item or size goes through one refresh, which lays the widget out and loads if the key of
 * path, date and size differs from the last one loaded. A hidden view leaves loading to its show
 * event. Painting takes the first case that applies, so the order of its branches matters.
 */
#include "views/icons/Thumbnail.h"

#include "services/themes/Theme.h"
#include "services/thumbnails/ThumbnailCache.h"
#include "views/controls/style/ControlStyle.h"
#include "views/icons/AppIconImage.h"
#include "views/icons/FileIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Stands in for the shared cache in all thumbnails while set; null selects the shared one. It is
// not deleted here, so its owner must keep it alive as long as it is set.
ThumbnailCache* thumbnailViewCache = nullptr;

} // namespace

Thumbnail::Thumbnail(FileItem item, qreal size, QWidget* parent)
    : QWidget(parent), m_item(std::move(item)), m_size(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_appIcon = new AppIconImage(m_item, this);
    ControlStyle::followTheme(this);
    refresh();
}

Thumbnail::~Thumbnail()
{
    // Tells a request still under way that its result is no longer wanted.
    m_cancel.cancel();
}

ThumbnailCache& Thumbnail::cache()
{
    return thumbnailViewCache ? *thumbnailViewCache : ThumbnailCache::shared();
}

void Thumbnail::setCache(ThumbnailCache* cache)
{
    thumbnailViewCache = cache;
}

bool Thumbnail::asksForThumbnail(const FileItem& item)
{
    return item.category == FileCategory::image || item.category == FileCategory::video
           || item.category == FileCategory::pdf;
}

bool Thumbnail::showsAppIcon(const FileItem& item)
{
    return item.category == FileCategory::app;
}

QString Thumbnail::taskKey() const
{
    // The date is part of the key, so a file saved again under the same path is loaded again.
    return ThumbnailCache::key(m_item.url, m_item.modified, m_size);
}

void Thumbnail::setItem(const FileItem& item)
{
    if (item == m_item)
        return;
    m_item = item;
    refresh();
}

void Thumbnail::setSide(qreal size)
{
    if (size == m_size)
        return;
    m_size = size;
    refresh();
}

QSize Thumbnail::sizeHint() const
{
    const int edge = int(std::ceil(m_size));
    return {edge, edge};
}

QRectF Thumbnail::frame() const
{
    // The widget's edge is rounded up, so this centres the exact square in it: size 48.5 in a
    // 49-point widget starts at 0.25.
    return QRectF((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
}

void Thumbnail::refresh()
{
    setFixedSize(sizeHint());
    // For a broken link to an application the child must hide, or it would cover the triangle
    // painted below it.
    const bool app = showsAppIcon(m_item) && !m_item.brokenTarget;
    m_appIcon->setVisible(app);
    if (app)
        m_appIcon->setItem(m_item);
    m_appIcon->setGeometry(frame().toAlignedRect());
    // An item that changed in other ways than path or date keeps its key and is just repainted.
    if (isVisible() && taskKey() != m_loadedKey)
        load();
    update();
}

void Thumbnail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A view shown again with an unchanged key keeps its image and starts no request.
    if (taskKey() != m_loadedKey)
        load();
}

void Thumbnail::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_appIcon->setGeometry(frame().toAlignedRect());
}

void Thumbnail::load()
{
    // The task of the previous key is cancelled; its answer, should it still come, is dropped.
    m_cancel.cancel();
    // The old flag stays cancelled, so the new request needs one of its own.
    m_cancel = CancelFlag();
    // Recorded before the answer arrives, so a refresh in the meantime starts no second request. A
    // load that brings no image is likewise not repeated until the key changes.
    m_loadedKey = taskKey();
    // Taken before the early return, so that switching to an item without a preview also outdates
    // the answer for the previous one.
    Async::Generation::Token token = m_generation.next();
    if (!asksForThumbnail(m_item))
        return;
    const qreal scale = devicePixelRatioF();
    auto future = cache().thumbnail(m_item.url, m_item.modified, m_size, scale, m_cancel);
    Async::deliver(std::move(future), this, std::move(token), [this](std::optional<QImage> image) {
        // An empty answer is stored as well; painting then falls through to the symbol, and the
        // signal is still sent.
        m_image = std::move(image);
        update();
        emit loaded();
    });
}

void Thumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = frame();
    if (m_item.brokenTarget) {
        ControlStyle::drawSymbol(painter, QStringLiteral("exclamationmark.triangle"), box.center(), m_size * 0.4,
                                 FileIcon::warningOrange());
        return;
    }
    if (m_image && !m_image->isNull()) {
        // Fits the picture to the box, enlarging small ones too: 400 × 200 in a box of 100 becomes
        // 100 × 50, placed 25 points down.
        QSizeF shown = QSizeF(m_image->size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
        // A soft shadow one point down: black at 0.18, spread over about two points.
        for (int ring = 2; ring >= 1; --ring) {
            // Ring 2 reaches 1 point beyond the picture on each side and ring 1 half a point. Each
            // has an alpha of 22, so where they overlap the shadow comes to about 0.17.
            const QRectF shadow = target.translated(0, 1).adjusted(-ring * 0.5, -ring * 0.5, ring * 0.5, ring * 0.5);
            painter.fillPath(ControlStyle::continuousRect(shadow, imageRadius + ring * 0.5),
                             QColor(0, 0, 0, int(255 * 0.18 / 2)));
        }
        painter.save();
        // Set after the shadow is painted, since the clip would cut off the part that lies outside
        // the picture.
        painter.setClipPath(ControlStyle::continuousRect(target, imageRadius));
        painter.drawImage(target, *m_image);
        painter.restore();
        return;
    }
    if (showsAppIcon(m_item))
        return;   // the application icon view draws
    const QColor tint = Theme::resolve(m_item.category.tint());
    if (m_item.isFolder) {
        // The glyph and its sheen are drawn on an image of their own: laid over
        // the window's pixels, the sheen would light the whole square.
        const qreal ratio = devicePixelRatioF();
        // Sized in device pixels, 96 × 96 for 48 points at ratio 2; the ratio set next lets the
        // code below draw in points.
        QImage glyph((box.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        glyph.setDevicePixelRatio(ratio);
        glyph.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the glyph is drawn onto the widget.
            QPainter folder(&glyph);
            folder.setRenderHint(QPainter::Antialiasing);
            const QRectF local(QPointF(0, 0), box.size());
            ControlStyle::drawSymbol(folder, QStringLiteral("folder.fill"), local.center(), m_size * 0.62, tint);
            // The standard gradient: lighter at the top, fading into the tint.
            QLinearGradient shine(local.topLeft(), local.bottomLeft());
            shine.setColorAt(0, QColor(255, 255, 255, 36));
            shine.setColorAt(1, QColor(255, 255, 255, 0));
            // This mode keeps the alpha already in the image, so the sheen lands on the folder's
            // pixels and leaves the transparent surroundings alone.
            folder.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            folder.fillRect(local, shine);
        }
        painter.drawImage(box, glyph);
        return;
    }
    // At size 100 the tile is 80 × 80 starting at (10, 10), with a corner radius of 16 and a
    // symbol of 32.
    const QRectF tile = box.adjusted(m_size * 0.1, m_size * 0.1, -m_size * 0.1, -m_size * 0.1);
    ControlStyle::fillShape(painter, tile, m_size * 0.16, ControlStyle::faded(tint, 0.12));
    ControlStyle::strokeInside(painter, tile, m_size * 0.16, ControlStyle::faded(tint, 0.18), 1);
    ControlStyle::drawSymbol(painter, m_item.category.symbol(), tile.center(), m_size * 0.32, tint);
}
