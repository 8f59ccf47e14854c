#include "views/controls/style/CardShadow.h"

#include "views/controls/style/ControlStyle.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace {

// The shadow of a card drawn on a transparent image, the card itself left out.
QImage shadowOf(const QRectF& card, qreal devicePixelRatio, CardShadow shadow = CardShadow(12, 0.3, 24, 4))
{
    const QSize size = (card.size() + QSizeF(200, 200)).toSize() * devicePixelRatio;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    shadow.paint(painter, card, devicePixelRatio);
    return image;
}

int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

// A big card's shadow is made from a small image whose middle is stretched:
// the result must be the same all along each side, fade outwards without a
// seam, and a card of any size (even smaller than the corners) gets one.
// A wide blur is made from a smaller image: it too fades in small steps.
TEST(CardShadow, IsEvenAlongEachSideAndFadesWithoutSeams)
{
    for (const auto& [ratio, look] : {std::pair{1.0, CardShadow(12, 0.3, 24, 4)}, std::pair{2.0, CardShadow(12, 0.3, 24, 4)},
                                      std::pair{1.0, CardShadow(16, 0.3, 44, 18)}}) {
        SCOPED_TRACE(ratio);
        const QRectF card(100, 100, 500, 300);
        const QImage image = shadowOf(card, ratio, look);
        const auto px = [ratio](qreal logical) { return int(logical * ratio); };
        // Below the card, a third and two thirds along, and halfway: the same.
        for (int below = 1; below < 30; below += 3) {
            const int y = px(card.bottom() + below);
            const int middle = alphaAt(image, px(card.center().x()), y);
            EXPECT_EQ(alphaAt(image, px(card.left() + 150), y), middle) << below;
            EXPECT_EQ(alphaAt(image, px(card.left() + 350), y), middle) << below;
        }
        // Outwards from each side's middle and from a corner, the shadow only fades.
        const struct {
            QPointF from;
            QPointF step;
        } rays[] = {
            {{card.center().x(), card.bottom()}, {0, 1}},
            {{card.center().x(), card.top()}, {0, -1}},
            {{card.left(), card.center().y()}, {-1, 0}},
            {{card.right(), card.center().y()}, {1, 0}},
            {card.bottomRight(), {1, 1}},
        };
        for (const auto& ray : rays) {
            int last = 256;
            for (int i = 1; i < 60; ++i) {
                const QPointF at = ray.from + ray.step * i;
                const int alpha = alphaAt(image, px(at.x()), px(at.y()));
                EXPECT_LE(alpha, last) << at.x() << "," << at.y();
                if (i > 1) {
                    EXPECT_LE(last - alpha, 4) << at.x() << "," << at.y();
                }
                last = alpha;
            }
        }
        EXPECT_GT(alphaAt(image, px(card.center().x()), px(card.bottom() + 2)), 0);
        EXPECT_EQ(alphaAt(image, 0, 0), 0);
    }
    const QImage tiny = shadowOf(QRectF(100, 100, 10, 6), 1);
    EXPECT_GT(alphaAt(tiny, 105, 110), 0);
}

// Shadows share the images they make: one of another look, shape or pixel
// ratio never gets an image made for a different one.
TEST(CardShadow, SharesItsImageOnlyWithShadowsOfTheSameLook)
{
    const QRectF card(100, 100, 500, 300);
    const QImage first = shadowOf(card, 1);
    EXPECT_EQ(shadowOf(card, 1), first);
    const int below = alphaAt(first, 350, int(card.bottom()) + 8);
    EXPECT_LT(alphaAt(shadowOf(card, 1, CardShadow(12, 0.1, 24, 4)), 350, int(card.bottom()) + 8), below);
    EXPECT_LT(alphaAt(shadowOf(card, 1, CardShadow(12, 0.3, 4, 4)), 350, int(card.bottom()) + 20),
              alphaAt(first, 350, int(card.bottom()) + 20));
    EXPECT_EQ(shadowOf(card, 1), first);
    // A card smaller than the corners' image gets its own, not the big card's.
    const QImage small = shadowOf(QRectF(100, 100, 10, 6), 1);
    EXPECT_EQ(alphaAt(small, 300, 250), 0);
    EXPECT_GT(alphaAt(small, 105, 110), 0);
}

// Under an opaque card the shadow's stretched middle is left undrawn: the
// card then looks the same to the pixel.
TEST(CardShadow, UnderAnOpaqueCardLeavesOutOnlyWhatTheCardCovers)
{
    const struct {
        QRectF card;
        qreal ratio;
        CardShadow look;
        qreal radius;
    } cases[] = {
        {QRectF(100, 100, 480, 320), 1, CardShadow(14, 0.3, 30, 10), 14},
        {QRectF(100.5, 90.25, 300, 200), 2, CardShadow(12, 0.3, 24, 4), 12},
        {QRectF(100, 100, 600, 260), 1, CardShadow(16, 0.3, 44, 18), 16},
        {QRectF(100, 100, 40, 24), 1, CardShadow(12, 0.3, 24, 4), 12},   // smaller than the corners
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card.width());
        const auto draw = [&](std::optional<qreal> opaqueCardRadius, bool withCard) {
            const QSize size = QSizeF(c.card.right() + 150, c.card.bottom() + 150).toSize() * c.ratio;
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(QColor(240, 240, 240));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            CardShadow shadow = c.look;
            shadow.paint(painter, c.card, c.ratio, opaqueCardRadius);
            if (withCard)
                ControlStyle::fillShape(painter, c.card, c.radius, QColor(250, 250, 250));
            return image;
        };
        EXPECT_EQ(draw(c.radius, true), draw(std::nullopt, true));
        if (c.card.width() > 100) {
            // Without the card: inside it, more is left as it was.
            const auto untouched = [&](const QImage& image) {
                int count = 0;
                const QRect inside = QRectF(c.card.topLeft() * c.ratio, c.card.size() * c.ratio).toRect();
                for (int y = inside.top(); y <= inside.bottom(); ++y)
                    for (int x = inside.left(); x <= inside.right(); ++x)
                        count += image.pixelColor(x, y) == QColor(240, 240, 240);
                return count;
            };
            EXPECT_GT(untouched(draw(c.radius, false)), untouched(draw(std::nullopt, false)) + 100);
        }
    }
}

} // namespace
