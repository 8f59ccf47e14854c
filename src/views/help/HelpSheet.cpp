#include "views/help/HelpSheet.h"

#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "views/controls/CardParts.h"
#include "views/controls/ControlStyle.h"

#include <QBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

HelpSheet::HelpSheet(WindowState& window, WindowFocus& focus, Look look, QWidget* parent)
    : QWidget(parent)
    , m_window(&window)
    , m_focus(&focus)
    , m_look(look)
    , m_card(new CardSurface(this))
    , m_column(new QVBoxLayout(m_card))
    , m_shadow(look.radius, look.shadowOpacity, look.shadowBlur, look.shadowOffset)
{
    setFocusPolicy(Qt::StrongFocus);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->setSizeConstraint(QLayout::SetNoConstraint);
    ControlStyle::followTheme(this, [this] { update(); });
    if (parent)
        setGeometry(parent->rect());
    QTimer::singleShot(look.focusDelayMs, this, [this] {
        if (m_focus)
            m_focus->setValue(FocusTarget::customize());
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
    });
}

WindowState* HelpSheet::windowState() const
{
    return m_window;
}

QRect HelpSheet::cardRect() const
{
    return m_card->geometry();
}

void HelpSheet::placeCard()
{
    m_column->activate();
    const int width = m_look.cardWidth;
    const int wanted =
        m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(width) : m_column->totalSizeHint().height();
    const int height = std::max(0, std::min(wanted, this->height() - windowMargin));
    m_card->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
    m_card->setMask(QRegion(
        ControlStyle::continuousRect(QRectF(0, 0, width, height), m_look.radius).toFillPolygon().toPolygon()));
    update();
}

bool HelpSheet::event(QEvent* event)
{
    // Escape belongs to the sheet, never to a shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void HelpSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintDimmedCard(painter, rect(), m_look.dim, m_shadow, cardRect(), m_look.radius, devicePixelRatioF());
}

void HelpSheet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void HelpSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpSheet::mousePressEvent(QMouseEvent* event)
{
    m_pressedOutside = !cardRect().contains(event->position().toPoint());
    event->accept();
}

void HelpSheet::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressedOutside && !cardRect().contains(event->position().toPoint());
    m_pressedOutside = false;
    event->accept();
    if (click && m_look.closesOnBackdrop)
        close();
}

ApplicationIcon::ApplicationIcon(int side, QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
}

void ApplicationIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QIcon icon = QIcon::fromTheme(QStringLiteral("system-file-manager"));
    if (!icon.isNull()) {
        icon.paint(&painter, rect());
        return;
    }
    ControlStyle::drawSymbol(painter, QStringLiteral("folder.fill"), QRectF(rect()).center(), height() * 0.7,
                             QColor(Theme::accent));
}
