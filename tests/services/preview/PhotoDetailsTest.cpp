/*
 * Checks how PhotoDetails turns picture metadata into camera, lens and exposure texts, a date and
 * a place. Most tests hand read() a table built in memory by photoTable, which reaches odd values
 * such as infinities and wrong types without any file. The last test writes real JPEG files
 * through PreviewFixtures and reads them by path, where the result is optional and may be absent
 * as a whole. Expected dates are built in UTC, so they do not depend on the zone of the machine.
 */
#include "services/preview/PhotoDetails.h"

#include "platform/media/ImageSource.h"
#include "PreviewFixtures.h"

#include "QtPrinters.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>

namespace PhotoKey = ImageSource::Key;

namespace {

// Builds the nested table that read() takes, one inner map per group. An empty group is left out
// altogether, so photoTable({}, tiff) holds the TIFF group alone and also covers a missing EXIF
// group.
QVariantMap photoTable(const QVariantMap& exif, const QVariantMap& tiff = {}, const QVariantMap& gps = {})
{
    QVariantMap table;
    if (!exif.isEmpty())
        table.insert(PhotoKey::exif, exif);
    if (!tiff.isEmpty())
        table.insert(PhotoKey::tiff, tiff);
    if (!gps.isEmpty())
        table.insert(PhotoKey::gps, gps);
    return table;
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// Takes the numbers as wall-clock time in the machine's own zone and converts them, giving the
// expectation for dates that carry no usable offset.
QDateTime local(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::systemTimeZone()).toUTC();
}

} // namespace

TEST(PhotoDetailsTable, Camera)
{
    struct Case {
        QVariant make;
        QVariant model;
        std::optional<QString> camera;
    };
    // The make is dropped when the model begins with it, ignoring case: "Orrim" before "ORRIM R5".
    // "ORRIM CORPORATION" does not begin "ORRIM Z 6", so both stay. The third row loses its make
    // although the model does not repeat it. Without a model there is no camera, and a make that
    // is not text counts as none.
    const std::vector<Case> cases{
        {"Orrim", "ORRIM R5", "ORRIM R5"},
        {"ORRIM CORPORATION", "ORRIM Z 6", "ORRIM CORPORATION ORRIM Z 6"},
        {"Apple", "Phone 15", "Phone 15"},
        {"Kelvo", "X-T5", "Kelvo X-T5"},
        {" \tKelvo ", "\tX-T5  ", "Kelvo X-T5"},
        {"Kelvo", QVariant(), std::nullopt},
        {"Kelvo", " ", std::nullopt},
        {QVariant(), "Solo", "Solo"},
        {"", "Solo", "Solo"},
        {42, "Solo", "Solo"},
    };
    for (const Case& c : cases) {
        QVariantMap tiff;
        // An invalid QVariant leaves the key out, while an empty string is still inserted, so
        // absent and empty are separate cases.
        if (c.make.isValid())
            tiff.insert(PhotoKey::make, c.make);
        if (c.model.isValid())
            tiff.insert(PhotoKey::model, c.model);
        EXPECT_EQ(PhotoDetails::read(photoTable({}, tiff)).camera, c.camera) << c.make.toString().toStdString();
    }
}

TEST(PhotoDetailsTable, LensIsNotRepeatedAfterTheCamera)
{
    const QString lens = QStringLiteral("Phone 15 back camera 6.765mm f/1.78");
    // The lens text begins with "Phone 15", so that model suppresses it and "Phone 14" does not.
    // An absent model suppresses nothing, unlike an empty one.
    auto lensWith = [&](const QVariant& model) {
        QVariantMap tiff;
        if (model.isValid())
            tiff.insert(PhotoKey::model, model);
        return PhotoDetails::read(photoTable({{PhotoKey::lensModel, lens}}, tiff)).lens;
    };
    EXPECT_EQ(lensWith(QStringLiteral("Phone 15")), std::nullopt);
    EXPECT_EQ(lensWith(QStringLiteral("Phone 14")), lens);
    EXPECT_EQ(lensWith(QVariant()), lens);
    EXPECT_EQ(lensWith(QStringLiteral("")), std::nullopt);   // an empty model begins every lens
    EXPECT_EQ(PhotoDetails::read(photoTable({{PhotoKey::lensModel, QStringLiteral("  ")}})).lens, std::nullopt);
}

TEST(PhotoDetailsTable, ExposureTexts)
{
    struct Case {
        const char* key;
        QVariant value;
        // A pointer to member lets one table cover four different fields; the loop reads the
        // chosen one with details.*(c.field).
        std::optional<QString> PhotoDetails::*field;
        std::optional<QString> expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Lengths and apertures keep one decimal and lose it when whole: 6.765 gives 6.8, 50 stays 50.
    // Times below one second become a rounded reciprocal: 1 / 0.008 is 125, and 1 / 0.6 is about
    // 1.67, hence 1/2. ISO must be a list; its first entry counts and is cut, not rounded, so 99.9
    // gives 99.
    const std::vector<Case> cases{
        {"FocalLength", 6.765, &PhotoDetails::focalLength, "6.8 mm"},
        {"FocalLength", 50, &PhotoDetails::focalLength, "50 mm"},
        {"FocalLength", 0, &PhotoDetails::focalLength, std::nullopt},
        {"FocalLength", "50", &PhotoDetails::focalLength, std::nullopt},
        {"FocalLength", inf, &PhotoDetails::focalLength, std::nullopt},
        {"FNumber", 1.78, &PhotoDetails::aperture, "ƒ/1.8"},
        {"FNumber", 2, &PhotoDetails::aperture, "ƒ/2"},
        {"FNumber", 1.75, &PhotoDetails::aperture, "ƒ/1.8"},
        {"FNumber", nan, &PhotoDetails::aperture, std::nullopt},
        {"ExposureTime", 0.008, &PhotoDetails::shutter, "1/125 s"},
        {"ExposureTime", 1.0 / 3, &PhotoDetails::shutter, "1/3 s"},
        {"ExposureTime", 0.6, &PhotoDetails::shutter, "1/2 s"},
        {"ExposureTime", 0.7, &PhotoDetails::shutter, "1/1 s"},
        {"ExposureTime", 1, &PhotoDetails::shutter, "1 s"},
        {"ExposureTime", 2.5, &PhotoDetails::shutter, "2.5 s"},
        {"ExposureTime", 0, &PhotoDetails::shutter, std::nullopt},
        {"ExposureTime", 1e-300, &PhotoDetails::shutter, std::nullopt},   // no whole denominator
        {"ExposureTime", inf, &PhotoDetails::shutter, std::nullopt},
        {"ISOSpeedRatings", QVariantList{100}, &PhotoDetails::iso, "ISO 100"},
        {"ISOSpeedRatings", QVariantList{99.9, 200}, &PhotoDetails::iso, "ISO 99"},
        {"ISOSpeedRatings", QVariantList{}, &PhotoDetails::iso, std::nullopt},
        {"ISOSpeedRatings", QVariantList{0, 100}, &PhotoDetails::iso, std::nullopt},
        {"ISOSpeedRatings", 100, &PhotoDetails::iso, std::nullopt},
        {"ISOSpeedRatings", QVariantList{1e30}, &PhotoDetails::iso, std::nullopt},
    };
    for (const Case& c : cases) {
        const PhotoDetails details = PhotoDetails::read(photoTable({{QString::fromLatin1(c.key), c.value}}));
        EXPECT_EQ(details.*(c.field), c.expected) << c.key << " " << c.value.toString().toStdString();
    }

    // The 35 mm equivalent wins over the focal length unless it is 0.
    const auto focal = [](const QVariant& equivalent) {
        return PhotoDetails::read(photoTable({{PhotoKey::focalLenIn35mmFilm, equivalent}, {PhotoKey::focalLength, 6.765}}))
            .focalLength;
    };
    // The equivalent is rounded to whole millimetres, 25.5 to 26, while the plain focal length
    // keeps its decimal.
    EXPECT_EQ(focal(26), QStringLiteral("26 mm"));
    EXPECT_EQ(focal(25.5), QStringLiteral("26 mm"));
    EXPECT_EQ(focal(0), QStringLiteral("6.8 mm"));

    const PhotoDetails all = PhotoDetails::read(photoTable({{PhotoKey::focalLength, 50}, {PhotoKey::fNumber, 2},
                                                            {PhotoKey::exposureTime, 0.008},
                                                            {PhotoKey::isoSpeedRatings, QVariantList{100}}}));
    // The order is fixed: focal length, aperture, shutter, ISO.
    EXPECT_EQ(all.exposure(), (QStringList{"50 mm", "ƒ/2", "1/125 s", "ISO 100"}));
    EXPECT_FALSE(all.isEmpty());
}

TEST(PhotoDetailsTable, DatesWithAndWithoutOffsets)
{
    const QString text = QStringLiteral("2024:06:01 14:30:05");
    // The offset is subtracted to reach UTC: 14:30:05 at +02:00 is 12:30:05, and at -03:00 it is
    // 17:30:05.
    EXPECT_EQ(PhotoDetails::date(text, QStringLiteral("+02:00")), utc(2024, 6, 1, 12, 30, 5));
    EXPECT_EQ(PhotoDetails::date(text, QStringLiteral("-03:00")), utc(2024, 6, 1, 17, 30, 5));
    EXPECT_EQ(PhotoDetails::date(text, std::nullopt), local(2024, 6, 1, 14, 30, 5));
    // Neither "Z" nor an offset without a colon is taken as an offset; both fall back to local
    // time instead of failing.
    EXPECT_EQ(PhotoDetails::date(text, QStringLiteral("Z")), local(2024, 6, 1, 14, 30, 5));
    EXPECT_EQ(PhotoDetails::date(text, QStringLiteral("+0200")), local(2024, 6, 1, 14, 30, 5));
    // Separators do not matter, only the numbers between them, but a date without a time has too
    // few and gives nothing.
    EXPECT_EQ(PhotoDetails::date(QStringLiteral("2024-06-01 14:30:05"), std::nullopt), local(2024, 6, 1, 14, 30, 5));
    EXPECT_EQ(PhotoDetails::date(QStringLiteral("2024:06:01"), std::nullopt), std::nullopt);
    // The piece "xx" is skipped, so the 7 after it moves up to become the seconds.
    EXPECT_EQ(PhotoDetails::date(QStringLiteral("2024:06:01 14:30:xx 7"), std::nullopt), local(2024, 6, 1, 14, 30, 7));
    EXPECT_EQ(PhotoDetails::date(QStringLiteral("    :  :     :  :  "), std::nullopt), std::nullopt);
    // Month 13 is not refused but carries over into January of the next year.
    EXPECT_EQ(PhotoDetails::date(QStringLiteral("2024:13:01 00:00:00"), QStringLiteral("+00:00")),
              utc(2025, 1, 1, 0, 0, 0));
    // A number beyond 64 bits is no number; a year far beyond any calendar gives no date.
    EXPECT_EQ(PhotoDetails::date(QStringLiteral("99999999999999999999:2024:06:01 14:30:05"), QStringLiteral("+00:00")),
              utc(2024, 6, 1, 14, 30, 5));
    EXPECT_EQ(PhotoDetails::date(QStringLiteral("9999999999:01:01 00:00:00"), std::nullopt), std::nullopt);

    const PhotoDetails read = PhotoDetails::read(
        photoTable({{PhotoKey::dateTimeOriginal, text}, {PhotoKey::offsetTimeOriginal, QStringLiteral("+02:00")}}));
    EXPECT_EQ(read.taken, utc(2024, 6, 1, 12, 30, 5));
    EXPECT_FALSE(read.isEmpty());
}

TEST(PhotoDetailsTable, Place)
{
    struct Case {
        QVariantMap gps;
        std::optional<PhotoDetails::Place> place;
    };
    // Only a capital "S" or "W" turns a coordinate negative; a lower-case or missing reference
    // leaves it positive. Both coordinates must be numbers, so text or a missing longitude gives
    // no place. Zero for both counts as no place, but a zero latitude with a real longitude is
    // kept.
    const std::vector<Case> cases{
        {{{"Latitude", 12.5}, {"LatitudeRef", "N"}, {"Longitude", 45.25}, {"LongitudeRef", "E"}},
         PhotoDetails::Place{12.5, 45.25}},
        {{{"Latitude", 12.5}, {"LatitudeRef", "S"}, {"Longitude", 45.25}, {"LongitudeRef", "W"}},
         PhotoDetails::Place{-12.5, -45.25}},
        {{{"Latitude", 12.5}, {"LatitudeRef", "s"}, {"Longitude", 45.25}}, PhotoDetails::Place{12.5, 45.25}},
        {{{"Latitude", 0}, {"Longitude", 0}}, std::nullopt},
        {{{"Latitude", 0}, {"Longitude", 45.25}}, PhotoDetails::Place{0, 45.25}},
        {{{"Latitude", 12.5}}, std::nullopt},
        {{{"Latitude", "12.5"}, {"Longitude", 1}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhotoDetails::read(photoTable({}, {}, c.gps)).place, c.place);
}

TEST(PhotoDetailsFile, ReadsRealFiles)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(PreviewFixtures::solidImage(32, 24, Qt::darkGreen).save(photo));
    // EXIF stores these numbers as fractions: 28/10 is aperture 2.8, and the latitude 12/1 30/1
    // 0/1 is 12 + 30/60 = 12.5 degrees, made negative by "S".
    ASSERT_TRUE(PreviewFixtures::writeExif(photo, {
        {"Exif.Image.Make", QStringLiteral("Kelvo")},
        {"Exif.Image.Model", QStringLiteral("X-T5")},
        {"Exif.Photo.LensModel", QStringLiteral("XF 23mm")},
        {"Exif.Photo.FocalLength", QStringLiteral("23/1")},
        {"Exif.Photo.FNumber", QStringLiteral("28/10")},
        {"Exif.Photo.ExposureTime", QStringLiteral("1/250")},
        {"Exif.Photo.ISOSpeedRatings", QStringLiteral("400")},
        {"Exif.Photo.DateTimeOriginal", QStringLiteral("2024:06:01 14:30:05")},
        {"Exif.Photo.OffsetTimeOriginal", QStringLiteral("+02:00")},
        {"Exif.GPSInfo.GPSLatitudeRef", QStringLiteral("S")},
        {"Exif.GPSInfo.GPSLatitude", QStringLiteral("12/1 30/1 0/1")},
        {"Exif.GPSInfo.GPSLongitudeRef", QStringLiteral("E")},
        {"Exif.GPSInfo.GPSLongitude", QStringLiteral("45/1 15/1 0/1")},
    }));
    const auto details = PhotoDetails::read(photo);
    // Must stop the test on failure, since the lines below dereference the optional.
    ASSERT_TRUE(details);
    EXPECT_EQ(details->camera, QStringLiteral("Kelvo X-T5"));
    EXPECT_EQ(details->lens, QStringLiteral("XF 23mm"));
    EXPECT_EQ(details->exposure(), (QStringList{"23 mm", "ƒ/2.8", "1/250 s", "ISO 400"}));
    EXPECT_EQ(details->taken, utc(2024, 6, 1, 12, 30, 5));
    EXPECT_EQ(details->place, (PhotoDetails::Place{-12.5, 45.25}));

    // A zero denominator is no value, not a crash.
    ASSERT_TRUE(PreviewFixtures::writeExif(photo, {{"Exif.Photo.FNumber", QStringLiteral("28/0")}}));
    // The second write changes the aperture alone; the camera and the other values are still in
    // the file, so read() still has details to return.
    EXPECT_EQ(PhotoDetails::read(photo)->aperture, std::nullopt);

    // Only a lens: absent. No metadata, or not an image: absent.
    const QString lensOnly = dir.filePath(QStringLiteral("lens.jpg"));
    ASSERT_TRUE(PreviewFixtures::solidImage(8, 8, Qt::red).save(lensOnly));
    EXPECT_EQ(PhotoDetails::read(lensOnly), std::nullopt);
    ASSERT_TRUE(PreviewFixtures::writeExif(lensOnly, {{"Exif.Photo.LensModel", QStringLiteral("Some lens")}}));
    EXPECT_EQ(PhotoDetails::read(lensOnly), std::nullopt);
    // The name says JPEG but the content is plain text, so the suffix alone yields no details.
    const QString text = dir.filePath(QStringLiteral("text.jpg"));
    ASSERT_TRUE(PreviewFixtures::writeBytes(text, "hello"));
    EXPECT_EQ(PhotoDetails::read(text), std::nullopt);
}
