/*
 * Makes the compressed sound and video files by feeding raw data to ffmpeg through its standard
 * input. writeM4a sends one finished buffer of samples, while writeClip sends pictures one at a
 * time and hands over the sound as a temporary file. Both end in encodeTo, which puts the result
 * under its final name only after a successful run. Methods return false on failure and leave the
 * reason in error.
 */
#include "tools/MediaEncoder.h"

#include "tools/ClipPainter.h"
#include "tools/Subprocess.h"
#include "tools/ToneWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ffmpeg writes to a temporary name (with the container forced, as the name
// has no known extension) that is renamed once it has succeeded.
bool encodeTo(const std::vector<std::string>& argsBeforeOutput, const Subprocess::Producer& input,
              const std::string& path, std::string& error) {
    const std::string temporary = path + ".part";
    std::vector<std::string> argv = argsBeforeOutput;
    argv.insert(argv.end(), {"-f", "mp4", temporary});
    if (!Subprocess::run(argv, input, error)) {
        // The error code is ignored, so a failed removal neither throws nor hides the reason the
        // run gave.
        std::error_code ec;
        fs::remove(temporary, ec);
        return false;
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        error = "cannot rename '" + temporary + "': " + ec.message();
        return false;
    }
    return true;
}

bool encodeTo(const std::vector<std::string>& argsBeforeOutput, const std::vector<std::uint8_t>& input,
              const std::string& path, std::string& error) {
    return encodeTo(argsBeforeOutput, Subprocess::whole(input), path, error);
}

bool writeWhole(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One test covers opening and writing, as a stream that failed to open also fails the write.
    if (!out) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace

bool MediaEncoder::writeM4a(const std::string& name, double seconds, const std::string& path,
                            std::string& error) const {
    const std::vector<std::uint8_t> samples = ToneWriter::pcm(name, seconds);
    // Raw samples carry no header, so the format, rate and channel count before -i must match what
    // ToneWriter::pcm produces.
    return encodeTo(
        {ffmpeg_, "-hide_banner", "-loglevel", "error", "-y", "-f", "s16le", "-ar",
         std::to_string(ToneWriter::SAMPLE_RATE), "-ac", "1", "-i", "pipe:0", "-c:a", "aac", "-b:a", "32k"},
        samples, path, error);
}

bool MediaEncoder::writeClip(const std::string& name, double seconds, const std::string& path,
                             std::string& error) const {
    // Rounds to the nearest frame and keeps at least one: 2.5 seconds is 62.5 frames and becomes
    // 63.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * ClipPainter::FPS)));
    // The sound runs exactly as long as the pictures, so neither track
    // stretches the length in the header.
    const auto samples = static_cast<std::size_t>(frames) * ToneWriter::CLIP_SAMPLE_RATE / ClipPainter::FPS;
    // Standard input is taken by the pictures, so the sound needs a file that ffmpeg can open as
    // its second input.
    const std::string track = path + ".wav.part";
    if (!writeWhole(track,
                    ToneWriter::wavOf(ToneWriter::clipTrack(name, samples), ToneWriter::CLIP_SAMPLE_RATE),
                    error)) {
        return false;
    }
    const ClipPainter painter(name, frames, CLIP_WIDTH, CLIP_HEIGHT);
    int next = 0;
    char size[32];
    // The size comes from the painter, which may have rounded it; a mismatch would make ffmpeg
    // split the byte stream at the wrong places.
    std::snprintf(size, sizeof size, "%dx%d", painter.width(), painter.height());
    const bool ok = encodeTo(
        {ffmpeg_, "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s",
         size, "-r", std::to_string(ClipPainter::FPS), "-i", "pipe:0", "-i", track, "-map", "0:v", "-map",
         "1:a", "-c:v", "libx264", "-preset", "ultrafast", "-g", std::to_string(KEY_FRAME_INTERVAL),
         "-pix_fmt", "yuv420p",
         // One encoder thread: the pack encodes several clips at once.
         "-threads", "1", "-c:a", "aac", "-aac_coder", "fast", "-b:a", "48k", "-movflags", "+faststart"},
        [&](std::vector<std::uint8_t>& chunk) {
            // Called until it returns false, which ends the pictures. Each call overwrites chunk
            // with the next frame, so only one frame is painted at a time.
            if (next >= frames) {
                return false;
            }
            painter.yuvFrame(next++, chunk);
            return true;
        },
        path, error);
    std::error_code ec;
    // The sound file goes whether or not the encoding worked, and a failed removal does not change
    // the result.
    fs::remove(track, ec);
    return ok;
}
