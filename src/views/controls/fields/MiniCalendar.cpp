/*
 * Shows a month as 42 reusable child buttons and turns a click on one into a callback with that
 * day. The state is the selection and a date somewhere in the month on show; firstDay() reduces
 * that date to the month's first day and refresh() rewrites the cells from it, so a change to
 * either must be followed by refresh(). The calendar paints the title and weekday letters itself,
 * while the cells and steppers paint themselves. The title's pattern is made by cutting the
 * locale's long date form into pieces and dropping the day fields.
 */
#include "views/controls/fields/MiniCalendar.h"

#include "services/themes/Theme.h"
#include "support/Clock.h"
#include "views/controls/popovers/TollinTooltip.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QShowEvent>
#include <cmath>

namespace {

constexpr qreal calendarSmallSize = 10;

// The steppers: a chevron in a plain 24 by 22 button with a tooltip.
class CalendarStepper : public QAbstractButton {
public:
    CalendarStepper(QString symbol, const QString& title, QWidget* parent)
        : QAbstractButton(parent), m_symbol(std::move(symbol))
    {
        setFixedSize(MiniCalendar::stepperWidth, MiniCalendar::stepperHeight);
        // Without a focus policy, a click on a stepper leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(title);
        tollinTooltip(this, title);
    }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ControlStyle::drawSymbol(painter, m_symbol, QRectF(rect()).center(), calendarSmallSize,
                                 Theme::textSecondary);
    }

private:
    QString m_symbol;
};

QFont calendarTitleFont()
{
    return ControlStyle::font(ControlStyle::themeFontSize(), QFont::Medium);
}

QFont calendarWeekdayFont()
{
    return ControlStyle::font(calendarSmallSize, QFont::Medium);
}

// A pattern of the locale's long date form split into fields (runs of one
// letter) and literals (quoted text or other characters).
struct CalendarPatternPiece {
    QString text;
    QChar field; // the field's letter; null for a literal
};

// Cuts the pattern from left to right without losing a character, so joining the pieces gives the
// pattern back. "d 'de' MMMM" becomes the field d, a space, the quoted 'de', a space and the field
// MMMM.
QList<CalendarPatternPiece> calendarPatternPieces(const QString& pattern)
{
    QList<CalendarPatternPiece> pieces;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        qsizetype end = i + 1;
        if (c == u'\'') {
            while (end < pattern.size() && pattern[end] != u'\'')
                ++end;
            // Takes the closing quote into the piece; the bound keeps an unclosed quote from
            // running past the end.
            end = std::min(end + 1, pattern.size());
            pieces.append({pattern.mid(i, end - i), QChar()});
        } else if (c.isLetter() && c.unicode() < 128) {
            while (end < pattern.size() && pattern[end] == c)
                ++end;
            pieces.append({pattern.mid(i, end - i), c});
        } else {
            // Letters beyond ASCII count as literals, because pattern fields are ASCII letters. In
            // "yyyy年M月" the two ideographs are therefore pieces of their own.
            while (end < pattern.size() && pattern[end] != u'\'' && !(pattern[end].isLetter() && pattern[end].unicode() < 128))
                ++end;
            pieces.append({pattern.mid(i, end - i), QChar()});
        }
        i = end;
    }
    return pieces;
}

// True for an unquoted literal made up of spaces and punctuation alone. Quoted words and literals
// such as "年" give false, so trimming the title's ends keeps them.
bool calendarIsPunctuation(const CalendarPatternPiece& piece)
{
    if (!piece.field.isNull() || piece.text.startsWith(u'\''))
        return false;
    for (const QChar c : piece.text)
        if (!c.isSpace() && !c.isPunct())
            return false;
    return true;
}

} // namespace

// Builds the cells once and reuses them for whichever month is on show. The month begins as
// today's; showEvent() moves it to the selection's month.
MiniCalendar::MiniCalendar(std::optional<QDateTime> selection, Pick pick, QWidget* parent)
    : QWidget(parent), m_selection(std::move(selection)), m_pick(std::move(pick)),
      m_month(Calendar::current().day(Clock::now())),
      m_previous(new CalendarStepper(QStringLiteral("chevron.left"), QStringLiteral("Previous month"), this)),
      m_next(new CalendarStepper(QStringLiteral("chevron.right"), QStringLiteral("Next month"), this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { stepMonth(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { stepMonth(1); });
    for (int i = 0; i < rows * 7; ++i) {
        auto* cell = new CalendarDayButton(this);
        // The date is read at the time of the click, so one connection serves the cell through all
        // changes of month. An empty pick or a cell without a date does nothing.
        connect(cell, &QAbstractButton::clicked, this, [this, cell] {
            if (m_pick && cell->date().isValid())
                m_pick(QDateTime(cell->date(), QTime(0, 0), Calendar::current().timeZone));
        });
        m_cells.append(cell);
    }
    // A new theme font can change the header's height, so the cells are placed again and the
    // layout is told of the new size hint.
    ControlStyle::followTheme(this, [this] {
        refresh();
        updateGeometry();
        update();
    });
    refresh();
}

void MiniCalendar::setSelection(const std::optional<QDateTime>& selection)
{
    m_selection = selection;
    refresh();
}

// m_month may be any day of its month. The month's bounds are those of the user's calendar system,
// and m_month itself is the fallback if that system can't convert the date.
QDate MiniCalendar::firstDay() const
{
    const Calendar calendar = Calendar::current();
    const QCalendar::YearMonthDay parts = calendar.system.partsFromDate(m_month);
    const QDate first = parts.isValid() ? calendar.system.dateFromParts(parts.year, parts.month, 1) : QDate();
    return first.isValid() ? first : m_month;
}

QString MiniCalendar::title() const
{
    return monthTitle(firstDay(), QLocale(), Calendar::current().system);
}

QStringList MiniCalendar::weekdaySymbols() const
{
    const int first = int(Calendar::current().firstWeekday);
    const QLocale locale;
    QStringList symbols;
    // Qt numbers the days from Monday as 1 to Sunday as 7. With a first weekday of 7, i = 0 gives
    // 6 % 7 + 1 = 7 and i = 1 gives 7 % 7 + 1 = 1, so Monday follows Sunday.
    for (int i = 0; i < 7; ++i)
        symbols.append(locale.standaloneDayName((first - 1 + i) % 7 + 1, QLocale::NarrowFormat));
    return symbols;
}

CalendarDayButton* MiniCalendar::dayButton(int day) const
{
    // Compares text in the form setDay() wrote it, with the locale's digits. isHidden() is used
    // because isVisible() is false for all cells until the calendar itself is shown.
    for (CalendarDayButton* cell : m_cells)
        if (!cell->isHidden() && cell->text() == QLocale().toString(day))
            return cell;
    return nullptr;
}

// Steps from the first of the month, so the length of the target month plays no part. A step that
// gives no valid date stays on the current month.
void MiniCalendar::stepMonth(int months)
{
    const QDate first = firstDay();
    const QDate stepped = first.addMonths(months, Calendar::current().system);
    m_month = stepped.isValid() ? stepped : first;
    refresh();
}

QString MiniCalendar::monthTitle(QDate firstDay, const QLocale& locale, const QCalendar& calendar)
{
    // The long date form without its day and weekday fields (and the literals
    // that follow them), so each locale keeps its own order and words.
    QList<CalendarPatternPiece> kept;
    bool droppingLiterals = false;
    // "dddd, MMMM d, yyyy" loses "dddd", ", ", "d" and ", ", which leaves "MMMM yyyy". "d 'de'
    // MMMM 'de' yyyy" loses everything before the month and gives "MMMM 'de' yyyy".
    for (const CalendarPatternPiece& piece : calendarPatternPieces(locale.dateFormat(QLocale::LongFormat))) {
        if (piece.field == u'd') {
            droppingLiterals = true;
            continue;
        }
        // The flag stays set over several literals in a row, so a space, a quoted word and another
        // space all go with the day before them.
        if (piece.field.isNull() && droppingLiterals)
            continue;
        droppingLiterals = false;
        kept.append(piece);
    }
    // Dropping a day can leave a separator that stood before it at either end of the title.
    while (!kept.isEmpty() && calendarIsPunctuation(kept.first()))
        kept.removeFirst();
    while (!kept.isEmpty() && calendarIsPunctuation(kept.last()))
        kept.removeLast();
    QString pattern;
    bool hasMonth = false;
    bool hasYear = false;
    for (const CalendarPatternPiece& piece : kept) {
        pattern += piece.text;
        hasMonth = hasMonth || piece.field == u'M';
        hasYear = hasYear || piece.field == u'y';
    }
    // A long form that lacks a month or a year can't name the month, so a fixed pattern takes its
    // place.
    if (!hasMonth || !hasYear)
        pattern = QStringLiteral("MMMM yyyy");
    return locale.toString(firstDay, pattern, calendar).trimmed();
}

int MiniCalendar::headerHeight() const
{
    return std::max(stepperHeight, int(std::ceil(QFontMetricsF(calendarTitleFont()).height())));
}

int MiniCalendar::weekdayHeight() const
{
    return int(std::ceil(QFontMetricsF(calendarWeekdayFont()).height()));
}

int MiniCalendar::gridTop() const
{
    return headerHeight() + rowSpacing;
}

QSize MiniCalendar::sizeHint() const
{
    // The width is 7 * 28 + 6 * 2 = 208. The height counts six rows whatever the month, so
    // stepping doesn't resize the calendar.
    const int width = 7 * cellWidth + 6 * gridSpacing;
    const int height = gridTop() + weekdayHeight() + gridSpacing + rows * cellHeight + (rows - 1) * gridSpacing;
    return {width, height};
}

void MiniCalendar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored; the month the user had stepped to then stays.
    if (event->spontaneous())
        return;
    // Opens on the chosen day's month.
    if (m_selection)
        m_month = Calendar::current().day(*m_selection);
    refresh();
}

// Places the steppers and rewrites all cells from the month, the selection and today's date.
// Nothing is cached between calls.
void MiniCalendar::refresh()
{
    const Calendar calendar = Calendar::current();
    const QDate first = firstDay();
    int days = calendar.system.daysInMonth(calendar.system.partsFromDate(first).month,
                                           calendar.system.partsFromDate(first).year);
    // A calendar system that can't tell the month's length gives 0; 30 keeps the grid filled.
    if (days <= 0)
        days = 30;
    // The number of empty cells before day 1. If the month starts on a Wednesday (3) and weeks
    // start on Sunday (7), (3 - 7 + 7) % 7 = 3. Adding 7 keeps the remainder from being negative.
    const int offset = (calendar.system.dayOfWeek(first) - int(calendar.firstWeekday) + 7) % 7;
    const QDate today = calendar.day(Clock::now());
    const std::optional<QDate> chosen =
        m_selection ? std::optional<QDate>(calendar.day(*m_selection)) : std::nullopt;

    const int width = sizeHint().width();
    const int headerTop = (headerHeight() - stepperHeight) / 2;
    m_next->move(width - stepperWidth, headerTop);
    m_previous->move(width - 2 * stepperWidth - 6, headerTop);

    const int cellsTop = gridTop() + weekdayHeight() + gridSpacing;
    for (int index = 0; index < m_cells.size(); ++index) {
        CalendarDayButton* cell = m_cells[index];
        const int row = index / 7;
        const int column = index % 7;
        cell->setGeometry(column * (cellWidth + gridSpacing), cellsTop + row * (cellHeight + gridSpacing), cellWidth,
                          cellHeight);
        // With an offset of 3, index 3 gives 3 - 3 + 1 = day 1 and index 2 gives 0, which is
        // outside the month. The largest offset, 6, with 31 days needs 37 of the 42 cells.
        const int number = row * 7 + column - offset + 1;
        const QDate date = (number >= 1 && number <= days) ? first.addDays(number - 1) : QDate();
        if (!date.isValid()) {
            // The cell is cleared as well as hidden, so it keeps no date or number from the month
            // shown before.
            cell->setDay({}, 0, false, false);
            cell->hide();
            continue;
        }
        cell->setDay(date, number, chosen && *chosen == date, date == today);
        cell->show();
    }
    update();
}

void MiniCalendar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont titleFont = calendarTitleFont();
    painter.setFont(titleFont);
    painter.setPen(Theme::text.color());
    // The title ends 8 pixels before the previous stepper, whose position refresh() has set;
    // longer titles are elided.
    const qreal titleWidth = m_previous->x() - 8;
    painter.drawText(QRectF(0, 0, titleWidth, headerHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(title(), Qt::ElideRight, titleWidth));

    painter.setFont(calendarWeekdayFont());
    painter.setPen(Theme::textTertiary.color());
    const QStringList symbols = weekdaySymbols();
    for (int column = 0; column < symbols.size(); ++column)
        painter.drawText(QRectF(column * (cellWidth + gridSpacing), gridTop(), cellWidth, weekdayHeight()),
                         Qt::AlignCenter, symbols[column]);
}

CalendarDayButton::CalendarDayButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(MiniCalendar::cellWidth, MiniCalendar::cellHeight);
}

// Stores what refresh() worked out; the cell doesn't compare dates itself. An invalid date empties
// the text and the accessible name.
void CalendarDayButton::setDay(QDate date, int number, bool isSelected, bool isToday)
{
    m_date = date;
    m_isSelected = isSelected;
    m_isToday = isToday;
    setText(date.isValid() ? QLocale().toString(number) : QString());
    setAccessibleName(date.isValid() ? QLocale().toString(date, QLocale::LongFormat) : QString());
    update();
}

bool CalendarDayButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void CalendarDayButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Opacity is set before any drawing, so the fill, the ring and the number dim together.
    if (isDown())
        painter.setOpacity(pressedOpacity);
    const QRectF bounds = rect();
    // Selection wins over today: a selected today gets the fill and white text without the ring,
    // but keeps its heavier weight.
    if (m_isSelected)
        ControlStyle::fillShape(painter, bounds, radius, Theme::accentFill);
    else if (m_isToday)
        ControlStyle::strokeInside(painter, bounds, radius, ControlStyle::faded(Theme::accent, 0.5));
    painter.setFont(ControlStyle::font(fontSize, m_isToday ? QFont::DemiBold : QFont::Normal));
    painter.setPen(m_isSelected ? QColor(Qt::white) : m_isToday ? Theme::accent.color() : Theme::text.color());
    painter.drawText(bounds, Qt::AlignCenter, text());
}
