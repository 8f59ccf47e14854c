#pragma once

#include <QListView>
#include <QWidget>
#include <memory>

class PaneState;
class QLabel;
class WindowFocus;
class WindowState;

// The content of one pane. The list, grid and column views are not built
// yet: for now a plain list of the pane's item names that follows the pane's
// selection and cursor. A click selects (Ctrl toggles, Shift extends), a
// double click or Return opens the selection, the arrow keys move the cursor,
// Backspace goes back, Alt+Up goes to the enclosing folder and typing selects
// by name. The list claims the window's keyboard focus for its pane through
// `focus` and takes the keyboard when the focus names its pane.
class FileList : public QWidget {
    Q_OBJECT
public:
    FileList(WindowState& window, std::shared_ptr<PaneState> pane, WindowFocus& focus, QWidget* parent = nullptr);
    ~FileList() override;

    const std::shared_ptr<PaneState>& pane() const { return m_pane; }
    // The widget that takes the keyboard.
    QListView* listView() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void followFocus();
    void showSelection();
    void showError();
    void applyTheme();

    WindowState& m_window;
    std::shared_ptr<PaneState> m_pane;
    WindowFocus& m_focus;
    QListView* m_list = nullptr;
    QLabel* m_message = nullptr;
};
