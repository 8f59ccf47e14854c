/*
 * Reduces an image to a few dominant colours. The path overload loads a thumbnail, the image
 * overload brings it to sRGB and tightly packed RGBA bytes, and the byte overload does the
 * counting. There, pixels fall into 4096 buckets of similar colour, which are visited from fullest
 * to emptiest, and a bucket's average becomes a swatch unless it lies too near one already chosen.
 */
#include "services/preview/ColorPalette.h"

#include "platform/media/ImageSource.h"

#include <QColorSpace>
#include <QHashFunctions>
#include <algorithm>
#include <array>
#include <cmath>

namespace ColorPalette {

namespace {

struct PaletteBucket {
    qint64 n = 0;
    qint64 r = 0;
    qint64 g = 0;
    qint64 b = 0;
};

constexpr double minimumDistance = 48;

double paletteDistance(const Swatch& kept, qint64 r, qint64 g, qint64 b)
{
    const double dr = double(kept.red) - double(r);
    const double dg = double(kept.green) - double(g);
    const double db = double(kept.blue) - double(b);
    // The weights 2, 4 and 3 add up to 9, so dividing the root by 3 gives black to white a
    // distance of 255. Two greys 48 steps apart measure exactly 48 and still count as too close.
    return std::sqrt(2 * dr * dr + 4 * dg * dg + 3 * db * db) / 3;
}

} // namespace

QList<Swatch> extract(const QString& path, int count)
{
    const QImage thumbnail = ImageSource::thumbnail(path, thumbnailSize);
    if (thumbnail.isNull())
        return {};
    return extract(thumbnail, count);
}

QList<Swatch> extract(const QImage& image, int count)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    QImage pixels = image;
    if (pixels.colorSpace().isValid() && pixels.colorSpace() != QColorSpace(QColorSpace::SRgb))
        pixels.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    // The byte overload divides by alpha, so it must receive premultiplied colour.
    pixels = pixels.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (pixels.isNull())
        return {};
    // Rows of exactly width × 4 bytes, whatever the image's own padding.
    QByteArray bytes;
    bytes.reserve(qsizetype(pixels.width()) * pixels.height() * 4);
    for (int y = 0; y < pixels.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), qsizetype(pixels.width()) * 4);
    return extract(QByteArrayView(bytes), count);
}

QList<Swatch> extract(QByteArrayView rgba, int count)
{
    if (rgba.size() < 4 || count <= 0)
        return {};
    std::array<PaletteBucket, 4096> buckets{};
    qint64 counted = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(rgba.data());
    for (qsizetype offset = 0; offset < rgba.size() - 3; offset += 4) {
        const qint64 alpha = bytes[offset + 3];
        // Skips pixels less than about half opaque, which also keeps zero out of the divisions
        // below.
        if (alpha < 128)
            continue;
        const qint64 r = bytes[offset] * 255 / alpha;
        const qint64 g = bytes[offset + 1] * 255 / alpha;
        const qint64 b = bytes[offset + 2] * 255 / alpha;
        // The top four bits of each channel form the key: 255, 128, 0 gives 15 * 256 + 8 * 16 + 0
        // = 3968. The clamp keeps it below 4096 when a colour byte exceeds its alpha.
        const int key = int(std::min<qint64>(r, 255) >> 4) * 256 + int(std::min<qint64>(g, 255) >> 4) * 16
            + int(std::min<qint64>(b, 255) >> 4);
        PaletteBucket& bucket = buckets[size_t(key)];
        ++bucket.n;
        bucket.r += r;
        bucket.g += g;
        bucket.b += b;
        ++counted;
    }
    if (counted == 0)
        return {};

    QList<const PaletteBucket*> order;
    for (const PaletteBucket& bucket : buckets) {
        if (bucket.n > 0)
            order.append(&bucket);
    }
    // Buckets of equal size stay in key order, so equal input gives equal output.
    std::stable_sort(order.begin(), order.end(), [](const PaletteBucket* a, const PaletteBucket* b) { return a->n > b->n; });

    QList<Swatch> swatches;
    for (const PaletteBucket* bucket : std::as_const(order)) {
        const qint64 r = bucket->r / bucket->n;
        const qint64 g = bucket->g / bucket->n;
        const qint64 b = bucket->b / bucket->n;
        const bool tooClose = std::any_of(swatches.cbegin(), swatches.cend(), [&](const Swatch& kept) {
            return paletteDistance(kept, r, g, b) <= minimumDistance;
        });
        if (tooClose)
            continue;
        // The share covers this bucket alone; rejected neighbours are not added, so shares may
        // total less than 1.
        swatches.append({std::uint8_t(std::min<qint64>(r, 255)), std::uint8_t(std::min<qint64>(g, 255)),
                         std::uint8_t(std::min<qint64>(b, 255)), double(bucket->n) / double(counted)});
        if (swatches.size() >= count)
            break;
    }
    return swatches;
}

} // namespace ColorPalette

size_t qHash(const ColorPalette::Swatch& swatch, size_t seed)
{
    // Covers the same four fields as the defaulted equality.
    return qHashMulti(seed, swatch.red, swatch.green, swatch.blue, swatch.share);
}
