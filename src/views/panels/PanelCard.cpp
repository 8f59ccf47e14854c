#include "views/panels/PanelCard.h"

#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/indicators/SymbolView.h"
#include "views/controls/style/CardParts.h"
#include "views/controls/style/ControlStyle.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

// Tells its card's owner of each layout request that reaches the card.
class CardLayoutWatch : public QObject {
public:
    CardLayoutWatch(QWidget* card, std::function<void()> changed) : QObject(card), m_changed(std::move(changed))
    {
        card->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            m_changed();
        return false;
    }

private:
    std::function<void()> m_changed;
};

} // namespace

PanelCard::Placement PanelCard::Placement::fixedWidth(int width, std::optional<int> top)
{
    return {.size = [width](QSize) { return QSize(width, -1); }, .heightMargin = 0, .top = top};
}

PanelCard::PanelCard(WindowState& window, WindowFocus& focus, Look look, Placement placement, Closing closing,
                     Keyboard keyboard, QWidget* parent)
    : QWidget(parent)
    , m_window(&window)
    , m_focus(&focus)
    , m_look(look)
    , m_placement(std::move(placement))
    , m_closing(std::move(closing))
    , m_keyboard(keyboard)
    , m_card(new CardSurface(this))
    , m_column(new QVBoxLayout(m_card))
    , m_shadow(look.radius, look.shadowOpacity, look.shadowBlur, look.shadowOffset)
{
    setUp();
    if (!m_keyboard.target)
        return;
    if (m_keyboard.takesBackOnSlot || m_keyboard.keepsSlot)
        connect(&focus, &WindowFocus::changed, this, &PanelCard::followSlot);
    if (m_keyboard.claimsWhenShown) {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
            if (isCovering())
                claimLater(0);
        });
    }
    if (m_keyboard.claimDelayMs >= 0)
        claimLater(m_keyboard.claimDelayMs);
}

PanelCard::PanelCard(Look look, Placement placement, Closing closing, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
    , m_placement(std::move(placement))
    , m_closing(std::move(closing))
    , m_card(new CardSurface(this))
    , m_column(new QVBoxLayout(m_card))
    , m_shadow(look.radius, look.shadowOpacity, look.shadowBlur, look.shadowOffset)
{
    setUp();
}

PanelCard::~PanelCard()
{
    // It calls this panel; the card goes later, with the panel's children.
    delete m_layoutWatch;
    if (m_keyboard.clearsSlotWhenGone && m_focus && m_focus->value() == m_keyboard.target)
        m_focus->setValue(std::nullopt);
}

void PanelCard::setUp()
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoMousePropagation);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The content's layout requests reach the card: rows made or shown after
    // the card was placed change its height. (A watcher of its own: the
    // panels' own event filters see only what they watch.)
    m_layoutWatch = new CardLayoutWatch(m_card, [this] { followContent(); });
    ControlStyle::followTheme(this, [this] { update(); });
    if (parentWidget())
        setGeometry(parentWidget()->rect());
}

WindowState* PanelCard::windowState() const
{
    return m_window;
}

WindowFocus* PanelCard::windowFocus() const
{
    return m_focus;
}

QRect PanelCard::cardRect() const
{
    return m_card->geometry();
}

void PanelCard::requestClose()
{
    if (m_closing.close)
        m_closing.close();
}

PanelHeader* PanelCard::addHeader(const PanelHeaderSpec& spec)
{
    auto* header = new PanelHeader(spec, [this] { requestClose(); }, m_card);
    m_column->addWidget(header);
    return header;
}

void PanelCard::addRule()
{
    m_column->addWidget(new BorderLine(Qt::Horizontal, m_card));
}

void PanelCard::setKeyboardWidget(QWidget* widget)
{
    m_keyboardWidget = widget;
}

QWidget* PanelCard::keyboardWidget() const
{
    return m_keyboardWidget ? m_keyboardWidget.data() : const_cast<PanelCard*>(this);
}

void PanelCard::claimLater(int delayMs)
{
    QTimer::singleShot(delayMs, this, [this] { claimKeyboard(); });
}

void PanelCard::claimKeyboard()
{
    if (!m_keyboard.target || !isCovering())
        return;
    if (m_focus)
        m_focus->setValue(m_keyboard.target);
    if (m_keyboard.setsFocusedTarget && m_window)
        m_window->focusedTarget = m_keyboard.target;
    if (const QWidget* current = QApplication::focusWidget(); current && current != this && isAncestorOf(current))
        return;
    QWidget* receiver = keyboardWidget();
    switch (m_keyboard.take) {
    case Take::always:
        if (!receiver->hasFocus())
            receiver->setFocus(Qt::OtherFocusReason);
        break;
    case Take::whenVisible:
        if (isVisible() && !receiver->hasFocus())
            receiver->setFocus(Qt::OtherFocusReason);
        break;
    case Take::unlessInside:
        takeBackUnlessInside();
        break;
    }
}

void PanelCard::followSlot()
{
    if (!m_focus || !isCovering())
        return;
    if (m_focus->value() != m_keyboard.target) {
        if (m_keyboard.keepsSlot)
            claimLater(0);
        return;
    }
    if (m_keyboard.takesBackOnSlot)
        takeBackUnlessInside();
}

void PanelCard::takeBackUnlessInside()
{
    if (!m_focus || m_focus->value() != m_keyboard.target || !isVisible())
        return;
    const QWidget* current = QApplication::focusWidget();
    if (current != this && !isAncestorOf(current))
        keyboardWidget()->setFocus(Qt::OtherFocusReason);
}

void PanelCard::setPlacement(Placement placement)
{
    m_placement = std::move(placement);
    placeCard();
}

int PanelCard::contentHeight(int width) const
{
    m_column->invalidate();
    m_column->activate();
    return m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(width) : m_column->totalSizeHint().height();
}

void PanelCard::placeCard()
{
    if (testAttribute(Qt::WA_PendingResizeEvent))
        return;
    placeCardNow();
}

void PanelCard::placeCardNow()
{
    const QSize wanted = m_placement.size ? m_placement.size(size()) : QSize(0, -1);
    const int width = wanted.width();
    int height = wanted.height();
    if (height < 0) {
        height = contentHeight(width);
        m_placedContentHeight = height;
        if (m_placement.heightMargin > 0)
            height = std::max(0, std::min(height, this->height() - m_placement.heightMargin));
    }
    const int top = m_placement.top.value_or((this->height() - height) / 2);
    m_card->setGeometry((this->width() - width) / 2, top, width, height);
    if (m_look.clipsToShape) {
        m_card->setMask(QRegion(
            ControlStyle::continuousRect(QRectF(0, 0, width, height), m_look.radius).toFillPolygon().toPolygon()));
    }
    update();
}

void PanelCard::followContent()
{
    // A widget inside the card changed its size hint (the layouts of the
    // content ask their widgets again one turn after a change, innermost
    // first): a card as high as its content is placed again when that height
    // changed. Read from the layout's caches, which the change emptied, so
    // placing again asks for nothing more.
    if (!m_placement.size || testAttribute(Qt::WA_PendingResizeEvent))
        return;
    const QSize wanted = m_placement.size(size());
    if (wanted.height() >= 0)
        return;
    const int content = m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(wanted.width())
                                                      : m_column->totalSizeHint().height();
    if (content != m_placedContentHeight)
        placeCardNow();
}

bool PanelCard::takesShortcut(const QKeyEvent*) const
{
    return false;
}

void PanelCard::paintOnCard(QPainter&, const QRectF&)
{
}

bool PanelCard::event(QEvent* event)
{
    // Escape (when it closes) and the panel's own keys come before the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((m_closing.onEscape && key->key() == Qt::Key_Escape) || takesShortcut(key)) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void PanelCard::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * m_look.dim)));
    const QRectF card = cardRect();
    // A repaint beside the card (what changes in the window below it, such as
    // a column of sizes) draws only what reaches there: the card's shape and
    // outline, costly to trace, would be cut away whole, and so would the
    // shadow further off.
    const QRegion& dirty = event->region();
    const QRect shape = card.toAlignedRect().adjusted(-1, -1, 1, 1);
    const int reach = m_shadow.reach() + int(std::ceil(std::abs(m_look.shadowOffset))) + 1;
    const QColor fill = Theme::elevated;
    if (dirty.intersects(shape.adjusted(-reach, -reach, reach, reach)))
        m_shadow.paint(painter, card, devicePixelRatioF(),
                       fill.alpha() == 255 ? std::optional(m_look.radius) : std::nullopt);
    if (!dirty.intersects(shape))
        return;
    ControlStyle::fillShape(painter, card, m_look.radius, fill);
    paintOnCard(painter, card);
    ControlStyle::strokeInside(painter, card, m_look.radius, Theme::borderStrong);
}

void PanelCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCardNow();
}

void PanelCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_keyboard.target && m_keyboard.claimsWhenShown)
        claimLater(0);
}

void PanelCard::keyPressEvent(QKeyEvent* event)
{
    // Also what the card's controls leave unhandled.
    if (m_closing.onEscape && event->key() == Qt::Key_Escape) {
        event->accept();
        requestClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PanelCard::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_pressedOutside = !cardRect().contains(event->position().toPoint());
}

void PanelCard::mouseReleaseEvent(QMouseEvent* event)
{
    // A press and release on the dimmed layer close (when the panel says so);
    // either on the card does nothing.
    const bool click = m_pressedOutside && !cardRect().contains(event->position().toPoint());
    m_pressedOutside = false;
    event->accept();
    if (click && m_closing.onOutsidePress)
        requestClose();
}

void PanelCard::focusInEvent(QFocusEvent*)
{
    if (m_keyboard.slotFollowsKeyboard && m_focus)
        m_focus->setValue(m_keyboard.target);
}

void PanelCard::focusOutEvent(QFocusEvent* event)
{
    if (!m_keyboard.slotFollowsKeyboard)
        return;
    // Another window, a popup or one of the panel's own controls taking the keyboard leaves the slot as it is.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (isAncestorOf(QApplication::focusWidget()))
        return;
    if (m_focus && m_focus->value() == m_keyboard.target)
        m_focus->setValue(std::nullopt);
}

PanelHeader::PanelHeader(const PanelHeaderSpec& spec, std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_row(new QHBoxLayout(this)), m_title(spec.title), m_subtitle(spec.subtitle)
{
    if (spec.height > 0)
        setFixedHeight(spec.height);
    m_row->setContentsMargins(spec.margins);
    m_row->setSpacing(spec.spacing);
    if (spec.picture) {
        m_row->addWidget(spec.picture, 0, Qt::AlignVCenter);
    } else if (!spec.symbol.isEmpty()) {
        m_symbol = spec.symbolFrameWidth > 0
            ? new SymbolView(spec.symbol, spec.symbolSize, spec.symbolColor, spec.symbolFrameWidth, this)
            : new SymbolView(spec.symbol, spec.symbolSize, spec.symbolColor, this);
        m_row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    }
    if (m_title)
        m_row->addWidget(m_title, spec.titleStretch, Qt::AlignVCenter);
    if (m_subtitle)
        m_row->addWidget(m_subtitle, spec.subtitleStretch, Qt::AlignVCenter);
    if (spec.closeTitle) {
        m_close = new GhostButton(*spec.closeTitle, QStringLiteral("xmark"), false, std::move(close), this);
        m_row->addWidget(m_close, 0, Qt::AlignVCenter);
    }
}

int PanelHeader::insertionIndex() const
{
    return m_close ? m_row->indexOf(m_close) : m_row->count();
}

void PanelHeader::add(QWidget* widget, int stretch, Qt::Alignment alignment)
{
    m_row->insertWidget(insertionIndex(), widget, stretch, alignment);
}

void PanelHeader::add(QLayout* layout, int stretch, Qt::Alignment alignment)
{
    m_row->insertLayout(insertionIndex(), layout, stretch);
    m_row->setAlignment(layout, alignment);
}

void PanelHeader::addStretch(int stretch)
{
    m_row->insertStretch(insertionIndex(), stretch);
}

void PanelHeader::addSpacing(int size)
{
    m_row->insertSpacing(insertionIndex(), size);
}
