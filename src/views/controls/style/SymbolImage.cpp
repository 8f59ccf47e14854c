#include "views/controls/style/SymbolImage.h"

#include "support/Symbols.h"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <cmath>

namespace SymbolImage {

QImage render(const QString& name, int pixels, const QColor& color)
{
    QImage image(std::max(pixels, 1), std::max(pixels, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QString path = Symbols::resourcePath(name);
    if (path.isEmpty())
        return image;
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, image.width(), image.height()));
    // Phosphor draws in "currentColor": recolour whatever was drawn.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

QPixmap pixmap(const QString& name, qreal points, const QColor& color, qreal devicePixelRatio)
{
    const int pixels = int(std::lround(points * devicePixelRatio));
    const QString key = QStringLiteral("symbol:%1:%2:%3").arg(name).arg(pixels).arg(color.rgba(), 8, 16);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QPixmap result = QPixmap::fromImage(render(name, pixels, color));
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

} // namespace SymbolImage
