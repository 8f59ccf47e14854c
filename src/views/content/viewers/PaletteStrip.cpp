/*
 * Draws a row of colour circles and reacts to the pointer over them. Mouse moves are turned into a
 * swatch by `swatchAt`, then into `enter` or `leave`, which both end in `hoverChanged`. That
 * restarts one animation whose value, `m_growth`, drives the growing circle, the shrinking one and
 * the fading hex code together. Hover is kept as a copy of the swatch, not as an index, while a
 * press is kept as an index until the release decides whether it was a click.
 */
#include "views/content/viewers/PaletteStrip.h"

#include "platform/desktop/Pasteboard.h"
#include "services/themes/Theme.h"
#include "services/toasts/Toasts.h"
#include "views/controls/style/ControlStyle.h"

#include <QFontDatabase>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVariantAnimation>
#include <cmath>

PaletteStrip::PaletteStrip(QList<ColorPalette::Swatch> swatches, QWidget* parent)
    : QWidget(parent)
    , m_swatches(std::move(swatches))
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setFixedHeight(stripHeight);
    // Fixed in both directions, so the layout takes the width from `sizeHint`, which changes with
    // the hover.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(animationDuration);
    m_animation->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_growth = value.toDouble();
        update();
    });
    ControlStyle::followTheme(this);
}

QString PaletteStrip::hexCode(const ColorPalette::Swatch& swatch)
{
    // Each channel is padded to two digits, so 10 gives "0A" and the code always has seven
    // characters.
    return QStringLiteral("#%1%2%3")
        .arg(swatch.red, 2, 16, QLatin1Char('0'))
        .arg(swatch.green, 2, 16, QLatin1Char('0'))
        .arg(swatch.blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString PaletteStrip::tooltip(const ColorPalette::Swatch& swatch)
{
    // `std::clamp` would let NaN through to the rounding, so a share that is not finite counts as
    // 0.
    const double share = std::isfinite(swatch.share) ? std::clamp(swatch.share, 0.0, 1.0) : 0.0;
    return hexCode(swatch) + QStringLiteral(" · ") + QString::number(std::lround(share * 100))
           + QStringLiteral("% · click to copy");
}

void PaletteStrip::copy(const ColorPalette::Swatch& swatch)
{
    const QString code = hexCode(swatch);
    auto* data = new QMimeData;
    data->setText(code);
    Pasteboard::general().setMimeData(data);
    Toasts::shared().show(QStringLiteral("Copied ") + code, QStringLiteral("eyedropper"));
}

QFont PaletteStrip::codeFont() const
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(ControlStyle::themeFontSize() - 1);
    font.setPixelSize(int(std::lround(ControlStyle::themeFontSize() - 1)));
    return font;
}

QSize PaletteStrip::sizeHint() const
{
    const int count = int(m_swatches.size());
    // Five swatches take 5 * 18 + 4 * 5 = 110. A hovered one adds a gap and its code, which
    // `paintEvent` starts at 5 * 23 = 115, so both places must use the same spacing.
    int width = count * cell + std::max(0, count - 1) * spacing;
    if (m_hovered)
        width += spacing + QFontMetrics(codeFont()).horizontalAdvance(hexCode(*m_hovered)) + 1;
    return {width, stripHeight};
}

QRectF PaletteStrip::circle(int index) const
{
    // Index 2 starts its cell at 46; with an inset of 1 the circle lies at x 47, y 7, 16 wide.
    const double left = index * (cell + spacing);
    const double inset = (cell - diameter) / 2.0;
    return QRectF(left + inset, (stripHeight - cell) / 2.0 + inset, diameter, diameter);
}

std::optional<int> PaletteStrip::swatchAt(const QPointF& point) const
{
    for (int index = 0; index < m_swatches.size(); ++index) {
        const QRectF shape = circle(index);
        const QPointF offset = point - shape.center();
        // The reach is 8 + 1 = 9 around the centre, the radius of a fully grown circle. Centres
        // are 23 apart, so no point can match two swatches.
        if (std::hypot(offset.x(), offset.y()) <= shape.width() / 2 + 1)
            return index;
    }
    return std::nullopt;
}

void PaletteStrip::enter(const ColorPalette::Swatch& swatch)
{
    if (m_hovered == swatch)
        return;
    const std::optional<ColorPalette::Swatch> previous = m_hovered;
    m_hovered = swatch;
    hoverChanged(previous);
}

void PaletteStrip::leave(const ColorPalette::Swatch& swatch)
{
    // Only the swatch still hovered lets go: an entry into the next one may come first.
    if (m_hovered != swatch)
        return;
    const std::optional<ColorPalette::Swatch> previous = m_hovered;
    m_hovered.reset();
    hoverChanged(previous);
}

void PaletteStrip::hoverChanged(std::optional<ColorPalette::Swatch> previous)
{
    // The swatch that was hovered, if any, shrinks over the same run in which the new one grows.
    m_shrinking = previous;
    // Starting an animation that is already running does nothing, so it is stopped first to begin
    // again from 0.
    m_animation->stop();
    m_growth = 0;
    m_animation->start();
    // The size hint depends on whether a code is shown and on its text, so the layout has to ask
    // again.
    updateGeometry();
    update();
}

void PaletteStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int index = 0; index < m_swatches.size(); ++index) {
        const ColorPalette::Swatch& swatch = m_swatches.at(index);
        double grown = 0;
        if (m_hovered == swatch)
            grown = m_growth;
        else if (m_shrinking == swatch)
            grown = 1 - m_growth;
        // Halfway through, the hovered circle is 16 + 2 * 0.5 = 17 wide, and so is the one
        // shrinking. Both keep their resting centre, so neighbours do not move.
        const double side = diameter + (hoveredDiameter - diameter) * grown;
        const QPointF centre = circle(index).center();
        const QRectF shape(centre.x() - side / 2, centre.y() - side / 2, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(swatch.red, swatch.green, swatch.blue));
        painter.drawEllipse(shape);
        QPen ring(QColor(Theme::borderStrong), 1);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        // Half a pixel inwards keeps the one-pixel ring inside the edge of the filled circle.
        painter.drawEllipse(shape.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (m_hovered) {
        const double left = m_swatches.size() * (cell + spacing);
        painter.setFont(codeFont());
        QColor colour = Theme::textSecondary;
        // The code fades in as the circle grows.
        colour.setAlphaF(colour.alphaF() * std::clamp(m_growth, 0.0, 1.0));
        painter.setPen(colour);
        painter.drawText(QRectF(left, 0, width() - left, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         hexCode(*m_hovered));
    }
}

void PaletteStrip::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<int> under = swatchAt(event->position());
    if (under)
        enter(m_swatches.at(*under));
    else if (m_hovered)
        leave(*m_hovered);
    setCursor(under ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void PaletteStrip::leaveEvent(QEvent* event)
{
    if (m_hovered)
        leave(*m_hovered);
    QWidget::leaveEvent(event);
}

void PaletteStrip::mousePressEvent(QMouseEvent* event)
{
    // Pressing any other button clears the index, as does a press between the circles.
    m_pressed = event->button() == Qt::LeftButton ? swatchAt(event->position()) : std::nullopt;
    QWidget::mousePressEvent(event);
}

void PaletteStrip::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<int> released = swatchAt(event->position());
    // `m_pressed` is tested by itself because two empty optionals compare equal; a press and
    // release both outside would otherwise dereference nothing. Dragging to another swatch before
    // letting go copies nothing.
    if (event->button() == Qt::LeftButton && m_pressed && released == m_pressed)
        copy(m_swatches.at(*released));
    m_pressed.reset();
    QWidget::mouseReleaseEvent(event);
}

bool PaletteStrip::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const std::optional<int> under = swatchAt(help->pos()))
            QToolTip::showText(help->globalPos(), tooltip(m_swatches.at(*under)), this, circle(*under).toRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
