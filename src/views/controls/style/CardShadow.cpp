#include "views/controls/style/CardShadow.h"

#include "services/themes/Theme.h"
#include "views/controls/style/ControlStyle.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <array>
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
    // The mean of a window is its sum divided by its width: by a multiplication
    // and a shift, which give the quotient exactly for every sum of bytes
    // while 255 · window² < 2³², and cost a fraction of a division.
    const bool multiplies = window < 4096;
    const quint64 reciprocal = (quint64(1) << 32) / quint64(window) + 1;
    const auto mean = [&](int sum) {
        return multiplies ? uchar((quint64(sum) * reciprocal) >> 32) : uchar(sum / window);
    };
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
            at(i) = mean(sum);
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

// The shadow images made lately, for every shadow of the same look and shape.
struct MadeShadow {
    qreal radius;
    qreal opacity;
    qreal blur;
    qreal devicePixelRatio;
    QSize shape;
    QImage image;
};

constexpr size_t madeShadowsKept = 16;

// The widest box a shadow is blurred with at full size; a wider blur is made
// smaller (see `CardShadow::paint`).
constexpr int coarseBoxRadius = 5;

std::vector<MadeShadow>& madeShadows()
{
    static std::vector<MadeShadow> made;
    return made;
}

} // namespace

int CardShadow::reach() const
{
    return 3 * cardShadowBoxRadius(m_blur, 1) + 1;
}

// The shadow of a card is the same all along the middle of each side: the image
// is made for a card only as big as its corners and their blur need, and its
// middle row and column are stretched to the card's size when drawn.
QImage CardShadow::image(QSize card, qreal devicePixelRatio)
{
    const int boxRadius = cardShadowBoxRadius(m_blur, devicePixelRatio);
    const int spread = 3 * boxRadius + 1;
    const int core = 2 * (int(std::ceil(m_radius * devicePixelRatio)) + 2 * spread) + 1;
    const QSize shape(std::min(int(std::ceil(card.width() * devicePixelRatio)), core),
                      std::min(int(std::ceil(card.height() * devicePixelRatio)), core));
    if (shape == m_imageCard && devicePixelRatio == m_imageRatio && !m_image.isNull())
        return m_image;
    std::vector<MadeShadow>& made = madeShadows();
    const auto found = std::find_if(made.begin(), made.end(), [&](const MadeShadow& shadow) {
        return shadow.radius == m_radius && shadow.opacity == m_opacity && shadow.blur == m_blur
               && shadow.devicePixelRatio == devicePixelRatio && shadow.shape == shape;
    });
    if (found != made.end()) {
        m_image = found->image;
        m_imageCard = shape;
        m_imageRatio = devicePixelRatio;
        return m_image;
    }
    const QSize pixels = shape + QSize(2 * spread, 2 * spread);
    QImage alpha(pixels, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(std::lround(255 * m_opacity))));
        painter.drawPath(ControlStyle::continuousRect(QRectF(QPointF(spread, spread), QSizeF(shape)),
                                                      m_radius * devicePixelRatio));
    }
    for (int pass = 0; pass < 3; ++pass) {
        cardShadowBoxBlur(alpha, boxRadius, true);
        cardShadowBoxBlur(alpha, boxRadius, false);
    }
    // Black, premultiplied: each pixel is only its alpha.
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* from = alpha.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            to[x] = QRgb(from[x]) << 24;
    }
    shadow.setOffset(QPoint(spread, spread));
    m_image = shadow;
    m_imageCard = shape;
    m_imageRatio = devicePixelRatio;
    if (made.size() == madeShadowsKept)
        made.erase(made.begin());
    made.push_back({m_radius, m_opacity, m_blur, devicePixelRatio, shape, shadow});
    return shadow;
}

void CardShadow::paint(QPainter& painter, const QRectF& card, qreal screenRatio, std::optional<qreal> opaqueCardRadius)
{
    const QSize size = card.size().toSize();
    if (size.isEmpty())
        return;
    // A wide blur leaves no detail finer than a few of its pixels: it is made
    // at a fraction of the screen's pixels (a sixteenth of the work at a
    // quarter) and drawn enlarged, smoothly.
    const int scale = std::max(1, cardShadowBoxRadius(m_blur, screenRatio) / coarseBoxRadius);
    const qreal devicePixelRatio = screenRatio / scale;
    const QImage shadow = image(size, devicePixelRatio);
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    if (scale > 1)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal spread = shadow.offset().x() / devicePixelRatio;
    const QRectF target = card.adjusted(-spread, -spread, spread, spread).translated(0, m_offset);
    // Three spans each way: the near side, the middle pixel stretched, the far side.
    struct Span {
        qreal at, length;     // where it is drawn
        int pixel, pixels;    // what of the image
    };
    const auto spans = [devicePixelRatio](int pixels, qreal at, qreal length) {
        const int nearSide = pixels / 2;
        const int farSide = pixels - nearSide - 1;
        const qreal nearLength = nearSide / devicePixelRatio;
        const qreal farLength = farSide / devicePixelRatio;
        return std::array<Span, 3>{{
            {at, nearLength, 0, nearSide},
            {at + nearLength, length - nearLength - farLength, nearSide, 1},
            {at + length - farLength, farLength, nearSide + 1, farSide},
        }};
    };
    // The stretched middle lies under the card: an opaque card drawn next
    // covers it whole, which is most of the shadow's pixels. Of the rest, the
    // pixels the card covers whole are clipped away: enlarging the image
    // smoothly is the costly part of drawing it.
    const auto [across, down]
        = opaqueCardRadius ? ControlStyle::solidBands(card, *opaqueCardRadius) : std::pair<QRectF, QRectF>();
    const auto covered = [&](const QRectF& area) {
        return !across.isEmpty() && (across.contains(area) || down.contains(area));
    };
    const bool clips = !across.isEmpty() || !down.isEmpty();
    if (clips) {
        // Whole pixels only: a pixel the band covers in part keeps its shadow.
        const auto inner = [](const QRectF& band) {
            if (band.isEmpty())
                return QRect();
            const QPoint topLeft(int(std::ceil(band.left())), int(std::ceil(band.top())));
            const QPoint end(int(std::floor(band.right())), int(std::floor(band.bottom())));
            return QRect(topLeft, end - QPoint(1, 1));
        };
        painter.save();
        painter.setClipRegion(QRegion(target.toAlignedRect()).subtracted(QRegion(inner(across)).united(inner(down))),
                              Qt::IntersectClip);
    }
    for (const Span& row : spans(shadow.height(), target.top(), target.height())) {
        for (const Span& column : spans(shadow.width(), target.left(), target.width())) {
            const QRectF area(column.at, row.at, column.length, row.length);
            if (row.length > 0 && column.length > 0 && row.pixels > 0 && column.pixels > 0 && !covered(area))
                painter.drawImage(area, shadow, QRectF(column.pixel, row.pixel, column.pixels, row.pixels));
        }
    }
    if (clips)
        painter.restore();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void paintDimmedCard(QPainter& painter, const QRect& area, qreal dim, CardShadow& shadow, const QRectF& card,
                     qreal radius, qreal devicePixelRatio)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, QColor(0, 0, 0, qRound(255 * dim)));
    const QColor fill = Theme::elevated;
    shadow.paint(painter, card, devicePixelRatio, fill.alpha() == 255 ? std::optional(radius) : std::nullopt);
    ControlStyle::fillShape(painter, card, radius, fill);
    ControlStyle::strokeInside(painter, card, radius, Theme::borderStrong);
}
