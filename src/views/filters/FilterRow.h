#pragma once

#include "services/properties/PropertyColumn.h"
#include "services/properties/PropertyFilter.h"
#include "views/controls/buttons/HoverButton.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class Delay;
class PaneState;
class PopoverAnchor;
class QHBoxLayout;
class TollinField;
class TollinMenuButton;

// The field of a typed filter value ("Value", or "Number" for numbers): what
// is typed is saved 0.25 s after the last change, unless it is back at the
// stored value; a change still waiting when the field goes away is saved
// then. The text is neither checked nor trimmed. Main thread.
class FilterTextField : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds saveDelay{250};

    FilterTextField(QString value, bool isNumber, std::function<void(const QString&)> save, QWidget* parent = nullptr);
    ~FilterTextField() override;

    // The stored value, after a save came back through the store.
    void setValue(const QString& value);
    const QString& value() const { return m_value; }
    QString text() const;
    TollinField* field() const { return m_field; }
    bool isSavePending() const;
    // Saves a change still waiting, now.
    void flush();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void changed();

    QString m_value;
    std::function<void(const QString&)> m_save;
    TollinField* m_field = nullptr;
    std::unique_ptr<Delay> m_delay;
};

// The date of a filter: "Pick a date" or the day's text beside a calendar
// symbol, in a field-like button; a click opens a month calendar below it,
// and picking a day hands it to `pick` and closes the calendar.
class DateButton : public HoverButton {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 28;

    DateButton(std::optional<QDateTime> date, std::function<void(const QDateTime&)> pick, QWidget* parent = nullptr);

    void setDate(std::optional<QDateTime> date);
    const std::optional<QDateTime>& date() const { return m_date; }
    QString label() const;
    bool isOpen() const;
    PopoverAnchor* popover() const { return m_popover; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QDateTime> m_date;
    std::function<void(const QDateTime&)> m_pick;
    PopoverAnchor* m_popover = nullptr;
};

// One filter of a folder's database views: the property menu, the
// condition menu, the value's editor (when the condition takes a value) and
// a remove button. Every change goes straight into the folder's settings,
// which are saved at once. Main thread.
class FilterRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int menuWidth = 124;

    FilterRow(PaneState& pane, QList<PropertyColumn> columns, PropertyFilter filter, QWidget* parent = nullptr);
    // A typed value still waiting is saved first.
    ~FilterRow() override;

    const PropertyFilter& filter() const { return m_filter; }
    // The stored filter and the columns, after a change of the settings.
    void set(QList<PropertyColumn> columns, PropertyFilter filter);

    // The column of the filter's key, and the type the row works by (text without a column).
    std::optional<PropertyColumn> column() const;
    PropertyType rowType() const;

    // Applies an edit to the stored copy of this filter, then stores and saves the settings.
    void change(const std::function<void(PropertyFilter&)>& edit);
    void chooseProperty(const QString& key);
    void chooseCondition(PropertyFilter::Condition condition);
    void setValue(const QString& value);
    void remove();

    TollinMenuButton* propertyMenu() const { return m_property; }
    TollinMenuButton* conditionMenu() const { return m_condition; }
    // The value's editor now: a menu, a `DateButton`, a `FilterTextField` or none.
    QWidget* valueEditor() const { return m_editor; }
    QAbstractButton* removeButton() const { return m_remove; }

private:
    enum class EditorKind { none, options, date, text, number };
    EditorKind editorKind() const;
    void rebuildEditor();

    PaneState& m_pane;
    QList<PropertyColumn> m_columns;
    PropertyFilter m_filter;
    QHBoxLayout* m_row = nullptr;
    TollinMenuButton* m_property = nullptr;
    TollinMenuButton* m_condition = nullptr;
    QWidget* m_spacer = nullptr;
    QWidget* m_editor = nullptr;
    EditorKind m_editorKind = EditorKind::none;
    QAbstractButton* m_remove = nullptr;
};
