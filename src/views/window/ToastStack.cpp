/*
 * Mirrors the shared list of toasts as a column of cards that grows upward from a fixed
 * bottom-left point. Each view has a presence between 0 and 1 that sets how much room it takes in
 * the column and how far it is slid down. A change of the list starts animations, and each
 * animation step lays out the whole column again. The buttons only dismiss a toast in the shared
 * list; its view reacts to the list's change signal and stays in the column until its leaving
 * animation ends.
 */
#include "views/window/ToastStack.h"

#include "services/themes/Theme.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace {

constexpr qreal toastSymbolSize = 12;
constexpr qreal toastCloseSize = 9;
constexpr int toastCloseSide = 16;
constexpr qreal toastShadowOpacity = 0.22;
constexpr qreal toastShadowBlur = 14;
constexpr qreal toastShadowOffset = 6;

QFont toastMessageFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize());
}

QFont toastUndoFont()
{
    // Used both for measuring and for drawing the caption, so the button is as wide as its text.
    return ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium);
}

QString undoCaption()
{
    return QObject::tr("Undo");
}

// A borderless button that is only its label: a text or a symbol in one colour.
class ToastPlainButton : public QAbstractButton {
public:
    // An empty symbol makes this a text button, which shows the text set on it later.
    ToastPlainButton(QString symbol, ThemeColor color, QWidget* parent)
        : QAbstractButton(parent), m_symbol(std::move(symbol)), m_color(color)
    {
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
        ControlStyle::followTheme(this);
    }

    QSize sizeHint() const override
    {
        if (!m_symbol.isEmpty())
            return {toastCloseSide, toastCloseSide};
        const QFontMetricsF metrics(toastUndoFont());
        // Rounded up, since a fractional width cut to whole pixels would clip the caption.
        return {int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height()))};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color = m_color.color();
        if (isDown())
            color = ControlStyle::faded(color, 0.6);
        if (!m_symbol.isEmpty()) {
            ControlStyle::drawSymbol(painter, m_symbol, QRectF(rect()).center(), toastCloseSize, color);
            return;
        }
        painter.setFont(toastUndoFont());
        painter.setPen(color);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QString m_symbol;
    ThemeColor m_color;
};

} // namespace

ToastView::ToastView(Toasts::Toast toast, QWidget* parent)
    : QWidget(parent)
    , m_toast(std::move(toast))
    , m_shadow(radius, toastShadowOpacity, toastShadowBlur, toastShadowOffset)
{
    // The button exists only for a toast that carries an undo action. messageRoom and placeButtons
    // test the pointer and give the room to the message otherwise.
    if (m_toast.undo) {
        m_undo = new ToastPlainButton(QString(), Theme::accent, this);
        m_undo->setText(undoCaption());
        connect(m_undo, &QAbstractButton::clicked, this, [this] {
            // The id is copied before the action runs, so the dismissal does not depend on what
            // the action does to the toasts.
            const QUuid id = m_toast.id;
            if (m_toast.undo)
                m_toast.undo();
            Toasts::shared().dismiss(id);
        });
    }
    m_close = new ToastPlainButton(QStringLiteral("xmark"), Theme::textTertiary, this);
    m_close->setAccessibleName(tr("Dismiss"));
    tollinTooltip(m_close, tr("Dismiss"));
    connect(m_close, &QAbstractButton::clicked, this, [this] { Toasts::shared().dismiss(m_toast.id); });
    // A theme can change the font size and with it the width of the message and the caption, so
    // the size hint and the button positions are renewed along with the painting.
    ControlStyle::followTheme(this, [this] {
        updateGeometry();
        placeButtons();
        update();
    });
    resize(sizeHint());
}

int ToastView::margin() const
{
    return m_shadow.reach();
}

int ToastView::bottomMargin() const
{
    // The shadow is shifted down by 6, so it needs that much more room below the card than on the
    // other sides.
    return m_shadow.reach() + int(toastShadowOffset);
}

// Everything in the row but the message.
int ToastView::messageRoom(int width) const
{
    // The two single gaps stand after the symbol and before the close button; an undo button
    // brings its own width and one more gap. A width too small for all this leaves the message 0,
    // not a negative room.
    int fixed = 2 * padding + int(ControlStyle::symbolSide(toastSymbolSize)) + spacing + spacing + toastCloseSide;
    if (m_undo)
        fixed += m_undo->sizeHint().width() + spacing;
    return std::max(0, width - fixed);
}

int ToastView::cardWidth() const
{
    const int message = int(std::ceil(QFontMetricsF(toastMessageFont()).horizontalAdvance(ControlStyle::singleLine(m_toast.message))));
    // Subtracting the room from the full width gives back the width of the fixed parts. If they
    // took 100 of a maximum of 400, the room would be 300, and a message of 250 would make a card
    // of 350.
    const int unlimited = message + (maximumWidth - messageRoom(maximumWidth));
    return std::min(maximumWidth, unlimited);
}

QRect ToastView::cardRect() const
{
    return {margin(), margin(), cardWidth(), cardHeight};
}

QSize ToastView::sizeHint() const
{
    return {cardWidth() + 2 * margin(), cardHeight + margin() + bottomMargin()};
}

QString ToastView::shownMessage() const
{
    // Cutting in the middle keeps both the start and the end of a long message readable. The room
    // is that of the final card, so a message that fits is left whole.
    return ControlStyle::elided(m_toast.message, QFontMetricsF(toastMessageFont()), Qt::ElideMiddle, messageRoom(cardWidth()));
}

void ToastView::placeButtons()
{
    const QRect card = cardRect();
    // QRect::right() is the last pixel inside: a card at 20 with a width of 300 returns 319, and
    // adding 1 gives the true edge, 320.
    int right = card.right() + 1 - padding;
    const QSize close = m_close->sizeHint();
    // The centre of an even height is rounded down, which the added 1 makes up for. In a card from
    // 0 to 40 the centre is 19, so a button 16 high starts at 19 - 8 + 1 = 12 and leaves 12 above
    // and below.
    m_close->setGeometry(right - close.width(), card.center().y() - close.height() / 2 + 1, close.width(),
                         close.height());
    // The edge moves left past the close button and a gap, so the undo button ends there.
    right -= close.width() + spacing;
    if (m_undo) {
        const QSize undo = m_undo->sizeHint();
        m_undo->setGeometry(right - undo.width(), card.center().y() - undo.height() / 2 + 1, undo.width(),
                            undo.height());
    }
}

void ToastView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void ToastView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect();
    // Painted first, so that the card's fill covers the part of the shadow under it.
    m_shadow.paint(painter, card, devicePixelRatioF());
    ControlStyle::fillShape(painter, card, radius, Theme::elevated);
    ControlStyle::strokeInside(painter, card, radius, Theme::borderStrong);

    const qreal symbolSide = ControlStyle::symbolSide(toastSymbolSize);
    const qreal middle = QRectF(card).center().y();
    ControlStyle::drawSymbol(painter, m_toast.symbol, QPointF(card.left() + padding + symbolSide / 2, middle),
                             toastSymbolSize, Theme::accent);
    const qreal textLeft = card.left() + padding + symbolSide + spacing;
    painter.setFont(toastMessageFont());
    painter.setPen(Theme::text.color());
    // The same room that shownMessage used for shortening, so the shortened text fits without
    // being clipped.
    painter.drawText(QRectF(textLeft, card.top(), messageRoom(card.width()), card.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownMessage());
}

ToastStack::ToastStack(QWidget* parent)
    : QWidget(parent)
{
    hide();
    connect(&Toasts::shared(), &Toasts::itemsChanged, this, &ToastStack::follow);
    ControlStyle::followTheme(this, [this] { layoutToasts(); });
    // Picks up toasts that were in the list before this widget existed and so sent it no signal.
    follow();
}

void ToastStack::setBottomLeading(QPoint point)
{
    // In the parent's coordinates, the bottom-left corner of the lowest card itself, without its
    // shadow.
    m_bottomLeading = point;
    layoutToasts();
}

QList<ToastView*> ToastStack::views() const
{
    // Returns a separate list, so callers can loop over it while m_views gains or loses entries.
    QList<ToastView*> views;
    for (const QPointer<ToastView>& view : m_views)
        if (view)
            views.append(view);
    return views;
}

ToastView* ToastStack::view(const QUuid& id) const
{
    for (ToastView* view : views())
        if (view->toast().id == id)
            return view;
    return nullptr;
}

void ToastStack::follow()
{
    const QList<Toasts::Toast>& items = Toasts::shared().items();
    // Toasts that went: slide down and fade out.
    for (ToastView* view : views()) {
        const bool kept = std::any_of(items.cbegin(), items.cend(),
                                      [view](const Toasts::Toast& toast) { return toast.id == view->toast().id; });
        // A leaving view stays in m_views until its animation ends, and the list may change again
        // before then. The mark keeps a second leaving animation from starting.
        if (!kept && !view->property("leaving").toBool()) {
            view->setProperty("leaving", true);
            // Its buttons are covered by this too, so a toast on its way out cannot be undone or
            // dismissed again.
            view->setAttribute(Qt::WA_TransparentForMouseEvents);
            animate(view, 0, leaveMilliseconds);
        }
    }
    // New toasts come in at the bottom.
    for (const Toasts::Toast& toast : items) {
        // A view that is already there keeps its place and its running animation.
        if (view(toast.id))
            continue;
        auto* added = new ToastView(toast, this);
        auto* opacity = new QGraphicsOpacityEffect(added);
        // Set before the view is shown, or it could flash up fully opaque before the first
        // animation step.
        opacity->setOpacity(0);
        added->setGraphicsEffect(opacity);
        // Appended in the list's order, so the newest view ends up last and lowest.
        m_views.append(added);
        added->show();
        animate(added, 1, enterMilliseconds);
    }
    layoutToasts();
}

void ToastStack::animate(ToastView* view, qreal to, int milliseconds)
{
    auto* animation = new QVariantAnimation(view);
    animation->setStartValue(view->presence);
    animation->setEndValue(to);
    animation->setDuration(milliseconds);
    // Coming in slows down towards the end, going out speeds up.
    animation->setEasingCurve(to > view->presence ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    // With the view as context, the connection ends when the view is destroyed, so the callback
    // never touches a deleted one.
    connect(animation, &QVariantAnimation::valueChanged, view, [this, view](const QVariant& value) {
        view->presence = value.toReal();
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect()))
            effect->setOpacity(view->presence);
        layoutToasts();
    });
    connect(animation, &QVariantAnimation::finished, view, [this, view, to] {
        view->presence = to;
        if (to <= 0) {
            // Taken off the list before the layout below, so it no longer takes room. Deletion is
            // deferred because the animation is a child of the view and is still sending its
            // signal.
            m_views.removeAll(view);
            view->deleteLater();
        } else if (auto* effect = view->graphicsEffect()) {
            effect->setEnabled(false); // fully shown: drawn directly
        }
        layoutToasts();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToastStack::layoutToasts()
{
    // Drops entries whose view has been destroyed; their pointers have turned null.
    m_views.removeAll(nullptr);
    const QList<ToastView*> shown = views();
    if (shown.isEmpty()) {
        // An empty stack is hidden, so it does not lie over the window's content and catch clicks.
        hide();
        return;
    }
    // All views build their shadow from the same constants, so the first one's margins hold for
    // the others.
    const int margin = shown.first()->margin();
    const int bottomMargin = shown.first()->bottomMargin();
    int widest = 0;
    qreal total = 0;
    for (ToastView* view : shown) {
        widest = std::max(widest, view->cardRect().width());
        // A card counts with its gap, both scaled by presence. With cards 40 high and gaps of 8, a
        // full one and a half-present one give 48 + 24 = 72, and 64 once the last gap is taken
        // off.
        total += (ToastView::cardHeight + spacing) * view->presence;
    }
    // Below a small presence the gap is larger than the sum: 0.1 of 48 is 4.8, less 8 is negative,
    // so the height stays at 0.
    total = std::max<qreal>(0, total - spacing);
    const int height = int(std::ceil(total));
    // The height is subtracted from the top, so the lowest card's bottom edge stays at the given
    // point while the stack grows upward. The margins keep the shadows from being clipped.
    setGeometry(m_bottomLeading.x() - margin, m_bottomLeading.y() - height - margin, widest + 2 * margin,
                height + margin + bottomMargin);
    qreal top = margin;
    for (ToastView* view : shown) {
        // From a full card height below its place at presence 0 to no shift at 1.
        const int slide = int(std::lround((1 - view->presence) * ToastView::cardHeight));
        const QSize size = view->sizeHint();
        // The view includes its own shadow margin, so that is taken off again: the first one, with
        // top equal to the margin and no slide, lands at 0. Neighbouring views overlap by their
        // shadows.
        view->setGeometry(0, int(std::lround(top)) + slide - margin, size.width(), size.height());
        top += (ToastView::cardHeight + spacing) * view->presence;
    }
    show();
    // Keeps the toasts above sibling widgets that were created or raised since the last layout.
    raise();
}
