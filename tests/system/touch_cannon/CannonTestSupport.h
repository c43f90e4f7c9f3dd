#pragma once
// Shared by the water-cannon tests: the real app on the simulated host
// through the run harness, with the episode's factory widened by the cannon
// game where the episode table puts it (flow 8, thumbnail 7), so it is reached
// as the child reaches it and is updated, touched, sent to the background and
// restored by the real controller. Every other number is the episode's own;
// the video step after it (flow 9) plays its clip.
//
// The run directory holds what the game asks for (its clip at the pack
// length, pictures, small sprite sheets with the cannon at its real width,
// the spray definition, sounds) and what the controller and home screen show
// on the way.

#include "activities/touch/Activity7.h"
#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "anim/CCZAnimation.h"
#include "controller/ActivityController.h"
#include "controller/EpisodeTable.h"
#include "controller/KRV_QMTZ_ActivityFactory.h"
#include "controller/VidletFactory.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "playhead/PlayHead.h"
#include "storefront/HomeScreen.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace cannontest {

inline constexpr int kFlowCannon = 8;
inline constexpr int kFlowAfter = 9;
inline constexpr int kThumbCannon = 7;

// The lead-in as the placeholder pack has it; the clip after it, shorter.
inline constexpr double kLeadInSeconds = 75.0;
inline constexpr double kNextClipSeconds = 30.0;
// The cannon's frames at their real width: the band that grabs it is as
// wide as the cannon.
inline constexpr int kCannonWidth = 120;
inline constexpr int kCannonHeight = 150;

class CannonFactory : public VidletFactory {
public:
    CActivity* getActivity(int flow) override {
        requests.push_back("flow " + std::to_string(flow));
        return flow == kFlowCannon ? new Activity7() : episode_.getActivity(flow);
    }
    CActivity* getActivityFromPlayHead(int thumbnail) override {
        requests.push_back("thumb " + std::to_string(thumbnail));
        return thumbnail == kThumbCannon ? new Activity7() : episode_.getActivityFromPlayHead(thumbnail);
    }

    // The factory of the controller alive now (the controller owns it).
    static inline CannonFactory* last = nullptr;
    std::vector<std::string> requests;

private:
    KRV_QMTZ_ActivityFactory episode_;
};

struct SoundRecord {
    double t = 0.0;
    std::string op;
    std::string file;
};

inline std::string sputterFile(int n) {
    char name[64];
    std::snprintf(name, sizeof name, Activity7::SPUTTER_FORMAT, n);
    return name;
}

inline std::string hitLineFile(int hit) {
    char name[64];
    std::snprintf(name, sizeof name, Activity7::HIT_LINE_FORMAT, hit + 4);
    return name;
}

class CannonScenario : public ::testing::Test {
protected:
    void SetUp() override {
        ActivityController::setFactoryMaker([] {
            CannonFactory::last = new CannonFactory();
            return CannonFactory::last;
        });
        harness_ = std::make_unique<RunHarness>();
        writeAssets();
    }

    void TearDown() override {
        harness_.reset();
        CannonFactory::last = nullptr;
        ActivityController::setFactoryMaker({});
    }

    // --- files -------------------------------------------------------------
    [[nodiscard]] std::string path(const std::string& name) const {
        return (std::filesystem::path(harness_->storageDirectory()) / name).string();
    }
    void writeClip(const std::string& name, double seconds) const {
        ASSERT_TRUE(FixtureWriter::writeMp4(path(name), seconds)) << name;
    }
    void writePicture(const std::string& name, int width, int height) const {
        ASSERT_TRUE(FixtureWriter::writePng(path(name), width, height)) << name;
    }
    void writeSound(const std::string& name, double seconds) const {
        ASSERT_TRUE(FixtureWriter::writeWav(path(name), seconds)) << name;
    }
    // Frames prefix + three digits + ".png", numbered from 1.
    void writeSheet(const std::string& sheet, const std::string& prefix, int count, int width = 16,
                    int height = 16) const {
        std::vector<std::string> frames;
        for (int n = 1; n <= count; ++n) {
            char name[128];
            std::snprintf(name, sizeof name, "%s%03d.png", prefix.c_str(), n);
            frames.emplace_back(name);
        }
        ASSERT_TRUE(FixtureWriter::writeSpriteSheet(path(sheet), frames, width, height)) << sheet;
    }
    void writeSpray() const {
        const std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<plist version=\"1.0\"><dict>\n"
            "<key>maxParticles</key><real>60</real>\n"
            "<key>particleLifespan</key><real>0.6</real>\n"
            "<key>duration</key><real>-1</real>\n"
            "<key>speed</key><real>120</real>\n"
            "<key>angle</key><real>270</real>\n"
            "<key>angleVariance</key><real>8</real>\n"
            "<key>startParticleSize</key><real>6</real>\n"
            "<key>emitterType</key><real>0</real>\n"
            "</dict></plist>\n";
        ASSERT_TRUE(FixtureWriter::writeBytes(path(Activity7::PARTICLES),
                                              std::vector<std::uint8_t>(plist.begin(), plist.end())));
    }
    void removeFile(const std::string& name) const { std::filesystem::remove(path(name)); }

    void writeAssets() const {
        writeClip(ActivityController::SPLASH_CLIP, 1.0);
        writeClip(ActivityController::INTRO_CLIP, 1.0);
        writePicture(ActivityController::PAUSE_COVER_FILE, 852, 479);
        writePicture(HomeScreen::BACKGROUND_FILE, 852, 479);
        writePicture(HomeScreen::HEADER_LOGO_FILE, 200, 60);
        writePicture(HomeScreen::INFO_BUTTON_FILE, 60, 60);
        writePicture(HomeScreen::PLAY_BUTTON_FILE, 120, 80);
        writePicture(HomeScreen::COVER_FLOW_FILE, 300, 200);
        writePicture(PlayHead::BAR_FILE, 1024, 150);
        writePicture(CActivity::COMMON_BACKGROUND, 852, 479);

        writeClip(Activity7::CLIP, kLeadInSeconds);
        writeClip(EpisodeTable::stepForFlow(kFlowAfter)->clip, kNextClipSeconds);
        writePicture(Activity7::BACKGROUND, 852, 479);
        writeSheet(Activity7::POBBIN_SHEET, Activity7::POBBIN_PREFIX, Activity7::POBBIN_FRAMES);
        writeSheet(Activity7::CANNON_SHEET, Activity7::CANNON_PREFIX, Activity7::CANNON_FRAMES, kCannonWidth,
                   kCannonHeight);
        writeSheet(Activity7::GRIMBLE_RIGHT_SHEET, Activity7::GRIMBLE_RIGHT_PREFIX, Activity7::WALK_FRAMES);
        writeSheet(Activity7::GRIMBLE_LEFT_SHEET, Activity7::GRIMBLE_LEFT_PREFIX, Activity7::WALK_FRAMES);
        writeSheet(Activity7::GRIMBLE_HIT_SHEET, Activity7::GRIMBLE_HIT_PREFIX, Activity7::HIT_FRAMES);
        writeSheet(Activity7::FLOM_RIGHT_SHEET, Activity7::FLOM_RIGHT_PREFIX, Activity7::WALK_FRAMES);
        writeSheet(Activity7::FLOM_LEFT_SHEET, Activity7::FLOM_LEFT_PREFIX, Activity7::WALK_FRAMES);
        writeSheet(Activity7::FLOM_HIT_SHEET, Activity7::FLOM_HIT_PREFIX, Activity7::HIT_FRAMES);
        writeSheet(Activity7::WATER_DOWN_SHEET, Activity7::WATER_DOWN_PREFIX, Activity7::WATER_DOWN_FRAMES);
        writeSheet(Activity7::WATER_HIT_SHEET, Activity7::WATER_HIT_PREFIX, Activity7::WATER_HIT_FRAMES);
        writeSpray();
        writeSound(Activity7::WATER_LOOP, 20.0);
        writeSound(Activity7::CANNON_MOVE, 0.3);
        for (int n = 1; n <= Activity7::SPUTTER_COUNT; ++n) {
            writeSound(sputterFile(n), 1.5);
        }
        writeSound(Activity7::VOICE_LINE, 3.0);
        for (int hit = 1; hit <= Activity7::HITS_TO_WIN; ++hit) {
            writeSound(hitLineFile(hit), 3.0);
        }
        writeSound(Activity7::FINAL_LINE, 3.0);
    }

    // --- the process -------------------------------------------------------
    [[nodiscard]] static ActivityController* controller() {
        return ActivityController::hasInstance() ? ActivityController::getInstance() : nullptr;
    }
    [[nodiscard]] static CActivity* current() {
        return controller() != nullptr ? controller()->getCurrentActivity() : nullptr;
    }
    [[nodiscard]] static Activity7* game() { return dynamic_cast<Activity7*>(current()); }
    [[nodiscard]] static VidletVideoPlayer* player() {
        return current() != nullptr ? current()->getVideoHandle() : nullptr;
    }
    [[nodiscard]] static int position() { return player() != nullptr ? player()->getCurrentPositin() : -1; }
    [[nodiscard]] static PlayHead* playHead() { return controller()->getPlayHead(); }

    void reachHome() {
        ASSERT_TRUE(harness_->launchEpisode());
        ASSERT_NE(controller(), nullptr);
        ASSERT_TRUE(harness_->runUntil([] { return controller()->getScreen() == SCREEN_HOME; }, 4.0));
        harness_->stepFrames(2);
    }
    // Reached by the flow: the lead-in from 0.
    void startByFlow() {
        reachHome();
        controller()->setScreen(kFlowCannon, true, false);
        ASSERT_NE(game(), nullptr);
        ASSERT_TRUE(runUntilPlaying());
        harness_->stepFrames(3);
    }
    // Reached by its thumbnail: the lead-in from the start time.
    void startByThumbnail() {
        reachHome();
        playHead()->setCurrentActivity(kThumbCannon - 1);
        controller()->doActionPlayHead(kThumbCannon - 1);
        ASSERT_NE(game(), nullptr);
        ASSERT_TRUE(runUntilPlaying());
        harness_->stepFrames(3);
    }
    // By the thumbnail, to the first frame of the game.
    void startGame() {
        startByThumbnail();
        ASSERT_TRUE(runUntilStarted());
    }
    bool runUntilPlaying(double seconds = 3.0) {
        return harness_->runUntil(
            [] {
                return player() != nullptr && player()->getPlayerState() == VIDEO_PLAYING && position() > 0;
            },
            seconds);
    }
    bool runUntilStarted(double seconds = kLeadInSeconds) {
        return harness_->runUntil([] { return game() != nullptr && game()->isActivityStarted(); }, seconds);
    }
    bool runUntilGone(const CActivity* activity, double seconds) {
        return harness_->runUntil([activity] { return current() != activity; }, seconds);
    }
    bool runUntilHits(int hits, double seconds) {
        return harness_->runUntil([hits] { return game() != nullptr && game()->getHitCount() >= hits; },
                                  seconds);
    }
    // The next step of the two begins (the step count goes up or turns).
    bool runUntilNextStep(double seconds = 5.0) {
        const int before = game()->getStepCount();
        const int direction = game()->getDirection();
        return harness_->runUntil(
            [before, direction] {
                return game() != nullptr &&
                       (game()->getStepCount() != before || game()->getDirection() != direction);
            },
            seconds);
    }
    // The walking step under way has ended (its call-back has run).
    bool runUntilStepEnds(double seconds = 3.0) {
        return harness_->runUntil([] { return game() != nullptr && !game()->getFlom()->playingAnimation(); },
                                  seconds);
    }

    void backgroundAndReturn(double seconds = 1.0) {
        harness_->background();
        harness_->runFor(seconds);
        harness_->foreground();
        harness_->runFor(ActivityController::RESUME_DELAY + 0.5);
    }

    // --- the deck, in screen points ------------------------------------------
    // The screen point over design point (x, y) of the deck.
    [[nodiscard]] static engine::Vec2 screenAt(float x, float y) {
        const float s = scale();
        return game()->getBackground()->convertToWorldSpace(engine::Vec2(x / s, y / s));
    }
    [[nodiscard]] static float scale() { return engine::Director::getInstance()->getContentScaleFactor(); }
    // Where a finger grabs the cannon: on it.
    [[nodiscard]] static engine::Vec2 onCannon() {
        const engine::Sprite* cannon = game()->getCannon()->getSprite();
        return cannon->getParent()->convertToWorldSpace(cannon->getPosition());
    }
    // Puts a finger on the cannon and keeps it there.
    void grabCannon() {
        const engine::Vec2 at = onCannon();
        harness_->touchDown(at.x, at.y);
        finger_ = at;
    }
    // The held finger to design x on the deck.
    void slideTo(float designX) {
        finger_ = engine::Vec2(screenAt(designX, 0.0f).x, finger_.y);
        harness_->touchMove(finger_.x, finger_.y);
    }
    void release() { harness_->touchUp(finger_.x, finger_.y); }
    // The cannon place (design x) whose spray lands nearest to `nozzleX`.
    [[nodiscard]] static float cannonXForNozzle(float nozzleX) {
        float best = Activity7::CANNON_MIN_X;
        float bestMiss = 1e9f;
        for (float x = Activity7::CANNON_MIN_X; x <= Activity7::CANNON_MAX_X; x += 0.25f) {
            const int frame =
                std::min(static_cast<int>((x - Activity7::CANNON_MIN_X) / Activity7::AIM_FRAME_WIDTH),
                         Activity7::CANNON_FRAMES - 1);
            const float nozzle =
                x + static_cast<float>(frame - Activity7::MIDDLE_AIM_FRAME) * Activity7::NOZZLE_SWING;
            if (std::fabs(nozzle - nozzleX) < bestMiss) {
                bestMiss = std::fabs(nozzle - nozzleX);
                best = x;
            }
        }
        return best;
    }
    // Follows the captain with the cannon for `seconds`, a move every frame,
    // until `hits` hits are in.
    bool soakUntil(int hits, double seconds) {
        return harness_->runUntil(
            [this, hits] {
                if (game() == nullptr || game()->getHitCount() >= hits) {
                    return true;
                }
                slideTo(cannonXForNozzle(game()->getGrimbleDesignX()));
                return false;
            },
            seconds);
    }

    // --- what the device heard -----------------------------------------------
    [[nodiscard]] std::vector<SoundRecord> sounds() const {
        std::vector<SoundRecord> out;
        for (const TraceRecord& record : harness_->trace().recordsOf("sound")) {
            out.push_back({record.t, record.field("op")->textOr(""), record.field("file")->textOr("")});
        }
        return out;
    }
    // Times at which `file` started (play, loop or music).
    [[nodiscard]] std::vector<double> starts(const std::string& file) const {
        std::vector<double> times;
        for (const SoundRecord& sound : sounds()) {
            if (sound.file == file && (sound.op == "play" || sound.op == "loop" || sound.op == "music")) {
                times.push_back(sound.t);
            }
        }
        return times;
    }
    [[nodiscard]] std::vector<std::string> liveSounds() const {
        std::vector<std::string> files;
        for (const auto& [id, voice] : harness_->audio().voices()) {
            files.push_back(std::filesystem::path(voice.file).filename().string());
        }
        return files;
    }
    [[nodiscard]] std::string music() const {
        return std::filesystem::path(harness_->audio().musicFile()).filename().string();
    }

    testsupport::LogCapture logs_;
    std::unique_ptr<RunHarness> harness_;
    engine::Vec2 finger_;
};

}  // namespace cannontest
