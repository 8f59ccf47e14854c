#include "views/header/PaneHeader.h"

#include "model/PaneState.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "views/controls/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>

PaneHeader::PaneHeader(WindowState& window, std::shared_ptr<PaneState> pane, bool isActive,
                       std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_pane(std::move(pane))
    , m_isActive(isActive)
    , m_onClose(std::move(onClose))
{
    setFixedHeight(barHeight);
    connect(m_pane.get(), &PaneState::urlChanged, this, [this] { update(); });
    ControlStyle::followTheme(this, [this] { update(); });
}

void PaneHeader::setIsActive(bool active)
{
    if (active == m_isActive)
        return;
    m_isActive = active;
    update();
}

void PaneHeader::setOnClose(std::function<void()> onClose)
{
    m_onClose = std::move(onClose);
    update();
}

QRect PaneHeader::closeRect() const
{
    return m_onClose ? QRect(width() - barHeight, 0, barHeight, barHeight) : QRect();
}

void PaneHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double size = ControlStyle::themeFontSize();
    painter.setFont(ControlStyle::font(size, QFont::DemiBold));
    painter.setPen(QColor(m_isActive ? Theme::accent : Theme::text));
    const QRect text = rect().adjusted(12, 0, m_onClose ? -barHeight : -12, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(Paths::fileName(m_pane->url()), Qt::ElideMiddle, text.width()));
    if (m_onClose) {
        painter.setPen(QPen(QColor(Theme::textSecondary), 1.5));
        const QRectF cross = QRectF(closeRect()).adjusted(10, 10, -10, -10);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }
    painter.fillRect(QRect(0, barHeight - 1, width(), 1), QColor(Theme::border));
}

void PaneHeader::mousePressEvent(QMouseEvent* event)
{
    if (m_onClose && event->button() == Qt::LeftButton && closeRect().contains(event->position().toPoint())) {
        // The action may delete this header with its pane's cell.
        const std::function<void()> close = m_onClose;
        close();
        return;
    }
    QWidget::mousePressEvent(event);
}
