#include "hosts/sim/ClipFrameDecoder.h"

#include "engine/res/Image.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>

namespace {

// Frame times and positions meet in milliseconds as doubles; a frame that
// starts exactly at the asked position is the one showing.
constexpr double TIME_EPSILON_MS = 1e-6;
// A seek that lands past the asked position (the container indexes key
// frames by decoding time, which can run ahead of showing time) is retried
// from earlier key frames this many times before the first frame found is
// taken.
constexpr int MAX_SEEK_RETRIES = 8;

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg writes its own complaints to stderr; the host reports a clip that
// fails in one line of its own instead.
void quietenFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

struct ClipFrameDecoder::Codec {
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* incoming = nullptr;
    // The last decoded frame at or before the last asked position, and the
    // first one after it (decoded, not yet due).
    AVFrame* shown = nullptr;
    AVFrame* ahead = nullptr;
    bool hasShown = false;
    bool hasAhead = false;
    SwsContext* scaler = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1000};
    std::int64_t startTs = 0;
    // The file has been read to its end and the decoder told so.
    bool draining = false;
    // The decoder has given its last frame.
    bool finished = false;
    // How much later than it is decoded a key frame shows (frames reordered
    // behind it); learnt from the first key frame read.
    std::int64_t keyLeadTs = 0;
    bool keyLeadKnown = false;
    // The last thing that went wrong while decoding, for the error text.
    std::string lastFault;

    ~Codec() {
        sws_freeContext(scaler);
        av_frame_free(&ahead);
        av_frame_free(&shown);
        av_frame_free(&incoming);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }

    [[nodiscard]] double msOf(std::int64_t ts) const {
        return static_cast<double>(ts - startTs) * 1000.0 * timeBase.num / timeBase.den;
    }
    [[nodiscard]] std::int64_t tsOf(double ms) const {
        return startTs + static_cast<std::int64_t>(std::floor(ms * timeBase.den / (1000.0 * timeBase.num)));
    }
    // When the last key frame at or before `targetMs` shows, or the lowest
    // time when there is none. The container indexes samples by decoding
    // time; a key frame shows `keyLeadTs` later.
    [[nodiscard]] std::int64_t keyShowingTs(double targetMs) const {
        AVStream* video = format->streams[stream];
        const std::int64_t targetTs = tsOf(targetMs);
        std::int64_t searchTs = targetTs - keyLeadTs;
        while (true) {
            const int key = av_index_search_timestamp(video, searchTs, AVSEEK_FLAG_BACKWARD);
            const AVIndexEntry* entry = key >= 0 ? avformat_index_get_entry(video, key) : nullptr;
            if (entry == nullptr) {
                return std::numeric_limits<std::int64_t>::min();
            }
            if (entry->timestamp + keyLeadTs <= targetTs) {
                return entry->timestamp + keyLeadTs;
            }
            searchTs = entry->timestamp - 1;
        }
    }
    [[nodiscard]] static std::int64_t frameTs(const AVFrame* frame) {
        return frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    }
    [[nodiscard]] double frameMs(const AVFrame* frame) const {
        const std::int64_t ts = frameTs(frame);
        return ts == AV_NOPTS_VALUE ? 0.0 : msOf(ts);
    }

    void restartAt(std::int64_t ts) {
        av_seek_frame(format, stream, ts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(decoder);
        av_frame_unref(shown);
        av_frame_unref(ahead);
        hasShown = false;
        hasAhead = false;
        draining = false;
        finished = false;
    }

    // The next frame in showing order into `incoming`; false at the end of
    // the clip or when the decoder fails for good.
    bool decodeNext() {
        while (true) {
            const int received = avcodec_receive_frame(decoder, incoming);
            if (received == 0) {
                return true;
            }
            if (received == AVERROR_EOF) {
                finished = true;
                return false;
            }
            if (received != AVERROR(EAGAIN)) {
                lastFault = avError(received);
                finished = true;
                return false;
            }
            if (draining) {
                finished = true;
                return false;
            }
            const int read = av_read_frame(format, packet);
            if (read < 0) {
                // End of file (or a file cut short): let the decoder give
                // what it still holds.
                avcodec_send_packet(decoder, nullptr);
                draining = true;
                continue;
            }
            if (packet->stream_index == stream) {
                if (!keyLeadKnown && (packet->flags & AV_PKT_FLAG_KEY) != 0 &&
                    packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE) {
                    keyLeadTs = std::max<std::int64_t>(0, packet->pts - packet->dts);
                    keyLeadKnown = true;
                }
                const int sent = avcodec_send_packet(decoder, packet);
                // A damaged packet is skipped; later ones may still decode.
                if (sent < 0 && sent != AVERROR(EAGAIN)) {
                    lastFault = avError(sent);
                }
            }
            av_packet_unref(packet);
        }
    }

    // Decodes forward until `ahead` starts after `targetMs` or the clip ends.
    void advanceTo(double targetMs, int& framesDecoded) {
        while (true) {
            if (hasAhead) {
                if (frameMs(ahead) > targetMs + TIME_EPSILON_MS) {
                    return;
                }
                std::swap(shown, ahead);
                av_frame_unref(ahead);
                hasShown = true;
                hasAhead = false;
                continue;
            }
            if (finished || !decodeNext()) {
                return;
            }
            ++framesDecoded;
            av_frame_unref(ahead);
            av_frame_move_ref(ahead, incoming);
            hasAhead = true;
        }
    }
};

ClipFrameDecoder::ClipFrameDecoder() = default;
ClipFrameDecoder::~ClipFrameDecoder() = default;

bool ClipFrameDecoder::isOpen() const { return codec_ != nullptr; }
int ClipFrameDecoder::width() const { return codec_ ? codec_->decoder->width : 0; }
int ClipFrameDecoder::height() const { return codec_ ? codec_->decoder->height : 0; }

void ClipFrameDecoder::close() {
    codec_.reset();
    path_.clear();
    stats_ = {};
}

bool ClipFrameDecoder::open(const std::string& path, std::string& error) {
    close();
    quietenFfmpeg();
    auto codec = std::make_unique<Codec>();
    int result = avformat_open_input(&codec->format, path.c_str(), nullptr, nullptr);
    if (result < 0) {
        error = "cannot open '" + path + "' (" + avError(result) + ")";
        return false;
    }
    result = avformat_find_stream_info(codec->format, nullptr);
    if (result < 0) {
        error = "'" + path + "' has no readable streams (" + avError(result) + ")";
        return false;
    }
    const AVCodec* decoderKind = nullptr;
    codec->stream = av_find_best_stream(codec->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoderKind, 0);
    if (codec->stream < 0 || decoderKind == nullptr) {
        error = "'" + path + "' has no video stream this build can decode";
        return false;
    }
    const AVStream* stream = codec->format->streams[codec->stream];
    codec->decoder = avcodec_alloc_context3(decoderKind);
    if (codec->decoder == nullptr || avcodec_parameters_to_context(codec->decoder, stream->codecpar) < 0) {
        error = "'" + path + "': the decoder could not be set up";
        return false;
    }
    // One thread: frame threads would hold frames back and make the first
    // picture after a seek cost several frames more.
    codec->decoder->thread_count = 1;
    result = avcodec_open2(codec->decoder, decoderKind, nullptr);
    if (result < 0) {
        error = "'" + path + "': the " + decoderKind->name + " decoder refused it (" + avError(result) + ")";
        return false;
    }
    codec->packet = av_packet_alloc();
    codec->incoming = av_frame_alloc();
    codec->shown = av_frame_alloc();
    codec->ahead = av_frame_alloc();
    if (codec->packet == nullptr || codec->incoming == nullptr || codec->shown == nullptr ||
        codec->ahead == nullptr) {
        error = "'" + path + "': out of memory for the decoder";
        return false;
    }
    codec->timeBase = stream->time_base;
    codec->startTs = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    codec_ = std::move(codec);
    path_ = path;
    return true;
}

bool ClipFrameDecoder::frameAt(double positionMs, engine::Image& out, std::string& error) {
    if (!codec_) {
        error = "no clip is open";
        return false;
    }
    Codec& c = *codec_;
    const double target = std::isfinite(positionMs) && positionMs > 0.0 ? positionMs : 0.0;

    // Going back always restarts; going forward restarts only when a key
    // frame lies between the frame showing and the target, since decoding
    // from that key frame is cheaper than decoding up to it.
    const bool restart = !c.hasShown || target + TIME_EPSILON_MS < c.frameMs(c.shown) ||
                         c.keyShowingTs(target) > Codec::frameTs(c.shown);
    if (restart) {
        std::int64_t seekTs = c.tsOf(target);
        for (int attempt = 0;; ++attempt) {
            c.restartAt(seekTs);
            ++stats_.seeks;
            c.advanceTo(target, stats_.framesDecoded);
            if (c.hasShown || !c.hasAhead || attempt == MAX_SEEK_RETRIES) {
                break;
            }
            // Landed past the target: the frame showing belongs to an
            // earlier key frame's run.
            const std::int64_t firstTs = Codec::frameTs(c.ahead);
            if (firstTs == AV_NOPTS_VALUE || firstTs <= c.startTs || seekTs <= c.startTs) {
                break;
            }
            seekTs = std::min(seekTs, firstTs) - 1;
        }
    } else {
        c.advanceTo(target, stats_.framesDecoded);
    }

    const AVFrame* frame = c.hasShown ? c.shown : (c.hasAhead ? c.ahead : nullptr);
    if (frame == nullptr) {
        error = "no frame of '" + path_ + "' decodes" + (c.lastFault.empty() ? "" : " (" + c.lastFault + ")");
        return false;
    }
    if (frame->width <= 0 || frame->height <= 0 || frame->width > engine::Image::MAX_SIDE ||
        frame->height > engine::Image::MAX_SIDE) {
        error = "'" + path_ + "' has frames of " + std::to_string(frame->width) + " x " +
                std::to_string(frame->height) + " pixels, which no picture holds";
        return false;
    }
    c.scaler = sws_getCachedContext(c.scaler, frame->width, frame->height,
                                    static_cast<AVPixelFormat>(frame->format), frame->width, frame->height,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (c.scaler == nullptr) {
        error = "'" + path_ + "': its pixel format cannot be converted to RGBA";
        return false;
    }
    engine::Image picture(frame->width, frame->height);
    std::uint8_t* planes[4] = {picture.getMutableData(), nullptr, nullptr, nullptr};
    const int strides[4] = {frame->width * engine::Image::BYTES_PER_PIXEL, 0, 0, 0};
    sws_scale(c.scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    out = std::move(picture);
    return true;
}
