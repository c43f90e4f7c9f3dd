#pragma once
// Shared by the spyglass and tiki tests: the real app on the simulated host,
// with a factory that builds the two activities for their flow steps and
// thumbnails and a plain stand-in (it plays its lead-in and never ends) for
// every other step. The run directory holds the two lead-in clips, their
// pictures, sheets and sounds, the listener's pictures, and what the
// controller and the storefront show on the way.

#include "activities/voice/Activity1_2.h"
#include "activities/voice/Activity3.h"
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
#include "voice/VoiceAnimation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace spyglasstiki {

// Clip lengths: long enough for every position the activities wait for or
// seek to, with a short tail after the start time of a jump.
inline constexpr double kLeadIn01Seconds = 103.0;
inline constexpr double kLeadIn02Seconds = 125.0;
inline constexpr double kOtherClipSeconds = 60.0;

// Every step without a class of its own here: plays its clip and waits.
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

class SpyglassTikiFactory : public VidletFactory {
public:
    CActivity* getActivity(int flow) override {
        switch (flow) {
            case 1:
                return new Activity1_2(Activity1_2::PART_VOICE);
            case 3:
                return new Activity3();
            default:
                return standIn(EpisodeTable::stepForFlow(flow));
        }
    }
    CActivity* getActivityFromPlayHead(int thumbnail) override {
        switch (thumbnail) {
            case 1:
                return new Activity1_2(Activity1_2::PART_VOICE);
            case 2:
                return new Activity1_2(Activity1_2::PART_SPYGLASS);
            case 3:
                return new Activity3();
            default:
                return standIn(EpisodeTable::stepForPlayhead(thumbnail));
        }
    }

private:
    static CActivity* standIn(const EpisodeStep* step) {
        return step != nullptr ? new StandIn(*step) : nullptr;
    }
};

struct Picture {
    const char* file;
    int width;
    int height;
};

struct Sound {
    const char* file;
    double seconds;
};

inline const std::vector<Picture>& pictures() {
    static const std::vector<Picture> list = {
        {CActivity::COMMON_BACKGROUND, 852, 479},
        {Activity1_2::BACKGROUND_FILE, 852, 479},
        {Activity1_2::LENS_FILE, 300, 300},
        // The spyglass turns about the middle of the screen: its picture
        // covers the background, so its centre is the screen's.
        {Activity1_2::SPYGLASS_FILE, 852, 479},
        {Activity1_2::HANDLE_GLOW_FILE, 80, 80},
        {Activity3::BACKGROUND_FILE, 852, 479},
        {Activity3::TONGUE_GLOW_FILE, 160, 240},
        {"listener_back_red.png", 120, 140},
        {"listener_back_green.png", 120, 140},
        {"listener_level.png", 12, 60},
        {"listener_level15.png", 12, 40},
        {"listener_level24.png", 12, 50},
        {"listener_innershadow.png", 120, 140},
        {"listener_glow.png", 140, 160},
        {ActivityController::PAUSE_COVER_FILE, 852, 479},
        {HomeScreen::BACKGROUND_FILE, 852, 479},
        {HomeScreen::PLAY_BUTTON_FILE, 120, 80},
        {PlayHead::BAR_FILE, 1024, 150},
    };
    return list;
}

inline const std::vector<Sound>& sounds() {
    static const std::vector<Sound> list = {
        {Activity1_2::CUE_SOUND, 1.0},   {Activity1_2::INTRO_MUSIC, 12.0},  {Activity1_2::VOICE_LINE, 3.0},
        {Activity1_2::LEVER_SOUND, 0.4}, {Activity1_2::WIN_SOUND, 2.0},     {Activity1_2::OCEAN_LOOP, 20.0},
        {Activity3::START_LINE, 3.0},    {Activity3::REMINDER_LINE, 3.0},   {Activity3::PULLED_LINE, 3.0},
        {Activity3::GLOW_LOOP, 2.0},     {Activity3::GLOW_LOOP_SHORT, 1.0}, {Activity3::TONGUE_SOUND, 1.0},
    };
    return list;
}

class VoiceScenario : public ::testing::Test {
protected:
    static constexpr float FRAME = static_cast<float>(RunHarness::FRAME_SECONDS);

    void SetUp() override {
        previousSink_ = engine::setLogSink([](std::string_view) {});
        ActivityController::setFactoryMaker([] { return new SpyglassTikiFactory(); });
        harness_ = std::make_unique<RunHarness>();
        for (const Picture& p : pictures()) {
            ASSERT_TRUE(FixtureWriter::writePng(file(p.file), p.width, p.height)) << p.file;
        }
        for (const Sound& s : sounds()) {
            ASSERT_TRUE(FixtureWriter::writeWav(file(s.file), s.seconds)) << s.file;
        }
        std::vector<std::string> frames;
        for (int n = 1; n <= Activity3::PULL_FRAMES + Activity3::PULLED_FRAMES; ++n) {
            char name[64];
            std::snprintf(name, sizeof name, "int02_torvo%03d.png", n);
            frames.emplace_back(name);
        }
        ASSERT_TRUE(FixtureWriter::writeSpriteSheet(file(Activity3::TONGUE_SHEET), frames, 600, 479));
        for (int flow = EpisodeTable::FIRST_FLOW; flow <= EpisodeTable::LAST_FLOW; ++flow) {
            if (const EpisodeStep* step = EpisodeTable::stepForFlow(flow)) {
                writeClip(step->clip, static_cast<double>(step->startTime) + kOtherClipSeconds);
            }
        }
        writeClip(Activity1_2::LEAD_IN_CLIP, kLeadIn01Seconds);
        writeClip(Activity3::LEAD_IN_CLIP, kLeadIn02Seconds);
        writeClip(ActivityController::SPLASH_CLIP, 1.0);
        writeClip(ActivityController::INTRO_CLIP, 1.0);
    }

    void TearDown() override {
        harness_.reset();
        ActivityController::setFactoryMaker({});
        engine::setLogSink(std::move(previousSink_));
    }

    [[nodiscard]] std::string file(const std::string& name) const {
        return (std::filesystem::path(harness_->storageDirectory()) / name).string();
    }
    void writeClip(const std::string& name, double seconds) const {
        ASSERT_TRUE(FixtureWriter::writeMp4(file(name), seconds)) << name;
    }
    void removeFile(const std::string& name) const { std::filesystem::remove(file(name)); }

    // --- getting somewhere -----------------------------------------------------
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

    bool runUntil(const std::function<bool()>& done, double seconds) {
        return harness_->runUntil(done, seconds);
    }
    bool runUntilPosition(int milliseconds, double seconds) {
        return runUntil([&] { return state() == VIDEO_PLAYING && position() >= milliseconds; }, seconds);
    }
    bool runUntilClass(const std::string& name, double seconds) {
        return runUntil([&] { return currentClass() == name; }, seconds);
    }

    // Launch, splash, home, then the play button's command: flow step 1.
    void startEpisode() {
        ASSERT_TRUE(harness_->launchEpisode());
        ASSERT_TRUE(runUntil([&] { return controller()->getScreen() == SCREEN_HOME; }, 4.0));
        harness_->stepFrames(2);
        controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
        ASSERT_TRUE(runUntil([&] { return current() != nullptr && state() == VIDEO_PLAYING; }, 4.0));
    }
    // Launch, home, then a thumbnail (number 1-27) as the bar jumps to it.
    void jumpToThumbnail(int thumbnail) {
        ASSERT_TRUE(harness_->launchEpisode());
        ASSERT_TRUE(runUntil([&] { return controller()->getScreen() == SCREEN_HOME; }, 4.0));
        harness_->stepFrames(2);
        playHead()->setCurrentActivity(thumbnail - 1);
        controller()->doActionPlayHead(thumbnail - 1);
        ASSERT_TRUE(runUntil([&] { return current() != nullptr && state() == VIDEO_PLAYING; }, 4.0));
    }
    // The bar slides before it reports its new mode.
    bool runUntilPlayheadMode(int mode) {
        return runUntil([&] { return playHead()->getDisplayMode() == mode; }, 1.0);
    }
    // The playhead's resume, as the child taps it after a restore.
    void resumeFromPlayhead() { controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME); }

    // Background, foreground, and the controller's restore to its end: the
    // cover gone (the game restarted, or the lead-in sought and paused).
    void backgroundAndReturn() {
        harness_->background();
        harness_->stepFrames(2);
        harness_->foreground();
        ASSERT_TRUE(runUntil([&] { return controller()->getPauseCover() == nullptr; }, 6.0));
        // The hold after a restore, while the clip plays or stays paused.
        harness_->stepFrames(ActivityController::SETTLE_FRAMES + 2);
    }

    // --- the listener and the child's voice -------------------------------------
    [[nodiscard]] int listenRequests() { return harness_->host().voice().listenRequests(); }
    // Speaks once the host listens; false when it never did within `seconds`.
    bool speakWhenListening(double seconds) {
        if (!runUntil([&] { return harness_->host().voice().isListening(); }, seconds)) {
            return false;
        }
        return harness_->speak();
    }

    // --- sounds ---------------------------------------------------------------
    [[nodiscard]] std::vector<std::string> soundsPlayed() const {
        std::vector<std::string> files;
        for (const TraceRecord& record : harness_->trace().recordsOf("sound")) {
            const TraceValue* op = record.field("op");
            if (op != nullptr && (op->textOr("") == "play" || op->textOr("") == "loop")) {
                files.push_back(std::filesystem::path(record.field("file")->textOr("")).filename().string());
            }
        }
        return files;
    }
    [[nodiscard]] int timesPlayed(const std::string& name) const {
        int count = 0;
        for (const std::string& f : soundsPlayed()) {
            count += f == name ? 1 : 0;
        }
        return count;
    }
    // The files sounding now, by name.
    [[nodiscard]] std::set<std::string> sounding() {
        std::set<std::string> files;
        for (const auto& [id, voice] : harness_->audio().voices()) {
            files.insert(std::filesystem::path(voice.file).filename().string());
        }
        return files;
    }

    // --- touches in screen points ---------------------------------------------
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

    std::unique_ptr<RunHarness> harness_;
    engine::LogSink previousSink_;
};

}  // namespace spyglasstiki
