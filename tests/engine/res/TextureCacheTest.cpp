/*
 * Tests the texture cache against real files and a singleton shared by the whole process. A
 * requested name is resolved through the search path, and the resolved path is the key, so
 * different spellings meet in one texture. Failed loads leave no entry behind, and removal drops
 * just the cache's own reference.
 */
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"
#include "tests/engine/res/ResTestSupport.h"

#include <gtest/gtest.h>

namespace {

using engine::Texture2D;
using engine::TextureCache;

class TextureCacheTest : public ::testing::Test {
protected:
    // Lets bare names such as coins.pvr.ccz resolve. TearDown matters as much: the counts below
    // are right only if each test starts with an empty cache.
    void SetUp() override { engine::FileUtils::getInstance()->setSearchPaths({restest::realSheets()}); }
    void TearDown() override { restest::resetResources(); }
    TextureCache& cache = *TextureCache::getInstance();
};

TEST_F(TextureCacheTest, OneTexturePerResolvedFile) {
    Texture2D* byName = cache.addImage("coins.pvr.ccz");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(cache.addImage(restest::realSheets() + "/coins.pvr.ccz"), byName);
    // The detour through the parent directory must reduce to the same key instead of loading a
    // second copy.
    EXPECT_EQ(cache.addImage(restest::realSheets() + "/../sheets/coins.pvr.ccz"), byName);
    EXPECT_EQ(cache.getTextureForKey("coins.pvr.ccz"), byName);
    EXPECT_EQ(cache.getTextureForKey(restest::realSheets() + "/coins.pvr.ccz"), byName);
    EXPECT_EQ(byName->getName(), restest::realSheets() + "/coins.pvr.ccz");
    EXPECT_EQ(cache.getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, MissingFileIsLoggedAndReportedEveryTime) {
    restest::LogCapture logs;
    restest::MissingCapture missing;
    EXPECT_EQ(cache.addImage("int03_BG.png"), nullptr);
    // A miss is not remembered, so the second request logs and reports again.
    EXPECT_EQ(cache.addImage("int03_BG.png"), nullptr);
    ASSERT_EQ(logs.lines.size(), 2u);
    EXPECT_NE(logs.lines[0].find("'int03_BG.png' not found"), std::string::npos);
    ASSERT_EQ(missing.reports.size(), 2u);
    EXPECT_EQ(missing.reports[0].first, engine::MissingResources::Kind::File);
    EXPECT_EQ(missing.reports[0].second, "int03_BG.png");
    EXPECT_EQ(cache.getTextureForKey("int03_BG.png"), nullptr);
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, CorruptFileIsLoggedOnceAndNotCached) {
    restest::ScratchDir dir;
    // 17 counts the 8 signature bytes, the 8 characters after them and the literal's closing zero.
    // The signature is valid, so the file is damaged only past it.
    dir.write("broken.png", std::string("\x89PNG\r\n\x1a\n garbage", 17));
    restest::LogCapture logs;
    restest::MissingCapture missing;
    EXPECT_EQ(cache.addImage(dir.file("broken.png")), nullptr);
    EXPECT_EQ(logs.lines.size(), 1u);
    EXPECT_TRUE(missing.reports.empty());  // it is there, only unreadable
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RemovingUnusedKeepsWhatOthersHold) {
    Texture2D* held = cache.addImage("coins.pvr.ccz");
    Texture2D* unused = cache.addImage("coins-hd.pvr.ccz");
    ASSERT_NE(held, nullptr);
    ASSERT_NE(unused, nullptr);
    // Now the cache and the test hold one reference each, while the other texture has the cache's
    // alone. That one is destroyed by removeUnusedTextures(), so `unused` must not be dereferenced
    // afterwards.
    held->retain();

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("coins.pvr.ccz"), held);
    EXPECT_EQ(cache.getTextureForKey("coins-hd.pvr.ccz"), nullptr);

    cache.removeAllTextures();
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_EQ(held->getReferenceCount(), 1u);  // still ours, still whole
    EXPECT_EQ(held->getPixelsWide(), 128);
    held->release();
}

TEST_F(TextureCacheTest, RemoveByTextureOrKey) {
    Texture2D* coins = cache.addImage("coins.pvr.ccz");
    ASSERT_NE(cache.addImage("Zwoptex.png"), nullptr);
    cache.removeTexture(coins);
    EXPECT_EQ(cache.getTextureForKey("coins.pvr.ccz"), nullptr);
    cache.removeTextureForKey("Zwoptex.png");
    EXPECT_EQ(cache.getTextureCount(), 0u);
    // Null and an unknown key have nothing to remove; the calls only have to return.
    cache.removeTexture(nullptr);
    cache.removeTextureForKey("never-added.png");
}

}  // namespace
