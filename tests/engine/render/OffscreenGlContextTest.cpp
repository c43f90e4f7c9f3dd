// The off-screen context: a framebuffer of the asked size, and a message that
// names the fix when EGL or Mesa is not there.

#include "engine/render/OffscreenGlContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

TEST(OffscreenGlContextTest, GivesAFramebufferOfTheAskedSize) {
    std::string error;
    auto context = engine::OffscreenGlContext::create(33, 17, error);
    ASSERT_NE(context, nullptr) << error;
    EXPECT_TRUE(context->makeCurrent());
    EXPECT_EQ(context->width(), 33);
    EXPECT_EQ(context->height(), 17);
}

TEST(OffscreenGlContextDeathTest, WithoutAnEglDriverTheErrorNamesWhatToInstall) {
    // A fresh process, so that EGL first starts there with no driver to find.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl-vendor.json", 1);
            setenv("__EGL_VENDOR_LIBRARY_DIRS", "/nonexistent", 1);
            std::string error;
            auto context = engine::OffscreenGlContext::create(8, 8, error);
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(context == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "pictures need .*; install libegl-mesa0");
}

}  // namespace
