#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

// Reading and writing single pictures through Qt's image plugins, as the
// converter and the image sets share it. Any thread.
namespace PictureIO {

// The stored pixel size of the first picture of the file (before any
// orientation is applied); none when the file is no picture Qt can read.
std::optional<QSize> storedSize(const QString& path);

// The picture decoded so that its longer side is `longest` pixels (the other
// side in proportion, at least 1), turned upright by its stored orientation.
// A null image when it cannot be decoded.
QImage readScaled(const QString& path, int longest);

// Writes the picture as `format` (a Qt image format name: "png", "jpeg", …,
// or "heic" and "avif", which libheif encodes) at `quality` (0–100) to
// `path`, which must not exist yet; a picture with transparency is laid on
// white for formats without it. With a `metadataSource`, the picture carries
// that file's EXIF, GPS, IPTC and XMP data (HEIC and AVIF: EXIF and XMP)
// without its orientation or pixel sizes, and with `keepResolution` false
// without its resolution. False on failure, with nothing left at `path`.
bool write(const QImage& image, const QString& path, const QByteArray& format, int quality,
           const QString& metadataSource = {}, bool keepResolution = true);

// Whether `write` writes this format (a lowercase extension or Qt format name).
bool canWrite(const QByteArray& format);

// A hidden name in the folder of `destination` for a file that becomes it:
// "." + a new UUID (upper case) + "-" + the destination's name.
QString hiddenTemporary(const QString& destination);

// A new UUID in its 36-character upper-case form.
QString newUUID();

// The longer side after scaling `longest` by `factor`: to the nearest whole
// number (halves away from zero), at least 1.
int scaledLength(double longest, double factor);

} // namespace PictureIO
