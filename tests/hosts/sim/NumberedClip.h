#pragma once
// A clip that the ffmpeg command writes for the tests: 2 s at 25 frames a
// second, 64 x 36 pixels, a key frame every 10 frames, with B-frames, each
// frame a flat grey whose level tells its number. So a picture says exactly
// which frame of the clip it shows.

#include "engine/res/Image.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace numberedclip {

constexpr int FRAMES = 50;
constexpr int FRAME_MS = 40;
constexpr int KEY_INTERVAL = 10;
constexpr int WIDTH = 64;
constexpr int HEIGHT = 36;

// Frame n is luma 20 + 4n (limited range), so RGB grey (4 + 4n) * 255 / 219.
inline int frameNumberOf(const engine::Color4B& pixel) {
    return static_cast<int>(std::lround((pixel.r * 219.0 / 255.0 - 4.0) / 4.0));
}

inline int frameNumberOf(const engine::Image& picture) {
    return frameNumberOf(picture.getPixel(picture.getWidth() / 2, picture.getHeight() / 2));
}

inline bool write(const std::string& path) {
    const std::string command =
        "ffmpeg -hide_banner -loglevel error -y -f lavfi -i color=c=black:s=" + std::to_string(WIDTH) + "x" +
        std::to_string(HEIGHT) + ":r=25:d=2 -vf \"geq=lum='20+4*N':cb=128:cr=128,format=yuv420p\" " +
        "-c:v libx264 -crf 12 -g " + std::to_string(KEY_INTERVAL) + " -keyint_min " +
        std::to_string(KEY_INTERVAL) + " -sc_threshold 0 -bf 2 '" + path + "'";
    return std::system(command.c_str()) == 0;
}

}  // namespace numberedclip
