/*
 * Holds the state and the drag handling that item cells share. Subclasses pass their state to
 * setCellState() and call paintCell() when painting; followRenaming() owns the rename field's
 * life. The drag events go through setDropTarget(), which keeps the highlight, the spring-loading
 * and the signal in step.
 */
#include "views/filelist/rows/ItemCell.h"

#include "platform/desktop/FileDragWatcher.h"
#include "views/filelist/rows/RenameField.h"

#include "services/themes/Theme.h"
#include "views/controls/layout/SpringLoader.h"
#include "views/controls/style/ControlStyle.h"

#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

ItemCell::ItemCell(QWidget* parent) : HoverWidget(parent)
{
    setAcceptDrops(true);
    m_spring = springLoads(this, {});
    ControlStyle::followTheme(this);
}

// Selection wins over hover, so a selected folder under a drag keeps its selection colour and
// shows the drop by its border alone.
std::optional<QColor> ItemCell::background(bool isSelected, bool isFocused, bool isHovering, bool isDropTarget)
{
    if (isSelected)
        return isFocused ? Theme::selection.color() : Theme::selectionUnfocused.color();
    if (isHovering || isDropTarget)
        return Theme::hover.color();
    return std::nullopt;
}

qreal ItemCell::opacity(bool isHidden, bool isCut)
{
    return isHidden || isCut ? dimmedOpacity : 1.0;
}

qreal ItemCell::shownOpacity() const
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void ItemCell::setCellState(bool isSelected, bool isFocused, bool isFolder, bool isHidden, bool isCut,
                            std::function<void(const QStringList&)> onDrop, std::function<void()> onSpring)
{
    const bool changed = isSelected != m_selected || isFocused != m_focused;
    m_selected = isSelected;
    m_focused = isFocused;
    m_folder = isFolder;
    m_onDrop = std::move(onDrop);
    m_spring->setOpen(std::move(onSpring));
    // The cell can be given another item in the middle of a drag; if that is not a folder, the
    // highlight and the spring-loading must end.
    if (!m_folder && m_dropTarget)
        setDropTarget(false);
    ControlStyle::setFade(this, opacity(isHidden, isCut));
    if (changed)
        update();
}

void ItemCell::paintCell(QPainter& painter, const QRectF& rect, qreal radius) const
{
    if (const auto fill = background(m_selected, m_focused, isHovering(), m_dropTarget))
        ControlStyle::fillShape(painter, rect, radius, *fill);
    if (m_dropTarget)
        ControlStyle::strokeInside(painter, rect, radius, Theme::accent.color(), dropBorderWidth);
}

void ItemCell::followRenaming(bool renaming, const QString& name,
                              const std::function<void(std::optional<QString>)>& onRename)
{
    // A field already open is left alone, so a refresh while the user types does not lose the
    // text. It also keeps the name and callback it was made with.
    if (renaming && !m_renameField) {
        m_renameField = new RenameField(name, [onRename](const std::optional<QString>& text) {
            if (onRename)
                onRename(text);
        }, this);
        m_renameField->show();
    } else if (!renaming && m_renameField) {
        // abandon() must precede hide(): hiding a field takes its focus, and its focusOutEvent()
        // calls finish() with the text. deleteLater() is used because this call may come from
        // within the field's own report.
        m_renameField->abandon();
        m_renameField->hide();
        m_renameField->deleteLater();
        m_renameField = nullptr;
    }
}

void ItemCell::hoverChanged()
{
    emit hoveringChanged();
}

void ItemCell::setDropTarget(bool target)
{
    // Repeated calls with the same value neither restart the spring-loading nor emit the signal
    // again.
    if (target == m_dropTarget)
        return;
    m_dropTarget = target;
    m_spring->setWhen(target);
    update();
    emit dropTargetChanged();
}

void ItemCell::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Files are accepted over any item, but only a folder is highlighted and springs open.
    setDropTarget(m_folder);
}

void ItemCell::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ItemCell::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    setDropTarget(false);
}

void ItemCell::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the target is cleared here, before the callback can
    // change the cell.
    setDropTarget(false);
    const QStringList paths = FileDragWatcher::localFiles(event->mimeData());
    event->acceptProposedAction();
    if (m_onDrop && !paths.isEmpty())
        m_onDrop(paths);
}
