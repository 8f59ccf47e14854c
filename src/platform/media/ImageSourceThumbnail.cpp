#include "platform/media/ImageSource.h"

#include "platform/media/BoundedFile.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <vector>

// Thumbnails and pictures decoded for showing need no metadata reader: they
// stay in the program, while the rest of ImageSource is the "exif" engine
// module, opened on first use.

namespace {

bool isIndexed(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

// Whether pixels of `format` carry an opacity; true for a format the reader
// names but Qt doesn't know (a broken file's handler may give any number).
bool carriesAlpha(QImage::Format format)
{
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return true;
    return QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::UsesAlpha;
}

// The premultiplied colour of each index of a palette picture, as Qt's own
// conversion to full colour reads it (a missing colour included), taken
// from that conversion itself.
std::array<QRgb, 256> premultipliedPalette(const QImage& image)
{
    const bool eight = image.format() == QImage::Format_Indexed8;
    QImage indices(eight ? 256 : 2, 1, image.format());
    indices.setColorTable(image.colorTable());
    uchar* bits = indices.scanLine(0);
    if (eight) {
        for (int index = 0; index < 256; ++index)
            bits[index] = uchar(index);
    } else {
        bits[0] = image.format() == QImage::Format_MonoLSB ? 0x02 : 0x40; // pixel 0 index 0, pixel 1 index 1
    }
    const QImage colours = indices.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto* converted = reinterpret_cast<const QRgb*>(colours.constScanLine(0));
    std::array<QRgb, 256> palette{};
    for (int index = 0; index < indices.width(); ++index)
        palette[size_t(index)] = converted[index];
    return palette;
}

// Where each source pixel along one side goes when `from` pixels become
// `to` (no more than `from`): the whole pixel covers `to` units, each target
// pixel `from` units, so a source pixel falls into one target pixel or is
// split between two.
struct Span {
    int first = 0;     // the target pixel it starts in
    qint64 inFirst = 0; // of its `to` units, how many lie there; the rest in the next
};

std::vector<Span> spans(int from, int to)
{
    std::vector<Span> result(static_cast<size_t>(from));
    for (int x = 0; x < from; ++x) {
        const qint64 start = qint64(x) * to;
        const int first = int(start / from);
        const qint64 boundary = qint64(first + 1) * from;
        result[size_t(x)] = {first, std::min<qint64>(to, boundary - start)};
    }
    return result;
}

// A picture brought down to `size` by averaging the area each target pixel
// covers, in premultiplied colour, as a smooth resize of the picture in full
// colour would: a palette picture (one bit a pixel: scans, line art, faxes;
// or eight: icons, screenshots, GIF-like art), whose palette colours are
// averaged one row of sums at a time, never the whole picture in full
// colour; or one in premultiplied full colour. The decoders scale a palette
// picture by keeping one palette colour for each pixel (two-colour text and
// dithering turn into noise, translucent colours into opaque ones); the
// average gives the shade the eye sees. Both forms of one picture give the
// same pixels.
QImage averaged(const QImage& image, QSize size)
{
    const int width = image.width();
    const int height = image.height();
    const int columns = std::clamp(size.width(), 1, width);
    const int rows = std::clamp(size.height(), 1, height);
    const QImage::Format format = image.format();
    const bool indexed = isIndexed(format);
    const std::array<QRgb, 256> palette = indexed ? premultipliedPalette(image) : std::array<QRgb, 256>{};
    const int used = format == QImage::Format_Indexed8 ? 256 : 2;
    const bool opaque = indexed ? std::all_of(palette.begin(), palette.begin() + used, [](QRgb colour) { return qAlpha(colour) == 255; })
                                : !image.hasAlphaChannel();
    QImage result(columns, rows, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};
    const std::vector<Span> across = spans(width, columns);
    const std::vector<Span> down = spans(height, rows);

    // Channel sums, blue green red alpha, of one source row and of the target
    // row being filled and the next one.
    std::vector<qint64> line(size_t(columns) * 4);
    std::vector<qint64> current(size_t(columns) * 4, 0);
    std::vector<qint64> next(size_t(columns) * 4, 0);
    const qint64 whole = qint64(width) * height; // the units of one target pixel
    const auto add = [](qint64* sums, QRgb colour, qint64 weight) {
        sums[0] += weight * qBlue(colour);
        sums[1] += weight * qGreen(colour);
        sums[2] += weight * qRed(colour);
        sums[3] += weight * qAlpha(colour);
    };
    const auto store = [&](int row) {
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(row));
        for (int column = 0; column < columns; ++column) {
            const qint64* sums = &current[size_t(column) * 4];
            const auto mean = [whole](qint64 sum) { return int((sum + whole / 2) / whole); };
            out[column] = qRgba(mean(sums[2]), mean(sums[1]), mean(sums[0]), opaque ? 255 : mean(sums[3]));
        }
    };
    int row = 0;
    for (int y = 0; y < height; ++y) {
        std::fill(line.begin(), line.end(), 0);
        const uchar* bits = image.constScanLine(y);
        const auto* pixels = reinterpret_cast<const QRgb*>(bits);
        for (int x = 0; x < width; ++x) {
            QRgb colour = 0;
            if (!indexed)
                colour = pixels[x];
            else if (format == QImage::Format_Indexed8)
                colour = palette[bits[x]];
            else if (format == QImage::Format_MonoLSB)
                colour = palette[(bits[x >> 3] >> (x & 7)) & 1];
            else
                colour = palette[(bits[x >> 3] >> (7 - (x & 7))) & 1];
            const Span span = across[size_t(x)];
            add(&line[size_t(span.first) * 4], colour, span.inFirst);
            if (span.inFirst < columns)
                add(&line[size_t(span.first + 1) * 4], colour, columns - span.inFirst);
        }
        const Span span = down[size_t(y)];
        while (row < span.first) {
            store(row++);
            current.swap(next);
            std::fill(next.begin(), next.end(), 0);
        }
        for (size_t k = 0; k < line.size(); ++k) {
            current[k] += line[k] * span.inFirst;
            if (span.inFirst < rows)
                next[k] += line[k] * (rows - span.inFirst);
        }
    }
    while (row < rows) {
        store(row++);
        current.swap(next);
        std::fill(next.begin(), next.end(), 0);
    }
    return result;
}

} // namespace

QImage ImageSource::readScaled(QImageReader& reader, QSize wanted)
{
    const QSize stored = reader.size();
    // The decoder scales what it decodes in opaque full colour (JPEG straight
    // at the smaller size). A palette picture, one with transparency (whose
    // clear pixels may carry any colour: a decoder's scaling that averages
    // without weighing each colour by its opacity lets it show), or one whose
    // colours the reader can't tell before decoding, is read whole and
    // scaled here.
    const QImage::Format format = reader.imageFormat();
    const bool byDecoder = format != QImage::Format_Invalid && !isIndexed(format) && !carriesAlpha(format);
    if (byDecoder && wanted != stored)
        reader.setScaledSize(wanted);
    QImage image = reader.read();
    if (image.isNull() || byDecoder || !wanted.isValid() || wanted.isEmpty() || wanted == stored)
        return image;
    // The reader has turned the picture upright.
    const QSize upright = image.size() == stored ? wanted : wanted.transposed();
    if (image.size() == upright)
        return image;
    // A palette picture comes out as the same picture in full colour does,
    // and one with transparency as the same in a palette does: brought down
    // to less than half on a side, each is averaged in premultiplied colour
    // (as the smooth resize of a full-colour picture averages then), a
    // palette picture row by row, never turned into full colour whole.
    const bool reduced = upright.width() <= image.width() && upright.height() <= image.height();
    const bool halved = reduced && (upright.width() * 2 < image.width() || upright.height() * 2 < image.height());
    if (!isIndexed(image.format())) {
        if (!halved || !image.hasAlphaChannel())
            return image.scaled(upright, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        return averaged(image, upright);
    }
    if (halved)
        return averaged(image, upright);
    // Otherwise the full-colour copy is at most four times the result: the
    // smooth resize of that copy itself (transparency kept, nothing dithered).
    const bool opaque = !image.hasAlphaChannel();
    QImage scaled = image.convertToFormat(QImage::Format_ARGB32)
                        .scaled(upright, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return opaque ? scaled.convertToFormat(QImage::Format_RGB32) : scaled;
}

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
    QImage image = readScaled(reader, wanted);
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
    QImage image = readScaled(reader, wanted);
    if (image.isNull() || file.wasStopped())
        return std::nullopt;   // what was decoded before the limit is not the picture
    Decoded decoded;
    decoded.pixelSize = turned ? stored.transposed() : stored;
    decoded.hasAlpha = image.hasAlphaChannel();
    decoded.image = std::move(image);
    return decoded;
}

} // namespace ImageSource
