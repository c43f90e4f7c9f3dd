#pragma once
// One clip's pictures for the simulated host: the frame that shows at a
// position of the clip, decoded with FFmpeg's libraries to straight RGBA, top
// row first. The file and the decoder stay open between calls, so a picture
// a little later than the last one costs only the frames in between; a
// position before the last one, or past the next key frame, starts again
// from the key frame at or before it. Nothing is decoded until a frame is
// asked for.
//
// Never throws: a file that cannot be opened or frames that do not decode
// answer false with a reason.

#include <memory>
#include <string>

namespace engine {
class Image;
}  // namespace engine

class ClipFrameDecoder {
public:
    // What the decoder has done since it opened its file.
    struct Stats {
        int seeks = 0;
        int framesDecoded = 0;
    };

    ClipFrameDecoder();
    ClipFrameDecoder(const ClipFrameDecoder&) = delete;
    ClipFrameDecoder& operator=(const ClipFrameDecoder&) = delete;
    ~ClipFrameDecoder();

    // Closes any open clip and opens `path`. False, with `error` set, when it
    // is not a clip with a video stream that this build can decode.
    [[nodiscard]] bool open(const std::string& path, std::string& error);
    void close();
    [[nodiscard]] bool isOpen() const;
    // The open clip's file; empty when none is open.
    [[nodiscard]] const std::string& path() const { return path_; }
    // The picture size of the open clip; 0 when none is open.
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;

    // The frame showing at `positionMs` from the clip's start: the last frame
    // that starts at or before it (before the first frame: the first; past
    // the end: the last). False, with `error` set, when no frame decodes.
    [[nodiscard]] bool frameAt(double positionMs, engine::Image& out, std::string& error);

    [[nodiscard]] const Stats& stats() const { return stats_; }

private:
    struct Codec;

    std::unique_ptr<Codec> codec_;
    std::string path_;
    Stats stats_;
};
