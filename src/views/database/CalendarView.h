#pragma once

#include "model/database/CalendarMonth.h"
#include "records/FileItem.h"
#include "services/properties/FileProperties.h"
#include "services/properties/PropertyColumn.h"
#include "views/controls/buttons/HoverWidget.h"
#include "views/filelist/LayoutBrowser.h"

#include <QCalendar>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <functional>
#include <optional>

class ChipMenuButton;
class GhostButton;
class HoverButton;
class LayoutEmptyState;
class PaneState;
class PopoverAnchor;
class PropertyDrop;
class QAbstractButton;
class QScrollArea;
class RenameField;
class TollinButton;

// One file in a day of the calendar: its icon and name (the rename field
// while the file is renamed) on one line, 20 high, filled by its selection
// and hover state. Clicks, drags and the context menu are the file list's
// item behaviour.
class CalendarChip : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int chipHeight = 20;
    static constexpr int inset = 5;
    static constexpr int spacing = 4;
    static constexpr qreal radius = 4;

    CalendarChip(const LayoutBrowser& browser, const FileItem& item, QWidget* parent = nullptr);

    const FileItem& item() const { return m_item; }
    void setState(bool isSelected, bool isFocused, bool isRenaming = false);
    bool isSelected() const { return m_isSelected; }
    RenameField* renameField() const { return m_rename; }
    QString title() const;
    QString symbol() const;
    QColor symbolColor() const;
    QColor fill() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the name is drawn, and the rename field lies.
    QRectF nameRect() const;

    LayoutBrowser m_browser;
    FileItem m_item;
    bool m_isSelected = false;
    bool m_isFocused = false;
    RenameField* m_rename = nullptr;
};

// One day of the month grid: its number (in a filled circle today), as many
// of its files as fit as chips, a "more" line opening a popover with all of
// them, and while the pointer is over it a plus that makes a note dated that
// day. Files dropped on it take the day as their date.
class CalendarDay : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int minimumHeight = 84;
    static constexpr int padding = 4;
    static constexpr int slotHeight = 22;

    CalendarDay(PaneState& pane, const LayoutBrowser& browser, QWidget* parent = nullptr);

    void set(const QDate& day, const QString& dateKey, const QList<FileItem>& items, bool isInMonth,
             std::function<void()> newItem);
    void refreshStates();

    // How many chips a cell `height` high shows of `count` files, and how many the more line counts.
    static std::pair<int, int> fit(int height, int count);

    const QDate& day() const { return m_day; }
    QString dayKey() const { return CalendarMonth::key(m_day); }
    const QList<FileItem>& items() const { return m_items; }
    bool isInMonth() const { return m_isInMonth; }
    bool isToday() const { return m_day == QDate::currentDate(); }
    QList<CalendarChip*> chips() const { return m_chips; }
    QAbstractButton* moreButton() const { return m_more; }
    HoverButton* plusButton() const { return m_plus; }
    PopoverAnchor* popover() const { return m_popover; }
    PropertyDrop* dropTarget() const { return m_drop; }
    QColor background() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hoverChanged() override;

private:
    void placeChips();
    QWidget* allFiles();

    PaneState& m_pane;
    LayoutBrowser m_browser;
    QDate m_day;
    QString m_dateKey;
    QList<FileItem> m_items;
    bool m_isInMonth = true;
    std::function<void()> m_newItem;
    QList<CalendarChip*> m_chips;
    QAbstractButton* m_more = nullptr;
    HoverButton* m_plus = nullptr;
    PopoverAnchor* m_popover = nullptr;
    PropertyDrop* m_drop = nullptr;
    QList<QPointer<CalendarChip>> m_popoverChips;
};

// The calendar layout: the folder's files on a six-week month grid by a date
// property, with the month's title, the count of undated files, the choice
// of date property, and the month arrows and "Today". Without a date
// property it offers to add a "due" one.
class CalendarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeight = 40;
    static constexpr int weekdayHeight = 22;

    using NewItem = std::function<void(const QHash<QString, PropertyValue>&)>;

    // The calendar of `pane`'s files; `browser` gives the chips the file list's item behaviour.
    CalendarView(PaneState& pane, LayoutBrowser browser, NewItem newItem, QWidget* parent = nullptr);

    void setInputs(const FileProperties::FolderColumns& settings, const QList<PropertyColumn>& columns,
                   const QList<FileItem>& items);
    // Moves the month shown by `months` (negative goes back).
    void step(int months);
    void showToday();
    void addDue();

    const QDate& month() const { return m_month; }
    QString title() const;
    // "N without a KEY", empty when every file has a date.
    QString undatedText() const;
    const QList<CalendarDay*>& days() const { return m_days; }
    CalendarDay* day(const QString& key) const;
    LayoutEmptyState* emptyState() const { return m_empty; }
    ChipMenuButton* propertyMenu() const { return m_menu; }
    GhostButton* previousButton() const { return m_previous; }
    GhostButton* nextButton() const { return m_next; }
    TollinButton* todayButton() const { return m_today; }
    QStringList weekdayNames() const;

    // Selection, focus and renaming of the chips, from the pane and the browser.
    void refreshStates();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void redraw();

    PaneState& m_pane;
    LayoutBrowser m_browser;
    NewItem m_newItem;
    QDate m_month = QDate::currentDate();
    FileProperties::FolderColumns m_settings;
    QList<PropertyColumn> m_columns;
    QList<FileItem> m_items;
    std::optional<QString> m_key;
    int m_undated = 0;
    QWidget* m_calendar = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_title = nullptr;
    QWidget* m_undatedLine = nullptr;
    QWidget* m_weekdays = nullptr;
    QWidget* m_grid = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<CalendarDay*> m_days;
    ChipMenuButton* m_menu = nullptr;
    QWidget* m_menuHolder = nullptr;
    GhostButton* m_previous = nullptr;
    GhostButton* m_next = nullptr;
    TollinButton* m_today = nullptr;
    LayoutEmptyState* m_empty = nullptr;
};
