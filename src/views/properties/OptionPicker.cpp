/*
 * Shows a property's options as clickable rows under a search field, narrowed by the text typed.
 * Typing is stored in the host's query binding and then runs rebuild(), which works out the
 * options to show and matches them with the row widgets already there; signals of the property
 * store reach rebuild() through m_rebuild. A row, the Create row and Return all end in m_pick. The
 * check marks follow the value the host passes to setInputs(), not the pick itself.
 */
#include "views/properties/OptionPicker.h"

#include "services/properties/FileProperties.h"
#include "services/themes/Theme.h"
#include "support/Blanks.h"
#include "support/UndoManager.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/properties/HoverRow.h"
#include "views/properties/OptionChip.h"
#include "views/properties/OptionMenu.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The "ellipsis" button of a pickable option: drawn only while its row is lit.
class PickableMenuButton : public QAbstractButton {
public:
    // `isShown` is asked at each paint, so whatever changes its answer must also call update() on
    // the button, as hoverChanged() and the popover's presentedChanged do.
    explicit PickableMenuButton(std::function<bool()> isShown, QWidget* parent)
        : QAbstractButton(parent), m_isShown(std::move(isShown))
    {
        setFixedSize(20, 20);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_isShown())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::drawSymbol(painter, QStringLiteral("ellipsis"), QRectF(rect()).center(), 11, Theme::textTertiary);
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    std::function<bool()> m_isShown;
};

QLabel* pickerCreateLabel(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("Create"), parent);
    label->setFont(ControlStyle::font(ControlStyle::themeFontSize()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::textTertiary.color());
    label->setPalette(palette);
    return label;
}

} // namespace

OptionPicker::OptionPicker(PropertyColumn column, std::optional<PropertyValue> value, QString folder,
                           QList<FileItem> items, UndoManager* undo, Binding<QString> query, Pick pick, QWidget* parent)
    : QWidget(parent), m_column(std::move(column)), m_value(std::move(value)), m_folder(std::move(folder)),
      m_items(std::move(items)), m_undo(undo), m_query(std::move(query)), m_pick(std::move(pick))
{
    auto* stack = Layouts::column(this, 2);
    m_field = new TollinField(placeholder(), m_query.get(), Qt::AlignLeading, [this] { submit(); }, true, this);
    connect(m_field, &TollinField::textChanged, this, [this](const QString& text) {
        // refresh() sets the field from the query, and the textChanged that follows stops here, so
        // that refresh() rebuilds once and not twice.
        if (text == m_query.get())
            return;
        m_query.set(text);
        rebuild();
    });
    stack->addWidget(m_field);

    m_scroll = new QScrollArea(this);
    // The list has no keyboard of its own: a click that picks an option
    // leaves the keyboard in the search field (a scroll area would take it).
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_list = new QWidget;
    m_list->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 4, 0, 0);
    m_rows->setSpacing(1);
    // The stretch stays the last item: rebuild() inserts rows by index ahead of it, which keeps a
    // short list packed at the top.
    m_rows->addStretch(1);
    m_scroll->setWidget(m_list);
    stack->addWidget(m_scroll);

    // Made once, and in the layout only while rebuild() offers it. The query is read at the click,
    // so the row hands over what is typed then.
    m_create = new HoverRow([this] { m_pick(trimmedQuery()); }, m_list);
    m_create->addWidget(pickerCreateLabel(m_create));
    m_createChip = new OptionChip(QString(), 0, m_create);
    m_create->addWidget(m_createChip);
    m_create->content()->addStretch(1);
    m_create->hide();

    FileProperties& store = FileProperties::shared();
    connect(&store, &FileProperties::foldersChanged, this, &OptionPicker::scheduleRebuild);
    connect(&store, &FileProperties::revisionChanged, this, &OptionPicker::scheduleRebuild);
    rebuild();
}

void OptionPicker::setInputs(PropertyColumn column, std::optional<PropertyValue> value)
{
    m_column = std::move(column);
    m_value = std::move(value);
    rebuild();
}

void OptionPicker::refresh()
{
    if (m_field->text() != m_query.get())
        m_field->setText(m_query.get());
    rebuild();
}

QStringList OptionPicker::fullList() const
{
    QStringList full = m_column.options;
    for (const QString& option : FileProperties::shared().options(m_column.key, m_folder, m_items))
        if (!m_column.options.contains(option))
            full.append(option);
    return full;
}

QString OptionPicker::trimmedQuery() const
{
    return Blanks::trimmed(m_query.get());
}

QStringList OptionPicker::filter(const QStringList& full, const QString& query)
{
    const QString trimmed = Blanks::trimmed(query);
    if (trimmed.isEmpty())
        return full;
    QStringList result;
    for (const QString& option : full)
        if (option.contains(trimmed, Qt::CaseInsensitive))
            result.append(option);
    return result;
}

// Tests equality where filter() tests containment, so both can apply: with [Red], "re" lists Red
// and still offers Create, while "RED" lists it and offers none.
bool OptionPicker::offersCreate(const QStringList& full, const QString& query)
{
    const QString trimmed = Blanks::trimmed(query);
    if (trimmed.isEmpty())
        return false;
    for (const QString& option : full)
        if (option.compare(trimmed, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

QStringList OptionPicker::listed() const
{
    return filter(fullList(), m_query.get());
}

bool OptionPicker::offersCreate() const
{
    return offersCreate(fullList(), m_query.get());
}

QString OptionPicker::placeholder() const
{
    return fullList().isEmpty() ? QStringLiteral("Type an option") : QStringLiteral("Search or add an option");
}

QStringList OptionPicker::chosen(const std::optional<PropertyValue>& value)
{
    return value ? value->listView() : QStringList();
}

// Create goes before the matches: with [Red], Return on "re" picks "re" as a new text, not Red.
// Otherwise the first listed option is picked, which for an empty query is the first of the full
// list; with nothing listed, Return does nothing.
void OptionPicker::submit()
{
    const QStringList full = fullList();
    if (offersCreate(full, m_query.get())) {
        m_pick(trimmedQuery());
        return;
    }
    const QStringList shown = filter(full, m_query.get());
    if (!shown.isEmpty())
        m_pick(shown.first());
}

QList<PickableOption*> OptionPicker::rows() const
{
    return m_options;
}

void OptionPicker::scheduleRebuild()
{
    m_rebuild.schedule();
}

// Reuses rows by their text, makes the missing ones, drops the rest, then puts them in order and
// sets the height. Running it again with the same inputs keeps the same widgets.
void OptionPicker::rebuild()
{
    const QStringList full = fullList();
    const QStringList shown = filter(full, m_query.get());
    const QStringList picked = chosen(m_value);
    m_field->lineEdit()->setPlaceholderText(placeholder());

    // Rows belong to their option text: a listed text keeps its row (and an open menu).
    QList<PickableOption*> rows;
    QList<PickableOption*> old = m_options;
    for (const QString& option : shown) {
        PickableOption* row = nullptr;
        for (PickableOption* candidate : old)
            if (candidate->option() == option) {
                row = candidate;
                break;
            }
        if (row) {
            old.removeOne(row);
            row->set(m_column, picked.contains(option));
        } else {
            row = new PickableOption(m_column, option, picked.contains(option), m_folder, m_items, m_undo,
                                     [this, option] { m_pick(option); }, m_list);
        }
        rows.append(row);
    }
    for (PickableOption* row : old) {
        m_rows->removeWidget(row);
        row->hide();
        // Deletion waits for the event loop because a row's own click can lead here, when the host
        // answers the pick with setInputs() at once; deleting the row now would destroy it inside
        // its click handler.
        row->deleteLater();
    }
    m_options = rows;
    // Taking a row out and inserting it at its index moves reused rows to their new place. A child
    // added to a visible parent starts hidden, hence show().
    for (int i = 0; i < rows.size(); ++i) {
        m_rows->removeWidget(rows[i]);
        m_rows->insertWidget(i, rows[i]);
        rows[i]->show();
    }
    const bool create = offersCreate(full, m_query.get());
    // Removed even when it is offered again, so that it lands after the last option; removing a
    // widget the layout does not hold does nothing.
    m_rows->removeWidget(m_create);
    if (create) {
        // full.size() is the place the new text would take at the end of the unfiltered list: 3
        // when there are three options.
        m_createChip->set(trimmedQuery(), full.size());
        m_rows->insertWidget(int(rows.size()), m_create);
    }
    m_create->setVisible(create);

    const int count = int(rows.size()) + (create ? 1 : 0);
    // 4 is the list's top margin, and count - 1 the gaps of 1 between rows. Eight rows need 4 +
    // 208 + 7 = 219 and fit under listLimit; nine need 4 + 234 + 8 = 246, so the area stops at 220
    // and scrolls. The Create row counts as one more option row.
    const int content = count == 0 ? 0 : 4 + count * PickableOption::rowHeight + (count - 1);
    m_scroll->setFixedHeight(std::min(content, listLimit));
    m_scroll->setVerticalScrollBarPolicy(content > listLimit ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    updateGeometry();
}

PickableOption::PickableOption(PropertyColumn column, QString option, bool isChosen, QString folder,
                               QList<FileItem> items, UndoManager* undo, std::function<void()> pick, QWidget* parent)
    : HoverButton(parent), m_column(std::move(column)), m_option(std::move(option)), m_isChosen(isChosen),
      m_folder(std::move(folder)), m_items(std::move(items)), m_undo(undo)
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(m_option);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [pick = std::move(pick)] {
        if (pick)
            pick();
    });
    m_menuButton = new PickableMenuButton([this] { return isHovering() || isOpen(); }, this);
    m_menuButton->setAccessibleName(QStringLiteral("Options for ") + m_option);
    tollinTooltip(m_menuButton, QStringLiteral("Rename, color or delete"));
    // The menu is built from the row's fields as they are when the lambda runs, so its colour
    // index follows the last set(). It captures `this` because m_popover is still null while
    // tollinPopover() is being called.
    m_popover = tollinPopover(m_menuButton, false, [this]() -> QWidget* {
        return new OptionMenu(m_column.key, m_option, m_column.colorIndex(m_option), m_folder, m_items, m_undo,
                              [this] { m_popover->setPresented(false); });
    });
    connect(m_popover, &PopoverAnchor::presentedChanged, this, [this] {
        update();
        m_menuButton->update();
    });
    connect(m_menuButton, &QAbstractButton::clicked, this, [this] { m_popover->setPresented(true); });
    ControlStyle::followTheme(this);
}

void PickableOption::set(PropertyColumn column, bool isChosen)
{
    if (column == m_column && isChosen == m_isChosen)
        return;
    m_column = std::move(column);
    m_isChosen = isChosen;
    update();
}

bool PickableOption::isOpen() const
{
    return m_popover->isPresented();
}

QSize PickableOption::sizeHint() const
{
    // Counts the check mark's room for an unchosen row too, so choosing an option does not change
    // the width asked for.
    const qreal width = 6 + OptionChip::width(m_option) + 6 + 4 + 6 + ControlStyle::symbolSide(10) + 6 + 20 + 6;
    return {int(std::ceil(width)), rowHeight};
}

void PickableOption::resizeEvent(QResizeEvent* event)
{
    HoverButton::resizeEvent(event);
    m_menuButton->move(width() - 6 - m_menuButton->width(), (height() - m_menuButton->height()) / 2);
}

void PickableOption::hoverChanged()
{
    m_menuButton->update();
}

void PickableOption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (isHovering() || isOpen())
        ControlStyle::fillShape(painter, bounds, 5, Theme::hover);
    const qreal middle = bounds.center().y();
    // `right` is the edge the chip must stay clear of, left of the menu button: 168 in a row 200
    // wide. Unchosen, the chip may then take 168 - 4 - 6 = 158, from 6 to 164; a check mark moves
    // the edge further left.
    qreal right = bounds.right() - 6 - 20 - 6;
    if (m_isChosen) {
        const qreal side = ControlStyle::symbolSide(10);
        ControlStyle::drawSymbol(painter, QStringLiteral("checkmark"), QPointF(right - side / 2, middle), 10,
                                 Theme::accent);
        right -= side + 6;
    }
    const qreal chipWidth = std::min(OptionChip::width(m_option), std::max<qreal>(0, right - 4 - 6));
    OptionChip::paint(painter, QRectF(6, middle - OptionChip::chipHeight / 2.0, chipWidth, OptionChip::chipHeight),
                      m_option, m_column.colorIndex(m_option));
}
