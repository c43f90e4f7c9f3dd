// The home screen's frame: the five clouds moved by its update, alone and as
// part of a whole director frame (scheduler, the entrance actions, the hidden
// keypad's blinking cursor and check timer, the pool).

#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/res/FileUtils.h"
#include "engine/res/TextureCache.h"
#include "hosts/sim/FixtureWriter.h"
#include "storefront/Cloud.h"
#include "storefront/GrownUpKeyPad.h"
#include "storefront/HomeScreen.h"
#include "storefront/UnLockScreen.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The storefront's pictures at placeholder sizes, in a scratch directory on
// the search path, and a running scene holding the home screen.
class HomeScene {
public:
    HomeScene() {
        dir_ = std::filesystem::temp_directory_path() / ("episode-home-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        write(HomeScreen::BACKGROUND_FILE, 852, 479);
        for (int n = 1; n <= HomeScreen::CLOUD_COUNT; ++n) {
            char name[64];
            std::snprintf(name, sizeof name, HomeScreen::CLOUD_FILE_FORMAT, n);
            write(name, 120 + 10 * n, 40 + 4 * n);
        }
        write(HomeScreen::PLAY_BUTTON_FILE, 160, 90);
        write(HomeScreen::HEADER_LOGO_FILE, 260, 70);
        write(HomeScreen::INFO_BUTTON_FILE, 60, 60);
        write(HomeScreen::COVER_FLOW_FILE, 420, 240);
        write(GrownUpKeyPad::PANEL_FILE, 400, 380);
        write(GrownUpKeyPad::TEXT_BOX_FILE, 300, 40);
        write(GrownUpKeyPad::CURSOR_FILE, 4, 32);
        write(GrownUpKeyPad::CLOSE_BUTTON_FILE, 40, 40);
        for (int i = 0; i < 10; ++i) {
            write("key_" + std::to_string(i) + ".png", 80, 50);
        }
        write(GrownUpKeyPad::DELETE_KEY_FILE, 80, 50);
        write(UnLockScreen::PANEL_FILE, 840, 460);
        write(UnLockScreen::TERMS_BUTTON_FILE, 300, 60);
        write(UnLockScreen::PRIVACY_BUTTON_FILE, 300, 60);
        write(UnLockScreen::MORE_APPS_BUTTON_FILE, 200, 60);

        previousSink_ = engine::setLogSink([](std::string_view) {});
        engine::AudioEngine::setBackend(std::make_shared<engine::RecordingAudioBackend>());
        engine::Director::resetInstance();
        engine::FileUtils::getInstance()->setSearchPaths({dir_.string()});
        director_ = engine::Director::getInstance();
        scene_ = engine::Scene::create();
        director_->runWithScene(scene_);
        HomeScreen::setSeedSource([] { return 7L; });
        home_ = HomeScreen::getInstance();
        scene_->addChild(home_);
        home_->resumeAllActions();
    }
    ~HomeScene() {
        HomeScreen::deleteInstance();
        HomeScreen::setSeedSource({});
        engine::Director::resetInstance();
        engine::AutoreleasePool::current().clear();
        engine::AudioEngine::end();
        engine::AudioEngine::setBackend(nullptr);
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::setLogSink(std::move(previousSink_));
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    HomeScene(const HomeScene&) = delete;
    HomeScene& operator=(const HomeScene&) = delete;

    [[nodiscard]] HomeScreen* home() const { return home_; }
    [[nodiscard]] engine::Director* director() const { return director_; }

private:
    void write(const std::string& file, int width, int height) const {
        FixtureWriter::writePng((dir_ / file).string(), width, height);
    }

    std::filesystem::path dir_;
    engine::LogSink previousSink_;
    engine::Director* director_ = nullptr;
    engine::Scene* scene_ = nullptr;
    HomeScreen* home_ = nullptr;
};

// Where the clouds stand, summed: it changes whenever one moves.
float cloudsX(const HomeScreen* home) {
    float sum = 0.0f;
    for (int i = 0; i < HomeScreen::CLOUD_COUNT; ++i) {
        if (const engine::Sprite* sprite = home->getCloud(i)->getSprite()) {
            sum += sprite->getPositionX();
        }
    }
    return sum;
}

// The clouds' update alone: five clouds crossing, stopping, waiting, re-entering.
void BM_HomeScreenCloudUpdate(benchmark::State& state) {
    HomeScene scene;
    HomeScreen* home = scene.home();
    for (auto _ : state) {
        home->update(kFrame);
    }
    benchmark::DoNotOptimize(home->getChildrenCount());
}
BENCHMARK(BM_HomeScreenCloudUpdate);

// A whole director frame with only the home screen running, its entrance
// animations included (they end after 0.8 s of the run).
void BM_HomeScreenFrame(benchmark::State& state) {
    HomeScene scene;
    engine::Director* director = scene.director();
    const float before = cloudsX(scene.home());
    for (auto _ : state) {
        director->stepFrame(kFrame);
    }
    benchmark::DoNotOptimize(director->getTotalFrames());
    // A frame that never reached the home screen would measure nothing.
    if (cloudsX(scene.home()) == before) {
        state.SkipWithError("the clouds did not move: the home screen is not in the running scene");
    }
}
BENCHMARK(BM_HomeScreenFrame);

}  // namespace

BENCHMARK_MAIN();
