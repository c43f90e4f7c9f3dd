#pragma once
// Placeholder media that need a real codec, encoded by ffmpeg: AAC sounds in
// an MP4 container (.m4a) and H.264 clips (.mp4) at 25 frames a second that
// show the clip's name and a running time code (ClipPainter), so a
// screenshot tells which clip plays where and at which frame, with an AAC
// sound track that ticks every second. The clip's length in its header is
// the length asked for, to the frame. Encoded with the fastest preset: the
// pack is rebuilt by every fresh build tree.

#include <string>
#include <utility>

class MediaEncoder {
public:
    static constexpr int CLIP_WIDTH = 480;
    static constexpr int CLIP_HEIGHT = 270;
    // A key frame every two seconds: a picture at a position decodes at most
    // that far forward.
    static constexpr int KEY_FRAME_INTERVAL = 50;

    explicit MediaEncoder(std::string ffmpeg) : ffmpeg_(std::move(ffmpeg)) {}

    // Both write `path` whole or not at all; false with `error` set.
    [[nodiscard]] bool writeM4a(const std::string& name, double seconds, const std::string& path,
                                std::string& error) const;
    // The length is rounded to whole frames (1/25 s).
    [[nodiscard]] bool writeClip(const std::string& name, double seconds, const std::string& path,
                                 std::string& error) const;

private:
    std::string ffmpeg_;
};
