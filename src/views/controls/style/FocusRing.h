#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

// The keyboard-focus ring of a control: a 3-point ring in the accent colour
// drawn around (outside) the control while it has keyboard focus that did
// not come from a click. The ring is a click-through sibling of the control,
// raised above it and following its geometry.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    static constexpr int ringWidth = 3;
    static constexpr qreal opacity = 0.55;

    // Gives `control` a ring whose inner edge follows the control's shape with
    // the corner radius `radius()` gives. The ring is the control's child
    // object and dies with it.
    static FocusRing* attach(QWidget* control, std::function<qreal()> radius);

    QWidget* control() const { return m_control; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusRing(QWidget* control, std::function<qreal()> radius);
    void follow();

    QPointer<QWidget> m_control;
    std::function<qreal()> m_radius;
};
