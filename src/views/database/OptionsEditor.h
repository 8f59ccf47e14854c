#pragma once

#include "services/properties/PropertyColumn.h"

#include <QPointer>
#include <QWidget>

class OptionRow;
class PaneState;
class QAbstractButton;
class QLabel;
class QVBoxLayout;
class TollinField;
class UndoManager;

// The "Options" section of a select or list column's menu: one option row
// each (rename, colour, delete, drag to reorder), "None yet" when there are
// none, and a field that adds options typed into it. Adding declares the
// folder's options for the key (those in use first) and saves; no undo.
class OptionsEditor : public QWidget {
    Q_OBJECT
public:
    OptionsEditor(PaneState& pane, PropertyColumn column, UndoManager* undo, QWidget* parent = nullptr);

    void setColumn(const PropertyColumn& column);
    bool isAdding() const { return m_isAdding; }
    void setAdding(bool adding);
    // Adds the trimmed text of the field; an empty text closes the field.
    void add();

    TollinField* field() const { return m_field; }
    QAbstractButton* addButton() const { return m_addButton; }
    QLabel* emptyLabel() const { return m_empty; }
    QList<OptionRow*> rows() const { return m_rows; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildRows();
    void refresh();

    PaneState& m_pane;
    PropertyColumn m_column;
    QPointer<UndoManager> m_undo;
    bool m_isAdding = false;
    QVBoxLayout* m_stack = nullptr;
    QAbstractButton* m_addButton = nullptr;
    TollinField* m_field = nullptr;
    QLabel* m_empty = nullptr;
    QList<OptionRow*> m_rows;
};
