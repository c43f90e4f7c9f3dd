#pragma once
// Shared by the tentacle and pulley tests: the real app on the simulated
// host, with a factory that builds the two activities for their flow steps
// and thumbnails and a plain stand-in (it plays its lead-in and never ends)
// for every other step. The art, sounds and clips come from a pack written
// once per test run; a second pack lacks the two games' pictures, sheets and
// sounds. Touches reach the activities only through the controller.

#include "activities/touch/Activity15.h"
#include "activities/touch/Activity16.h"
#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "controller/ActivityController.h"
#include "controller/EpisodeTable.h"
#include "controller/VidletFactory.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/event/EventDispatcher.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "playhead/PlayHead.h"
#include "storefront/HomeScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace glowpulley {

// Every lead-in runs this long past its start time.
inline constexpr double kClipTail = 1.5;

class StandIn : public CActivity {
public:
    explicit StandIn(const EpisodeStep& step)
        : CActivity(step.clip, step.startTime), className_(step.className) {}
    bool updateActivity(float) override { return false; }
    int getNextActivity() override { return EpisodeTable::END_OF_EPISODE; }
    [[nodiscard]] const char* getClassName() const override { return className_; }

private:
    const char* className_;
};

class GlowPulleyFactory : public VidletFactory {
public:
    CActivity* getActivity(int flow) override {
        switch (flow) {
            case 18:
                return new Activity15();
            case 19:
                return new Activity16();
            default:
                return standIn(EpisodeTable::stepForFlow(flow));
        }
    }
    CActivity* getActivityFromPlayHead(int thumbnail) override {
        switch (thumbnail) {
            case 15:
                return new Activity15();
            case 16:
                return new Activity16();
            default:
                return standIn(EpisodeTable::stepForPlayhead(thumbnail));
        }
    }

private:
    static CActivity* standIn(const EpisodeStep* step) {
        return step != nullptr ? new StandIn(*step) : nullptr;
    }
};

inline std::vector<std::string> frameNames(const char* format, int first, int count) {
    std::vector<std::string> names;
    for (int n = first; n < first + count; ++n) {
        char name[96];
        std::snprintf(name, sizeof name, format, n);
        names.emplace_back(name);
    }
    return names;
}

struct Sound {
    const char* file;
    double seconds;
};

inline const std::vector<Sound>& gameSounds() {
    static const std::vector<Sound> list = {
        {"16 - music loop.wav", 20.0}, {"KRV_CHNL_161.wav", 3.0},      {"KRV_CHNL_162.wav", 3.0},
        {"KRV_CHNL_163.wav", 3.0},     {"KRV_CHNL_164.wav", 3.0},      {"KRV_CHNL_165.wav", 3.0},
        {"Glow Pulse_D7.wav", 2.0},    {"16 - grab grimble.wav", 1.0}, {"KRV_CHNL_172.wav", 3.0},
        {"KRV_CHNL_173.wav", 3.0},     {"KRV_CHNL_174.wav", 3.0},      {"18 - music loop.wav", 20.0},
        {"17_knot_free.wav", 1.5},
    };
    return list;
}

// The pack's directory; `withGameArt` false leaves out every picture, sheet
// and sound of the two games (the clips and the app's own pictures stay).
inline std::string writePack(bool withGameArt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("episode-glowpulley-pack-" + std::to_string(::getpid()) + (withGameArt ? "-full" : "-bare"));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto png = [&](const char* file, int w, int h) {
        EXPECT_TRUE(FixtureWriter::writePng((dir / file).string(), w, h)) << file;
    };
    const auto sheet = [&](const char* file, const std::vector<std::string>& frames, int w, int h) {
        EXPECT_TRUE(FixtureWriter::writeSpriteSheet((dir / file).string(), frames, w, h)) << file;
    };
    for (const char* file : {ActivityController::PAUSE_COVER_FILE, HomeScreen::BACKGROUND_FILE}) {
        png(file, 852, 479);
    }
    png(HomeScreen::PLAY_BUTTON_FILE, 120, 80);
    png(PlayHead::BAR_FILE, 1024, 150);
    for (int flow = EpisodeTable::FIRST_FLOW; flow <= EpisodeTable::LAST_FLOW; ++flow) {
        if (const EpisodeStep* step = EpisodeTable::stepForFlow(flow)) {
            EXPECT_TRUE(FixtureWriter::writeMp4((dir / step->clip).string(),
                                                static_cast<double>(step->startTime) + kClipTail));
        }
    }
    EXPECT_TRUE(FixtureWriter::writeMp4((dir / ActivityController::SPLASH_CLIP).string(), 1.0));
    EXPECT_TRUE(FixtureWriter::writeMp4((dir / ActivityController::INTRO_CLIP).string(), 1.0));
    if (!withGameArt) {
        return dir.string();
    }
    png(CActivity::COMMON_BACKGROUND, 852, 479);
    png("shelf.png", 852, 479);
    // Props 60 x 60, their highlights 70 x 70, as the app's art.
    for (const Activity15::Step& step : Activity15::STEPS) {
        png(step.item, 60, 60);
        png(step.glow, 70, 70);
    }
    for (const Activity15::Decoration& decoration : Activity15::DECORATIONS) {
        png(decoration.file, 60, 60);
    }
    sheet("int16_tentacle.plist", frameNames("int16_tentacle%04d.png", 1, 15), 400, 300);

    png("int17_background.png", 852, 479);
    png("int17_pullie.png", 200, 200);
    sheet("int17_leftPullie.plist", frameNames("int17_leftPullie_%03d.png", 0, 9), 852, 479);
    sheet("int17_rightPullie.plist", frameNames("int17_rightPullie_%03d.png", 0, 9), 852, 479);
    sheet("int17_glow.plist", frameNames("int17_glow_%03d.png", 0, 4), 852, 479);
    sheet("int17_removerope_glow.plist", frameNames("int17_removerope_glow_%03d.png", 0, 4), 852, 479);
    sheet("int17_arrow.plist", frameNames("int17_arrow_%03d.png", 0, 31), 300, 150);

    for (const Sound& sound : gameSounds()) {
        EXPECT_TRUE(FixtureWriter::writeWav((dir / sound.file).string(), sound.seconds)) << sound.file;
    }
    return dir.string();
}

inline const std::string& fullPack() {
    static const std::string dir = writePack(true);
    return dir;
}
inline const std::string& barePack() {
    static const std::string dir = writePack(false);
    return dir;
}

class GlowPulleyScenario : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink_ = engine::setLogSink([](std::string_view) {});
        ActivityController::setFactoryMaker([] { return new GlowPulleyFactory(); });
        startHarness(fullPack());
    }

    void TearDown() override {
        harness_.reset();
        ActivityController::setFactoryMaker({});
        engine::setLogSink(std::move(previousSink_));
    }

    void startHarness(const std::string& pack) {
        harness_.reset();
        SimSettings settings;
        settings.assetPackDirectory = pack;
        harness_ = std::make_unique<RunHarness>(settings);
    }

    // --- getting somewhere ------------------------------------------------------
    [[nodiscard]] static ActivityController* controller() {
        return ActivityController::hasInstance() ? ActivityController::getInstance() : nullptr;
    }
    [[nodiscard]] static CActivity* current() {
        return controller() != nullptr ? controller()->getCurrentActivity() : nullptr;
    }
    [[nodiscard]] static std::string currentClass() {
        return current() != nullptr ? current()->getClassName() : std::string();
    }
    [[nodiscard]] static PlayHead* playHead() { return controller()->getPlayHead(); }
    [[nodiscard]] static VidletVideoPlayer* player() {
        return current() != nullptr ? current()->getVideoHandle() : nullptr;
    }
    [[nodiscard]] static VideoEventType state() {
        return player() != nullptr ? player()->getPlayerState() : VIDEO_NOT_STARTED;
    }
    [[nodiscard]] static int position() { return player() != nullptr ? player()->getCurrentPositin() : -1; }
    [[nodiscard]] static float s() { return engine::Director::getInstance()->getContentScaleFactor(); }

    bool runUntil(const std::function<bool()>& done, double seconds) {
        return harness_->runUntil(done, seconds);
    }
    bool runUntilClass(const std::string& name, double seconds) {
        return runUntil([&] { return currentClass() == name; }, seconds);
    }
    bool runUntilPlayheadMode(int mode) {
        return runUntil([&] { return playHead()->getDisplayMode() == mode; }, 1.0);
    }

    void launchHome() {
        ASSERT_TRUE(harness_->launchEpisode());
        ASSERT_TRUE(runUntil([&] { return controller()->getScreen() == SCREEN_HOME; }, 4.0));
        harness_->stepFrames(2);
    }
    // The step by its flow number (lead-in from 0) or by its thumbnail
    // (lead-in from the start time), its clip playing.
    void open(int flow, int thumbnail, bool byThumbnail) {
        launchHome();
        if (byThumbnail) {
            playHead()->setCurrentActivity(thumbnail - 1);
            controller()->doActionPlayHead(thumbnail - 1);
        } else {
            controller()->setScreen(flow, true, false);
        }
        ASSERT_TRUE(runUntil([&] { return state() == VIDEO_PLAYING; }, 4.0));
        activity_ = current();
    }
    [[nodiscard]] bool movedOn() const { return current() != activity_; }

    // Background, foreground, and the controller's restore to its end.
    void backgroundAndReturn() {
        harness_->background();
        harness_->stepFrames(2);
        harness_->foreground();
        ASSERT_TRUE(runUntil([&] { return controller()->getPauseCover() == nullptr; }, 6.0));
        harness_->stepFrames(ActivityController::SETTLE_FRAMES + 2);
    }
    void resumeFromPlayhead() { controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME); }

    // --- input ------------------------------------------------------------------
    // A node's centre, in screen points.
    [[nodiscard]] static engine::Vec2 screenCentre(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(
            engine::Vec2(box.origin.x + box.size.width / 2.0f, box.origin.y + box.size.height / 2.0f));
    }
    // A design point of the activity's background, in screen points.
    [[nodiscard]] static engine::Vec2 onBackground(const CActivity* activity, float x, float y) {
        return activity->getCommonBackground()->convertToWorldSpace(engine::Vec2(x / s(), y / s()));
    }
    void tap(const engine::Vec2& at) {
        harness_->tap(at.x, at.y);
        harness_->stepFrames(1);
    }
    static void fingerDown(int id, const engine::Vec2& at) {
        engine::Director::getInstance()->getEventDispatcher()->handleTouchBegan(id, at.x, at.y);
    }
    static void fingerMove(int id, const engine::Vec2& at) {
        engine::Director::getInstance()->getEventDispatcher()->handleTouchMoved(id, at.x, at.y);
    }
    static void fingerUp(int id, const engine::Vec2& at) {
        engine::Director::getInstance()->getEventDispatcher()->handleTouchEnded(id, at.x, at.y);
    }

    // --- sounds -----------------------------------------------------------------
    // The times at which `file` started, as an effect or a loop.
    [[nodiscard]] std::vector<double> startsOf(const std::string& file) const {
        std::vector<double> times;
        for (const TraceRecord& record : harness_->trace().recordsOf("sound")) {
            const TraceValue* op = record.field("op");
            const TraceValue* name = record.field("file");
            const std::string o = op != nullptr ? op->textOr("") : "";
            if (name != nullptr && (o == "play" || o == "loop" || o == "music") &&
                std::filesystem::path(name->textOr("")).filename().string() == file) {
                times.push_back(record.t);
            }
        }
        return times;
    }
    [[nodiscard]] int timesPlayed(const std::string& file) const {
        return static_cast<int>(startsOf(file).size());
    }
    // The effects sounding now, and the music channel's file.
    [[nodiscard]] std::multiset<std::string> sounding() const {
        std::multiset<std::string> files;
        for (const auto& [id, voice] : harness_->audio().voices()) {
            files.insert(std::filesystem::path(voice.file).filename().string());
        }
        return files;
    }
    [[nodiscard]] std::string music() const {
        return std::filesystem::path(harness_->audio().musicFile()).filename().string();
    }

    std::unique_ptr<RunHarness> harness_;
    CActivity* activity_ = nullptr;
    engine::LogSink previousSink_;
};

}  // namespace glowpulley
