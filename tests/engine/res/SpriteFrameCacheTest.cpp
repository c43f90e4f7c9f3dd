/*
 * Tests how SpriteFrameCache loads sprite sheets, hands out their frames by name and forgets them
 * again. Exported sheets are checked against tables of expected rectangles, and short plists
 * written to a ScratchDir cover old formats and broken input. The cache, the texture cache, the
 * search paths and the scale factor are shared by the whole process, so the fixture resets them
 * after each test. Frames are reference counted: a test that uses one after its sheet is removed
 * must retain it first and release it at the end.
 */
#include "engine/app/Director.h"
#include "engine/res/Image.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/Texture2D.h"
#include "tests/engine/res/ResTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

namespace {

using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    // Runs even after a failed ASSERT, so a scale factor of 2 or a leftover search path cannot
    // reach the next test.
    void TearDown() override {
        engine::Director::getInstance()->setContentScaleFactor(1.0f);
        restest::resetResources();
    }
    SpriteFrameCache& cache = *SpriteFrameCache::getInstance();
};

// Expected values in atlas pixels. The original size is that before transparent borders were
// trimmed: coin01.png keeps 28 x 28 of its 32 x 32, 2 pixels less on each side.
struct FrameCase {
    const char* name;
    // The size is that of the upright picture, even when the frame lies turned in the atlas.
    Rect rect;
    bool rotated;
    Size original;
};

struct SheetCase {
    const char* plist;
    const char* atlas;
    int atlasWidth;
    int atlasHeight;
    // The complete list, aliases included, because its length is compared with the cache's frame
    // count; frames below is only a sample.
    std::vector<std::string> names;
    std::vector<FrameCase> frames;
};

// 4 names and 20 numbered coins make the 24 frames that later tests expect from coins.plist.
std::vector<std::string> coinNames() {
    std::vector<std::string> names = {"Chassis.png", "Wheel.png", "farmers-market.png", "watermelon.png"};
    for (int i = 1; i <= 20; ++i) {
        char name[16];
        // Two digits with a leading zero: coin01.png to coin20.png. With its terminator a name
        // takes 11 of the 16 bytes.
        std::snprintf(name, sizeof name, "coin%02d.png", i);
        names.emplace_back(name);
    }
    return names;
}

// Both TexturePacker sheets list the same ten names and rectangles.
const std::vector<std::string> kTexturePackerNames = {
    "100x150.png",   "100x150-2.png", "100x200.png",   "100x200-2.png", "200x150.png",
    "200x150-2.png", "200x200.png",   "200x200-2.png", "200x50.png",    "200x50-2.png"};
// A rotated rectangle covers height x width in the atlas. 100x200.png at (4, 1612) therefore ends
// at x 804 and y 2012, inside the 1024 x 2048 sheet; read as upright it would end at y 2412,
// beyond the edge.
const std::vector<FrameCase> kTexturePackerFrames = {
    {"100x150.png", {608, 808, 400, 600}, false, {400, 600}},
    {"100x150-2.png", {608, 808, 400, 600}, false, {400, 600}},
    {"100x200.png", {4, 1612, 400, 800}, true, {400, 800}},
    {"200x150-2.png", {4, 808, 800, 600}, true, {800, 600}},
    {"200x200.png", {4, 4, 800, 800}, false, {800, 800}},
    {"200x50.png", {808, 4, 800, 200}, true, {800, 200}},
};

// Read off the plists; SOURCES.md gives the counts and atlas sizes.
const SheetCase kSheets[] = {
    {"coins.plist",
     "coins.pvr.ccz",
     128,
     256,
     coinNames(),
     {{"Chassis.png", {2, 84, 96, 46}, false, {96, 46}},
      {"Wheel.png", {2, 222, 26, 26}, false, {26, 26}},
      {"coin01.png", {32, 192, 28, 28}, false, {32, 32}},
      {"coin10.png", {94, 222, 12, 28}, false, {32, 32}},
      {"farmers-market.png", {2, 2, 90, 80}, false, {90, 80}},
      {"watermelon.png", {94, 62, 18, 16}, false, {18, 16}}}},
    {"coins-hd.plist",
     "coins-hd.pvr.ccz",
     256,
     512,
     coinNames(),
     {{"Chassis.png", {2, 2, 192, 91}, false, {192, 91}},
      {"coin07.png", {2, 450, 50, 54}, false, {64, 64}},
      {"coin10.png", {224, 338, 22, 54}, false, {64, 64}},
      {"farmers-market.png", {2, 95, 180, 160}, false, {180, 160}},
      {"watermelon.png", {100, 369, 35, 32}, false, {35, 32}}}},
    {"TexturePacker-PNG.plist", "TexturePacker-PNG.png", 1024, 2048, kTexturePackerNames,
     kTexturePackerFrames},
    {"TexturePacker-PVR.plist", "TexturePacker-PVR.pvr.gz", 1024, 2048, kTexturePackerNames,
     kTexturePackerFrames},
    {"Zwoptex.plist",
     "Zwoptex.png",
     2048,
     2048,
     // Six frames, five of them also under an alias.
     {"100x150-2.png", "100x150.png", "100x200-2.png", "100x200.png", "200x150.png", "200x150-2.png",
      "200x200.png", "200x200-2.png", "200x50.png", "200x50-2.png", "made-with-zwoptex"},
     {{"100x150-2.png", {808, 808, 400, 600}, false, {400, 600}},
      {"100x150.png", {808, 808, 400, 600}, false, {400, 600}},
      {"100x200.png", {808, 4, 400, 800}, false, {400, 800}},
      {"200x150-2.png", {4, 808, 800, 600}, false, {800, 600}},
      {"200x50.png", {4, 1412, 800, 200}, false, {800, 200}},
      {"made-with-zwoptex", {808, 1412, 228, 228}, false, {228, 228}}}},
};

TEST_F(SpriteFrameCacheTest, EveryRealSheetLoadsItsFramesAsTheFileSays) {
    engine::FileUtils::getInstance()->setSearchPaths({restest::realSheets()});
    // One capture spans the whole loop, so a line logged for any of the sheets fails the check at
    // the end.
    restest::LogCapture logs;
    for (const SheetCase& sheet : kSheets) {
        SCOPED_TRACE(sheet.plist);
        cache.addSpriteFramesWithFile(sheet.plist);
        EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded(sheet.plist));
        EXPECT_EQ(cache.getSpriteFrameCount(), sheet.names.size());
        for (const std::string& name : sheet.names) {
            SpriteFrame* frame = cache.findSpriteFrame(name);
            ASSERT_NE(frame, nullptr) << name;
            // The texture is named by the atlas's full path, found beside the plist, although the
            // sheet was requested by its short name.
            EXPECT_EQ(frame->getTexture()->getName(), restest::realSheets() + "/" + sheet.atlas);
            EXPECT_EQ(frame->getTexture()->getPixelsWide(), sheet.atlasWidth);
            EXPECT_EQ(frame->getTexture()->getPixelsHigh(), sheet.atlasHeight);
            EXPECT_EQ(frame->getOffsetInPixels(), Vec2::ZERO) << name;  // trimmed evenly in every sheet
        }
        for (const FrameCase& expected : sheet.frames) {
            SCOPED_TRACE(expected.name);
            SpriteFrame* frame = cache.getSpriteFrameByName(expected.name);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->getRectInPixels(), expected.rect);
            EXPECT_EQ(frame->isRotated(), expected.rotated);
            EXPECT_EQ(frame->getOriginalSizeInPixels(), expected.original);
        }
        // The sheets share frame names, so without this the next count would include leftovers.
        cache.removeSpriteFrames();
    }
    // gtest evaluates the message only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

// The colour at `(u, v)` of a frame as it stands upright. A rotated frame lies
// turned a quarter clockwise in the atlas, covering height x width there.
engine::Color4B uprightPixel(const engine::Image& atlas, const SpriteFrame& frame, int u, int v) {
    const Rect& r = frame.getRectInPixels();
    const int x = static_cast<int>(r.origin.x), y = static_cast<int>(r.origin.y);
    const int h = static_cast<int>(r.size.height);
    // Going right in the upright picture means going down in the atlas, and going down means going
    // left. For 100x200.png at (4, 1612), 400 x 800, pixel (0, 0) is at (803, 1612) and pixel
    // (399, 799) at (4, 2011).
    return frame.isRotated() ? atlas.getPixel(x + h - 1 - v, y + u) : atlas.getPixel(x + u, y + v);
}

// Allows 8 steps per colour channel but no difference in alpha.
bool near(const engine::Color4B& p, const engine::Color4B& q) {
    return std::abs(p.r - q.r) <= 8 && std::abs(p.g - q.g) <= 8 && std::abs(p.b - q.b) <= 8 && p.a == q.a;
}

TEST_F(SpriteFrameCacheTest, RectanglesAndRotationsCoverTheSamePicturesInDifferentAtlases) {
    // Each test picture is a box of one colour with its size written on it;
    // TexturePacker rotated six of ten, Zwoptex none. Every corner of each
    // frame must show its own box's colour in both atlases.
    engine::FileUtils::getInstance()->setSearchPaths({restest::realSheets()});
    cache.addSpriteFramesWithFile("TexturePacker-PNG.plist");
    std::map<std::string, SpriteFrame*> packed;
    for (const std::string& name : kTexturePackerNames) {
        packed[name] = cache.getSpriteFrameByName(name);
        // The cache is emptied below while these frames are still needed, so the test takes a
        // reference of its own, released at the end of the comparison loop.
        packed[name]->retain();
    }
    // Both sheets use these names; the retained frames keep the first atlas while the second one
    // is loaded.
    cache.removeSpriteFrames();
    cache.addSpriteFramesWithFile("Zwoptex.plist");

    std::set<std::uint32_t> colours;
    for (const std::string& name : kTexturePackerNames) {
        SCOPED_TRACE(name);
        SpriteFrame* a = packed[name];
        SpriteFrame* b = cache.getSpriteFrameByName(name);
        ASSERT_NE(b, nullptr);
        // Equal sizes let w and h, taken from a, serve for b as well.
        ASSERT_EQ(a->getOriginalSizeInPixels(), b->getOriginalSizeInPixels());
        const engine::Image* atlasA = a->getTexture()->getImage();
        const engine::Image* atlasB = b->getTexture()->getImage();
        ASSERT_NE(atlasA, nullptr);
        ASSERT_NE(atlasB, nullptr);
        const int w = static_cast<int>(a->getRectInPixels().size.width);
        const int h = static_cast<int>(a->getRectInPixels().size.height);
        // Twelve pixels in from the top left corner; this colour is the reference for the other
        // corners and the second atlas.
        const engine::Color4B box = uprightPixel(*atlasA, *a, 12, 12);
        EXPECT_EQ(box.a, 255);
        // w - 13 is the mirror image of 12: with a width of 400 it is 387, again 12 pixels from
        // the last column, 399. A wrong rotation or swapped sides would move at least one corner
        // out of its box. The first pair is spelled out to give the list its element type.
        for (auto [u, v] : {std::pair{12, 12}, {w - 13, 12}, {12, h - 13}, {w - 13, h - 13}}) {
            EXPECT_EQ(uprightPixel(*atlasA, *a, u, v), box) << u << "," << v;
            // The two tools chose slightly different palettes.
            EXPECT_TRUE(near(uprightPixel(*atlasB, *b, u, v), box)) << u << "," << v;
        }
        // Packs the colour into one number for the set: {85, 153, 255} becomes 0x5599FF.
        colours.insert(static_cast<std::uint32_t>(box.r << 16 | box.g << 8 | box.b));
        a->release();
    }
    EXPECT_EQ(colours.size(), 5u);  // one colour per picture, shared by its two names
}

TEST_F(SpriteFrameCacheTest, FramePointValuesFollowTheScaleFactor) {
    engine::FileUtils::getInstance()->setSearchPaths({restest::realSheets()});
    cache.addSpriteFramesWithFile("coins.plist");
    SpriteFrame* coin = cache.getSpriteFrameByName("coin01.png");
    ASSERT_NE(coin, nullptr);
    // Set after the frame was fetched, so the point values must be worked out when asked for, not
    // when loading. The pixel rectangle {32, 192, 28, 28} halves to {16, 96, 14, 14} and the
    // original 32 x 32 to 16 x 16.
    engine::Director::getInstance()->setContentScaleFactor(2.0f);
    EXPECT_EQ(coin->getRect(), Rect(16, 96, 14, 14));
    EXPECT_EQ(coin->getOriginalSize(), Size(16, 16));
}

TEST_F(SpriteFrameCacheTest, UnknownFrameIsNullWithOneLineAndAReport) {
    restest::LogCapture logs;
    restest::MissingCapture missing;
    // getSpriteFrameByName treats an unknown name as a missing resource: it returns null, logs one
    // line and sends one report.
    EXPECT_EQ(cache.getSpriteFrameByName("int14_number1_01.png"), nullptr);
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("'int14_number1_01.png'"), std::string::npos);
    ASSERT_EQ(missing.reports.size(), 1u);
    EXPECT_EQ(missing.reports[0].first, engine::MissingResources::Kind::Frame);
    EXPECT_EQ(missing.reports[0].second, "int14_number1_01.png");
    // findSpriteFrame is the quiet lookup: null again, but the log still holds just the one line
    // from before.
    EXPECT_EQ(cache.findSpriteFrame("int14_number1_01.png"), nullptr);
    EXPECT_EQ(logs.lines.size(), 1u);
}

TEST_F(SpriteFrameCacheTest, MissingPlistOrAtlasAddsNothingAndIsRetriedLater) {
    restest::ScratchDir dir;
    // The scratch directory is the only search path for now, so each file becomes available at a
    // chosen step.
    engine::FileUtils::getInstance()->setSearchPaths({dir.path()});
    restest::LogCapture logs;
    restest::MissingCapture missing;

    cache.addSpriteFramesWithFile("coins.plist");
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("'coins.plist' not found"), std::string::npos);

    // Now the plist exists but its atlas does not, so the second attempt gets further and fails
    // for another reason.
    dir.write("coins.plist", restest::readFile(restest::realSheets() + "/coins.plist"));
    cache.addSpriteFramesWithFile("coins.plist");
    ASSERT_EQ(logs.lines.size(), 2u);
    EXPECT_NE(logs.lines[1].find("atlas 'coins.pvr.ccz'"), std::string::npos) << logs.lines[1];
    // The plist was readable, yet no frames are kept without their atlas, and the sheet does not
    // count as loaded. That is what allows the next call to try again.
    EXPECT_EQ(cache.getSpriteFrameCount(), 0u);
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("coins.plist"));
    ASSERT_EQ(missing.reports.size(), 2u);
    EXPECT_EQ(missing.reports[0].second, "coins.plist");
    EXPECT_EQ(missing.reports[1].second, "coins.pvr.ccz");

    // Not beside the plist, but on the search path: found there.
    engine::FileUtils::getInstance()->addSearchPath(restest::realSheets());
    // The third attempt reads the plist from the scratch directory and the atlas from the added
    // path. The line count stays at 2, so success is silent.
    cache.addSpriteFramesWithFile("coins.plist");
    EXPECT_EQ(cache.getSpriteFrameCount(), 24u);
    EXPECT_EQ(logs.lines.size(), 2u);
}

TEST_F(SpriteFrameCacheTest, GarbageSheetsAddNothing) {
    restest::ScratchDir dir;
    // The content is a CCZ-wrapped PVR under a .png name, so the two cases that yield a frame also
    // show that the content, not the extension, decides how it is read. The atlas is 128 x 256,
    // the limit for the rectangles below.
    dir.write("atlas.png", restest::readFile(restest::realSheets() + "/coins.pvr.ccz"));
    const std::string head =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>metadata</key><dict>"
        "<key>textureFileName</key><string>atlas.png</string><key>format</key><integer>";
    // Bad frames are dropped one by one while good ones stay. far.png would end at (140, 270),
    // outside 128 x 256. turned.png starts at x 100 and is 40 wide, which would reach 140, but
    // turned it covers 10 x 40 and ends at (110, 40), so it is kept.
    const struct {
        const char* what;
        std::string text;
        std::size_t frames;
        std::size_t lines;
    } cases[] = {
        {"not a plist", "<html>nope", 0, 1},
        {"no frames", head + "2</integer></dict></dict></plist>", 0, 1},
        {"format 4", head + "4</integer></dict><key>frames</key><dict/></dict></plist>", 0, 1},
        {"one unreadable rect, one good",
         head + "2</integer></dict><key>frames</key><dict>"
                "<key>bad.png</key><dict><key>frame</key><string>{{1,2},{3}}</string></dict>"
                "<key>good.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>"
                "</dict></dict></plist>",
         1, 1},
        {"a frame outside the atlas; a turned one that fits only turned",
         head + "2</integer></dict><key>frames</key><dict>"
                "<key>far.png</key><dict><key>frame</key><string>{{120,250},{20,20}}</string></dict>"
                "<key>turned.png</key><dict><key>frame</key><string>{{100,0},{40,10}}</string>"
                "<key>rotated</key><true/></dict>"
                "</dict></dict></plist>",
         1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("sheet.plist", c.text);
        // A new capture for each case, so the line count covers this sheet only.
        restest::LogCapture logs;
        // A full path, as this test sets no search path.
        cache.addSpriteFramesWithFile(dir.file("sheet.plist"));
        EXPECT_EQ(cache.getSpriteFrameCount(), c.frames);
        EXPECT_EQ(logs.lines.size(), c.lines);
        for (const std::string& line : logs.lines) {
            EXPECT_NE(line.find("sheet.plist"), std::string::npos) << line;
        }
        // Every case reuses the same file name. Without this the sheet would still count as
        // loaded, and the rewritten file would not be read after a case that succeeded.
        cache.removeSpriteFrames();
    }
}

TEST_F(SpriteFrameCacheTest, FormatsZeroAndOneAndAnAtlasNamedByTheCaller) {
    restest::ScratchDir dir;
    dir.write("coins.pvr.ccz", restest::readFile(restest::realSheets() + "/coins.pvr.ccz"));
    dir.write("old.plist",
              "<plist><dict><key>metadata</key><dict><key>format</key><integer>0</integer></dict>"
              "<key>frames</key><dict><key>a.png</key><dict>"
              "<key>x</key><real>10</real><key>y</key><integer>20</integer>"
              "<key>width</key><integer>30</integer><key>height</key><integer>40</integer>"
              "<key>offsetX</key><real>1.5</real><key>offsetY</key><real>-2</real>"
              "<key>originalWidth</key><integer>34</integer><key>originalHeight</key><integer>-44</integer>"
              "</dict></dict></dict></plist>");
    dir.write("one.plist",
              "<plist><dict><key>metadata</key><dict><key>format</key><integer>1</integer></dict>"
              "<key>frames</key><dict><key>b.png</key><dict>"
              "<key>frame</key><string>{{1,2},{3,4}}</string><key>offset</key><string>{0.5,0}</string>"
              "<key>sourceSize</key><string>{5,6}</string><key>rotated</key><true/>"
              "</dict></dict></dict></plist>");
    // Neither plist names an atlas, so the caller supplies it as the second argument.
    cache.addSpriteFramesWithFile(dir.file("old.plist"), dir.file("coins.pvr.ccz"));
    cache.addSpriteFramesWithFile(dir.file("one.plist"), dir.file("coins.pvr.ccz"));

    SpriteFrame* a = cache.getSpriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRectInPixels(), Rect(10, 20, 30, 40));
    // The negative offset keeps its sign, unlike the original height: -44 in the file comes out as
    // 44.
    EXPECT_EQ(a->getOffsetInPixels(), Vec2(1.5f, -2));
    EXPECT_EQ(a->getOriginalSizeInPixels(), Size(34, 44));
    EXPECT_FALSE(a->isRotated());

    SpriteFrame* b = cache.getSpriteFrameByName("b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getRectInPixels(), Rect(1, 2, 3, 4));
    EXPECT_EQ(b->getOffsetInPixels(), Vec2(0.5f, 0));
    EXPECT_EQ(b->getOriginalSizeInPixels(), Size(5, 6));
    EXPECT_FALSE(b->isRotated());  // format 1 has no rotation
    // Both sheets name the same atlas file, so it is loaded once and the texture is shared.
    EXPECT_EQ(a->getTexture(), b->getTexture());
}

TEST_F(SpriteFrameCacheTest, RemovedSheetLoadsAgainAndHeldFramesKeepWorking) {
    engine::FileUtils::getInstance()->setSearchPaths({restest::realSheets()});
    cache.addSpriteFramesWithFile("coins.plist");
    cache.addSpriteFramesWithFile("Zwoptex.plist");
    SpriteFrame* held = cache.getSpriteFrameByName("coin05.png");
    ASSERT_NE(held, nullptr);
    // From here the test owns a reference, without which the removal below could destroy the
    // frame.
    held->retain();

    cache.removeSpriteFramesFromFile("coins.plist");
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("coins.plist"));
    EXPECT_EQ(cache.findSpriteFrame("coin05.png"), nullptr);
    // 24 + 11 frames were loaded, and only the 24 from coins.plist are gone.
    EXPECT_EQ(cache.getSpriteFrameCount(), 11u);  // Zwoptex's stay

    // The held frame keeps its atlas in use, and alive once the cache lets go.
    engine::TextureCache::getInstance()->removeUnusedTextures();
    // The cached texture survives because the held frame still uses it. The lookup by short name
    // leads to the entry stored under the full path.
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey("coins.pvr.ccz"), held->getTexture());
    // This drops the cache's own reference even for textures in use, so the atlas now lives
    // through the held frame alone.
    engine::TextureCache::getInstance()->removeAllTextures();
    EXPECT_EQ(held->getRectInPixels(), Rect(32, 162, 28, 28));
    ASSERT_NE(held->getTexture()->getImage(), nullptr);
    EXPECT_EQ(held->getTexture()->getPixelsHigh(), 256);

    cache.addSpriteFramesWithFile("coins.plist");
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("coins.plist"));
    // The 24 coins are back beside Zwoptex's 11.
    EXPECT_EQ(cache.getSpriteFrameCount(), 35u);
    EXPECT_NE(cache.findSpriteFrame("coin05.png"), held);  // a fresh frame on a fresh atlas
    held->release();
}

TEST_F(SpriteFrameCacheTest, RemovingUnusedFramesKeepsHeldOnesAndTheSheetLoadsAgain) {
    engine::FileUtils::getInstance()->setSearchPaths({restest::realSheets()});
    cache.addSpriteFramesWithFile("coins.plist");
    cache.addSpriteFramesWithFile("Zwoptex.plist");
    SpriteFrame* held = cache.getSpriteFrameByName("coin05.png");
    held->retain();
    // Both names lead to the same frame object, so one retain protects both entries.
    SpriteFrame* aliased = cache.getSpriteFrameByName("200x50-2.png");  // also "200x50.png"
    aliased->retain();

    cache.removeUnusedSpriteFrames();
    EXPECT_EQ(cache.findSpriteFrame("coin05.png"), held);
    EXPECT_EQ(cache.findSpriteFrame("200x50.png"), aliased);
    EXPECT_EQ(cache.findSpriteFrame("200x50-2.png"), aliased);
    // coin05.png and the two names of the aliased frame.
    EXPECT_EQ(cache.getSpriteFrameCount(), 3u);
    // A sheet that has lost some of its frames no longer counts as loaded; otherwise the next call
    // would skip it and the lost coins could not return.
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("coins.plist"));

    cache.addSpriteFramesWithFile("coins.plist");
    // All 24 coins, plus the two Zwoptex names that were kept.
    EXPECT_EQ(cache.getSpriteFrameCount(), 26u);
    EXPECT_NE(cache.findSpriteFrame("coin01.png"), nullptr);

    held->release();
    aliased->release();
    // With the test's references gone, nothing outside the cache uses a frame, so this second
    // sweep empties it.
    cache.removeUnusedSpriteFrames();
    EXPECT_EQ(cache.getSpriteFrameCount(), 0u);
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("Zwoptex.plist"));
}

TEST_F(SpriteFrameCacheTest, ALaterSheetReplacesSharedNamesAndKeepsThemWhenTheEarlierGoes) {
    engine::FileUtils::getInstance()->setSearchPaths({restest::realSheets()});
    cache.addSpriteFramesWithFile("TexturePacker-PNG.plist");
    cache.addSpriteFramesWithFile("Zwoptex.plist");
    // The rectangle shows which sheet the name belongs to: TexturePacker has this picture at (608,
    // 808), Zwoptex at (808, 808).
    EXPECT_EQ(cache.getSpriteFrameByName("100x150.png")->getRectInPixels(), Rect(808, 808, 400, 600));

    // Removal has to go by who provides a name now. Removing every name listed in the first plist
    // would also take ten of Zwoptex's frames.
    cache.removeSpriteFramesFromFile("TexturePacker-PNG.plist");
    EXPECT_EQ(cache.getSpriteFrameCount(), 11u);  // every name Zwoptex provides
    EXPECT_EQ(cache.getSpriteFrameByName("100x150.png")->getRectInPixels(), Rect(808, 808, 400, 600));
}

TEST_F(SpriteFrameCacheTest, AddingALoadedSheetAgainChangesNothing) {
    engine::FileUtils::getInstance()->setSearchPaths({restest::realSheets()});
    cache.addSpriteFramesWithFile("coins.plist");
    SpriteFrame* first = cache.getSpriteFrameByName("coin01.png");
    // The full path this time: both spellings resolve to the same file, so it is recognised as
    // loaded. The unchanged pointer below shows that the frames were not built again.
    cache.addSpriteFramesWithFile(restest::realSheets() + "/coins.plist");
    EXPECT_EQ(cache.getSpriteFrameByName("coin01.png"), first);
    EXPECT_EQ(cache.getSpriteFrameCount(), 24u);
}

}  // namespace
