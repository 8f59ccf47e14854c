#pragma once

#include "records/FileItem.h"
#include "services/properties/PropertyColumn.h"
#include "support/Binding.h"
#include "support/concurrency/CoalescedCall.h"
#include "views/controls/buttons/HoverButton.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class HoverRow;
class OptionChip;
class PickableOption;
class PopoverAnchor;
class QScrollArea;
class QVBoxLayout;
class TollinField;
class UndoManager;

// The search-and-pick list of a select or list property: a field (taking the
// keyboard when shown) over at most 220 points of the property's options,
// those containing the typed text (any case), and a "Create" row while the
// typed text is no option. A click or Return hands one option text to
// `pick`; the picker writes nothing itself and keeps the search text in the
// host's binding. Rebuilt from the store whenever its values or settings
// change. Main thread.
class OptionPicker : public QWidget {
    Q_OBJECT
public:
    using Pick = std::function<void(const QString&)>;

    static constexpr int listLimit = 220;

    OptionPicker(PropertyColumn column, std::optional<PropertyValue> value, QString folder, QList<FileItem> items,
                 UndoManager* undo, Binding<QString> query, Pick pick, QWidget* parent = nullptr);

    // New inputs from the host (after a pick, or a change in the store).
    void setInputs(PropertyColumn column, std::optional<PropertyValue> value);
    // Reads the host's query again (after the host changed it).
    void refresh();

    // What the picker derives from its inputs, each time it is drawn.
    QStringList fullList() const;
    QStringList listed() const;
    bool offersCreate() const;
    QString trimmedQuery() const;
    QString placeholder() const;
    // Return in the search field.
    void submit();

    TollinField* field() const { return m_field; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QList<PickableOption*> rows() const;
    HoverRow* createRow() const { return m_create; }

    // The options a value marks as chosen.
    static QStringList chosen(const std::optional<PropertyValue>& value);
    // The options of `full` that contain `query` without regard to case (all when it is empty).
    static QStringList filter(const QStringList& full, const QString& query);
    // Whether `query` (trimmed) is not empty and equals no text of `full` in any case.
    static bool offersCreate(const QStringList& full, const QString& query);

private:
    void rebuild();
    void scheduleRebuild();

    PropertyColumn m_column;
    std::optional<PropertyValue> m_value;
    QString m_folder;
    QList<FileItem> m_items;
    QPointer<UndoManager> m_undo;
    Binding<QString> m_query;
    Pick m_pick;
    CoalescedCall m_rebuild{this, [this] { rebuild(); }};

    TollinField* m_field = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QList<PickableOption*> m_options;
    HoverRow* m_create = nullptr;
    OptionChip* m_createChip = nullptr;
};

// One option of the picker: its chip, a check mark when chosen, and the
// option menu's "ellipsis" button (shown while the pointer is over the row or
// the menu is open). A click on the row, not on the button, runs `pick`.
class PickableOption : public HoverButton {
    Q_OBJECT
public:
    static constexpr int rowHeight = 26;

    PickableOption(PropertyColumn column, QString option, bool isChosen, QString folder, QList<FileItem> items,
                   UndoManager* undo, std::function<void()> pick, QWidget* parent = nullptr);

    const QString& option() const { return m_option; }
    bool isChosen() const { return m_isChosen; }
    void set(PropertyColumn column, bool isChosen);
    bool isOpen() const;
    QAbstractButton* menuButton() const { return m_menuButton; }
    PopoverAnchor* popover() const { return m_popover; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hoverChanged() override;

private:
    PropertyColumn m_column;
    QString m_option;
    bool m_isChosen;
    QString m_folder;
    QList<FileItem> m_items;
    QPointer<UndoManager> m_undo;
    QAbstractButton* m_menuButton = nullptr;
    PopoverAnchor* m_popover = nullptr;
};
