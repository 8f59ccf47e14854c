#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <optional>

class QImageReader;

// Our stand-in for an image source of the platform's image I/O: the
// properties of a file's first image, read without decoding its pixels, and
// small thumbnails with the orientation applied. Pixel sizes come from
// QImageReader (else from the metadata reader, for HEIF and AVIF), metadata
// (EXIF, TIFF, GPS, the colour profile) from libexiv2, the resolution from
// EXIF or the JPEG and PNG headers. Thread-safe; blocks while it reads.
namespace ImageSource {

// The keys of the property table, as the platform's image I/O names them.
namespace Key {
inline const QString pixelWidth = QStringLiteral("PixelWidth");     // integer
inline const QString pixelHeight = QStringLiteral("PixelHeight");   // integer
inline const QString orientation = QStringLiteral("Orientation");   // integer, EXIF 1...8
inline const QString dpiWidth = QStringLiteral("DPIWidth");         // double
inline const QString profileName = QStringLiteral("ProfileName");   // text
inline const QString exif = QStringLiteral("{Exif}");               // table
inline const QString tiff = QStringLiteral("{TIFF}");               // table
inline const QString gps = QStringLiteral("{GPS}");                 // table

// {TIFF}
inline const QString make = QStringLiteral("Make");
inline const QString model = QStringLiteral("Model");
// {Exif}
inline const QString lensModel = QStringLiteral("LensModel");
inline const QString focalLenIn35mmFilm = QStringLiteral("FocalLenIn35mmFilm");   // integer
inline const QString focalLength = QStringLiteral("FocalLength");                 // double
inline const QString fNumber = QStringLiteral("FNumber");                         // double
inline const QString exposureTime = QStringLiteral("ExposureTime");               // double
inline const QString isoSpeedRatings = QStringLiteral("ISOSpeedRatings");         // list of integers
inline const QString dateTimeOriginal = QStringLiteral("DateTimeOriginal");       // text
inline const QString offsetTimeOriginal = QStringLiteral("OffsetTimeOriginal");   // text
// {GPS}
inline const QString latitude = QStringLiteral("Latitude");                       // double, degrees
inline const QString latitudeRef = QStringLiteral("LatitudeRef");                 // text
inline const QString longitude = QStringLiteral("Longitude");                     // double, degrees
inline const QString longitudeRef = QStringLiteral("LongitudeRef");               // text
} // namespace Key

// The image readers read at most so much of a file, for so long: enough for
// any real header or picture, never gigabytes of garbage.
inline constexpr qint64 propertiesReadBudget = 32 * 1024 * 1024;
inline constexpr std::chrono::milliseconds propertiesTimeLimit{2'000};
inline constexpr qint64 thumbnailReadBudget = 256 * 1024 * 1024;
inline constexpr std::chrono::milliseconds thumbnailTimeLimit{10'000};

// Files larger than this are not handed to the metadata reader.
inline constexpr qint64 maxMetadataFileSize = qint64(2) * 1024 * 1024 * 1024;

// The properties of the first image; none when the file is not an image
// that can be read. A value the file does not give is missing from the table.
std::optional<QVariantMap> properties(const QString& path);

// The first image decoded at most `maxPixelSize` on its longer side (never
// enlarged), turned upright; a null image when it cannot be read.
QImage thumbnail(const QString& path, int maxPixelSize);

// A picture decoded for showing: at most `maxPixelSize` on its longer side
// and, with a valid `fitWithin` (upright pixels), no larger than fits in it,
// never enlarged; turned upright, with the file's full pixel size as shown
// (width and height swapped for the orientations that turn it a quarter) and
// whether it has transparency. JPEG decodes straight at the smaller size.
// None when the file cannot be read within the thumbnail budgets, or tells no
// size.
struct Decoded {
    QImage image;
    QSize pixelSize;
    bool hasAlpha = false;
};
std::optional<Decoded> decode(const QString& path, int maxPixelSize, QSize fitWithin = {});

// The reader's picture brought to `wanted` pixels (in the file's own
// orientation; the reader may turn the picture upright as it reads), the one
// way every scaled read of a picture goes: thumbnails, previews, image sets
// and conversions. A decoder that can decodes an opaque picture straight at
// the smaller size (JPEG); a palette picture (one bit or eight a pixel) or
// one with transparency is read whole and brought down by averaging in
// premultiplied full colour, its transparency kept, as a smooth resize of it
// in full colour would (the decoders' own scaling keeps one palette colour a
// pixel, or dithers and drops the transparency, or lets the colour of clear
// pixels show): one picture gives the same pixels however it is stored. An
// enlarged one is resized smoothly in full colour. A null image when the
// reader cannot read it.
QImage readScaled(QImageReader& reader, QSize wanted);

// The description of an ICC profile ('desc' tag, version 2 or 4); none
// when the data holds none.
std::optional<QString> iccProfileName(const QByteArray& profile);

// Copies the EXIF, GPS, IPTC and XMP data of `from` into the picture `to`
// (a file of ours not yet placed), leaving out the pixel sizes, the
// orientation (the pixels are upright already) and the embedded thumbnail,
// and with `keepResolution` false the resolution too. False when either
// file cannot be handled; `to` keeps its picture either way.
bool copyMetadata(const QString& from, const QString& to, bool keepResolution);

// The same metadata of `from`, for a writer that embeds it itself (HEIC and
// AVIF, which the metadata library cannot write): the EXIF data as a TIFF
// block and the XMP packet, each empty when the file has none. None when
// the file cannot be read.
struct CarriedMetadata {
    QByteArray exif;
    QByteArray xmp;
};
std::optional<CarriedMetadata> carriedMetadata(const QString& from, bool keepResolution);

// Rewrites the metadata of the picture at `path` (a copy of ours, not yet
// placed) without touching its image data: with `everything` false without
// its location (the EXIF GPS data and the XMP GPS properties); with
// `everything` true without its EXIF, IPTC, XMP data and comment, keeping
// only the orientation. A picture holding none of that is left unchanged.
// False when the file cannot be read or rewritten.
bool removeMetadata(const QString& path, bool everything);

} // namespace ImageSource
