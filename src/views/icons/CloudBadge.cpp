/*
 * Shows an item's cloud state as a painted arrow or, while it downloads, as a child progress bar.
 * A changed state goes through one refresh that sets size, bar, tooltip and accessible name
 * together. The paint code then handles just the two arrow states.
 */
#include "views/icons/CloudBadge.h"

#include "services/themes/Theme.h"
#include "views/controls/style/SymbolImage.h"

#include <QPainter>
#include <QProgressBar>

CloudBadge::CloudBadge(std::optional<FileItem::CloudState> state, QWidget* parent)
    : QWidget(parent), m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 0); // indeterminate
    m_progress->setTextVisible(false);
    refresh();
}

void CloudBadge::setState(std::optional<FileItem::CloudState> state)
{
    if (state == m_state)
        return;
    m_state = state;
    refresh();
}

bool CloudBadge::isShown() const
{
    // No state at all and a finished download both count as nothing to show.
    return m_state && *m_state != FileItem::CloudState::downloaded;
}

void CloudBadge::refresh()
{
    // An empty optional is unequal to every state, so without a state the tests below all fail and
    // both texts stay empty.
    const bool downloading = m_state == FileItem::CloudState::downloading;
    const int edge = int(symbolSize) + 2;
    // With a symbol of 10 points the edge is 12: an arrow gets 12 × 12, the bar 36 × 12, and a
    // state that draws nothing 0 × 0.
    setFixedSize(isShown() ? (downloading ? QSize(3 * edge, edge) : QSize(edge, edge)) : QSize(0, 0));
    m_progress->setVisible(downloading);
    // Must follow the resize above, since rect() is the bar's new area.
    m_progress->setGeometry(rect());
    QString tip;
    QString label;
    if (m_state == FileItem::CloudState::cloudOnly) {
        tip = tr("In the cloud only. Opening it downloads it.");
        label = tr("In the cloud only");
    } else if (downloading) {
        tip = label = tr("Downloading");
    } else if (m_state == FileItem::CloudState::uploading) {
        tip = label = tr("Uploading");
    }
    setToolTip(tip);
    setAccessibleName(label);
    update();
}

void CloudBadge::paintEvent(QPaintEvent*)
{
    QString symbol;
    QColor color;
    if (m_state == FileItem::CloudState::cloudOnly) {
        symbol = QStringLiteral("icloud.and.arrow.down");
        color = Theme::textTertiary.color();
    } else if (m_state == FileItem::CloudState::uploading) {
        symbol = QStringLiteral("icloud.and.arrow.up");
        color = Theme::accent.color();
    } else {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target((width() - symbolSize) / 2, (height() - symbolSize) / 2, symbolSize, symbolSize);
    const QPixmap pixmap = SymbolImage::pixmap(symbol, symbolSize, color, devicePixelRatioF());
    // The source rectangle counts the pixmap's own pixels, so the whole pixmap fills the 10-point
    // target at any device ratio.
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}
