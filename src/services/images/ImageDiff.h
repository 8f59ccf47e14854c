#pragma once

#include <QImage>
#include <QString>
#include <optional>

// Comparing two pictures pixel by pixel: a picture of the differences, the
// share of pixels that differ and whether the two have the same
// proportions. Pure; any thread.
namespace ImageDiff {

// A pixel differs when one of its channels (red, green, blue, alpha,
// premultiplied, 8 bits) differs by more than this.
inline constexpr int threshold = 16;

struct Result {
    // The first picture in dimmed grey with every changed pixel red (the
    // redder, the larger the difference); opaque, the first picture's size.
    QImage image;
    // Changed pixels ÷ all pixels of the first picture, 0 … 1.
    double changed = 0;
    // first width × second height == second width × first height.
    bool sameSize = true;
};

// The picture in the file, upright, its longer side at most `maxPixels`
// (never enlarged); a null image when it cannot be read.
QImage load(const QString& path, int maxPixels);

// Compares `second` with `first`, which sets the size: `second` is stretched
// to it. None when the first picture has no pixels or a bitmap cannot be made.
std::optional<Result> compare(const QImage& first, const QImage& second);

} // namespace ImageDiff
