#pragma once
// The base of the scenario tests: the real app on the simulated host through
// the run harness, with the controller's factory swapped for the scenario's
// own `Factory` (a RecordingFactory), the engine's log collected, and the
// helpers every scenario needs to write its run directory, reach a step as
// the child reaches it, and read back what the device showed and heard.
// A scenario keeps only what is its own: its factory, its files, its game.

#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "controller/ActivityController.h"
#include "controller/EpisodeTable.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Node.h"
#include "engine/event/EventDispatcher.h"
#include "hosts/sim/RunHarness.h"
#include "playhead/PlayHead.h"
#include "tests/support/FixtureDirectory.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

// One sound operation of the trace, as the game named the file.
struct SoundRecord {
    double t = 0.0;
    std::string op;
    std::string file;
};

template <class Factory>
class EpisodeScenario : public ::testing::Test {
protected:
    void SetUp() override {
        ActivityController::setFactoryMaker([] {
            Factory::last = new Factory();
            return Factory::last;
        });
        harness_ = std::make_unique<RunHarness>(settings());
        writeAssets();
    }

    void TearDown() override {
        harness_.reset();
        Factory::last = nullptr;
        ActivityController::setFactoryMaker({});
    }

    // What the device is; tests override it before SetUp runs.
    virtual SimSettings settings() const { return {}; }
    // The scenario's run directory, written once the harness exists.
    virtual void writeAssets() const {}

    // A new device on the asset pack in `pack` (the old one goes first).
    void startHarness(const std::string& pack) {
        harness_.reset();
        SimSettings settings;
        settings.assetPackDirectory = pack;
        harness_ = std::make_unique<RunHarness>(settings);
    }

    // --- files -------------------------------------------------------------
    [[nodiscard]] FixtureDirectory fixtures() const { return FixtureDirectory(harness_->storageDirectory()); }
    [[nodiscard]] std::string path(const std::string& name) const { return fixtures().path(name); }
    void writeClip(const std::string& name, double seconds) const { fixtures().writeClip(name, seconds); }
    void writePicture(const std::string& name, int width = 64, int height = 48) const {
        fixtures().writePicture(name, width, height);
    }
    void writeSound(const std::string& name, double seconds) const { fixtures().writeSound(name, seconds); }
    void writeSheetOf(const std::string& sheet, const std::vector<std::string>& frames, int width,
                      int height) const {
        fixtures().writeSheet(sheet, frames, width, height);
    }
    void writeEmitter(const std::string& name, const EmitterShape& shape) const {
        fixtures().writeEmitter(name, shape);
    }
    void removeFile(const std::string& name) const { fixtures().removeFile(name); }
    void writeLaunchAssets() const { fixtures().writeLaunchAssets(); }
    void writeStorefrontExtras() const { fixtures().writeStorefrontExtras(); }
    void writeTableClips(double tail) const { fixtures().writeTableClips(tail); }
    void writeListenerPictures() const { fixtures().writeListenerPictures(); }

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

    // --- getting somewhere ---------------------------------------------------
    bool runUntil(const std::function<bool()>& done, double seconds) {
        return harness_->runUntil(done, seconds);
    }
    void runFor(double seconds) { harness_->runFor(seconds); }

    // Launch, the splash clip, the home screen.
    void reachHome() {
        ASSERT_TRUE(harness_->launchEpisode());
        ASSERT_NE(controller(), nullptr);
        ASSERT_TRUE(harness_->runUntil([] { return controller()->getScreen() == SCREEN_HOME; }, 4.0));
        harness_->stepFrames(2);
    }
    // As the bar does for a chosen thumbnail (1-27): marker first, then the
    // action.
    static void chooseThumbnail(int thumbnail) {
        playHead()->setCurrentActivity(thumbnail - 1);
        controller()->doActionPlayHead(thumbnail - 1);
    }
    // Reached by the flow: the lead-in from 0.
    void startByFlow(int flow) {
        ASSERT_NO_FATAL_FAILURE(reachHome());
        controller()->setScreen(flow, true, false);
        ASSERT_NE(current(), nullptr) << "flow " << flow;
        ASSERT_TRUE(runUntilPlaying());
        // Past the position forced before the first frames.
        harness_->stepFrames(3);
    }
    // Reached by its thumbnail: the lead-in from the start time.
    void startByThumbnail(int thumbnail) {
        ASSERT_NO_FATAL_FAILURE(reachHome());
        jumpTo(thumbnail);
    }
    // From where the episode is, to a thumbnail's lead-in, playing.
    void jumpTo(int thumbnail) {
        chooseThumbnail(thumbnail);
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
    bool runUntilStarted(double seconds) {
        return harness_->runUntil([] { return current() != nullptr && current()->isActivityStarted(); },
                                  seconds);
    }
    // The step under test has been replaced (or the episode went home).
    bool runUntilGone(const CActivity* activity, double seconds) {
        return harness_->runUntil([activity] { return current() != activity; }, seconds);
    }
    bool runUntilClass(const std::string& name, double seconds) {
        return runUntil([&] { return currentClass() == name; }, seconds);
    }
    // The bar slides before it reports its new mode.
    bool runUntilPlayheadMode(int mode) {
        return runUntil([&] { return playHead()->getDisplayMode() == mode; }, 1.0);
    }
    // The playhead's resume, as the child taps it after a restore.
    static void resumeFromPlayhead() { controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME); }

    // Background for `seconds`, back to the foreground, and the controller's
    // cover plus a little.
    void backgroundAndReturn(double seconds = 1.0) {
        harness_->background();
        harness_->runFor(seconds);
        harness_->foreground();
        harness_->runFor(ActivityController::RESUME_DELAY + 0.5);
    }
    // The restore of a lead-in has finished: cover gone, clip paused.
    bool runUntilRestored(double seconds = 5.0) {
        return harness_->runUntil([] { return !controller()->view().restore.resumeInProgress; }, seconds);
    }
    // Background, foreground, and the controller's restore to its end: the
    // cover gone (the game restarted, or the lead-in sought and paused), then
    // the hold after a restore.
    void backgroundUntilUncovered() {
        harness_->background();
        harness_->stepFrames(2);
        harness_->foreground();
        ASSERT_TRUE(runUntil([&] { return controller()->view().restore.pauseCover == nullptr; }, 6.0));
        harness_->stepFrames(ActivityController::SETTLE_FRAMES + 2);
    }

    // --- input, in screen points ---------------------------------------------
    void tap(const engine::Vec2& at) {
        harness_->tap(at.x, at.y);
        harness_->stepFrames(1);
    }
    // The middle of a node's box, in screen points.
    [[nodiscard]] static engine::Vec2 screenCentre(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(
            engine::Vec2(box.origin.x + box.size.width / 2.0f, box.origin.y + box.size.height / 2.0f));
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
    static void fingerDown(int id, const engine::Vec2& at) { fingerDown(id, at.x, at.y); }
    static void fingerMove(int id, const engine::Vec2& at) { fingerMove(id, at.x, at.y); }
    static void fingerUp(int id, const engine::Vec2& at) { fingerUp(id, at.x, at.y); }

    // --- what the device heard -----------------------------------------------
    [[nodiscard]] std::vector<SoundRecord> sounds() const {
        std::vector<SoundRecord> out;
        for (const TraceRecord& record : harness_->trace().recordsOf("sound")) {
            out.push_back({record.t, record.field("op")->textOr(""), record.field("file")->textOr("")});
        }
        return out;
    }
    [[nodiscard]] static bool isStart(const std::string& op) {
        return op == "play" || op == "loop" || op == "music";
    }
    // Times at which `file`, as the game named it, started (play, loop or
    // music).
    [[nodiscard]] std::vector<double> starts(const std::string& file) const {
        std::vector<double> times;
        for (const TraceRecord& record : harness_->trace().recordsOf("sound")) {
            if (record.field("file")->textOr("") == file && isStart(record.field("op")->textOr(""))) {
                times.push_back(record.t);
            }
        }
        return times;
    }
    // The times at which a file named `file`, in whatever directory, started.
    [[nodiscard]] std::vector<double> startsOf(const std::string& file) const {
        std::vector<double> times;
        for (const TraceRecord& record : harness_->trace().recordsOf("sound")) {
            const TraceValue* op = record.field("op");
            const TraceValue* name = record.field("file");
            if (name != nullptr && isStart(op != nullptr ? op->textOr("") : "") &&
                std::filesystem::path(name->textOr("")).filename().string() == file) {
                times.push_back(record.t);
            }
        }
        return times;
    }
    [[nodiscard]] int timesPlayed(const std::string& file) const {
        return static_cast<int>(startsOf(file).size());
    }
    // The file names of the sounds the backend holds as playing now.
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
    // The same, as a multiset.
    [[nodiscard]] std::multiset<std::string> sounding() const {
        const std::vector<std::string> live = liveSounds();
        return {live.begin(), live.end()};
    }
    // The music channel's file.
    [[nodiscard]] std::string music() const {
        return std::filesystem::path(harness_->audio().musicFile()).filename().string();
    }

    // --- what the device showed and was told ---------------------------------
    // The classes of the activity records with `op` ("create" or "delete").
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

    LogCapture logs_;
    std::unique_ptr<RunHarness> harness_;
};

}  // namespace testsupport
