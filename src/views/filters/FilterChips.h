#pragma once

#include "services/properties/PropertyColumn.h"
#include "services/properties/PropertyFilter.h"
#include "support/concurrency/CoalescedCall.h"

#include <QList>
#include <QWidget>
#include <functional>

class PaneState;
class QAbstractButton;
class QHBoxLayout;
class PlainTextButton;

// One filter as a capsule: its property's symbol and summary (a click runs
// `open`) and an "xmark" that removes it.
class FilterChip : public QWidget {
    Q_OBJECT
public:
    static constexpr int chipHeight = 22;

    FilterChip(PropertyFilter filter, PropertyType type, std::function<void()> open, std::function<void()> remove,
               QWidget* parent = nullptr);

    const PropertyFilter& filter() const { return m_filter; }
    QString summary() const;
    QAbstractButton* labelButton() const { return m_label; }
    QAbstractButton* removeButton() const { return m_remove; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PropertyFilter m_filter;
    PropertyType m_type;
    QAbstractButton* m_label = nullptr;
    QAbstractButton* m_remove = nullptr;
};

// The row of filter chips under the database bar, with "Clear"; it takes no
// space while the folder has no filter. Removing a chip leaves the others
// (an empty list after the last); "Clear" drops the list. Main thread.
class FilterChips : public QWidget {
    Q_OBJECT
public:
    FilterChips(PaneState& pane, QList<PropertyColumn> columns, std::function<void()> open, QWidget* parent = nullptr);

    void setColumns(QList<PropertyColumn> columns);
    QList<FilterChip*> chips() const { return m_chips; }
    QAbstractButton* clearButton() const;
    void removeFilter(const QUuid& id);
    void clear();
    void refresh();

private:
    PaneState& m_pane;
    QList<PropertyColumn> m_columns;
    std::function<void()> m_open;
    QHBoxLayout* m_row = nullptr;
    QList<FilterChip*> m_chips;
    PlainTextButton* m_clear = nullptr;
    CoalescedCall m_refresh{this, [this] { refresh(); }};
};
