#pragma once

#include "services/properties/FileProperties.h"
#include "services/properties/PropertyColumn.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class OptionsEditor;
class PaneState;
class PopupRow;
class QLabel;
class QVBoxLayout;
class SymbolView;
class TollinButton;
class TollinField;
class UndoManager;

// A property column's menu: the name field (the property is renamed when the
// menu goes away, or on Return), the type rows, the options of a select or
// list property, sorting by the property, hiding its column and deleting it
// from the folder's files after a confirmation. At most one rename or delete
// per menu, never a rename after a delete.
class PropertyPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int popupWidth = 240;
    static constexpr int inset = 8;

    PropertyPopup(PaneState& pane, PropertyColumn column, UndoManager* undo, std::function<void()> close,
                  QWidget* parent = nullptr);

    const PropertyColumn& column() const { return m_column; }
    // The menu follows the column as the table shows it now.
    void setColumn(const PropertyColumn& column);

    // The listed files whose loaded values hold the key.
    QStringList holders() const;
    // The confirmation's message for `holders` files.
    static QString confirmationText(int holders);

    void rename();
    void setType(PropertyType type);
    void hideColumn();
    void setConfirmingDelete(bool confirming);
    void deleteProperty();

    bool isConfirmingDelete() const { return m_isConfirmingDelete; }
    bool isDeleted() const { return m_isDeleted; }
    TollinField* nameField() const { return m_name; }
    OptionsEditor* optionsEditor() const { return m_options; }
    // The menu's rows, by title.
    PopupRow* row(const QString& title) const;
    QLabel* confirmationMessage() const { return m_message; }
    TollinButton* deleteButton() const { return m_deleteButton; }
    TollinButton* cancelButton() const { return m_cancelButton; }

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    void storeSettings(const std::function<void(FileProperties::FolderColumns&)>& change);

    PaneState& m_pane;
    PropertyColumn m_column;
    QPointer<UndoManager> m_undo;
    std::function<void()> m_close;
    bool m_isConfirmingDelete = false;
    bool m_isDeleted = false;
    SymbolView* m_badge = nullptr;
    TollinField* m_name = nullptr;
    QVBoxLayout* m_stack = nullptr;
    QWidget* m_body = nullptr;
    OptionsEditor* m_options = nullptr;
    QList<PopupRow*> m_rows;
    QLabel* m_message = nullptr;
    TollinButton* m_deleteButton = nullptr;
    TollinButton* m_cancelButton = nullptr;
};
