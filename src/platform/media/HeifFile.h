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

// The primary picture's EXIF data as a TIFF block (from its byte-order
// mark on); empty when it has none. libexiv2 0.27 misses the block in files
// whose item locations carry base offsets, as libheif writes them for
// pictures it stores as a grid (odd sides, or under 64 pixels).
QByteArray exif(const QByteArray& bytes);

// The codec of a written file: HEVC in a HEIC file, or AV1 in an AVIF file.
enum class Encoding : quint8 { heic, avif };

// The picture as the bytes of a one-picture file of `encoding`, lossy at
// `quality` (0–100), with an alpha channel when the picture has one, and
// carrying `exif` (a TIFF block) and `xmp` (an XMP packet) when they are not
// empty. Empty when there is no encoder for it or encoding fails.
QByteArray encode(const QImage& image, Encoding encoding, int quality, const QByteArray& exif, const QByteArray& xmp);

} // namespace HeifFile
