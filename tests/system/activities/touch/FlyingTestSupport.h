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
#include "anim/CCZAnimation.h"
#include "app/Utils.h"
#include "controller/EpisodeTable.h"
#include "engine/core/Sprite.h"
#include "tests/support/EpisodeScenario.h"
#include "tests/support/RecordingFactory.h"
#include "tests/support/TableStandIn.h"

#include <algorithm>
#include <cstdio>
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
using testsupport::TableStandIn;

class FlyingFactory : public testsupport::RecordingFactory<FlyingFactory> {
protected:
    CActivity* activityForFlow(int flow) override {
        switch (flow) {
            case 23:
                return new Activity19(*EpisodeTable::stepForFlow(flow));
            case 25:
                return new Activity21(*EpisodeTable::stepForFlow(flow));
            default:
                return TableStandIn::forFlow(flow);
        }
    }
    CActivity* activityForThumbnail(int thumbnail) override {
        switch (thumbnail) {
            case 19:
                return new Activity19(*EpisodeTable::stepForPlayhead(thumbnail));
            case 21:
                return new Activity21(*EpisodeTable::stepForPlayhead(thumbnail));
            default:
                return TableStandIn::forThumbnail(thumbnail);
        }
    }
};

class FlyingScenario : public testsupport::EpisodeScenario<FlyingFactory> {
protected:
    // --- files -------------------------------------------------------------
    // Frames prefix + two digits + ".png", numbered from 0.
    void writeSheet(const std::string& sheet, const std::string& prefix, int count, int width,
                    int height) const {
        writeSheetOf(sheet, testsupport::numberedFrames(prefix, 2, 0, count), width, height);
    }

    void writeAssets() const override {
        writeLaunchAssets();
        writeTableClips(kOtherClipSeconds);
        writePicture(FlyingActivity::BACKGROUND, 852, 479);
        writeSheet(FlyingActivity::GLOW_SHEET, FlyingActivity::GLOW_PREFIX, FlyingActivity::GLOW_FRAMES, 200,
                   80);
        for (const FlyingCase* c : {&kPirates, &kTorvo}) {
            const FlyingActivity::Layout& l = *c->layout;
            const EpisodeStep& row = *EpisodeTable::stepForFlow(c->flow);
            writeClip(row.clip, static_cast<double>(row.startTime) + kLeadInTail);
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
    [[nodiscard]] static FlyingActivity* game() { return dynamic_cast<FlyingActivity*>(current()); }

    bool runUntilStarted(double seconds = kLeadInTail + 60.0) {
        return harness_->runUntil([] { return game() != nullptr && game()->isActivityStarted(); }, seconds);
    }
    // By the thumbnail to the first frame of the game.
    void startGame(const FlyingCase& c) {
        startByThumbnail(c.thumbnail);
        ASSERT_TRUE(runUntilStarted());
        ASSERT_EQ(currentClass(), c.className);
    }
    // Background for a second, foreground, and the controller's restore to
    // its end.
    void backgroundAndReturn() {
        harness_->background();
        harness_->runFor(1.0);
        harness_->foreground();
        ASSERT_TRUE(harness_->runUntil([] { return !controller()->view().restore.resumeInProgress; }, 6.0));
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

    // --- what the device heard -----------------------------------------------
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

    engine::Vec2 finger_;
};

// The same scenarios for both games.
class FlyingGameTest : public FlyingScenario, public ::testing::WithParamInterface<FlyingCase> {};

}  // namespace flyingtest
