/*
 * Shows one row from state held elsewhere: the grid's items, columns, offset and current edit, the
 * pane's selection and rename, and the property store. `bind` takes an item, prepares the drawings
 * of its cells, places the child widgets and then brings the editors in line with the grid. A
 * click goes through the event filter to `clickCell`, which writes to the store or asks the grid
 * to begin an edit; the editor itself appears when `bind` next runs `syncEditors`. Painting uses
 * the drawings of the last `bind`, so a changed value shows only after the row is bound again.
 */
#include "views/database/TableRow.h"

#include "model/pane/PaneState.h"
#include "model/window/WindowState.h"
#include "services/fileops/Clipboard.h"
#include "services/properties/FileProperties.h"
#include "services/themes/Theme.h"
#include "support/UndoManager.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupChrome.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/database/InlineField.h"
#include "views/database/NameCell.h"
#include "views/database/TableCell.h"
#include "views/filelist/rows/RenameField.h"
#include "views/icons/FileIcon.h"
#include "views/properties/PropertyEditor.h"
#include "views/properties/PropertyValueView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The result points into `columns`, so it holds only while that list is unchanged; null when no
// column has the key.
const PropertyColumn* columnOf(const QList<PropertyColumn>& columns, const QString& key)
{
    for (const PropertyColumn& column : columns)
        if (column.key == key)
            return &column;
    return nullptr;
}

// The values a file holds in the store, if it holds any.
const FileProperties::Properties* storedValues(const QString& url)
{
    // Callers get a pointer into the map, not a copy: they read from it at once and don't keep it
    // across a change of the store.
    const FileProperties::Values& values = FileProperties::shared().values();
    const auto file = values.constFind(url);
    return file == values.constEnd() ? nullptr : &*file;
}

// A file without stored properties and a file without this key both give no value. A found value
// is copied out, so it may outlive the map entry.
std::optional<PropertyValue> valueIn(const FileProperties::Properties* properties, const QString& key)
{
    if (!properties)
        return std::nullopt;
    const auto found = properties->constFind(key);
    if (found == properties->constEnd())
        return std::nullopt;
    return *found;
}

// One font for measuring and for painting the button, so the width in `openButtonRect` fits the
// text that `paintEvent` draws.
QFont openButtonFont()
{
    return ControlStyle::font(NameCell::openFontSize, QFont::Medium);
}

} // namespace

TableRow::TableRow(TableGrid& grid, QWidget* parent)
    : QWidget(parent)
    , m_grid(grid)
{
    // Without tracking, Qt sends moves only while a button is held, and the hover would not follow
    // the pointer.
    setMouseTracking(true);
    // The Open button is drawn by the row: only its rectangle has the tooltip.
    tollinTooltip(this, NameCell::openHelp, [this] {
        // The New line has no file to open, and during a rename the button is not drawn, so both
        // give an empty rectangle.
        return m_isNewLine || m_grid.pane().renaming() == m_item.url ? QRect() : openButtonRect();
    });
    m_icon = new FileIcon(FileItem(), NameCell::iconSize, this);
    // Presses on the icon fall through to the row, so they select, drag or open like presses
    // beside it.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&grid, &TableGrid::geometryChanged, this, [this] {
        // `cellRect` asks the grid afresh on each call, so moved or resized columns need only the
        // child widgets placed again and a repaint; the drawings stay as they are.
        placeChildren();
        update();
    });
    ControlStyle::followTheme(this);
}

TableRow::~TableRow()
{
    // Editors report into the grid; they go quietly with the row.
    if (m_field)
        m_field->abandon();
    if (m_rename)
        m_rename->abandon();
}

// An index outside the items means the New line: with 3 items, 0 to 2 are files, 3 and -1 are not.
// Binding the same index again is how the row picks up changed values, selection or edits.
void TableRow::bind(int index)
{
    const QList<FileItem>& items = m_grid.items();
    const bool newLine = index < 0 || index >= items.size();
    // Compared before `m_item` is replaced. The hover survives a rebind to the same file, so a
    // refresh under a resting pointer doesn't lose the highlight, but it never carries over to
    // another file.
    if (newLine != m_isNewLine || (!newLine && items[index].url != m_item.url))
        m_hover.reset();
    m_index = index;
    m_isNewLine = newLine;
    // On the New line `m_item` keeps the last file shown, which is why the other methods test
    // `m_isNewLine` before they read it.
    if (!newLine) {
        m_item = items[index];
        if (!m_behaviour) {
            m_behaviour = m_grid.browser().interactive(m_item, true, this);
            // Installed after the item behaviour, so cells see a click first.
            installEventFilter(this);
        } else {
            m_behaviour->setItem(m_item);
        }
        m_icon->setItem(m_item);
    }
    m_icon->setVisible(!newLine);

    // A file whose properties can't be read says so in place of its values.
    m_unreadable = !newLine && FileProperties::shared().isUnreadable(m_item.url);
    // Set on every bind, because a reused row may still carry the tooltip of an unreadable file.
    setToolTip(m_unreadable ? unreadableText : QString());
    m_drawings.clear();
    if (!newLine) {
        // The file's values are looked up once for all its cells.
        const FileProperties::Properties* properties = storedValues(m_item.url);
        const QList<PropertyColumn>& columns = m_grid.columns();
        // One slot per column, empty at first. `keys` is built in the same order, so the position
        // `pick` reports is also the column's position here.
        QList<std::optional<PropertyValue>> values(columns.size());
        if (properties) {
            QStringList keys;
            keys.reserve(columns.size());
            for (const PropertyColumn& column : columns)
                keys.append(column.key);
            FileProperties::pick(*properties, keys, [&](qsizetype k, const PropertyValue& value) { values[k] = value; });
        }
        m_drawings.reserve(columns.size());
        // A column without a value gets a drawing too; this keeps `m_drawings[k]` matched to
        // `columns[k]`, as `paintEvent` relies on.
        for (qsizetype k = 0; k < columns.size(); ++k)
            m_drawings.append(PropertyValueView::drawing(columns.at(k), values.at(k), QString()));
    }
    ControlStyle::setFade(this, rowOpacity());
    placeChildren();
    // Comes after the item and the New line flag are set, since it compares both with the grid's
    // edit. An editor created in it is placed there, not by the call above.
    syncEditors();
    update();
}

// Only the hover is forgotten; the item, the drawings and an open editor stay until the next
// `bind`.
void TableRow::release()
{
    m_hover.reset();
}

// Reads the store now, not the drawings of the last bind, so a toggle or a new editor starts from
// the current value.
std::optional<PropertyValue> TableRow::value(const QString& key) const
{
    if (m_isNewLine)
        return std::nullopt;
    return valueIn(storedValues(m_item.url), key);
}

// An invalid colour means no fill; `paintEvent` tests for it.
QColor TableRow::background() const
{
    if (m_isNewLine || !m_grid.pane().selection().contains(m_item.url))
        return QColor();
    return m_grid.browser().isFocused() ? Theme::selection.color() : Theme::selectionUnfocused.color();
}

qreal TableRow::rowOpacity() const
{
    if (m_isNewLine)
        return 1;
    // A file both hidden and cut is faded once, to 0.5, not twice to 0.25.
    return m_item.isHidden || Clipboard::shared().cutURLs().contains(m_item.url) ? fadedOpacity : 1;
}

QRect TableRow::cellRect(const QString& key) const
{
    // Grid coordinates become row coordinates by taking off the offset: a column at 240 with an
    // offset of 100 starts at 140, and one at 60 starts at -40, left of the row's edge.
    const int left = int(m_grid.columnLeft(key)) - m_grid.offset();
    return QRect(left, 0, int(m_grid.width(key)), height());
}

QRect TableRow::openButtonRect() const
{
    const QRect name = cellRect(QString());
    // The 3 is the gap between symbol and text, and `paintEvent` uses the same 3; change them
    // together.
    const QFontMetrics metrics(openButtonFont());
    const int width = NameCell::openInset * 2 + int(NameCell::openSymbolSize) + 3
        + metrics.horizontalAdvance(QStringLiteral("Open"));
    // `QRect::right()` is the last pixel inside, so 1 is added to get the edge: a cell from 0 and
    // 200 wide has `right()` 199 and its edge at 200. The button ends one inset before that edge.
    return QRect(name.right() + 1 - NameCell::inset - width, (height() - NameCell::openHeight) / 2, width,
                 NameCell::openHeight);
}

std::optional<QString> TableRow::keyAt(const QPoint& point) const
{
    if (m_isNewLine)
        return std::nullopt;
    // Cells span the full height, so only x decides and y is fixed at 0. The Name cell is asked
    // for separately, by the empty key, as the loop below covers the property columns.
    if (cellRect(QString()).contains(point.x(), 0))
        return QString();
    for (const PropertyColumn& column : m_grid.columns())
        if (cellRect(column.key).contains(point.x(), 0))
            return column.key;
    return std::nullopt;
}

bool TableRow::clickCell(const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    const std::optional<QString> key = keyAt(point);
    if (!key)
        return false;
    // In the Name cell only the Open button takes the click; elsewhere false lets the item
    // behaviour handle it.
    if (key->isEmpty()) {
        const bool renaming = m_grid.pane().renaming() == m_item.url;
        if (!renaming && openButtonRect().contains(point)) {
            m_grid.openInPreview(m_item);
            return true;
        }
        return false;
    }
    const PropertyColumn* column = columnOf(m_grid.columns(), *key);
    if (!column)
        return false;
    // The files the edit applies to, which can be more than this one when several are selected.
    const QStringList targets = m_grid.targets(m_item.url);
    if (TableCell::editing(column->type) == TableCell::Editing::toggle) {
        // Each target gets the opposite of the clicked row's value rather than of its own: click a
        // checked box with two unchecked files also targeted, and all three end up unchecked.
        FileProperties::shared().set(*key, PropertyValue::boolean(!PropertyValueView::isChecked(value(*key))), targets,
                                     m_grid.browser().window().undoManager.data());
    } else {
        // Only the grid's state changes here. The inline field or popover is created once
        // `syncEditors` finds this cell in `editing()`.
        m_grid.beginEditing({m_item.url, *key});
    }
    // A plain click on a cell of a multiple selection keeps the selection the edit applies to.
    if (targets.size() > 1 && !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier))) {
        // A taken click doesn't reach the item behaviour, so the list is given the focus here.
        m_grid.browser().focus();
        return true;
    }
    // The edit has begun, yet the click goes on, so the row is selected as by any other click.
    return false;
}

bool TableRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != this)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return m_isNewLine;
        m_pressed = true;
        m_pressAt = mouse->position().toPoint();
        // On a file row the press is noted but passed on, because the item behaviour needs it for
        // selecting and dragging.
        return m_isNewLine;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return m_isNewLine;
        // A click needs a press seen here and little movement, added over both axes: with a drag
        // distance of 10, moving 4 and 5 gives 9 and counts, while 6 and 5 gives 11 and doesn't.
        const bool click = m_pressed && !m_swallowRelease
            && (mouse->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance();
        m_pressed = false;
        m_swallowRelease = false;
        if (m_isNewLine) {
            if (click && rect().contains(mouse->position().toPoint()))
                m_grid.newItem();
            return true;
        }
        return click && clickCell(mouse->position().toPoint(), mouse->modifiers());
    }
    case QEvent::MouseButtonDblClick:
        // Qt sends press, release, double click, release. The last release must not count as a
        // second click, or a double click on a checkbox would flip it twice.
        m_pressed = false;
        m_swallowRelease = true;
        return m_isNewLine;
    case QEvent::ContextMenu:
        return m_isNewLine;
    default:
        return false;
    }
}

void TableRow::mouseMoveEvent(QMouseEvent* event)
{
    // The New line has no cells, so a lone line break marks the hover. It is not empty, which
    // keeps `isHoveringName` false.
    std::optional<QString> hover = m_isNewLine ? std::optional<QString>(QStringLiteral("\n")) : keyAt(event->position().toPoint());
    // Repaints only when the pointer enters another cell, not on every move.
    if (hover != m_hover) {
        m_hover = hover;
        placeChildren();
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TableRow::leaveEvent(QEvent* event)
{
    if (m_hover) {
        m_hover.reset();
        placeChildren();
        update();
    }
    QWidget::leaveEvent(event);
}

void TableRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void TableRow::placeChildren()
{
    const QRect name = cellRect(QString());
    m_icon->setGeometry(name.left() + NameCell::inset, (height() - NameCell::iconSize) / 2, NameCell::iconSize,
                        NameCell::iconSize);
    // The field reaches 4 beyond the text inset on both sides and leaves 5 above and below: 24
    // high in a row of 34.
    if (m_field && m_fieldID)
        m_field->setGeometry(cellRect(m_fieldID->key).adjusted(TableCell::inset - 4, 5, -TableCell::inset + 4, -5));
    if (m_rename) {
        // The same sum as for the painted name in `paintEvent`, so the field starts where the name
        // stood.
        const int left = name.left() + NameCell::inset + NameCell::iconSize + NameCell::spacing;
        m_rename->setGeometry(left, 5, std::max(0, name.right() + 1 - NameCell::inset - left), height() - 10);
    }
    // Covers the whole cell, so the popover is attached to the cell and follows it when columns
    // move.
    if (m_anchorView && m_popoverID)
        m_anchorView->setGeometry(cellRect(m_popoverID->key));
}

// Works out which editor the grid's state calls for, drops one that doesn't match and creates one
// that is missing. An editor that already matches is kept, so binding again while the user types
// doesn't replace the field.
void TableRow::syncEditors()
{
    const std::optional<TableGrid::Editing>& editing = m_grid.editing();
    std::optional<TableGrid::CellID> wantField;
    std::optional<TableGrid::CellID> wantPopover;
    const PropertyColumn* column = nullptr;
    if (!m_isNewLine && editing && editing->id.url == m_item.url) {
        // If the edited column is no longer shown, nothing is wanted and an open editor is
        // dropped.
        column = columnOf(m_grid.columns(), editing->id.key);
        if (column) {
            const TableCell::Editing style = TableCell::editing(column->type);
            if (style == TableCell::Editing::inline_)
                wantField = editing->id;
            else if (style == TableCell::Editing::popover)
                wantPopover = editing->id;
        }
    }
    if (m_fieldID != wantField)
        dropField();
    if (m_popoverID != wantPopover)
        dropPopover();

    // The callbacks below can outlive the grid or the undo manager; these pointers turn null when
    // their object is destroyed.
    QPointer<TableGrid> grid(&m_grid);
    QPointer<UndoManager> undo(m_grid.browser().window().undoManager.data());
    if (wantField && !m_field) {
        const TableGrid::CellID id = *wantField;
        // This value and the targets are copied as the editor opens, so a selection changed while
        // typing doesn't redirect the write to other files.
        const std::optional<PropertyValue> current = value(id.key);
        const PropertyType type = column->type;
        const QStringList targets = editing->targets;
        // Set before `placeChildren`, which places the field only when it knows the cell.
        m_fieldID = id;
        m_field = new InlineField(TableCell::initialText(current), type == PropertyType::number,
                                  [grid, id, type, current, targets, undo](const std::optional<QString>& typed) {
                                      // The cell leaves editing first, whatever the outcome.
                                      if (grid)
                                          grid->endEditing(id);
                                      const TableCell::Write write = TableCell::commit(type, current, typed);
                                      // An empty result leaves the store untouched.
                                      if (write)
                                          FileProperties::shared().set(id.key, *write, targets, undo.data());
                                  },
                                  this);
        placeChildren();
        m_field->show();
    }
    if (wantPopover && !m_popover) {
        const TableGrid::CellID id = *wantPopover;
        // A copy, because the grid may rebuild its columns while the popover is open and `column`
        // points into that list.
        const PropertyColumn shown = *column;
        const std::optional<PropertyValue> current = value(id.key);
        const QStringList targets = editing->targets;
        const QString folder = m_grid.pane().url();
        const QList<FileItem> items = m_grid.items();
        m_popoverID = id;
        m_anchorView = new QWidget(this);
        // Lies over the cell, so it must let clicks through to the row.
        m_anchorView->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeChildren();
        m_anchorView->show();
        m_popover = tollinPopover(m_anchorView, false, [=]() -> QWidget* {
            return new PropertyEditor(shown, current, folder, targets, items, undo.data(), [grid, id] {
                if (grid)
                    grid->endEditing(id);
            });
        });
        // A popover closed by the user has to end the edit in the grid too, or the cell would
        // still count as edited. Connected before presenting; the signal for opening is ignored.
        connect(m_popover, &PopoverAnchor::presentedChanged, this, [grid, id](bool presented) {
            if (!presented && grid)
                grid->endEditing(id);
        });
        m_popover->setPresented(true);
    } else if (m_popover && column && m_popover->panel()) {
        // The editor follows the value the store holds now.
        if (auto* editor = qobject_cast<PropertyEditor*>(m_popover->panel()->chrome()->content()))
            editor->setInputs(*column, value(column->key));
    }

    const bool renaming = !m_isNewLine && m_grid.pane().renaming() == m_item.url;
    // Also drops the field when the row now shows another file, even if that file is being renamed
    // itself; a fresh field is then made below.
    if (m_rename && (!renaming || m_renamedURL != m_item.url)) {
        RenameField* field = m_rename;
        // Cleared first, so code that runs as the field is abandoned or hidden finds no rename
        // here, and the name is painted again.
        m_rename = nullptr;
        if (!field->isFinished())
            field->abandon();
        field->hide();
        field->deleteLater();
    }
    if (renaming && !m_rename) {
        m_renamedURL = m_item.url;
        m_rename = new RenameField(m_item.name, m_grid.browser().rename(m_item), this);
        placeChildren();
        m_rename->show();
    }
}

void TableRow::dropField()
{
    m_fieldID.reset();
    if (!m_field)
        return;
    // Hiding takes the keyboard away: an edit still open reports its text.
    InlineField* field = m_field;
    // Cleared before hiding: the field's report ends the edit in the grid, and if that leads back
    // here, the method returns at once. Deletion is deferred because the field may still be
    // running its own callback.
    m_field = nullptr;
    field->hide();
    field->deleteLater();
    placeChildren();
}

void TableRow::dropPopover()
{
    m_popoverID.reset();
    if (!m_popover)
        return;
    PopoverAnchor* popover = m_popover;
    QWidget* anchor = m_anchorView;
    // Both are cleared before closing, since closing signals `presentedChanged`, which calls into
    // the grid.
    m_popover = nullptr;
    m_anchorView = nullptr;
    popover->setPresented(false);
    anchor->deleteLater();
}

void TableRow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double fontSize = ControlStyle::themeFontSize();
    if (m_isNewLine) {
        if (m_hover)
            painter.fillRect(rect(), Theme::hover.color());
        const QColor colour = Theme::textTertiary.color();
        const int left = newLineInset - m_grid.offset();
        const qreal side = ControlStyle::symbolSide(11);
        ControlStyle::drawSymbol(painter, QStringLiteral("plus"), QPointF(left + side / 2, height() / 2.0), 11, colour);
        painter.setFont(ControlStyle::font(fontSize));
        painter.setPen(colour);
        painter.drawText(QRectF(left + side + newLineSpacing, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("New"));
        // The New line has no cells and no border lines.
        return;
    }

    if (const QColor fill = background(); fill.isValid())
        painter.fillRect(rect(), fill);

    // The Name cell.
    const QRect name = cellRect(QString());
    const bool renaming = m_rename != nullptr;
    const bool showsOpen = !renaming && m_hover && m_hover->isEmpty();
    if (!renaming) {
        const int left = name.left() + NameCell::inset + NameCell::iconSize + NameCell::spacing;
        // The name gives way to the Open button: while it shows, the text is shortened to end 4
        // before it.
        int right = name.right() + 1 - NameCell::inset;
        if (showsOpen)
            right = openButtonRect().left() - 4;
        const QFont font = ControlStyle::font(fontSize, QFont::Medium);
        painter.setFont(font);
        painter.setPen(Theme::text.color());
        const QString shown = ControlStyle::elided(NameCell::displayName(m_item), QFontMetricsF(font), Qt::ElideMiddle,
                                                   std::max(0, right - left));
        painter.drawText(QRect(left, 0, std::max(0, right - left), height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    if (showsOpen) {
        const QRectF button = openButtonRect();
        ControlStyle::fillShape(painter, button, 4, Theme::elevated.color());
        ControlStyle::strokeInside(painter, button, 4, Theme::border.color());
        const QColor colour = Theme::textSecondary.color();
        const qreal side = ControlStyle::symbolSide(NameCell::openSymbolSize);
        const qreal x = button.left() + NameCell::openInset;
        ControlStyle::drawSymbol(painter, QStringLiteral("sidebar.right"), QPointF(x + side / 2, button.center().y()),
                                 NameCell::openSymbolSize, colour);
        painter.setFont(openButtonFont());
        painter.setPen(colour);
        painter.drawText(QRectF(x + side + 3, button.top(), button.width(), button.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Open"));
    }
    const QColor border = Theme::border.color();
    // `right()` is the cell's last pixel, so the line lies inside the cell: at x 199 for a cell
    // from 0 to 199.
    painter.fillRect(QRect(name.right(), 0, 1, height()), border);

    // The property cells and their values; the inline field takes an edited cell's place.
    const QList<PropertyColumn>& columns = m_grid.columns();
    const QFont valueFont = ControlStyle::font(fontSize);
    const QColor dateColour = Theme::text.color();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const PropertyColumn& column = columns[i];
        const QRect cell = cellRect(column.key);
        const bool inlineEditing = m_fieldID && m_fieldID->key == column.key;
        if (!inlineEditing && m_hover == column.key)
            painter.fillRect(cell, ControlStyle::faded(Theme::hover.color(), TableCell::hoverOpacity));
        if (inlineEditing) {
            QPen pen(Theme::accent.color(), TableCell::outlineWidth);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // A pen is centred on its path, so the rectangle moves in by half the line width;
            // otherwise half the outline would fall into the neighbouring cells.
            const qreal half = TableCell::outlineWidth / 2;
            painter.drawRect(QRectF(cell).adjusted(half, half, -half, -half));
        } else if (m_unreadable) {
            const qreal side = ControlStyle::symbolSide(unreadableSymbolSize);
            ControlStyle::drawSymbol(painter, QStringLiteral("exclamationmark.triangle"),
                                     QPointF(cell.left() + TableCell::inset + side / 2, height() / 2.0), unreadableSymbolSize,
                                     FileIcon::warningOrange());
        } else if (i < m_drawings.size() && cell.intersects(event->rect())) {
            // Columns are read live but drawings date from the last bind, so a column added since
            // has none yet and is passed over. Cells outside the area being repainted are skipped
            // as well.
            const PropertyValueView::Drawing& shown = m_drawings[i];
            QRect room = cell.adjusted(TableCell::inset, 0, -TableCell::inset, 0);
            // A cell narrower than its two insets would give a negative width: 12 wide with insets
            // of 8 leaves -4, taken as 0.
            room.setWidth(std::max(0, room.width()));
            if (column.type == PropertyType::number) {
                // Numbers are right-aligned by moving the left edge: in a room from 100 to 199, a
                // text 30 wide starts at 170. One wider than the room starts at the room's left
                // and is clipped.
                const int width = std::min(room.width(), PropertyValueView::size(shown, valueFont).width());
                room.setLeft(room.right() + 1 - width);
            }
            const bool wraps = shown.shape == PropertyValueView::Drawing::Shape::placeholder
                && (column.type == PropertyType::select || column.type == PropertyType::list);
            painter.save();
            // Narrows the clip already in force rather than replacing it. The restore must come
            // before the separator is drawn, as that lies outside `room`.
            painter.setClipRect(room, Qt::IntersectClip);
            PropertyValueView::paint(painter, room, shown, valueFont, wraps, dateColour);
            painter.restore();
        }
        painter.fillRect(QRect(cell.right(), 0, 1, height()), border);
    }
    // Drawn last, over the selection and hover fills, on the row's bottom pixel line: y 33 at a
    // height of 34.
    painter.fillRect(QRect(0, height() - 1, width(), 1), border);
}
