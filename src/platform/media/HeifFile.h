#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <optional>

// HEIC / HEIF and AVIF pictures, read with libheif: the "heif" engine module,
// which the program opens the first time such a picture is read
// (src/app/modules). Qt has no reader for them here; `HeifImagePlugin` makes
// them readable through `QImageReader` like any other format. Any thread.
namespace HeifFile {

// Pictures with a side longer than this, or larger at four bytes a pixel
// than Qt's image allocation limit (QImageReader::allocationLimit), are not
// decoded.
inline constexpr int maxSide = 32768;

// Whether `head`, a file's first bytes (12 are enough), begins an HEIF
// file of a brand libheif reads: HEIC, HEIF or AVIF. Pure; in the core.
bool isHeif(QByteArrayView head);

// The primary picture's size as shown (rotations applied); none when the
// bytes hold no readable picture.
std::optional<QSize> size(const QByteArray& bytes);

// The primary picture decoded and turned upright, as RGB888 or RGBA8888 (with
// an alpha channel); null when it cannot be decoded or is too large.
QImage decode(const QByteArray& bytes);

} // namespace HeifFile
