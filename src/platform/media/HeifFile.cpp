#include "platform/media/HeifFile.h"
#include "platform/media/HeifModule.h"

#include <QImageReader>
#include <libheif/heif.h>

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

bool fitsLimits(int width, int height)
{
    if (width <= 0 || height <= 0 || width > HeifFile::maxSide || height > HeifFile::maxSide)
        return false;
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return limitBytes <= 0 || qint64(width) * height * 4 <= limitBytes;
}

// The file's primary picture; the context must outlive it. `bytes` is not copied.
HeifHandle primaryPicture(const QByteArray& bytes, HeifContext& context)
{
    if (bytes.isEmpty() || !HeifFile::isHeif(bytes))
        return {};
    context.reset(heif_context_alloc());
    if (!context)
        return {};
    heif_context_set_maximum_image_size_limit(context.get(), HeifFile::maxSide);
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
    HeifContext context;
    const HeifHandle handle = primaryPicture(bytes, context);
    if (!handle)
        return std::nullopt;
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
    if (!plane || !fitsLimits(width, height) || stride <= 0)
        return {};
    QImage image(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull())
        return {};
    const size_t rowBytes = size_t(width) * (alpha ? 4 : 3);
    if (size_t(stride) < rowBytes)
        return {};
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), plane + qsizetype(y) * stride, rowBytes);
    return image;
}

} // namespace HeifFile

extern "C" Q_DECL_EXPORT const HeifModule* tollin_engine_heif()
{
    static const HeifModule table{&HeifFile::size, &HeifFile::decode};
    return &table;
}
