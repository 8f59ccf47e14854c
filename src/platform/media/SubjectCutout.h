#pragma once

#include <QImage>
#include <expected>

// Cuts the main subject out of a picture by foreground segmentation
// (OpenCV's GrabCut), the "cutout" engine module opened on first use. The
// picture's edges seed the background and its middle the subject; the
// segmentation runs on a copy whose longer side is at most `workingSide`
// pixels, and its mask is scaled back to the full picture with soft edges.
// Stateless; any thread.
namespace SubjectCutout {

inline constexpr int workingSide = 480;

enum class Failure : quint8 {
    // A flat picture, or a segmentation that keeps almost nothing or
    // almost everything.
    noSubject,
    // The segmentation itself failed.
    failed,
};

// The picture at its full size (ARGB32), transparent outside the subject.
std::expected<QImage, Failure> cutOut(const QImage& picture);

} // namespace SubjectCutout
