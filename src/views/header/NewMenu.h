#pragma once

#include "views/controls/buttons/HoverButton.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class PaneState;
class PopoverAnchor;
class WindowState;

// The New button of the pane header: "+ New" on the hover colour; a click
// opens a popover with New Folder, New File, New Note and Paste (dimmed while
// the clipboard holds no files). Every row first makes this pane the active
// pane of the window's active tab, then runs the window's action.
class NewMenu : public HoverButton {
    Q_OBJECT
public:
    static constexpr int height = 24;
    static constexpr int padding = 8;
    static constexpr int spacing = 4;
    static constexpr qreal radius = 7;
    static constexpr int listWidth = 210;
    static constexpr int listPadding = 5;
    static constexpr int listSpacing = 1;

    // One row of the popover (a divider comes before "Paste").
    struct Row {
        enum class Action { newFolder, newFile, newNote, paste };
        Action action;
        QString title;
        QString symbol;
        QString shortcut;
        bool isEnabled = true;
    };
    static QList<Row> rows(bool clipboardHasFiles);

    NewMenu(WindowState& window, std::shared_ptr<PaneState> pane, QWidget* parent = nullptr);

    bool isOpen() const;
    PopoverAnchor* popover() const { return m_popover; }
    // Makes the pane active and runs the row's action.
    void run(Row::Action action);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeList();

    WindowState& m_window;
    std::shared_ptr<PaneState> m_pane;
    PopoverAnchor* m_popover;
};
