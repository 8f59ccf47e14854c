#include "views/controls/popovers/PopoverAnchor.h"

#include "views/controls/popovers/PopupChrome.h"
#include "views/controls/popovers/PopupPanel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// Where the popover may lie: the available area of the anchor window's
// screen. Under Wayland a window does not know where it is on the screen and
// the compositor places popups relative to their parent, so the parent
// window's own frame stands in for the screen there: the card stays fully
// visible inside the window.
std::optional<QRect> popoverVisibleArea(QWidget* window)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return window->frameGeometry();
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

} // namespace

PopoverAnchor::PopoverAnchor(QWidget* anchor, bool above, Content content)
    : QObject(anchor), m_anchor(anchor), m_above(above), m_content(std::move(content))
{
    anchor->installEventFilter(this);
}

PopoverAnchor::~PopoverAnchor()
{
    dismiss();
}

PopupPanel* PopoverAnchor::panel() const
{
    return m_panel;
}

void PopoverAnchor::setPresented(bool presented)
{
    if (presented == m_isPresented) {
        update();
        return;
    }
    m_isPresented = presented;
    update();
    emit presentedChanged(presented);
}

void PopoverAnchor::setContent(Content content)
{
    m_content = std::move(content);
    refresh();
}

void PopoverAnchor::refresh()
{
    if (m_panel)
        m_panel->chrome()->setContent(m_content ? m_content() : new QWidget);
}

void PopoverAnchor::update()
{
    if (m_isPresented)
        show();
    else
        dismiss();
}

void PopoverAnchor::close()
{
    setPresented(false);
}

void PopoverAnchor::show()
{
    if (m_panel || !m_anchor)
        return;
    QWidget* window = m_anchor->window();
    if (!window->isVisible() || !m_anchor->isVisible())
        return;
    auto* panel = new PopupPanel(window);
    panel->chrome()->setContent(m_content ? m_content() : new QWidget);
    QPointer<PopoverAnchor> self(this);
    panel->onEscape = [self] {
        if (self)
            self->close();
    };
    panel->onClosed = [self] {
        if (self && !self->m_dismissing)
            self->close();
    };
    panel->onResize = [self] {
        if (self)
            self->place();
    };
    m_panel = panel;
    place();
    // A popup takes the keyboard while it is open without activating
    // itself; the anchor's window stays the active one.
    panel->show();
}

void PopoverAnchor::dismiss()
{
    if (!m_panel)
        return;
    m_dismissing = true;
    PopupPanel* panel = m_panel;
    m_panel = nullptr;
    panel->onClosed = nullptr;
    panel->onEscape = nullptr;
    panel->onResize = nullptr;
    panel->hide();
    panel->deleteLater();
    m_dismissing = false;
}

void PopoverAnchor::place()
{
    if (!m_panel || !m_anchor)
        return;
    QWidget* window = m_anchor->window();
    if (!window->isVisible())
        return;
    const QSize fitting = m_panel->sizeHint();
    const QRect anchorRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    const QPoint origin =
        placement(fitting, anchorRect, window->frameGeometry(), popoverVisibleArea(window), m_above);
    m_panel->setGeometry(QRect(origin, fitting));
}

QPoint PopoverAnchor::placement(QSize fitting, const QRect& anchor, const QRect& windowFrame,
                                const std::optional<QRect>& visible, bool above)
{
    const int w = fitting.width();
    const int h = fitting.height();
    const int cardWidth = w - 2 * margin;
    const int anchorRight = anchor.x() + anchor.width();
    const int anchorBottom = anchor.y() + anchor.height();

    // Left-aligned with the anchor, unless the card would pass the window's right edge.
    int cardLeft = anchor.x();
    if (anchor.x() + cardWidth > windowFrame.x() + windowFrame.width())
        cardLeft = anchorRight - cardWidth;
    int x = cardLeft - margin;

    const int under = anchorBottom + gap - margin;
    const int over = anchor.y() - gap - h + margin;
    const bool noRoomUnder = visible && under + h - margin > visible->y() + visible->height();
    const int y = (above || noRoomUnder) ? over : under;

    if (visible) {
        x = std::max(x, visible->x() - margin);
        x = std::min(x, visible->x() + visible->width() - w + margin);
    }
    return {x, y};
}

bool PopoverAnchor::eventFilter(QObject* watched, QEvent* event)
{
    // An anchor that comes on screen with its flag set opens its popover.
    if (watched == m_anchor && event->type() == QEvent::Show && m_isPresented && !m_panel)
        QTimer::singleShot(0, this, [this] { update(); });
    return QObject::eventFilter(watched, event);
}

PopoverAnchor* tollinPopover(QWidget* anchor, bool above, PopoverAnchor::Content content)
{
    return new PopoverAnchor(anchor, above, std::move(content));
}
