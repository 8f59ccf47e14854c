#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QString>
#include <cstdint>

// The few dominant colours of an image, from a coarse histogram of a small
// thumbnail: the biggest buckets first, each kept only when it is far enough
// from every colour kept before. Pure functions; any thread.
namespace ColorPalette {

struct Swatch {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    double share = 0;   // the fraction of the counted pixels in this colour's bucket

    bool operator==(const Swatch&) const = default;
};

inline constexpr int thumbnailSize = 64;

// At most `count` swatches of the file's picture; empty when it cannot be read.
QList<Swatch> extract(const QString& path, int count);

// Of a decoded image, drawn in sRGB with premultiplied alpha.
QList<Swatch> extract(const QImage& image, int count);

// Of pixels as bytes red, green, blue, alpha, colour premultiplied by alpha.
QList<Swatch> extract(QByteArrayView rgba, int count);
inline QList<Swatch> extract(const QByteArray& rgba, int count) { return extract(QByteArrayView(rgba), count); }

} // namespace ColorPalette

size_t qHash(const ColorPalette::Swatch& swatch, size_t seed = 0);
