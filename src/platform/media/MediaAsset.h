#pragma once

#include "support/concurrency/CancelFlag.h"

#include <QSizeF>
#include <QString>
#include <QTransform>
#include <chrono>
#include <optional>

// Our stand-in for a media asset of the platform's audio-visual framework,
// read with FFmpeg's libavformat: the duration and the first video track's
// natural size and display transform. Reading probes a bounded amount of the
// file, stops at `timeLimit` and when `cancel` is raised; it never decodes
// more than probing needs. Thread-safe; blocks while it reads.
namespace MediaAsset {

struct VideoTrack {
    QSizeF naturalSize;            // in pixels, with the sample aspect ratio applied
    QTransform preferredTransform; // the display matrix's rotation or flip; no translation
};

struct Loaded {
    bool opened = false;                  // the file was recognised as media
    std::optional<double> duration;       // seconds, finite and not negative
    std::optional<VideoTrack> videoTrack; // the first video track (cover pictures are not tracks)
};

inline constexpr std::chrono::milliseconds defaultTimeLimit{10'000};
inline constexpr qint64 probeBytes = 5 * 1024 * 1024;

Loaded load(const QString& path, const CancelFlag& cancel = {},
            std::chrono::milliseconds timeLimit = defaultTimeLimit);

} // namespace MediaAsset
