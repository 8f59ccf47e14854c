#include "platform/media/ImageSource.h"

#include "platform/media/BoundedFile.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

// Thumbnails and pictures decoded for showing need no metadata reader: they
// stay in the program, while the rest of ImageSource is the "exif" engine
// module, opened on first use.

namespace ImageSource {

QImage thumbnail(const QString& path, int maxPixelSize)
{
    BoundedFile file(path, thumbnailReadBudget, thumbnailTimeLimit);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > maxPixelSize)
        reader.setScaledSize(size.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (file.wasStopped())
        return {};   // what was decoded before the limit is not the picture
    return image;
}

std::optional<Decoded> decode(const QString& path, int maxPixelSize, QSize fitWithin)
{
    BoundedFile file(path, thumbnailReadBudget, thumbnailTimeLimit);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&file, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return std::nullopt;
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const int limit = std::max(1, maxPixelSize);
    QSize wanted = stored;
    if (std::max(stored.width(), stored.height()) > limit)
        wanted = stored.scaled(limit, limit, Qt::KeepAspectRatio);
    if (fitWithin.isValid() && !fitWithin.isEmpty()) {
        const QSize room = turned ? fitWithin.transposed() : fitWithin;
        if (wanted.width() > room.width() || wanted.height() > room.height())
            wanted = wanted.scaled(room, Qt::KeepAspectRatio);
    }
    wanted = wanted.expandedTo(QSize(1, 1));
    if (wanted != stored)
        reader.setScaledSize(wanted);
    QImage image = reader.read();
    if (image.isNull() || file.wasStopped())
        return std::nullopt;   // what was decoded before the limit is not the picture
    Decoded decoded;
    decoded.pixelSize = turned ? stored.transposed() : stored;
    decoded.hasAlpha = image.hasAlphaChannel();
    decoded.image = std::move(image);
    return decoded;
}

} // namespace ImageSource
