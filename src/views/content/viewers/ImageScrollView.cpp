#include "views/content/viewers/ImageScrollView.h"

#include "platform/media/ImageSource.h"
#include "views/content/viewers/ImageZoom.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>
#include <QtConcurrentRun>
#include <algorithm>
#include <cmath>

namespace {

// Levels of the picture halved no further than this on their longer side.
constexpr int smallestLevel = 512;
// The backing scale assumed while the view has no window.
constexpr double windowlessScale = 2.0;

// The translucent grey check behind pictures with transparency, 16 points a tile.
const QImage& checkerboard()
{
    static const QImage tile = [] {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, 16, 16), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.1f));
        const QColor square = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.22f);
        painter.fillRect(QRect(0, 0, 8, 8), square);
        painter.fillRect(QRect(8, 8, 8, 8), square);
        return image;
    }();
    return tile;
}

} // namespace

ImageScrollView::ImageScrollView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents, false);
    viewport()->setCursor(Qt::OpenHandCursor);
}

ImageScrollView::~ImageScrollView()
{
    m_loads.supersede();
}

void ImageScrollView::setZoomState(ImageZoom* zoom)
{
    m_zoomState = zoom;
}

double ImageScrollView::scale() const
{
    return window()->windowHandle() ? devicePixelRatioF() : windowlessScale;
}

double ImageScrollView::displayScale() const
{
    if (m_pixelSize.width() <= 0)
        return 1;
    return m_canvas.width() * m_magnification * scale() / m_pixelSize.width();
}

std::optional<ImageScrollView::Picture> ImageScrollView::decode(const QString& path, int maxPixels, QSize fitWithin)
{
    std::optional<ImageSource::Decoded> decoded = ImageSource::decode(path, maxPixels, fitWithin);
    if (!decoded)
        return std::nullopt;
    Picture picture;
    picture.pixelSize = QSizeF(decoded->pixelSize);
    picture.hasAlpha = decoded->hasAlpha;
    // Formats the raster painter draws fastest; converted here, not on the main thread.
    QImage image = decoded->image.convertToFormat(picture.hasAlpha ? QImage::Format_ARGB32_Premultiplied
                                                                   : QImage::Format_RGB32);
    decoded->image = QImage();
    picture.levels.append(image);
    // Halves for shrinking: each drawn from the next larger one, so a picture
    // shown much smaller than decoded is drawn from a level near its size.
    while (std::max(image.width(), image.height()) / 2 >= smallestLevel) {
        image = image.scaled(std::max(1, image.width() / 2), std::max(1, image.height() / 2), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
        picture.levels.append(image);
    }
    return picture;
}

void ImageScrollView::show(const QString& url, const QDateTime& modified)
{
    if (m_shown && m_shown->first == url && m_shown->second == modified)
        return;
    m_shown = std::pair(url, modified);
    m_levels.clear();
    m_decodedWidth = 0;
    m_loadingFull = false;
    m_refitting = false;
    m_isFitted = true;
    m_loads.supersede();
    if (m_zoomState)
        m_zoomState->setLoaded(false);
    viewport()->update();
    // The first decode fills the view's room, known once it is on screen.
    m_firstPending = true;
    if (isVisible())
        startFirstDecode();
}

void ImageScrollView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // After the layouts the showing asked for have given the view its size.
    if (m_firstPending)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_firstPending && isVisible())
                    startFirstDecode();
            },
            Qt::QueuedConnection);
}

QSize ImageScrollView::deviceRoom() const
{
    const QSize room = maximumViewportSize();
    const double backing = scale();
    return {std::max(1, int(std::ceil(room.width() * backing))), std::max(1, int(std::ceil(room.height() * backing)))};
}

void ImageScrollView::startFirstDecode()
{
    m_firstPending = false;
    if (!m_shown)
        return;
    const QString url = m_shown->first;
    const QSize room = deviceRoom();
    ++m_decodesStarted;
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [url, room] { return decode(url, firstStageMaxPixels, room); }),
                   this, m_loads.next(), [this](const std::optional<Picture>& picture) {
                       if (!picture) {
                           emit pictureFailed();
                           return;
                       }
                       m_pixelSize = picture->pixelSize;
                       const double backing = scale();
                       m_canvas = QSizeF(m_pixelSize.width() / backing, m_pixelSize.height() / backing);
                       m_levels = picture->levels;
                       m_decodedWidth = m_levels.first().width();
                       m_hasAlpha = picture->hasAlpha;
                       if (m_zoomState)
                           m_zoomState->setLoaded(true);
                       fit();
                       viewport()->update();
                       emit pictureShown();
                   });
}

QPointF ImageScrollView::origin() const
{
    const QSizeF shown = m_canvas * m_magnification;
    const QSize port = viewport()->size();
    const double x = shown.width() <= port.width() ? (port.width() - shown.width()) * 0.5
                                                   : -double(horizontalScrollBar()->value());
    const double y = shown.height() <= port.height() ? (port.height() - shown.height()) * 0.5
                                                     : -double(verticalScrollBar()->value());
    return {x, y};
}

QPointF ImageScrollView::visibleCentre() const
{
    const QPointF corner = origin();
    const QSize port = viewport()->size();
    return {(port.width() * 0.5 - corner.x()) / m_magnification, (port.height() * 0.5 - corner.y()) / m_magnification};
}

void ImageScrollView::updateScrollBars()
{
    const QSizeF shown = m_canvas * m_magnification;
    const QSize port = viewport()->size();
    m_settingScroll = true;
    horizontalScrollBar()->setPageStep(std::max(1, port.width()));
    verticalScrollBar()->setPageStep(std::max(1, port.height()));
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(shown.width() - port.width()))));
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(shown.height() - port.height()))));
    m_settingScroll = false;
}

void ImageScrollView::setMagnification(double magnification, QPointF centre)
{
    if (!std::isfinite(magnification))
        return;
    m_magnification = std::clamp(magnification, minMagnification, maxMagnification);
    updateScrollBars();
    const QSize port = viewport()->size();
    m_settingScroll = true;
    horizontalScrollBar()->setValue(int(std::lround(centre.x() * m_magnification - port.width() * 0.5)));
    verticalScrollBar()->setValue(int(std::lround(centre.y() * m_magnification - port.height() * 0.5)));
    m_settingScroll = false;
    viewport()->update();
    changed();
}

void ImageScrollView::fit()
{
    if (m_canvas.width() <= 0 || m_canvas.height() <= 0 || width() <= 0)
        return;
    if (m_animation)
        m_animation->stop();
    const QSize room = maximumViewportSize();
    const double magnification
        = std::min({largestFit, room.width() / m_canvas.width(), room.height() / m_canvas.height()});
    m_isFitted = true;
    setMagnification(magnification, QPointF(m_canvas.width() / 2, m_canvas.height() / 2));
    changed();
}

void ImageScrollView::zoom(double magnification, std::optional<QPointF> point)
{
    m_isFitted = false;
    animateTo(magnification, point.value_or(visibleCentre()));
    QTimer::singleShot(lateUpdateDelay, this, [this] { changed(); });
}

void ImageScrollView::animateTo(double magnification, QPointF centre)
{
    magnification = std::clamp(magnification, minMagnification, maxMagnification);
    if (m_animation)
        m_animation->stop();
    if (m_zoomDuration <= 0) {
        setMagnification(magnification, centre);
        return;
    }
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        m_animation->setEasingCurve(QEasingCurve::OutCubic);
    }
    m_animation->disconnect(this);
    const double from = m_magnification;
    const QPointF start = visibleCentre();
    m_animation->setDuration(m_zoomDuration);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this, from, magnification, start, centre](const QVariant& value) {
        const double t = value.toDouble();
        // Geometric steps feel even: each frame magnifies by the same factor.
        const double now = from * std::pow(magnification / from, t);
        setMagnification(now, start + (centre - start) * t);
    });
    m_animation->start();
}

void ImageScrollView::changed()
{
    if (m_zoomState) {
        m_zoomState->setMagnification(m_magnification);
        m_zoomState->setFitted(m_isFitted);
    }
    const bool smooth = m_magnification * displayScale() < nearestFrom;
    if (smooth != m_smooth) {
        m_smooth = smooth;
        viewport()->update();
    }
    loadFullIfNeeded();
}

void ImageScrollView::loadFullIfNeeded()
{
    if (!m_shown || m_loadingFull || m_refitting || m_decodedWidth <= 0 || m_pixelSize.width() <= m_decodedWidth)
        return;
    if (m_pixelSize.width() * displayScale() <= m_decodedWidth * fullDecodeSlack)
        return;
    const QString url = m_shown->first;
    if (m_isFitted) {
        // Fitted to a view that grew: its new fitted size, when that is enough.
        const QSize room = deviceRoom();
        const QSizeF refitted = m_pixelSize.scaled(QSizeF(room), Qt::KeepAspectRatio)
                                    .scaled(firstStageMaxPixels, firstStageMaxPixels, Qt::KeepAspectRatio);
        if (refitted.width() < m_pixelSize.width() && refitted.width() > m_decodedWidth * fullDecodeSlack) {
            m_refitting = true;
            ++m_decodesStarted;
            Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                             [url, room] { return decode(url, firstStageMaxPixels, room); }),
                           this, m_loads.next(), [this, url](const std::optional<Picture>& picture) {
                               m_refitting = false;
                               if (!picture || !m_shown || m_shown->first != url || m_loadingFull)
                                   return;
                               m_levels = picture->levels;
                               m_decodedWidth = m_levels.first().width();
                               viewport()->update();
                               emit pictureShown();
                               loadFullIfNeeded();
                           });
            return;
        }
    }
    m_loadingFull = true;
    const int longer = int(std::max(m_pixelSize.width(), m_pixelSize.height()));
    ++m_decodesStarted;
    Async::deliver(QtConcurrent::run(&ThreadPools::pool(ThreadPools::Pool::shared),
                                     [url, longer] { return decode(url, longer); }),
                   this, m_loads.next(), [this, url](const std::optional<Picture>& picture) {
                       if (!picture || !m_shown || m_shown->first != url)
                           return;
                       m_levels = picture->levels;
                       m_decodedWidth = m_levels.first().width();
                       viewport()->update();
                       emit pictureShown();
                   });
}

void ImageScrollView::magnifyEnded()
{
    m_isFitted = false;
    changed();
}

void ImageScrollView::scrollContentsBy(int, int)
{
    viewport()->update();
    if (!m_settingScroll)
        changed();
}

void ImageScrollView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_isFitted) {
        fit();
    } else {
        const QPointF centre = visibleCentre();
        setMagnification(m_magnification, centre);
    }
}

void ImageScrollView::paintEvent(QPaintEvent* event)
{
    if (m_levels.isEmpty())
        return;
    QPainter painter(viewport());
    const QSizeF shown = m_canvas * m_magnification;
    const QRectF target(origin(), shown);
    const QRectF visible = target.intersected(QRectF(event->rect()));
    if (visible.isEmpty())
        return;
    if (m_hasAlpha) {
        QBrush check(checkerboard());
        check.setTransform(QTransform::fromTranslate(target.left(), target.top()));
        painter.fillRect(visible, check);
    }
    // The smallest level that still has a pixel for every device pixel drawn.
    const double needed = shown.width() * painter.device()->devicePixelRatioF();
    const QImage* level = &m_levels.first();
    for (auto it = m_levels.crbegin(); it != m_levels.crend(); ++it)
        if (it->width() >= needed) {
            level = &*it;
            break;
        }
    const double sx = level->width() / shown.width();
    const double sy = level->height() / shown.height();
    const QRectF source((visible.left() - target.left()) * sx, (visible.top() - target.top()) * sy,
                        visible.width() * sx, visible.height() * sy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_smooth);
    painter.drawImage(visible, *level, source);
}

void ImageScrollView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragFrom = event->position();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void ImageScrollView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        const QPointF delta = event->position() - m_dragFrom;
        m_dragFrom = event->position();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(std::lround(delta.x())));
        verticalScrollBar()->setValue(verticalScrollBar()->value() - int(std::lround(delta.y())));
        return;
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void ImageScrollView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPointF point = (event->position() - origin()) / m_magnification;
    if (!m_isFitted && m_magnification >= doubleClickFitsFrom)
        fit();
    else
        zoom(1.0, point);
}

bool ImageScrollView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        m_dragging = false;
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && std::isfinite(gesture->value())) {
            // The spot under the fingers stays under them.
            const QPointF at = gesture->position();
            const QPointF spot = (at - origin()) / m_magnification;
            const double next = std::clamp(m_magnification * (1 + gesture->value()), minMagnification, maxMagnification);
            const QSize port = viewport()->size();
            m_pinching = true;
            setMagnification(next, spot + (QPointF(port.width() * 0.5, port.height() * 0.5) - at) / next);
            return true;
        }
        if (gesture->gestureType() == Qt::EndNativeGesture && m_pinching) {
            m_pinching = false;
            magnifyEnded();
            return true;
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}
