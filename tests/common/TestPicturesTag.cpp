#include "TestPictures.h"

#include <QFile>
#include <cmath>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

bool TestPictures::tag(const QString& path, const char* make, double latitude)
{
    try {
        auto image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData()));
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        exif["Exif.Image.Make"] = make;
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
        const int degrees = int(latitude);
        const int minutes = int(std::lround((latitude - degrees) * 60));
        Exiv2::URationalValue value;
        value.value_.push_back({uint32_t(degrees), 1});
        value.value_.push_back({uint32_t(minutes), 1});
        value.value_.push_back({0, 1});
        exif["Exif.GPSInfo.GPSLatitude"] = value;
        image->writeMetadata();
        return true;
    } catch (const Exiv2::AnyError&) {
        return false;
    }
}

#pragma GCC diagnostic pop
