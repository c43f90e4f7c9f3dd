// The simulated host's pictures: which clip frames lie beneath the scene and
// where, and the scene composed over them in the off-screen context, on a
// launched 1280 x 720 device with a numbered clip.

#include "NumberedClip.h"
#include "SimTestSupport.h"
#include "engine/core/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/res/Texture2D.h"
#include "engine/ui/VideoPlayer.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "hosts/sim/SimPictures.h"
#include "hosts/sim/SimVideoHelper.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using numberedclip::frameNumberOf;

// The members are built in the order they are declared, and later ones need earlier ones: clip_ is
// a path inside dir_, and pictures_ takes the video helper of harness_'s host. Moving one above
// what it uses would read an unbuilt object. Destruction runs backwards, so pictures_ goes before
// the harness and log_ goes last.
class SimPicturesTest : public ::testing::Test {
protected:
    // The clip has to be on disk before a widget loads it. A failed ASSERT here also keeps the
    // test body from running, so a missing ffmpeg shows as one clear failure.
    void SetUp() override {
        ASSERT_TRUE(numberedclip::write(clip_)) << "the ffmpeg command could not write " << clip_;
        ASSERT_TRUE(harness_.launch(app_));
    }

    SimVideoHelper& video() { return harness_.host().video(); }

    // A widget of the app's with `path` loaded, at the position, in a box.
    int widgetWith(const std::string& path, int positionMs, int left, int top, int width, int height) {
        // The index ties the engine's widget to its view in the video helper; the rectangle and
        // the seek go straight to the helper under that index. Nothing is started here, so the
        // position stays where the seek put it until a test calls start.
        auto* widget = engine::VideoPlayer::create();
        app_.scene->addChild(widget);
        widget->setFileName(path);
        const int index = widget->getIndex();
        video().setVideoRect(index, left, top, width, height);
        video().seekTo(index, positionMs);
        return index;
    }

    testsupport::LogCapture log_;
    testsupport::TempDirectory dir_{"sim-pictures"};
    std::string clip_ = (dir_.path() / "numbered.mp4").string();
    simtest::TestApp app_;
    RunHarness harness_;
    SimPictures pictures_{harness_.host().video()};
};

// One box given to the view and the rectangle its picture should fill, both in frame pixels. A 320
// x 600 box at top 20 needs only 180 rows for a 16:9 clip, so the picture starts at 20 + (600 -
// 180) / 2 = 230.
struct Placement {
    const char* what;
    int left, top, width, height;
    bool fullScreen;
    engine::Rect shown;
};

TEST_F(SimPicturesTest, EachShownClipLiesInItsRectangleWithTheFrameOfItsPosition) {
    // The clip is 16:9: a box of other proportions shows it letterboxed, as a
    // video view does; a full-screen view is centred on the frame.
    const Placement placements[] = {
        {"the whole frame", 0, 0, 1280, 720, false, {0, 0, 1280, 720}},
        {"a 4:3 box", 160, 0, 960, 720, false, {160, 90, 960, 540}},
        {"a tall box off the left edge", -100, 20, 320, 600, false, {-100, 230, 320, 180}},
        {"full screen, wider than the frame", 0, 0, 1920, 720, true, {0, 0, 1280, 720}},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.what);
        // The expected frames fit 25 a second, or 40 ms each: 1030 ms lies inside frame 25, which
        // runs from 1000 to 1040 ms. A position off the frame's edge shows that it is rounded
        // down.
        const int index = widgetWith(clip_, 1030, p.left, p.top, p.width, p.height);
        if (p.fullScreen) {
            // A 1920 x 720 view centred on the 1280 wide frame starts at -320, and the 1280 wide
            // picture is centred in it again, 320 further right, so it lands at 0.
            video().setFullScreenEnabled(index, true, p.width, p.height);
        }
        const std::vector<engine::Underlay> layers = pictures_.underlays();
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(layers[0].framePixels, p.shown);
        EXPECT_EQ(layers[0].pixels.getWidth(), numberedclip::WIDTH);
        EXPECT_EQ(frameNumberOf(layers[0].pixels), 25);
        video().setVisible(index, false);
        EXPECT_TRUE(pictures_.underlays().empty()) << "a hidden view shows nothing";
        // Each case expects exactly one layer, so the view of this one must be gone before the
        // next widget is made.
        video().remove(index);
    }

    // Clips move on with the clock; widgets without a clip show nothing.
    const int playing = widgetWith(clip_, 0, 0, 0, 1280, 720);
    // Neither the widget with a missing file nor the empty one made below may add a layer, which
    // is why one layer is still expected at the end.
    widgetWith((dir_.path() / "missing.mp4").string(), 0, 0, 0, 1280, 720);
    const int empty = video().create(false);
    EXPECT_EQ(video().widget(empty)->state, SimVideoHelper::State::Empty);
    video().start(playing);
    // Thirty frames of 1/60 s make 500 ms, and 500 / 40 = 12.5, so frame 12 is showing.
    harness_.stepFrames(30);
    const std::vector<engine::Underlay> layers = pictures_.underlays();
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(frameNumberOf(layers[0].pixels), 12);
}

TEST_F(SimPicturesTest, AClipWhoseFramesDoNotDecodeShowsBlackInItsRectangleWithOneLogLine) {
    const std::string headerOnly = (dir_.path() / "header-only.mp4").string();
    // The file gives a length of 3 s but no picture that decodes, so the seek to 500 ms is within
    // the clip and only the decoding fails.
    ASSERT_TRUE(FixtureWriter::writeMp4(headerOnly, 3.0));
    widgetWith(headerOnly, 500, 100, 50, 640, 360);
    // Asking three times shows that the black picture keeps coming while the log line is written
    // just once.
    for (int i = 0; i < 3; ++i) {
        const std::vector<engine::Underlay> layers = pictures_.underlays();
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(layers[0].framePixels, engine::Rect(100, 50, 640, 360));
        ASSERT_FALSE(layers[0].pixels.isEmpty());
        EXPECT_EQ(layers[0].pixels.getPixel(0, 0), (engine::Color4B{0, 0, 0, 255}));
    }
    int lines = 0;
    for (const std::string& line : log_.lines) {
        // The bool counts as 0 or 1, so a line adds to the sum only when it names both the file
        // and the black picture.
        lines += line.find("header-only.mp4") != std::string::npos && line.find("black") != std::string::npos;
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(SimPicturesTest, TheSceneIsComposedOverTheClipInEveryContext) {
    widgetWith(clip_, 400, 0, 0, 1280, 720);
    // Half-transparent white over the left half of the frame.
    engine::Image veil(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            veil.setPixel(x, y, engine::Color4B{255, 255, 255, 128});
        }
    }
    auto* sprite = engine::Sprite::createWithTexture(engine::Texture2D::createWithImage(veil, "veil"));
    ASSERT_NE(sprite, nullptr);
    // With the anchor in the corner, the position set below is the sprite's lower left corner, so
    // the scaled veil covers exactly the left half.
    sprite->setAnchorPoint({0.0f, 0.0f});
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    sprite->setScaleX(visible.width / 2.0f / sprite->getContentSize().width);
    sprite->setScaleY(visible.height / sprite->getContentSize().height);
    sprite->setPosition(engine::Director::getInstance()->getVisibleOrigin());
    app_.scene->addChild(sprite);

    engine::Image first;
    std::string error;
    if (!pictures_.capture(first, error)) {
        FAIL() << error;
    }
    ASSERT_EQ(first.getWidth(), 1280);
    ASSERT_EQ(first.getHeight(), 720);
    // Column 960 is the middle of the bare right half and column 320 the middle of the veiled left
    // half, both far from the seam. The clip stands at 400 ms, which is frame 400 / 40 = 10.
    const engine::Color4B clip = first.getPixel(960, 360);
    EXPECT_EQ(frameNumberOf(clip), 10);
    EXPECT_EQ(clip.a, 255);
    // Premultiplied "over": white at half strength over the clip's grey.
    const engine::Color4B veiled = first.getPixel(320, 360);
    // A clip grey of 100 would give 128 + 100 * 127 / 255 = 177. The margin of 3 allows for
    // rounding in the blend.
    EXPECT_NEAR(veiled.r, 128 + clip.r * 127 / 255, 3);
    EXPECT_EQ(veiled.a, 255);

    // A dropped context, and a frame of another size, draw the same scene.
    pictures_.dropContext();
    engine::Image again;
    ASSERT_TRUE(pictures_.capture(again, error)) << error;
    // No frame is stepped between the captures, so clip and scene stand still and the pictures
    // must match byte for byte.
    EXPECT_EQ(again.getData(), first.getData());

    const std::string png = (dir_.path() / "shot.png").string();
    ASSERT_TRUE(pictures_.shot(png, error)) << error;
    png_image read{};
    // libpng's simplified reader refuses a png_image whose version is not set before the first
    // call.
    read.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&read, png.c_str()), 0);
    // The format is chosen after the header is read and before the pixels are. It makes libpng
    // deliver four bytes a pixel, and the row stride of 0 below means tightly packed rows, as in
    // the image's own buffer.
    read.format = PNG_FORMAT_RGBA;
    engine::Image fromFile(static_cast<int>(read.width), static_cast<int>(read.height));
    ASSERT_NE(png_image_finish_read(&read, nullptr, fromFile.getMutableData(), 0, nullptr), 0);
    EXPECT_EQ(fromFile.getData(), first.getData());

    EXPECT_FALSE(pictures_.shot((dir_.path() / "no-such-dir" / "shot.png").string(), error));
    EXPECT_NE(error.find("no-such-dir"), std::string::npos) << error;
}

// A child process without a GL driver, so the context this process may
// already hold does not hide the fault.
TEST(SimPicturesWithoutGlTest, NoPictureCanBeMadeAndTheReasonNamesTheFix) {
    // In this style the child runs the test program afresh instead of going on from a fork, so it
    // inherits no loaded driver or context.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The variables are set before anything in the child can load EGL. Code 4 is returned only
    // when capture reports failure, so a crash or a picture made after all does not pass, and the
    // pattern is matched against the reason printed to stderr.
    EXPECT_EXIT(
        {
            ::setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json", 1);
            ::setenv("__EGL_VENDOR_LIBRARY_DIRS", "/nonexistent", 1);
            simtest::TestApp app;
            RunHarness harness;
            harness.launch(app);
            SimPictures pictures(harness.host().video());
            engine::Image picture;
            std::string error;
            const bool made = pictures.capture(picture, error);
            std::fprintf(stderr, "%s\n", error.c_str());
            std::fflush(stderr);
            std::_Exit(made ? 0 : 4);
        },
        ::testing::ExitedWithCode(4), "pictures need .*install");
}

}  // namespace
