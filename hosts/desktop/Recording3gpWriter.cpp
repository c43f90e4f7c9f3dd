/*
 * Encodes mono float samples as AAC and muxes them into a 3GP file under a temporary name, which
 * is renamed once the trailer is written and the file closed. The samples are cut into frames of
 * the encoder's size, and each packet the encoder gives back goes straight to the muxer. A last
 * empty send drains the encoder before the trailer. If encoding or the rename fails, the temporary
 * file is removed.
 */
#include "hosts/desktop/Recording3gpWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
// Closes the file and frees the muxer.
struct OutputCloser {
    void operator()(AVFormatContext* c) const {
        // avformat_free_context does not close the file, so that comes first. The file handle is
        // still null when writing stops before avio_open.
        if (c->pb != nullptr) {
            avio_closep(&c->pb);
        }
        avformat_free_context(c);
    }
};

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

bool Recording3gpWriter::write(const std::string& path, const std::vector<float>& mono, int sampleRate,
                               std::string& error) {
    const std::string partial = path + ".part";
    AVFormatContext* rawOutput = nullptr;
    // The format is named outright because the muxer cannot be told from a name ending in ".part".
    if (int code = avformat_alloc_output_context2(&rawOutput, nullptr, "3gp", partial.c_str()); code < 0) {
        error = "no 3GP muxer (" + errorText(code) + ")";
        return false;
    }
    std::unique_ptr<AVFormatContext, OutputCloser> output(rawOutput);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr) {
        error = "no AAC encoder in this FFmpeg";
        return false;
    }
    std::unique_ptr<AVCodecContext, CodecFreer> context(avcodec_alloc_context3(codec));
    context->sample_rate = sampleRate;
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&context->ch_layout, 1);
    context->bit_rate = 64000;
    context->time_base = AVRational{1, sampleRate};
    // A muxer with this flag wants the codec's setup data in the file header, not in the stream.
    // The encoder has to know before avcodec_open2, and the stream's parameters are copied only
    // after that call.
    if (output->oformat->flags & AVFMT_GLOBALHEADER) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (int code = avcodec_open2(context.get(), codec, nullptr); code < 0) {
        error = "the AAC encoder refuses " + std::to_string(sampleRate) + " Hz (" + errorText(code) + ")";
        return false;
    }
    // The stream belongs to the output context and is freed with it.
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, context.get()) < 0) {
        error = "cannot add the sound track";
        return false;
    }
    stream->time_base = context->time_base;
    if (int code = avio_open(&output->pb, partial.c_str(), AVIO_FLAG_WRITE); code < 0) {
        error = "cannot write '" + partial + "' (" + errorText(code) + ")";
        return false;
    }
    if (int code = avformat_write_header(output.get(), nullptr); code < 0) {
        error = "cannot write the 3GP header (" + errorText(code) + ")";
        return false;
    }

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    bool ok = true;
    auto sendAndWrite = [&](AVFrame* in) {
        if (avcodec_send_frame(context.get(), in) < 0) {
            ok = false;
            return;
        }
        while (avcodec_receive_packet(context.get(), packet.get()) >= 0) {
            // The encoder stamps packets in units of 1/sampleRate, but avformat_write_header may
            // have changed the stream's time base, so the stamps are converted here.
            av_packet_rescale_ts(packet.get(), context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(output.get(), packet.get()) < 0) {
                ok = false;
            }
        }
    };
    // AAC takes a fixed number of samples per frame; 1024 is used if the encoder names none.
    const auto frameSize = static_cast<std::size_t>(context->frame_size > 0 ? context->frame_size : 1024);
    for (std::size_t at = 0; ok && at < mono.size(); at += frameSize) {
        frame->nb_samples = static_cast<int>(frameSize);
        frame->format = context->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        frame->sample_rate = sampleRate;
        if (av_frame_get_buffer(frame.get(), 0) < 0 || av_frame_make_writable(frame.get()) < 0) {
            ok = false;
            break;
        }
        auto* out = reinterpret_cast<float*>(frame->data[0]);
        const std::size_t n = std::min(frameSize, mono.size() - at);
        std::copy(mono.begin() + static_cast<std::ptrdiff_t>(at),
                  mono.begin() + static_cast<std::ptrdiff_t>(at + n), out);
        // The last frame is filled up with silence. With frames of 1024, 2500 samples make three
        // frames, the last holding 452 samples and 572 zeros.
        std::fill(out + n, out + frameSize, 0.0f);
        // The time base is one sample, so the sample index is the time stamp.
        frame->pts = static_cast<std::int64_t>(at);
        sendAndWrite(frame.get());
        // The encoder may still hold a reference to this buffer, so the frame lets go of it and
        // gets a new one next time round.
        av_frame_unref(frame.get());
    }
    sendAndWrite(nullptr);
    // The trailer holds the index that players need, and is skipped once anything has failed.
    if (!ok || av_write_trailer(output.get()) < 0) {
        error = "encoding the recording failed";
        output.reset();
        std::remove(partial.c_str());
        return false;
    }
    // The file has to be closed before the rename, so that everything buffered is on disk under
    // the temporary name.
    output.reset();
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        error = "cannot move the recording to '" + path + "'";
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
