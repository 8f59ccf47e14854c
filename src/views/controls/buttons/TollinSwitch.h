#pragma once

#include <QAbstractButton>
#include <chrono>

class QVariantAnimation;

// An on/off toggle drawn as a small sliding switch: a 30 by 18 capsule, the
// accent fill when on and the strong border colour when off, with a white
// knob. Every change of the value, by a click or from outside, slides the
// knob over 0.15 s with an ease-out curve. The label text is never drawn:
// views place their own text beside it. Read as "On" or "Off".
class TollinSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int trackWidth = 30;
    static constexpr int trackHeight = 18;
    static constexpr int knobSide = 14;
    static constexpr std::chrono::milliseconds slide{150};

    explicit TollinSwitch(bool isOn = false, QWidget* parent = nullptr);

    // Where the knob is: 0 off, 1 on, between while it slides.
    qreal knobPosition() const { return m_position; }
    QVariantAnimation* animation() const { return m_animation; }

    QSize sizeHint() const override { return {trackWidth, trackHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    bool hitButton(const QPoint& pos) const override;

private:
    void slideTo(bool on);

    QVariantAnimation* m_animation;
    qreal m_position;
};
