/*
 * Edits one stored filter in a row: a property menu, a condition menu, a value editor that fits
 * both, and a remove button. The menus and editors call `chooseProperty()`, `chooseCondition()` or
 * `setValue()`, which edit the stored filter through `change()` and leave `m_filter` alone. The
 * row shows the new state once `set()` is called with the stored filter; it refills the menus and
 * has `rebuildEditor()` keep or replace the editor. `FilterTextField` holds typed text back for a
 * delay, so it saves what is pending before it goes away.
 */
#include "views/filters/FilterRow.h"

#include "model/pane/PaneState.h"
#include "services/properties/FileProperties.h"
#include "services/properties/PropertyNames.h"
#include "services/themes/Theme.h"
#include "support/concurrency/Delay.h"
#include "views/controls/fields/MiniCalendar.h"
#include "views/controls/fields/TollinField.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/menus/TollinMenu.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/properties/PropertyValueView.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The "xmark" that removes a filter row's filter.
class FilterRowRemoveButton : public QAbstractButton {
public:
    explicit FilterRowRemoveButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(20, 20);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QStringLiteral("Remove this filter"));
        tollinTooltip(this, QStringLiteral("Remove"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            painter.setOpacity(0.6);
        ControlStyle::drawSymbol(painter, QStringLiteral("xmark"), QRectF(rect()).center(), 10, Theme::textTertiary);
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

QString filterRowPropertySymbol(const QList<PropertyColumn>& columns, const QString& key)
{
    for (const PropertyColumn& column : columns)
        if (column.key == key)
            return PropertyTypes::symbol(column.type);
    return QStringLiteral("text.alignleft");
}

} // namespace

FilterTextField::FilterTextField(QString value, bool isNumber, std::function<void(const QString&)> save,
                                 QWidget* parent)
    : QWidget(parent), m_value(std::move(value)), m_save(std::move(save)), m_delay(Delay::make())
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // `isNumber` picks the placeholder and nothing else: the text is saved as typed, number or
    // not. `m_value` is used here since `value` has been moved from.
    m_field = new TollinField(isNumber ? QStringLiteral("Number") : QStringLiteral("Value"), m_value, Qt::AlignLeading,
                              [] {}, false, this);
    stack->addWidget(m_field);
    connect(m_field, &TollinField::textChanged, this, &FilterTextField::changed);
}

FilterTextField::~FilterTextField()
{
    flush();
}

// Changes what typing is compared with and leaves the field's text as it is, so a save coming back
// does not overwrite letters typed since: with "ab" saved and "abc" in the field, "abc" stays and
// counts as unsaved.
void FilterTextField::setValue(const QString& value)
{
    m_value = value;
}

QString FilterTextField::text() const
{
    return m_field->text();
}

bool FilterTextField::isSavePending() const
{
    return m_delay->isPending();
}

void FilterTextField::changed()
{
    const QString text = m_field->text();
    // Typing back to the saved value drops the pending save: "ab" to "abc" and back within the
    // delay saves nothing.
    if (text == m_value) {
        m_delay->cancel();
        return;
    }
    m_delay->start(saveDelay, [this] {
        // The text is read when the delay ends, not when it started, and compared again because
        // `setValue()` may have changed `m_value` meanwhile.
        const QString typed = m_field->text();
        if (typed != m_value && m_save)
            m_save(typed);
    });
}

void FilterTextField::flush()
{
    if (!m_delay || !m_delay->isPending())
        return;
    m_delay->cancel();
    const QString typed = m_field->text();
    if (typed != m_value && m_save)
        m_save(typed);
}

void FilterTextField::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised; the delay
    // then runs its course. Another hide can come right before deletion, so the text is saved at
    // once.
    if (!event->spontaneous())
        flush();
}

DateButton::DateButton(std::optional<QDateTime> date, std::function<void(const QDateTime&)> pick, QWidget* parent)
    : HoverButton(parent), m_date(std::move(date)), m_pick(std::move(pick))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label());
    m_popover = tollinPopover(this, false, [this]() -> QWidget* {
        auto* content = new QWidget;
        auto* stack = new QVBoxLayout(content);
        stack->setContentsMargins(10, 10, 10, 10);
        // `m_popover` is used after `m_pick` returns, so the callback must not delete this button
        // on the spot. `rebuildEditor()` keeps to that with `deleteLater()`.
        stack->addWidget(new MiniCalendar(m_date, [this](const QDateTime& day) {
            if (m_pick)
                m_pick(day);
            m_popover->setPresented(false);
        }, content));
        return content;
    });
    connect(m_popover, &PopoverAnchor::presentedChanged, this, [this] { update(); });
    connect(this, &QAbstractButton::clicked, this, [this] { m_popover->setPresented(true); });
    ControlStyle::followTheme(this);
}

void DateButton::setDate(std::optional<QDateTime> date)
{
    m_date = std::move(date);
    setAccessibleName(label());
    update();
}

QString DateButton::label() const
{
    return m_date ? PropertyValueView::dateText(*m_date) : QStringLiteral("Pick a date");
}

bool DateButton::isOpen() const
{
    return m_popover->isPresented();
}

QSize DateButton::sizeHint() const
{
    const qreal text = QFontMetricsF(ControlStyle::font(ControlStyle::themeFontSize())).horizontalAdvance(label());
    return {int(std::ceil(8 + ControlStyle::symbolSide(10) + 6 + text + 8)), buttonHeight};
}

void DateButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Keeps the drawn box at `buttonHeight` and in the middle: a widget 4 taller gets 2 free above
    // and 2 below.
    const QRectF bounds = QRectF(rect()).adjusted(0, (height() - buttonHeight) / 2.0, 0, -(height() - buttonHeight) / 2.0);
    ControlStyle::fillShape(painter, bounds, 6, ControlStyle::faded(Theme::background.color(), 0.6));
    ControlStyle::strokeInside(painter, bounds, 6, isOpen() ? Theme::accent.color() : Theme::border.color(), 1);
    const qreal side = ControlStyle::symbolSide(10);
    const qreal middle = bounds.center().y();
    ControlStyle::drawSymbol(painter, QStringLiteral("calendar"), QPointF(8 + side / 2, middle), 10, Theme::textTertiary);
    const QFont font = ControlStyle::font(ControlStyle::themeFontSize());
    painter.setFont(font);
    painter.setPen(m_date ? Theme::text.color() : Theme::textTertiary.color());
    // 22 is the 8 and 6 before the text and the 8 after it; a button narrower than that gets no
    // room for text instead of a negative width.
    const QRectF text(8 + side + 6, bounds.top(), std::max<qreal>(0, bounds.width() - side - 22), bounds.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(label(), Qt::ElideRight, text.width()));
}

FilterRow::FilterRow(PaneState& pane, QList<PropertyColumn> columns, PropertyFilter filter, QWidget* parent)
    : QWidget(parent), m_pane(pane), m_columns(std::move(columns)), m_filter(std::move(filter))
{
    m_row = Layouts::row(this, 6);

    // Both menus start without options and get them from `set()` at the end. They read the current
    // choice from `m_filter` through the first lambda and pass a new one to the second, which
    // writes to the settings.
    auto* property = new TollinMenu<QString>(
        {}, {[this] { return m_filter.key; }, [this](const QString& key) { chooseProperty(key); }},
        [](const QString& key) { return key; },
        [this](const QString& key) { return filterRowPropertySymbol(m_columns, key); }, this);
    property->setFixedWidth(menuWidth);
    m_property = property;
    auto* condition = new TollinMenu<PropertyFilter::Condition>(
        {}, {[this] { return m_filter.condition; },
             [this](const PropertyFilter::Condition& chosen) { chooseCondition(chosen); }},
        [](const PropertyFilter::Condition& c) { return PropertyFilterConditions::title(c); }, {}, this);
    condition->setFixedWidth(menuWidth);
    m_condition = condition;
    // Takes the free width while there is no editor, so that the remove button stays at the end of
    // the row.
    m_spacer = new QWidget(this);
    m_spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_remove = new FilterRowRemoveButton(this);
    connect(m_remove, &QAbstractButton::clicked, this, [this] { remove(); });

    m_row->addWidget(m_property);
    m_row->addWidget(m_condition);
    m_row->addWidget(m_spacer, 1);
    m_row->addWidget(m_remove);
    set(m_columns, m_filter);
}

// The field's callback runs `setValue()` on this row, and `QWidget` deletes the children when the
// row's own members are already gone. Flushing here saves while they exist; the field's destructor
// then finds nothing pending and does not call back.
FilterRow::~FilterRow()
{
    if (auto* field = qobject_cast<FilterTextField*>(m_editor))
        field->flush();
}

void FilterRow::set(QList<PropertyColumn> columns, PropertyFilter filter)
{
    m_columns = std::move(columns);
    m_filter = std::move(filter);
    QStringList keys;
    for (const PropertyColumn& column : std::as_const(m_columns))
        if (!keys.contains(column.key))
            keys.append(column.key);
    // The casts rely on the constructor having made exactly these menu types; change both places
    // together.
    static_cast<TollinMenu<QString>*>(m_property)->setOptions(keys);
    static_cast<TollinMenu<PropertyFilter::Condition>*>(m_condition)->setOptions(PropertyFilter::conditions(rowType()));
    m_property->update();
    m_condition->update();
    rebuildEditor();
}

std::optional<PropertyColumn> FilterRow::column() const
{
    for (const PropertyColumn& column : m_columns)
        if (column.key == m_filter.key)
            return column;
    return std::nullopt;
}

PropertyType FilterRow::rowType() const
{
    // A property that is not among the columns counts as text, so its filter can still be edited
    // or removed.
    const std::optional<PropertyColumn> found = column();
    return found ? found->type : PropertyType::text;
}

FilterRow::EditorKind FilterRow::editorKind() const
{
    if (!PropertyFilterConditions::needsValue(m_filter.condition))
        return EditorKind::none;
    switch (rowType()) {
    case PropertyType::select:
    case PropertyType::list: return EditorKind::options;
    case PropertyType::date: return EditorKind::date;
    case PropertyType::number: return EditorKind::number;
    case PropertyType::text:
    case PropertyType::checkbox: return EditorKind::text;
    }
    return EditorKind::text;
}

void FilterRow::rebuildEditor()
{
    // The kind decides, not the widget class: text and number both use `FilterTextField`, but
    // going from one to the other makes a new field, since the placeholder is chosen in its
    // constructor.
    const EditorKind kind = editorKind();
    // A text field keeps what is being typed across the rebuilds after each save.
    if (kind == m_editorKind && m_editor) {
        if (auto* field = qobject_cast<FilterTextField*>(m_editor))
            field->setValue(m_filter.value);
        else if (auto* date = qobject_cast<DateButton*>(m_editor))
            date->setDate(PropertyValue::text(m_filter.value).dateView());
        else if (auto* menu = dynamic_cast<TollinMenu<QString>*>(m_editor)) {
            // The empty first option shows as "Choose…" and lets the value be cleared. The menu
            // reads the chosen value from `m_filter` by itself, so the options are all it has to
            // be given.
            QStringList options{QString()};
            if (const std::optional<PropertyColumn> found = column())
                for (const QString& option : found->options)
                    if (!options.contains(option))
                        options.append(option);
            menu->setOptions(options);
        }
        return;
    }
    if (m_editor) {
        m_row->removeWidget(m_editor);
        // `deleteLater()` leaves the old editor alive until the event loop runs again, so without
        // this it would still show beside the new one.
        m_editor->hide();
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    m_editorKind = kind;
    switch (kind) {
    case EditorKind::none: break;
    case EditorKind::options: {
        QStringList options{QString()};
        if (const std::optional<PropertyColumn> found = column())
            for (const QString& option : found->options)
                if (!options.contains(option))
                    options.append(option);
        m_editor = new TollinMenu<QString>(
            options, {[this] { return m_filter.value; }, [this](const QString& value) { setValue(value); }},
            [](const QString& option) { return option.isEmpty() ? QStringLiteral("Choose…") : option; }, {}, this);
        break;
    }
    case EditorKind::date:
        // The calendar gives a date and time, but the day alone is stored, as
        // `PropertyDays::format()` gets `day.date()`.
        m_editor = new DateButton(PropertyValue::text(m_filter.value).dateView(),
                                  [this](const QDateTime& day) { setValue(PropertyDays::format(day.date())); },
                                  this);
        break;
    case EditorKind::text:
    case EditorKind::number:
        m_editor = new FilterTextField(m_filter.value, kind == EditorKind::number,
                                       [this](const QString& value) { setValue(value); }, this);
        break;
    }
    // The spacer gives way to an editor, which goes in at index 2, right after the two menus at 0
    // and 1. The options menu gets no stretch; the other editors take the free width.
    m_spacer->setVisible(!m_editor);
    if (m_editor)
        m_row->insertWidget(2, m_editor, kind == EditorKind::options ? 0 : 1);
}

// Finds the stored filter by id and edits it in place. A filter removed in the meantime, or a
// folder without a list, leaves the settings as they are.
void FilterRow::change(const std::function<void(PropertyFilter&)>& edit)
{
    const QUuid id = m_filter.id;
    FileProperties::shared().update(m_pane.url(), [&](FileProperties::FolderColumns& columns) {
        if (!columns.filters)
            return;
        for (PropertyFilter& stored : *columns.filters)
            if (stored.id == id) {
                edit(stored);
                return;
            }
    });
}

void FilterRow::chooseProperty(const QString& key)
{
    PropertyType type = PropertyType::text;
    for (const PropertyColumn& column : std::as_const(m_columns))
        if (column.key == key) {
            type = column.type;
            break;
        }
    // The old condition may not be offered for the new type and the old value may not fit it, so
    // all three change in one update: a date filter moved to a text column starts with the first
    // text condition and no value.
    const PropertyFilter::Condition first = PropertyFilter::conditions(type).value(0, PropertyFilter::Condition::contains);
    change([&](PropertyFilter& filter) {
        filter.key = key;
        filter.condition = first;
        filter.value.clear();
    });
}

void FilterRow::chooseCondition(PropertyFilter::Condition condition)
{
    // The value is kept, so going to a condition without a value and back brings it up again.
    change([&](PropertyFilter& filter) { filter.condition = condition; });
}

void FilterRow::setValue(const QString& value)
{
    change([&](PropertyFilter& filter) { filter.value = value; });
}

// Takes the filter out of the settings and leaves the row itself alone; `FilterPopup::refresh()`
// drops the row when it no longer finds the id.
void FilterRow::remove()
{
    const QUuid id = m_filter.id;
    FileProperties::shared().update(m_pane.url(), [&](FileProperties::FolderColumns& columns) {
        if (!columns.filters)
            return;
        columns.filters->removeIf([&](const PropertyFilter& filter) { return filter.id == id; });
    });
}
