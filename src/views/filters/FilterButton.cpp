/*
 * Draws the button that opens a folder's filters and builds the popup that edits them. Both read
 * the stored list from `FileProperties` under the pane's current url each time they need it, and
 * `addFilter()` writes to the same place through `update()`. `foldersChanged` or `urlChanged` then
 * makes the button repaint and the popup schedule a `refresh()`. Opening runs through the host's
 * flag: a click sets it, `FilterButton::refresh()` hands it to the popover, and `presentedChanged`
 * writes the popover's state back.
 */
#include "views/filters/FilterButton.h"

#include "model/pane/PaneState.h"
#include "services/properties/FileProperties.h"
#include "services/themes/Theme.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupPanel.h"
#include "views/controls/style/ControlStyle.h"
#include "views/filters/FilterRow.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// "Add a filter" with its plus, in the secondary text colour.
class AddFilterButton : public QAbstractButton {
public:
    explicit AddFilterButton(QWidget* parent) : QAbstractButton(parent)
    {
        setText(QStringLiteral("Add a filter"));
        setAccessibleName(text());
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(ControlStyle::font(ControlStyle::themeFontSize()));
        // Width is symbol, 6 of gap and text; height is the text line, 4 of padding and `topGap`,
        // a dynamic property the popup sets. While it is unset, `toInt()` gives 0.
        return {int(std::ceil(ControlStyle::symbolSide(ControlStyle::themeFontSize()) + 6 + metrics.horizontalAdvance(text()))),
                int(std::ceil(metrics.height())) + 4 + property("topGap").toInt()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        if (isDown())
            painter.setOpacity(0.6);
        const double size = ControlStyle::themeFontSize();
        const qreal side = ControlStyle::symbolSide(size);
        const QColor colour = Theme::textSecondary.color();
        // The gap lies above the label, so the symbol centres on what is left below it: at height
        // 22 and gap 2 its middle is (22 + 2) / 2 = 12, halfway between 2 and 22.
        ControlStyle::drawSymbol(painter, QStringLiteral("plus"),
                                 QPointF(side / 2, (height() + property("topGap").toInt()) / 2.0), size, colour);
        painter.setFont(ControlStyle::font(size));
        painter.setPen(colour);
        const int top = property("topGap").toInt();
        painter.drawText(QRectF(side + 6, top, width() - side - 6, height() - top), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

int filterCountOf(const QString& folder)
{
    const std::optional<QList<PropertyFilter>> filters = FileProperties::shared().columns(folder).filters;
    return filters ? int(filters->size()) : 0;
}

} // namespace

FilterButton::FilterButton(PaneState& pane, QList<PropertyColumn> columns, Binding<bool> isOpen, QWidget* parent)
    : HoverButton(parent), m_pane(pane), m_columns(std::move(columns)), m_isOpen(std::move(isOpen))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_popover = tollinPopover(this, false, [this]() -> QWidget* { return new FilterPopup(m_pane, m_columns); });
    // Brings the host's flag in line when the popover closes by itself. After a click the flag is
    // already true, and the comparison avoids setting it again.
    connect(m_popover, &PopoverAnchor::presentedChanged, this, [this](bool presented) {
        if (m_isOpen.get() != presented)
            m_isOpen.set(presented);
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_isOpen.set(true);
        refresh();
    });
    // The count is part of the title, so a change of settings or folder can change the width too;
    // with a fixed size policy the layout follows only after `updateGeometry()`.
    const auto redraw = [this] {
        setAccessibleName(title());
        updateGeometry();
        update();
    };
    connect(&FileProperties::shared(), &FileProperties::foldersChanged, this, redraw);
    connect(&m_pane, &PaneState::urlChanged, this, redraw);
    ControlStyle::followTheme(this);
    setAccessibleName(title());
}

void FilterButton::setColumns(QList<PropertyColumn> columns)
{
    m_columns = std::move(columns);
    // An existing popup holds its own copy of the columns and has to be told; without a panel
    // there is nothing to update.
    if (m_popover->panel())
        if (auto* popup = m_popover->panel()->findChild<FilterPopup*>())
            popup->setColumns(m_columns);
}

int FilterButton::count() const
{
    return filterCountOf(m_pane.url());
}

QString FilterButton::title() const
{
    const int n = count();
    return n == 0 ? QStringLiteral("Filter") : QStringLiteral("Filter · %1").arg(n);
}

void FilterButton::refresh()
{
    m_popover->setPresented(m_isOpen.get());
}

QSize FilterButton::sizeHint() const
{
    const qreal text = QFontMetricsF(ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium)).horizontalAdvance(title());
    return {int(std::ceil(8 + ControlStyle::symbolSide(11) + 5 + text + 8)), buttonHeight};
}

void FilterButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds = rect();
    if (isHovering())
        ControlStyle::fillShape(painter, bounds, 6, Theme::hover);
    const QColor colour = count() > 0 ? Theme::accent.color()
                                      : (isHovering() ? Theme::text.color() : Theme::textTertiary.color());
    const qreal side = ControlStyle::symbolSide(11);
    ControlStyle::drawSymbol(painter, QStringLiteral("line.3.horizontal.decrease"),
                             QPointF(8 + side / 2, bounds.center().y()), 11, colour);
    painter.setFont(ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium));
    painter.setPen(colour);
    // 21 is the 8 and 5 before the text and the 8 after it, the same margins `sizeHint()` adds up.
    painter.drawText(QRectF(8 + side + 5, 0, bounds.width() - side - 21, bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title());
}

FilterPopup::FilterPopup(PaneState& pane, QList<PropertyColumn> columns, QWidget* parent)
    : QWidget(parent), m_pane(pane), m_columns(std::move(columns))
{
    setFixedWidth(popupWidth);
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(12, 12, 12, 12);
    m_stack->setSpacing(8);
    m_heading = new QLabel(this);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    m_stack->addWidget(m_heading);
    m_add = new AddFilterButton(this);
    connect(m_add, &QAbstractButton::clicked, this, &FilterPopup::addFilter);
    m_stack->addWidget(m_add, 0, Qt::AlignLeft);

    connect(&FileProperties::shared(), &FileProperties::foldersChanged, this, &FilterPopup::scheduleRefresh);
    connect(&m_pane, &PaneState::urlChanged, this, &FilterPopup::scheduleRefresh);
    ControlStyle::followTheme(this, [this] {
        m_heading->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
        QPalette palette = m_heading->palette();
        palette.setColor(QPalette::WindowText, Theme::textTertiary.color());
        m_heading->setPalette(palette);
    });
    m_heading->setFont(ControlStyle::font(ControlStyle::themeFontSize() - 1));
    QPalette palette = m_heading->palette();
    palette.setColor(QPalette::WindowText, Theme::textTertiary.color());
    m_heading->setPalette(palette);
    refresh();
}

void FilterPopup::setColumns(QList<PropertyColumn> columns)
{
    m_columns = std::move(columns);
    refresh();
}

QList<FilterRow*> FilterPopup::rows() const
{
    QList<FilterRow*> result;
    // `m_order` has the order of the settings; `m_rows` is a map sorted by id, so walking it would
    // give another order.
    for (const QUuid& id : m_order)
        result.append(m_rows.value(id));
    return result;
}

void FilterPopup::scheduleRefresh()
{
    m_refresh.schedule();
}

void FilterPopup::refresh()
{
    const QList<PropertyFilter> filters = FileProperties::shared().columns(m_pane.url()).filters.value_or(QList<PropertyFilter>());
    m_heading->setText(m_columns.isEmpty() ? QStringLiteral("Add a property to the table first, then filter by it.")
                                           : QStringLiteral("Show only files that match:"));
    m_heading->setVisible(filters.isEmpty());

    QMap<QUuid, FilterRow*> kept;
    QList<QUuid> order;
    for (const PropertyFilter& filter : filters) {
        // A repeated id gets one row, for its first filter. A second row would replace the first
        // in `kept` and leave it in the popup with nothing tracking it.
        if (kept.contains(filter.id))
            continue;
        // Taking reused rows out leaves in `m_rows` those whose filter is gone. A reused row keeps
        // text still being typed, as long as its kind of editor stays the same.
        FilterRow* row = m_rows.take(filter.id);
        if (row)
            row->set(m_columns, filter);
        else
            row = new FilterRow(m_pane, m_columns, filter, this);
        kept.insert(filter.id, row);
        order.append(filter.id);
    }
    // `deleteLater()` waits for the event loop, so the row is taken out of the layout and hidden
    // first; otherwise it would still take up room when `adjustSize()` runs.
    for (FilterRow* row : std::as_const(m_rows)) {
        m_stack->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows = kept;
    m_order = order;
    for (int i = 0; i < order.size(); ++i) {
        FilterRow* row = m_rows.value(order[i]);
        // The heading sits at 0, so row `i` goes to `1 + i` and pushes the add button on: with two
        // filters the rows end at 1 and 2, the button at 3. For a new row, not yet in the layout,
        // the removal does nothing.
        m_stack->removeWidget(row);
        m_stack->insertWidget(1 + i, row);
        // A new child starts hidden, and a hidden widget counts for nothing in the layout's size.
        row->show();
    }
    m_add->setVisible(!m_columns.isEmpty());
    // 2 more points above "Add a filter" when rows stand over it.
    m_add->setProperty("topGap", filters.isEmpty() ? 0 : 2);
    // Setting a dynamic property does not tell the layout that the size hint changed.
    m_add->updateGeometry();
    adjustSize();
}

void FilterPopup::addFilter()
{
    if (m_columns.isEmpty())
        return;
    const PropertyColumn first = m_columns.first();
    const PropertyFilter::Condition condition =
        PropertyFilter::conditions(first.type).value(0, PropertyFilter::Condition::contains);
    FileProperties::shared().update(m_pane.url(), [&](FileProperties::FolderColumns& columns) {
        // `FilterChips::clear()` leaves a folder with no list at all, so one may have to be made
        // before appending.
        if (!columns.filters)
            columns.filters.emplace();
        // The fresh id is what ties the filter to its row and its chip later; the value starts
        // empty.
        columns.filters->append(PropertyFilter{QUuid::createUuid(), first.key, condition, QString()});
    });
}
