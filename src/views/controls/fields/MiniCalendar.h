#pragma once

#include "support/Calendar.h"

#include <QAbstractButton>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QWidget>
#include <functional>
#include <optional>

class CalendarDayButton;

// A small month calendar for choosing one day: the month's title with
// previous and next steppers, a row of weekday letters, and always six rows
// of seven day cells (days of other months are left empty). A click on a day
// calls `pick` with that day's local midnight; the calendar never changes its
// selection itself (the owner passes the new one back with setSelection()).
// It opens on the selection's month, else on today's, each time it is shown.
// Dates follow the user's calendar and locale, fetched afresh each time.
class MiniCalendar : public QWidget {
    Q_OBJECT
public:
    using Pick = std::function<void(const QDateTime&)>;

    static constexpr int cellWidth = 28;
    static constexpr int cellHeight = 26;
    static constexpr int gridSpacing = 2;
    static constexpr int rowSpacing = 6;
    static constexpr int stepperWidth = 24;
    static constexpr int stepperHeight = 22;
    static constexpr int rows = 6;

    MiniCalendar(std::optional<QDateTime> selection, Pick pick, QWidget* parent = nullptr);

    const std::optional<QDateTime>& selection() const { return m_selection; }
    // Marks another day; the month on show stays.
    void setSelection(const std::optional<QDateTime>& selection);

    // The first day of the month on show.
    QDate firstDay() const;
    // The title on show ("March 2025" in English).
    QString title() const;
    // The weekday letters on show, the calendar's first weekday first.
    QStringList weekdaySymbols() const;

    QAbstractButton* previousButton() const { return m_previous; }
    QAbstractButton* nextButton() const { return m_next; }
    // The 42 cells in reading order; an empty cell's button is hidden.
    QList<CalendarDayButton*> cells() const { return m_cells; }
    // The button of a day of the month on show, or null.
    CalendarDayButton* dayButton(int day) const;

    void stepMonth(int months);

    // The month and year of `firstDay` in the locale's own words and order.
    static QString monthTitle(QDate firstDay, const QLocale& locale, const QCalendar& calendar = QCalendar());

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int headerHeight() const;
    int weekdayHeight() const;
    int gridTop() const;
    void refresh();

    std::optional<QDateTime> m_selection;
    Pick m_pick;
    QDate m_month;
    QAbstractButton* m_previous;
    QAbstractButton* m_next;
    QList<CalendarDayButton*> m_cells;
};

// One day cell of the mini calendar: the day's number, filled with the
// accent fill when selected, ringed with the accent when it is today,
// dimmed to 0.6 while pressed.
class CalendarDayButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr qreal radius = 6;
    static constexpr qreal fontSize = 12;
    static constexpr qreal pressedOpacity = 0.6;

    explicit CalendarDayButton(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    bool isSelected() const { return m_isSelected; }
    bool isToday() const { return m_isToday; }
    void setDay(QDate date, int number, bool isSelected, bool isToday);

    QSize sizeHint() const override { return {MiniCalendar::cellWidth, MiniCalendar::cellHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QDate m_date;
    bool m_isSelected = false;
    bool m_isToday = false;
};
