#pragma once

#include "records/FileItem.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class ColorRow;
class PopupRow;
class QLabel;
class TollinField;
class UndoManager;

// The popover menu of one option of a select or list property, 220 wide: a
// field that renames the option (Return renames and closes; any other way
// of closing renames too), a Delete row that asks for confirmation first, and
// the nine colours. Renaming and deleting go through the property store with
// the window's undo manager; a colour is stored in the folder's settings at
// once and leaves the menu open. One opening renames at most once, and never
// after a delete. Main thread.
class OptionMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int menuWidth = 220;
    static constexpr int padding = 8;

    OptionMenu(QString key, QString option, qint64 colorIndex, QString folder, QList<FileItem> items,
               UndoManager* undo, std::function<void()> close, QWidget* parent = nullptr);

    // How many of the items carry the option (as loaded in the store).
    int holders() const;
    // Commits the name field's text as the option's new name, at most once.
    void rename();
    // The swatch of palette entry `index` (0 … 8) in the current appearance.
    static QColor swatch(int index);
    // The option's colour index now (the store's choice, else its position or hash).
    qint64 colorIndex() const { return m_colorIndex; }

    bool isConfirming() const { return m_isConfirming; }
    bool isDone() const { return m_isDone; }
    void setConfirming(bool confirming);
    // Deletes the option (after the confirmation) and closes the menu.
    void confirmDelete();

    TollinField* nameField() const { return m_name; }
    PopupRow* deleteRow() const { return m_delete; }
    const QList<ColorRow*>& colorRows() const { return m_colors; }
    // The confirmation's message ("No file here uses it." …).
    QString confirmMessage() const;
    // What runs when the menu goes away: the rename.
    void disappear();

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void chooseColor(int index);
    void refreshColor();

    QString m_key;
    QString m_option;
    qint64 m_colorIndex;
    QString m_folder;
    QList<FileItem> m_items;
    QPointer<UndoManager> m_undo;
    std::function<void()> m_close;
    bool m_isConfirming = false;
    bool m_isDone = false;

    TollinField* m_name = nullptr;
    PopupRow* m_delete = nullptr;
    QWidget* m_browse = nullptr;
    QWidget* m_confirm = nullptr;
    QLabel* m_message = nullptr;
    QList<ColorRow*> m_colors;
};
