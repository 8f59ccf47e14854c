#include "views/controls/CardShadow.h"

#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"

#include <QPainter>
#include <cmath>
#include <vector>

namespace {

// One pass of a box blur of `radius` over the alpha bytes of `image`, along
// rows (`horizontal`) or columns.
void cardShadowBoxBlur(QImage& image, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    std::vector<int> source(size_t(length), 0);
    const int window = 2 * radius + 1;
    // The bytes are reached directly: scanLine() per pixel would check the
    // image for sharing at every step.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const qsizetype step = horizontal ? 1 : stride;
    for (int line = 0; line < lines; ++line) {
        uchar* const first = horizontal ? bits + line * stride : bits + line;
        auto at = [first, step](int i) -> uchar& { return first[i * step]; };
        for (int i = 0; i < length; ++i)
            source[size_t(i)] = at(i);
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? source[size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            at(i) = uchar(sum / window);
            const int out = i - radius;
            const int in = i + radius + 1;
            sum -= (out >= 0) ? source[size_t(out)] : 0;
            sum += (in < length) ? source[size_t(in)] : 0;
        }
    }
}

// The box radius whose three passes come close to a Gaussian of this blur radius
// (a deviation of about half of it).
int cardShadowBoxRadius(qreal blur, qreal devicePixelRatio)
{
    const qreal sigma = blur / 2 * devicePixelRatio;
    return std::max(1, int(std::lround((std::sqrt(12 * sigma * sigma / 3 + 1) - 1) / 2)));
}

} // namespace

int CardShadow::reach() const
{
    return 3 * cardShadowBoxRadius(m_blur, 1) + 1;
}

QImage CardShadow::image(QSize card, qreal devicePixelRatio)
{
    if (card == m_imageCard && devicePixelRatio == m_imageRatio && !m_image.isNull())
        return m_image;
    const int boxRadius = cardShadowBoxRadius(m_blur, devicePixelRatio);
    const int spread = 3 * boxRadius + 1;
    const QSize pixels(int(std::ceil(card.width() * devicePixelRatio)) + 2 * spread,
                       int(std::ceil(card.height() * devicePixelRatio)) + 2 * spread);
    QImage alpha(pixels, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(std::lround(255 * m_opacity))));
        painter.drawPath(ControlStyle::continuousRect(
            QRectF(spread, spread, card.width() * devicePixelRatio, card.height() * devicePixelRatio),
            m_radius * devicePixelRatio));
    }
    for (int pass = 0; pass < 3; ++pass) {
        cardShadowBoxBlur(alpha, boxRadius, true);
        cardShadowBoxBlur(alpha, boxRadius, false);
    }
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::black);
    {
        QPainter painter(&shadow);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, alpha);
    }
    shadow.setDevicePixelRatio(devicePixelRatio);
    shadow.setOffset(QPoint(spread, spread));
    m_image = shadow;
    m_imageCard = card;
    m_imageRatio = devicePixelRatio;
    return shadow;
}

void CardShadow::paint(QPainter& painter, const QRectF& card, qreal devicePixelRatio)
{
    const QSize size = card.size().toSize();
    if (size.isEmpty())
        return;
    const QImage shadow = image(size, devicePixelRatio);
    const QPointF spread = QPointF(shadow.offset()) / devicePixelRatio;
    painter.drawImage(card.topLeft() - spread + QPointF(0, m_offset), shadow);
}

void paintDimmedCard(QPainter& painter, const QRect& area, qreal dim, CardShadow& shadow, const QRectF& card,
                     qreal radius, qreal devicePixelRatio)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, QColor(0, 0, 0, qRound(255 * dim)));
    shadow.paint(painter, card, devicePixelRatio);
    ControlStyle::fillShape(painter, card, radius, Theme::elevated);
    ControlStyle::strokeInside(painter, card, radius, Theme::borderStrong);
}
