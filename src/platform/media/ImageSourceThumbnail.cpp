#include "platform/media/ImageSource.h"

#include "platform/media/BoundedFile.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <vector>

// Thumbnails and pictures decoded for showing need no metadata reader: they
// stay in the program, while the rest of ImageSource is the "exif" engine
// module, opened on first use.

namespace {

bool isBilevel(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
}

// A two-colour picture (one bit a pixel: scans, line art, faxes) brought down
// to `size` by averaging the area each pixel covers. The decoders scale such
// a picture by keeping one of its two colours for each pixel, which turns
// text, hatching and dithering into black-and-white noise; the average gives
// the shade the eye sees. One row of sums at a time, never the picture in
// full colour.
QImage averaged(const QImage& image, QSize size)
{
    const int width = image.width();
    const int height = image.height();
    const int columns = std::max(1, std::min(size.width(), width));
    const int rows = std::max(1, std::min(size.height(), height));
    const bool lsb = image.format() == QImage::Format_MonoLSB;
    // Qt's own reading of a missing colour: 0 black, 1 white.
    const QRgb zero = qPremultiply(image.colorCount() > 0 ? image.color(0) : qRgb(0, 0, 0));
    const QRgb one = qPremultiply(image.colorCount() > 1 ? image.color(1) : qRgb(255, 255, 255));
    const bool opaque = qAlpha(zero) == 255 && qAlpha(one) == 255;
    QImage result(columns, rows, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};
    std::vector<int> columnOf(static_cast<size_t>(width));
    std::vector<qint64> count(size_t(columns), 0);
    for (int x = 0; x < width; ++x) {
        columnOf[size_t(x)] = int(qint64(x) * columns / width);
        ++count[size_t(columnOf[size_t(x)])];
    }
    std::vector<qint64> ones(size_t(columns), 0);
    const auto mix = [](int a, int b, qint64 of, qint64 all) { return int((a * (all - of) + b * of + all / 2) / all); };
    int row = 0;
    int rowsIn = 0;
    const auto flush = [&] {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(row));
        for (int column = 0; column < columns; ++column) {
            const qint64 all = count[size_t(column)] * rowsIn;
            const qint64 of = ones[size_t(column)];
            line[column] = qRgba(mix(qRed(zero), qRed(one), of, all), mix(qGreen(zero), qGreen(one), of, all),
                                 mix(qBlue(zero), qBlue(one), of, all), mix(qAlpha(zero), qAlpha(one), of, all));
        }
        std::fill(ones.begin(), ones.end(), 0);
        rowsIn = 0;
    };
    for (int y = 0; y < height; ++y) {
        const int target = int(qint64(y) * rows / height);
        if (target != row) {
            flush();
            row = target;
        }
        const uchar* bits = image.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const int bit = lsb ? (bits[x >> 3] >> (x & 7)) & 1 : (bits[x >> 3] >> (7 - (x & 7))) & 1;
            ones[size_t(columnOf[size_t(x)])] += bit;
        }
        ++rowsIn;
    }
    flush();
    return result;
}

// Reads the picture, brought down to `wanted` (in the file's own orientation)
// when that is smaller: by the decoder, or, for a two-colour picture, by
// averaging once it is read.
QImage readScaled(QImageReader& reader, QSize stored, QSize wanted)
{
    const bool bilevel = isBilevel(reader.imageFormat());
    if (wanted != stored && !bilevel)
        reader.setScaledSize(wanted);
    QImage image = reader.read();
    if (image.isNull() || !bilevel || wanted == stored)
        return image;
    // The reader has turned the picture upright.
    const QSize upright = image.size() == stored ? wanted : wanted.transposed();
    if (image.size() == upright)
        return image;
    return isBilevel(image.format()) ? averaged(image, upright)
                                     : image.scaled(upright, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

namespace ImageSource {

QImage thumbnail(const QString& path, int maxPixelSize)
{
    BoundedFile file(path, thumbnailReadBudget, thumbnailTimeLimit);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    QSize wanted = size;
    if (size.isValid() && std::max(size.width(), size.height()) > maxPixelSize)
        wanted = size.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage image = readScaled(reader, size, wanted);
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
    QImage image = readScaled(reader, stored, wanted);
    if (image.isNull() || file.wasStopped())
        return std::nullopt;   // what was decoded before the limit is not the picture
    Decoded decoded;
    decoded.pixelSize = turned ? stored.transposed() : stored;
    decoded.hasAlpha = image.hasAlphaChannel();
    decoded.image = std::move(image);
    return decoded;
}

} // namespace ImageSource
