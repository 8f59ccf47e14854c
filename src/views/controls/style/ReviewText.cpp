#include "views/controls/style/ReviewText.h"

#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace ReviewColors {

QColor green()
{
    return QColor::fromRgbF(0.20f, 0.78f, 0.35f);
}

QColor orange()
{
    return QColor::fromRgbF(1.0f, 0.58f, 0.0f);
}

QColor blue()
{
    return QColor::fromRgbF(0.0f, 0.48f, 1.0f);
}

QColor red()
{
    return QColor::fromRgbF(0.92f, 0.40f, 0.40f);
}

} // namespace ReviewColors

ReviewText::ReviewText(QString text, double sizeOffset, QFont::Weight weight, ThemeColor color,
                       Qt::TextElideMode elide, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_sizeOffset(sizeOffset), m_weight(weight), m_themeColor(color),
      m_elide(elide)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ControlStyle::followTheme(this);
}

void ReviewText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ReviewText::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ReviewText::setMaximumLines(int lines)
{
    m_maximumLines = std::max(1, lines);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(m_maximumLines > 1);
    setSizePolicy(policy);
    updateGeometry();
}

QFont ReviewText::textFont() const
{
    return ControlStyle::font(ControlStyle::themeFontSize() + m_sizeOffset, m_weight);
}

QSize ReviewText::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    return {int(std::ceil(metrics.horizontalAdvance(m_text))) + 1, int(std::ceil(metrics.height()))};
}

QSize ReviewText::minimumSizeHint() const
{
    const QFontMetricsF metrics(textFont());
    return {0, int(std::ceil(metrics.height()))};
}

int ReviewText::heightForWidth(int width) const
{
    const QFontMetricsF metrics(textFont());
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::TextWrapAnywhere, m_text);
    const qreal lines = std::min<qreal>(m_maximumLines, std::max<qreal>(1, std::round(bounds.height() / metrics.lineSpacing())));
    return int(std::ceil(lines * metrics.lineSpacing()));
}

void ReviewText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(textFont());
    painter.setPen(m_color.value_or(QColor(m_themeColor)));
    const QFontMetricsF metrics(painter.font());
    if (m_maximumLines <= 1) {
        painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(m_text, m_elide, width()));
        return;
    }
    // Wrapped over at most `m_maximumLines` lines, the last one cut short.
    QTextLayout layout(m_text, painter.font());
    layout.beginLayout();
    qreal y = 0;
    int count = 0;
    QString shown;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width());
        ++count;
        const QString part = m_text.mid(line.textStart(), line.textLength());
        if (count == m_maximumLines) {
            const QString rest = m_text.mid(line.textStart());
            painter.drawText(QPointF(0, y + metrics.ascent()), metrics.elidedText(rest.simplified(), Qt::ElideRight, width()));
            break;
        }
        painter.drawText(QPointF(0, y + metrics.ascent()), part.trimmed());
        y += metrics.lineSpacing();
    }
    layout.endLayout();
}
