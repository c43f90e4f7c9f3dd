#pragma once
// Placeholder media that need a real codec, encoded by ffmpeg: AAC sounds in
// an MP4 container (.m4a) and small H.264 clips (.mp4) that show the clip's
// name and a running time code, so a screenshot tells which clip plays where.
// Kept tiny and fast: 160 x 90 pixels at 2 frames a second.

#include <string>
#include <utility>

class MediaEncoder {
public:
    static constexpr int CLIP_WIDTH = 160;
    static constexpr int CLIP_HEIGHT = 90;
    static constexpr int CLIP_FPS = 2;

    explicit MediaEncoder(std::string ffmpeg) : ffmpeg_(std::move(ffmpeg)) {}

    // Both write `path` whole or not at all; false with `error` set.
    [[nodiscard]] bool writeM4a(const std::string& name, double seconds, const std::string& path,
                                std::string& error) const;
    // The length is rounded to whole frames (half seconds).
    [[nodiscard]] bool writeClip(const std::string& name, double seconds, const std::string& path,
                                 std::string& error) const;

private:
    std::string ffmpeg_;
};
