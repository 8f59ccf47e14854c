#pragma once

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QList>
#include <QRandomGenerator>
#include <QSize>
#include <QString>
#include <cmath>

// Pictures the tests make: a solid image of the given size, written by Qt's
// plugins in the format its extension names.
namespace TestPictures {

inline bool write(const QString& path, int width, int height, QImageIOHandler::Transformations transformation = {},
                  QColor color = QColor(30, 120, 200))
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QImageWriter writer(path);
    if (transformation)
        writer.setTransformation(transformation);
    return writer.write(image);
}

// Gives the picture a camera make and a GPS latitude (degrees north), keeping
// what else it holds.
bool tag(const QString& path, const char* make, double latitude);

// The stored size of a picture; invalid when it cannot be read.
inline QSize size(const QString& path)
{
    return QImageReader(path).size();
}

// The picture's format as Qt reads it from its content ("png", "jpeg", …).
inline QByteArray format(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.format();
}

// Palette pictures as PNG keeps them (one bit a pixel for two colours or
// fewer, else eight): one colour; two colours in single-pixel checks; 256
// colours in noise; and translucent colours, a clear one among them, in
// thin stripes. Fine detail, so that a scaled read that picks one palette
// colour a pixel, or drops the transparency, shows.
struct PalettePicture {
    const char* name;
    QImage image;
};

inline QList<PalettePicture> palettePictures(int width, int height)
{
    QImage one(width, height, QImage::Format_Mono);
    one.setColorTable({qRgb(40, 160, 90)});
    one.fill(0);
    QImage two(width, height, QImage::Format_Mono);
    two.setColorTable({qRgb(250, 250, 240), qRgb(20, 30, 120)});
    QImage many(width, height, QImage::Format_Indexed8);
    QRandomGenerator random(7);
    QList<QRgb> colours;
    for (int index = 0; index < 256; ++index)
        colours << qRgb(random.bounded(256), random.bounded(256), random.bounded(256));
    many.setColorTable(colours);
    QImage clear(width, height, QImage::Format_Indexed8);
    clear.setColorTable({qRgba(255, 0, 0, 64), qRgba(0, 0, 255, 200), qRgba(0, 0, 0, 0), qRgba(0, 200, 0, 255)});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            two.setPixel(x, y, (x + y) & 1);
            many.setPixel(x, y, random.bounded(256));
            clear.setPixel(x, y, (x + 2 * y) % 4);
        }
    }
    return {{"one colour", one}, {"two colours", two}, {"256 colours", many}, {"translucent colours", clear}};
}

// The root-mean-square difference of two pictures of one size over their
// premultiplied channels, as a share of the full range; 1 for pictures of
// different sizes.
inline double difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const QImage first = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            for (const int d : {qRed(p[x]) - qRed(q[x]), qGreen(p[x]) - qGreen(q[x]), qBlue(p[x]) - qBlue(q[x]),
                                qAlpha(p[x]) - qAlpha(q[x])})
                sum += double(d) * d;
        }
    }
    return std::sqrt(sum / (4.0 * first.width() * first.height())) / 255;
}

// The picture resized smoothly in full colour: what a scaled read should give.
inline QImage fullColourResize(const QImage& picture, QSize size)
{
    return picture.convertToFormat(QImage::Format_ARGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace TestPictures
