/*
 * Turns one sound file into interleaved stereo float frames, held whole in memory. FFmpeg's
 * demuxer hands out packets, the codec turns them into frames, and the resampler converts each
 * frame to the asked rate before it is appended to the result. At the end the codec and then the
 * resampler are drained, since both can hold samples back. Null comes back only when the file does
 * not open or has no decodable track; later failures that leave no frame give silence of the
 * claimed length.
 */
#include "hosts/desktop/FfmpegSoundDecoder.h"

#include "engine/base/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// FFmpeg's closing calls take a pointer's address and null it; this deleter and those below pass
// their own copy, which the unique_ptr then drops.
struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct ResamplerFreer {
    void operator()(SwrContext* c) const { swr_free(&c); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// A negative length counts as zero. For example, 2.5 s at 48000 Hz gives 120000 frames, so 240000
// floats.
std::shared_ptr<engine::PcmSound> silence(double seconds, int rate) {
    auto sound = std::make_shared<engine::PcmSound>();
    const auto frames = static_cast<std::size_t>(std::max(0.0, seconds) * rate);
    sound->samples.assign(frames * engine::PcmSound::CHANNELS, 0.0f);
    return sound;
}

// A mono sound plays at its full level on both sides, not 3 dB down as the
// resampler's own up-mix would have it.
bool playMonoOnBothSides(SwrContext* resampler, const AVChannelLayout& input) {
    if (input.nb_channels != 1) {
        return true;
    }
    // One weight per output side for the single input channel. It has to be set before swr_init,
    // which otherwise builds its own mix.
    const double matrix[2] = {1.0, 1.0};
    return swr_set_matrix(resampler, matrix, 1) >= 0;
}

}  // namespace

std::shared_ptr<const engine::PcmSound> FfmpegSoundDecoder::decode(const std::string& path, int sampleRate) {
    // This level is global to the process, so it quiets FFmpeg's own messages everywhere; the log
    // lines below report failures instead.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* rawFormat = nullptr;
    if (int code = avformat_open_input(&rawFormat, path.c_str(), nullptr, nullptr); code < 0) {
        engine::log("FfmpegSoundDecoder: '%s' does not open (%s); nothing plays", path.c_str(),
                    errorText(code).c_str());
        return nullptr;
    }
    // avformat_open_input frees the context itself when it fails, so ownership is taken only after
    // it has succeeded.
    std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
    avformat_find_stream_info(format.get(), nullptr);
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || codec == nullptr) {
        engine::log("FfmpegSoundDecoder: '%s' has no sound track FFmpeg can decode; nothing plays",
                    path.c_str());
        return nullptr;
    }
    AVStream* audio = format->streams[stream];
    // The length used if silence has to stand in. The track's duration counts ticks of its time
    // base: 441000 ticks of 1/44100 s are 10 s. The container's duration is the fallback, and with
    // neither the claim stays 0.
    double claimed = 0.0;
    if (audio->duration != AV_NOPTS_VALUE) {
        claimed = static_cast<double>(audio->duration) * av_q2d(audio->time_base);
    } else if (format->duration != AV_NOPTS_VALUE) {
        claimed = static_cast<double>(format->duration) / AV_TIME_BASE;
    }
    claimed = std::clamp(claimed, 0.0, MAX_SECONDS);

    std::unique_ptr<AVCodecContext, CodecFreer> context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), audio->codecpar) < 0 ||
        avcodec_open2(context.get(), codec, nullptr) < 0) {
        engine::log("FfmpegSoundDecoder: '%s': its %s sound cannot be decoded; %.2f s of silence instead",
                    path.c_str(), codec->name, claimed);
        return silence(claimed, sampleRate);
    }

    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout input = context->ch_layout;
    if (input.nb_channels <= 0) {
        av_channel_layout_default(&input, 1);
    }
    SwrContext* rawResampler = nullptr;
    if (swr_alloc_set_opts2(&rawResampler, &stereo, AV_SAMPLE_FMT_FLT, sampleRate, &input,
                            context->sample_fmt, context->sample_rate, 0, nullptr) < 0 ||
        !playMonoOnBothSides(rawResampler, input) || swr_init(rawResampler) < 0) {
        swr_free(&rawResampler);
        engine::log("FfmpegSoundDecoder: '%s': cannot resample %d Hz to %d Hz; %.2f s of silence instead",
                    path.c_str(), context->sample_rate, sampleRate, claimed);
        return silence(claimed, sampleRate);
    }
    std::unique_ptr<SwrContext, ResamplerFreer> resampler(rawResampler);

    auto sound = std::make_shared<engine::PcmSound>();
    // At 48000 Hz this is 43200000 frames, about 346 MB of stereo floats.
    const auto maxFrames = static_cast<std::size_t>(MAX_SECONDS * sampleRate);
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    bool failed = false;
    bool cut = false;
    // Room is an upper bound that includes samples the resampler still holds, so the buffer grows
    // by that much and then shrinks to what was really made. Without the shrink, gaps of zeros
    // would sit between frames. A null input flushes the held tail.
    auto drain = [&](const AVFrame* in) {
        const int room = swr_get_out_samples(resampler.get(), in != nullptr ? in->nb_samples : 0);
        if (room <= 0) {
            return;
        }
        const std::size_t start = sound->samples.size();
        sound->samples.resize(start + static_cast<std::size_t>(room) * 2);
        auto* out = reinterpret_cast<std::uint8_t*>(sound->samples.data() + start);
        const int made =
            swr_convert(resampler.get(), &out, room,
                        in != nullptr ? const_cast<const std::uint8_t**>(in->extended_data) : nullptr,
                        in != nullptr ? in->nb_samples : 0);
        sound->samples.resize(start + static_cast<std::size_t>(std::max(made, 0)) * 2);
    };
    while (!cut && av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream) {
            if (avcodec_send_packet(context.get(), packet.get()) < 0) {
                // A refused packet does not end the decoding; the flag only adds a reason to the
                // log line when nothing decodes at all.
                failed = true;
            }
            while (avcodec_receive_frame(context.get(), frame.get()) >= 0) {
                drain(frame.get());
                if (sound->frames() > maxFrames) {
                    cut = true;
                    break;
                }
            }
        }
        av_packet_unref(packet.get());
    }
    // A null packet tells the codec that the input has ended, so it releases the frames it still
    // holds.
    avcodec_send_packet(context.get(), nullptr);
    while (!cut && avcodec_receive_frame(context.get(), frame.get()) >= 0) {
        drain(frame.get());
    }
    drain(nullptr);
    if (cut) {
        sound->samples.resize(maxFrames * 2);
        engine::log("FfmpegSoundDecoder: '%s' is longer than %.0f s; cut there", path.c_str(), MAX_SECONDS);
    }
    if (sound->frames() == 0) {
        engine::log("FfmpegSoundDecoder: '%s': no frame of its sound decodes%s; %.2f s of silence instead",
                    path.c_str(), failed ? " (damaged data)" : "", claimed);
        return silence(claimed, sampleRate);
    }
    return sound;
}
