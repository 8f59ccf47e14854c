/*
 * Builds the property table of a picture file, and copies or strips its metadata through libexiv2.
 * For the table, Qt's reader is asked for the pixel size first, then the metadata reader for EXIF,
 * GPS and the colour profile, and last the JPEG or PNG header, whose resolution wins. Copying and
 * exporting metadata share one step that reads the source and drops what no longer fits the new
 * pixels. libexiv2 reports failure by throwing: the helpers let its errors pass, and the entry
 * points turn them into an empty result or false. The library's one-time set-up has to run before
 * a file is opened with it.
 */
#include "platform/media/ImageSource.h"

#include "platform/files/FileSystem.h"
#include "platform/media/BoundedFile.h"
#include "platform/media/HeifFile.h"

#include <QFile>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QVariantList>
#include <QtEndian>
#include <cmath>
#include <mutex>

// libexiv2 0.27 still names std::auto_ptr in its interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace ImageSource {

namespace {

// How much of a file headerResolution() gets to see; a resolution stored further in is not found.
constexpr qint64 imageHeadBytes = 64 * 1024;

// Called before each Exiv2::ImageFactory::open here. Later calls return at once, and a call made
// while another thread is still in the set-up waits for it to finish.
void prepareExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The XMP toolkit's set-up is not thread-safe: do it once, before any reader runs.
        Exiv2::XmpParser::initialize();
        // libexiv2 0.27 leaves HEIF and AVIF containers unread until this is switched on; exifOf()
        // relies on such files being reported as type bmff.
        Exiv2::enableBMFF(true);
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    });
}

// The metadata reader's file access, stopped (by the reader's own error)
// once it has read `propertiesReadBudget` bytes or spent
// `propertiesTimeLimit`: damaged files can otherwise lead it through
// gigabytes a few bytes at a time.
class BoundedMetadataIo final : public Exiv2::FileIo {
public:
    // The time limit starts here, so opening the file and recognising its type count against it as
    // well as the metadata reading.
    explicit BoundedMetadataIo(const std::string& path)
        : Exiv2::FileIo(path)
        , m_deadline(propertiesTimeLimit)
    {
    }

    // The three overrides charge the budget before they touch the file, and by the bytes asked for
    // rather than those delivered. A damaged length field asking for gigabytes is thus refused
    // before a buffer of that size is made.
    Exiv2::DataBuf read(long count) override
    {
        spend(count);
        return Exiv2::FileIo::read(count);
    }

    long read(Exiv2::byte* buffer, long count) override
    {
        spend(count);
        return Exiv2::FileIo::read(buffer, count);
    }

    int getb() override
    {
        spend(1);
        return Exiv2::FileIo::getb();
    }

private:
    // Throws libexiv2's own error type, which unwinds through its parser to the catch in
    // readMetadata(). The byte budget is checked on every call, the clock on calls 4096, 8192 and
    // so on, so a few slow reads can pass the time limit unnoticed until then.
    void spend(long count)
    {
        // A negative count adds nothing, so it cannot win budget back.
        m_read += std::max<long>(count, 0);
        // The clock is read once every few thousand calls: single-byte reads are common.
        if (m_read > propertiesReadBudget || (++m_calls % 4096 == 0 && m_deadline.hasExpired()))
            throw Exiv2::Error(Exiv2::kerFailedToReadImageData);
    }

    qint64 m_read = 0;
    quint64 m_calls = 0;
    QDeadlineTimer m_deadline;
};

// Does no bounds check: the caller makes sure that `at` + 4 bytes lie within `bytes`. The same
// holds for the 16-bit reader with 2 bytes.
quint32 readBigEndian32(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

quint16 readBigEndian16(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

// Dots per inch from the JFIF header of a JPEG or the pHYs chunk of a PNG.
std::optional<double> headerResolution(const QByteArray& head)
{
    // The length 5 is given because the zero byte is part of the JFIF mark and would otherwise end
    // the literal. The 18 bytes cover the unit at offset 13 and the horizontal density at 14 and
    // 15.
    if (head.startsWith("\xFF\xD8\xFF\xE0") && head.size() >= 18 && head.mid(6, 5) == QByteArray("JFIF\0", 5)) {
        const int units = quint8(head.at(13));
        const double density = readBigEndian16(head, 14);
        if (density > 0 && units == 1)
            return density;
        // Unit 2 is dots per centimetre: 118 gives 299.72, rounded to 300.
        if (density > 0 && units == 2)
            return std::round(density * 2.54);
        // With unit 0 the densities state just a pixel aspect ratio, so there is no resolution to
        // report.
        return std::nullopt;
    }
    if (head.startsWith("\x89PNG\r\n\x1A\n")) {
        // Chunks follow the 8-byte signature, each made of a 4-byte length, a 4-byte type, the
        // data and a 4-byte checksum.
        qsizetype at = 8;
        while (at + 8 <= head.size()) {
            const quint32 length = readBigEndian32(head, at);
            const QByteArray type = head.mid(at + 4, 4);
            // The PNG standard puts pHYs before the image data, so the search can end here.
            if (type == "IDAT" || type == "IEND")
                break;
            if (type == "pHYs" && length >= 9 && at + 8 + 9 <= head.size()) {
                const double perMetre = readBigEndian32(head, at + 8);
                // The unit byte comes after two 4-byte densities, at data offset 8, and 1 means
                // metres. 11811 dots per metre give 299.9994, rounded to 300.
                if (quint8(head.at(at + 16)) == 1 && perMetre > 0)
                    return std::round(perMetre * 0.0254);
                break;
            }
            // A chunk longer than the whole head ends beyond it, so nothing after it could be
            // looked at.
            if (length > quint32(head.size()))
                break;
            // The 12 bytes are length, type and checksum. An IHDR with 13 data bytes at offset 8
            // leads to the next chunk at 33.
            at += 12 + qsizetype(length);
        }
    }
    return std::nullopt;
}

// Keeps infinities and NaN out of the property table.
std::optional<double> finite(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// None for an index past the last value or a zero denominator, which damaged files and cameras
// without a known value write. Dividing as doubles keeps the fraction: 1/200 gives 0.005.
std::optional<double> rationalAt(const Exiv2::Exifdatum& datum, long index)
{
    if (index >= long(datum.count()))
        return std::nullopt;
    const Exiv2::Rational value = datum.toRational(index);
    if (value.second == 0)
        return std::nullopt;
    return finite(double(value.first) / double(value.second));
}

// The pointer leads into `exif` and holds only while that data is neither changed nor destroyed;
// null when the tag is absent.
const Exiv2::Exifdatum* findTag(const Exiv2::ExifData& exif, quint16 tag, const char* group)
{
    const auto found = exif.findKey(Exiv2::ExifKey(tag, group));
    return found == exif.end() ? nullptr : &*found;
}

std::optional<QString> text(const Exiv2::ExifData& exif, quint16 tag, const char* group)
{
    const Exiv2::Exifdatum* datum = findTag(exif, tag, group);
    if (!datum || datum->count() == 0)
        return std::nullopt;
    QString value = QString::fromUtf8(datum->toString());
    // ASCII values may carry their terminating zero bytes.
    while (value.endsWith(QChar(0)))
        value.chop(1);
    return value;
}

// Rationals go through rationalAt() for double precision and its check of the denominator; other
// types take the library's own conversion.
std::optional<double> number(const Exiv2::ExifData& exif, quint16 tag, const char* group)
{
    const Exiv2::Exifdatum* datum = findTag(exif, tag, group);
    if (!datum || datum->count() == 0)
        return std::nullopt;
    switch (datum->typeId()) {
    case Exiv2::unsignedRational:
    case Exiv2::signedRational:
        return rationalAt(*datum, 0);
    default:
        return finite(double(datum->toFloat(0)));
    }
}

// Accepts whole-number types alone, so a rational or text stored under an integer tag counts as
// missing instead of being rounded or parsed.
std::optional<qint64> integer(const Exiv2::ExifData& exif, quint16 tag, const char* group)
{
    const Exiv2::Exifdatum* datum = findTag(exif, tag, group);
    if (!datum || datum->count() == 0)
        return std::nullopt;
    switch (datum->typeId()) {
    case Exiv2::unsignedByte: case Exiv2::unsignedShort: case Exiv2::unsignedLong:
    case Exiv2::signedByte: case Exiv2::signedShort: case Exiv2::signedLong:
        return qint64(datum->toLong(0));
    default:
        return std::nullopt;
    }
}

// Degrees from the degrees, minutes and seconds rationals of a GPS position.
std::optional<double> degrees(const Exiv2::ExifData& exif, quint16 tag)
{
    const Exiv2::Exifdatum* datum = findTag(exif, tag, "GPSInfo");
    if (!datum || datum->count() == 0)
        return std::nullopt;
    // 48, 51 and 30 give 48 + 0.85 + 0.00833, about 48.8583. The result carries no sign: the
    // hemisphere is in the separate reference tags.
    double total = 0;
    const double scale[] = {1, 60, 3600};
    // A position with fewer than three parts is accepted, as some files give just degrees and
    // decimal minutes; parts past the third are ignored.
    for (long i = 0; i < std::min<long>(long(datum->count()), 3); ++i) {
        const auto part = rationalAt(*datum, i);
        // One unusable part drops the whole position, since a sum without it would name a
        // different place.
        if (!part)
            return std::nullopt;
        total += *part / scale[i];
    }
    return finite(total);
}

// A missing value leaves its key out, so readers of the table can tell "not given" from zero or
// empty text.
void insertIf(QVariantMap& table, const QString& key, const std::optional<QString>& value)
{
    if (value)
        table.insert(key, *value);
}

void insertIf(QVariantMap& table, const QString& key, const std::optional<double>& value)
{
    if (value)
        table.insert(key, *value);
}

// The EXIF data of the image: the metadata reader's, else, for an HEIF or
// AVIF file where it found none, the block libheif finds (the reader misses
// it where the item locations carry base offsets). Throws the reader's errors.
const Exiv2::ExifData& exifOf(Exiv2::Image& image, const QString& path)
{
    // Returns a reference into `image`, which must therefore outlive its use.
    if (!image.exifData().empty() || image.imageType() != Exiv2::ImageType::bmff)
        return image.exifData();
    QFile file;
    // An HEIF file over the budget keeps the empty result instead of being read in part, as the
    // EXIF block may lie anywhere in it.
    if (!FileSystem::openRegular(file, path) || file.size() > propertiesReadBudget)
        return image.exifData();
    const QByteArray tiff = HeifFile::exif(file.read(propertiesReadBudget));
    // Decodes into the image's data in memory; the file itself is not touched. Callers then see
    // the block as if the metadata reader had found it.
    if (!tiff.isEmpty())
        Exiv2::ExifParser::decode(image.exifData(), reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                                  uint32_t(tiff.size()));
    return image.exifData();
}

// Width and height are set together or not at all, so testing one is enough.
struct Metadata {
    std::optional<qint64> width;
    std::optional<qint64> height;
    QVariantMap properties;
};

// Everything the metadata reader gives; none when it cannot read the file.
std::optional<Metadata> readMetadata(const QString& path)
{
    if (QFileInfo(path).size() > maxMetadataFileSize)
        return std::nullopt;
    // Declared outside the try block so that it outlives the image, which reads through
    // held.path().
    const FileSystem::HeldRegularFile held(path);
    if (!held.isOpen())
        return std::nullopt;
    prepareExiv2();
    try {
        // The image takes ownership of the reader's file access, leaving `io` empty after the
        // call.
        Exiv2::BasicIo::AutoPtr io(new BoundedMetadataIo(held.path().toStdString()));
        auto image = Exiv2::ImageFactory::open(io);
        if (!image.get())
            return std::nullopt;
        image->readMetadata();
        Metadata metadata;
        if (image->pixelWidth() > 0 && image->pixelHeight() > 0) {
            metadata.width = image->pixelWidth();
            metadata.height = image->pixelHeight();
        }
        const Exiv2::ExifData& exif = exifOf(*image, path);
        QVariantMap& table = metadata.properties;

        if (const auto orientation = integer(exif, 0x0112, "Image"))
            table.insert(Key::orientation, *orientation);
        if (const auto resolution = number(exif, 0x011A, "Image"); resolution && *resolution > 0) {
            // EXIF takes inches (2) when the unit is missing. Unit 3 is centimetres, and with
            // another value the resolution is left out because its scale is unknown.
            const auto unit = integer(exif, 0x0128, "Image").value_or(2);
            if (unit == 2)
                table.insert(Key::dpiWidth, *resolution);
            else if (unit == 3)
                table.insert(Key::dpiWidth, *resolution * 2.54);
        }

        QByteArray profile;
        // Prefers the profile the container holds and falls back on the one embedded as an EXIF
        // tag, as in TIFF files. With neither, `profile` stays empty and iccProfileName() returns
        // none.
        if (image->iccProfileDefined()) {
            const Exiv2::DataBuf* buffer = image->iccProfile();
            profile = QByteArray(reinterpret_cast<const char*>(buffer->pData_), qsizetype(buffer->size_));
        } else if (const Exiv2::Exifdatum* embedded = findTag(exif, 0x8773, "Image")) {
            profile.resize(qsizetype(embedded->size()));
            embedded->copy(reinterpret_cast<Exiv2::byte*>(profile.data()), Exiv2::invalidByteOrder);
        }
        if (const auto name = iccProfileName(profile))
            table.insert(Key::profileName, *name);

        // Each nested table is added only when it holds something, so its presence means at least
        // one value.
        QVariantMap tiff;
        insertIf(tiff, Key::make, text(exif, 0x010F, "Image"));
        insertIf(tiff, Key::model, text(exif, 0x0110, "Image"));
        if (!tiff.isEmpty())
            table.insert(Key::tiff, tiff);

        QVariantMap exifTable;
        insertIf(exifTable, Key::lensModel, text(exif, 0xA434, "Photo"));
        if (const auto focal35 = integer(exif, 0xA405, "Photo"))
            exifTable.insert(Key::focalLenIn35mmFilm, *focal35);
        insertIf(exifTable, Key::focalLength, number(exif, 0x920A, "Photo"));
        insertIf(exifTable, Key::fNumber, number(exif, 0x829D, "Photo"));
        insertIf(exifTable, Key::exposureTime, number(exif, 0x829A, "Photo"));
        if (const Exiv2::Exifdatum* iso = findTag(exif, 0x8827, "Photo")) {
            QVariantList speeds;
            // The tag may list several speeds; 16 is the cap, so that a damaged count cannot grow
            // the list.
            for (long i = 0; i < std::min<long>(long(iso->count()), 16); ++i)
                speeds.append(qint64(iso->toLong(i)));
            exifTable.insert(Key::isoSpeedRatings, speeds);
        }
        insertIf(exifTable, Key::dateTimeOriginal, text(exif, 0x9003, "Photo"));
        insertIf(exifTable, Key::offsetTimeOriginal, text(exif, 0x9011, "Photo"));
        if (!exifTable.isEmpty())
            table.insert(Key::exif, exifTable);

        QVariantMap gps;
        insertIf(gps, Key::latitudeRef, text(exif, 0x0001, "GPSInfo"));
        insertIf(gps, Key::latitude, degrees(exif, 0x0002));
        insertIf(gps, Key::longitudeRef, text(exif, 0x0003, "GPSInfo"));
        insertIf(gps, Key::longitude, degrees(exif, 0x0004));
        if (!gps.isEmpty())
            table.insert(Key::gps, gps);
        return metadata;
    } catch (...) {
        // Damaged or unsupported metadata: the file simply gives none.
        return std::nullopt;
    }
}

} // namespace

// Walks the profile's tag table to the first 'desc' entry, which decides the result: if it is
// malformed or blank, the search does not go on. Each offset and length comes from the file and is
// checked before use.
std::optional<QString> iccProfileName(const QByteArray& profile)
{
    // A 128-byte header and the 4-byte tag count; the 12-byte entries (signature, offset, size)
    // start at 132.
    if (profile.size() < 132)
        return std::nullopt;
    const quint32 tagCount = std::min<quint32>(readBigEndian32(profile, 128), 1000);
    for (quint32 i = 0; i < tagCount; ++i) {
        const qsizetype entry = 132 + qsizetype(i) * 12;
        if (entry + 12 > profile.size())
            return std::nullopt;
        if (profile.mid(entry, 4) != "desc")
            continue;
        const qsizetype offset = readBigEndian32(profile, entry + 4);
        const qsizetype size = readBigEndian32(profile, entry + 8);
        // Compares with the space left rather than adding offset and size, so the check itself
        // cannot overflow. The minimum of 12 covers the count read at offset 8 below.
        if (offset < 0 || size < 12 || offset > profile.size() || size > profile.size() - offset)
            return std::nullopt;
        const QByteArray tag = profile.mid(offset, size);
        QString name;
        if (tag.startsWith("desc")) {
            // Version 2 layout: a character count at 8, then that many bytes of text from 12. The
            // count includes the terminating zero, which is cut off further down.
            const qsizetype count = readBigEndian32(tag, 8);
            if (count > tag.size() - 12)
                return std::nullopt;
            name = QString::fromLatin1(tag.mid(12, count));
        } else if (tag.startsWith("mluc") && tag.size() >= 16) {
            // Version 4 layout: a record count at 8 and a record size at 12, then records from 16,
            // each with language and country (4 bytes), text length and text offset. The offset
            // counts from the start of the tag, not of the profile.
            const quint32 records = readBigEndian32(tag, 8);
            const quint32 recordSize = readBigEndian32(tag, 12);
            if (recordSize < 12 || records == 0)
                return std::nullopt;
            // The first record is the fallback and an "enUS" one replaces it. With "frFR" at 16
            // and "enUS" at 28, 28 is chosen.
            qsizetype chosen = -1;
            for (quint32 r = 0; r < std::min<quint32>(records, 200); ++r) {
                const qsizetype at = 16 + qsizetype(r) * recordSize;
                if (at + 12 > tag.size())
                    break;
                if (chosen < 0 || tag.mid(at, 4) == "enUS")
                    chosen = at;
            }
            if (chosen < 0)
                return std::nullopt;
            const qsizetype length = readBigEndian32(tag, chosen + 4);
            const qsizetype start = readBigEndian32(tag, chosen + 8);
            if (start > tag.size() || length > tag.size() - start)
                return std::nullopt;
            // The text is big-endian UTF-16, and the length is in bytes. A trailing odd byte is
            // ignored: length 5 gives two characters.
            for (qsizetype at = start; at + 1 < start + length; at += 2)
                name.append(QChar(readBigEndian16(tag, at)));
        } else {
            return std::nullopt;
        }
        while (name.endsWith(QChar(0)))
            name.chop(1);
        name = name.trimmed();
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }
    return std::nullopt;
}

// Succeeds when either reader knows the picture: Qt's by recognising the format, the metadata
// reader by giving a pixel size. A picture Qt can read whose metadata is damaged still gets a
// table with its size.
std::optional<QVariantMap> properties(const QString& path)
{
    QSize size;
    bool qtReads = false;
    {
        // The inner block closes the file before the metadata reader opens it again, and each of
        // the two has its own budget.
        BoundedFile file(path, propertiesReadBudget, propertiesTimeLimit);
        if (file.open(QIODevice::ReadOnly)) {
            QImageReader reader(&file, QFileInfo(path).suffix().toLower().toLatin1());
            qtReads = reader.canRead();
            size = qtReads ? reader.size() : QSize();
        }
    }

    std::optional<Metadata> metadata = readMetadata(path);
    if (!qtReads && !(metadata && metadata->width))
        return std::nullopt;

    QVariantMap table = metadata ? metadata->properties : QVariantMap();
    // Qt's size goes first; the metadata's is used when Qt cannot read the file or tells no size.
    if (size.isValid()) {
        table.insert(Key::pixelWidth, qint64(size.width()));
        table.insert(Key::pixelHeight, qint64(size.height()));
    } else if (metadata && metadata->width) {
        table.insert(Key::pixelWidth, *metadata->width);
        table.insert(Key::pixelHeight, *metadata->height);
    }

    QFile file;
    // Runs last on purpose: insert() replaces a value already there, so a header that says 300
    // overrides an EXIF resolution of 72.
    if (FileSystem::openRegular(file, path)) {
        if (const auto dpi = headerResolution(file.read(imageHeadBytes)))
            table.insert(Key::dpiWidth, *dpi);
    }
    return table;
}

namespace {

// The metadata of `from` that a picture made from it carries: without the
// pixel sizes, the orientation (its pixels are upright already), the
// embedded thumbnail, and with `keepResolution` false the resolution.
// Throws the reader's errors.
struct CarriedData {
    // Copies rather than references, so they outlive the source image and can be edited without
    // changing it.
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
};

CarriedData readCarried(const QString& from, bool keepResolution)
{
    const FileSystem::HeldRegularFile held(from);
    // Thrown so that callers handle a folder, FIFO or missing file in the same catch as an
    // unreadable picture.
    if (!held.isOpen())
        throw Exiv2::Error(Exiv2::kerFileOpenFailed, QFile::encodeName(from).toStdString(), "not a regular file");
    prepareExiv2();
    const Exiv2::Image::AutoPtr source = Exiv2::ImageFactory::open(held.path().toStdString());
    source->readMetadata();
    CarriedData data{exifOf(*source, from), source->xmpData(), source->iptcData()};
    // The thumbnail shows the source picture and would not match one that was cropped, resized or
    // edited.
    if (!data.exif.empty())
        Exiv2::ExifThumb(data.exif).erase();
    QList<const char*> dropped{"Exif.Image.Orientation", "Exif.Photo.PixelXDimension", "Exif.Photo.PixelYDimension",
                               "Exif.Image.ImageWidth", "Exif.Image.ImageLength"};
    if (!keepResolution)
        dropped.append({"Exif.Image.XResolution", "Exif.Image.YResolution", "Exif.Image.ResolutionUnit"});
    for (const char* key : std::as_const(dropped)) {
        const auto found = data.exif.findKey(Exiv2::ExifKey(key));
        if (found != data.exif.end())
            data.exif.erase(found);
    }
    // XMP can repeat these EXIF values. Left in, an old orientation there could make a viewer turn
    // the upright pixels again.
    for (const char* key : {"Xmp.tiff.Orientation", "Xmp.exif.PixelXDimension", "Xmp.exif.PixelYDimension"}) {
        const auto found = data.xmp.findKey(Exiv2::XmpKey(key));
        if (found != data.xmp.end())
            data.xmp.erase(found);
    }
    return data;
}

} // namespace

// True also when the source has nothing to carry; `to` is then not even opened.
bool copyMetadata(const QString& from, const QString& to, bool keepResolution)
{
    try {
        const CarriedData data = readCarried(from, keepResolution);
        if (data.exif.empty() && data.xmp.empty() && data.iptc.empty())
            return true;
        const Exiv2::Image::AutoPtr target = Exiv2::ImageFactory::open(std::string(QFile::encodeName(to).constData()));
        // Loads what the target already holds, so that parts not replaced below, such as a colour
        // profile, are there when the file is written again.
        target->readMetadata();
        target->setExifData(data.exif);
        target->setIptcData(data.iptc);
        target->setXmpData(data.xmp);
        target->writeMetadata();
        return true;
    } catch (const Exiv2::AnyError&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// IPTC data is read along but not handed on, as the result has no place for it.
std::optional<CarriedMetadata> carriedMetadata(const QString& from, bool keepResolution)
{
    try {
        CarriedData data = readCarried(from, keepResolution);
        CarriedMetadata carried;
        if (!data.exif.empty()) {
            Exiv2::Blob blob;
            // Writes a TIFF block in little-endian order, starting with its byte-order mark "II",
            // the form HeifFile::encode() takes.
            Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, data.exif);
            carried.exif = QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
        }
        if (!data.xmp.empty()) {
            std::string packet;
            // A packet that cannot be written leaves `xmp` empty, and the EXIF data is still
            // returned.
            if (Exiv2::XmpParser::encode(packet, data.xmp, Exiv2::XmpParser::omitPacketWrapper) == 0)
                carried.xmp = QByteArray::fromStdString(packet);
        }
        return carried;
    } catch (const Exiv2::AnyError&) {
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Works on the data in memory and writes the file once at the end, so an error before that leaves
// the file as it was.
bool removeMetadata(const QString& path, bool everything)
{
    try {
        // Rewritten in place by path: only a regular file is taken on.
        if (!FileSystem::HeldRegularFile(path).isOpen())
            return false;
        prepareExiv2();
        const Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData()));
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        Exiv2::XmpData& xmp = image->xmpData();
        bool changed = false;
        if (everything) {
            // Has to be read before the data is cleared. EXIF is preferred, and the XMP value
            // serves pictures that state their orientation only there; it is put back as EXIF in
            // both cases.
            std::optional<long> orientation;
            if (const auto found = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")); found != exif.end())
                orientation = found->toLong();
            else if (const auto inXmp = xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation")); inXmp != xmp.end())
                orientation = inXmp->toLong();
            // Must be worked out before the clearing below, after which everything would look
            // empty and the file would not be rewritten.
            changed = !exif.empty() || !xmp.empty() || !image->xmpPacket().empty() || !image->iptcData().empty()
                      || !image->comment().empty();
            image->clearExifData();
            image->clearIptcData();
            image->clearXmpData();
            image->clearXmpPacket();
            image->clearComment();
            // The orientation stays, so the picture still shows upright.
            if (orientation && *orientation >= 1 && *orientation <= 8)
                image->exifData()["Exif.Image.Orientation"] = uint16_t(*orientation);
        } else {
            // erase() returns the entry after the removed one, so the loop steps forward itself
            // only when it keeps an entry. GPSTag is the pointer to the GPS directory and goes
            // with its contents.
            for (auto entry = exif.begin(); entry != exif.end();) {
                if (entry->groupName() == "GPSInfo" || entry->key() == "Exif.Image.GPSTag") {
                    entry = exif.erase(entry);
                    changed = true;
                } else {
                    ++entry;
                }
            }
            bool xmpChanged = false;
            for (auto entry = xmp.begin(); entry != xmp.end();) {
                // rfind() with position 0 tests for a prefix: GPSLatitude is removed, ExposureTime
                // stays.
                if (entry->groupName() == "exif" && entry->tagName().rfind("GPS", 0) == 0) {
                    entry = xmp.erase(entry);
                    xmpChanged = true;
                } else {
                    ++entry;
                }
            }
            // The XMP packet is written anew from the properties that are left.
            if (xmpChanged)
                image->writeXmpFromPacket(false);
            changed = changed || xmpChanged;
        }
        // A picture without such data is left as it is (also in formats the
        // library reads but cannot write).
        if (changed)
            image->writeMetadata();
        // Also true when there was nothing to remove.
        return true;
    } catch (const Exiv2::AnyError&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace ImageSource

#pragma GCC diagnostic pop
