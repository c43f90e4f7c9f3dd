/*
 * Gives a test derived from BuzzScenario a whole run to drive. SetUp installs the factory maker,
 * builds the harness and writes the files the run needs; the test then enters the game with
 * startByFlow or startByThumbnail and moves time on through harness_. State is read through
 * accessors that ask the controller anew each time, because the current activity changes during
 * the run, while sounds and orientation calls are read from the harness's records.
 */
#pragma once
// The buzz game on the simulated host through the real controller: a factory
// that builds it for its flow step and its thumbnail and a plain stand-in for
// every other step (it plays its clip, so the controller deletes the step
// before it as on the device), and a run directory with what the game asks
// for and what the controller and the home screen show on the way.

#include "activities/motion/Activity10.h"
#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "anim/CCZAnimation.h"
#include "controller/ActivityController.h"
#include "controller/VidletFactory.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Sprite.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "playhead/PlayHead.h"
#include "storefront/HomeScreen.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace buzztest {

// The same game has two numbers, 12 as a step of the flow and 10 as a thumbnail, so the number a
// request carries shows which way it was reached.
inline constexpr int kFlowBuzz = 12;
inline constexpr int kThumbBuzz = 10;
// Shorter than the pack's 20 s: the game waits for the end of it, whatever
// its length.
inline constexpr double kLeadInSeconds = 4.0;
inline constexpr const char* kStandInClip = "next_step_stand_in.mp4";

class StandInStep : public CActivity {
public:
    explicit StandInStep(int flow) : CActivity(kStandInClip, 0.0f), flow_(flow) {}
    bool updateActivity(float) override { return false; }
    int getNextActivity() override { return flow_ + 1; }
    [[nodiscard]] const char* getClassName() const override { return "StandInStep"; }

private:
    int flow_;
};

class BuzzFactory : public VidletFactory {
public:
    // The request is noted before the choice is made, so one for an unknown step is in the list as
    // well. Steps 1 to 33 get an object and anything else gets null.
    CActivity* getActivity(int flow) override {
        requests.push_back("flow " + std::to_string(flow));
        if (flow == kFlowBuzz) {
            return new Activity10();
        }
        return flow >= 1 && flow <= 33 ? new StandInStep(flow) : nullptr;
    }
    CActivity* getActivityFromPlayHead(int thumbnail) override {
        requests.push_back("thumb " + std::to_string(thumbnail));
        if (thumbnail == kThumbBuzz) {
            return new Activity10();
        }
        return thumbnail >= 1 && thumbnail <= 27 ? new StandInStep(thumbnail) : nullptr;
    }

    // The factory of the controller alive now (the controller owns it).
    static inline BuzzFactory* last = nullptr;
    std::vector<std::string> requests;
};

struct SoundRecord {
    double t = 0.0;
    std::string op;
    std::string file;
};

class BuzzScenario : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the harness exists, so that a controller made at any time during the
        // run gets its factory from here. A later controller simply replaces the pointer in last.
        ActivityController::setFactoryMaker([] {
            BuzzFactory::last = new BuzzFactory();
            return BuzzFactory::last;
        });
        harness_ = std::make_unique<RunHarness>();
        // Comes after the harness, because path() builds on the harness's storage directory.
        writeAssets();
    }

    void TearDown() override {
        // The run ends before last is cleared, since the factory behind it belongs to the
        // controller and must not be reached through last afterwards.
        harness_.reset();
        BuzzFactory::last = nullptr;
        ActivityController::setFactoryMaker({});
    }

    // --- files -------------------------------------------------------------
    [[nodiscard]] std::string path(const std::string& name) const {
        return (std::filesystem::path(harness_->storageDirectory()) / name).string();
    }
    void writeClip(const std::string& name, double seconds) const {
        // A failed ASSERT returns from this helper only; the caller carries on with the failure
        // recorded.
        ASSERT_TRUE(FixtureWriter::writeMp4(path(name), seconds)) << name;
    }
    void writePicture(const std::string& name, int width, int height) const {
        ASSERT_TRUE(FixtureWriter::writePng(path(name), width, height)) << name;
    }
    void writeSound(const std::string& name, double seconds) const {
        ASSERT_TRUE(FixtureWriter::writeWav(path(name), seconds)) << name;
    }
    // Frames prefix + two digits + ".png", numbered from `first`.
    void writeSheet(const std::string& sheet, const std::string& prefix, int first, int count, int width,
                    int height) const {
        std::vector<std::string> frames;
        for (int n = first; n < first + count; ++n) {
            char name[128];
            // With first 0 and count 3 the names end in 00, 01 and 02. The two digits are a
            // minimum width, so a number from 100 up would take three.
            std::snprintf(name, sizeof name, "%s%02d.png", prefix.c_str(), n);
            frames.emplace_back(name);
        }
        ASSERT_TRUE(FixtureWriter::writeSpriteSheet(path(sheet), frames, width, height)) << sheet;
    }
    void removeFile(const std::string& name) const { std::filesystem::remove(path(name)); }

    void writeAssets() const {
        // Splash and intro last one second each, well inside the 4 seconds that reachHome allows
        // for getting to the home screen.
        writeClip(ActivityController::SPLASH_CLIP, 1.0);
        writeClip(ActivityController::INTRO_CLIP, 1.0);
        writeClip(kStandInClip, 10.0);
        writePicture(ActivityController::PAUSE_COVER_FILE, 852, 479);
        writePicture(HomeScreen::BACKGROUND_FILE, 852, 479);
        writePicture(HomeScreen::PLAY_BUTTON_FILE, 120, 80);
        writePicture(PlayHead::BAR_FILE, 1024, 150);

        writeClip(Activity10::CLIP, kLeadInSeconds);
        writePicture(Activity10::BACKGROUND, 852, 479);
        // Sizes as the pack has them; Pobbin's sets the movement rectangle.
        writeSheet(Activity10::GRIMBLE_BODY_SHEET, Activity10::GRIMBLE_BODY_PREFIX, 1,
                   Activity10::GRIMBLE_BODY_FRAMES, 852, 479);
        writeSheet(Activity10::GRIMBLE_HEAD_SHEET, Activity10::GRIMBLE_HEAD_PREFIX, 1,
                   Activity10::GRIMBLE_HEAD_FRAMES, 852, 479);
        // The instruction frames are numbered from 0, while the other four sheets start at 1.
        writeSheet(Activity10::INSTRUCTIONS_SHEET, Activity10::INSTRUCTIONS_PREFIX, 0,
                   Activity10::INSTRUCTIONS_FRAMES, 200, 150);
        writeSheet(Activity10::POBBIN_SHEET, Activity10::POBBIN_PREFIX, 1, Activity10::POBBIN_FRAMES, 150,
                   150);
        writeSheet(Activity10::POBBIN_TURN_SHEET, Activity10::POBBIN_TURN_PREFIX, 1,
                   Activity10::POBBIN_TURN_FRAMES, 300, 150);
        writeSound(Activity10::MUSIC_LOOP, 21.0);
        writeSound(Activity10::INTRO, 2.0);
        writeSound(Activity10::VOICE_LINE, 3.0);
        writeSound(Activity10::BUZZ_2, 1.0);
        writeSound(Activity10::BUZZ_3, 1.0);
        writeSound(Activity10::BUZZ_4, 1.0);
    }

    // --- the process -------------------------------------------------------
    [[nodiscard]] static ActivityController* controller() {
        // Gives null when no controller exists, so the state can be looked at before the launch or
        // after the run.
        return ActivityController::hasInstance() ? ActivityController::getInstance() : nullptr;
    }
    [[nodiscard]] static CActivity* current() {
        return controller() != nullptr ? controller()->getCurrentActivity() : nullptr;
    }
    [[nodiscard]] static Activity10* game() { return dynamic_cast<Activity10*>(current()); }
    [[nodiscard]] static VidletVideoPlayer* player() {
        return current() != nullptr ? current()->getVideoHandle() : nullptr;
    }
    // Without a player this is -1, which the test for a position above 0 rejects along with a clip
    // that has not moved yet.
    [[nodiscard]] static int position() { return player() != nullptr ? player()->getCurrentPositin() : -1; }
    // Uses the controller without a null check, so call it only once reachHome has succeeded.
    [[nodiscard]] static PlayHead* playHead() { return controller()->getPlayHead(); }
    // The divisor for design(): at a factor of 2, design(400, 200) gives (200, 100).
    [[nodiscard]] static float scale() { return engine::Director::getInstance()->getContentScaleFactor(); }
    // A design point in the background's space.
    [[nodiscard]] static engine::Vec2 design(float x, float y) { return {x / scale(), y / scale()}; }
    [[nodiscard]] static engine::Vec2 pobbinAt() { return game()->getPobbin()->getSpritePosition(); }

    void reachHome() {
        ASSERT_TRUE(harness_->launchEpisode());
        ASSERT_NE(controller(), nullptr);
        ASSERT_TRUE(harness_->runUntil([] { return controller()->getScreen() == SCREEN_HOME; }, 4.0));
        harness_->stepFrames(2);
    }
    // Reached by the flow: the lead-in from 0.
    void startByFlow() {
        reachHome();
        controller()->setScreen(kFlowBuzz, true, false);
        ASSERT_NE(game(), nullptr);
        ASSERT_TRUE(runUntilPlaying());
        harness_->stepFrames(3);
    }
    // Reached by its thumbnail, as the bar does: marker first, then the action.
    void startByThumbnail() {
        reachHome();
        // Both calls count from zero and take 9 here, while the factory knows the same thumbnail
        // as 10.
        playHead()->setCurrentActivity(kThumbBuzz - 1);
        controller()->doActionPlayHead(kThumbBuzz - 1);
        ASSERT_NE(game(), nullptr);
        ASSERT_TRUE(runUntilPlaying());
        harness_->stepFrames(3);
    }
    bool runUntilPlaying(double seconds = 3.0) {
        return harness_->runUntil(
            [] {
                // The playing state alone is not enough: the position must also have moved off 0,
                // so that the clip is known to be running.
                return player() != nullptr && player()->getPlayerState() == VIDEO_PLAYING && position() > 0;
            },
            seconds);
    }
    bool runUntilStarted() {
        // Waits up to 6 seconds, the 4 of the lead-in clip and 2 to spare.
        return harness_->runUntil([] { return game() != nullptr && game()->isActivityStarted(); },
                                  kLeadInSeconds + 2.0);
    }
    // Through the lead-in and the entry flight: the tilt steers Pobbin.
    void runToTilt() {
        ASSERT_TRUE(runUntilStarted());
        ASSERT_TRUE(harness_->runUntil([] { return game()->isTiltEnabled(); }, 1.5));
    }
    bool runUntilGone(const CActivity* activity, double seconds) {
        // Only compares addresses and does not look into activity, which the controller may have
        // deleted by then.
        return harness_->runUntil([activity] { return current() != activity; }, seconds);
    }

    // Background for `seconds`, back, and the controller's cover time.
    void backgroundAndReturn(double seconds = 1.0) {
        harness_->background();
        harness_->runFor(seconds);
        harness_->foreground();
        // The extra half second puts the end of this wait behind the controller's own delay, so
        // the test goes on with the game resumed.
        harness_->runFor(ActivityController::RESUME_DELAY + 0.5);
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
            // Play, loop and music count as starts; records of the same file with another op are
            // left out.
            if (sound.file == file && (sound.op == "play" || sound.op == "loop" || sound.op == "music")) {
                times.push_back(sound.t);
            }
        }
        return times;
    }
    [[nodiscard]] std::vector<std::string> liveSounds() const {
        std::vector<std::string> files;
        for (const auto& [id, voice] : harness_->audio().voices()) {
            // The directory is cut off, so the names compare directly with constants such as
            // Activity10::MUSIC_LOOP.
            files.push_back(std::filesystem::path(voice.file).filename().string());
        }
        return files;
    }
    // The arguments of every "setOrientation" call, in order.
    [[nodiscard]] std::vector<bool> orientationCalls() const {
        std::vector<bool> calls;
        for (const SimHostCall& call : harness_->host().callsTo("setOrientation")) {
            // A call without arguments is listed as false, just like one that passed false.
            calls.push_back(!call.args.empty() && call.args[0] == engine::HostValue::boolean(true));
        }
        return calls;
    }

    // Declared before harness_, so it is built first and destroyed last, and lines written while
    // the harness goes away are still captured.
    testsupport::LogCapture logs_;
    std::unique_ptr<RunHarness> harness_;
};

}  // namespace buzztest
