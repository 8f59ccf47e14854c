/*
 * Watches a target widget's drag events through an event filter and, on a drop, writes one
 * property value to the dropped files that the pane lists. Hovering checks just for URLs; the
 * comparison with the pane's items waits until the drop. The empty state below is separate: its
 * layout reserves room above a button, and paintEvent draws the symbol and text into it.
 */
#include "views/database/PropertyDrop.h"

#include "model/pane/PaneState.h"
#include "services/properties/FileProperties.h"
#include "services/themes/Theme.h"
#include "support/Paths.h"
#include "support/UndoManager.h"
#include "views/controls/style/ControlStyle.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>

// The target becomes the QObject parent, so this object is destroyed with it and m_target needs no
// guard. The pane is held by QPointer because it may go away earlier.
PropertyDrop::PropertyDrop(PaneState& pane, std::function<UndoManager*()> undo, QWidget* target,
                           std::function<Write()> write)
    : QObject(target)
    , m_pane(&pane)
    , m_undo(std::move(undo))
    , m_target(target)
    , m_write(std::move(write))
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

QStringList PropertyDrop::listed(const QList<QUrl>& dropped, const QList<FileItem>& items)
{
    // A set keeps each lookup cheap when many files are dropped on a large folder.
    QSet<QString> known;
    known.reserve(items.size());
    for (const FileItem& item : items)
        known.insert(item.url);
    QStringList accepted;
    for (const QUrl& url : dropped) {
        if (!url.isLocalFile())
            continue;
        // The match is by exact string, so the dropped path is normalized first. Item paths are
        // taken as they are and must already be in that form.
        const QString path = Paths::normalized(url.toLocalFile());
        if (known.contains(path))
            accepted.append(path);
    }
    return accepted;
}

bool PropertyDrop::drop(const QList<QUrl>& dropped)
{
    if (!m_pane || !m_write)
        return false;
    const QStringList accepted = listed(dropped, m_pane->items());
    if (accepted.isEmpty())
        return false;
    // Asked for after the refusals above, so a drop that changes nothing does not call it.
    const Write write = m_write();
    FileProperties::shared().set(write.key, write.value, accepted, m_undo ? m_undo() : nullptr);
    return true;
}

void PropertyDrop::setDropTarget(bool on)
{
    // The signal and the repaint come just on a real change, not on repeated calls.
    if (on == m_isDropTarget)
        return;
    m_isDropTarget = on;
    m_target->update();
    emit isDropTargetChanged(on);
}

bool PropertyDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (!drag->mimeData()->hasUrls())
            return false;
        drag->acceptProposedAction();
        setDropTarget(true);
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasUrls())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        setDropTarget(false);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // A drop ends the drag without a DragLeave, so the highlight is cleared here, whether or
        // not the drop is accepted.
        setDropTarget(false);
        // Only a property changes: the files stay where they are.
        if (this->drop(drop->mimeData()->urls())) {
            // Reports a link back to the drag's source in place of the proposed action, which
            // could be a move that makes the source remove its files.
            drop->setDropAction(Qt::LinkAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}

// MARK: - Empty state

LayoutEmptyState::LayoutEmptyState(QString symbol, QString text, QWidget* button, QWidget* parent)
    : QWidget(parent)
    , m_symbol(std::move(symbol))
    , m_text(std::move(text))
    , m_button(button)
{
    auto* stack = new QVBoxLayout(this);
    stack->addStretch(1);
    // Room for the symbol (26) and the line of text, 10 apart, drawn by paintEvent.
    stack->addSpacing(int(std::ceil(ControlStyle::symbolSide(26))) + 10
                      + QFontMetrics(ControlStyle::font(ControlStyle::themeFontSize())).height() + 10);
    button->setParent(this);
    stack->addWidget(button, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    ControlStyle::followTheme(this);
}

void LayoutEmptyState::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = ControlStyle::symbolSide(26);
    const QFont font = ControlStyle::font(ControlStyle::themeFontSize());
    const int lineHeight = QFontMetrics(font).height();
    // Counts back up from the button by the gaps the constructor reserved. With a side of 30, a
    // line of 16 and the button at 166, the symbol starts at 100 and the text at 140, which ends
    // 10 above the button.
    const qreal top = m_button->geometry().top() - 10 - lineHeight - 10 - side;
    ControlStyle::drawSymbol(painter, m_symbol, QPointF(width() / 2.0, top + side / 2), 26, Theme::textTertiary.color());
    painter.setFont(font);
    painter.setPen(Theme::textSecondary.color());
    painter.drawText(QRectF(0, top + side + 10, width(), lineHeight), Qt::AlignCenter, m_text);
}
