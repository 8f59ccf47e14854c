/*
 * Sorts a file by the MIME type of its name and hands it to the matching reader. A side of zero or
 * less, or a cancel before the start, gives a null image without looking at the file.
 */
#include "platform/media/ThumbnailGenerator.h"

#include "platform/media/ImageSource.h"

#include <QMimeDatabase>

// The PDF and video readers live in the engines of their libraries, opened on
// first use (ThumbnailGeneratorPdf.cpp, ThumbnailGeneratorVideo.cpp).

namespace ThumbnailGenerator {

Source source(const QString& path)
{
    static thread_local QMimeDatabase database;
    // The contents are not read: a JPEG named notes.txt counts as text and gets no thumbnail.
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QString name = type.name();
    if (name.startsWith(QLatin1String("image/")))
        return Source::image;
    if (name == QLatin1String("application/pdf") || type.inherits(QStringLiteral("application/pdf")))
        return Source::pdf;
    if (name.startsWith(QLatin1String("video/")))
        return Source::video;
    return Source::none;
}

QImage generate(const QString& path, int pixelSide, const CancelFlag& cancel)
{
    if (pixelSide <= 0 || cancel.isCancelled())
        return {};
    switch (source(path)) {
    // Only the video reader takes the flag; the other two run to their end once started.
    case Source::image: return image(path, pixelSide);
    case Source::pdf: return pdf(path, pixelSide);
    case Source::video: return video(path, pixelSide, cancel);
    case Source::none: break;
    }
    return {};
}

QImage image(const QString& path, int pixelSide)
{
    return ImageSource::thumbnail(path, pixelSide);
}

} // namespace ThumbnailGenerator
