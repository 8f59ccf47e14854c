/*
 * Shows an entry's icon in a square, either painting a symbol itself or leaving the work to a
 * child view that draws an application's own icon. A changed item or size ends in one refresh,
 * which resizes the widget and picks between the two; painting repeats the same test. The static
 * symbol methods hold the rules for name, colour and place, so delegates paint the same symbol
 * without a widget.
 */
#include "views/icons/FileIcon.h"

#include "services/themes/Theme.h"
#include "views/controls/style/SymbolImage.h"
#include "views/icons/AppIconImage.h"

#include <QPainter>

namespace {

// A broken link wins over the category, so a broken link to an application gets the triangle.
bool showsAppIcon(const FileItem& item)
{
    return !item.brokenTarget && item.category == FileCategory::app;
}

} // namespace

FileIcon::FileIcon(FileItem item, qreal size, QWidget* parent)
    : QWidget(parent), m_item(std::move(item)), m_size(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_appIcon = new AppIconImage(m_item, this);
    refresh();
}

void FileIcon::setItem(const FileItem& item)
{
    if (item == m_item)
        return;
    m_item = item;
    refresh();
}

void FileIcon::setIconSize(qreal size)
{
    if (size == m_size)
        return;
    m_size = size;
    refresh();
}

QSize FileIcon::sizeHint() const
{
    // Rounded up so that a fractional size is not cut: 16.5 gives a 17-point widget, in which
    // painting centres the 16.5 square.
    const int edge = int(std::ceil(m_size));
    return {edge, edge};
}

QColor FileIcon::warningOrange()
{
    return QColor(0xFF, 0x95, 0x00);
}

QRectF FileIcon::symbolRect(qreal size)
{
    const qreal symbol = size * 0.8;
    const qreal inset = (size - symbol) / 2;
    return {inset, inset, symbol, symbol};
}

QString FileIcon::symbolName(const FileItem& item)
{
    return item.brokenTarget ? QStringLiteral("exclamationmark.triangle") : item.category.symbol();
}

QColor FileIcon::symbolColor(const FileItem& item)
{
    return item.brokenTarget ? warningOrange() : Theme::resolve(item.category.tint());
}

void FileIcon::paintSymbol(QPainter& painter, const QRectF& frame, const FileItem& item)
{
    const qreal edge = std::min(frame.width(), frame.height());
    // A 30 × 20 frame at the origin has an edge of 20, so the 16-point symbol moves from (2, 2) to
    // (7, 2), centred in the frame.
    const QRectF symbol = symbolRect(edge).translated(frame.center() - QPointF(edge / 2, edge / 2));
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = SymbolImage::pixmap(symbolName(item), symbol.width(), symbolColor(item), ratio);
    painter.drawPixmap(symbol, pixmap, QRectF(pixmap.rect()));
}

void FileIcon::refresh()
{
    // Comes first, because the child takes its geometry from rect() below.
    setFixedSize(sizeHint());
    const bool app = showsAppIcon(m_item);
    m_appIcon->setVisible(app);
    if (app) {
        m_appIcon->setItem(m_item);
        m_appIcon->setGeometry(rect());
    } else {
        // Name and width must match what paintSymbol asks for later, for example 12.8 at size 16.
        SymbolImage::prepare(symbolName(m_item), symbolRect(m_size).width(), devicePixelRatioF());
    }
    // The empty name clears "Broken link" when a sound entry takes the place of a broken one.
    setAccessibleName(m_item.brokenTarget ? tr("Broken link") : QString());
    update();
}

void FileIcon::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_appIcon->setGeometry(rect());
}

void FileIcon::paintEvent(QPaintEvent*)
{
    if (showsAppIcon(m_item))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF frame(m_size, m_size);
    paintSymbol(painter, QRectF(QPointF((width() - frame.width()) / 2, (height() - frame.height()) / 2), frame), m_item);
}
