#pragma once
// Shared by the tests of the two octopus tapping games: the real app on the
// simulated host through the run harness, with the episode's factory widened
// by the two classes where the episode table puts them, so each is reached as
// the child reaches it (by the flow, or by a thumbnail) and is updated,
// touched, sent to the background and restored by the real controller.
//
// The run directory holds what the games ask for (clips at their pack
// lengths, pictures, small sprite sheets, sounds), the listener's pictures,
// and what the controller and home screen show on the way.

#include "activities/touch/Activity17.h"
#include "activities/touch/Activity18GamePlay.h"
#include "activities/touch/TappingGame.h"
#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "anim/CCZAnimation.h"
#include "controller/ActivityController.h"
#include "controller/KRV_QMTZ_ActivityFactory.h"
#include "controller/VidletFactory.h"
#include "engine/audio/RecordingAudioBackend.h"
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

namespace tappingtest {

inline constexpr int kFlowActivity17 = 20;
inline constexpr int kFlowGamePlay = 22;
inline constexpr int kFlowAfter = 23;
inline constexpr int kThumbFirst = 17;
inline constexpr int kThumbSecond = 18;

// Lengths as the placeholder pack has them.
inline constexpr double kLeadInSeconds = 195.0;
inline constexpr double kGamePlayClipSeconds = 30.0;

inline constexpr const char* kStandInClip = "next_step_stand_in.mp4";
// The middle of a 1280 x 720 screen: the games take a tap anywhere.
inline constexpr float kCentreX = 640.0f;
inline constexpr float kCentreY = 360.0f;

// Stands for a step this build does not have yet, so that the controller,
// once its lead-in shows frames, deletes the step before it as it would on
// the device.
class StandInStep : public CActivity {
public:
    explicit StandInStep(int flow) : CActivity(kStandInClip, 0.0f), flow_(flow) {}
    bool updateActivity(float) override { return false; }
    int getNextActivity() override { return flow_ + 1; }
    [[nodiscard]] const char* getClassName() const override { return "StandInStep"; }

private:
    int flow_;
};

class TappingFactory : public VidletFactory {
public:
    CActivity* getActivity(int flow) override {
        requests.push_back("flow " + std::to_string(flow));
        switch (flow) {
            case kFlowActivity17:
                return new Activity17(Activity17::ENTRY_FLOW);
            case kFlowGamePlay:
                return new Activity18GamePlay();
            default:
                // Every other step is a stand-in whose clip the fixture has,
                // so the step before it is deleted as on the device.
                return flow >= 1 && flow <= 33 ? new StandInStep(flow) : nullptr;
        }
    }
    CActivity* getActivityFromPlayHead(int thumbnail) override {
        requests.push_back("thumb " + std::to_string(thumbnail));
        switch (thumbnail) {
            case kThumbFirst:
                return new Activity17(Activity17::ENTRY_FLOW);
            case kThumbSecond:
                return new Activity17(Activity17::ENTRY_SECOND_THUMBNAIL);
            default:
                return episode_.getActivityFromPlayHead(thumbnail);
        }
    }

    // The factory of the controller alive now (the controller owns it).
    static inline TappingFactory* last = nullptr;
    std::vector<std::string> requests;

private:
    KRV_QMTZ_ActivityFactory episode_;
};

struct SoundRecord {
    double t = 0.0;
    std::string op;
    std::string file;
};

// The octopus frame name for a number, three digits.
inline std::string octopusFrame(int number) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%03d.png", TappingGame::OCTOPUS_PREFIX, number);
    return name;
}

class TappingScenario : public ::testing::Test {
protected:
    void SetUp() override {
        ActivityController::setFactoryMaker([] {
            TappingFactory::last = new TappingFactory();
            return TappingFactory::last;
        });
        harness_ = std::make_unique<RunHarness>(settings());
        writeAssets();
    }

    void TearDown() override {
        harness_.reset();
        TappingFactory::last = nullptr;
        ActivityController::setFactoryMaker({});
    }

    virtual SimSettings settings() const { return {}; }

    // --- files -------------------------------------------------------------
    [[nodiscard]] std::string path(const std::string& name) const {
        return (std::filesystem::path(harness_->storageDirectory()) / name).string();
    }
    void writeClip(const std::string& name, double seconds) const {
        ASSERT_TRUE(FixtureWriter::writeMp4(path(name), seconds)) << name;
    }
    void writePicture(const std::string& name, int width = 64, int height = 48) const {
        ASSERT_TRUE(FixtureWriter::writePng(path(name), width, height)) << name;
    }
    void writeSound(const std::string& name, double seconds) const {
        ASSERT_TRUE(FixtureWriter::writeWav(path(name), seconds)) << name;
    }
    void writeSheet(const std::string& sheet, const std::vector<std::string>& frames) const {
        ASSERT_TRUE(FixtureWriter::writeSpriteSheet(path(sheet), frames, 8, 8)) << sheet;
    }
    // Frames prefix + two digits + ".png", numbered from 1.
    void writeWennaSheet(const std::string& sheet, const std::string& prefix, int count) const {
        std::vector<std::string> frames;
        for (int n = 1; n <= count; ++n) {
            char name[128];
            std::snprintf(name, sizeof name, "%s%02d.png", prefix.c_str(), n);
            frames.emplace_back(name);
        }
        writeSheet(sheet, frames);
    }
    void removeFile(const std::string& name) const { std::filesystem::remove(path(name)); }

    // The octopus's frames 000-096 spread over the sheets: 000-095 (the first
    // game's) over the first seven, so the first game finds its last frames
    // only once its last loading step has run, and 096 (the second game's
    // last) in the eighth, so the second game needs its extra sheets.
    void writeOctopusSheets() const {
        constexpr int kPerSheet = 14;
        for (int sheet = 1; sheet <= 11; ++sheet) {
            std::vector<std::string> frames;
            if (sheet <= 7) {
                const int first = (sheet - 1) * kPerSheet;
                const int last = sheet == 7 ? 95 : first + kPerSheet - 1;
                for (int n = first; n <= last; ++n) {
                    frames.push_back(octopusFrame(n));
                }
            } else if (sheet == 8) {
                frames.push_back(octopusFrame(96));
            } else {
                frames.push_back("act18_spare_" + std::to_string(sheet) + ".png");
            }
            writeSheet("act18Oct" + std::to_string(sheet) + ".plist", frames);
        }
    }

    void writeAssets() const {
        writeClip(ActivityController::SPLASH_CLIP, 1.0);
        writeClip(ActivityController::INTRO_CLIP, 1.0);
        writeClip(kStandInClip, 10.0);
        writePicture(CActivity::COMMON_BACKGROUND, 852, 479);
        writePicture(ActivityController::PAUSE_COVER_FILE, 852, 479);
        writePicture(HomeScreen::BACKGROUND_FILE, 852, 479);
        writePicture(HomeScreen::HEADER_LOGO_FILE, 200, 60);
        writePicture(HomeScreen::INFO_BUTTON_FILE, 60, 60);
        writePicture(HomeScreen::PLAY_BUTTON_FILE, 120, 80);
        writePicture(HomeScreen::COVER_FLOW_FILE, 300, 200);
        writePicture(PlayHead::BAR_FILE, 1024, 150);
        for (const char* listener : {"listener_back_red.png", "listener_back_green.png", "listener_level.png",
                                     "listener_level15.png", "listener_level24.png",
                                     "listener_innershadow.png", "listener_glow.png"}) {
            writePicture(listener, 40, 50);
        }

        writeClip(Activity17::CLIP, kLeadInSeconds);
        writeClip(Activity18GamePlay::CLIP, kGamePlayClipSeconds);
        writePicture(Activity17::BACKGROUND, 852, 479);
        writeWennaSheet(TappingGame::WENNA_IDLE_SHEET, "int18_Wenna_idle_Animation_",
                        TappingGame::WENNA_IDLE_FRAMES);
        writeWennaSheet(TappingGame::WENNA_JUMP_SHEET, "int18_WennaAnimation_",
                        TappingGame::WENNA_JUMP_FRAMES);
        writeWennaSheet(TappingGame::WENNA_CATCH_SHEET, "int18_wennaCatchingGrimble_",
                        TappingGame::WENNA_CATCH_FRAMES);
        writeOctopusSheets();
        writeSound(Activity17::LISTENER_CUE, 1.0);
        writeSound(TappingGame::MUSIC_LOOP, 20.0);
        writeSound(TappingGame::VOICE_LINE, 3.0);
        writeSound(TappingGame::REMINDER, 3.0);
        writeSound(TappingGame::CATCH_SOUND, 0.7);
        writeSound("18 - wenna jump 1.wav", 1.0);
        writeSound("18 - wenna jump 2.wav", 1.0);
    }

    // --- the process -------------------------------------------------------
    [[nodiscard]] static ActivityController* controller() {
        return ActivityController::hasInstance() ? ActivityController::getInstance() : nullptr;
    }
    [[nodiscard]] static CActivity* current() {
        return controller() != nullptr ? controller()->getCurrentActivity() : nullptr;
    }
    template <class T>
    [[nodiscard]] static T* currentAs() {
        return dynamic_cast<T*>(current());
    }
    [[nodiscard]] static VidletVideoPlayer* player() {
        return current() != nullptr ? current()->getVideoHandle() : nullptr;
    }
    [[nodiscard]] static int position() { return player() != nullptr ? player()->getCurrentPositin() : -1; }
    [[nodiscard]] static PlayHead* playHead() { return controller()->getPlayHead(); }

    // Either game's octopus and Wenna, whichever is current.
    [[nodiscard]] static CCZAnimation* octopus() {
        if (auto* first = currentAs<Activity17>()) {
            return first->getOctopus();
        }
        if (auto* second = currentAs<Activity18GamePlay>()) {
            return second->getOctopus();
        }
        return nullptr;
    }
    [[nodiscard]] static CCZAnimation* wenna() {
        if (auto* first = currentAs<Activity17>()) {
            return first->getWenna();
        }
        if (auto* second = currentAs<Activity18GamePlay>()) {
            return second->getWenna();
        }
        return nullptr;
    }
    [[nodiscard]] static bool tapBusy() {
        if (auto* first = currentAs<Activity17>()) {
            return first->isTapBusy();
        }
        if (auto* second = currentAs<Activity18GamePlay>()) {
            return second->isTapBusy();
        }
        return false;
    }
    [[nodiscard]] static int octopusFrameNo() {
        return octopus() != nullptr ? octopus()->getCurrentFrameNo() : -1;
    }

    void reachHome() {
        ASSERT_TRUE(harness_->launchEpisode());
        ASSERT_NE(controller(), nullptr);
        ASSERT_TRUE(harness_->runUntil([] { return controller()->getScreen() == SCREEN_HOME; }, 4.0));
        harness_->stepFrames(2);
    }
    // Reached by the flow: the lead-in from 0.
    void startByFlow(int flow) {
        reachHome();
        controller()->setScreen(flow, true, false);
        ASSERT_NE(current(), nullptr) << "flow " << flow;
        ASSERT_TRUE(runUntilPlaying());
        harness_->stepFrames(3);
    }
    // Reached by its thumbnail: the lead-in from the start time.
    void startByThumbnail(int thumbnail) {
        reachHome();
        playHead()->setCurrentActivity(thumbnail - 1);
        controller()->doActionPlayHead(thumbnail - 1);
        ASSERT_NE(current(), nullptr) << "thumbnail " << thumbnail;
        ASSERT_TRUE(runUntilPlaying());
        harness_->stepFrames(3);
    }
    bool runUntilPlaying(double seconds = 3.0) {
        return harness_->runUntil(
            [] {
                return player() != nullptr && player()->getPlayerState() == VIDEO_PLAYING && position() > 0;
            },
            seconds);
    }
    bool runUntilStarted(double seconds) {
        return harness_->runUntil([] { return current() != nullptr && current()->isActivityStarted(); },
                                  seconds);
    }
    bool runUntilGone(const CActivity* activity, double seconds) {
        return harness_->runUntil([activity] { return current() != activity; }, seconds);
    }
    bool runUntilFrame(int frame, double seconds = 5.0) {
        return harness_->runUntil([frame] { return octopusFrameNo() == frame; }, seconds);
    }
    bool runUntilIdle(double seconds = 3.0) {
        return harness_->runUntil([] { return !tapBusy(); }, seconds);
    }
    // Waits for the octopus to show `frame`, then taps while it does.
    void tapOnFrame(int frame) {
        ASSERT_TRUE(runUntilFrame(frame)) << "frame " << frame;
        harness_->tap(kCentreX, kCentreY);
    }

    void backgroundAndReturn(double seconds = 1.0) {
        harness_->background();
        harness_->runFor(seconds);
        harness_->foreground();
        harness_->runFor(ActivityController::RESUME_DELAY + 0.5);
    }
    bool runUntilRestored(double seconds = 5.0) {
        return harness_->runUntil([] { return !controller()->isResumeInProgress(); }, seconds);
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
    [[nodiscard]] std::size_t jumpSounds() const {
        return starts("18 - wenna jump 1.wav").size() + starts("18 - wenna jump 2.wav").size();
    }
    [[nodiscard]] std::vector<std::string> liveSounds() const {
        std::vector<std::string> files;
        for (const auto& [id, voice] : harness_->audio().voices()) {
            files.push_back(std::filesystem::path(voice.file).filename().string());
        }
        return files;
    }
    [[nodiscard]] bool isSounding(const std::string& file) const {
        for (const std::string& live : liveSounds()) {
            if (live == file) {
                return true;
            }
        }
        return false;
    }
    [[nodiscard]] bool wasDeleted(const std::string& className) const {
        for (const TraceRecord& record : harness_->trace().recordsOf("activity")) {
            if (record.field("op")->textOr("") == "delete" &&
                record.field("class")->textOr("") == className) {
                return true;
            }
        }
        return false;
    }

    testsupport::LogCapture logs_;
    std::unique_ptr<RunHarness> harness_;
};

}  // namespace tappingtest
