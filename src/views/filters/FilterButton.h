#pragma once

#include "services/properties/PropertyColumn.h"
#include "support/Binding.h"
#include "support/concurrency/CoalescedCall.h"
#include "views/controls/buttons/HoverButton.h"

#include <QList>
#include <QMap>
#include <QUuid>
#include <QWidget>

class PaneState;
class PopoverAnchor;
class QLabel;
class QVBoxLayout;
class FilterRow;

// The Filter button of the database bar: "Filter", or "Filter · N" in the
// accent colour while the folder has N filters; a click opens the filter
// popup below it (through the host's flag). Reads the settings of the pane's
// folder each time it draws. Main thread.
class FilterButton : public HoverButton {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 26;

    FilterButton(PaneState& pane, QList<PropertyColumn> columns, Binding<bool> isOpen, QWidget* parent = nullptr);

    void setColumns(QList<PropertyColumn> columns);
    // The number of the folder's filters, and the title it gives.
    int count() const;
    QString title() const;
    // Shows or closes the popup by the host's flag.
    void refresh();
    PopoverAnchor* popover() const { return m_popover; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaneState& m_pane;
    QList<PropertyColumn> m_columns;
    Binding<bool> m_isOpen;
    PopoverAnchor* m_popover = nullptr;
};

// The popup of the Filter button, 440 wide: a line of help while there is no
// filter, one `FilterRow` per filter, and "Add a filter" (only when the table
// has property columns). Rebuilt from the settings when they or the pane's
// folder change; rows keep their state by filter id.
class FilterPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int popupWidth = 440;

    FilterPopup(PaneState& pane, QList<PropertyColumn> columns, QWidget* parent = nullptr);

    void setColumns(QList<PropertyColumn> columns);
    // Appends a filter on the first column with its type's first condition.
    void addFilter();

    QList<FilterRow*> rows() const;
    QLabel* heading() const { return m_heading; }
    QAbstractButton* addButton() const { return m_add; }
    void refresh();

private:
    void scheduleRefresh();

    PaneState& m_pane;
    QList<PropertyColumn> m_columns;
    QVBoxLayout* m_stack = nullptr;
    QLabel* m_heading = nullptr;
    QMap<QUuid, FilterRow*> m_rows;
    QList<QUuid> m_order;
    QAbstractButton* m_add = nullptr;
    CoalescedCall m_refresh{this, [this] { refresh(); }};
};
