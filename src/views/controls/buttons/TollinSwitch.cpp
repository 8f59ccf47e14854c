#include "views/controls/buttons/TollinSwitch.h"

#include "services/themes/Theme.h"
#include "views/controls/buttons/ToggleAccessibility.h"
#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/FocusRing.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr qreal switchKnobShadowOpacity = 0.25;
constexpr qreal switchKnobShadowBlur = 1;
constexpr qreal switchKnobShadowOffset = 0.5;

// The ease-out timing curve: a cubic Bézier through (0.58, 1).
QEasingCurve switchEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QColor switchMix(const QColor& from, const QColor& to, qreal t)
{
    const auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

} // namespace

TollinSwitch::TollinSwitch(bool isOn, QWidget* parent)
    : QAbstractButton(parent), m_animation(new QVariantAnimation(this)), m_position(isOn ? 1 : 0)
{
    ToggleAccessibility::install();
    setCheckable(true);
    setChecked(isOn);
    setFixedSize(trackWidth, trackHeight);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::attach(this, [] { return trackHeight / 2.0; });
    m_animation->setDuration(int(slide.count()));
    m_animation->setEasingCurve(switchEaseOut());
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_position = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, &TollinSwitch::slideTo);
    ControlStyle::followTheme(this, [this] { update(); });
}

// The knob follows both ways the value changes: `toggled` (a click sets the
// value without calling checkStateSet) and checkStateSet (a value set while
// the signals are blocked emits no `toggled`).
void TollinSwitch::checkStateSet()
{
    QAbstractButton::checkStateSet();
    slideTo(isChecked());
}

void TollinSwitch::slideTo(bool on)
{
    // Asked again for where it is going, or already is: it goes on as it was.
    const qreal target = on ? 1.0 : 0.0;
    if (m_animation->state() == QAbstractAnimation::Running ? m_animation->endValue().toReal() == target
                                                            : m_position == target)
        return;
    m_animation->stop();
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(on ? 1.0 : 0.0);
    m_animation->start();
}

bool TollinSwitch::hitButton(const QPoint& pos) const
{
    return ControlStyle::continuousRect(rect(), trackHeight / 2.0).contains(pos);
}

void TollinSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, trackWidth, trackHeight);
    ControlStyle::fillShape(painter, track, trackHeight / 2.0,
                            switchMix(Theme::borderStrong, Theme::accentFill, m_position));

    const qreal inset = (trackHeight - knobSide) / 2.0;
    const qreal travel = trackWidth - knobSide - 2 * inset;
    const QRectF knob(inset + travel * m_position, inset, knobSide, knobSide);
    // A small soft shadow: a faint wide ring and a denser core, half a point down.
    painter.setPen(Qt::NoPen);
    const QRectF shadow = knob.translated(0, switchKnobShadowOffset);
    const qreal blur = switchKnobShadowBlur;
    painter.setBrush(QColor::fromRgbF(0, 0, 0, float(switchKnobShadowOpacity / 2)));
    painter.drawEllipse(shadow.adjusted(-blur, -blur, blur, blur));
    painter.setBrush(QColor::fromRgbF(0, 0, 0, float(switchKnobShadowOpacity)));
    painter.drawEllipse(shadow.adjusted(-blur / 4, -blur / 4, blur / 4, blur / 4));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}
