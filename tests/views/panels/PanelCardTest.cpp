// The panel kit's card: what a repaint of part of the panel draws.
#include "views/panels/PanelCard.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The panel as drawn into an image of its size: whole, or only `region` of it
// (as when part of the window below changes), on the same background.
QImage drawn(PanelCard& panel, const QRegion& region)
{
    QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    panel.render(&image, region.boundingRect().topLeft(), region);
    return image;
}

// The largest difference of a colour channel between the images in `area`.
int difference(const QImage& a, const QImage& b, const QRect& area)
{
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace

// Far from the card only the dimmed layer shows; near it, its shadow too; on
// its edge, its outline: each drawn alone is what the whole panel's drawing
// has there.
TEST(PanelCard, ARepaintOfPartOfThePanelDrawsWhatTheWholeDrawingHasThere)
{
    QWidget host;
    host.resize(800, 500);
    PanelCard panel({}, {.size = [](QSize) { return QSize(240, 160); }, .heightMargin = 0, .top = std::nullopt}, {},
                    &host);
    host.show();
    const QRect card = panel.cardRect();
    ASSERT_EQ(card, QRect(280, 170, 240, 160));

    const QImage whole = drawn(panel, panel.rect());
    const QRect far(0, 0, 40, 500);
    const QRect nearCard(card.left() - 24, card.top(), 16, card.height());
    const QRect below(card.left(), card.bottom() + 4, card.width(), 12);
    const QRect acrossEdge(card.left() - 6, card.top() + 20, 12, 40);
    for (const QRect& area : {far, nearCard, below, acrossEdge}) {
        const QImage part = drawn(panel, area);
        EXPECT_EQ(difference(whole, part, area), 0) << area.x() << "," << area.y();
    }
    // The shadow is there beside the card and below it: darker than the dimmed layer alone.
    EXPECT_LT(qGray(whole.pixel(card.left() - 4, card.center().y())), qGray(whole.pixel(10, 10)));
    EXPECT_LT(qGray(whole.pixel(card.center().x(), card.bottom() + 8)), qGray(whole.pixel(10, 10)));
}
