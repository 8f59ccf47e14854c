#pragma once

#include "views/panels/ToolCard.h"

class CleanUpPanel;
class PanelButton;
struct PanelRequest;
class ReviewText;
class ToolRowList;

// The Clean Up Build Folders panel over a window: a 720 × 520 card listing
// the build folders found below a folder with a checkbox, the path, the kind
// and the size of each, and a footer with a note and the button that moves
// the ticked folders to the Trash (also Ctrl+Backspace). The panel's state
// (`CleanUpPanel`) is made anew at every opening, which searches at once.
class CleanUpPanelView : public ToolCard {
    Q_OBJECT
public:
    static constexpr int rowHeight = 32;

    CleanUpPanelView(WindowState& window, QString folder, WindowFocus& focus, QWidget* parent = nullptr);
    // Its row's view in the panel catalog (the factory the program installs).
    static QWidget* create(WindowState& window, WindowFocus& focus, const PanelRequest& request, QWidget* parent);

    CleanUpPanel& panel() const { return *m_panel; }
    ToolRowList* list() const { return m_list; }
    PanelButton* trashButton() const { return m_trash; }
    QString note() const;

private:
    void follow();
    void paintRow(QPainter& painter, const QRect& rect, int row) const;

    CleanUpPanel* m_panel;
    ToolRowList* m_list = nullptr;
    ReviewText* m_note = nullptr;
    PanelButton* m_trash = nullptr;
    QWidget* m_spinner = nullptr;
};
