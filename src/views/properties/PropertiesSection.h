#pragma once

#include "records/FileItem.h"
#include "services/properties/FileProperties.h"
#include "services/properties/PropertyColumn.h"
#include "support/Binding.h"
#include "support/concurrency/CancelFlag.h"
#include "support/concurrency/CoalescedCall.h"
#include "views/controls/buttons/HoverButton.h"

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class PopoverAnchor;
class PropertyEditor;
class PropertyValueView;
class QVBoxLayout;
class UndoManager;
class WindowState;

// How a property's name is drawn beside its symbol: the symbol at 10 points
// centred in a 14-wide column, 6 of space, then the title on one line, a
// point under the theme's text size, in the tertiary text colour unless the
// row chooses another.
namespace PropertyLabelStyle {
constexpr int symbolColumn = 14;
constexpr int spacing = 6;
QFont font();
void paint(QPainter& painter, const QRectF& rect, const QString& title, const QString& symbol, const QColor& colour);
} // namespace PropertyLabelStyle

// One property of the previewed item: its name with its type's symbol (120
// wide) and its value, a button that opens the property editor below it, or
// toggles a checkbox in place. Every change targets the one item.
class PropertyRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int labelWidth = 120;
    static constexpr int rowHeight = 26;

    PropertyRow(PropertyColumn column, std::optional<PropertyValue> value, QString folder, QString url,
                QList<FileItem> items, UndoManager* undo, QWidget* parent = nullptr);

    const PropertyColumn& column() const { return m_column; }
    const std::optional<PropertyValue>& value() const { return m_value; }
    // New inputs after a change in the store; an open editor follows them.
    void set(PropertyColumn column, std::optional<PropertyValue> value, QList<FileItem> items);

    bool isEditing() const;
    void setEditing(bool editing);
    // A click on the value: the editor, or for a checkbox the opposite value.
    void activate();

    HoverButton* valueButton() const { return m_button; }
    PropertyValueView* valueView() const { return m_view; }
    PropertyEditor* editor() const;

    // The value the view and the editor are given: none for an empty text form, except for checkboxes.
    std::optional<PropertyValue> shownValue() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PropertyColumn m_column;
    std::optional<PropertyValue> m_value;
    QString m_folder;
    QString m_url;
    QList<FileItem> m_items;
    QPointer<UndoManager> m_undo;
    HoverButton* m_button = nullptr;
    PropertyValueView* m_view = nullptr;
    PopoverAnchor* m_popover = nullptr;
};

// The last row of the section: "Add a property", opening the add-property
// form below it while `isOpen` holds.
class AddPropertyRow : public HoverButton {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 280;

    AddPropertyRow(QString folder, Binding<bool> isOpen, std::function<void(const QString&)> onAdd,
                   QWidget* parent = nullptr);

    // Shows or closes the popover by the binding's value.
    void refresh();
    PopoverAnchor* popover() const { return m_popover; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_folder;
    Binding<bool> m_isOpen;
    std::function<void(const QString&)> m_onAdd;
    PopoverAnchor* m_popover = nullptr;
};

// The custom properties of the previewed item at the top of the preview:
// the properties it carries (the folder's shown keys first, then the others
// sorted), each editable, and a row that adds one. It draws nothing while the
// item has none and no property is being added. It loads the item's values
// when made and whenever the item's modification date changes, and follows
// the store. Main thread.
class PropertiesSection : public QWidget {
    Q_OBJECT
public:
    PropertiesSection(WindowState& window, FileItem item, Binding<bool> isAdding, QWidget* parent = nullptr);
    ~PropertiesSection() override;

    const FileItem& item() const { return m_item; }
    // The same item with other facts: a new modification date loads it again.
    void setItem(const FileItem& item);
    // Sets the host's flag (the host's own add control) and shows the add popover.
    void setAdding(bool adding);

    // The keys listed for an item's values: the folder's shown keys the item
    // carries, in their order, then the item's other keys by character code.
    static QStringList listedKeys(const QStringList& shown, const FileProperties::Properties& values);

    QList<PropertyRow*> rows() const;
    PropertyRow* row(const QString& key) const { return m_rows.value(key); }
    AddPropertyRow* addRow() const { return m_addRow; }
    // Rebuilds the rows from the store now (it also does so on the store's signals).
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void scheduleRefresh();
    void added(const QString& key);
    QString folder() const;
    QList<FileItem> paneItems() const;

    WindowState& m_window;
    FileItem m_item;
    Binding<bool> m_isAdding;
    CancelFlag m_load;
    CoalescedCall m_refresh{this, [this] { refresh(); }};
    std::optional<QString> m_justAdded;
    QVBoxLayout* m_stack = nullptr;
    QMap<QString, PropertyRow*> m_rows;
    QStringList m_order;
    AddPropertyRow* m_addRow = nullptr;
};
