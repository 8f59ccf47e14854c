#pragma once

#include "support/concurrency/CancelFlag.h"

#include <QImage>
#include <QString>
#include <chrono>

// Our stand-in for the desktop's thumbnail generator: the picture of a file
// drawn to fit a square of `pixelSide` pixels (never enlarged past the
// file's own size, aspect ratio kept). Images are read scaled by
// QImageReader (so a JPEG is decoded at a fraction of its size) and turned
// upright; PDF documents render their first page with Qt PDF; videos decode
// the first key frame of their first video track with FFmpeg. The kind is
// taken from the file's MIME type by name. Gives a null image for any other
// file and for one that cannot be read (missing, unreadable, damaged, cut
// short, over its reading budget). Thread-safe; blocks while it reads.
namespace ThumbnailGenerator {

enum class Source { none, image, pdf, video };

// Which reader a file's name leads to.
Source source(const QString& path);

// Decoding a video's first key frame stops after so long, or so many packets.
inline constexpr std::chrono::milliseconds videoTimeLimit{5'000};
inline constexpr int videoPacketLimit = 600;
// A PDF is read at most so far, for so long.
inline constexpr qint64 pdfReadBudget = 64 * 1024 * 1024;
inline constexpr std::chrono::milliseconds pdfTimeLimit{5'000};

QImage generate(const QString& path, int pixelSide, const CancelFlag& cancel = {});

QImage image(const QString& path, int pixelSide);
QImage pdf(const QString& path, int pixelSide);
QImage video(const QString& path, int pixelSide, const CancelFlag& cancel = {});

} // namespace ThumbnailGenerator
