/*
 * Decodes one early frame of a video and returns it upright, with square pixels, fitted into the
 * asked square. The file is opened through a held descriptor, the first real video track is
 * chosen, and packets are fed to its decoder from the first key frame until a picture comes out.
 * The size is worked out from pixel aspect and rotation before scaling, so turning comes last and
 * works on the small picture. A cancel flag and a clock, shared through the interrupt callback,
 * bound the reading.
 */
#include "platform/media/ThumbnailGenerator.h"

#include "platform/files/FileSystem.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

// The video thumbnails, with FFmpeg (the "av" engine module).

namespace ThumbnailGenerator {

namespace ThumbnailGeneratorDetail {

struct VideoInterrupt {
    const CancelFlag* cancel;
    QElapsedTimer clock;
    qint64 limitMs;
};

// FFmpeg calls this while it may block on input; a result of 1 makes the pending operation give up
// with an error.
int videoInterrupted(void* opaque)
{
    const auto* interrupt = static_cast<const VideoInterrupt*>(opaque);
    return interrupt->cancel->isCancelled() || interrupt->clock.elapsed() > interrupt->limitMs ? 1 : 0;
}

// The demuxers of video containers: no protocol, playlist or image demuxer may take a file.
constexpr const char* videoContainers = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,flv,mpegts,mpeg,mpegvideo,m4v,"
                                        "h264,hevc,ogg,asf,rm,dv,mxf,ivf,nut";

// The closers take the pointer by value because FFmpeg's free functions want its address to set it
// to null; here that clears just the local copy.
struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameCloser {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketCloser {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerCloser {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

// `size` fitted into a square of `side`, never enlarged, at least 1 × 1.
QSize fitted(QSizeF size, int side)
{
    // With a side of 256, 1920 × 1080 becomes 256 × 144, 100 × 50 stays as it is, and 4000 × 1
    // becomes 256 × 1 because the rounded height of 0 is raised. A size without area gives an
    // invalid QSize, which the caller tests with isEmpty.
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    if (std::max(size.width(), size.height()) > side)
        size = size.scaled(side, side, Qt::KeepAspectRatio);
    return QSize(std::max(1, int(std::lround(size.width()))), std::max(1, int(std::lround(size.height()))));
}

// The frame scaled to `target`, as 32-bit RGB.
QImage scaledFrame(const AVFrame* frame, QSize target)
{
    std::unique_ptr<SwsContext, ScalerCloser> scaler(
        sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), target.width(), target.height(),
                       AV_PIX_FMT_RGB32, SWS_AREA, nullptr, nullptr, nullptr));
    if (!scaler)
        return {};
    QImage image(target, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // 32-bit RGB is packed, so only the first plane is used; the stride comes from the image
    // because rows may be padded.
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0)
        return {};
    return image;
}

} // namespace ThumbnailGeneratorDetail

QImage video(const QString& path, int pixelSide, const CancelFlag& cancel)
{
    using namespace ThumbnailGeneratorDetail;
    // The log level is global to the process, not to this call.
    av_log_set_level(AV_LOG_QUIET);
    // Declared before the format context so that it outlives it: the context keeps a pointer to
    // this struct.
    VideoInterrupt interrupt{&cancel, {}, qint64(videoTimeLimit.count())};
    interrupt.clock.start();
    // Through the open descriptor of the regular file: the reader's own open
    // would wait for good on a FIFO.
    const FileSystem::HeldRegularFile held(path);
    if (!held.isOpen())
        return {};
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return {};
    // Set before opening, so that the time limit also covers the probing done by
    // avformat_open_input and avformat_find_stream_info.
    context->interrupt_callback = {videoInterrupted, &interrupt};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", videoContainers, 0);
    const QByteArray url = "file:" + held.path();
    const int opened = avformat_open_input(&context, url.constData(), nullptr, &options);
    // Opening leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (opened < 0)
        return {};
    // Ownership starts only now: a failed avformat_open_input has already freed the context, and
    // an earlier owner would free it twice.
    std::unique_ptr<AVFormatContext, FormatCloser> format(context);
    if (avformat_find_stream_info(context, nullptr) < 0)
        return {};

    int streamIndex = -1;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        // Cover art is stored as a video stream too; it is passed over so that the thumbnail shows
        // the film.
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            streamIndex = int(i);
            break;
        }
    }
    if (streamIndex < 0)
        return {};
    AVStream* stream = context->streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return {};
    std::unique_ptr<AVCodecContext, CodecCloser> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return {};
    decoder->thread_count = 1;   // the thumbnail pool runs many decoders side by side
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return {};

    std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
    if (!packet || !frame)
        return {};
    bool decoded = false;
    bool keySeen = false;
    // The limit counts packets of all streams, so audio packets use it up as well.
    for (int packets = 0; !decoded && packets < videoPacketLimit && !cancel.isCancelled(); ++packets) {
        if (av_read_frame(context, packet.get()) < 0)
            break;
        // Packets before the first key frame cannot be decoded by themselves. Once one was seen,
        // later packets are fed too, since a decoder may need several before it gives a frame.
        const bool usable = packet->stream_index == streamIndex && (keySeen || (packet->flags & AV_PKT_FLAG_KEY));
        if (usable) {
            keySeen = true;
            // A refused packet does not end the loop; the next one is tried.
            if (avcodec_send_packet(decoder.get(), packet.get()) >= 0)
                decoded = avcodec_receive_frame(decoder.get(), frame.get()) == 0;
        }
        av_packet_unref(packet.get());
    }
    if (!decoded && keySeen && !cancel.isCancelled()) {
        // Decoders that hold frames back give them up when drained.
        avcodec_send_packet(decoder.get(), nullptr);
        decoded = avcodec_receive_frame(decoder.get(), frame.get()) == 0;
    }
    if (!decoded || frame->width <= 0 || frame->height <= 0)
        return {};

    QSizeF shown(frame->width, frame->height);
    // The frame's own pixel aspect wins over the track's. For example, 1440 × 1080 with 4:3 pixels
    // is shown as 1920 × 1080.
    const AVRational aspect = frame->sample_aspect_ratio.num > 0 ? frame->sample_aspect_ratio
                                                                 : stream->codecpar->sample_aspect_ratio;
    if (aspect.num > 0 && aspect.den > 0)
        shown.setWidth(shown.width() * av_q2d(aspect));
    double rotation = 0;
    if (const auto* matrix = reinterpret_cast<const int32_t*>(
            av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr))) {
        // The angle is counterclockwise in degrees, and NaN for a matrix that cannot be inverted.
        rotation = av_display_rotation_get(matrix);
        if (!std::isfinite(rotation))
            rotation = 0;
    }
    const bool sideways = std::lround(std::abs(rotation)) % 180 == 90;
    const QSizeF upright = sideways ? shown.transposed() : shown;
    QSize target = fitted(upright, pixelSide);
    if (target.isEmpty())
        return {};
    // The fit was made for the upright picture, but the frame is scaled before it is turned. With
    // a side of 256, a 1920 × 1080 frame turned by 90° fits as 144 × 256, is scaled to 256 × 144
    // and then turned.
    if (sideways)
        target.transpose();
    QImage picture = scaledFrame(frame.get(), target);
    if (picture.isNull())
        return {};
    // QTransform turns clockwise for positive angles, hence the changed sign.
    if (std::lround(rotation) % 360 != 0)
        picture = picture.transformed(QTransform().rotate(-rotation));
    return picture;
}

} // namespace ThumbnailGenerator
