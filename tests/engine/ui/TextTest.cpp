/*
 * Checks that a text widget's size follows its measured string and that its inner label gets its
 * colours. Widths are compared with glyph advances computed from the font's units, so the tests
 * need the real DejaVu font file and fail at setup without it.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/FontFace.h"
#include "engine/core/Label.h"

namespace {

using engine::FontFace;
using engine::Text;

// From the package fonts-dejavu-core; digits there are 1303 units of a
// 2048-unit em wide.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so a missing font shows up as one
        // clear message.
        ASSERT_TRUE(std::filesystem::exists(kDejaVu)) << "install fonts-dejavu-core for the font fixture";
        engine::Director::resetInstance();
        // Font settings are static and outlive a test, so both are set afresh each time.
        FontFace::setResolver({});
        FontFace::setDefaultFontFile(kDejaVu);
    }
    void TearDown() override { engine::AutoreleasePool::current().clear(); }
};

TEST_F(TextTest, ContentSizeFollowsTheMeasuredText) {
    Text* text = Text::create("", kDejaVu, 30);
    EXPECT_FLOAT_EQ(text->getContentSize().width, 0.0f);
    EXPECT_EQ(text->getAnchorPoint(), engine::Vec2::ANCHOR_MIDDLE);

    text->setString("1234");
    // Four digits at size 30 come to about 76.35. Advances rounded to whole points would give 76
    // and fail the tolerance.
    EXPECT_NEAR(text->getContentSize().width, 4 * 1303.0f * 30 / 2048, 1e-3f);
    EXPECT_EQ(text->getContentSize(), text->getVirtualRenderer()->getContentSize());
    EXPECT_EQ(text->getString(), "1234");

    text->setFontSize(15);
    EXPECT_NEAR(text->getContentSize().width, 4 * 1303.0f * 15 / 2048, 1e-3f);
    EXPECT_FLOAT_EQ(text->getFontSize(), 15.0f);

    text->setString("12");
    EXPECT_NEAR(text->getContentSize().width, 2 * 1303.0f * 15 / 2048, 1e-3f);
}

TEST_F(TextTest, RendererFillsTheWidgetAndTakesItsColourAndOpacity) {
    Text* text = Text::create("7", kDejaVu, 20);
    engine::Label* renderer = text->getVirtualRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->getParent(), text);
    // The label's lower left corner must meet the widget's, whatever the label's own anchor is.
    EXPECT_EQ(renderer->getBoundingBox().origin, engine::Vec2::ZERO);

    text->setColor(engine::Color3B::BLACK);
    text->setOpacity(0);
    EXPECT_EQ(renderer->getDisplayedColor(), engine::Color3B::BLACK);
    EXPECT_EQ(renderer->getDisplayedOpacity(), 0);

    text->setTextColor(engine::Color4B{10, 20, 30, 255});
    EXPECT_EQ(renderer->getTextColor(), (engine::Color4B{10, 20, 30, 255}));
}

}  // namespace
