/*
 * Lays a card over its parent, paints the dimmed surroundings and the card's shadow, and turns
 * outside clicks and keys into the two callbacks. `cardRect` is the one source of the card's
 * place: the child widget's geometry, the painting and the click test all ask it, so they agree
 * after a resize. The row builders append to the card's column from top to bottom, so a panel must
 * call them in the order it wants to see. `onClose` and `onCommandDelete` are looked up when
 * needed and may be set after construction.
 */
#include "views/tools/ToolCard.h"

#include "model/palette/PaletteState.h"
#include "model/window/WindowFocus.h"
#include "model/window/WindowState.h"
#include "services/themes/Theme.h"
#include "views/controls/CardParts.h"
#include "views/controls/ControlStyle.h"
#include "views/controls/GhostButton.h"
#include "views/review/ReviewParts.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

constexpr qreal toolHeaderSymbolSize = 14;

// The card: swallows clicks on its empty parts so they never reach the backdrop.
class ToolCardBody : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

// A symbol at 14 points, semibold, in the accent colour.
class ToolHeaderSymbol : public QWidget {
public:
    ToolHeaderSymbol(QString symbol, QWidget* parent) : QWidget(parent), m_symbol(std::move(symbol))
    {
        // Rounded up to a whole pixel so that a fractional side does not clip the symbol's edge;
        // 17.5 would give 18.
        const int side = int(std::ceil(ControlStyle::symbolSide(toolHeaderSymbolSize)));
        setFixedSize(side, side);
        ControlStyle::followTheme(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::drawSymbol(painter, m_symbol, QRectF(rect()).center(), toolHeaderSymbolSize, Theme::accent);
    }

private:
    QString m_symbol;
};

} // namespace

// `m_column` is built on `m_card`, so the card has to be declared before it in the class. `m_look`
// must be set before the body calls `cardRect`.
ToolCard::ToolCard(const Look& look, QWidget* parent)
    : QWidget(parent), m_look(look), m_card(new ToolCardBody(this)), m_column(new QVBoxLayout(m_card)),
      m_shadow(look.radius, look.shadowOpacity, look.shadowBlur, look.shadowOffset)
{
    setFocusPolicy(Qt::StrongFocus);
    // Mouse events stop here, so the window beneath does not react to clicks on the backdrop.
    setAttribute(Qt::WA_NoMousePropagation);
    m_column->setContentsMargins(1, 1, 1, 1); // the outline stays visible
    m_column->setSpacing(0);
    ControlStyle::followTheme(this, [this] { update(); });
    // Covers the parent at its present size. From then on the card is placed again whenever this
    // widget itself is resized.
    if (parent)
        setGeometry(parent->rect());
    m_card->setGeometry(cardRect());
}

// With a margin the card grows with the window but keeps `size` as its minimum. For a size of 600
// × 400 and a margin of 40, a window of 1000 × 700 gives 920 × 620 at (40, 40); one of 500 × 400
// keeps 600 × 400 and the left edge becomes −50, so both sides are cut evenly.
QRect ToolCard::cardRect() const
{
    QSize card = m_look.size;
    if (m_look.margin > 0)
        card = card.expandedTo(size() - QSize(2 * m_look.margin, 2 * m_look.margin));
    const int top = m_look.top >= 0 ? m_look.top : (height() - card.height()) / 2;
    return {(width() - card.width()) / 2, top, card.width(), card.height()};
}

QHBoxLayout* ToolCard::addRow(int height, int spacing)
{
    auto* row = new QWidget(m_card);
    row->setFixedHeight(height);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(inset, 0, inset, 0);
    line->setSpacing(spacing);
    m_column->addWidget(row);
    return line;
}

void ToolCard::addRule()
{
    m_column->addWidget(new BorderLine(Qt::Horizontal, m_card));
}

QHBoxLayout* ToolCard::addSymbolHeader(const QString& symbol)
{
    QHBoxLayout* row = addRow(headerHeight, 10);
    row->addWidget(new ToolHeaderSymbol(symbol, row->parentWidget()), 0, Qt::AlignVCenter);
    return row;
}

QHBoxLayout* ToolCard::addTitle(const QString& symbol, const QString& title)
{
    QHBoxLayout* row = addSymbolHeader(symbol);
    QWidget* header = row->parentWidget();
    auto* titleText = new ReviewText(title, 1, QFont::DemiBold, Theme::text, Qt::ElideRight, header);
    // The fixed policy keeps the title at its natural width, so items added later do not squeeze
    // it.
    titleText->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(titleText, 0, Qt::AlignVCenter);
    return row;
}

QHBoxLayout* ToolCard::addHeader(const QString& symbol, const QString& title, const QString& folder)
{
    QHBoxLayout* row = addTitle(symbol, title);
    QWidget* header = row->parentWidget();
    auto* place = new ReviewText(QStringLiteral("in ") + PaletteState::abbreviate(folder), -1, QFont::Normal,
                                 Theme::textTertiary, Qt::ElideLeft, header);
    // The path's own width is ignored and it takes what the row has left, so a long folder is
    // elided on the left instead of pushing the buttons out.
    place->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(place, 1, Qt::AlignVCenter);
    return row;
}

// The button has no parent yet; the caller gives it one by adding it to a layout. It calls back
// into this card, so it must not outlive it.
GhostButton* ToolCard::closeButton()
{
    return new GhostButton(QStringLiteral("Close (Esc)"), QStringLiteral("xmark"), false, [this] {
        if (onClose)
            onClose();
    });
}

// The target is recorded in both the focus object and the window before Qt's focus moves, so code
// that reacts to the focus change finds them already in agreement.
void ToolCard::takeFocus(WindowState& window, WindowFocus& focus)
{
    focus.setValue(FocusTarget::customize());
    window.focusedTarget = FocusTarget::customize();
    setFocus(Qt::OtherFocusReason);
}

// As the timer's context, this card cancels the call if it is destroyed first, and the guarded
// pointer covers the window. `focus` is held by reference and must still exist when the timer
// fires. `takeFocus` is virtual and runs after the delay, so a subclass's version is reached even
// when this is called during construction.
void ToolCard::takeFocusLater(WindowState& window, WindowFocus& focus)
{
    QPointer<WindowState> guarded(&window);
    QTimer::singleShot(focusDelayMs, this, [this, guarded, &focus] {
        if (guarded)
            takeFocus(*guarded, focus);
    });
}

// The card's surface is painted here, on the backdrop widget, because `ToolCardBody` lies above it
// and paints nothing itself.
void ToolCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintDimmedCard(painter, rect(), m_look.dim, m_shadow, cardRect(), m_look.radius, devicePixelRatioF());
}

void ToolCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_card->setGeometry(cardRect());
}

namespace {
// Tests for Ctrl among the modifiers, so Ctrl+Shift+Backspace counts as well.
bool isCommandDelete(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Backspace && (event->modifiers() & Qt::ControlModifier);
}
} // namespace

bool ToolCard::event(QEvent* event)
{
    // Escape and Ctrl+Backspace come before the menu bar's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting makes Qt deliver the key to `keyPressEvent` instead of a shortcut.
        // Ctrl+Backspace is claimed only when a handler is set; otherwise a shortcut elsewhere can
        // still have it.
        if (key->key() == Qt::Key_Escape || (isCommandDelete(key) && onCommandDelete)) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void ToolCard::keyPressEvent(QKeyEvent* event)
{
    if (isCommandDelete(event) && onCommandDelete) {
        event->accept();
        onCommandDelete();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (onClose)
            onClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ToolCard::mousePressEvent(QMouseEvent* event)
{
    // Remembers where the press began, for the release to judge.
    m_pressedOutside = !cardRect().contains(event->position().toPoint());
    event->accept();
}

void ToolCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Both ends must lie outside the card, so a drag that starts on the backdrop and ends over the
    // card does not close the panel. The flag is cleared and the event accepted first, which
    // leaves `onClose` as the last step.
    const bool click = m_pressedOutside && !cardRect().contains(event->position().toPoint());
    m_pressedOutside = false;
    event->accept();
    if (click && onClose)
        onClose();
}
