/*
 * Gives a test a freshly reset director running an empty scene, and takes it all down again
 * afterwards. A derived fixture that overrides SetUp has to call this one first, because
 * writeSheet needs the directory and the stepping helpers need the director. Tests move time
 * forward by stepping the director by hand, so results follow frame counts and not the wall clock.
 * Log lines and missing names gather in members through hooks that SetUp installs and TearDown
 * hands back.
 */
#pragma once
// Shared by the animation-kit tests: a fresh director with a running scene
// and a parent layer in it, sprite sheets written into a scratch directory on
// the search path, frames of 1/60 s on the virtual clock, captured log lines
// and missing-resource reports.

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/res/FileUtils.h"
#include "engine/res/MissingResources.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "hosts/sim/FixtureWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace animtest {

inline constexpr float kFrame = 1.0f / 60.0f;

class AnimSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id separates test programs running at the same time, the counter separates
        // tests within one process.
        dir_ = std::filesystem::temp_directory_path() /
               ("episode-anim-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // A process id can come round again, so a directory left by an earlier run is emptied
        // first.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);

        // Both hooks go in before the reset, so what the engine logs while starting is captured
        // too. They capture this and must be gone before the fixture is destroyed.
        previousSink_ = engine::setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
        previousObserver_ = engine::MissingResources::setObserver(
            [this](engine::MissingResources::Kind, const std::string& name) { missing_.push_back(name); });
        engine::Director::resetInstance();
        engine::FileUtils::getInstance()->setSearchPaths({dir_.string()});
        director_ = engine::Director::getInstance();
        scene_ = engine::Scene::create();
        director_->runWithScene(scene_);
        parent_ = engine::Node::create();
        scene_->addChild(parent_);
    }

    void TearDown() override {
        // The director goes first and the pool second, so objects still held by either are
        // released before the caches are emptied and while the log hook can still write to logs_.
        engine::Director::resetInstance();
        engine::AutoreleasePool::current().clear();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::MissingResources::setObserver(std::move(previousObserver_));
        engine::setLogSink(std::move(previousSink_));
        std::error_code ec;
        // The error_code form does not throw when the directory cannot be removed.
        std::filesystem::remove_all(dir_, ec);
    }

    // A sheet `plist` in the scratch directory holding `names`.
    void writeSheet(const std::string& plist, const std::vector<std::string>& names, int width = 8,
                    int height = 6) const {
        ASSERT_TRUE(FixtureWriter::writeSpriteSheet((dir_ / plist).string(), names, width, height)) << plist;
    }

    // printf-style names for first ... first + count - 1.
    static std::vector<std::string> names(const char* format, int first, int count) {
        // With "hero_%02d.png", 1 and 10 this gives hero_01.png to hero_10.png. A count of 0 gives
        // an empty list.
        std::vector<std::string> out;
        for (int n = first; n < first + count; ++n) {
            char name[128];
            std::snprintf(name, sizeof name, format, n);
            out.emplace_back(name);
        }
        return out;
    }

    static engine::SpriteFrame* frame(const std::string& name) {
        return engine::SpriteFrameCache::getInstance()->findSpriteFrame(name);
    }

    void frames(int count) const {
        for (int i = 0; i < count; ++i) {
            director_->stepFrame(kFrame);
        }
    }
    // Frames stepped so far: the virtual clock in units of kFrame.
    [[nodiscard]] unsigned long frameNo() const { return director_->getTotalFrames(); }

    // Counts matching lines, not occurrences: a line holding the fragment twice adds one.
    [[nodiscard]] int logCount(std::string_view fragment) const {
        int count = 0;
        for (const std::string& line : logs_) {
            if (line.find(fragment) != std::string::npos) {
                ++count;
            }
        }
        return count;
    }

    std::filesystem::path dir_;
    engine::Director* director_ = nullptr;
    engine::Scene* scene_ = nullptr;
    engine::Node* parent_ = nullptr;
    std::vector<std::string> logs_;
    std::vector<std::string> missing_;

private:
    engine::LogSink previousSink_;
    engine::MissingResources::Observer previousObserver_;
};

}  // namespace animtest
