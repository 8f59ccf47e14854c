/*
 * Offers the edges of a pane as drop targets while files are being dragged, and hands dropped
 * files to the window with the chosen edge. follow() starts and ends this with the drag,
 * relayout() fits the widgets to the host, and the drag events set the target that both paint
 * methods read. Strips are worked out anew on each use from the host's size and the splits the tab
 * allows. The preview is a sibling widget because the zones are masked to the strips, which would
 * clip a child.
 */
#include "views/window/PaneDropZones.h"

#include "model/pane/PaneState.h"
#include "model/window/TabState.h"
#include "model/window/WindowState.h"
#include "platform/desktop/FileDragWatcher.h"
#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QDropEvent>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QVariantAnimation>

// PaneDropPreview

PaneDropPreview::PaneDropPreview(PaneDropZones* zones, QWidget* host)
    : QWidget(host), m_zones(zones)
{
    // The preview covers the whole host, so pointer events must pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void PaneDropPreview::paintEvent(QPaintEvent*)
{
    const std::optional<PaneEdge>& edge = m_zones->targeted();
    if (!edge)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_zones->fade());
    const QRectF frame = PaneDropGeometry::preview(*edge, QSizeF(size()));
    const QColor accent = Theme::accent;
    ControlStyle::fillShape(painter, frame, cornerRadius, ControlStyle::faded(accent, fillOpacity));
    ControlStyle::strokeInside(painter, frame, cornerRadius, ControlStyle::faded(accent, borderOpacity), borderWidth);

    const bool sideways = *edge == PaneEdge::left || *edge == PaneEdge::right;
    const QString symbol = sideways ? QStringLiteral("rectangle.split.2x1") : QStringLiteral("rectangle.split.1x2");
    const qreal fontSize = ControlStyle::themeFontSize();
    const QFont font = ControlStyle::font(fontSize, QFont::Medium);
    const QString text = QStringLiteral("Open Here");
    const qreal symbolSide = ControlStyle::symbolSide(fontSize);
    const qreal gap = 6;
    const qreal width = symbolSide + gap + QFontMetricsF(font).horizontalAdvance(text);
    const QPointF centre = frame.center();
    // Symbol, gap and text are centred as one group: with a symbol of 16, text of 70 and the
    // centre at 200, the group is 92 wide and starts at 154, and the text starts at 176.
    const qreal left = centre.x() - width / 2;
    ControlStyle::drawSymbol(painter, symbol, QPointF(left + symbolSide / 2, centre.y()), fontSize, accent);
    painter.setFont(font);
    painter.setPen(accent);
    painter.drawText(QRectF(left + symbolSide + gap, frame.top(), width, frame.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}

// PaneDropZones

PaneDropZones::PaneDropZones(WindowState& window, std::shared_ptr<TabState> tab, std::shared_ptr<PaneState> pane, QWidget* host)
    : QWidget(host), m_window(window), m_tab(std::move(tab)), m_pane(pane), m_host(host),
      m_preview(new PaneDropPreview(this, host)), m_fadeAnimation(new QVariantAnimation(this))
{
    setAcceptDrops(true);
    hide();
    m_fadeAnimation->setDuration(fadeMs);
    m_fadeAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_fade = value.toDouble();
        update();
        m_preview->update();
    });
    connect(m_fadeAnimation, &QVariantAnimation::finished, this, [this] {
        // The signal also comes at the end of a fade-in, when both widgets must stay.
        if (!m_showing) {
            hide();
            m_preview->hide();
        }
    });
    host->installEventFilter(this);
    connect(&FileDragWatcher::shared(), &FileDragWatcher::isDraggingFilesChanged, this, &PaneDropZones::follow);
    connect(m_tab.get(), &TabState::columnsChanged, this, &PaneDropZones::relayout);
    relayout();
    // The watcher's signal reports later changes only, so the present state is read once here.
    follow();
}

QList<PaneDropGeometry::Strip> PaneDropZones::strips() const
{
    // This widget does not keep the pane alive; once it is gone there are no strips.
    const std::shared_ptr<PaneState> pane = m_pane.lock();
    if (!pane || !m_host)
        return {};
    return PaneDropGeometry::strips(QSizeF(m_host->size()), [&](PaneEdge edge) { return m_tab->canSplit(*pane, edge); });
}

void PaneDropZones::follow()
{
    const bool dragging = FileDragWatcher::shared().isDraggingFiles();
    if (dragging == m_showing)
        return;
    m_showing = dragging;
    if (!dragging)
        setTargeted(std::nullopt);
    m_fadeAnimation->stop();
    // Starts from the present opacity: a drag that returns at 0.4 goes on from 0.4 instead of
    // jumping.
    m_fadeAnimation->setStartValue(m_fade);
    m_fadeAnimation->setEndValue(dragging ? 1.0 : 0.0);
    m_fadeAnimation->start();
    // Comes after start(), because relayout() hides both widgets when no drag is on and the
    // animation is not running, which would cut off the fade-out.
    relayout();
}

void PaneDropZones::relayout()
{
    if (!m_host)
        return;
    setGeometry(m_host->rect());
    m_preview->setGeometry(m_host->rect());
    const QList<PaneDropGeometry::Strip> current = strips();
    QRegion region;
    // Rounded outwards, so a strip with a fractional edge is covered in full: 30.5 wide from 0
    // gives 31.
    for (const PaneDropGeometry::Strip& strip : current)
        region += strip.rect.toAlignedRect();
    // Only the strips take the pointer; with no strip there is nothing to show.
    if (m_showing && !region.isEmpty()) {
        setMask(region);
        m_preview->show();
        m_preview->raise();
        show();
        // Raised last, so the strips lie above the preview.
        raise();
    } else if (!m_showing && m_fadeAnimation->state() != QAbstractAnimation::Running) {
        hide();
        m_preview->hide();
    } else if (region.isEmpty()) {
        // No strips are left, so even a running fade ends at once.
        hide();
        m_preview->hide();
    }
    update();
}

void PaneDropZones::setTargeted(const std::optional<PaneEdge>& edge)
{
    if (edge == m_targeted)
        return;
    m_targeted = edge;
    update();
    m_preview->update();
}

bool PaneDropZones::takesDrag(QDropEvent* event)
{
    if (!FileDragWatcher::hasLocalFiles(event->mimeData())) {
        event->ignore();
        return false;
    }
    // A copy as far as the drag source is told: our own operations do any move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void PaneDropZones::dragEnterEvent(QDragEnterEvent* event)
{
    if (takesDrag(event))
        setTargeted(PaneDropGeometry::edgeAt(strips(), event->position()));
}

void PaneDropZones::dragMoveEvent(QDragMoveEvent* event)
{
    if (!takesDrag(event))
        return;
    // A position outside the strips keeps the last target, unlike dragEnterEvent(), which stores
    // the lookup as it is.
    if (const std::optional<PaneEdge> edge = PaneDropGeometry::edgeAt(strips(), event->position()))
        setTargeted(edge);
}

void PaneDropZones::dragLeaveEvent(QDragLeaveEvent*)
{
    setTargeted(std::nullopt);
}

void PaneDropZones::dropEvent(QDropEvent* event)
{
    const std::optional<PaneEdge> edge = PaneDropGeometry::edgeAt(strips(), event->position());
    // Cleared before the checks, so the preview goes even when the drop opens nothing.
    setTargeted(std::nullopt);
    if (!takesDrag(event))
        return;
    const std::shared_ptr<PaneState> pane = m_pane.lock();
    if (!pane || !edge)
        return;
    m_window.openDropped(FileDragWatcher::localFiles(event->mimeData()), *pane, *edge);
}

bool PaneDropZones::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

void PaneDropZones::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_fade);
    const QColor fill = ControlStyle::faded(Theme::accent, indicatorOpacity);
    for (const PaneDropGeometry::Strip& strip : strips()) {
        // The preview marks the targeted strip instead. With no target set, no edge compares equal
        // and every strip is drawn.
        if (strip.edge == m_targeted)
            continue;
        const QRectF capsule = PaneDropGeometry::indicator(strip.edge, strip.rect);
        // Half the shorter side rounds the ends fully: 4 by 40 gets a radius of 2.
        ControlStyle::fillShape(painter, capsule, std::min(capsule.width(), capsule.height()) / 2, fill);
    }
}
