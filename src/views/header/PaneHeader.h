#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class PaneState;
class WindowState;

// The bar above a pane's list. Not built yet: for now the folder's name
// (in the accent colour while `isActive`) and, when the pane can be closed,
// a close button.
class PaneHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 28;

    PaneHeader(WindowState& window, std::shared_ptr<PaneState> pane, bool isActive, std::function<void()> onClose,
               QWidget* parent = nullptr);

    bool isActive() const { return m_isActive; }
    void setIsActive(bool active);
    bool canClose() const { return bool(m_onClose); }
    void setOnClose(std::function<void()> onClose);
    // The close button's place (empty when the pane cannot be closed).
    QRect closeRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    WindowState& m_window;
    std::shared_ptr<PaneState> m_pane;
    bool m_isActive;
    std::function<void()> m_onClose;
};
