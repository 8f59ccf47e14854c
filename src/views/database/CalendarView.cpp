#include "views/database/CalendarView.h"

#include "model/pane/PaneState.h"
#include "services/themes/Theme.h"
#include "views/controls/buttons/GhostButton.h"
#include "views/controls/buttons/HoverButton.h"
#include "views/controls/buttons/TollinButton.h"
#include "views/controls/layout/Layouts.h"
#include "views/controls/popovers/PopoverAnchor.h"
#include "views/controls/popovers/PopupSection.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"
#include "views/database/BoardView.h"
#include "views/database/NameCell.h"
#include "views/database/PropertyDrop.h"
#include "views/filelist/rows/RenameField.h"
#include "views/header/ChipMenu.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// One line of text drawn at a size relative to the theme's, in a token colour.
class CalendarText : public QWidget {
public:
    CalendarText(double sizeDelta, QFont::Weight weight, ThemeColor colour, QWidget* parent)
        : QWidget(parent), m_sizeDelta(sizeDelta), m_weight(weight), m_colour(colour)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        ControlStyle::followTheme(this);
    }
    void setText(const QString& text)
    {
        if (text == m_text)
            return;
        m_text = text;
        updateGeometry();
        update();
    }
    const QString& text() const { return m_text; }
    QFont font() const { return ControlStyle::font(ControlStyle::themeFontSize() + m_sizeDelta, m_weight); }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return QSize(metrics.horizontalAdvance(m_text) + 1, metrics.height());
    }
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(m_colour.color());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
    double m_sizeDelta;
    QFont::Weight m_weight;
    ThemeColor m_colour;
};

// The abbreviated names of the grid's first seven days, each over its column.
class CalendarWeekdays : public QWidget {
public:
    explicit CalendarWeekdays(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(CalendarView::weekdayHeight);
        ControlStyle::followTheme(this);
    }
    void setNames(const QStringList& names)
    {
        m_names = names;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium);
        painter.setFont(font);
        painter.setPen(Theme::textTertiary.color());
        const qreal share = width() / 7.0;
        for (int i = 0; i < m_names.size(); ++i)
            painter.drawText(QRectF(i * share + 8, 0, share - 8, height()), Qt::AlignLeft | Qt::AlignVCenter, m_names[i]);
    }

private:
    QStringList m_names;
};

// Six rows of seven day cells sharing the room equally, a line of the
// border colour after every cell but a row's last, and after every row.
class CalendarGrid : public QWidget {
public:
    explicit CalendarGrid(QWidget* parent) : QWidget(parent)
    {
        setMinimumHeight(6 * (CalendarDay::minimumHeight + 1));
    }
    void setDays(const QList<CalendarDay*>& days)
    {
        m_days = days;
        place();
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor line = Theme::border.color();
        for (int column = 1; column < 7; ++column)
            painter.fillRect(QRect(left(column) - 1, 0, 1, top(6)), line);
        for (int row = 1; row <= 6; ++row)
            painter.fillRect(QRect(0, top(row) - 1, width(), 1), line);
    }

private:
    // Where column (0 … 7) and row (0 … 6) begin, lines included.
    int left(int column) const { return int(std::lround((width() - 6) * column / 7.0)) + column; }
    int top(int row) const { return int(std::lround((height() - 6) * row / 6.0)) + row; }
    void place()
    {
        for (int i = 0; i < m_days.size() && i < 42; ++i) {
            const int row = i / 7;
            const int column = i % 7;
            m_days[i]->setGeometry(QRect(QPoint(left(column), top(row)), QPoint(left(column + 1) - 2, top(row + 1) - 2)));
        }
        update();
    }

    QList<CalendarDay*> m_days;
};

// A day's "N more" line.
class CalendarMore : public QAbstractButton {
public:
    explicit CalendarMore(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::NoFocus); }
    static QFont font() { return ControlStyle::font(ControlStyle::themeFontSize() - 1); }
    QSize sizeHint() const override
    {
        return QSize(4 + QFontMetrics(font()).horizontalAdvance(text()) + 1, CalendarChip::chipHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(Theme::textTertiary.color());
        painter.drawText(rect().adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// The day's plus: a new note dated that day.
class CalendarPlus : public HoverButton {
public:
    explicit CalendarPlus(QWidget* parent) : HoverButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(18, 18);
        tollinTooltip(this, QStringLiteral("A new note on this day"));
        setAccessibleName(QStringLiteral("New"));
    }
    QSize sizeHint() const override { return QSize(18, 18); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::drawSymbol(painter, QStringLiteral("plus"), QPointF(9, 9), 10, Theme::textTertiary.color());
    }
};


// A chip that goes: a rename field on it ends without a report (a chip built
// in its place shows the rename on), and it is hidden at once.
void dropChip(CalendarChip* chip)
{
    if (RenameField* field = chip->renameField())
        field->abandon();
    chip->hide();
    chip->deleteLater();
}

} // namespace

// MARK: - Chip

CalendarChip::CalendarChip(const LayoutBrowser& browser, const FileItem& item, QWidget* parent)
    : HoverWidget(parent)
    , m_browser(browser)
    , m_item(item)
{
    setFixedHeight(chipHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tollinTooltip(this, item.name);
    if (browser.bindItem)
        browser.bindItem(this, item);
}

void CalendarChip::setState(bool isSelected, bool isFocused, bool isRenaming)
{
    if (isRenaming != (m_rename != nullptr)) {
        BoardCard::followRename(m_rename, isRenaming, m_browser, m_item, this);
        if (m_rename)
            m_rename->setGeometry(nameRect().toAlignedRect());
        update();
    }
    if (isSelected == m_isSelected && isFocused == m_isFocused)
        return;
    m_isSelected = isSelected;
    m_isFocused = isFocused;
    update();
}

QRectF CalendarChip::nameRect() const
{
    const qreal left = inset + ControlStyle::symbolSide(9) + spacing;
    return QRectF(left, 0, std::max<qreal>(0, width() - left - inset), height());
}

void CalendarChip::resizeEvent(QResizeEvent*)
{
    if (m_rename)
        m_rename->setGeometry(nameRect().toAlignedRect());
}

QString CalendarChip::title() const
{
    return NameCell::displayName(m_item);
}

QString CalendarChip::symbol() const
{
    return NameCell::isMarkdownNote(m_item) ? QStringLiteral("doc.text") : m_item.category.symbol();
}

QColor CalendarChip::symbolColor() const
{
    return m_isSelected ? Theme::text.color() : Theme::resolve(m_item.category.tint());
}

QColor CalendarChip::fill() const
{
    if (m_isSelected)
        return m_isFocused ? Theme::selection.color() : Theme::selectionUnfocused.color();
    return isHovering() ? Theme::pressed.color() : Theme::elevated.color();
}

QSize CalendarChip::sizeHint() const
{
    return QSize(80, chipHeight);
}

void CalendarChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    ControlStyle::fillShape(painter, box, radius, fill());
    ControlStyle::strokeInside(painter, box, radius, Theme::border.color());
    const qreal side = ControlStyle::symbolSide(9);
    ControlStyle::drawSymbol(painter, symbol(), QPointF(inset + side / 2, height() / 2.0), 9, symbolColor());
    if (m_rename)
        return;
    const QFont font = ControlStyle::font(ControlStyle::themeFontSize() - 1);
    painter.setFont(font);
    painter.setPen(Theme::text.color());
    const QRectF name = nameRect();
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                     ControlStyle::elided(title(), QFontMetricsF(font), Qt::ElideRight, name.width()));
}

// MARK: - Day

CalendarDay::CalendarDay(PaneState& pane, const LayoutBrowser& browser, QWidget* parent)
    : HoverWidget(parent)
    , m_pane(pane)
    , m_browser(browser)
{
    setMinimumHeight(minimumHeight);
    m_plus = new CalendarPlus(this);
    m_plus->hide();
    connect(m_plus, &QAbstractButton::clicked, this, [this] {
        if (m_newItem)
            m_newItem();
    });
    m_more = new CalendarMore(this);
    m_more->hide();
    m_popover = tollinPopover(m_more, false, [this] { return allFiles(); });
    connect(m_more, &QAbstractButton::clicked, this, [this] { m_popover->setPresented(true); });
    m_drop = new PropertyDrop(pane, browser.undoManager, this, [this] {
        return PropertyDrop::Write{m_dateKey, PropertyValue::text(dayKey())};
    });
    ControlStyle::followTheme(this);
}

std::pair<int, int> CalendarDay::fit(int height, int count)
{
    const int slotCount = std::max(0, (height - 30) / slotHeight);
    if (count <= slotCount)
        return {count, 0};
    const int shown = std::max(slotCount - 1, 0);
    return {shown, count - shown};
}

void CalendarDay::set(const QDate& day, const QString& dateKey, const QList<FileItem>& items, bool isInMonth,
                      std::function<void()> newItem)
{
    const bool changed = day != m_day || items != m_items || isInMonth != m_isInMonth || dateKey != m_dateKey;
    m_newItem = std::move(newItem);
    if (!changed) {
        refreshStates();
        return;
    }
    m_day = day;
    m_dateKey = dateKey;
    m_items = items;
    m_isInMonth = isInMonth;
    for (CalendarChip* chip : std::as_const(m_chips))
        dropChip(chip);
    m_chips.clear();
    placeChips();
    if (m_popover->isPresented())
        m_popover->refresh();
    update();
}

void CalendarDay::placeChips()
{
    const auto [shown, more] = fit(height(), int(m_items.size()));
    // Chips are built only for the files shown; the rest are a count.
    while (m_chips.size() > shown)
        dropChip(m_chips.takeLast());
    for (int i = int(m_chips.size()); i < shown; ++i) {
        auto* chip = new CalendarChip(m_browser, m_items[i], this);
        chip->show();
        m_chips.append(chip);
    }
    int top = padding + 20 + 2;
    for (CalendarChip* chip : std::as_const(m_chips)) {
        chip->setGeometry(padding, top, width() - 2 * padding, CalendarChip::chipHeight);
        top += slotHeight;
    }
    m_more->setVisible(more > 0);
    if (more > 0) {
        m_more->setText(QStringLiteral("%1 more").arg(more));
        m_more->setGeometry(padding, top, std::min(width() - 2 * padding, m_more->sizeHint().width()), CalendarChip::chipHeight);
    }
    m_plus->move(width() - padding - 18, padding + 1);
    refreshStates();
}

void CalendarDay::refreshStates()
{
    const QSet<QString>& selection = m_pane.selectionModel().selection();
    const bool focused = m_browser.isFocused && m_browser.isFocused();
    const std::optional<QString> renaming = m_pane.renaming();
    for (CalendarChip* chip : std::as_const(m_chips))
        chip->setState(selection.contains(chip->item().url), focused, renaming == chip->item().url);
    for (const QPointer<CalendarChip>& chip : std::as_const(m_popoverChips))
        if (chip)
            chip->setState(selection.contains(chip->item().url), focused);
}

QWidget* CalendarDay::allFiles()
{
    auto* content = new QWidget;
    content->setFixedWidth(240);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(2);
    stack->addWidget(new PopupSection(QLocale().toString(m_day, QLocale::LongFormat), content));
    m_popoverChips.clear();
    for (const FileItem& item : std::as_const(m_items)) {
        auto* chip = new CalendarChip(m_browser, item, content);
        stack->addWidget(chip);
        m_popoverChips.append(chip);
    }
    refreshStates();
    return content;
}

QColor CalendarDay::background() const
{
    if (m_drop->isDropTarget())
        return ControlStyle::faded(Theme::accent.color(), 0.1);
    if (!m_isInMonth)
        return ControlStyle::faded(Theme::hover.color(), 0.35);
    return Qt::transparent;
}

void CalendarDay::resizeEvent(QResizeEvent*)
{
    placeChips();
}

void CalendarDay::hoverChanged()
{
    m_plus->setVisible(isHovering());
}

void CalendarDay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const QColor fill = background(); fill.alpha() > 0)
        painter.fillRect(rect(), fill);
    const bool today = isToday();
    const QRectF number(padding, padding, 20, 20);
    if (today) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::accentFill.color());
        painter.drawEllipse(number);
    }
    painter.setFont(ControlStyle::font(11, today ? QFont::Bold : QFont::Medium));
    painter.setPen(today ? QColor(Qt::white)
                         : m_isInMonth ? Theme::textSecondary.color()
                                       : ControlStyle::faded(Theme::textTertiary.color(), 0.6));
    painter.drawText(number, Qt::AlignCenter, QString::number(m_day.day()));
}

// MARK: - Calendar

CalendarView::CalendarView(PaneState& pane, LayoutBrowser browser, NewItem newItem, QWidget* parent)
    : QWidget(parent)
    , m_pane(pane)
    , m_browser(std::move(browser))
    , m_newItem(std::move(newItem))
{
    auto* stack = Layouts::column(this);

    m_calendar = new QWidget(this);
    auto* column = Layouts::column(m_calendar);
    m_header = new QWidget(m_calendar);
    m_header->setFixedHeight(headerHeight);
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    auto* title = new CalendarText(2, QFont::DemiBold, Theme::text, m_header);
    m_title = title;
    row->addWidget(title);
    row->addStretch(1);
    auto* undated = new CalendarText(-1, QFont::Normal, Theme::textTertiary, m_header);
    m_undatedLine = undated;
    row->addWidget(undated);
    m_menuHolder = new QWidget(m_header);
    auto* holder = new QHBoxLayout(m_menuHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_menuHolder);
    m_previous = new GhostButton(QStringLiteral("Previous Month"), QStringLiteral("chevron.left"), false,
                                 [this] { step(-1); }, m_header);
    row->addWidget(m_previous);
    m_today = new TollinButton(QStringLiteral("Today"), TollinButtonStyle::Kind::secondary, m_header);
    connect(m_today, &QAbstractButton::clicked, this, &CalendarView::showToday);
    row->addWidget(m_today);
    m_next = new GhostButton(QStringLiteral("Next Month"), QStringLiteral("chevron.right"), false,
                             [this] { step(1); }, m_header);
    row->addWidget(m_next);
    column->addWidget(m_header);
    auto* weekdays = new CalendarWeekdays(m_calendar);
    m_weekdays = weekdays;
    column->addWidget(weekdays);
    // The divider under the weekday names.
    column->addSpacing(1);

    m_scroll = new QScrollArea(m_calendar);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* grid = new CalendarGrid(nullptr);
    m_grid = grid;
    for (int i = 0; i < 42; ++i)
        m_days.append(new CalendarDay(pane, m_browser, grid));
    grid->setDays(m_days);
    m_scroll->setWidget(grid);
    if (m_browser.chrome)
        m_browser.chrome(m_scroll);
    column->addWidget(m_scroll, 1);
    stack->addWidget(m_calendar);

    auto* add = new TollinButton(QStringLiteral("Add Due"), TollinButtonStyle::Kind::secondary);
    connect(add, &QAbstractButton::clicked, this, &CalendarView::addDue);
    m_empty = new LayoutEmptyState(QStringLiteral("calendar"), QStringLiteral("A calendar places files by a date, like Due."),
                                   add, this);
    m_empty->hide();
    stack->addWidget(m_empty);

    connect(&pane.selectionModel(), &PaneSelection::changed, this, [this](PaneSelection::Fields fields) {
        if (fields & PaneSelection::Field::selection)
            refreshStates();
    });
    connect(&pane, &PaneState::renamingChanged, this, &CalendarView::refreshStates);
    ControlStyle::followTheme(this);
}

void CalendarView::setInputs(const FileProperties::FolderColumns& settings, const QList<PropertyColumn>& columns,
                             const QList<FileItem>& items)
{
    m_settings = settings;
    m_columns = columns;
    m_items = items;
    redraw();
}

void CalendarView::step(int months)
{
    const QDate moved = m_month.addMonths(months);
    if (moved.isValid())
        m_month = moved;
    redraw();
}

void CalendarView::showToday()
{
    m_month = QDate::currentDate();
    redraw();
}

void CalendarView::addDue()
{
    const QString due = QStringLiteral("due");
    FileProperties::shared().update(m_pane.url(), [&](FileProperties::FolderColumns& settings) {
        if (!settings.shown.contains(due))
            settings.shown.append(due);
        settings.types.insert(due, PropertyType::date);
    });
}

QString CalendarView::title() const
{
    return QLocale().toString(m_month, QStringLiteral("MMMM yyyy"));
}

QString CalendarView::undatedText() const
{
    if (m_undated <= 0 || !m_key)
        return QString();
    return QStringLiteral("%1 without a %2").arg(m_undated).arg(*m_key);
}

CalendarDay* CalendarView::day(const QString& key) const
{
    for (CalendarDay* day : m_days)
        if (day->dayKey() == key)
            return day;
    return nullptr;
}

QStringList CalendarView::weekdayNames() const
{
    QStringList names;
    for (int i = 0; i < 7 && i < m_days.size(); ++i)
        names.append(QLocale().dayName(m_days[i]->day().dayOfWeek(), QLocale::ShortFormat));
    return names;
}

void CalendarView::redraw()
{
    m_key = CalendarMonth::dateKey(m_settings, m_columns);
    m_calendar->setVisible(m_key.has_value());
    m_empty->setVisible(!m_key);
    if (!m_key)
        return;
    const CalendarMonth::Buckets placed = CalendarMonth::buckets(*m_key, m_items, FileProperties::shared().values());
    m_undated = placed.undated;
    const QList<QDate> grid = CalendarMonth::days(m_month, QLocale().firstDayOfWeek());
    const int month = m_month.month();
    const QString key = *m_key;
    for (int i = 0; i < m_days.size(); ++i) {
        const QDate date = grid.value(i);
        const QString dayKey = CalendarMonth::key(date);
        m_days[i]->set(date, key, placed.days.value(dayKey), date.month() == month, [this, key, dayKey] {
            m_newItem({{key, PropertyValue::text(dayKey)}});
        });
    }
    static_cast<CalendarText*>(m_title)->setText(title());
    auto* undated = static_cast<CalendarText*>(m_undatedLine);
    undated->setText(undatedText());
    undated->setVisible(m_undated > 0);
    static_cast<CalendarWeekdays*>(m_weekdays)->setNames(weekdayNames());

    // The choice of date property, with two or more date columns.
    QList<ChipMenu<QString>::Option> options;
    for (const PropertyColumn& column : std::as_const(m_columns))
        if (column.type == PropertyType::date)
            options.append({column.key, column.key});
    const QString menuTitle = QStringLiteral("By ") + key;
    QStringList labels;
    for (const auto& option : std::as_const(options))
        labels.append(option.label);
    if (m_menu && (options.size() < 2 || m_menu->title() != menuTitle || m_menu->labels() != labels)) {
        m_menu->hide();
        m_menu->deleteLater();
        m_menu = nullptr;
    }
    if (!m_menu && options.size() >= 2) {
        m_menu = new ChipMenu<QString>(menuTitle, options, key, [this](const QString& chosen) {
            FileProperties::shared().update(m_pane.url(), [&](FileProperties::FolderColumns& settings) {
                settings.calendarBy = chosen;
            });
        }, m_menuHolder);
        m_menuHolder->layout()->addWidget(m_menu);
        m_menu->show();
    }
    m_menuHolder->setVisible(m_menu != nullptr);
}

void CalendarView::refreshStates()
{
    for (CalendarDay* day : std::as_const(m_days))
        day->refreshStates();
}

void CalendarView::paintEvent(QPaintEvent*)
{
    if (!m_calendar->isVisible())
        return;
    QPainter painter(this);
    // The divider under the weekday names.
    painter.fillRect(QRect(0, m_calendar->y() + headerHeight + weekdayHeight, width(), 1), Theme::border.color());
}
