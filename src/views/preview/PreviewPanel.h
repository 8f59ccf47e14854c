#pragma once

#include <QWidget>

class WindowState;

// The window's preview panel; it takes the width its container gives it.
// Not built yet: for now an empty area in the background colour.
class PreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPanel(WindowState& window, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WindowState& m_window;
};
