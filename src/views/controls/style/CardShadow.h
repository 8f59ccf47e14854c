#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <optional>

class QPainter;

// The soft shadow under a card (popovers, dialogs, toasts, the progress
// card): black at `opacity` in the card's rounded shape, blurred by `blur`
// and moved `offset` down. Drawn outside the card, so its widget leaves a
// margin of `reach()` for it. Keeps the last image for reuse, and the images
// made lately are shared by all shadows: a card made anew at every opening
// (a panel, a dialog) blurs its shadow once. Main thread.
class CardShadow {
public:
    CardShadow(qreal radius, qreal opacity, qreal blur, qreal offset)
        : m_radius(radius), m_opacity(opacity), m_blur(blur), m_offset(offset)
    {
    }

    // How far the shadow reaches beyond the card's edges (below: plus the offset).
    int reach() const;

    // Draws the shadow of a card at `card` (in the painter's coordinates).
    // When the caller fills the card's shape (of `opaqueCardRadius`) with an
    // opaque colour next, what that fill covers whole is left undrawn.
    void paint(QPainter& painter, const QRectF& card, qreal screenRatio,
               std::optional<qreal> opaqueCardRadius = std::nullopt);

private:
    QImage image(QSize card, qreal devicePixelRatio);

    qreal m_radius;
    qreal m_opacity;
    qreal m_blur;
    qreal m_offset;
    QImage m_image;
    QSize m_imageCard;
    qreal m_imageRatio = 0;
};

// A modal card over its widget: `area` dimmed by black at `dim`, then the
// card with its shadow, filled with the theme's elevated colour and outlined
// with its strong border.
void paintDimmedCard(QPainter& painter, const QRect& area, qreal dim, CardShadow& shadow, const QRectF& card,
                     qreal radius, qreal devicePixelRatio);
