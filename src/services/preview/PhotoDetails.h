#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// How a photo was taken, from an image file's metadata, as short texts ready
// to show. Reading keeps nothing; any thread.
struct PhotoDetails {
    struct Place {
        double latitude = 0;    // north positive
        double longitude = 0;   // east positive
        bool operator==(const Place&) const = default;
    };

    std::optional<QString> camera;       // "Model" or "Make Model"
    std::optional<QString> lens;
    std::optional<QString> focalLength;  // "26 mm"
    std::optional<QString> aperture;     // "ƒ/1.8"
    std::optional<QString> shutter;      // "1/125 s", "2.5 s"
    std::optional<QString> iso;          // "ISO 100"
    std::optional<QDateTime> taken;      // UTC
    std::optional<Place> place;

    bool operator==(const PhotoDetails&) const = default;

    // Focal length, aperture, shutter and ISO, those present, in that order.
    QStringList exposure() const;
    // Nothing but perhaps a lens.
    bool isEmpty() const;

    // The details of a file's first image; none when it is not an image,
    // has no properties or tells nothing.
    static std::optional<PhotoDetails> read(const QString& path);

    // From a property table keyed as ImageSource gives it ("{Exif}", "{TIFF}", "{GPS}").
    static PhotoDetails read(const QVariantMap& properties);

    // "2024:06:01 14:30:05" (or with hyphens) in the zone of an offset such as
    // "+02:00", else in the system's time zone; none with fewer than six numbers.
    static std::optional<QDateTime> date(const QString& text, const std::optional<QString>& offset);

private:
    static std::optional<double> number(const QVariant& value);
    static QString trimmed(double value);
};
