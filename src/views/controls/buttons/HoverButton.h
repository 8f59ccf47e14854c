#pragma once

#include <QAbstractButton>

// A painted button that knows whether the pointer is over it (repainting
// when that changes, then calling `hoverChanged`) and takes clicks anywhere
// in its rectangle. Subclasses draw themselves and give their size.
class HoverButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit HoverButton(QWidget* parent = nullptr) : QAbstractButton(parent) {}

    bool isHovering() const { return m_isHovering; }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    virtual void hoverChanged() {}
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_isHovering = false;
};
