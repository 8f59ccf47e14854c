#include "views/database/GalleryCover.h"

#include "services/notes/NoteCovers.h"
#include "services/themes/Theme.h"
#include "services/thumbnails/ThumbnailCache.h"
#include "support/Dates.h"
#include "views/controls/ControlStyle.h"
#include "views/database/NameCell.h"
#include "views/icons/Thumbnail.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>

GalleryCover::GalleryCover(const FileItem& item, QWidget* parent)
    : QWidget(parent)
    , m_item(item)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ControlStyle::followTheme(this);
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
    m_item = item;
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
                const QFileInfo info(*image);
                const QDateTime modified = info.exists() ? info.lastModified() : Dates::distantPast();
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
            self->update();
            emit self->loaded();
        }(QPointer<GalleryCover>(this), item, scale, token);
        return;
    }
    if (!asksForPicture(item))
        return;
    auto future = Thumbnail::cache().thumbnail(item.url, item.modified, thumbnailSide, scale);
    Async::deliver(std::move(future), this, std::move(token), [this](std::optional<QImage> image) {
        m_image = std::move(image);
        update();
        emit loaded();
    });
}

void GalleryCover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    // The card's rounded top corners; the card cuts the bottom edge straight.
    painter.setClipPath(ControlStyle::continuousRect(box.adjusted(0, 0, 0, 40), 10));
    switch (look()) {
    case Look::picture: {
        painter.fillRect(box, ControlStyle::faded(Theme::hover.color(), 0.4));
        const QImage& image = *m_image;
        if (isPicture(m_item)) {
            // Fills the cover; what overflows is cut off.
            const QSizeF shown = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(box.center() - QPointF(shown.width() / 2, shown.height() / 2), shown), image);
        } else {
            const QRectF room = box.adjusted(pageMargin, pageMargin, -pageMargin, -pageMargin);
            const QSizeF shown = QSizeF(image.size()).scaled(room.size(), Qt::KeepAspectRatio);
            const QRectF page(room.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
            // A page on a tinted ground: black at 0.15, about two points soft, one point down.
            for (int ring = 2; ring >= 1; --ring)
                painter.fillRect(page.translated(0, 1).adjusted(-ring * 0.5, -ring * 0.5, ring * 0.5, ring * 0.5),
                                 QColor(0, 0, 0, int(255 * 0.15 / 2)));
            painter.drawImage(page, image);
        }
        break;
    }
    case Look::text: {
        painter.fillRect(box, ControlStyle::faded(Theme::hover.color(), 0.4));
        QFont font = ControlStyle::font(11);
        QTextLayout layout(*m_excerpt, font);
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
        const QString symbol = m_item.isFolder ? QStringLiteral("folder.fill") : m_item.category.symbol();
        ControlStyle::drawSymbol(painter, symbol, box.center(), 30, ControlStyle::faded(tint, 0.8));
        break;
    }
    }
}
