/*
 * Puts one table, members(), behind both the objects and the files of a scenario: TiltFactory
 * picks its games from it and TiltScenario writes their clips, sheets and sounds from it. SetUp
 * installs the factory and fills the run directory but launches nothing; reachHome launches, and
 * the two start helpers build on it to bring a game up by the child's route or directly. After
 * that the static accessors read the live app through the controller, while the sound and
 * orientation helpers read the harness's trace and voices. tiltViewOf gives the games' differently
 * named getters one shape.
 */
#pragma once
// Shared by the tilt game tests: the real app on the simulated host, with a
// factory that builds the three tilt games for their flow steps, the real
// clip-only first halves (Activity8_1, Activity12_1, Activity22_1) for their
// flow steps and thumbnails, and a plain stand-in (it plays its clip and
// never ends) for every other step. The run directory holds every clip,
// sheet, sound and picture on the way; a test may remove some of them before
// the launch.

#include "activities/motion/Activity12_2.h"
#include "activities/motion/Activity22_2.h"
#include "activities/motion/Activity8_2.h"
#include "activities/video/Activity12_1.h"
#include "activities/video/Activity22_1.h"
#include "activities/video/Activity8_1.h"
#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "anim/CCZAnimation.h"
#include "controller/ActivityController.h"
#include "controller/EpisodeTable.h"
#include "controller/VidletFactory.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "playhead/PlayHead.h"
#include "storefront/HomeScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tilttest {

// Long enough for the second line at 10 s and a background period after it.
inline constexpr double kTiltClipSeconds = 14.0;
// The clip-only first halves run this long past their start time.
inline constexpr double kFirstHalfTail = 1.0;
inline constexpr double kStandInClipSeconds = 30.0;

// One sprite sheet to generate. Its frame names are the prefix plus a three-digit number counted
// from 1, so prefix and frames must agree with what the activity asks for.
struct Sheet {
    const char* plist;
    const char* prefix;
    int frames;
};

// One member of the family and what tells it from the others.
struct Member {
    const char* className;
    // The flow step of the game itself. Its first half sits one step earlier, at 9, 14 and 26, the
    // numbers TiltFactory::getActivity spells out.
    int flow;
    // The first half's thumbnail, whose clip leads into this step.
    int firstHalfThumbnail;
    const char* firstHalfClass;
    const char* clip;
    // In each row this is flow + 1, the step after the game.
    int nextFlow;
    // The same number as firstHalfThumbnail in each row: both halves share one place on the
    // playhead.
    int marker;
    const char* musicLoop;
    const char* startLine;
    const char* secondLine;
    // Samples count before the game has begun (and while it is paused).
    bool tiltsAlways;
    // beginActivity stops the screen's rotation at once.
    bool beginStopsRotation;
    // The tilt character's sheets, in animation order; then any others.
    std::vector<Sheet> characterSheets;
    // Empty except for Activity22_2, which has its octopus here; writeAssets writes these like the
    // character's sheets.
    std::vector<Sheet> otherSheets;
    // Makes a new game on each call and keeps no hold on it, so ownership goes with the returned
    // pointer.
    std::function<CActivity*()> make;
};

// Lets googletest print a member by class name in parameterised tests and failure messages. It
// must stay in this namespace to be found by argument-dependent lookup.
inline std::ostream& operator<<(std::ostream& out, const Member& member) { return out << member.className; }

// The list is built on the first call and lives until the process ends, so references to its
// members may be kept. Rows are filled by position: a new field in Member needs a value at the
// same place in each row.
inline const std::vector<Member>& members() {
    static const std::vector<Member> list = {
        {"Activity8_2",
         10,
         8,
         "Activity8_1",
         Activity8_2::CLIP,
         11,
         8,
         Activity8_2::MUSIC_LOOP,
         Activity8_2::START_LINE,
         Activity8_2::SECOND_LINE,
         false,
         true,
         {{Activity8_2::STAND_SHEET, Activity8_2::STAND_PREFIX, Activity8_2::STAND_FRAMES},
          {Activity8_2::LEFT_SHEET, Activity8_2::LEFT_PREFIX, Activity8_2::LEFT_FRAMES},
          {Activity8_2::RIGHT_SHEET, Activity8_2::RIGHT_PREFIX, Activity8_2::RIGHT_FRAMES}},
         {},
         [] { return new Activity8_2(); }},
        {"Activity12_2",
         15,
         12,
         "Activity12_1",
         Activity12_2::CLIP,
         16,
         12,
         Activity12_2::MUSIC_LOOP,
         Activity12_2::START_LINE,
         Activity12_2::SECOND_LINE,
         true,
         true,
         {{Activity12_2::STAND_SHEET, Activity12_2::STAND_PREFIX, Activity12_2::STAND_FRAMES},
          {Activity12_2::LEFT_SHEET, Activity12_2::LEFT_PREFIX, Activity12_2::LEFT_FRAMES},
          {Activity12_2::RIGHT_SHEET, Activity12_2::RIGHT_PREFIX, Activity12_2::RIGHT_FRAMES}},
         {},
         [] { return new Activity12_2(); }},
        {"Activity22_2",
         27,
         22,
         "Activity22_1",
         Activity22_2::CLIP,
         28,
         22,
         Activity22_2::MUSIC_LOOP,
         Activity22_2::START_LINE,
         Activity22_2::SECOND_LINE,
         false,
         false,
         {{Activity22_2::MIDDLE_SHEET, Activity22_2::MIDDLE_PREFIX, Activity22_2::KRELLS_FRAMES},
          {Activity22_2::LEFT_SHEET, Activity22_2::LEFT_PREFIX, Activity22_2::KRELLS_FRAMES},
          {Activity22_2::RIGHT_SHEET, Activity22_2::RIGHT_PREFIX, Activity22_2::KRELLS_FRAMES}},
         {{Activity22_2::OCTOPUS_SHEET, Activity22_2::OCTOPUS_PREFIX, Activity22_2::OCTOPUS_FRAMES}},
         [] { return new Activity22_2(); }},
    };
    return list;
}

// --- the factory --------------------------------------------------------------

class StandIn : public CActivity {
public:
    // Only the pointer to the class name is kept, so the step's string must outlive the activity.
    explicit StandIn(const EpisodeStep& step)
        : CActivity(step.clip, step.startTime), className_(step.className) {}
    bool updateActivity(float) override { return false; }
    int getNextActivity() override { return EpisodeTable::END_OF_EPISODE; }
    [[nodiscard]] const char* getClassName() const override { return className_; }

private:
    const char* className_;
};

class TiltFactory : public VidletFactory {
public:
    CActivity* getActivity(int flow) override {
        switch (flow) {
            case 9:
                return new Activity8_1();
            case 14:
                return new Activity12_1();
            case 26:
                return new Activity22_1();
            default:
                break;
        }
        for (const Member& member : members()) {
            if (member.flow == flow) {
                return member.make();
            }
        }
        return standIn(EpisodeTable::stepForFlow(flow));
    }
    // Takes thumbnail numbers, not flows: thumbnail 8 is Activity8_1, while flow 8 is not. No
    // thumbnail makes a tilt game directly; the game is reached through its first half.
    CActivity* getActivityFromPlayHead(int thumbnail) override {
        switch (thumbnail) {
            case 8:
                return new Activity8_1();
            case 12:
                return new Activity12_1();
            case 22:
                return new Activity22_1();
            default:
                return standIn(EpisodeTable::stepForPlayhead(thumbnail));
        }
    }

private:
    static CActivity* standIn(const EpisodeStep* step) {
        return step != nullptr ? new StandIn(*step) : nullptr;
    }
};

// --- the scenario -------------------------------------------------------------

class TiltScenario : public ::testing::Test {
protected:
    // The factory maker is in place before the harness exists, so the app cannot start with
    // another factory. The files come last because path() needs the harness's storage directory.
    // The app is not launched yet, which leaves a test room to remove or replace files.
    void SetUp() override {
        previousSink_ = engine::setLogSink([](std::string_view) {});
        ActivityController::setFactoryMaker([] { return new TiltFactory(); });
        harness_ = std::make_unique<RunHarness>();
        writeAssets();
    }

    void TearDown() override {
        // The harness goes first, while the test factory and the silent log sink are still
        // installed; anything the app logs on its way down stays quiet.
        harness_.reset();
        ActivityController::setFactoryMaker({});
        engine::setLogSink(std::move(previousSink_));
    }

    // --- files ---------------------------------------------------------------
    [[nodiscard]] std::string path(const std::string& name) const {
        return (std::filesystem::path(harness_->storageDirectory()) / name).string();
    }
    // Removing a file that is not there is no error, so a misspelt name passes unnoticed.
    void removeFile(const std::string& name) const { std::filesystem::remove(path(name)); }
    void writeClip(const std::string& name, double seconds) const {
        // A failed ASSERT in a helper marks the test as failed but returns from that helper only.
        // Callers carry on unless they check HasFatalFailure.
        ASSERT_TRUE(FixtureWriter::writeMp4(path(name), seconds)) << name;
    }
    void writePicture(const std::string& name, int width, int height) const {
        ASSERT_TRUE(FixtureWriter::writePng(path(name), width, height)) << name;
    }
    void writeSound(const std::string& name, double seconds) const {
        ASSERT_TRUE(FixtureWriter::writeWav(path(name), seconds)) << name;
    }
    void writeSheet(const Sheet& sheet) const {
        std::vector<std::string> frames;
        // Counts from 1 to sheet.frames inclusive: prefix "a_" with 3 frames gives a_001.png,
        // a_002.png and a_003.png.
        for (int n = 1; n <= sheet.frames; ++n) {
            char name[128];
            std::snprintf(name, sizeof name, "%s%03d.png", sheet.prefix, n);
            frames.emplace_back(name);
        }
        ASSERT_TRUE(FixtureWriter::writeSpriteSheet(path(sheet.plist), frames, 16, 16)) << sheet.plist;
    }

    void writeAssets() const {
        writeClip(ActivityController::SPLASH_CLIP, 1.0);
        writeClip(ActivityController::INTRO_CLIP, 1.0);
        writePicture(ActivityController::PAUSE_COVER_FILE, 852, 479);
        writePicture(CActivity::COMMON_BACKGROUND, 852, 479);
        writePicture(HomeScreen::BACKGROUND_FILE, 852, 479);
        writePicture(HomeScreen::PLAY_BUTTON_FILE, 120, 80);
        writePicture(PlayHead::BAR_FILE, 1024, 150);
        for (int flow = EpisodeTable::FIRST_FLOW; flow <= EpisodeTable::LAST_FLOW; ++flow) {
            // Flow numbers without a step are skipped.
            if (const EpisodeStep* step = EpisodeTable::stepForFlow(flow)) {
                writeClip(step->clip, static_cast<double>(step->startTime) + kStandInClipSeconds);
            }
        }
        // Must follow the loop over the flows: a clip named in both places is written twice and
        // the later, shorter one has to stand.
        for (const Member& member : members()) {
            const EpisodeStep* firstHalf = EpisodeTable::stepForPlayhead(member.firstHalfThumbnail);
            ASSERT_NE(firstHalf, nullptr);
            // With a start time of 12 s the clip is 13 s long and plays for 1 s, well within the 5
            // s that reachThroughFirstHalf waits.
            writeClip(firstHalf->clip, static_cast<double>(firstHalf->startTime) + kFirstHalfTail);
            writeClip(member.clip, kTiltClipSeconds);
            for (const Sheet& sheet : member.characterSheets) {
                writeSheet(sheet);
            }
            for (const Sheet& sheet : member.otherSheets) {
                writeSheet(sheet);
            }
            // Longer than the 14 s tilt clip.
            writeSound(member.musicLoop, 20.0);
            writeSound(member.startLine, 3.0);
            writeSound(member.secondLine, 3.0);
        }
    }

    // --- the process -----------------------------------------------------------
    [[nodiscard]] static ActivityController* controller() {
        // Null while no controller exists, so current(), currentClass(), player() and position()
        // can be asked at any time and answer null, an empty string or -1.
        return ActivityController::hasInstance() ? ActivityController::getInstance() : nullptr;
    }
    [[nodiscard]] static CActivity* current() {
        return controller() != nullptr ? controller()->getCurrentActivity() : nullptr;
    }
    [[nodiscard]] static std::string currentClass() {
        return current() != nullptr ? current()->getClassName() : std::string();
    }
    // Has no such check: call it only once the app is launched.
    [[nodiscard]] static PlayHead* playHead() { return controller()->getPlayHead(); }
    [[nodiscard]] static VidletVideoPlayer* player() {
        return current() != nullptr ? current()->getVideoHandle() : nullptr;
    }
    [[nodiscard]] static int position() { return player() != nullptr ? player()->getCurrentPositin() : -1; }

    void reachHome() {
        ASSERT_TRUE(harness_->launchEpisode());
        ASSERT_NE(controller(), nullptr);
        // The splash and intro clips last 1 s each, so 4 s covers both with time to spare for the
        // changes of screen.
        ASSERT_TRUE(harness_->runUntil([] { return controller()->getScreen() == SCREEN_HOME; }, 4.0));
        harness_->stepFrames(2);
    }
    // The way a child gets there: the first half's thumbnail, its clip to the
    // end, then the flow.
    void reachThroughFirstHalf(const Member& member) {
        reachHome();
        // Thumbnails count from 1 in the tables, but the playhead calls take an index from 0:
        // thumbnail 8 is passed as 7.
        playHead()->setCurrentActivity(member.firstHalfThumbnail - 1);
        controller()->doActionPlayHead(member.firstHalfThumbnail - 1);
        ASSERT_EQ(currentClass(), member.firstHalfClass);
        ASSERT_TRUE(harness_->runUntil([&] { return currentClass() == member.className; }, 5.0));
    }
    // Straight to the flow step; the activity exists and no frame has run.
    void startByFlow(const Member& member) {
        reachHome();
        controller()->setScreen(member.flow, true, false);
        ASSERT_EQ(currentClass(), member.className);
    }
    bool runUntilStarted(double seconds = 2.0) {
        // Asks for the current activity afresh each time, since it may change or be missing while
        // frames run.
        return harness_->runUntil([] { return current() != nullptr && current()->hasActivityStarted(); },
                                  seconds);
    }
    bool runUntilGone(const CActivity* activity, double seconds) {
        // Compares addresses only and never looks into the old activity, which may already be
        // deleted.
        return harness_->runUntil([activity] { return current() != activity; }, seconds);
    }

    // --- what the device heard and was told ------------------------------------
    // Times at which `file` started.
    [[nodiscard]] std::vector<double> starts(const std::string& file) const {
        std::vector<double> times;
        for (const TraceRecord& record : harness_->trace().recordsOf("sound")) {
            const std::string op = record.field("op")->textOr("");
            // Several operations can start a file, and each counts. Other operations on the same
            // file are left out, and a file that never started gives an empty list.
            if (record.field("file")->textOr("") == file && (op == "play" || op == "loop" || op == "music")) {
                times.push_back(record.t);
            }
        }
        return times;
    }
    [[nodiscard]] std::vector<std::string> liveSounds() const {
        std::vector<std::string> files;
        for (const auto& [id, voice] : harness_->audio().voices()) {
            // Bare file names without their directory; a file playing on two voices is listed
            // twice.
            files.push_back(std::filesystem::path(voice.file).filename().string());
        }
        return files;
    }
    // The orientation lock's calls, in order: false stops rotating.
    [[nodiscard]] std::vector<bool> orientationCalls() const {
        std::vector<bool> calls;
        for (const TraceRecord& record : harness_->trace().recordsOf("host")) {
            if (record.field("method")->textOr("") != "setOrientation") {
                continue;
            }
            const TraceValue* args = record.field("args");
            // A call traced without arguments counts as false.
            calls.push_back(args != nullptr && !args->items().empty() && args->items()[0].boolOr(true));
        }
        return calls;
    }

    // Held by pointer so that SetUp chooses when it is made and TearDown when it ends, both
    // relative to the factory and the log sink.
    std::unique_ptr<RunHarness> harness_;
    engine::LogSink previousSink_;
};

// The tilt character of whichever member is current, with its pose.
struct TiltView {
    // Borrowed from the activity, so valid only as long as that lives. Null together with
    // direction -1 means the activity is no tilt game.
    CCZAnimation* character = nullptr;
    int direction = -1;
};

// Tries each game's type in turn. A null activity fails all the casts and gives the empty view, so
// the result of current() can be passed unchecked.
inline TiltView tiltViewOf(CActivity* activity) {
    if (auto* a = dynamic_cast<Activity8_2*>(activity)) {
        return {a->getGrimble(), a->getTiltDirection()};
    }
    if (auto* a = dynamic_cast<Activity12_2*>(activity)) {
        return {a->getGrimble(), a->getTiltDirection()};
    }
    if (auto* a = dynamic_cast<Activity22_2*>(activity)) {
        return {a->getKrells(), a->getTiltDirection()};
    }
    return {};
}

}  // namespace tilttest
