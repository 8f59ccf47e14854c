#include "platform/media/MediaAsset.h"

#include "platform/files/FileSystem.h"

#include <QElapsedTimer>
#include <QFile>
#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace MediaAsset {

namespace {

struct Interrupt {
    const CancelFlag* cancel;
    QElapsedTimer clock;
    qint64 limitMs;
};

int interrupted(void* opaque)
{
    const auto* interrupt = static_cast<const Interrupt*>(opaque);
    return interrupt->cancel->isCancelled() || interrupt->clock.elapsed() > interrupt->limitMs ? 1 : 0;
}

// The demuxers that read audio-visual containers.
constexpr const char* mediaContainers = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,flv,mpegts,mpeg,mpegvideo,m4v,"
                                        "h264,hevc,ogg,asf,wav,mp3,aac,flac,rm,dv,mxf,ivf,nut,caf,aiff,w64,amr,wv,ape";

struct FormatContextCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

} // namespace

Loaded load(const QString& path, const CancelFlag& cancel, std::chrono::milliseconds timeLimit)
{
    Loaded loaded;
    av_log_set_level(AV_LOG_QUIET);

    Interrupt interrupt{&cancel, {}, qint64(timeLimit.count())};
    interrupt.clock.start();
    // Through the open descriptor of the regular file: the reader's own open
    // would wait for good on a FIFO.
    const FileSystem::HeldRegularFile held(path);
    if (!held.isOpen())
        return loaded;
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return loaded;
    context->interrupt_callback = {interrupted, &interrupt};

    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "probesize", probeBytes, 0);
    av_dict_set_int(&options, "analyzeduration", 5'000'000, 0);
    // Only local files and real media containers: no protocol or playlist may lead the reader
    // elsewhere, and text or image files are not taken for video.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", mediaContainers, 0);
    const QByteArray url = "file:" + held.path();
    const int opened = avformat_open_input(&context, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return loaded;   // avformat_open_input frees the context on failure
    std::unique_ptr<AVFormatContext, FormatContextCloser> owner(context);
    loaded.opened = true;

    // Formats without a header duration need a look at the streams; a failure keeps what the header said.
    if (!cancel.isCancelled())
        avformat_find_stream_info(context, nullptr);

    if (context->duration != AV_NOPTS_VALUE && context->duration >= 0) {
        const double seconds = double(context->duration) / AV_TIME_BASE;
        if (std::isfinite(seconds))
            loaded.duration = seconds;
    }

    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        VideoTrack track;
        double width = stream->codecpar->width;
        const AVRational aspect = stream->sample_aspect_ratio.num ? stream->sample_aspect_ratio
                                                                  : stream->codecpar->sample_aspect_ratio;
        if (aspect.num > 0 && aspect.den > 0)
            width = width * aspect.num / aspect.den;
        track.naturalSize = QSizeF(width, stream->codecpar->height);
        size_t sideSize = 0;
        const uint8_t* side = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &sideSize);
        if (side && sideSize >= 9 * sizeof(int32_t)) {
            int32_t matrix[9];
            memcpy(matrix, side, sizeof matrix);
            // The 2×2 part in 16.16 fixed point, laid out as a row-vector transform.
            const auto fixed = [](int32_t v) { return double(v) / 65536.0; };
            track.preferredTransform = QTransform(fixed(matrix[0]), fixed(matrix[1]), fixed(matrix[3]), fixed(matrix[4]), 0, 0);
        }
        loaded.videoTrack = track;
        break;
    }
    return loaded;
}

} // namespace MediaAsset
