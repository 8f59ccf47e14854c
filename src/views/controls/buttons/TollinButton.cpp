/*
 * Joins Qt's button behaviour to a TollinButtonStyle, which does the measuring and drawing from
 * the label, the kind and the pressed state.
 */
#include "views/controls/buttons/TollinButton.h"

#include "views/controls/style/ControlStyle.h"
#include "views/controls/style/FocusRing.h"

#include <QPainter>

TollinButton::TollinButton(const QString& text, TollinButtonStyle::Kind kind, QWidget* parent)
    : QAbstractButton(parent), m_style{kind}
{
    setText(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    // The radius is given as a function, so each call reads the present kind: 11 for a chip, 6 for
    // the others.
    FocusRing::attach(this, [this] { return m_style.look().radius; });
    ControlStyle::followTheme(this);
}

void TollinButton::setKind(TollinButtonStyle::Kind kind)
{
    if (kind == m_style.kind)
        return;
    m_style.kind = kind;
    // Kinds differ in height and inset, so a change can alter the size hint.
    updateGeometry();
    update();
}

QSize TollinButton::sizeHint() const
{
    return m_style.sizeFor(text());
}

bool TollinButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void TollinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_style.paint(painter, rect(), text(), isDown());
}
