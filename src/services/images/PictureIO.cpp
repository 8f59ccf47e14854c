#include "services/images/PictureIO.h"

#include "support/Paths.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace PictureIO {

std::optional<QSize> storedSize(const QString& path)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return std::nullopt;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return size;
}

QImage readScaled(const QString& path, int longest)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return {};
    const int storedLongest = std::max(stored.width(), stored.height());
    if (longest != storedLongest) {
        // Plugins that can (JPEG) decode straight at the smaller size.
        const double factor = double(longest) / storedLongest;
        reader.setScaledSize(QSize(std::max(1, int(std::lround(stored.width() * factor))),
                                   std::max(1, int(std::lround(stored.height() * factor)))));
    }
    return reader.read();
}

bool write(const QImage& image, const QString& path, const QByteArray& format, int quality)
{
    QImage picture = image;
    if (picture.hasAlphaChannel() && (format == "jpeg" || format == "jpg")) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.setDevicePixelRatio(picture.devicePixelRatio());
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = flat;
    }
    QFile file(path);
    // Exclusively: a name someone else took meanwhile is never written over.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    const bool written = writer.write(picture);
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        QFile::remove(path);
        return false;
    }
    return true;
}

QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString hiddenTemporary(const QString& destination)
{
    return Paths::appending(Paths::parent(destination),
                            u'.' + newUUID() + u'-' + Paths::fileName(destination));
}

int scaledLength(double longest, double factor)
{
    return std::max(1, int(std::lround(longest * factor)));
}

} // namespace PictureIO
