/*
 * Drives the tickling and pixie-dust games from launch to handover inside a simulated run and lets
 * tests read back what happened. The fixture installs a factory maker, builds the harness and then
 * fills its storage directory, in that order, because the files go into a directory the harness
 * supplies. A test brings up a game through the home screen, by flow number or by thumbnail, and
 * then advances simulated time with the waiting helpers. The static accessors look up the
 * controller, activity and player afresh on every call, so they follow the controller as it
 * replaces steps. Sound checks read either the harness's trace, which holds past events, or its
 * audio backend, which holds the present state.
 */
#pragma once
// Shared by the tests of the tickling and the pixie-dust games: the real app
// on the simulated host through the run harness, with the episode's factory
// widened by the two classes, so each is reached as the child reaches it (by
// the flow or by its thumbnail) and is updated, touched, sent to the
// background and restored by the real controller.
//
// The run directory holds what the two ask for (clips at their pack lengths,
// pictures, small sprite sheets, the dust definition, sounds at their pack
// lengths) and what the controller and home screen show on the way.

#include "activities/touch/Activity24.h"
#include "activities/touch/Activity26.h"
#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "controller/ActivityController.h"
#include "controller/KRV_QMTZ_ActivityFactory.h"
#include "controller/VidletFactory.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Sprite.h"
#include "engine/event/EventDispatcher.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "playhead/PlayHead.h"
#include "storefront/HomeScreen.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tickledust {

// Flow numbers and thumbnail numbers are separate series: the tickling game is step 29 in the flow
// but thumbnail 24, so the two kinds must not be swapped between startByFlow and startByThumbnail.
inline constexpr int kFlowTickle = 29;
inline constexpr int kFlowDust = 31;
inline constexpr int kThumbTickle = 24;
inline constexpr int kThumbDust = 26;

// Lengths as the placeholder pack has them.
inline constexpr double kTickleClipSeconds = 110.0;
inline constexpr double kDustClipSeconds = 20.0;

inline constexpr const char* kStandInClip = "next_step_stand_in.mp4";

// Stands for the step after each game, so that the controller creates it and
// deletes the game as it would on the device.
class StandInStep : public CActivity {
public:
    explicit StandInStep(int flow) : CActivity(kStandInClip, 0.0f), flow_(flow) {}
    bool updateActivity(float) override { return false; }
    int getNextActivity() override { return flow_ + 1; }
    [[nodiscard]] const char* getClassName() const override { return "StandInStep"; }
    [[nodiscard]] int flow() const { return flow_; }

private:
    int flow_;
};

class TickleDustFactory : public VidletFactory {
public:
    CActivity* getActivity(int flow) override {
        // Recorded before the number is examined, so a request that is answered with null still
        // appears in the list.
        requests.push_back("flow " + std::to_string(flow));
        switch (flow) {
            case kFlowTickle:
                return new Activity24();
            case kFlowDust:
                return new Activity26();
            default:
                return flow >= 1 && flow <= 33 ? new StandInStep(flow) : nullptr;
        }
    }
    CActivity* getActivityFromPlayHead(int thumbnail) override {
        requests.push_back("thumb " + std::to_string(thumbnail));
        switch (thumbnail) {
            case kThumbTickle:
                return new Activity24();
            case kThumbDust:
                return new Activity26();
            default:
                return episode_.getActivityFromPlayHead(thumbnail);
        }
    }

    // Requests in the order they came, as "flow 29" or "thumb 24"; the prefix keeps the two number
    // series apart.
    std::vector<std::string> requests;

private:
    // Consulted for thumbnails alone; getActivity never reaches it.
    KRV_QMTZ_ActivityFactory episode_;
};

struct SoundRecord {
    double t = 0.0;
    std::string op;
    std::string file;
};

class TickleDustScenario : public ::testing::Test {
protected:
    void SetUp() override {
        // The maker has to be in place before the harness launches the episode, so that the
        // controller is built with this factory.
        ActivityController::setFactoryMaker([] { return new TickleDustFactory(); });
        harness_ = std::make_unique<RunHarness>(settings());
        // Comes after the harness exists, since path() dereferences harness_ to find the storage
        // directory.
        writeAssets();
    }

    void TearDown() override {
        // The harness goes first, while the maker is still installed; clearing the maker
        // afterwards keeps this factory from leaking into the next test.
        harness_.reset();
        ActivityController::setFactoryMaker({});
    }

    // What the device is; tests override it before SetUp runs.
    virtual SimSettings settings() const { return {}; }

    // --- files -------------------------------------------------------------
    [[nodiscard]] std::string path(const std::string& name) const {
        return (std::filesystem::path(harness_->storageDirectory()) / name).string();
    }
    void writeClip(const std::string& name, double seconds) const {
        // A fatal assertion leaves only the function it stands in, so after a failed write the
        // caller carries on with the next file; the streamed name tells which one failed.
        ASSERT_TRUE(FixtureWriter::writeMp4(path(name), seconds)) << name;
    }
    void writePicture(const std::string& name, int width = 64, int height = 48) const {
        ASSERT_TRUE(FixtureWriter::writePng(path(name), width, height)) << name;
    }
    void writeSound(const std::string& name, double seconds) const {
        ASSERT_TRUE(FixtureWriter::writeWav(path(name), seconds)) << name;
    }
    // Frames prefix + number + ".png", the number written with `digits`
    // digits (0: plain), from `first` on.
    void writeSheet(const std::string& sheet, const std::string& prefix, int count, int digits,
                    int first) const {
        std::vector<std::string> frames;
        appendFrames(frames, prefix, count, digits, first);
        ASSERT_TRUE(FixtureWriter::writeSpriteSheet(path(sheet), frames, 8, 8)) << sheet;
    }
    static void appendFrames(std::vector<std::string>& frames, const std::string& prefix, int count,
                             int digits, int first) {
        // Numbers run from first to first + count - 1. With prefix "int27_Wenna_iddle", count 13,
        // digits 3 and first 0 the names go from int27_Wenna_iddle000.png to
        // int27_Wenna_iddle012.png.
        for (int n = first; n < first + count; ++n) {
            char name[160];
            // The star takes the minimum width from digits, padded with zeros; a longer number is
            // not cut. Names of 160 characters or more would be truncated by the buffer.
            std::snprintf(name, sizeof name, "%s%0*d.png", prefix.c_str(), digits, n);
            frames.emplace_back(name);
        }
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
        ASSERT_TRUE(FixtureWriter::writeBytes(path(Activity26::PARTICLES),
                                              std::vector<std::uint8_t>(plist.begin(), plist.end())));
    }
    void removeFile(const std::string& name) const { std::filesystem::remove(path(name)); }

    // The format comes from the game's constants and must hold exactly one integer conversion; as
    // it is a run-time value, the compiler cannot check it against n.
    static std::string numbered(const char* format, int n) {
        char text[128];
        std::snprintf(text, sizeof text, format, n);
        return text;
    }

    void writeAssets() const {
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

        // The tickling game.
        writeClip(Activity24::CLIP, kTickleClipSeconds);
        writePicture(Activity24::BACKGROUND, 852, 479);
        writePicture(Activity24::CASTLE, 300, 260);
        // Frame counts for sheets 1 to 4, read with i - 1 because the sheet numbers start at 1.
        // Tentacle sheet 2, for instance, gets 10 frames, numbered 0000 to 0009.
        static constexpr int kTentacleFrames[] = {12, 10, 12, 10};
        static constexpr int kSandFrames[] = {18, 20, 15, 14};
        for (int i = 1; i <= 4; ++i) {
            writeSheet(numbered(Activity24::TENTACLE_SHEET, i), numbered(Activity24::TENTACLE_PREFIX, i),
                       kTentacleFrames[i - 1], 4, 0);
            writeSheet(numbered(Activity24::SAND_SHEET, i), numbered(Activity24::SAND_PREFIX, i),
                       kSandFrames[i - 1], 4, 0);
            writeSound(numbered(Activity24::LAUGH_SOUND, i), 1.5);
            writeSound(numbered(Activity24::SUCCESS_SOUND, i), 2.0);
        }
        writeSheet(Activity24::FEATHER_SHEET, Activity24::FEATHER_PREFIX, Activity24::FEATHER_FRAMES, 4, 0);
        writeSound(Activity24::MUSIC_LOOP, 20.0);
        writeSound(Activity24::OPENING_LINE, 3.0);
        writeSound(Activity24::TICKLE_SOUND, 1.5);

        // The pixie-dust game.
        writeClip(Activity26::CLIP, kDustClipSeconds);
        writePicture(Activity26::BACKGROUND, 852, 479);
        writeDust();
        // The numbering differs between sheets: the idle ones start at 000 with three digits, the
        // flying ones at 01 with two. For Wenna that gives int27_Wenna_iddle000.png but
        // int27_wenna_flying01.png, up to int27_wenna_flying20.png.
        writeSheet(Activity26::WENNA_IDLE_SHEET, "int27_Wenna_iddle", 13, 3, 0);
        writeSheet(Activity26::WENNA_SHEET, "Wenna", 15, 3, 0);
        writeSheet(Activity26::WENNA_FLYING_SHEET, "int27_wenna_flying", 20, 2, 1);
        writeSheet(Activity26::TORVO_IDLE_SHEET, "int27_torvo_iddle", 13, 3, 0);
        writeSheet(Activity26::TORVO_FLYING_SHEET, "int27_torvo-flying_", 29, 2, 1);
        writeSheet(Activity26::KRELL_IDLE_SHEET, "int27_Pirat01_iddle", 13, 3, 0);
        writeSheet(Activity26::KRELL_FLYING_SHEET, "int27_krell-flying_", 29, 2, 1);
        writeSheet(Activity26::SNARVO_SHEET, "int27_Pirat02_iddle", 13, 3, 0);
        writeSheet(Activity26::POBIN_SHEET, "int27_Pobin", 13, 3, 0);
        writeSheet(Activity26::FLYING_PAIR_SHEET, "int27_pobbin-snarvo-flying_", 29, 2, 1);
        writeSound(Activity26::MUSIC_LOOP, 20.0);
        writeSound(Activity26::VOICE_LINE, 3.0);
        writeSound(Activity26::REMINDER, 3.0);
        writeSound(Activity26::DUST_LOOP, 2.0);
        writeSound(Activity26::MUSIC_END, 3.0);
    }

    // --- the process -------------------------------------------------------
    [[nodiscard]] static ActivityController* controller() {
        // Null when no controller exists, which current(), player() and position() pass on, so
        // those can be polled at any moment.
        return ActivityController::hasInstance() ? ActivityController::getInstance() : nullptr;
    }
    [[nodiscard]] static CActivity* current() {
        return controller() != nullptr ? controller()->getCurrentActivity() : nullptr;
    }
    template <class T>
    [[nodiscard]] static T* currentAs() {
        // Gives null both when nothing is current and when the current step is of another class.
        // The pointer is borrowed and goes stale once the controller deletes the step.
        return dynamic_cast<T*>(current());
    }
    [[nodiscard]] static VidletVideoPlayer* player() {
        return current() != nullptr ? current()->getVideoHandle() : nullptr;
    }
    // The -1 for a missing player fails the position() > 0 test in runUntilPlaying, just as a clip
    // still at its start does.
    [[nodiscard]] static int position() { return player() != nullptr ? player()->getCurrentPositin() : -1; }
    // Unlike current(), this does not check for a missing controller, so call it after reachHome
    // has succeeded.
    [[nodiscard]] static PlayHead* playHead() { return controller()->getPlayHead(); }

    void reachHome() {
        ASSERT_TRUE(harness_->launchEpisode());
        ASSERT_NE(controller(), nullptr);
        // The condition dereferences the controller on each check, hence the null assertion before
        // it. Four seconds leave room for the splash and intro clips, which are one second each.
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
        // Both calls take a zero-based index: thumbnail 24 is passed as 23, while the factory's
        // switch compares with 24 itself.
        playHead()->setCurrentActivity(thumbnail - 1);
        controller()->doActionPlayHead(thumbnail - 1);
        ASSERT_NE(current(), nullptr) << "thumbnail " << thumbnail;
        ASSERT_TRUE(runUntilPlaying());
        harness_->stepFrames(3);
    }
    bool runUntilPlaying(double seconds = 3.0) {
        return harness_->runUntil(
            [] {
                // A playing state alone is not enough; the position must also have moved past 0,
                // which shows that the clip is really advancing.
                return player() != nullptr && player()->getPlayerState() == VIDEO_PLAYING && position() > 0;
            },
            seconds);
    }
    bool runUntilStarted(double seconds) {
        return harness_->runUntil([] { return current() != nullptr && current()->isActivityStarted(); },
                                  seconds);
    }
    bool runUntilGone(const CActivity* activity, double seconds) {
        // Compares addresses without dereferencing the old pointer, so it stays valid to call
        // after that activity has been deleted. It also succeeds when no activity is current.
        return harness_->runUntil([activity] { return current() != activity; }, seconds);
    }
    // Background for `seconds`, back to the foreground, and the controller's
    // cover plus a little.
    void backgroundAndReturn(double seconds = 1.0) {
        harness_->background();
        harness_->runFor(seconds);
        harness_->foreground();
        // Tied to the controller's own constant, so the wait follows if that delay changes; the
        // extra half second lets the run go on past its end.
        harness_->runFor(ActivityController::RESUME_DELAY + 0.5);
    }
    bool runUntilRestored(double seconds = 5.0) {
        return harness_->runUntil([] { return !controller()->isResumeInProgress(); }, seconds);
    }

    // A second finger, which the harness does not have.
    static void fingerDown(int id, float x, float y) {
        // Goes straight to the dispatcher, past the harness. Use the same id for down, move and up
        // of one finger, and a different one for each finger held at the same time.
        engine::Director::getInstance()->getEventDispatcher()->handleTouchBegan(id, x, y);
    }
    static void fingerMove(int id, float x, float y) {
        engine::Director::getInstance()->getEventDispatcher()->handleTouchMoved(id, x, y);
    }
    static void fingerUp(int id, float x, float y) {
        engine::Director::getInstance()->getEventDispatcher()->handleTouchEnded(id, x, y);
    }

    // --- what the device heard -----------------------------------------------
    [[nodiscard]] std::vector<SoundRecord> sounds() const {
        std::vector<SoundRecord> out;
        for (const TraceRecord& record : harness_->trace().recordsOf("sound")) {
            // Both fields are dereferenced without a check, so a sound record must carry "op" and
            // "file"; textOr covers a value that is not text.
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
    // The files started (play, loop or music) after the first `skip` records.
    [[nodiscard]] std::vector<std::string> startedAfter(std::size_t skip) const {
        const std::vector<SoundRecord> all = sounds();
        std::vector<std::string> out;
        // The skip counts records of all kinds, not just starts. Take sounds().size() before an
        // action, say 12, and pass it here to see what started from index 12 on; a skip beyond the
        // end gives an empty list.
        for (std::size_t i = skip; i < all.size(); ++i) {
            if (all[i].op == "play" || all[i].op == "loop" || all[i].op == "music") {
                out.push_back(all[i].file);
            }
        }
        return out;
    }
    // The names of the files started, in order, among `files`.
    [[nodiscard]] std::vector<std::string> startedAmong(const std::vector<std::string>& files) const {
        std::vector<std::string> out;
        for (const SoundRecord& sound : sounds()) {
            if (sound.op != "play" && sound.op != "loop" && sound.op != "music") {
                continue;
            }
            // The result follows the order of playing, not the order of the argument, and keeps
            // repeats: asked for a and b after b, a, b were started, it returns b, a, b. A name
            // listed twice in the argument would be reported twice per start.
            for (const std::string& f : files) {
                if (sound.file == f) {
                    out.push_back(f);
                }
            }
        }
        return out;
    }
    [[nodiscard]] std::vector<std::string> liveSounds() const {
        std::vector<std::string> files;
        for (const auto& [id, voice] : harness_->audio().voices()) {
            // Voices carry a path, so it is reduced to the bare file name that tests compare with.
            // Two voices playing the same file give two entries.
            files.push_back(std::filesystem::path(voice.file).filename().string());
        }
        return files;
    }
    [[nodiscard]] bool isLive(const std::string& file) const {
        for (const std::string& f : liveSounds()) {
            if (f == file) {
                return true;
            }
        }
        return false;
    }
    [[nodiscard]] std::string musicFile() const {
        // An empty path yields an empty name, so the result can be compared directly without a
        // separate check.
        return std::filesystem::path(harness_->audio().musicFile()).filename().string();
    }

    // Being a plain member, it is constructed before SetUp creates the harness and still exists
    // while TearDown destroys it.
    testsupport::LogCapture logs_;
    // Holds null outside the span from SetUp to TearDown; the helpers that use it do not check.
    std::unique_ptr<RunHarness> harness_;
};

}  // namespace tickledust
