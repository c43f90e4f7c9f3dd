/*
 * Makes placeholder sounds and clips by building raw samples or raw video frames in memory and
 * piping them to ffmpeg. Both writers end in the same helper, which encodes to a temporary file
 * and renames it into place on success. The raw input has no header, so the format arguments must
 * match the bytes exactly: a change to the sample layout, the frame size or the pixel format has
 * to be made on both sides.
 */
#include "tools/MediaEncoder.h"

#include "tools/BitmapFont.h"
#include "tools/Canvas.h"
#include "tools/Subprocess.h"
#include "tools/ToneWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ffmpeg writes to a temporary name (with the container forced, as the name
// has no known extension) that is renamed once it has succeeded.
bool encodeTo(const std::vector<std::string>& argsBeforeOutput, const std::vector<std::uint8_t>& input,
              const std::string& path, std::string& error) {
    const std::string temporary = path + ".part";
    std::vector<std::string> argv = argsBeforeOutput;
    argv.insert(argv.end(), {"-f", "mp4", temporary});
    // The output arguments come last because ffmpeg applies options to the file that follows them.
    // On failure the half-written file is removed with a separate error code, so that the message
    // from ffmpeg is the one kept.
    if (!Subprocess::run(argv, input, error)) {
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

// The clip name in up to two lines that fit the frame.
std::vector<std::string> titleLines(const std::string& name, int width) {
    std::string title = name.ends_with(".mp4") ? name.substr(0, name.size() - 4) : name;
    // At a width of 160 this gives (160 - 4) / 6 = 26 characters per line, so anything after the
    // 52nd character is dropped. The minimum of 1 keeps the loop below advancing.
    const std::size_t perLine = static_cast<std::size_t>(std::max(1, (width - 4) / BitmapFont::ADVANCE));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < title.size() && lines.size() < 2; at += perLine) {
        lines.push_back(title.substr(at, perLine));
    }
    return lines;
}

}  // namespace

bool MediaEncoder::writeM4a(const std::string& name, double seconds, const std::string& path,
                            std::string& error) const {
    const std::vector<std::uint8_t> samples = ToneWriter::pcm(name, seconds);
    return encodeTo(
        {ffmpeg_, "-hide_banner", "-loglevel", "error", "-y", "-f", "s16le", "-ar",
         std::to_string(ToneWriter::SAMPLE_RATE), "-ac", "1", "-i", "pipe:0", "-c:a", "aac", "-b:a", "32k"},
        samples, path, error);
}

bool MediaEncoder::writeClip(const std::string& name, double seconds, const std::string& path,
                             std::string& error) const {
    // 2.3 seconds give 4.6, rounded to 5 frames, which play for 2.5 seconds. Very short clips
    // still get one frame.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * CLIP_FPS)));
    const Rgba paper = Canvas::colourFor(name.c_str());
    const Rgba ink = Canvas::inkFor(paper);
    const std::vector<std::string> title = titleLines(name, CLIP_WIDTH);

    std::vector<std::uint8_t> video;
    // A frame takes 160 x 90 x 3 = 43200 bytes, so a clip of one minute holds about 5 MB in memory
    // before encoding starts.
    video.reserve(static_cast<std::size_t>(frames) * CLIP_WIDTH * CLIP_HEIGHT * 3);
    Canvas canvas(CLIP_WIDTH, CLIP_HEIGHT);
    char timeCode[32];
    for (int f = 0; f < frames; ++f) {
        // The canvas is reused, so this also wipes the time code and bar of the previous frame.
        canvas.fill(paper);
        for (std::size_t i = 0; i < title.size(); ++i) {
            BitmapFont::draw(canvas, 2, 4 + static_cast<int>(i) * 10, title[i], 1, ink);
        }
        const double t = static_cast<double>(f) / CLIP_FPS;
        const int whole = static_cast<int>(t);
        // Frame 125 is at 62.5 seconds and shows "1:02.5". The final remainder keeps the tenths to
        // one digit should rounding give 10.
        std::snprintf(timeCode, sizeof timeCode, "%d:%02d.%d", whole / 60, whole % 60,
                      static_cast<int>(std::lround((t - whole) * 10)) % 10);
        BitmapFont::draw(canvas, 4, 40, timeCode, 3, ink);
        // Progress through the clip along the bottom edge.
        canvas.fillRect(0, CLIP_HEIGHT - 6, (CLIP_WIDTH * (f + 1)) / frames, 6, ink);
        const std::vector<std::uint8_t>& rgba = canvas.pixels();
        for (std::size_t p = 0; p < rgba.size(); p += 4) {
            // Alpha is dropped because rgb24 has three bytes per pixel; a fourth would shift
            // everything after it.
            video.insert(video.end(), {rgba[p], rgba[p + 1], rgba[p + 2]});
        }
    }
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", CLIP_WIDTH, CLIP_HEIGHT);
    // yuv420p halves the colour resolution both ways, so the clip's width and height must stay
    // even. faststart moves the index to the front of the file, so playback can begin before the
    // whole file is read.
    return encodeTo({ffmpeg_,
                     "-hide_banner",
                     "-loglevel",
                     "error",
                     "-y",
                     "-f",
                     "rawvideo",
                     "-pix_fmt",
                     "rgb24",
                     "-s",
                     size,
                     "-r",
                     std::to_string(CLIP_FPS),
                     "-i",
                     "pipe:0",
                     "-c:v",
                     "libx264",
                     "-preset",
                     "ultrafast",
                     "-pix_fmt",
                     "yuv420p",
                     "-movflags",
                     "+faststart"},
                    video, path, error);
}
