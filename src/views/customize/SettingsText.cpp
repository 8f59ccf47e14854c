/*
 * Keeps a label's font and colour in step with the theme, and draws one-line texts itself so that
 * they can be shortened. `restyle` derives font and palette from the stored step, weight and
 * colour, at construction and again on theme changes. The size methods answer from `m_sizes` where
 * it covers the label, and from QLabel otherwise.
 */
#include "views/customize/SettingsText.h"

#include "views/controls/style/ControlStyle.h"

#include <QPainter>
#include <QStyle>
#include <cmath>

SettingsLabel::SettingsLabel(const QString& text, qreal step, QFont::Weight weight, ThemeColor color, Lines lines,
                             QWidget* parent)
    : QLabel(text, parent), m_step(step), m_weight(weight), m_color(color), m_lines(lines)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(lines == Lines::wrap);
    if (lines == Lines::one)
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    restyle();
    ControlStyle::followTheme(this, [this] { restyle(); });
}

void SettingsLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    update();
}

bool SettingsLabel::isElided() const
{
    // A text exactly as wide as the area still fits: an advance of 100 in 100 pixels is not
    // elided, 101 is.
    return m_lines == Lines::one && fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QSize SettingsLabel::sizeHint() const
{
    return LabelSizes::covers(*this) ? m_sizes.sizeHint(*this) : QLabel::sizeHint();
}

QSize SettingsLabel::minimumSizeHint() const
{
    const QSize minimum = LabelSizes::covers(*this) ? m_sizes.minimumSizeHint(*this) : QLabel::minimumSizeHint();
    // A zero minimum width lets the layout squeeze the label below its text's length, where
    // painting elides it.
    if (m_lines == Lines::one)
        return {0, minimum.height()};
    return minimum;
}

int SettingsLabel::heightForWidth(int width) const
{
    return LabelSizes::covers(*this) ? m_sizes.heightForWidth(*this, width) : QLabel::heightForWidth(width);
}

void SettingsLabel::paintEvent(QPaintEvent* event)
{
    // Wrapped text is left to QLabel, which takes its colour from the palette set in `restyle`.
    if (m_lines == Lines::wrap) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_fixedColor.value_or(QColor(m_color)));
    const QRect area = contentsRect();
    painter.drawText(area, int(alignment()) | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), m_elideMode, area.width()));
}

void SettingsLabel::setFixedColor(const QColor& color)
{
    m_fixedColor = color;
    restyle();
}

void SettingsLabel::restyle()
{
    // The step is relative: a theme size of 13 with a step of -1 gives 12.
    setFont(ControlStyle::font(ControlStyle::themeFontSize() + m_step, m_weight));
    // A fixed colour wins here on each pass, so it outlasts theme changes.
    const QColor color = m_fixedColor.value_or(QColor(m_color));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    setPalette(palette);
    updateGeometry();
    update();
}

