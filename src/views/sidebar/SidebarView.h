#pragma once

#include <QWidget>

class WindowState;

// The window's sidebar, 220 points wide. Not built yet: for now an empty
// area in the sidebar colour, so the window keeps its shape.
class SidebarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 220;

    explicit SidebarView(WindowState& window, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WindowState& m_window;
};
