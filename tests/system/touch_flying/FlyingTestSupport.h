#pragma once
// Shared by the flying games' tests: the real app on the simulated host
// through the run harness, with a factory that builds the two flying
// activities for their flow steps and thumbnails and a stand-in (it plays its
// lead-in and never ends) for every other step, so each game is reached as
// the child reaches it and is updated, touched, sent to the background and
// restored by the real controller.
//
// The run directory holds the two lead-ins (a few seconds past their start
// times, so a test does not sit through a whole clip), the background, the
// sheets at their pack frame sizes, the sounds, and what the controller and
// the home screen show on the way.

#include "activities/touch/Activity19.h"
#include "activities/touch/Activity21.h"
#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "anim/CCZAnimation.h"
#include "app/Utils.h"
#include "controller/ActivityController.h"
#include "controller/EpisodeTable.h"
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

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace flyingtest {

// Seconds of lead-in after the start time.
inline constexpr double kLeadInTail = 4.0;
inline constexpr double kOtherClipSeconds = 30.0;

// What differs between the two games, as the tests see it.
struct FlyingCase {
    const char* className;
    int flow;
    int thumbnail;
    int nextFlow;
    const char* nextClass;
    const FlyingActivity::Layout* layout;
    // Untrimmed frame size of the characters, design points.
    int flyerWidth;
    int flyerHeight;
};

inline const FlyingCase kPirates{"Activity19", 23, 19, 24, "Activity20", &Activity19::LAYOUT, 250, 200};
inline const FlyingCase kTorvo{"Activity21", 25, 21, 26, "Activity22_1", &Activity21::LAYOUT, 250, 250};

// Cases are copied into the parameter: told apart by name.
inline bool isPirates(const FlyingCase& c) { return std::string(c.className) == kPirates.className; }

inline void PrintTo(const FlyingCase& c, std::ostream* os) { *os << c.className; }

// Every step without a class of its own here: plays its clip and waits.
class StandIn : public CActivity {
public:
    explicit StandIn(const EpisodeStep& step) : CActivity(step.clip, step.startTime), name_(step.className) {}
    bool updateActivity(float) override { return false; }
    int getNextActivity() override { return EpisodeTable::END_OF_EPISODE; }
    [[nodiscard]] const char* getClassName() const override { return name_; }

private:
    const char* name_;
};

class FlyingFactory : public VidletFactory {
public:
    CActivity* getActivity(int flow) override {
        requests.push_back("flow " + std::to_string(flow));
        switch (flow) {
            case 23:
                return new Activity19();
            case 25:
                return new Activity21();
            default:
                return standIn(EpisodeTable::stepForFlow(flow));
        }
    }
    CActivity* getActivityFromPlayHead(int thumbnail) override {
        requests.push_back("thumb " + std::to_string(thumbnail));
        switch (thumbnail) {
            case 19:
                return new Activity19();
            case 21:
                return new Activity21();
            default:
                return standIn(EpisodeTable::stepForPlayhead(thumbnail));
        }
    }

    // The factory of the controller alive now (the controller owns it).
    static inline FlyingFactory* last = nullptr;
    std::vector<std::string> requests;

private:
    static CActivity* standIn(const EpisodeStep* step) {
        return step != nullptr ? new StandIn(*step) : nullptr;
    }
};

class FlyingScenario : public ::testing::Test {
protected:
    void SetUp() override {
        ActivityController::setFactoryMaker([] {
            FlyingFactory::last = new FlyingFactory();
            return FlyingFactory::last;
        });
        harness_ = std::make_unique<RunHarness>();
        writeAssets();
    }

    void TearDown() override {
        harness_.reset();
        FlyingFactory::last = nullptr;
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
    // Frames prefix + two digits + ".png", numbered from 0.
    void writeSheet(const std::string& sheet, const std::string& prefix, int count, int width,
                    int height) const {
        std::vector<std::string> frames;
        for (int n = 0; n < count; ++n) {
            char name[128];
            std::snprintf(name, sizeof name, "%s%02d.png", prefix.c_str(), n);
            frames.emplace_back(name);
        }
        ASSERT_TRUE(FixtureWriter::writeSpriteSheet(path(sheet), frames, width, height)) << sheet;
    }
    void removeFile(const std::string& name) const { std::filesystem::remove(path(name)); }

    void writeAssets() const {
        writeClip(ActivityController::SPLASH_CLIP, 1.0);
        writeClip(ActivityController::INTRO_CLIP, 1.0);
        writePicture(ActivityController::PAUSE_COVER_FILE, 852, 479);
        writePicture(HomeScreen::BACKGROUND_FILE, 852, 479);
        writePicture(HomeScreen::PLAY_BUTTON_FILE, 120, 80);
        writePicture(PlayHead::BAR_FILE, 1024, 150);
        for (int flow = EpisodeTable::FIRST_FLOW; flow <= EpisodeTable::LAST_FLOW; ++flow) {
            if (const EpisodeStep* step = EpisodeTable::stepForFlow(flow)) {
                writeClip(step->clip, static_cast<double>(step->startTime) + kOtherClipSeconds);
            }
        }
        writePicture(FlyingActivity::BACKGROUND, 852, 479);
        writeSheet(FlyingActivity::GLOW_SHEET, FlyingActivity::GLOW_PREFIX, FlyingActivity::GLOW_FRAMES, 200,
                   80);
        for (const FlyingCase* c : {&kPirates, &kTorvo}) {
            const FlyingActivity::Layout& l = *c->layout;
            writeClip(l.clip, static_cast<double>(l.startTime) + kLeadInTail);
            writeSheet(l.helixSheet, l.helixPrefix, FlyingActivity::HELIX_FRAMES, 200, 80);
            writeSheet(l.flyerSheet, l.flyerPrefix, l.flyerFrames, c->flyerWidth, c->flyerHeight);
            writeSound(l.musicLoop, 20.0);
            writeSound(l.propellerLoop, 2.0);
        }
        writeSound(Activity19::OPENING_LINE, 2.0);
        writeSound(Activity19::SECOND_LINE, 3.0);
        writeSound(Activity19::REMINDER_LINE, 3.0);
        writeSound("19_laugh_1.wav", 1.5);
        writeSound("19_laugh_2.wav", 1.5);
        writeSound(Activity21::VOICE_LINE, 3.0);
        writeSound("22 - torvo laugh 1.wav", 1.5);
        writeSound("22 - torvo laugh 2.wav", 1.5);
    }

    // --- the process -------------------------------------------------------
    [[nodiscard]] static ActivityController* controller() {
        return ActivityController::hasInstance() ? ActivityController::getInstance() : nullptr;
    }
    [[nodiscard]] static CActivity* current() {
        return controller() != nullptr ? controller()->getCurrentActivity() : nullptr;
    }
    [[nodiscard]] static FlyingActivity* game() { return dynamic_cast<FlyingActivity*>(current()); }
    [[nodiscard]] static std::string currentClass() {
        return current() != nullptr ? current()->getClassName() : std::string();
    }
    [[nodiscard]] static VidletVideoPlayer* player() {
        return current() != nullptr ? current()->getVideoHandle() : nullptr;
    }
    [[nodiscard]] static int position() { return player() != nullptr ? player()->getCurrentPositin() : -1; }
    [[nodiscard]] static PlayHead* playHead() { return controller()->getPlayHead(); }

    void reachHome() {
        ASSERT_TRUE(harness_->launchEpisode());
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
    // Reached by its thumbnail, as the bar does it: marker, then the action.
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
    bool runUntilStarted(double seconds = kLeadInTail + 60.0) {
        return harness_->runUntil([] { return game() != nullptr && game()->isActivityStarted(); }, seconds);
    }
    // By the thumbnail to the first frame of the game.
    void startGame(const FlyingCase& c) {
        startByThumbnail(c.thumbnail);
        ASSERT_TRUE(runUntilStarted());
        ASSERT_EQ(currentClass(), c.className);
    }
    bool runUntilGone(const CActivity* activity, double seconds) {
        return harness_->runUntil([activity] { return current() != activity; }, seconds);
    }
    // Background for a second, foreground, and the controller's restore to
    // its end.
    void backgroundAndReturn() {
        harness_->background();
        harness_->runFor(1.0);
        harness_->foreground();
        ASSERT_TRUE(harness_->runUntil([] { return !controller()->isResumeInProgress(); }, 6.0));
        harness_->stepFrames(ActivityController::SETTLE_FRAMES + 2);
    }

    // --- the scene in screen points ------------------------------------------
    [[nodiscard]] static float s() { return Utils::getScaleFactor(); }
    // A design point of the background, on the screen.
    [[nodiscard]] static engine::Vec2 screenOf(const engine::Vec2& design) {
        return game()->getBackground()->convertToWorldSpace(design / s());
    }
    // The characters' place on the background, in design points.
    [[nodiscard]] static engine::Vec2 flyerAt() { return game()->getFlyer()->getSpritePosition() * s(); }
    [[nodiscard]] static engine::Vec2 helixAt() { return game()->getHelix()->getSpritePosition() * s(); }
    [[nodiscard]] static engine::Vec2 flyerOnScreen() {
        return game()->getBackground()->convertToWorldSpace(game()->getFlyer()->getSpritePosition());
    }

    // --- input ---------------------------------------------------------------
    // Down on the characters, a few frames of moving by `by` (design points)
    // in steps too small to turn them, then held.
    void grabAndMove(const engine::Vec2& by, int frames = 6) {
        const engine::Vec2 from = flyerOnScreen();
        harness_->touchDown(from.x, from.y);
        harness_->stepFrames(1);
        for (int k = 1; k <= frames; ++k) {
            const engine::Vec2 at = from + by / s() * (static_cast<float>(k) / static_cast<float>(frames));
            harness_->touchMove(at.x, at.y);
            harness_->stepFrames(1);
        }
        finger_ = from + by / s();
    }
    void release() {
        harness_->touchUp(finger_.x, finger_.y);
        harness_->stepFrames(1);
    }
    // Grabs the characters where they hang and holds them.
    void holdFlyer() {
        finger_ = flyerOnScreen();
        harness_->touchDown(finger_.x, finger_.y);
        harness_->stepFrames(1);
    }
    // A grab and a release on the spot.
    void grabAndRelease() {
        grabAndMove(engine::Vec2(0.0f, 0.0f), 1);
        release();
    }
    // A second finger, which the harness does not have.
    static void fingerDown(int id, float x, float y) {
        engine::Director::getInstance()->getEventDispatcher()->handleTouchBegan(id, x, y);
    }
    static void fingerMove(int id, float x, float y) {
        engine::Director::getInstance()->getEventDispatcher()->handleTouchMoved(id, x, y);
    }
    static void fingerUp(int id, float x, float y) {
        engine::Director::getInstance()->getEventDispatcher()->handleTouchEnded(id, x, y);
    }

    // --- what the device heard -----------------------------------------------
    // Times at which `file` started (play, loop or music).
    [[nodiscard]] std::vector<double> starts(const std::string& file) const {
        std::vector<double> times;
        for (const TraceRecord& record : harness_->trace().recordsOf("sound")) {
            const std::string op = record.field("op")->textOr("");
            if (record.field("file")->textOr("") == file && (op == "play" || op == "loop" || op == "music")) {
                times.push_back(record.t);
            }
        }
        return times;
    }
    // Starts of either laugh of the game.
    [[nodiscard]] std::vector<double> laughs(const FlyingCase& c) const {
        const bool pirates = isPirates(c);
        std::vector<double> times;
        for (int n = 1; n <= 2; ++n) {
            char name[64];
            std::snprintf(name, sizeof name, pirates ? Activity19::LAUGH_FORMAT : Activity21::LAUGH_FORMAT,
                          n);
            for (double t : starts(name)) {
                times.push_back(t);
            }
        }
        std::sort(times.begin(), times.end());
        return times;
    }
    [[nodiscard]] std::vector<std::string> liveSounds() const {
        std::vector<std::string> files;
        for (const auto& [id, voice] : harness_->audio().voices()) {
            files.push_back(std::filesystem::path(voice.file).filename().string());
        }
        return files;
    }
    [[nodiscard]] bool isSounding(const std::string& file) const {
        for (const std::string& f : liveSounds()) {
            if (f == file) {
                return true;
            }
        }
        return false;
    }

    testsupport::LogCapture logs_;
    std::unique_ptr<RunHarness> harness_;
    engine::Vec2 finger_;
};

// The same scenarios for both games.
class FlyingGameTest : public FlyingScenario, public ::testing::WithParamInterface<FlyingCase> {};

}  // namespace flyingtest
