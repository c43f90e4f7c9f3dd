#pragma once
// Shared by the controller's scenario tests: the real app on the simulated
// host through the run harness, with a factory of small test activities that
// stand for every step of the episode table, so that the controller is
// tested apart from the games.
// A test activity plays its step's lead-in, starts its "game" when the clip
// completes, counts what the controller asks of it, and finishes when the
// test says so. The run directory holds every clip of the table, the splash
// and intro clips, the pause cover and the storefront's pictures.

#include "activity/AudioPlayer.h"
#include "app/StoredProgress.h"
#include "engine/core/Sprite.h"
#include "tests/support/EpisodeScenario.h"
#include "tests/support/RecordingFactory.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace controllertest {

inline constexpr double kSplashSeconds = 1.0;
inline constexpr double kIntroSeconds = 1.0;
// Every lead-in runs this far past its step's start time.
inline constexpr double kClipTailSeconds = 30.0;

class TestActivity : public CActivity {
public:
    explicit TestActivity(const EpisodeStep& step)
        : CActivity(step.clip, step.startTime),
          className_(step.className),
          next_(step.nextFlow),
          marker_(step.marker) {}

    bool updateActivity(float) override {
        ++updates;
        VidletVideoPlayer* player = getVideoHandle();
        if (!m_bActivityStarted && player != nullptr && player->getPlayerState() == VIDEO_COMPLETED) {
            m_bActivityStarted = true;
        }
        if (finishRequested) {
            // As the real steps do at their finish: the marker moves on.
            finishRequested = false;
            if (marker_ != EpisodeTable::NO_MARKER && m_pPlayHead != nullptr) {
                m_pPlayHead->setCurrentActivity(marker_);
            }
            return true;
        }
        return false;
    }
    int getNextActivity() override { return next_; }
    [[nodiscard]] const char* getClassName() const override { return className_; }

    bool hasActivityStarted() override { return m_bActivityStarted; }
    void beginActivity() override { ++begins; }
    void endActivity() override {
        CActivity::endActivity();
        ++ends;
        if (dropsPlayerOnEnd) {
            stopVideos();
        }
    }
    void resumeActivity() override {
        CActivity::resumeActivity();
        ++resumes;
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++touchesBegan;
        return true;
    }
    void onTouchEnded(engine::Touch*, engine::Event*) override { ++touchesEnded; }

    void startGame() { m_bActivityStarted = true; }

    bool finishRequested = false;
    // Some games drop their clip when they stop; the restore then finds no player.
    bool dropsPlayerOnEnd = false;
    int updates = 0;
    int begins = 0;
    int ends = 0;
    int resumes = 0;
    int touchesBegan = 0;
    int touchesEnded = 0;

private:
    const char* className_;
    int next_;
    int marker_;
};

// Builds a test activity for every number of the table; numbers listed in
// `refused` answer null, as the real factory does for a class not built.
class TestFactory : public testsupport::RecordingFactory<TestFactory> {
public:
    // Applied to every factory made from now on.
    static inline std::set<int> refusedFlows;
    static inline std::set<int> refusedThumbnails;

protected:
    CActivity* activityForFlow(int flow) override {
        const EpisodeStep* step = EpisodeTable::stepForFlow(flow);
        if (step == nullptr || refusedFlows.count(flow) != 0) {
            return nullptr;
        }
        return new TestActivity(*step);
    }
    CActivity* activityForThumbnail(int thumbnail) override {
        const EpisodeStep* step = EpisodeTable::stepForPlayhead(thumbnail);
        if (step == nullptr || refusedThumbnails.count(thumbnail) != 0) {
            return nullptr;
        }
        return new TestActivity(*step);
    }
};

// One simulated device with the real app installed on it.
class Scenario : public testsupport::EpisodeScenario<TestFactory> {
protected:
    void TearDown() override {
        EpisodeScenario::TearDown();
        TestFactory::refusedFlows.clear();
        TestFactory::refusedThumbnails.clear();
    }

    void writeAssets() const override {
        writeTableClips(kClipTailSeconds);
        writeLaunchAssets();
        writeStorefrontExtras();
        writeClip(AudioPlayer::BACKGROUND_MUSIC, 30.0);
        writeClip(ActivityController::CUE_SOUND, 1.0);
        for (int n = 1; n <= HomeScreen::CLOUD_COUNT; ++n) {
            char name[64];
            std::snprintf(name, sizeof name, HomeScreen::CLOUD_FILE_FORMAT, n);
            writePicture(name, 80, 30);
        }
    }

    // --- the process -------------------------------------------------------
    void launch() {
        ASSERT_TRUE(harness_->launchEpisode());
        ASSERT_NE(controller(), nullptr);
    }
    // Process death in the background, then a cold start on the same files.
    void killAndRelaunch() {
        harness_->kill();
        launch();
    }
    [[nodiscard]] static TestActivity* current() {
        return controller() != nullptr ? dynamic_cast<TestActivity*>(controller()->getCurrentActivity())
                                       : nullptr;
    }
    [[nodiscard]] static VidletVideoPlayer* currentPlayer() {
        return current() != nullptr ? current()->getVideoHandle() : nullptr;
    }

    // --- getting somewhere -----------------------------------------------------
    bool runUntilScreen(int screen, double seconds = 5.0) {
        return harness_->runUntil([&] { return controller()->getScreen() == screen; }, seconds);
    }
    bool runUntilPlaying(double seconds = 3.0) {
        return harness_->runUntil(
            [&] {
                VidletVideoPlayer* player = currentPlayer();
                return player != nullptr && player->getPlayerState() == VIDEO_PLAYING &&
                       player->getCurrentPositin() > 0;
            },
            seconds);
    }
    // Launch, the splash clip, the home screen.
    void reachHome() {
        launch();
        ASSERT_TRUE(runUntilScreen(SCREEN_HOME, kSplashSeconds + 2.0));
        harness_->stepFrames(2);
    }
    // On to the first activity's lead-in, playing.
    void reachFirstActivity() {
        reachHome();
        controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
        ASSERT_TRUE(harness_->runUntil([&] { return current() != nullptr; }, kIntroSeconds + 2.0));
        ASSERT_TRUE(runUntilPlaying());
        harness_->stepFrames(2);
    }
    // A playhead jump to thumbnail index `index`, its lead-in playing.
    void jumpTo(int index) {
        chooseThumbnail(index + 1);
        ASSERT_NE(current(), nullptr) << "thumbnail index " << index;
        ASSERT_TRUE(runUntilPlaying());
        harness_->stepFrames(2);
    }
    // The current activity finishes; the next one's lead-in plays.
    void finishCurrent() {
        ASSERT_NE(current(), nullptr);
        current()->finishRequested = true;
        harness_->stepFrames(1);
        ASSERT_TRUE(runUntilPlaying());
        harness_->stepFrames(2);
    }

    // --- what the device saw ---------------------------------------------------
    [[nodiscard]] TraceRecord lastActivityRecord(const std::string& op) const {
        TraceRecord last;
        for (const TraceRecord& record : harness_->trace().recordsOf("activity")) {
            if (record.field("op")->textOr("") == op) {
                last = record;
            }
        }
        return last;
    }
    [[nodiscard]] std::vector<int> screenRecords() const {
        std::vector<int> screens;
        for (const TraceRecord& record : harness_->trace().recordsOf("screen")) {
            screens.push_back(static_cast<int>(record.field("screen")->intOr(-100)));
        }
        return screens;
    }
    // The sound operations on `file`, in order ("music", "play", "pause", ...).
    [[nodiscard]] std::vector<std::string> soundOps(const std::string& file) const {
        std::vector<std::string> ops;
        for (const TraceRecord& record : harness_->trace().recordsOf("sound")) {
            if (record.field("file")->textOr("") == file) {
                ops.push_back(record.field("op")->textOr(""));
            }
        }
        return ops;
    }
    // The text arguments of every call of host method `method`.
    [[nodiscard]] std::vector<std::string> textArgs(const std::string& method) const {
        std::vector<std::string> texts;
        for (const SimHostCall& call : harness_->host().callsTo(method)) {
            texts.push_back(call.args.empty() ? "" : call.args[0].textOr("?"));
        }
        return texts;
    }
    // Live host widgets whose clip is `clip`.
    [[nodiscard]] int widgetsOf(const std::string& clip) const {
        int count = 0;
        for (const auto& [index, widget] : harness_->host().video().widgets()) {
            const std::string& url = widget.url;
            if (url.size() >= clip.size() && url.compare(url.size() - clip.size(), clip.size(), clip) == 0) {
                ++count;
            }
        }
        return count;
    }
    [[nodiscard]] static std::vector<int> storedProgress() {
        return {StoredProgress::readActivity(), StoredProgress::readScreen(), StoredProgress::readPlayHead()};
    }
};

}  // namespace controllertest
