#pragma once
// Shared by the storefront tests: a fresh director (852 x 479 points, one
// point per pixel) with a running scene, the simulated host installed, the
// storefront's pictures written into a scratch directory on the search path
// at known sizes, a silent sound backend that records what is played, the
// menu's commands captured through its sink, and a fixed seed for the home
// screen's random draws.

#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/SimHost.h"
#include "storefront/GrownUpKeyPad.h"
#include "storefront/HomeScreen.h"
#include "storefront/MenuLayer.h"
#include "storefront/UnLockScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace storefronttest {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr float kWidth = 852.0f;
inline constexpr float kHeight = 479.0f;
inline constexpr long kSeed = 20240611;

// Picture sizes in pixels (= points here).
struct Picture {
    const char* file;
    int width;
    int height;
};
inline constexpr Picture kLogo{HomeScreen::HEADER_LOGO_FILE, 200, 60};
inline constexpr Picture kInfo{HomeScreen::INFO_BUTTON_FILE, 60, 60};
inline constexpr Picture kPlay{HomeScreen::PLAY_BUTTON_FILE, 120, 80};
inline constexpr Picture kCover{HomeScreen::COVER_FLOW_FILE, 300, 200};
// Cloud n (1-5) is kCloudWidths[n-1] x kCloudHeights[n-1].
inline constexpr int kCloudWidths[] = {60, 80, 100, 70, 90};
inline constexpr int kCloudHeights[] = {20, 24, 30, 16, 40};

// The keypad: a 400 x 380 panel centred on the screen, keys of 80 x 50.
inline constexpr Picture kKeyPanel{GrownUpKeyPad::PANEL_FILE, 400, 380};
inline constexpr Picture kTextBox{GrownUpKeyPad::TEXT_BOX_FILE, 300, 40};
inline constexpr Picture kCursor{GrownUpKeyPad::CURSOR_FILE, 4, 33};
inline constexpr Picture kCloseButton{GrownUpKeyPad::CLOSE_BUTTON_FILE, 40, 40};
inline constexpr int kKeyWidth = 80;
inline constexpr int kKeyHeight = 50;

// The info screen: an 840 x 460 panel centred on the screen.
inline constexpr Picture kInfoPanel{UnLockScreen::PANEL_FILE, 840, 460};
inline constexpr Picture kTermsButton{UnLockScreen::TERMS_BUTTON_FILE, 300, 60};
inline constexpr Picture kPrivacyButton{UnLockScreen::PRIVACY_BUTTON_FILE, 300, 60};
inline constexpr Picture kMoreAppsButton{UnLockScreen::MORE_APPS_BUTTON_FILE, 200, 60};

inline std::string cloudFile(int n) {
    char name[64];
    std::snprintf(name, sizeof name, HomeScreen::CLOUD_FILE_FORMAT, n);
    return name;
}

class StorefrontTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("episode-storefront-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);

        previousSink_ = engine::setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
        previousHost_ = engine::HostRuntime::setCurrent(&host_);
        engine::Director::resetInstance();
        engine::FileUtils::getInstance()->setSearchPaths({dir_.string()});
        director_ = engine::Director::getInstance();
        scene_ = engine::Scene::create();
        director_->runWithScene(scene_);

        // The sounds must exist to be played; the backend never reads them.
        ASSERT_TRUE(FixtureWriter::writeWav((dir_ / "KRV_intro_music.m4a").string(), 2.0));
        ASSERT_TRUE(FixtureWriter::writeWav((dir_ / MenuLayer::DING_SOUND).string(), 0.2));
        ASSERT_TRUE(FixtureWriter::writeWav((dir_ / GrownUpKeyPad::CLICK_SOUND).string(), 0.1));
        audio_ = std::make_shared<engine::RecordingAudioBackend>();
        audio_->setObserver([this](const engine::AudioBackendCall& call) { sounds_.push_back(call); });
        engine::AudioEngine::setBackend(audio_);

        MenuLayer::setCommandSink([this](const std::string& command) { commands_.push_back(command); });
        HomeScreen::setSeedSource([] { return kSeed; });
    }

    void TearDown() override {
        HomeScreen::deleteInstance();
        HomeScreen::setSeedSource({});
        MenuLayer::setCommandSink({});
        engine::Director::resetInstance();
        engine::AutoreleasePool::current().clear();
        engine::AudioEngine::end();
        engine::AudioEngine::setBackend(nullptr);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::HostRuntime::setCurrent(previousHost_);
        engine::setLogSink(std::move(previousSink_));
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void writePicture(const std::string& file, int width, int height) const {
        ASSERT_TRUE(FixtureWriter::writePng((dir_ / file).string(), width, height)) << file;
    }
    void writePicture(const Picture& picture) const {
        writePicture(picture.file, picture.width, picture.height);
    }

    // The menu's four pictures.
    void writeMenuPictures() const {
        for (const Picture& picture : {kLogo, kInfo, kPlay, kCover}) {
            writePicture(picture);
        }
    }
    // The keypad's pictures.
    void writeKeyPadPictures() const {
        for (const Picture& picture : {kKeyPanel, kTextBox, kCursor, kCloseButton}) {
            writePicture(picture);
        }
        for (int i = 0; i < 10; ++i) {
            writePicture("key_" + std::to_string(i) + ".png", kKeyWidth, kKeyHeight);
        }
        writePicture(GrownUpKeyPad::DELETE_KEY_FILE, kKeyWidth, kKeyHeight);
    }
    // The info screen's (its close button is the keypad's picture).
    void writeInfoPictures() const {
        for (const Picture& picture :
             {kInfoPanel, kTermsButton, kPrivacyButton, kMoreAppsButton, kCloseButton}) {
            writePicture(picture);
        }
    }
    // Everything the home screen loads.
    void writeHomePictures() const {
        writePicture(HomeScreen::BACKGROUND_FILE, 852, 479);
        for (int n = 1; n <= HomeScreen::CLOUD_COUNT; ++n) {
            writePicture(cloudFile(n), kCloudWidths[n - 1], kCloudHeights[n - 1]);
        }
        writeMenuPictures();
        writeKeyPadPictures();
        writeInfoPictures();
    }

    [[nodiscard]] MenuLayer* makeMenu() const {
        return MenuLayer::create(kPlay.file, kLogo.file, kInfo.file, kCover.file);
    }

    // The home screen singleton, in the running scene.
    HomeScreen* makeHome() {
        HomeScreen* home = HomeScreen::getInstance();
        if (home != nullptr) {
            scene_->addChild(home);
        }
        return home;
    }

    void stepFrames(int count) {
        for (int i = 0; i < count; ++i) {
            director_->stepFrame(kFrame);
        }
    }

    // Effects and music started, by file name, in order.
    [[nodiscard]] std::vector<std::string> played() const {
        std::vector<std::string> files;
        for (const auto& call : sounds_) {
            if (call.op == "play") {
                files.push_back(std::filesystem::path(call.file).filename().string());
            }
        }
        return files;
    }
    // The file name of what the music channel plays; empty when silent.
    [[nodiscard]] std::string music() const {
        return std::filesystem::path(audio_->musicFile()).filename().string();
    }

    [[nodiscard]] bool logged(std::string_view text) const {
        for (const auto& line : logs_) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Host calls made by the system, by method name.
    [[nodiscard]] std::size_t hostCalls(const std::string& method) const {
        return host_.callsTo(method).size();
    }

    std::filesystem::path dir_;
    SimHost host_;
    engine::HostRuntime* previousHost_ = nullptr;
    engine::Director* director_ = nullptr;
    engine::Scene* scene_ = nullptr;
    std::shared_ptr<engine::RecordingAudioBackend> audio_;
    std::vector<engine::AudioBackendCall> sounds_;
    std::vector<std::string> commands_;
    std::vector<std::string> logs_;
    engine::LogSink previousSink_;
};

// One finger, in points (origin at the bottom left).
struct Finger {
    engine::Touch touch;
    Finger(float x, float y) { touch.setTouchInfo(0, x, y); }
    engine::Touch* at(float x, float y) {
        touch.setTouchInfo(0, x, y);
        return &touch;
    }
    engine::Touch* at(const engine::Vec2& point) { return at(point.x, point.y); }
};

// Where a touch hits the middle of `node`, in world points.
inline engine::Vec2 middleOf(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    const engine::Vec2 centre(box.getMidX(), box.getMidY());
    return parent != nullptr ? parent->convertToWorldSpace(centre) : centre;
}

// A whole touch on `layer`'s handlers: began at `down`, moved and ended at `up`.
inline void tap(engine::Layer* layer, const engine::Vec2& down, const engine::Vec2& up) {
    Finger finger(down.x, down.y);
    layer->onTouchBegan(&finger.touch, nullptr);
    layer->onTouchMoved(finger.at(up), nullptr);
    layer->onTouchEnded(finger.at(up), nullptr);
}
inline void tap(engine::Layer* layer, const engine::Vec2& at) { tap(layer, at, at); }

// The digits that the keypad's question spells out, as a grown-up reads them.
inline std::string readCode(const std::string& words) {
    static const char* const names[] = {"ZERO", "ONE", "TWO",   "THREE", "FOUR",
                                        "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
    std::string code;
    std::size_t at = 0;
    while (at < words.size()) {
        const std::size_t end = words.find(' ', at);
        const std::string word = words.substr(at, end == std::string::npos ? std::string::npos : end - at);
        for (int d = 0; d < 10; ++d) {
            if (word == names[d]) {
                code += static_cast<char>('0' + d);
            }
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return code;
}

// Types `digits` on the keypad, one tap per key ('x' is the delete key).
inline void type(GrownUpKeyPad* keyPad, const std::string& digits) {
    for (const char c : digits) {
        const int index = c == 'x' ? GrownUpKeyPad::DELETE_KEY : c - '0';
        tap(keyPad, middleOf(keyPad->getKey(index)));
    }
}

}  // namespace storefronttest
