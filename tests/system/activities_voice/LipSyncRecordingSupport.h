#pragma once
// Shared by the tests of the lip-sync game and the two recording steps: the
// real app on the simulated host through the run harness, with the episode's
// factory widened by those three classes, so each is reached as the child
// reaches it (by the flow, or by its thumbnail) and is updated, touched,
// sent to the background and restored by the real controller.
//
// The run directory holds what the three ask for (clips at their pack
// lengths, pictures, small sprite sheets, the dust definition, sounds at their
// pack lengths), the listener's pictures, and what the controller and home
// screen show on the way.

#include "activities/voice/Activity14.h"
#include "activities/voice/Activity5_2.h"
#include "activities/voice/Activity9.h"
#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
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
#include <utility>
#include <vector>

namespace lipsynctest {

inline constexpr int kFlowRecording = 6;
inline constexpr int kFlowLipSync = 11;
inline constexpr int kFlowPlayback = 17;
inline constexpr int kThumbLipSync = 9;
inline constexpr int kThumbPlayback = 14;

// Lengths as the placeholder pack has them.
inline constexpr double kLipSyncClipSeconds = 100.0;
inline constexpr double kRecordingClipSeconds = 20.0;
inline constexpr double kPlaybackClipSeconds = 38.0;

inline constexpr const char* kStandInClip = "next_step_stand_in.mp4";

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

// The episode's own factory, with the three classes under test added where
// the episode table puts them; every other number is the episode's.
class LipSyncFactory : public VidletFactory {
public:
    CActivity* getActivity(int flow) override {
        requests.push_back("flow " + std::to_string(flow));
        switch (flow) {
            case kFlowRecording:
                return new Activity5_2();
            case kFlowLipSync:
                return new Activity9();
            case kFlowPlayback:
                return new Activity14();
            default:
                // Every other step is a stand-in whose clip the fixture has,
                // so the step before it is deleted as on the device.
                return flow >= 1 && flow <= 33 ? new StandInStep(flow) : nullptr;
        }
    }
    CActivity* getActivityFromPlayHead(int thumbnail) override {
        requests.push_back("thumb " + std::to_string(thumbnail));
        switch (thumbnail) {
            case kThumbLipSync:
                return new Activity9();
            case kThumbPlayback:
                return new Activity14();
            default:
                return episode_.getActivityFromPlayHead(thumbnail);
        }
    }

    // The factory of the controller alive now (the controller owns it).
    static inline LipSyncFactory* last = nullptr;
    std::vector<std::string> requests;

private:
    KRV_QMTZ_ActivityFactory episode_;
};

struct SoundRecord {
    double t = 0.0;
    std::string op;
    std::string file;
};

class VoiceActivityScenario : public ::testing::Test {
protected:
    void SetUp() override {
        ActivityController::setFactoryMaker([] {
            LipSyncFactory::last = new LipSyncFactory();
            return LipSyncFactory::last;
        });
        harness_ = std::make_unique<RunHarness>(settings());
        writeAssets();
    }

    void TearDown() override {
        harness_.reset();
        LipSyncFactory::last = nullptr;
        ActivityController::setFactoryMaker({});
    }

    // What the device is; tests override it before SetUp runs.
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
    // Frames prefix + three digits + ".png", numbered from 1.
    void writeSheet(const std::string& sheet, const std::string& prefix, int count) const {
        std::vector<std::string> frames;
        for (int n = 1; n <= count; ++n) {
            char name[128];
            std::snprintf(name, sizeof name, "%s%03d.png", prefix.c_str(), n);
            frames.emplace_back(name);
        }
        ASSERT_TRUE(FixtureWriter::writeSpriteSheet(path(sheet), frames, 8, 8)) << sheet;
    }
    void writeDust() const {
        const std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<plist version=\"1.0\"><dict>\n"
            "<key>maxParticles</key><real>40</real>\n"
            "<key>particleLifespan</key><real>0.5</real>\n"
            "<key>duration</key><real>-1</real>\n"
            "<key>speed</key><real>30</real>\n"
            "<key>angle</key><real>270</real>\n"
            "<key>angleVariance</key><real>40</real>\n"
            "<key>startParticleSize</key><real>6</real>\n"
            "<key>emitterType</key><real>0</real>\n"
            "</dict></plist>\n";
        ASSERT_TRUE(FixtureWriter::writeBytes(path(Activity9::PARTICLES),
                                              std::vector<std::uint8_t>(plist.begin(), plist.end())));
    }
    void removeFile(const std::string& name) const { std::filesystem::remove(path(name)); }

    void writeAssets() const {
        // On the way: splash, intro, pause cover, home screen, playhead bar.
        writeClip(ActivityController::SPLASH_CLIP, 1.0);
        writeClip(ActivityController::INTRO_CLIP, 1.0);
        writeClip(kStandInClip, 10.0);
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

        writeClip(Activity9::CLIP, kLipSyncClipSeconds);
        writePicture(Activity9::BACKGROUND, 852, 479);
        writePicture(Activity9::MOUTHLESS, 200, 300);
        writeSheet(Activity9::STAND_SHEET, "int09_pobbin_stand", 40);
        writeSheet(Activity9::PIXIEDUST_SHEET, "int09_pobbin_pixiedust_", 22);
        writeSheet(Activity9::COCONUTS_SHEET, "int09_lipSyncCoconuts_", 36);
        writeSheet(Activity9::TICKLE_SHEET, "int09_lipSync_", 27);
        writeDust();
        writeSound(Activity9::LISTENER_CUE, 1.0);
        writeSound(Activity9::MUSIC_LOOP, 20.0);
        writeSound(Activity9::VOICE_LINE, 3.0);
        writeSound(Activity9::REMINDER, 3.0);
        writeSound(Activity9::DUST_LOOP, 2.0);
        writeSound(Activity9::LAUGH, 1.5);
        writeSound(Activity9::COCONUT_SONG, 2.0);
        writeSound(Activity9::TICKLE_SONG, 1.5);

        writeClip(Activity5_2::CLIP, kRecordingClipSeconds);
        writeSound(Activity5_2::VOICE_LINE, 3.0);
        writeClip(Activity14::CLIP, kPlaybackClipSeconds);
        writeSound(Activity14::STOCK_NOISES, 4.0);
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

    // Launch, the splash clip, the home screen.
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
        // Past the position forced before the first frames.
        harness_->stepFrames(3);
    }
    // Reached by its thumbnail: the lead-in from the start time.
    void startByThumbnail(int thumbnail) {
        reachHome();
        jumpTo(thumbnail);
    }
    // As the bar does for a chosen thumbnail: marker first, then the action.
    void jumpTo(int thumbnail) {
        playHead()->setCurrentActivity(thumbnail - 1);
        controller()->doActionPlayHead(thumbnail - 1);
        ASSERT_NE(current(), nullptr) << "thumbnail " << thumbnail;
        ASSERT_TRUE(runUntilPlaying());
        // Past the position forced by the seek to the start time.
        harness_->stepFrames(3);
    }
    bool runUntilPlaying(double seconds = 3.0) {
        return harness_->runUntil(
            [] {
                return player() != nullptr && player()->getPlayerState() == VIDEO_PLAYING && position() > 0;
            },
            seconds);
    }
    bool runUntilPosition(int ms, double seconds) {
        return harness_->runUntil([ms] { return position() >= ms; }, seconds);
    }
    bool runUntilStarted(double seconds) {
        return harness_->runUntil([] { return current() != nullptr && current()->isActivityStarted(); },
                                  seconds);
    }
    // The step under test has been replaced (or the episode went home).
    bool runUntilGone(const CActivity* activity, double seconds) {
        return harness_->runUntil([activity] { return current() != activity; }, seconds);
    }

    // Background for `seconds`, back to the foreground, and the controller's
    // three seconds of cover plus a little.
    void backgroundAndReturn(double seconds = 1.0) {
        harness_->background();
        harness_->runFor(seconds);
        harness_->foreground();
        harness_->runFor(ActivityController::RESUME_DELAY + 0.5);
    }
    // The restore of a lead-in has finished: cover gone, clip paused.
    bool runUntilRestored(double seconds = 5.0) {
        return harness_->runUntil([] { return !controller()->isResumeInProgress(); }, seconds);
    }

    // --- input, in screen points ---------------------------------------------
    // Down, a few frames of moving, up: one sprinkle.
    void sprinkle(float x, float y) {
        harness_->touchDown(x, y);
        harness_->stepFrames(2);
        harness_->touchMove(x + 20.0f, y - 10.0f);
        harness_->stepFrames(2);
        harness_->touchUp(x + 20.0f, y - 10.0f);
        harness_->stepFrames(1);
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
    // The file names of the sounds the backend holds as playing now.
    [[nodiscard]] std::vector<std::string> liveSounds() const {
        std::vector<std::string> files;
        for (const auto& [id, voice] : harness_->audio().voices()) {
            files.push_back(std::filesystem::path(voice.file).filename().string());
        }
        return files;
    }
    // The activity records of the trace with `op` ("create" or "delete").
    [[nodiscard]] std::vector<std::string> activityRecords(const std::string& op) const {
        std::vector<std::string> classes;
        for (const TraceRecord& record : harness_->trace().recordsOf("activity")) {
            if (record.field("op")->textOr("") == op) {
                classes.push_back(record.field("class")->textOr(""));
            }
        }
        return classes;
    }
    [[nodiscard]] bool wasDeleted(const std::string& className) const {
        for (const std::string& name : activityRecords("delete")) {
            if (name == className) {
                return true;
            }
        }
        return false;
    }
    [[nodiscard]] std::size_t callCount(const std::string& method) const {
        return harness_->host().callsTo(method).size();
    }

    testsupport::LogCapture logs_;
    std::unique_ptr<RunHarness> harness_;
};

}  // namespace lipsynctest
