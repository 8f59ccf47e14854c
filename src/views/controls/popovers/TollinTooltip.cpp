/*
 * Shows a bubble of text once the pointer has rested on a view. The view's events reach
 * `eventFilter`, which reduces them to hovering or not; `setHovering` starts or cancels the delay,
 * and `updateAnchor` turns the result into `show` or `hide`. While a bubble is up, the same filter
 * also sits on the application, to see presses, keys and window moves. `m_isShown` says that the
 * delay has run out during this hover, `m_panel` that a bubble exists: after a key press the first
 * can be true without the second.
 */
#include "views/controls/popovers/TollinTooltip.h"

#include "platform/appearance/WindowCompositing.h"
#include "services/themes/Theme.h"
#include "support/concurrency/Delay.h"
#include "views/controls/style/ControlStyle.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <cmath>

namespace {

constexpr qreal tooltipInset = 8;
constexpr qreal tooltipHeight = 22;
constexpr qreal tooltipMargin = 1;
constexpr qreal tooltipRadius = 6;

QFont tooltipFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

// The free area of the screen the view's window is on, else of the primary one. With no screen at
// all there is no area, and `placement` then does no clamping.
std::optional<QRect> tooltipVisibleArea(QWidget* view)
{
    QScreen* screen = view->window()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

} // namespace

TooltipBubble::TooltipBubble(QString text, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_text(ControlStyle::singleLine(std::move(text)))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
}

QSize TooltipBubble::sizeHint() const
{
    const qreal textWidth = QFontMetricsF(tooltipFont()).horizontalAdvance(m_text);
    // A text 50.3 wide gives 50.3 + 16 + 2 = 68.3, so 69 wide, and 24 high.
    return {int(std::ceil(textWidth + 2 * tooltipInset + 2 * tooltipMargin)), int(tooltipHeight + 2 * tooltipMargin)};
}

void TooltipBubble::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (WindowCompositing::isActive()) {
        // Drops a mask left by an earlier resize; blended windows get their round corners from the
        // transparent background.
        clearMask();
        return;
    }
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(rect()).adjusted(tooltipMargin, tooltipMargin, -tooltipMargin, -tooltipMargin),
                          tooltipRadius, tooltipRadius);
    setMask(QRegion(bubble.toFillPolygon().toPolygon()));
}

void TooltipBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF card = QRectF(rect()).adjusted(tooltipMargin, tooltipMargin, -tooltipMargin, -tooltipMargin);
    ControlStyle::fillShape(painter, card, tooltipRadius, Theme::elevated);
    ControlStyle::strokeInside(painter, card, tooltipRadius, Theme::borderStrong);
    painter.setFont(tooltipFont());
    painter.setPen(Theme::text.color());
    painter.drawText(card.adjusted(tooltipInset, 0, -tooltipInset, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

TooltipModifier::TooltipModifier(QWidget* view, QString text)
    : QObject(view), m_view(view), m_text(std::move(text)), m_delay(Delay::make())
{
    // Makes Qt send hover events to the view, including moves with no button held, which an area
    // needs.
    view->setAttribute(Qt::WA_Hover);
    view->installEventFilter(this);
}

TooltipModifier::~TooltipModifier()
{
    // The bubble is a child of the window, not of this object, and would otherwise stay on screen
    // after the view is gone.
    hide();
}

void TooltipModifier::setText(const QString& text)
{
    // A bubble on screen keeps the text it was shown with.
    m_text = text;
}

void TooltipModifier::setArea(std::function<QRect()> area)
{
    m_area = std::move(area);
}

void TooltipModifier::setHovering(bool hovering)
{
    // One crossing can bring both Enter and HoverEnter, and an area reports at each move. Repeats
    // must stop here, or each would start the delay again.
    if (hovering == m_isHovering)
        return;
    m_isHovering = hovering;
    if (!hovering)
        m_isShown = false;
    m_delay->cancel();
    if (hovering)
        m_delay->start(delay, [this] {
            if (!m_isHovering)
                return;
            m_isShown = true;
            updateAnchor();
        });
    // On entering, `m_isShown` is still false and this hides nothing; on leaving, it takes the
    // bubble away at once.
    updateAnchor();
}

void TooltipModifier::updateAnchor()
{
    if (m_isShown && m_view)
        show(m_text, m_view);
    else
        hide();
}

void TooltipModifier::show(const QString& text, QWidget* view)
{
    if (m_panel || !view)
        return;
    QWidget* window = view->window();
    if (!window->isVisible())
        return;
    auto* bubble = new TooltipBubble(text, window);
    const QSize size = bubble->sizeHint();
    const QPoint origin = placement(size, anchorRect(view), tooltipVisibleArea(view));
    bubble->setGeometry(QRect(origin, size));
    bubble->show();
    m_panel = bubble;
    // Placed once: from now on it keeps its place on the window, not on the view.
    m_window = window;
    // With the window at (100, 100) and the bubble at (150, 180) the offset is (50, 80); a window
    // moved to (300, 100) takes the bubble to (350, 180).
    m_offset = origin - window->mapToGlobal(QPoint(0, 0));
    if (!m_monitoring) {
        qApp->installEventFilter(this);
        m_monitoring = true;
    }
}

QRect TooltipModifier::anchorRect(QWidget* view) const
{
    // The area belongs to this object's own view; for another view passed to `show`, or an empty
    // area, the whole view is the anchor.
    const QRect area = view == m_view && m_area ? m_area() : QRect();
    if (area.isEmpty())
        return QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
    return QRect(view->mapToGlobal(area.topLeft()), area.size());
}

void TooltipModifier::hide()
{
    if (m_monitoring) {
        qApp->removeEventFilter(this);
        m_monitoring = false;
    }
    if (m_panel) {
        TooltipBubble* bubble = m_panel;
        m_panel = nullptr;
        bubble->hide();
        // `hide` can run inside the delivery of an event, so the deletion waits for the event
        // loop.
        bubble->deleteLater();
    }
}

// A bubble of 70 by 24 under an anchor of 40 by 20 at (100, 50) goes to x = 100 - 15 = 85, y = 50
// + 20 + 6 = 76. On a screen 80 high, 76 + 24 does not fit, so y becomes 50 - 6 - 24 = 20. The
// right edge is applied last and wins over the left when the bubble is too wide for both.
QPoint TooltipModifier::placement(QSize size, const QRect& anchor, const std::optional<QRect>& visible)
{
    const int w = size.width();
    const int h = size.height();
    int x = anchor.x() + (anchor.width() - w) / 2;
    int y = anchor.y() + anchor.height() + gap;
    if (visible) {
        x = std::max(x, visible->left() + screenInset);
        x = std::min(x, visible->x() + visible->width() - w - screenInset);
        // No room below: above the view, not clamped further.
        if (y + h > visible->y() + visible->height())
            y = anchor.y() - gap - h;
    }
    return {x, y};
}

bool TooltipModifier::eventFilter(QObject* watched, QEvent* event)
{
    // While a bubble is up, an event of the view can pass here twice, first through the
    // application's filter and then through the view's own. That does no harm: `setHovering`
    // ignores repeats, and `hide` clears `m_monitoring`.
    if (watched == m_view) {
        // Over the area, when there is one: the pointer's place in the view decides.
        const auto overArea = [this](QPointF position) {
            // Called only where `m_area` is known to be set; an empty function would throw.
            const QRect area = m_area();
            return !area.isEmpty() && area.contains(position.toPoint());
        };
        switch (event->type()) {
        case QEvent::Enter:
            setHovering(!m_area || overArea(static_cast<QEnterEvent*>(event)->position()));
            break;
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            if (m_area)
                setHovering(overArea(static_cast<QHoverEvent*>(event)->position()));
            else if (event->type() == QEvent::HoverEnter)
                setHovering(true);
            break;
        case QEvent::MouseMove:
            if (m_area)
                setHovering(overArea(static_cast<QMouseEvent*>(event)->position()));
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
        case QEvent::Hide:
            setHovering(false);
            break;
        default:
            break;
        }
    }
    // The monitor while a bubble is shown: any press or key hides it and goes
    // on; the bubble moves with its window.
    if (m_monitoring) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move && m_panel && watched == m_window)
            m_panel->move(m_window->mapToGlobal(QPoint(0, 0)) + m_offset);
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            // Other buttons, such as the middle one, leave the bubble up.
            if (button == Qt::LeftButton || button == Qt::RightButton)
                hide();
        } else if (type == QEvent::KeyPress) {
            // Only the bubble goes; the hover state stays. Further moves over the view therefore
            // do not bring it back until the pointer has left and rested there again.
            hide();
        }
    }
    return false;
}

TooltipModifier* tollinTooltip(QWidget* view, const QString& text)
{
    // Direct children only, so that the tooltip of a view nested in this one is not taken for its
    // own. An area set earlier stays in force when only the text changes.
    if (auto* existing = view->findChild<TooltipModifier*>(QString(), Qt::FindDirectChildrenOnly)) {
        existing->setText(text);
        return existing;
    }
    return new TooltipModifier(view, text);
}

TooltipModifier* tollinTooltip(QWidget* view, const QString& text, std::function<QRect()> area)
{
    TooltipModifier* tooltip = tollinTooltip(view, text);
    tooltip->setArea(std::move(area));
    return tooltip;
}
