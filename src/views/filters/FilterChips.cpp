/*
 * Shows the folder's filters as a row of chips, each with a label to click and a button to remove
 * its filter. `FilterChips::refresh()` reads the stored list under the pane's current url and
 * builds new chips from it; removing and clearing go to `FileProperties::update()`, not to the
 * chips. The row catches up when `foldersChanged` or `urlChanged` schedules the next `refresh()`.
 * A chip is fixed once made: it gets its filter, type and callbacks in the constructor.
 */
#include "views/filters/FilterChips.h"

#include "model/pane/PaneState.h"
#include "services/properties/FileProperties.h"
#include "services/properties/PropertyNames.h"
#include "services/themes/Theme.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/properties/PlainTextButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace {

// Shared by the label's `sizeHint()` and `paintEvent()`, which have to measure and draw in the
// same font; otherwise text would be cut or leave a gap.
QFont filterChipFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 1);
}

// The chip's label: its type's symbol and the summary, in the accent colour.
class FilterChipLabel : public QAbstractButton {
public:
    FilterChipLabel(QString symbol, QString summary, QWidget* parent)
        : QAbstractButton(parent), m_symbol(std::move(symbol))
    {
        setText(summary);
        setAccessibleName(summary);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const qreal text = QFontMetricsF(filterChipFont()).horizontalAdvance(this->text());
        return {int(std::ceil(ControlStyle::symbolSide(10) + 4 + text)), FilterChip::chipHeight};
    }
    // Room for the symbol and the gap alone, so that a crowded row can squeeze the label and the
    // text is elided.
    QSize minimumSizeHint() const override { return {int(ControlStyle::symbolSide(10)) + 4, FilterChip::chipHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const qreal side = ControlStyle::symbolSide(10);
        const QColor colour = Theme::accent.color();
        ControlStyle::drawSymbol(painter, m_symbol, QPointF(side / 2, height() / 2.0), 10, colour);
        const QFont font = filterChipFont();
        painter.setFont(font);
        painter.setPen(colour);
        // The minimum width rounds the symbol down, so the room for text can fall just under 0: a
        // symbol side of 12.5 gives a width of 16, and 16 - 12.5 - 4 = -0.5 is held at 0.
        const QRectF text(side + 4, 0, std::max<qreal>(0, width() - side - 4), height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(this->text(), Qt::ElideRight, text.width()));
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QString m_symbol;
};

// The chip's "xmark".
class FilterChipRemove : public QAbstractButton {
public:
    explicit FilterChipRemove(QWidget* parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(int(std::ceil(ControlStyle::symbolSide(8))), FilterChip::chipHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::drawSymbol(painter, QStringLiteral("xmark"), QRectF(rect()).center(), 8, Theme::accent);
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

// `open` and `remove` may be empty: a click then does nothing, where calling an empty
// `std::function` would throw.
FilterChip::FilterChip(PropertyFilter filter, PropertyType type, std::function<void()> open,
                       std::function<void()> remove, QWidget* parent)
    : QWidget(parent), m_filter(std::move(filter)), m_type(type)
{
    setFixedHeight(chipHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    m_label = new FilterChipLabel(PropertyTypes::symbol(type), summary(), this);
    m_remove = new FilterChipRemove(this);
    m_remove->setAccessibleName(QStringLiteral("Remove filter: ") + summary());
    tollinTooltip(m_remove, QStringLiteral("Remove this filter"));
    connect(m_label, &QAbstractButton::clicked, this, [open = std::move(open)] {
        if (open)
            open();
    });
    connect(m_remove, &QAbstractButton::clicked, this, [remove = std::move(remove)] {
        if (remove)
            remove();
    });
    row->addWidget(m_label, 1);
    row->addWidget(m_remove);
    ControlStyle::followTheme(this);
}

QString FilterChip::summary() const
{
    return m_filter.summary(m_type);
}

void FilterChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // Half the height rounds the ends fully: 22 high gives a radius of 11.
    const qreal radius = bounds.height() / 2;
    ControlStyle::fillShape(painter, bounds, radius, ControlStyle::faded(Theme::accent.color(), 0.1));
    ControlStyle::strokeInside(painter, bounds, radius, ControlStyle::faded(Theme::accent.color(), 0.35), 1);
}

FilterChips::FilterChips(PaneState& pane, QList<PropertyColumn> columns, std::function<void()> open, QWidget* parent)
    : QWidget(parent), m_pane(pane), m_columns(std::move(columns)), m_open(std::move(open))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(14, 0, 14, 8);
    m_row->setSpacing(6);
    // Clear and the stretch stay in the layout across refreshes; the chips go in before them.
    m_clear = new PlainTextButton(QStringLiteral("Clear"), ColorToken::textTertiary, -1, this);
    connect(m_clear, &QAbstractButton::clicked, this, &FilterChips::clear);
    m_row->addWidget(m_clear);
    m_row->addStretch(1);
    const auto later = [this] { m_refresh.schedule(); };
    connect(&FileProperties::shared(), &FileProperties::foldersChanged, this, later);
    connect(&m_pane, &PaneState::urlChanged, this, later);
    refresh();
}

void FilterChips::setColumns(QList<PropertyColumn> columns)
{
    m_columns = std::move(columns);
    refresh();
}

QAbstractButton* FilterChips::clearButton() const
{
    return m_clear;
}

void FilterChips::refresh()
{
    // All chips are replaced, even those whose filter is unchanged. `deleteLater()` keeps an old
    // chip alive until the event loop runs again, so it is hidden now and does not show beside its
    // successor.
    for (FilterChip* chip : std::as_const(m_chips)) {
        m_row->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    const QList<PropertyFilter> filters =
        FileProperties::shared().columns(m_pane.url()).filters.value_or(QList<PropertyFilter>());
    for (int i = 0; i < filters.size(); ++i) {
        const PropertyFilter& filter = filters[i];
        // A filter whose property is not among the columns is shown as text; otherwise the first
        // column with its key decides.
        PropertyType type = PropertyType::text;
        for (const PropertyColumn& column : std::as_const(m_columns))
            if (column.key == filter.key) {
                type = column.type;
                break;
            }
        // Copied because `filter` refers into the local list, which is gone when the click comes.
        // An id also finds the right filter after others were removed, where an index would have
        // shifted.
        const QUuid id = filter.id;
        auto* chip = new FilterChip(filter, type, m_open, [this, id] { removeFilter(id); }, this);
        m_chips.append(chip);
        // Index `i` puts the chips in stored order ahead of Clear: with two chips, at 0 and 1,
        // Clear ends at 2.
        m_row->insertWidget(i, chip);
    }
    setVisible(!filters.isEmpty());
    updateGeometry();
}

void FilterChips::removeFilter(const QUuid& id)
{
    FileProperties::shared().update(m_pane.url(), [&](FileProperties::FolderColumns& columns) {
        if (columns.filters)
            columns.filters->removeIf([&](const PropertyFilter& filter) { return filter.id == id; });
    });
}

// Resets the optional itself, unlike `removeFilter()`, which leaves a list even when it is empty;
// `refresh()` reads both as no filters and hides the row.
void FilterChips::clear()
{
    FileProperties::shared().update(m_pane.url(), [](FileProperties::FolderColumns& columns) { columns.filters.reset(); });
}
