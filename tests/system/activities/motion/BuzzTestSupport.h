#pragma once
// The buzz game on the simulated host through the real controller: a factory
// that builds it for its flow step and its thumbnail and a plain stand-in for
// every other step (it plays its clip, so the controller deletes the step
// before it as on the device), and a run directory with what the game asks
// for and what the controller and the home screen show on the way.

#include "activities/motion/Activity10.h"
#include "anim/CCZAnimation.h"
#include "engine/core/Sprite.h"
#include "tests/support/EpisodeScenario.h"
#include "tests/support/RecordingFactory.h"
#include "tests/support/StandInStep.h"

#include <string>
#include <vector>

namespace buzztest {

inline constexpr int kFlowBuzz = 12;
inline constexpr int kThumbBuzz = 10;
// Shorter than the pack's 20 s: the game waits for the end of it, whatever
// its length.
inline constexpr double kLeadInSeconds = 4.0;
using testsupport::SoundRecord;
using testsupport::StandInStep;

class BuzzFactory : public testsupport::RecordingFactory<BuzzFactory> {
protected:
    CActivity* activityForFlow(int flow) override {
        return flow == kFlowBuzz ? new Activity10(*EpisodeTable::stepForFlow(flow))
                                 : StandInStep::forNumber(flow);
    }
    CActivity* activityForThumbnail(int thumbnail) override {
        return thumbnail == kThumbBuzz ? new Activity10(*EpisodeTable::stepForPlayhead(thumbnail))
                                       : StandInStep::forNumber(thumbnail, EpisodeTable::THUMBNAIL_COUNT);
    }
};

class BuzzScenario : public testsupport::EpisodeScenario<BuzzFactory> {
protected:
    // --- files -------------------------------------------------------------
    // Frames prefix + two digits + ".png", numbered from `first`.
    void writeSheet(const std::string& sheet, const std::string& prefix, int first, int count, int width,
                    int height) const {
        writeSheetOf(sheet, testsupport::numberedFrames(prefix, 2, first, count), width, height);
    }

    void writeAssets() const override {
        writeLaunchAssets();
        writeClip(StandInStep::CLIP, 10.0);
        writeClip("QMTZ_LeadIn10.mp4", kLeadInSeconds);
        writePicture(Activity10::BACKGROUND, 852, 479);
        // Sizes as the pack has them; Pobbin's sets the movement rectangle.
        writeSheet(Activity10::GRIMBLE_BODY_SHEET, Activity10::GRIMBLE_BODY_PREFIX, 1,
                   Activity10::GRIMBLE_BODY_FRAMES, 852, 479);
        writeSheet(Activity10::GRIMBLE_HEAD_SHEET, Activity10::GRIMBLE_HEAD_PREFIX, 1,
                   Activity10::GRIMBLE_HEAD_FRAMES, 852, 479);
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
    [[nodiscard]] static Activity10* game() { return dynamic_cast<Activity10*>(current()); }
    [[nodiscard]] static float scale() { return engine::Director::getInstance()->getContentScaleFactor(); }
    // A design point in the background's space.
    [[nodiscard]] static engine::Vec2 design(float x, float y) { return {x / scale(), y / scale()}; }
    [[nodiscard]] static engine::Vec2 pobbinAt() { return game()->getPobbin()->getSpritePosition(); }

    // Reached by the flow: the lead-in from 0.
    void startByFlow() {
        ASSERT_NO_FATAL_FAILURE(EpisodeScenario::startByFlow(kFlowBuzz));
        ASSERT_NE(game(), nullptr);
    }
    // Reached by its thumbnail, as the bar does: marker first, then the action.
    void startByThumbnail() {
        ASSERT_NO_FATAL_FAILURE(EpisodeScenario::startByThumbnail(kThumbBuzz));
        ASSERT_NE(game(), nullptr);
    }
    bool runUntilStarted() {
        return harness_->runUntil([] { return game() != nullptr && game()->isActivityStarted(); },
                                  kLeadInSeconds + 2.0);
    }
    // Through the lead-in and the entry flight: the tilt steers Pobbin.
    void runToTilt() {
        ASSERT_TRUE(runUntilStarted());
        ASSERT_TRUE(harness_->runUntil([] { return game()->isTiltEnabled(); }, 1.5));
    }

    // --- what the device heard -----------------------------------------------
    // The arguments of every "setOrientation" call, in order.
    [[nodiscard]] std::vector<bool> orientationCalls() const {
        std::vector<bool> calls;
        for (const SimHostCall& call : harness_->host().callsTo("setOrientation")) {
            calls.push_back(!call.args.empty() && call.args[0] == engine::HostValue::boolean(true));
        }
        return calls;
    }
};

}  // namespace buzztest
