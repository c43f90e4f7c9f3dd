/*
 * Checks text measuring, wrapping, alignment, font fallback, UTF-8 decoding and rendering of Label
 * and FontFace against the known metrics of one real font. Expected sizes are computed from font
 * units with em() and lineHeight(), then compared with what a label reports. Layout positions
 * count upward from the bottom of the label, while image rows count downward from the top. The
 * resolver and the default font are shared by all labels, so the fixture sets them before and
 * after each test.
 */
#include "engine/core/Label.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/FontFace.h"
#include "engine/res/MissingResources.h"

namespace {

using engine::FontFace;
using engine::Label;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;

// From the package fonts-dejavu-core. Its metrics, in font units of an em of
// 2048: ascender 1901, descender -483; advances W 2025, i 569, e 1260,
// space 651, U+00E9 1260, U+00C3 1401, U+00A9 2048, U+0416 2206.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Scales font units to a text size: one W at size 20 is 2025 * 20 / 2048 = 19.78 wide.
float em(float units, float size) { return units * size / 2048.0f; }
// Ascender plus the depth of the descender, with no extra gap: 2384 units, or 23.28 at size 20.
float lineHeight(float size) { return em(1901.0f + 483.0f, size); }

using testsupport::LogCapture;

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a machine without the font
        // gives this one message instead of many wrong sizes.
        ASSERT_TRUE(std::filesystem::exists(kDejaVu)) << "install fonts-dejavu-core for the font fixture";
        engine::Director::resetInstance();
        FontFace::setResolver({});
        FontFace::setDefaultFontFile(kDejaVu);
    }
    void TearDown() override {
        engine::AutoreleasePool::current().clear();
        // A test may install a resolver that refers to its own locals or a default file that does
        // not exist. Neither may reach the next test.
        FontFace::setResolver({});
        FontFace::setDefaultFontFile(kDejaVu);
    }

    // Constructed before SetUp runs, so it covers the whole test. Several tests rely on it to
    // prove that nothing was logged.
    LogCapture log_;
};

struct MeasureCase {
    const char* text;
    float size;
    // Sum of the glyph advances in font units, before scaling by size.
    float advanceUnits;
};

TEST_F(LabelTest, ContentSizeIsTheFontsAdvancesAndLineHeight) {
    const MeasureCase cases[] = {
        {"WWW", 20.0f, 3 * 2025.0f},
        {"iii", 20.0f, 3 * 569.0f},
        {"WWW", 40.0f, 3 * 2025.0f},
        {"Wie i", 13.5f, 2025.0f + 569.0f + 1260.0f + 651.0f + 569.0f},
        // Two-byte UTF-8 is one glyph: read as bytes it would be U+00C3 U+00A9.
        {"\xC3\xA9", 20.0f, 1260.0f},
        {"e\xD0\x96\x65", 20.0f, 1260.0f + 2206.0f + 1260.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithSystemFont(c.text, kDejaVu, c.size);
        // For "Wie i" the advances add up to 5074 units, which at size 13.5 is 33.45.
        EXPECT_NEAR(label->getContentSize().width, em(c.advanceUnits, c.size), 1e-3f);
        EXPECT_NEAR(label->getContentSize().height, lineHeight(c.size), 1e-3f);
    }
    EXPECT_GT(Label::createWithSystemFont("WWW", kDejaVu, 20)->getContentSize().width,
              Label::createWithSystemFont("iii", kDejaVu, 20)->getContentSize().width);
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(LabelTest, EmptyTextHasNoExtentAndLineBreaksAddLines) {
    Label* empty = Label::createWithSystemFont("", kDejaVu, 20);
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);
    EXPECT_TRUE(empty->getLines().empty());

    // The break at the end opens a third, empty line that counts towards the height. The width
    // comes from the longest line, "WW".
    Label* label = Label::createWithSystemFont("i\nWW\n", kDejaVu, 20);
    EXPECT_NEAR(label->getContentSize().width, em(2 * 2025.0f, 20), 1e-3f);
    EXPECT_NEAR(label->getContentSize().height, 3 * lineHeight(20), 1e-3f);
    ASSERT_EQ(label->getLines().size(), 3u);
    EXPECT_EQ(label->getLines()[1].text, "WW");
    EXPECT_EQ(label->getLines()[2].text, "");
    // The block is 69.84 high and the first baseline lies one ascender, 18.56, below its top, so
    // at 51.28. Later lines have smaller values.
    EXPECT_NEAR(label->getLines()[0].baselineY, 3 * lineHeight(20) - em(1901.0f, 20), 1e-3f);
    EXPECT_NEAR(label->getLines()[0].baselineY - label->getLines()[1].baselineY, lineHeight(20), 1e-3f);
}

TEST_F(LabelTest, SettersRemeasure) {
    Label* label = Label::createWithSystemFont("W", kDejaVu, 20);
    label->setString("WW");
    EXPECT_NEAR(label->getContentSize().width, em(2 * 2025.0f, 20), 1e-3f);
    label->setSystemFontSize(10);
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 10.0f);
    EXPECT_NEAR(label->getContentSize().width, em(2 * 2025.0f, 10), 1e-3f);
    // Fixed dimensions replace the measured size; setting both back to 0 returns to measuring.
    label->setDimensions(300, 40);
    EXPECT_EQ(label->getContentSize(), Size(300, 40));
    label->setDimensions(0, 0);
    EXPECT_NEAR(label->getContentSize().height, lineHeight(10), 1e-3f);
}

// Expected lines for a text wrapped to the given width at size 20.
struct WrapCase {
    const char* text;
    float width;
    std::vector<std::string> lines;
};

TEST_F(LabelTest, DimensionsFixTheSizeAndWrapAtWords) {
    // At size 20, "WW" is 39.6 wide and "WW WW" 85.5.
    const WrapCase cases[] = {
        {"WW WW WW", 50.0f, {"WW", "WW", "WW"}},
        {"WW WW WW", 90.0f, {"WW WW", "WW"}},
        {"i i i", 200.0f, {"i i i"}},
        {"WWWWW", 50.0f, {"WW", "WW", "W"}},
        {"WW   ", 50.0f, {"WW"}},
        {"i\n\ni", 50.0f, {"i", "", "i"}},
        {"ONE  TWO  ", 500.0f, {"ONE  TWO"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithSystemFont(c.text, kDejaVu, 20, Size(c.width, 100));
        // The content size is the one asked for, whatever room the lines take up.
        EXPECT_EQ(label->getContentSize(), Size(c.width, 100));
        std::vector<std::string> texts;
        for (const auto& line : label->getLines()) {
            texts.push_back(line.text);
            EXPECT_LE(line.width, c.width + 1e-3f);
        }
        EXPECT_EQ(texts, c.lines);
    }
    // A width alone lets the lines set the height.
    Label* free = Label::createWithSystemFont("WW WW WW", kDejaVu, 20, Size(50, 0));
    EXPECT_NEAR(free->getContentSize().height, 3 * lineHeight(20), 1e-3f);
}

TEST_F(LabelTest, AlignmentPlacesLinesInsideTheDimensions) {
    const float width = em(2025.0f, 20);
    const float block = lineHeight(20);
    const float ascender = em(1901.0f, 20);
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float x;
        float baseline;
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0.0f, 100.0f - ascender},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, (200.0f - width) / 2,
         (100.0f + block) / 2 - ascender},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 200.0f - width, block - ascender},
    };
    for (const auto& c : cases) {
        Label* label = Label::createWithSystemFont("W", kDejaVu, 20, Size(200, 100), c.h, c.v);
        ASSERT_EQ(label->getLines().size(), 1u);
        EXPECT_NEAR(label->getLines()[0].x, c.x, 1e-3f);
        EXPECT_NEAR(label->getLines()[0].baselineY, c.baseline, 1e-3f);
    }
}

TEST_F(LabelTest, MissingFontFallsBackToTheDefaultWithOneLogLine) {
    std::vector<std::string> reported;
    // The observer refers to the local vector, so the previous one is put back before the vector
    // goes out of scope.
    auto previous = engine::MissingResources::setObserver(
        [&](engine::MissingResources::Kind, const std::string& name) { reported.push_back(name); });

    Label* first = Label::createWithSystemFont("WWW", "fonts/Nowhere.ttf", 20);
    Label* second = Label::createWithSystemFont("i", "fonts/Nowhere.ttf", 30);
    engine::MissingResources::setObserver(previous);

    // Two labels ask for the same missing font at different sizes, yet it is logged and reported
    // once. The line names both the missing font and its replacement.
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(log_.lines[0].find("fonts/Nowhere.ttf"), std::string::npos);
    EXPECT_NE(log_.lines[0].find(kDejaVu), std::string::npos);
    EXPECT_EQ(reported, std::vector<std::string>{"fonts/Nowhere.ttf"});
    EXPECT_EQ(first->getFontFace()->getPath(), kDejaVu);
    EXPECT_NEAR(first->getContentSize().width, em(3 * 2025.0f, 20), 1e-3f);
    EXPECT_NEAR(second->getContentSize().width, em(569.0f, 30), 1e-3f);
}

TEST_F(LabelTest, ResolverMapsFontNamesToFiles) {
    std::vector<std::string> asked;
    FontFace::setResolver([&](const std::string& name) {
        asked.push_back(name);
        return name == "fonts/Junior.ttf" ? kDejaVu : std::string();
    });
    // With an unusable default, getting the real font below proves that the path came from the
    // resolver and not from the fallback.
    FontFace::setDefaultFontFile("/nonexistent/Default.ttf");
    Label* label = Label::createWithTTF("i", "fonts/Junior.ttf", 20);
    EXPECT_EQ(asked, std::vector<std::string>{"fonts/Junior.ttf"});
    EXPECT_EQ(label->getFontFace()->getPath(), kDejaVu);
    EXPECT_FALSE(label->getFontFace()->isEstimated());
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(LabelTest, WithoutAnyFontTheSizeIsEstimated) {
    FontFace::setDefaultFontFile("/nonexistent/Default.ttf");
    Label* label = Label::createWithSystemFont("abcd\nef", "fonts/Nowhere.ttf", 10);
    EXPECT_TRUE(label->getFontFace()->isEstimated());
    // Without a font each character counts as 0.6 of the size and each line as 1.2. "abcd" is the
    // longer line, so both width and height come to 24.
    EXPECT_NEAR(label->getContentSize().width, 4 * 0.6f * 10, 1e-4f);
    EXPECT_NEAR(label->getContentSize().height, 2 * 1.2f * 10, 1e-4f);
    EXPECT_EQ(log_.lines.size(), 1u);

    const engine::LabelImage image = label->renderToImage();
    EXPECT_EQ(image.width, 24);
    EXPECT_EQ(image.height, 24);
    // There are no glyphs to draw, so the image has its estimated size but stays fully
    // transparent.
    EXPECT_TRUE(std::all_of(image.alpha.begin(), image.alpha.end(), [](auto a) { return a == 0; }));
}

TEST_F(LabelTest, BadSizeAndDimensionsAreReplacedWithALogLine) {
    Label* label = Label::createWithSystemFont("W", kDejaVu, -4, Size(-1, 10));
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), FontFace::DEFAULT_SIZE);
    EXPECT_NEAR(label->getContentSize().width, em(2025.0f, FontFace::DEFAULT_SIZE), 1e-3f);
    // One bad side discards both: the height of 10 was valid but is dropped along with the width
    // of -1.
    EXPECT_EQ(label->getDimensions(), Size::ZERO);
    // One line for the size and one for the dimensions. The NaN below adds a third.
    EXPECT_EQ(log_.lines.size(), 2u);
    label->setSystemFontSize(std::nanf(""));
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), FontFace::DEFAULT_SIZE);
    EXPECT_EQ(log_.lines.size(), 3u);
}

// Needs no fixture, as decoding touches no font. In the malformed cases each bad byte becomes its
// own U+FFFD, and decoding carries on at the next byte, so the A after a lone \xC3 survives.
TEST(FontFaceTest, DecodesUtf8AndReplacesBadBytes) {
    const struct {
        const char* bytes;
        std::u32string code;
    } cases[] = {
        {"A\xC3\xA9", U"A\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC3", U"\uFFFD"},                                // truncated
        {"\xC3\x41", U"\uFFFDA"},                           // missing continuation
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xFF", U"\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FontFace::decodeUtf8(c.bytes), c.code);
    }
}

// Columns and rows that hold any ink.
struct Ink {
    // The start values lie outside any image, so the first inked pixel replaces all four. If right
    // is still -1, there was no ink.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

// Finds the bounding box of all pixels with non-zero alpha, both ends included.
Ink inkOf(const engine::LabelImage& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Pixels are stored row by row: in an image 100 wide, x 3 on row 2 is entry 203.
            if (image.alpha[static_cast<std::size_t>(y * image.width + x)] > 0) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

TEST_F(LabelTest, RendersGlyphsWhereTheLayoutPutsThem) {
    Label* left = Label::createWithSystemFont("W", kDejaVu, 20, Size(100, 40));
    const engine::LabelImage image = left->renderToImage();
    ASSERT_EQ(image.width, 100);
    ASSERT_EQ(image.height, 40);
    ASSERT_EQ(image.alpha.size(), 4000u);
    const Ink leftInk = inkOf(image);
    ASSERT_GE(leftInk.right, 0) << "no ink at all";
    const float glyphWidth = em(2025.0f, 20);
    // The glyph is 19.78 wide, so ink may reach column 21. The extra column allows for antialiased
    // edges.
    EXPECT_LE(leftInk.right, static_cast<int>(std::ceil(glyphWidth)) + 1);
    // W sits on the baseline with nothing below it.
    const float baselineRow = 40.0f - left->getLines()[0].baselineY;
    // Subtracting from the height turned the upward baseline into a downward row. For a baseline
    // row of 18.56 the lowest ink may lie on rows 16 to 19.
    EXPECT_LE(leftInk.bottom, static_cast<int>(std::ceil(baselineRow)));
    EXPECT_GE(leftInk.bottom, static_cast<int>(baselineRow) - 2);

    Label* right = Label::createWithSystemFont("W", kDejaVu, 20, Size(100, 40), TextHAlignment::RIGHT,
                                               TextVAlignment::BOTTOM);
    const Ink rightInk = inkOf(right->renderToImage());
    // The glyph starts at 100 - 19.78 = 80.22, so with one column of tolerance no ink may lie left
    // of 79.
    EXPECT_GE(rightInk.left, static_cast<int>(100 - glyphWidth) - 1);
    // Bottom alignment moves the text down, and rows grow downward, so its top row has the larger
    // number.
    EXPECT_GT(rightInk.top, leftInk.top);

    // Empty text has no extent, so the image holds no pixels at all.
    EXPECT_TRUE(Label::createWithSystemFont("", kDejaVu, 20)->renderToImage().alpha.empty());
}

}  // namespace
