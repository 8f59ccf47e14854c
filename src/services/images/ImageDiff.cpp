/*
 * Stretches both pictures to the first one's size in one byte layout, then walks them in step to
 * paint their differences and count the changed pixels. The drawing helper and the grey formula
 * serve `compare`, which keeps nothing between calls. The loop writes all four bytes of each
 * result pixel, so the result's surface is not cleared first.
 */
#include "services/images/ImageDiff.h"

#include "platform/media/ImageSource.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// The picture drawn at `width` × `height` in premultiplied RGBA bytes,
// stretched in both directions, on a cleared (transparent) surface.
QImage imageDiffPixels(const QImage& image, int width, int height)
{
    QImage pixels(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (pixels.isNull())
        return {};
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRect(0, 0, width, height), image);
    painter.end();
    return pixels;
}

// The grey of an unchanged pixel, from the first picture's red, green and blue.
int imageDiffGrey(int red, int green, int blue)
{
    // The weights add up to 10, so the result runs from 40 for black to 40 + 2550 / 30 = 125 for
    // white.
    return 40 + (3 * red + 6 * green + blue) / 30;
}

} // namespace

namespace ImageDiff {

QImage load(const QString& path, int maxPixels)
{
    return ImageSource::thumbnail(path, maxPixels);
}

std::optional<Result> compare(const QImage& first, const QImage& second)
{
    const int width = first.width();
    const int height = first.height();
    if (width <= 0 || height <= 0 || second.isNull())
        return std::nullopt;
    const QImage a = imageDiffPixels(first, width, height);
    const QImage b = imageDiffPixels(second, width, height);
    QImage out(width, height, QImage::Format_RGBA8888);
    if (a.isNull() || b.isNull() || out.isNull())
        return std::nullopt;
    qint64 changed = 0;
    for (int y = 0; y < height; ++y) {
        // This format stores red, green, blue, alpha in that byte order on any machine, so byte
        // offsets 0 to 3 are the channels.
        const uchar* left = a.constScanLine(y);
        const uchar* right = b.constScanLine(y);
        uchar* to = out.scanLine(y);
        for (int x = 0; x < width; ++x, left += 4, right += 4, to += 4) {
            int difference = 0;
            for (int channel = 0; channel < 4; ++channel)
                difference = std::max(difference, std::abs(int(left[channel]) - int(right[channel])));
            const int g = imageDiffGrey(left[0], left[1], left[2]);
            if (difference <= threshold) {
                to[0] = to[1] = to[2] = uchar(g);
            } else {
                ++changed;
                // A difference of 17, the smallest that counts, gives red 137; from 135 up it is
                // the full 255.
                to[0] = uchar(120 + std::min(difference, 135));
                to[1] = to[2] = uchar(g / 3);
            }
            to[3] = 255;
        }
    }
    Result result;
    result.image = out;
    result.changed = double(changed) / (double(width) * double(height));
    // Takes the second picture's size before stretching, in 64 bits because the products can
    // exceed an int. 4000 × 3000 and 2000 × 1500 match: both products are 6,000,000.
    result.sameSize = qint64(width) * second.height() == qint64(second.width()) * height;
    return result;
}

} // namespace ImageDiff
