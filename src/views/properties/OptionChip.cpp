/*
 * Draws an option's capsule, either as a widget or straight onto another painter. The static
 * functions hold all the measuring and drawing, and the widget merely adds stored text and index,
 * so both uses look alike.
 */
#include "views/properties/OptionChip.h"

#include "platform/appearance/ApplicationAppearance.h"
#include "services/properties/PropertyColumn.h"
#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

OptionChip::OptionChip(QString text, qint64 index, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_index(index)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_text);
    ControlStyle::followTheme(this);
}

void OptionChip::set(const QString& text, qint64 index)
{
    if (text == m_text && index == m_index)
        return;
    m_text = text;
    m_index = index;
    setAccessibleName(m_text);
    // The ideal width follows the text, so the parent layout has to ask for it again.
    updateGeometry();
    update();
}

QFont OptionChip::font()
{
    return ControlStyle::font(ControlStyle::themeFontSize() - 2, QFont::Medium);
}

qreal OptionChip::width(const QString& text)
{
    return QFontMetricsF(font()).horizontalAdvance(text) + 2 * inset;
}

void OptionChip::paint(QPainter& painter, const QRectF& rect, const QString& text, qint64 index)
{
    // The painter may belong to a caller, so its font, pen and hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The ground is copied from a picture made once per size and colour.
    const QColor fill = PropertyColumn::fill(index, ApplicationAppearance::shared().isDark());
    // The key holds the fill as hexadecimal with alpha first: an opaque ff8040 gives
    // "chip:ffff8040". A change of appearance that alters the fill therefore gets a new picture.
    ControlStyle::drawCached(painter, rect, QStringLiteral("chip:%1").arg(fill.rgba(), 8, 16),
                             [&](QPainter& offscreen, const QRectF& ground) {
                                 ControlStyle::fillShape(offscreen, ground, radius, fill);
                             });
    const QFont chipFont = font();
    painter.setFont(chipFont);
    painter.setPen(Theme::text.color());
    const QRectF inner = rect.adjusted(inset, 0, -inset, 0);
    // A rectangle exactly width(text) wide leaves just the text's own width inside; the extra 1
    // keeps rounding from shortening a text that fits.
    painter.drawText(inner, Qt::AlignCenter,
                     ControlStyle::elided(text, QFontMetricsF(chipFont), Qt::ElideRight, std::max<qreal>(0, inner.width() + 1)));
    painter.restore();
}

QSize OptionChip::sizeHint() const
{
    return {int(std::ceil(width(m_text))), chipHeight};
}

void OptionChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The qualified call is needed because the static width(text) hides QWidget's. In a widget 25
    // high, the chip starts at 4.
    paint(painter, QRectF(0, (height() - chipHeight) / 2.0, QWidget::width(), chipHeight), m_text, m_index);
}
