#pragma once

#include "services/compare/FolderDiff.h"

#include <QColor>
#include <QLocale>
#include <QWidget>
#include <functional>
#include <optional>

class PopoverAnchor;
class QAbstractButton;
class ToolRowList;

// The list of a folder comparison: five filter chips with their counts and
// a Sync button over the compared paths, one 30-point row each with the
// category symbol, the path (shortened at its start), a detail and a status
// badge. A click on a pair of differing files asks to compare them
// (`openPair`); a row of the Sync menu hands its mode to `sync`. The view
// changes nothing itself; `setResult` shows a new comparison at once.
class FolderComparison : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 44;
    static constexpr int rowHeight = 30;
    static constexpr int menuWidth = 300;

    // Which entries are listed: one status, or every one that differs (none).
    struct Filter {
        std::optional<FolderDiff::Status> status;
        static Filter differences() { return {}; }
        static Filter of(FolderDiff::Status status) { return {status}; }
        bool operator==(const Filter&) const = default;
    };

    // One row of the Sync menu (a row with no mode is a section title; an empty title a divider).
    struct MenuLine {
        QString title;
        QString symbol;
        bool isEnabled = false;
        std::optional<FolderDiff::SyncMode> mode;
        bool operator==(const MenuLine&) const = default;
    };

    FolderComparison(FolderDiff::Result result, QString left, QString right,
                     std::function<void(FolderDiff::SyncMode)> sync, std::function<void(const QString&)> openPair,
                     QWidget* parent = nullptr);

    void setResult(const FolderDiff::Result& result);
    void setFolders(const QString& left, const QString& right);
    // Sync is offered only while this holds (a complete comparison).
    void setSyncAllowed(bool allowed);
    const FolderDiff::Result& result() const { return m_result; }
    const Filter& filter() const { return m_filter; }
    void setFilter(const Filter& filter);
    // The entries that pass the filter, in the result's order.
    QList<FolderDiff::Entry> shown() const;
    static QList<FolderDiff::Entry> shown(const FolderDiff::Result& result, const Filter& filter);

    // The chips, in order: title, count and filter.
    struct Chip {
        QString title;
        qsizetype count = 0;
        Filter filter;
    };
    static QList<Chip> chips(const FolderDiff::Result& result, const QString& left, const QString& right);
    static QList<MenuLine> menu(const FolderDiff::Result& result, const QString& left, const QString& right);
    static QString detail(const FolderDiff::Entry& entry, const QLocale& locale = QLocale());
    static QString badge(FolderDiff::Status status);
    static QColor badgeColor(FolderDiff::Status status);
    // Whether a click on the entry opens its pair of files.
    static bool opensPair(const FolderDiff::Entry& entry);
    // The message over an empty list.
    QString emptyText() const;

    QAbstractButton* syncButton() const { return m_sync; }
    QList<QAbstractButton*> chipButtons() const { return m_chips; }
    ToolRowList* list() const { return m_list; }
    PopoverAnchor* syncMenu() const { return m_menu; }
    bool isSyncOpen() const;
    // Chooses a row of the Sync menu as a click would: closes the menu, then syncs.
    void choose(const MenuLine& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void paintRow(QPainter& painter, const QRect& rect, int row) const;
    QWidget* buildMenu();

    FolderDiff::Result m_result;
    QString m_left;
    QString m_right;
    std::function<void(FolderDiff::SyncMode)> m_syncAction;
    std::function<void(const QString&)> m_openPair;
    Filter m_filter;
    bool m_syncAllowed = true;
    QList<FolderDiff::Entry> m_shown;
    QList<QAbstractButton*> m_chips;
    QAbstractButton* m_sync = nullptr;
    PopoverAnchor* m_menu = nullptr;
    ToolRowList* m_list = nullptr;
};
