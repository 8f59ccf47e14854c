/*
 * Turns mouse events on an option's row into either a click, which opens the option's menu, or a
 * drag that carries the option's text. mousePressEvent() notes the point in m_pressedAt, and
 * mouseMoveEvent() starts the drag once the pointer is far enough from it. The row that receives
 * the drop passes both texts to the property store through drop(). No row changes its own place
 * here; setColumn() takes in a changed column.
 */
#include "views/properties/OptionRow.h"

#include "services/properties/FileProperties.h"
#include "services/themes/Theme.h"
#include "support/UndoManager.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/properties/OptionChip.h"
#include "views/properties/OptionMenu.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

OptionRow::OptionRow(PropertyColumn column, QString option, QString folder, QList<FileItem> items, UndoManager* undo,
                     QWidget* parent)
    : HoverButton(parent), m_column(std::move(column)), m_option(std::move(option)), m_folder(std::move(folder)),
      m_items(std::move(items)), m_undo(undo)
{
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    setAccessibleName(m_option);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_popover = tollinPopover(this, false, [this]() -> QWidget* {
        return new OptionMenu(m_column.key, m_option, m_column.colorIndex(m_option), m_folder, m_items, m_undo,
                              [this] { m_popover->setPresented(false); });
    });
    connect(m_popover, &PopoverAnchor::presentedChanged, this, [this] { update(); });
    connect(this, &QAbstractButton::clicked, this, [this] { m_popover->setPresented(true); });
    tollinTooltip(this, QStringLiteral("Drag to reorder"), [this] { return handleRect(); });
    ControlStyle::followTheme(this);
}

QRect OptionRow::handleRect() const
{
    // The handle, 6 in from the edge, and half the space to the chip.
    return QRect(0, 0, int(std::ceil(6 + ControlStyle::symbolSide(9) + 3)), height());
}

void OptionRow::setColumn(PropertyColumn column)
{
    if (column == m_column)
        return;
    m_column = std::move(column);
    update();
}

bool OptionRow::isOpen() const
{
    return m_popover->isPresented();
}

bool OptionRow::drop(const QStringList& texts)
{
    if (texts.isEmpty() || texts.first() == m_option)
        return false;
    FileProperties::shared().moveOption(m_column.key, texts.first(), m_option, m_folder, m_items);
    return true;
}

QSize OptionRow::sizeHint() const
{
    // Adds up the parts paintEvent() lays out, 48 plus the handle and the chip, so at this width
    // the chip is drawn in full.
    const qreal width = 6 + ControlStyle::symbolSide(9) + 6 + OptionChip::width(m_option) + 6 + 4 + 20 + 6;
    return {int(std::ceil(width)), rowHeight};
}

void OptionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const bool lit = isHovering() || isOpen();
    if (lit)
        ControlStyle::fillShape(painter, bounds, 5, Theme::hover);
    const qreal middle = bounds.center().y();
    const qreal handle = ControlStyle::symbolSide(9);
    // The handle needs the pointer over the row; an open menu alone lights just the background and
    // the ellipsis.
    if (isHovering())
        ControlStyle::drawSymbol(painter, QStringLiteral("line.3.horizontal"), QPointF(6 + handle / 2, middle), 9,
                                 Theme::textTertiary);
    const qreal chipLeft = 6 + handle + 6;
    // 36 is what follows the chip: gaps of 6 and 4, 20 for the ellipsis and 6 at the edge. A
    // narrower row shrinks the chip, down to 0.
    const qreal chipWidth = std::min(OptionChip::width(m_option), std::max<qreal>(0, bounds.width() - chipLeft - 36));
    OptionChip::paint(painter, QRectF(chipLeft, middle - OptionChip::chipHeight / 2.0, chipWidth, OptionChip::chipHeight),
                      m_option, m_column.colorIndex(m_option));
    if (lit)
        ControlStyle::drawSymbol(painter, QStringLiteral("ellipsis"), QPointF(bounds.right() - 6 - 10, middle), 11,
                                 Theme::textTertiary);
}

void OptionRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
    HoverButton::mousePressEvent(event);
}

void OptionRow::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes: with a start distance of 10, 6 across and 4 down begin
    // a drag.
    if (m_pressedAt && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before exec(), which runs until the drag ends, so that later moves of this press
        // start no second drag.
        m_pressedAt.reset();
        // Otherwise the button would still count as pressed, and a release over it could open the
        // menu.
        setDown(false);
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setText(m_option);
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
        return;
    }
    HoverButton::mouseMoveEvent(event);
}

void OptionRow::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepting here lets Qt send the moves and the drop that follow; the text itself is judged in
    // drop().
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void OptionRow::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void OptionRow::dropEvent(QDropEvent* event)
{
    const QString text = event->mimeData()->text();
    // An empty text becomes an empty list, which drop() refuses; a list holding one empty text
    // would get past its isEmpty() test.
    if (drop(text.isEmpty() ? QStringList() : QStringList{text}))
        event->acceptProposedAction();
    else
        event->ignore();
}
