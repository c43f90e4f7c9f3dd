#pragma once
// Shared by the water-cannon tests: the real app on the simulated host
// through the run harness, with the episode's factory widened by the cannon
// game where the episode table puts it (flow 8, thumbnail 7), so it is reached
// as the child reaches it and is updated, touched, sent to the background and
// restored by the real controller. Every other number is the episode's own;
// the video step after it (flow 9) plays its clip.
//
// The run directory holds what the game asks for (its clip at the pack
// length, pictures, small sprite sheets with the cannon at its real width,
// the spray definition, sounds) and what the controller and home screen show
// on the way.

#include "activities/touch/Activity7.h"
#include "anim/CCZAnimation.h"
#include "controller/EpisodeTable.h"
#include "controller/KRV_QMTZ_ActivityFactory.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "tests/support/EpisodeScenario.h"
#include "tests/support/RecordingFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace cannontest {

inline constexpr int kFlowCannon = 8;
inline constexpr int kFlowAfter = 9;
inline constexpr int kThumbCannon = 7;

// The lead-in as the placeholder pack has it; the clip after it, shorter.
inline constexpr double kLeadInSeconds = 75.0;
inline constexpr double kNextClipSeconds = 30.0;
// The cannon's frames at their real width: the band that grabs it is as
// wide as the cannon.
inline constexpr int kCannonWidth = 120;
inline constexpr int kCannonHeight = 150;

class CannonFactory : public testsupport::RecordingFactory<CannonFactory> {
protected:
    CActivity* activityForFlow(int flow) override {
        return flow == kFlowCannon ? new Activity7(*EpisodeTable::stepForFlow(flow))
                                   : episode_.getActivity(flow);
    }
    CActivity* activityForThumbnail(int thumbnail) override {
        return thumbnail == kThumbCannon ? new Activity7(*EpisodeTable::stepForPlayhead(thumbnail))
                                         : episode_.getActivityFromPlayHead(thumbnail);
    }

private:
    KRV_QMTZ_ActivityFactory episode_;
};

inline std::string sputterFile(int n) {
    char name[64];
    std::snprintf(name, sizeof name, Activity7::SPUTTER_FORMAT, n);
    return name;
}

inline std::string hitLineFile(int hit) {
    char name[64];
    std::snprintf(name, sizeof name, Activity7::HIT_LINE_FORMAT, hit + 4);
    return name;
}

class CannonScenario : public testsupport::EpisodeScenario<CannonFactory> {
protected:
    // --- files -------------------------------------------------------------
    // Frames prefix + three digits + ".png", numbered from 1.
    void writeSheet(const std::string& sheet, const std::string& prefix, int count, int width = 16,
                    int height = 16) const {
        writeSheetOf(sheet, testsupport::numberedFrames(prefix, 3, 1, count), width, height);
    }

    void writeAssets() const override {
        writeLaunchAssets();
        writeStorefrontExtras();
        writePicture(CActivity::COMMON_BACKGROUND, 852, 479);

        writeClip(EpisodeTable::stepForFlow(kFlowCannon)->clip, kLeadInSeconds);
        writeClip(EpisodeTable::stepForFlow(kFlowAfter)->clip, kNextClipSeconds);
        writePicture(Activity7::BACKGROUND, 852, 479);
        writeSheet(Activity7::POBBIN_SHEET, Activity7::POBBIN_PREFIX, Activity7::POBBIN_FRAMES);
        writeSheet(Activity7::CANNON_SHEET, Activity7::CANNON_PREFIX, Activity7::CANNON_FRAMES, kCannonWidth,
                   kCannonHeight);
        writeSheet(Activity7::GRIMBLE_RIGHT_SHEET, Activity7::GRIMBLE_RIGHT_PREFIX, Activity7::WALK_FRAMES);
        writeSheet(Activity7::GRIMBLE_LEFT_SHEET, Activity7::GRIMBLE_LEFT_PREFIX, Activity7::WALK_FRAMES);
        writeSheet(Activity7::GRIMBLE_HIT_SHEET, Activity7::GRIMBLE_HIT_PREFIX, Activity7::HIT_FRAMES);
        writeSheet(Activity7::FLOM_RIGHT_SHEET, Activity7::FLOM_RIGHT_PREFIX, Activity7::WALK_FRAMES);
        writeSheet(Activity7::FLOM_LEFT_SHEET, Activity7::FLOM_LEFT_PREFIX, Activity7::WALK_FRAMES);
        writeSheet(Activity7::FLOM_HIT_SHEET, Activity7::FLOM_HIT_PREFIX, Activity7::HIT_FRAMES);
        writeSheet(Activity7::WATER_DOWN_SHEET, Activity7::WATER_DOWN_PREFIX, Activity7::WATER_DOWN_FRAMES);
        writeSheet(Activity7::WATER_HIT_SHEET, Activity7::WATER_HIT_PREFIX, Activity7::WATER_HIT_FRAMES);
        writeEmitter(Activity7::PARTICLES, {"60", "0.6", "120", "8"});
        writeSound(Activity7::WATER_LOOP, 20.0);
        writeSound(Activity7::CANNON_MOVE, 0.3);
        for (int n = 1; n <= Activity7::SPUTTER_COUNT; ++n) {
            writeSound(sputterFile(n), 1.5);
        }
        writeSound(Activity7::VOICE_LINE, 3.0);
        for (int hit = 1; hit <= Activity7::HITS_TO_WIN; ++hit) {
            writeSound(hitLineFile(hit), 3.0);
        }
        writeSound(Activity7::FINAL_LINE, 3.0);
    }

    // --- the process -------------------------------------------------------
    [[nodiscard]] static Activity7* game() { return dynamic_cast<Activity7*>(current()); }

    // Reached by the flow: the lead-in from 0.
    void startByFlow() {
        ASSERT_NO_FATAL_FAILURE(EpisodeScenario::startByFlow(kFlowCannon));
        ASSERT_NE(game(), nullptr);
    }
    // Reached by its thumbnail: the lead-in from the start time.
    void startByThumbnail() {
        ASSERT_NO_FATAL_FAILURE(EpisodeScenario::startByThumbnail(kThumbCannon));
        ASSERT_NE(game(), nullptr);
    }
    // By the thumbnail, to the first frame of the game.
    void startGame() {
        startByThumbnail();
        ASSERT_TRUE(runUntilStarted());
    }
    bool runUntilStarted(double seconds = kLeadInSeconds) {
        return harness_->runUntil([] { return game() != nullptr && game()->isActivityStarted(); }, seconds);
    }
    bool runUntilHits(int hits, double seconds) {
        return harness_->runUntil([hits] { return game() != nullptr && game()->getHitCount() >= hits; },
                                  seconds);
    }
    // The next step of the two begins (the step count goes up or turns).
    bool runUntilNextStep(double seconds = 5.0) {
        const int before = game()->getStepCount();
        const int direction = game()->getDirection();
        return harness_->runUntil(
            [before, direction] {
                return game() != nullptr &&
                       (game()->getStepCount() != before || game()->getDirection() != direction);
            },
            seconds);
    }
    // The walking step under way has ended (its call-back has run).
    bool runUntilStepEnds(double seconds = 3.0) {
        return harness_->runUntil([] { return game() != nullptr && !game()->getFlom()->playingAnimation(); },
                                  seconds);
    }

    // --- the deck, in screen points ------------------------------------------
    // The screen point over design point (x, y) of the deck.
    [[nodiscard]] static engine::Vec2 screenAt(float x, float y) {
        const float s = scale();
        return game()->getBackground()->convertToWorldSpace(engine::Vec2(x / s, y / s));
    }
    [[nodiscard]] static float scale() { return engine::Director::getInstance()->getContentScaleFactor(); }
    // Where a finger grabs the cannon: on it.
    [[nodiscard]] static engine::Vec2 onCannon() {
        const engine::Sprite* cannon = game()->getCannon()->getSprite();
        return cannon->getParent()->convertToWorldSpace(cannon->getPosition());
    }
    // Puts a finger on the cannon and keeps it there.
    void grabCannon() {
        const engine::Vec2 at = onCannon();
        harness_->touchDown(at.x, at.y);
        finger_ = at;
    }
    // The held finger to design x on the deck.
    void slideTo(float designX) {
        finger_ = engine::Vec2(screenAt(designX, 0.0f).x, finger_.y);
        harness_->touchMove(finger_.x, finger_.y);
    }
    void release() { harness_->touchUp(finger_.x, finger_.y); }
    // The cannon place (design x) whose spray lands nearest to `nozzleX`.
    [[nodiscard]] static float cannonXForNozzle(float nozzleX) {
        float best = Activity7::CANNON_MIN_X;
        float bestMiss = 1e9f;
        for (float x = Activity7::CANNON_MIN_X; x <= Activity7::CANNON_MAX_X; x += 0.25f) {
            const int frame =
                std::min(static_cast<int>((x - Activity7::CANNON_MIN_X) / Activity7::AIM_FRAME_WIDTH),
                         Activity7::CANNON_FRAMES - 1);
            const float nozzle =
                x + static_cast<float>(frame - Activity7::MIDDLE_AIM_FRAME) * Activity7::NOZZLE_SWING;
            if (std::fabs(nozzle - nozzleX) < bestMiss) {
                bestMiss = std::fabs(nozzle - nozzleX);
                best = x;
            }
        }
        return best;
    }
    // Follows the captain with the cannon for `seconds`, a move every frame,
    // until `hits` hits are in.
    bool soakUntil(int hits, double seconds) {
        return harness_->runUntil(
            [this, hits] {
                if (game() == nullptr || game()->getHitCount() >= hits) {
                    return true;
                }
                slideTo(cannonXForNozzle(game()->getGrimbleDesignX()));
                return false;
            },
            seconds);
    }

    engine::Vec2 finger_;
};

}  // namespace cannontest
