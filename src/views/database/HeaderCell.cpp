/*
 * Paints one table header, opens its menu on a click, and turns drags on a thin child widget at
 * the trailing edge into proposed widths. The cell does not resize itself: a drag calls the resize
 * callback, and a new width comes in through setState, which paintEvent and sizeHint then work
 * from. The start width kept in m_start also marks a drag in progress, so moves and releases
 * without it are passed over.
 */
#include "views/database/HeaderCell.h"

#include "services/themes/Theme.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/style/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>

HeaderCell::HeaderCell(QString title, QString symbol, Popup popup, QWidget* parent)
    : HoverButton(parent)
    , m_title(std::move(title))
    , m_symbol(std::move(symbol))
    , m_popup(std::move(popup))
{
    setFocusPolicy(Qt::NoFocus);
    m_popover = tollinPopover(this, false, [this]() -> QWidget* {
        // The close callback holds a QPointer because the menu may still hold it after this header
        // is destroyed; the call then does nothing.
        QWidget* view = m_popup([self = QPointer<HeaderCell>(this)] {
            if (self)
                self->m_popover->setPresented(false);
        });
        m_popupView = view;
        return view;
    });
    // paintEvent keeps the hover fill while the menu is shown, so opening and closing it both need
    // a repaint.
    connect(m_popover, &PopoverAnchor::presentedChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, [this] { m_popover->setPresented(true); });
    m_handle = new QWidget(this);
    m_handle->setCursor(Qt::SizeHorCursor);
    m_handle->installEventFilter(this);
    setAccessibleName(m_title);
    ControlStyle::followTheme(this);
}

void HeaderCell::setState(double width, bool isSorted, bool ascending)
{
    if (width == m_width && isSorted == m_isSorted && ascending == m_ascending)
        return;
    m_width = width;
    m_isSorted = isSorted;
    m_ascending = ascending;
    update();
}

void HeaderCell::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

QSize HeaderCell::sizeHint() const
{
    return QSize(int(m_width), cellHeight);
}

void HeaderCell::beginResize()
{
    m_start.reset();
}

void HeaderCell::dragResize(double distance, bool ended)
{
    // The first call of a drag fixes the start width and later calls reuse it, even when setState
    // has changed m_width meanwhile. From 120, distances of 30 and then 40 give 150 and 160, not
    // 150 and 190.
    const double start = m_start.value_or(m_width);
    m_start = start;
    if (m_onResize)
        m_onResize(start + distance, ended);
    if (ended)
        m_start.reset();
}

bool HeaderCell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_handle)
        return HoverButton::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressX = mouse->globalPosition().x();
        beginResize();
        // Distance 0 stores the current width as the start and reports it, so m_start is set
        // before the first move.
        dragResize(0, false);
        // Taking the press keeps it from passing on to the cell, a button that would see a click
        // and open the menu.
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton) || !m_start)
            return false;
        dragResize(mouse->globalPosition().x() - m_pressX, false);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !m_start)
            return false;
        dragResize(mouse->globalPosition().x() - m_pressX, true);
        return true;
    }
    default:
        return false;
    }
}

void HeaderCell::resizeEvent(QResizeEvent* event)
{
    HoverButton::resizeEvent(event);
    // The handle lies on the separator, reaching into the cell from its trailing edge.
    m_handle->setGeometry(width() - handleWidth, 0, handleWidth, cellHeight);
    // Stays above any other child, so presses on the trailing edge reach the handle.
    m_handle->raise();
}

void HeaderCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering() || m_popover->isPresented())
        painter.fillRect(rect(), Theme::hover.color());
    const double fontSize = ControlStyle::themeFontSize() - 1;
    const QFont font = ControlStyle::font(fontSize);
    const QFontMetrics metrics(font);
    const QColor colour = Theme::textSecondary.color();
    const qreal symbolSide = ControlStyle::symbolSide(symbolSize);
    const qreal arrowSide = ControlStyle::symbolSide(arrowSize);
    qreal x = inset;
    const qreal middle = height() / 2.0;
    ControlStyle::drawSymbol(painter, m_symbol, QPointF(x + symbolSide / 2, middle), symbolSize,
                             Theme::textTertiary.color());
    x += symbolSide + spacing;
    // What is left for the title after the symbol, the insets and, when sorted, the arrow. In a
    // 120 wide cell with a symbol side of 14 and an arrow side of 12, x is 30 and the room is 80,
    // or 62 when sorted. A narrow cell can make it negative, hence the clamps to 0 below.
    const qreal room = width() - inset - x - (m_isSorted ? arrowSide + spacing : 0);
    const QString title = metrics.elidedText(m_title, Qt::ElideRight, int(std::max<qreal>(0, room)));
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(x, 0, std::max<qreal>(0, room), height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    x += metrics.horizontalAdvance(title);
    if (m_isSorted)
        ControlStyle::drawSymbol(painter, m_ascending ? QStringLiteral("arrow.up") : QStringLiteral("arrow.down"),
                                 QPointF(x + spacing + arrowSide / 2, middle), arrowSize, colour);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), Theme::border.color());
}
