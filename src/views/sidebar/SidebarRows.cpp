/*
 * Draws the sidebar's rows and turns clicks, context menus and file drags into the callbacks a row
 * was given. The base class paints and handles events, while the derived rows supply the mark and,
 * for places, a trailing part. One file-level pointer is shared by all rows, so that lighting one
 * puts out the one before. SidebarRow also listens to the base's signals: dropTargetChanged drives
 * its spring loader, hoveringChanged makes or removes its eject button. The release, context menu
 * and drop handlers hold a SidebarEventGuard while the callbacks run.
 */
#include "views/sidebar/SidebarRows.h"

#include "platform/desktop/FileDragWatcher.h"
#include "services/themes/Theme.h"
#include "views/controls/layout/SpringLoader.h"
#include "views/controls/style/ControlStyle.h"
#include "views/icons/TagDots.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace {

// The font size the rows' symbols are drawn at.
constexpr qreal markSymbolSize = 12;

// The row under the pointer: one at most. A row that moved under a resting
// pointer (a scroll) is lit by refreshHover() and gets no leave event from
// the window system when the pointer moves on; the next row lit puts it out.
QPointer<SidebarRowBase> hoveredSidebarRow;

QFont sidebarRowTitleFont(bool selected)
{
    return ControlStyle::font(ControlStyle::themeFontSize(), selected ? QFont::Medium : QFont::Normal);
}

// Used both to measure the trailing text and to draw it; with two different fonts the reserved
// width would not fit the text.
QFont sidebarRowTrailingFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium);
}

// The eject button of a volume row: the symbol in an 18-point square, all of it clickable.
class SidebarEjectButton : public QAbstractButton {
public:
    explicit SidebarEjectButton(QWidget* parent) : QAbstractButton(parent)
    {
        // The size comes from SidebarRow::ejectSide, which trailingWidth() also reserves, so the
        // title ends before the button.
        setFixedSize(SidebarRow::ejectSide, SidebarRow::ejectSide);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::drawSymbol(painter, QStringLiteral("eject"), QRectF(rect()).center(), 10,
                                 Theme::textSecondary.color());
    }
};

} // namespace

SidebarRowBase::SidebarRowBase(Action action, Drop onDrop, QWidget* parent)
    : HoverWidget(parent), action(std::move(action)), onDrop(std::move(onDrop))
{
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAcceptDrops(true);
    // Makes Qt repaint the row when the pointer enters or leaves, which the hover fill in
    // paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    ControlStyle::followTheme(this);
}

// The shared pointer moves to this row before the previous one is cleared, so a nested call for
// the previous row does not reset it. A row that loses the hover resets the pointer only if it
// still points to that row. The signal goes out last, when the shared state is settled.
void SidebarRowBase::hoverChanged()
{
    if (isHovering()) {
        QPointer<SidebarRowBase> previous = std::exchange(hoveredSidebarRow, this);
        if (previous && previous != this)
            previous->clearHover();
    } else if (hoveredSidebarRow == this) {
        hoveredSidebarRow = nullptr;
    }
    Q_EMIT hoveringChanged();
}

// Returns early when nothing changes, so the signal marks real transitions only and the spring
// loader is not set again by repeated calls.
void SidebarRowBase::setDropTarget(bool target)
{
    if (target == m_isDropTarget)
        return;
    m_isDropTarget = target;
    update();
    Q_EMIT dropTargetChanged();
}

QColor SidebarRowBase::markColor() const
{
    return selected() ? Theme::accent.color() : Theme::textSecondary.color();
}

void SidebarRowBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const qreal radius = ControlStyle::themeRadius();
    const bool isSelected = selected();
    // Selection wins over hover and drop highlighting, so a selected row keeps its fill. The drop
    // outline is drawn separately and therefore appears on selected rows too.
    if (isSelected)
        ControlStyle::fillShape(painter, bounds, radius, Theme::pressed);
    else if (isHovering() || (m_isDropTarget && fillsWhileDropTarget()))
        ControlStyle::fillShape(painter, bounds, radius, Theme::hover);
    if (m_isDropTarget)
        ControlStyle::strokeInside(painter, bounds, radius, Theme::accent, 1.5);

    qreal x = sidePadding;
    paintMark(painter, QRectF(x, 0, markSlot, height()));
    x += markSlot + spacing;

    const qreal trailing = trailingWidth();
    // A trailing part 18 wide takes 22 points from the title, its width plus a gap of 4. With a
    // width of 0 the gap goes as well, and the title runs up to the side padding.
    const qreal titleRight = width() - sidePadding - (trailing > 0 ? trailing + 4 : 0);
    const QFont font = sidebarRowTitleFont(isSelected);
    painter.setFont(font);
    painter.setPen(isSelected ? Theme::text.color() : Theme::textSecondary.color());
    // In a row too narrow for its mark and trailing part, the title width becomes 0 instead of
    // negative.
    const QRectF titleRect(x, 0, std::max<qreal>(0, titleRight - x), height());
    QString text = ControlStyle::singleLine(title());
    // Elided with the font it is drawn in: selected rows use a heavier one, so the same title may
    // be cut earlier there.
    if (elidesTitle())
        text = QFontMetricsF(font).elidedText(text, Qt::ElideRight, titleRect.width());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    if (trailing > 0)
        paintTrailing(painter, QRectF(width() - sidePadding - trailing, 0, trailing, height()));
}

void SidebarRowBase::showEvent(QShowEvent*)
{
    // A row made while the pointer rests on its place gets no enter event.
    // Once laid out: a widget shown under a resting pointer gets no enter event.
    QTimer::singleShot(0, this, &SidebarRowBase::refreshHover);
}

void SidebarRowBase::mousePressEvent(QMouseEvent* event)
{
    // Any other button clears the flag, so only a left press can start a click. Accepting the
    // event keeps the press from reaching the parent widget.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void SidebarRowBase::mouseReleaseEvent(QMouseEvent* event)
{
    const SidebarEventGuard guard;
    // Letting go outside the row cancels the click. The flag is reset before the action runs, so
    // one press gives at most one action.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && action)
        action();
}

void SidebarRowBase::contextMenuEvent(QContextMenuEvent* event)
{
    if (!menu) {
        event->ignore();
        return;
    }
    const SidebarEventGuard guard;
    QMenu popup(this);
    // The entries are filled in anew each time the menu opens, so they show the current state. If
    // the callback adds none, no empty popup appears. exec() returns only once the menu is closed,
    // which lets the popup live on the stack.
    menu(popup);
    if (!popup.isEmpty())
        popup.exec(event->globalPos());
}

void SidebarRowBase::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying local files are taken. Whether the row has an `onDrop` is not asked
    // here: a row without one still lights up and, as a SidebarRow, can spring open, while
    // dropEvent() turns the files down.
    if (FileDragWatcher::localFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    setDropTarget(true);
    event->acceptProposedAction();
}

void SidebarRowBase::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropTarget(false);
}

void SidebarRowBase::dropEvent(QDropEvent* event)
{
    const SidebarEventGuard guard;
    // Qt sends no leave event after a drop, so the highlight has to be removed here, before the
    // early return for drops that are turned down.
    setDropTarget(false);
    const QList<QString> paths = FileDragWatcher::localFiles(event->mimeData());
    if (!onDrop || paths.isEmpty()) {
        event->ignore();
        return;
    }
    // Our file operations do the copy or move: the drag source deletes nothing.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    onDrop(paths);
}

// SidebarRow

SidebarRow::SidebarRow(Place place, std::function<bool()> isSelectedNow, Action action, Drop onDrop, Action onEject,
                       QWidget* parent)
    : SidebarRowBase(std::move(action), std::move(onDrop), parent), m_place(std::move(place)),
      m_onEject(std::move(onEject))
{
    // The row is given a function and not a flag, so the selection can change without the row
    // being made anew.
    isSelected = std::move(isSelectedNow);
    // The tooltip shows the place's detail when it has one and its url otherwise.
    setToolTip(ControlStyle::nameTooltip(m_place.detail ? *m_place.detail : m_place.url));
    setAccessibleName(m_place.name);
    ControlStyle::prepareSymbol(m_place.symbol, markSymbolSize, *this);
    // Springing open under a drag runs the same action as a click. The loader is switched on and
    // off by the drop-target signal connected below.
    m_springLoader = springLoads(this, [this] {
        if (this->action)
            this->action();
    });
    connect(this, &SidebarRowBase::dropTargetChanged, this, [this] { m_springLoader->setWhen(isDropTarget()); });
    connect(this, &SidebarRowBase::hoveringChanged, this, &SidebarRow::updateEject);
}

// Updates an existing row in place. An equal place returns at once, without a repaint. Whatever
// the constructor derives from the place has to be derived again here: tooltip, accessible name
// and prepared symbol.
void SidebarRow::setPlace(Place place)
{
    if (place == m_place)
        return;
    m_place = std::move(place);
    setToolTip(ControlStyle::nameTooltip(m_place.detail ? *m_place.detail : m_place.url));
    setAccessibleName(m_place.name);
    ControlStyle::prepareSymbol(m_place.symbol, markSymbolSize, *this);
    update();
}

void SidebarRow::paintMark(QPainter& painter, const QRectF& slot)
{
    ControlStyle::drawSymbol(painter, m_place.symbol, slot.center(), markSymbolSize, markColor());
}

// On an ejectable row the button takes the place of the trailing text while the pointer is over
// it, so the title's room can change with the hover. Otherwise the text's width plus 1 is
// returned, which is above 0 even for an empty text.
qreal SidebarRow::trailingWidth() const
{
    if (m_onEject && isHovering())
        return ejectSide;
    if (m_place.trailing)
        return QFontMetricsF(sidebarRowTrailingFont()).horizontalAdvance(*m_place.trailing) + 1;
    return 0;
}

void SidebarRow::paintTrailing(QPainter& painter, const QRectF& rect)
{
    if (m_onEject && isHovering())
        return; // the eject button stands there
    painter.setFont(sidebarRowTrailingFont());
    painter.setPen(Theme::textTertiary.color());
    // Reached only when trailingWidth() was above 0 and no eject button is due, which means
    // m_place.trailing has a value and may be dereferenced.
    painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, *m_place.trailing);
}

// The button exists only while an ejectable row is hovered. Calling this again in the same state
// does nothing, as both branches also look at m_eject.
void SidebarRow::updateEject()
{
    const bool show = m_onEject && isHovering();
    if (show && !m_eject) {
        auto* button = new SidebarEjectButton(this);
        button->setToolTip(QStringLiteral("Eject “") + m_place.name + QStringLiteral("”"));
        button->setAccessibleName(QStringLiteral("Eject ") + m_place.name);
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (m_onEject)
                m_onEject();
        });
        m_eject = button;
        // Placed here as well as in resizeEvent(), since a button made on hover would otherwise
        // stay in the corner until the next resize.
        m_eject->move(width() - sidePadding - ejectSide, (height() - ejectSide) / 2);
        m_eject->show();
    } else if (!show && m_eject) {
        m_eject->hide();
        // Deletion waits for the event loop because the button may still be handling an event of
        // its own, such as the click that led here. Hiding it first makes it vanish at once.
        m_eject->deleteLater();
        m_eject = nullptr;
    }
}

void SidebarRow::resizeEvent(QResizeEvent*)
{
    if (m_eject)
        m_eject->move(width() - sidePadding - ejectSide, (height() - ejectSide) / 2);
}

// TagRow

TagRow::TagRow(FinderTag tag, std::function<bool()> isSelectedNow, Action action, Drop onDrop, QWidget* parent)
    : SidebarRowBase(std::move(action), std::move(onDrop), parent), m_tag(std::move(tag))
{
    isSelected = std::move(isSelectedNow);
    setToolTip(QStringLiteral("Everything tagged ") + m_tag.name + QStringLiteral(". Drop files here to tag them."));
    setAccessibleName(m_tag.name);
}

void TagRow::paintMark(QPainter& painter, const QRectF& slot)
{
    painter.setPen(Qt::NoPen);
    // The dot keeps the tag's own colour in selected rows too; it does not use markColor().
    painter.setBrush(TagDots::nsColor(m_tag.color));
    const qreal side = 9;
    // Centred in the slot: around a centre at x = 20 the 9-point dot runs from 15.5 to 24.5.
    painter.drawEllipse(QRectF(slot.center().x() - side / 2, slot.center().y() - side / 2, side, side));
}

// ListingRow

ListingRow::ListingRow(QString title, QString symbol, std::function<bool()> isSelectedNow, Action action, Drop onDrop,
                       QWidget* parent)
    : SidebarRowBase(std::move(action), std::move(onDrop), parent), m_title(std::move(title)),
      m_symbol(std::move(symbol))
{
    isSelected = std::move(isSelectedNow);
    setAccessibleName(m_title);
    ControlStyle::prepareSymbol(m_symbol, markSymbolSize, *this);
}

void ListingRow::paintMark(QPainter& painter, const QRectF& slot)
{
    // markColor() gives the symbol the accent colour while the row is selected, as in SidebarRow.
    ControlStyle::drawSymbol(painter, m_symbol, slot.center(), markSymbolSize, markColor());
}
