/*
 * Reads and writes HEIF and AVIF pictures held in memory, using libheif. The reading functions
 * start from `primaryPicture`, which checks and parses the container and gives a handle to the
 * main picture; decoding is a separate, later step. `encode` goes the other way, through
 * `heifPicture` and a writer that appends to a byte array. Failures come back as an empty value,
 * and the owning handles release libheif's objects on each early return. The module's entry point
 * at the end hands these functions out as a table.
 */
#include "platform/media/HeifFile.h"
#include "platform/media/HeifModule.h"

#include <QImageReader>
#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct HeifContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifHandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
using HeifContext = std::unique_ptr<heif_context, HeifContextDeleter>;
using HeifHandle = std::unique_ptr<heif_image_handle, HeifHandleDeleter>;
using HeifPicture = std::unique_ptr<heif_image, HeifImageDeleter>;
struct HeifEncoderDeleter {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
using HeifEncoder = std::unique_ptr<heif_encoder, HeifEncoderDeleter>;

// Called by libheif while it writes the container; `userdata` is the QByteArray that `encode`
// passes along. Pieces are appended in the order they arrive.
heif_error appendBytes(heif_context*, const void* data, size_t size, void* userdata)
{
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

// The picture in a new libheif image of 8-bit interleaved RGB(A) samples.
HeifPicture heifPicture(const QImage& source)
{
    const bool alpha = source.hasAlphaChannel();
    // These formats store the samples in R, G, B(, A) byte order, just as libheif's interleaved
    // layouts do, so rows can be copied as they are.
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    heif_image* created = nullptr;
    if (heif_image_create(image.width(), image.height(), heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &created)
            .code
        != heif_error_Ok)
        return {};
    HeifPicture picture(created);
    if (heif_image_add_plane(picture.get(), heif_channel_interleaved, image.width(), image.height(), 8).code
        != heif_error_Ok)
        return {};
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(picture.get(), heif_channel_interleaved, &stride);
    // Only the pixels of a row are copied, as both sides may pad their rows differently. An RGB
    // row three pixels wide has 9 bytes, but QImage gives it a 12-byte line.
    const size_t rowBytes = size_t(image.width()) * (alpha ? 4 : 3);
    if (!plane || stride <= 0 || size_t(stride) < rowBytes)
        return {};
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, image.constScanLine(y), rowBytes);
    return picture;
}

// Applies Qt's image allocation limit, which libheif knows nothing of, to both decoding and
// encoding.
bool fitsLimits(int width, int height)
{
    if (width <= 0 || height <= 0 || width > HeifFile::maxSide || height > HeifFile::maxSide)
        return false;
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    // Counts four bytes per pixel even without alpha. With a limit of 256 MB, 8192 x 8192 just
    // fits and one more column does not. A limit of 0 means none; the 64-bit product cannot
    // overflow for sides within `maxSide`.
    return limitBytes <= 0 || qint64(width) * height * 4 <= limitBytes;
}

// The file's primary picture; the context must outlive it. `bytes` is not copied.
HeifHandle primaryPicture(const QByteArray& bytes, HeifContext& context)
{
    // The cheap signature check keeps other data from reaching the parser.
    if (bytes.isEmpty() || !HeifFile::isHeif(bytes))
        return {};
    context.reset(heif_context_alloc());
    if (!context)
        return {};
    heif_context_set_maximum_image_size_limit(context.get(), HeifFile::maxSide);
    // The context keeps pointing into `bytes`, so the array must stay unchanged and alive until
    // the context is gone.
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr).code
        != heif_error_Ok)
        return {};
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok)
        return {};
    return HeifHandle(handle);
}

} // namespace

namespace HeifFile {

std::optional<QSize> size(const QByteArray& bytes)
{
    // Declared before the handle so that it is destroyed after it; `decode` and `exif` keep the
    // same order.
    HeifContext context;
    const HeifHandle handle = primaryPicture(bytes, context);
    if (!handle)
        return std::nullopt;
    // Comes from the container without decoding pixels. `fitsLimits` is not applied, so a size can
    // be reported for a picture that `decode` refuses.
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return QSize(width, height);
}

QImage decode(const QByteArray& bytes)
{
    HeifContext context;
    const HeifHandle handle = primaryPicture(bytes, context);
    if (!handle)
        return {};
    // Checked before decoding, so an oversized picture costs no pixel memory.
    if (!fitsLimits(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())))
        return {};
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code
        != heif_error_Ok)
        return {};
    const HeifPicture picture(decoded);
    const int width = heif_image_get_width(picture.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(picture.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(picture.get(), heif_channel_interleaved, &stride);
    // The decoded plane is measured anew and checked again, because the copy below relies on its
    // real size and not on what the container declared.
    if (!plane || !fitsLimits(width, height) || stride <= 0)
        return {};
    QImage image(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    // The allocation can fail even within the limits, and a null image has no lines to write to.
    if (image.isNull())
        return {};
    const size_t rowBytes = size_t(width) * (alpha ? 4 : 3);
    // A shorter row in the plane would make the copy read past its end.
    if (size_t(stride) < rowBytes)
        return {};
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), plane + qsizetype(y) * stride, rowBytes);
    return image;
}

QByteArray exif(const QByteArray& bytes)
{
    HeifContext context;
    const HeifHandle handle = primaryPicture(bytes, context);
    if (!handle)
        return {};
    heif_item_id id = 0;
    // Asks for a single ID, so only the first Exif block is used.
    if (heif_image_handle_get_list_of_metadata_block_IDs(handle.get(), "Exif", &id, 1) < 1)
        return {};
    const size_t size = heif_image_handle_get_metadata_size(handle.get(), id);
    // More than the four-byte distance must be there, and no block can be larger than the file,
    // which bounds the allocation below.
    if (size <= 4 || size > size_t(bytes.size()))
        return {};
    QByteArray block(qsizetype(size), Qt::Uninitialized);
    if (heif_image_handle_get_metadata(handle.get(), id, block.data()).code != heif_error_Ok)
        return {};
    // The block starts with the distance from its fifth byte to the TIFF header.
    const quint32 skip = (quint32(quint8(block[0])) << 24) | (quint32(quint8(block[1])) << 16)
                         | (quint32(quint8(block[2])) << 8) | quint32(quint8(block[3]));
    // At least one byte must remain after the skip; `size` is above 4 here, so the subtraction
    // cannot wrap.
    if (skip >= size - 4)
        return {};
    // For a block starting 00 00 00 06 and then "Exif" with two zero bytes, the skip is 6 and the
    // result starts at byte 10, the TIFF header.
    return block.mid(4 + qsizetype(skip));
}

QByteArray encode(const QImage& image, Encoding encoding, int quality, const QByteArray& exif, const QByteArray& xmp)
{
    if (image.isNull() || !fitsLimits(image.width(), image.height()))
        return {};
    const HeifContext context(heif_context_alloc());
    if (!context)
        return {};
    heif_encoder* found = nullptr;
    const heif_compression_format codec = encoding == Encoding::avif ? heif_compression_AV1 : heif_compression_HEVC;
    // Fails when the installed libheif has no encoder for the format, and the result is then
    // empty.
    if (heif_context_get_encoder_for_format(context.get(), codec, &found).code != heif_error_Ok)
        return {};
    const HeifEncoder encoder(found);
    heif_encoder_set_lossy_quality(encoder.get(), std::clamp(quality, 0, 100));
    const HeifPicture picture = heifPicture(image);
    if (!picture)
        return {};
    heif_image_handle* encoded = nullptr;
    if (heif_context_encode_image(context.get(), picture.get(), encoder.get(), nullptr, &encoded).code != heif_error_Ok)
        return {};
    // The metadata is attached to the encoded picture through this handle, so it has to come after
    // encoding and before the context is written.
    const HeifHandle handle(encoded);
    // Metadata that does not fit is left out; the picture is written all the same.
    if (!exif.isEmpty())
        heif_context_add_exif_metadata(context.get(), handle.get(), exif.constData(), int(exif.size()));
    if (!xmp.isEmpty())
        heif_context_add_XMP_metadata(context.get(), handle.get(), xmp.constData(), int(xmp.size()));
    QByteArray bytes;
    // The 1 is the version of libheif's writer structure, which holds just the one callback.
    heif_writer writer{1, &appendBytes};
    // Bytes appended before a failure are dropped, so the caller gets a whole file or nothing.
    if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok)
        return {};
    return bytes;
}

} // namespace HeifFile

// C linkage keeps the symbol name plain, so it can be looked up by name. The table is static and
// stays valid while the module is loaded.
extern "C" Q_DECL_EXPORT const HeifModule* tollin_engine_heif()
{
    static const HeifModule table{&HeifFile::size, &HeifFile::decode, &HeifFile::encode, &HeifFile::exif};
    return &table;
}
