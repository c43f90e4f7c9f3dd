#pragma once
// Shared by the renderer tests: an off-screen GLES 2 context with a renderer
// on it, a director set to a small frame, and golden pictures.
//
// Golden pictures live in tests/engine/render/golden/. A run with
// EPISODE_UPDATE_GOLDEN=1 writes the pictures it draws there instead of
// comparing; a failed comparison writes what was drawn next to the message.

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/OffscreenGlContext.h"
#include "engine/render/Renderer.h"
#include "engine/res/Image.h"
#include "engine/res/PngDecoder.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace rendertest {

inline std::string goldenDir() { return EPISODE_SOURCE_DIR "/tests/engine/render/golden"; }
inline std::string realSheets() {
    return std::filesystem::path(EPISODE_TESTDATA_DIR "/assets-real/sheets").lexically_normal().string();
}
inline std::string realAssets() {
    return std::filesystem::path(EPISODE_TESTDATA_DIR "/assets-real").lexically_normal().string();
}

inline bool writePng(const engine::Image& image, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.getWidth()),
                 static_cast<png_uint_32>(image.getHeight()), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.getHeight()));
    const std::size_t stride = static_cast<std::size_t>(image.getWidth()) * 4;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = const_cast<png_bytep>(image.getData().data() + y * stride);
    }
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

inline engine::Image readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Image image;
    std::string error;
    if (!engine::PngDecoder::decode(bytes.data(), bytes.size(), image, error)) {
        return engine::Image();
    }
    return image;
}

// Share of pixels whose every channel is within `tolerance` of the other
// picture's; 0 for pictures of different sizes.
inline double shareAlike(const engine::Image& a, const engine::Image& b, int tolerance) {
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight() || a.isEmpty()) {
        return 0.0;
    }
    const auto& pa = a.getData();
    const auto& pb = b.getData();
    std::size_t alike = 0;
    for (std::size_t i = 0; i < pa.size(); i += 4) {
        bool close = true;
        for (std::size_t c = 0; c < 4; ++c) {
            close = close && std::abs(int(pa[i + c]) - int(pb[i + c])) <= tolerance;
        }
        alike += close ? 1 : 0;
    }
    return static_cast<double>(alike) / static_cast<double>(pa.size() / 4);
}

// At most 8 of 255 off on at least 99 % of the pixels.
inline ::testing::AssertionResult matchesGolden(const engine::Image& actual, const std::string& name) {
    const std::string path = goldenDir() + "/" + name + ".png";
    const char* update = std::getenv("EPISODE_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::filesystem::create_directories(goldenDir());
        if (!writePng(actual, path)) {
            return ::testing::AssertionFailure() << "cannot write " << path;
        }
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    const engine::Image golden = readPng(path);
    if (golden.isEmpty()) {
        return ::testing::AssertionFailure()
               << "no golden picture " << path << " (run with EPISODE_UPDATE_GOLDEN=1 to make it)";
    }
    const double share = shareAlike(actual, golden, 8);
    if (share >= 0.99) {
        return ::testing::AssertionSuccess();
    }
    const auto outDir = std::filesystem::temp_directory_path() / "episode-golden";
    std::filesystem::create_directories(outDir);
    const std::string out = (outDir / (name + ".png")).string();
    writePng(actual, out);
    return ::testing::AssertionFailure()
           << name << ": " << share * 100.0 << " % of the pixels match " << path << " (" << actual.getWidth()
           << "x" << actual.getHeight() << " drawn, " << golden.getWidth() << "x" << golden.getHeight()
           << " expected); drawn picture in " << out;
}

// A director at `width` x `height` with one point per pixel, a context of that
// size and a renderer on it.
class GlTest : public ::testing::Test {
protected:
    void startGl(int width, int height) {
        engine::Director::resetInstance();
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(engine::Size(float(width), float(height)));
        director->setDesignResolutionSize(float(width), float(height), engine::ResolutionPolicy::NO_BORDER);
        director->setContentScaleFactor(1.0f);
        std::string error;
        context_ = engine::OffscreenGlContext::create(width, height, error);
        ASSERT_NE(context_, nullptr) << error;
        renderer_ = engine::Renderer::create();
        ASSERT_NE(renderer_, nullptr);
    }

    void TearDown() override {
        renderer_.reset();
        context_.reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AutoreleasePool::current().clear();
        engine::Director::resetInstance();
    }

    engine::Image draw(engine::Scene* scene) {
        renderer_->render(scene);
        return renderer_->readFrame();
    }

    std::unique_ptr<engine::OffscreenGlContext> context_;
    std::unique_ptr<engine::Renderer> renderer_;
};

// A picture whose quadrants differ, so that flips and turns show: red top
// left, green top right, blue bottom left, white bottom right, with a
// half-transparent black bar across the top row band.
inline engine::Image quadrantPicture(int width, int height) {
    engine::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool left = x < width / 2;
            const bool top = y < height / 2;
            engine::Color4B c =
                top ? (left ? engine::Color4B{255, 0, 0, 255} : engine::Color4B{0, 255, 0, 255})
                    : (left ? engine::Color4B{0, 0, 255, 255} : engine::Color4B{255, 255, 255, 255});
            if (y < height / 6) {
                c = engine::Color4B{0, 0, 0, 128};
            }
            image.setPixel(x, y, c);
        }
    }
    return image;
}

}  // namespace rendertest
