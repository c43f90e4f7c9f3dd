#pragma once
// What the picture tests of the episode share: where a node lands in frame
// pixels, pictures read from files or from the ffmpeg command (so a clip's
// reference frame does not come from the decoder under test), and region
// comparisons that tolerate the filtering of a scaled picture.

#include "engine/app/Director.h"
#include "engine/base/Rect.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/res/Image.h"
#include "engine/res/Texture2D.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pictures {

// Frame pixels, origin at the top left, half open: [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The rectangle before it was rounded out to whole pixels, when known.
    std::optional<std::array<double, 4>> exact;

    PixelRect() = default;
    PixelRect(int left, int top, int right, int bottom, std::optional<std::array<double, 4>> unrounded = {})
        : x0(left), y0(top), x1(right), y1(bottom), exact(unrounded) {}

    [[nodiscard]] bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    [[nodiscard]] int width() const { return x1 - x0; }
    [[nodiscard]] int height() const { return y1 - y0; }
    [[nodiscard]] bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    [[nodiscard]] PixelRect inset(int by) const { return {x0 + by, y0 + by, x1 - by, y1 - by}; }
    [[nodiscard]] PixelRect clippedTo(int width, int height) const {
        return {std::max(x0, 0), std::max(y0, 0), std::min(x1, width), std::min(y1, height)};
    }
    [[nodiscard]] PixelRect united(const PixelRect& other) const {
        if (isEmpty()) {
            return other;
        }
        if (other.isEmpty()) {
            return *this;
        }
        return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1),
                std::max(y1, other.y1)};
    }
};

inline std::ostream& operator<<(std::ostream& out, const PixelRect& r) {
    return out << "[" << r.x0 << "," << r.y0 << " - " << r.x1 << "," << r.y1 << ")";
}

// A node's content rectangle in frame pixels: its corners through its world
// transform, then from design points (origin bottom left) to the window.
inline PixelRect frameRectOf(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    const engine::Vec2 corners[] = {
        {0.0f, 0.0f}, {size.width, 0.0f}, {0.0f, size.height}, {size.width, size.height}};
    const engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float visibleHeight = director->getVisibleSize().height;
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (const engine::Vec2& corner : corners) {
        const engine::Vec2 world = node.convertToWorldSpace(corner);
        const double x = (world.x - origin.x) * director->getScaleX();
        const double y = (visibleHeight - (world.y - origin.y)) * director->getScaleY();
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    return {static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
            static_cast<int>(std::ceil(maxX)), static_cast<int>(std::ceil(maxY)),
            std::array<double, 4>{minX, minY, maxX, maxY}};
}

// The node and every ancestor visible: the node is drawn.
inline bool isShown(const engine::Node* node) {
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

inline void forEachNode(engine::Node* root, const std::function<void(engine::Node*)>& visit) {
    if (root == nullptr) {
        return;
    }
    visit(root);
    for (engine::Node* child : root->getChildren()) {
        forEachNode(child, visit);
    }
}

// The shown sprites under `root` whose texture file ends with `fileName`.
inline std::vector<engine::Sprite*> shownSpritesOf(engine::Node* root, const std::string& fileName) {
    std::vector<engine::Sprite*> found;
    forEachNode(root, [&](engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (sprite == nullptr || sprite->getTexture() == nullptr || !isShown(sprite)) {
            return;
        }
        const std::string& name = sprite->getTexture()->getName();
        if (name.size() >= fileName.size() &&
            name.compare(name.size() - fileName.size(), fileName.size(), fileName) == 0) {
            found.push_back(sprite);
        }
    });
    return found;
}

// The union of the frame rectangles of every shown sprite under `root`, each
// cut to the frame.
inline PixelRect shownSpritesRect(engine::Node* root) {
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    PixelRect box;
    forEachNode(root, [&](engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (sprite != nullptr && sprite->getTexture() != nullptr && isShown(sprite) &&
            sprite->getDisplayedOpacity() > 0) {
            const PixelRect onFrame =
                frameRectOf(*sprite).clippedTo(static_cast<int>(frame.width), static_cast<int>(frame.height));
            if (!onFrame.isEmpty()) {
                box = box.united(onFrame);
            }
        }
    });
    return box;
}

// A transparent picture of the given size, as a PNG file.
inline void writeTransparentPng(const std::string& path, int width, int height) {
    const engine::Image clear(width, height);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, clear.getData().data(), 0, nullptr), 0)
        << path;
}

inline engine::Image readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    image.format = PNG_FORMAT_RGBA;
    engine::Image picture(static_cast<int>(image.width), static_cast<int>(image.height));
    if (png_image_finish_read(&image, nullptr, picture.getMutableData(), 0, nullptr) == 0) {
        ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
        png_image_free(&image);
        return {};
    }
    return picture;
}

// The frame of `clip` showing at `positionMs`, as the ffmpeg command decodes
// it: the last frame that starts at or before the position.
inline engine::Image ffmpegFrame(const std::string& clip, double positionMs) {
    int width = 0, height = 0;
    const std::string probe =
        "ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 '" + clip + "'";
    if (FILE* pipe = ::popen(probe.c_str(), "r")) {
        if (std::fscanf(pipe, "%d,%d", &width, &height) != 2) {
            width = height = 0;
        }
        ::pclose(pipe);
    }
    if (width <= 0 || height <= 0) {
        ADD_FAILURE() << "ffprobe gives no picture size for " << clip;
        return {};
    }
    char end[32];
    std::snprintf(end, sizeof end, "%.4f", positionMs / 1000.0 + 0.0005);
    const std::string decode =
        "ffmpeg -v error -i '" + clip + "' -vf trim=end=" + end + " -f rawvideo -pix_fmt rgba -";
    std::vector<std::uint8_t> bytes;
    if (FILE* pipe = ::popen(decode.c_str(), "r")) {
        std::uint8_t chunk[65536];
        std::size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        ::pclose(pipe);
    }
    const std::size_t frameBytes = static_cast<std::size_t>(width) * height * 4;
    if (bytes.size() < frameBytes) {
        ADD_FAILURE() << "ffmpeg decoded no frame of " << clip << " before " << positionMs << " ms";
        return {};
    }
    engine::Image frame(width, height);
    std::copy(bytes.end() - static_cast<std::ptrdiff_t>(frameBytes), bytes.end(), frame.getMutableData());
    return frame;
}

inline bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// How well a shot shows a picture: the share of the picture's opaque pixels
// that agree, and the same share among its detail (the pixels that differ
// from its most common colour: text, edges, marks), so that a picture with
// a large flat area cannot pass on that area alone.
struct Agreement {
    double all = 0.0;
    double detail = 0.0;
    long detailPixels = 0;
};

inline std::ostream& operator<<(std::ostream& out, const Agreement& a) {
    return out << "agreement " << a.all << ", on " << a.detailPixels << " detail pixels " << a.detail;
}

// `source` stretched over `region` of the shot, compared within
// `tolerance`; pixels of `region` inside any of `except` are left out.
inline Agreement agreementWithPicture(const engine::Image& shot, const engine::Image& source,
                                      const PixelRect& region, int tolerance,
                                      const std::vector<PixelRect>& except = {}) {
    Agreement result;
    if (region.isEmpty() || source.isEmpty()) {
        return result;
    }
    // The most common colour, by buckets of 16 levels a channel.
    std::vector<long> buckets(4096, 0);
    for (int y = 0; y < source.getHeight(); ++y) {
        for (int x = 0; x < source.getWidth(); ++x) {
            const engine::Color4B p = source.getPixel(x, y);
            if (p.a == 255) {
                ++buckets[static_cast<std::size_t>((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4))];
            }
        }
    }
    const auto mode = static_cast<int>(std::max_element(buckets.begin(), buckets.end()) - buckets.begin());
    const engine::Color4B common{static_cast<std::uint8_t>((mode >> 8) * 16 + 8),
                                 static_cast<std::uint8_t>(((mode >> 4) & 15) * 16 + 8),
                                 static_cast<std::uint8_t>((mode & 15) * 16 + 8), 255};
    const std::array<double, 4> box = region.exact.value_or(
        std::array<double, 4>{static_cast<double>(region.x0), static_cast<double>(region.y0),
                              static_cast<double>(region.x1), static_cast<double>(region.y1)});
    const double left = box[0], top = box[1], width = box[2] - box[0], height = box[3] - box[1];
    long compared = 0, agreeing = 0, details = 0, detailsAgreeing = 0;
    const PixelRect inside = region.clippedTo(shot.getWidth(), shot.getHeight());
    for (int y = inside.y0; y < inside.y1; ++y) {
        for (int x = inside.x0; x < inside.x1; ++x) {
            if (std::any_of(except.begin(), except.end(),
                            [&](const PixelRect& r) { return r.contains(x, y); })) {
                continue;
            }
            // Sampled between pixel centres, as a GL's linear filter does.
            const double u =
                std::clamp((x + 0.5 - left) * source.getWidth() / width - 0.5, 0.0, source.getWidth() - 1.0);
            const double v = std::clamp((y + 0.5 - top) * source.getHeight() / height - 0.5, 0.0,
                                        source.getHeight() - 1.0);
            const int u0 = static_cast<int>(u), v0 = static_cast<int>(v);
            const int u1 = std::min(u0 + 1, source.getWidth() - 1),
                      v1 = std::min(v0 + 1, source.getHeight() - 1);
            const engine::Color4B p00 = source.getPixel(u0, v0), p10 = source.getPixel(u1, v0);
            const engine::Color4B p01 = source.getPixel(u0, v1), p11 = source.getPixel(u1, v1);
            if (p00.a != 255 || p10.a != 255 || p01.a != 255 || p11.a != 255) {
                continue;
            }
            const double fu = u - u0, fv = v - v0;
            const auto mix = [&](std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
                return static_cast<std::uint8_t>(
                    std::lround((a * (1 - fu) + b * fu) * (1 - fv) + (c * (1 - fu) + d * fu) * fv));
            };
            const engine::Color4B expected{mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g),
                                           mix(p00.b, p10.b, p01.b, p11.b), 255};
            const bool agrees = near(shot.getPixel(x, y), expected, tolerance);
            ++compared;
            agreeing += agrees ? 1 : 0;
            if (!near(expected, common, 16)) {
                ++details;
                detailsAgreeing += agrees ? 1 : 0;
            }
        }
    }
    result.all = compared == 0 ? 0.0 : static_cast<double>(agreeing) / static_cast<double>(compared);
    result.detail = details == 0 ? 0.0 : static_cast<double>(detailsAgreeing) / static_cast<double>(details);
    result.detailPixels = details;
    return result;
}

// The smallest rectangle holding every pixel where the two pictures differ
// by more than `tolerance`, and how many such pixels there are.
inline PixelRect differenceRect(const engine::Image& a, const engine::Image& b, int tolerance,
                                long* count = nullptr) {
    PixelRect box{a.getWidth(), a.getHeight(), 0, 0};
    long differing = 0;
    for (int y = 0; y < std::min(a.getHeight(), b.getHeight()); ++y) {
        for (int x = 0; x < std::min(a.getWidth(), b.getWidth()); ++x) {
            if (!near(a.getPixel(x, y), b.getPixel(x, y), tolerance) ||
                std::abs(a.getPixel(x, y).a - b.getPixel(x, y).a) > tolerance) {
                ++differing;
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                       std::max(box.y1, y + 1)};
            }
        }
    }
    if (count != nullptr) {
        *count = differing;
    }
    return differing == 0 ? PixelRect{} : box;
}

// Where a test keeps its pictures for a person to look at: the directory
// named by EPISODE_PICTURES_DIR, else one under the temporary directory.
inline std::string pictureDirectory() {
    const char* named = std::getenv("EPISODE_PICTURES_DIR");
    const std::filesystem::path dir = named != nullptr && *named != '\0'
                                          ? std::filesystem::path(named)
                                          : std::filesystem::temp_directory_path() / "episode-pictures";
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Channels may differ this much where a picture is scaled and filtered.
constexpr int TOLERANCE = 24;
// Share of a region that must agree: text and edges of a scaled picture
// blur under filtering, flat areas do not.
constexpr double AGREEMENT = 0.9;
// The share of a picture's detail (text, edges) that must agree.
constexpr double DETAIL_AGREEMENT = 0.75;
// A hidden node changes pixels only this far outside its rectangle.
constexpr int EDGE = 2;

}  // namespace pictures

// The shot shows the picture: its flat areas and its detail.
#define EXPECT_SHOWS(agreement)                                       \
    do {                                                              \
        const pictures::Agreement shown = (agreement);                \
        EXPECT_GE(shown.all, pictures::AGREEMENT) << shown;           \
        EXPECT_GT(shown.detailPixels, 0) << shown;                    \
        EXPECT_GE(shown.detail, pictures::DETAIL_AGREEMENT) << shown; \
    } while (false)
