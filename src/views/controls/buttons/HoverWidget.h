#pragma once

#include <QWidget>

// A widget that knows whether the pointer is over it. It repaints when that
// changes and then calls `hoverChanged`, where a subclass shows, hides or
// repaints what follows the hover. `refreshHover` corrects the state from the
// pointer's real place, for when the window system sends no enter or leave
// (a menu closed over it, a row reused or moved under a still pointer).
class HoverWidget : public QWidget {
    Q_OBJECT
public:
    explicit HoverWidget(QWidget* parent = nullptr) : QWidget(parent) {}

    bool isHovering() const { return m_isHovering; }
    void refreshHover();
    void clearHover() { setHovering(false); }

protected:
    void setHovering(bool hovering);
    virtual void hoverChanged() {}

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_isHovering = false;
};
