#include "views/controls/PopupChrome.h"

#include "services/themes/Theme.h"
#include "views/controls/ControlStyle.h"

#include <QPainter>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

namespace {

// One pass of a box blur of `radius` over the alpha bytes of `image`, along
// rows (`horizontal`) or columns.
void popupShadowBoxBlur(QImage& image, int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    std::vector<int> source(size_t(length), 0);
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> uchar& {
            return horizontal ? image.scanLine(line)[i] : image.scanLine(i)[line];
        };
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

} // namespace

PopupChrome::PopupChrome(QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ControlStyle::followTheme(this, [this] { update(); });
    if (content)
        setContent(content);
}

void PopupChrome::setContent(QWidget* content)
{
    if (content == m_content)
        return;
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        content->setParent(this);
        layout()->addWidget(content);
        content->show();
    }
}

QRect PopupChrome::cardRect() const
{
    return rect().adjusted(margin, margin, -margin, -margin);
}

QImage PopupChrome::shadowImage(QSize card, qreal devicePixelRatio)
{
    if (card == m_shadowCard && devicePixelRatio == m_shadowRatio && !m_shadow.isNull())
        return m_shadow;
    // A Gaussian of this blur radius has a deviation of about half of it;
    // three box blurs of the matching width come close to it.
    const qreal sigma = shadowBlur / 2 * devicePixelRatio;
    const int boxRadius = std::max(1, int(std::lround((std::sqrt(12 * sigma * sigma / 3 + 1) - 1) / 2)));
    const int spread = 3 * boxRadius + 1;
    const QSize pixels(int(std::ceil(card.width() * devicePixelRatio)) + 2 * spread,
                       int(std::ceil(card.height() * devicePixelRatio)) + 2 * spread);
    QImage alpha(pixels, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(std::lround(255 * shadowOpacity))));
        painter.drawPath(ControlStyle::continuousRect(
            QRectF(spread, spread, card.width() * devicePixelRatio, card.height() * devicePixelRatio),
            radius * devicePixelRatio));
    }
    for (int pass = 0; pass < 3; ++pass) {
        popupShadowBoxBlur(alpha, boxRadius, true);
        popupShadowBoxBlur(alpha, boxRadius, false);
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
    m_shadow = shadow;
    m_shadowCard = card;
    m_shadowRatio = devicePixelRatio;
    return shadow;
}

void PopupChrome::paintEvent(QPaintEvent*)
{
    const QRect card = cardRect();
    if (card.isEmpty())
        return;
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    const QImage shadow = shadowImage(card.size(), ratio);
    const QPointF spread = QPointF(shadow.offset()) / ratio;
    painter.drawImage(QPointF(card.topLeft()) - spread + QPointF(0, shadowOffset), shadow);
    ControlStyle::fillShape(painter, card, radius, Theme::elevated);
    ControlStyle::strokeInside(painter, card, radius, Theme::borderStrong);
}
