/*
 * Decodes pictures at a chosen size and encodes them into new files. `write` splits by format:
 * HEIC and AVIF are encoded in memory with their metadata, while other formats go through Qt's
 * writer and get their metadata once the file is complete. Both ways end in `writeNew`, which
 * creates the file exclusively and cleans up after a failure. The small helpers at the end give
 * callers temporary names and lengths that fit these functions.
 */
#include "services/images/PictureIO.h"

#include "platform/media/ImageFileReader.h"

#include "platform/media/HeifFile.h"
#include "platform/media/ImageSource.h"
#include "support/Paths.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <functional>

namespace PictureIO {

std::optional<QSize> storedSize(const QString& path)
{
    ImageFileReader reader(path);
    if (!reader->canRead())
        return std::nullopt;
    const QSize size = reader->size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return size;
}

QImage readScaled(const QString& path, int longest)
{
    ImageFileReader file(path);
    QImageReader& reader = *file;
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return {};
    // The size is the one before turning upright; a quarter turn swaps the sides but leaves the
    // longer one the same, so the factor holds either way.
    const int storedLongest = std::max(stored.width(), stored.height());
    QSize wanted = stored;
    if (longest != storedLongest) {
        const double factor = double(longest) / storedLongest;
        // 4000 × 3000 at a longest side of 1000 gives 1000 × 750. With 5000 × 3 at 100 the short
        // side would round to 0, so it is raised to 1.
        wanted = QSize(std::max(1, int(std::lround(stored.width() * factor))),
                       std::max(1, int(std::lround(stored.height() * factor))));
    }
    return ImageSource::readScaled(reader, wanted);
}

namespace {

std::optional<HeifFile::Encoding> heifEncoding(const QByteArray& format)
{
    if (format == "heic")
        return HeifFile::Encoding::heic;
    if (format == "avif")
        return HeifFile::Encoding::avif;
    return std::nullopt;
}

// The bytes into a new file at `path`: exclusively, so a name someone else
// took meanwhile is never written over; nothing is left after a failure.
bool writeNew(const QString& path, const std::function<bool(QIODevice&)>& fill)
{
    QFile file(path);
    // When the name is taken the open fails and returns without removing anything, since that file
    // belongs to someone else.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = fill(file);
    // Bytes can stay buffered until the close, so the error state is read after it.
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        QFile::remove(path);
        return false;
    }
    return true;
}

} // namespace

bool canWrite(const QByteArray& format)
{
    // Asked of Qt once and kept. The comparison is exact, so formats must come in lowercase.
    static const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    return heifEncoding(format) || writable.contains(format);
}

bool write(const QImage& image, const QString& path, const QByteArray& format, int quality,
           const QString& metadataSource, bool keepResolution)
{
    if (const std::optional<HeifFile::Encoding> encoding = heifEncoding(format)) {
        ImageSource::CarriedMetadata carried;
        // When the metadata cannot be read, the empty default stays and the picture is written
        // without it.
        if (!metadataSource.isEmpty())
            carried = ImageSource::carriedMetadata(metadataSource, keepResolution).value_or(carried);
        const QByteArray bytes = HeifFile::encode(image, *encoding, quality, carried.exif, carried.xmp);
        return !bytes.isEmpty()
               && writeNew(path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); });
    }
    QImage picture = image;
    if (picture.hasAlphaChannel() && (format == "jpeg" || format == "jpg")) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        // Both images need the same ratio, or the picture would be drawn at another scale and not
        // cover the white surface pixel for pixel.
        flat.setDevicePixelRatio(picture.devicePixelRatio());
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = flat;
    }
    const bool written = writeNew(path, [&](QIODevice& file) {
        // The writer gets a device and no file name, so it has no extension to go by and the
        // format must be given.
        QImageWriter writer(&file, format);
        // PNG is lossless: Qt's writer would take the quality for a zlib level
        // (90 and up: none at all), so PNG keeps the library's own level.
        if (format != "png")
            writer.setQuality(quality);
        return writer.write(picture);
    });
    // Needs the finished, closed file. Its outcome does not change the returned value, which
    // speaks for the pixels only.
    if (written && !metadataSource.isEmpty())
        ImageSource::copyMetadata(metadataSource, path, keepResolution);
    return written;
}

QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString hiddenTemporary(const QString& destination)
{
    // The same folder as the destination, so that moving the file into place is a rename within
    // one folder.
    return Paths::appending(Paths::parent(destination),
                            u'.' + newUUID() + u'-' + Paths::fileName(destination));
}

int scaledLength(double longest, double factor)
{
    // 1001 × 0.5 is 500.5 and gives 501; 3 × 0.1 gives 0, raised to 1.
    return std::max(1, int(std::lround(longest * factor)));
}

} // namespace PictureIO
