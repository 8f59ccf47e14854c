/*
 * Draws an application's icon from the shared icon cache, fetching it in the background when it is
 * missing. Showing the view starts a task and hiding it drops one, while a new path does both in
 * turn if the view is visible. Results come back under a generation token, so a superseded one
 * never reaches the view.
 */
#include "views/icons/AppIconImage.h"

#include "services/themes/Theme.h"
#include "support/concurrency/Async.h"
#include "views/icons/IconCache.h"

#include <QPainter>
#include <QPainterPath>

AppIconImage::AppIconImage(FileItem item, QWidget* parent)
    : QWidget(parent), m_item(std::move(item))
{
    IconCache::prepare();
    setAttribute(Qt::WA_TranslucentBackground);
}

void AppIconImage::setItem(const FileItem& item)
{
    const bool sameURL = item.url == m_item.url;
    m_item = item;
    // Only the path decides about a new task: an item that differs in, say, its date is stored but
    // keeps its image.
    if (sameURL)
        return;
    cancelTask();
    if (isVisible())
        startTask();
    update();
}

std::optional<QImage> AppIconImage::shownImage() const
{
    // The view's own copy comes first, so the icon stays even after the cache has dropped it to
    // make room.
    if (m_image)
        return m_image;
    return IconCache::cached(m_item);
}

void AppIconImage::startTask()
{
    Async::Generation::Token token = m_generation.next();
    m_taskRunning = true;
    if (auto image = IconCache::cached(m_item)) {
        m_image = std::move(image);
        m_taskRunning = false;
        update();
        return;
    }
    // A result for a view that is gone, or for an item it no longer shows, is dropped.
    Async::deliver(IconCache::load(m_item), this, std::move(token), [this](QImage image) {
        m_image = std::move(image);
        m_taskRunning = false;
        update();
    });
}

void AppIconImage::cancelTask()
{
    // The fetch itself runs on and fills the cache; only its result is dropped.
    m_generation.supersede();
    m_taskRunning = false;
}

void AppIconImage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag is false again once a result has arrived, so a later showing runs the task anew; an
    // icon still cached ends it within the call.
    if (!m_taskRunning)
        startTask();
}

void AppIconImage::hideEvent(QHideEvent* event)
{
    cancelTask();
    QWidget::hideEvent(event);
}

void AppIconImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto image = shownImage()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), *image);
        return;
    }
    QPainterPath placeholder;
    placeholder.addRoundedRect(QRectF(rect()), placeholderRadius, placeholderRadius);
    painter.fillPath(placeholder, Theme::hover.color());
}
