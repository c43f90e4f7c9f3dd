// The tickling game on the simulated host, through the real controller: the
// start after the lead-in, the rubbing rule (far enough and back once), the
// attachment, laugh and success numbered by the count of tentacles done, the
// finish and the next step, the trips to the background, and input or art
// that is not what the game expects.

#include "anim/CCZAnimation.h"
#include "tests/system/activities/touch/TickleDustSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using tickledust::kFlowTickle;
using tickledust::kThumbTickle;
using tickledust::kTickleClipSeconds;

// A point well inside each tentacle's area, in design points.
const engine::Vec2 kTentacleSpot[4] = {{190, 128}, {267, 211}, {584, 227}, {596, 126}};
// Outside every area (over the castle).
const engine::Vec2 kSand(426, 400);

class Activity24Test : public tickledust::TickleDustScenario {
protected:
    [[nodiscard]] static Activity24* game() { return currentAs<Activity24>(); }

    void runToGame(int flowOrThumb, bool byFlow) {
        if (byFlow) {
            startByFlow(flowOrThumb);
        } else {
            startByThumbnail(flowOrThumb);
        }
        ASSERT_NE(game(), nullptr);
        ASSERT_TRUE(runUntilStarted(kTickleClipSeconds));
        harness_->stepFrames(2);
    }

    // A design point of the background, in screen points.
    [[nodiscard]] static engine::Vec2 screen(const engine::Vec2& design) {
        const float s = engine::Director::getInstance()->getContentScaleFactor();
        return game()->getBackground()->convertToWorldSpace(engine::Vec2(design.x / s, design.y / s));
    }
    [[nodiscard]] static float screenUnits(float design) {
        return design / engine::Director::getInstance()->getContentScaleFactor();
    }

    // Down at `from`, then one move a frame of `step` design units along x
    // (or y), turning back every `leg` units, for `total` units; the finger
    // stays down.
    void rubWithoutLift(const engine::Vec2& from, float total, float leg, bool vertical = false,
                        float step = 10.0f) {
        const engine::Vec2 start = screen(from);
        harness_->touchDown(start.x, start.y);
        harness_->stepFrames(1);
        moveOn(start, total, leg, vertical, step);
    }
    void moveOn(const engine::Vec2& start, float total, float leg, bool vertical, float step = 10.0f) {
        float offset = 0.0f;
        float direction = 1.0f;
        float legDone = 0.0f;
        for (float done = 0.0f; done < total - 0.01f; done += step) {
            if (leg > 0.0f && legDone >= leg - 0.01f) {
                direction = -direction;
                legDone = 0.0f;
            }
            offset += direction * screenUnits(step);
            legDone += step;
            last_ =
                vertical ? engine::Vec2(start.x, start.y + offset) : engine::Vec2(start.x + offset, start.y);
            harness_->touchMove(last_.x, last_.y);
            harness_->stepFrames(1);
        }
    }
    void lift() {
        harness_->touchUp(last_.x, last_.y);
        harness_->stepFrames(1);
    }
    // A whole tickle: 300 units back and forth on the tentacle, then lifted.
    void tickle(int tentacle) {
        rubWithoutLift(kTentacleSpot[tentacle], 300.0f, 60.0f);
        lift();
    }
    bool runUntilNotBusy() {
        return harness_->runUntil([] { return game() != nullptr && !game()->isTickleBusy(); }, 2.0);
    }

    engine::Vec2 last_;
};

const std::vector<std::string> kLaughs = {"25 - octopus laugh 1.wav", "25 - octopus laugh 2.wav",
                                          "25 - octopus laugh 3.wav", "25 - octopus laugh 4.wav"};
const std::vector<std::string> kSuccesses = {"25 - success 1.wav", "25 - success 2.wav", "25 - success 3.wav",
                                             "25 - success 4.wav"};

TEST_F(Activity24Test, ReachedByTheFlowFourTicklesInAnyOrderWinAndTheNextStepFollows) {
    startByFlow(kFlowTickle);
    Activity24* activity = game();
    ASSERT_NE(activity, nullptr);
    EXPECT_FALSE(activity->getBackground()->isVisible());
    // A rub during the lead-in does nothing.
    tickle(0);
    EXPECT_EQ(activity->getTickledCount(), 0);

    ASSERT_TRUE(runUntilStarted(kTickleClipSeconds));
    harness_->runFor(0.5);
    EXPECT_TRUE(activity->getBackground()->isVisible());
    EXPECT_TRUE(activity->getCastle()->isVisible());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(activity->getTentacle(i).m_pTentacle->isSpriteVisible()) << i;
        EXPECT_FALSE(activity->getTentacle(i).m_pTentacle->playingAnimation()) << i;
    }
    EXPECT_FALSE(activity->getFeatherGrimble()->isSpriteVisible());
    EXPECT_EQ(musicFile(), Activity24::MUSIC_LOOP);
    EXPECT_EQ(starts(Activity24::OPENING_LINE).size(), 1u);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);

    // Files are numbered by the count done, whatever the order.
    const int order[] = {2, 0, 3, 1};
    double fourthSuccess = 0.0;
    for (int n = 0; n < 4; ++n) {
        const int t = order[n];
        rubWithoutLift(kTentacleSpot[t], 300.0f, 60.0f);
        EXPECT_TRUE(activity->getTentacle(t).m_bTickled) << t;
        EXPECT_TRUE(activity->isTickleBusy());
        EXPECT_TRUE(activity->getFeatherGrimble()->isSpriteVisible());
        EXPECT_EQ(activity->getCurrentTentacle(), t);
        lift();
        ASSERT_TRUE(runUntilNotBusy());
        EXPECT_FALSE(activity->getFeatherGrimble()->isSpriteVisible());
        EXPECT_TRUE(activity->getTentacle(t).m_pTentacle->playingAnimation());
        EXPECT_TRUE(activity->getTentacle(t).m_pSand->playingAnimation());
        EXPECT_TRUE(activity->getTentacle(t).m_pSand->isSpriteVisible());
        ASSERT_TRUE(harness_->runUntil([&] { return starts(kSuccesses[n]).size() == 1u; }, 2.0)) << n;
        fourthSuccess = starts(kSuccesses[n]).front();
        harness_->runFor(0.3);
    }
    EXPECT_EQ(startedAmong(kLaughs), kLaughs);
    EXPECT_EQ(startedAmong(kSuccesses), kSuccesses);
    EXPECT_EQ(starts(Activity24::TICKLE_SOUND).size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(activity->getTentacle(i).m_pTentacle->playingAnimation()) << "wriggles for good: " << i;
    }

    ASSERT_TRUE(harness_->runUntil([&] { return activity->isActivityFinished(); }, 2.0));
    EXPECT_NEAR(harness_->time() - fourthSuccess, Activity24::FINISH_DELAY, 0.1);
    ASSERT_TRUE(runUntilGone(activity, 12.0));
    auto* next = dynamic_cast<tickledust::StandInStep*>(current());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->flow(), 30);
    EXPECT_EQ(playHead()->getCurrentIndex(), 24);
}

TEST_F(Activity24Test, ReachedByItsThumbnailTheGameTakesATickle) {
    startByThumbnail(kThumbTickle);
    ASSERT_NE(game(), nullptr);
    ASSERT_TRUE(runUntilStarted(kTickleClipSeconds));
    harness_->stepFrames(2);
    tickle(1);
    EXPECT_EQ(game()->getTickledCount(), 1);
}

struct StrokeCase {
    const char* name;
    engine::Vec2 from;
    float total;
    float leg;  // 0: one direction only
    bool vertical;
    bool tickles;
};

TEST_F(Activity24Test, OnlyAStrokeBegunOnATentacleThatTurnsAndReaches250UnitsTickles) {
    runToGame(kFlowTickle, true);
    const StrokeCase cases[] = {
        {"one long stroke to the right", kTentacleSpot[2], 600.0f, 0.0f, false, false},
        {"one long stroke upwards", kTentacleSpot[2], 600.0f, 0.0f, true, false},
        {"back and forth, too short", kTentacleSpot[2], 240.0f, 40.0f, false, false},
        {"begun on the sand", kSand, 400.0f, 40.0f, false, false},
        {"back and forth upwards, far enough", kTentacleSpot[2], 260.0f, 40.0f, true, true},
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.name);
        rubWithoutLift(c.from, c.total, c.leg, c.vertical);
        lift();
        ASSERT_TRUE(runUntilNotBusy());
        EXPECT_EQ(game()->getTentacle(2).m_bTickled, c.tickles);
        EXPECT_EQ(game()->getTickledCount(), c.tickles ? 1 : 0);
    }
    // A tentacle already tickled never tickles again, and counts once.
    rubWithoutLift(kTentacleSpot[2], 400.0f, 40.0f);
    lift();
    harness_->runFor(2.0);
    EXPECT_EQ(game()->getTickledCount(), 1);
    EXPECT_EQ(starts(Activity24::TICKLE_SOUND).size(), 1u);
}

TEST_F(Activity24Test, OneLongStrokeTicklesOneTentacleAndTheNextNeedsANewTouch) {
    runToGame(kFlowTickle, true);
    // From tentacle 0 the stroke goes on over tentacle 1's area for long.
    rubWithoutLift(kTentacleSpot[0], 300.0f, 60.0f);
    EXPECT_TRUE(game()->getTentacle(0).m_bTickled);
    ASSERT_TRUE(runUntilNotBusy());
    const engine::Vec2 over = screen(kTentacleSpot[1]);
    harness_->touchMove(over.x, over.y);
    harness_->stepFrames(1);
    moveOn(over, 600.0f, 40.0f, false);
    EXPECT_EQ(game()->getTickledCount(), 1);
    lift();
    tickle(1);
    EXPECT_EQ(game()->getTickledCount(), 2);
}

TEST_F(Activity24Test, TouchesWaitForTheAttachmentButNotForTheLaugh) {
    runToGame(kFlowTickle, true);
    rubWithoutLift(kTentacleSpot[0], 300.0f, 60.0f);
    ASSERT_TRUE(game()->isTickleBusy());
    lift();
    // While the attachment tickles, a full rub on another tentacle is lost.
    rubWithoutLift(kTentacleSpot[3], 300.0f, 100.0f, false, 50.0f);
    lift();
    ASSERT_TRUE(game()->isTickleBusy()) << "the rub must fit in the attachment's half second";
    EXPECT_FALSE(game()->getTentacle(3).m_bTickled);
    ASSERT_TRUE(runUntilNotBusy());
    EXPECT_TRUE(isLive(kLaughs[0]));
    // Right after it, with the laugh still sounding and no success line yet.
    tickle(3);
    EXPECT_TRUE(game()->getTentacle(3).m_bTickled);
    ASSERT_TRUE(runUntilNotBusy());
    harness_->runFor(2.0);
    // The first success line was due 1.5 s after the first laugh: the second
    // tickle came in time to replace it.
    EXPECT_EQ(startedAmong(kSuccesses), std::vector<std::string>{kSuccesses[1]});
    EXPECT_EQ(startedAmong(kLaughs), (std::vector<std::string>{kLaughs[0], kLaughs[1]}));
}

TEST_F(Activity24Test, ABackgroundDuringTheGameStartsItOverSilently) {
    runToGame(kFlowTickle, true);
    tickle(0);
    ASSERT_TRUE(runUntilNotBusy());
    // Gone before the success line is due, and during the next attachment.
    rubWithoutLift(kTentacleSpot[1], 300.0f, 60.0f);
    ASSERT_TRUE(game()->isTickleBusy());
    const std::size_t soundsBefore = sounds().size();
    backgroundAndReturn();
    ASSERT_TRUE(runUntilRestored());
    harness_->runFor(2.5);
    Activity24* activity = game();
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->getTickledCount(), 0);
    EXPECT_FALSE(activity->isTickleBusy());
    EXPECT_FALSE(activity->isActivityPaused());
    EXPECT_EQ(activity->getStartTime(), Activity24::RESTORE_START_TIME);
    EXPECT_TRUE(activity->getBackground()->isVisible());
    EXPECT_FALSE(activity->getFeatherGrimble()->isSpriteVisible());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(activity->getTentacle(i).m_pTentacle->isSpriteVisible()) << i;
        EXPECT_FALSE(activity->getTentacle(i).m_pTentacle->playingAnimation()) << i;
        EXPECT_FALSE(activity->getTentacle(i).m_pSand->isSpriteVisible()) << i;
    }
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
    EXPECT_EQ(startedAfter(soundsBefore), std::vector<std::string>{})
        << "nothing plays again after the return";
    // It can be won from there.
    for (int t = 0; t < 4; ++t) {
        tickle(t);
        ASSERT_TRUE(runUntilNotBusy());
    }
    ASSERT_TRUE(harness_->runUntil([&] { return activity->isActivityFinished(); }, 4.0));
}

TEST_F(Activity24Test, ABackgroundDuringTheLeadInKeepsTheGameForTheEnd) {
    startByThumbnail(kThumbTickle);
    ASSERT_NE(game(), nullptr);
    harness_->runFor(2.0);
    backgroundAndReturn();
    ASSERT_TRUE(runUntilRestored());
    EXPECT_FALSE(game()->isActivityStarted());
    EXPECT_FALSE(game()->getBackground()->isVisible());
    if (player()->getPlayerState() != VIDEO_PLAYING) {
        controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    }
    ASSERT_TRUE(runUntilStarted(kTickleClipSeconds));
    harness_->stepFrames(2);
    EXPECT_EQ(musicFile(), Activity24::MUSIC_LOOP);
    tickle(2);
    EXPECT_EQ(game()->getTickledCount(), 1);
}

TEST_F(Activity24Test, ABackgroundInTheLastSecondCancelsTheFinish) {
    runToGame(kFlowTickle, true);
    for (int t = 0; t < 4; ++t) {
        tickle(t);
        ASSERT_TRUE(runUntilNotBusy());
    }
    ASSERT_TRUE(harness_->runUntil([&] { return starts(kSuccesses[3]).size() == 1u; }, 2.0));
    Activity24* activity = game();
    backgroundAndReturn();
    ASSERT_TRUE(runUntilRestored());
    harness_->runFor(3.0);
    EXPECT_EQ(current(), activity);
    EXPECT_FALSE(activity->isActivityFinished());
    EXPECT_EQ(activity->getTickledCount(), 0);
}

TEST_F(Activity24Test, StrayFingersAndMissingArtNeitherCrashNorStallTheGame) {
    // Without the attachment's sheet, the background and the castle.
    removeFile(Activity24::FEATHER_SHEET);
    removeFile(Activity24::BACKGROUND);
    removeFile(Activity24::CASTLE);
    removeFile("25 - tickle.wav");
    startByFlow(kFlowTickle);
    // Touches everywhere during the lead-in, with a second finger.
    fingerDown(7, 10.0f, 10.0f);
    harness_->touchDown(1279.0f, 719.0f);
    fingerMove(7, -500.0f, 99999.0f);
    harness_->touchMove(0.0f, 0.0f);
    fingerUp(7, 1e9f, -1e9f);
    harness_->touchUp(0.0f, 0.0f);
    harness_->stepFrames(2);
    ASSERT_TRUE(runUntilStarted(kTickleClipSeconds));
    harness_->stepFrames(2);
    Activity24* activity = game();
    EXPECT_EQ(activity->getCastle(), nullptr);

    // A second finger that comes and goes while the first rubs tentacle 0
    // ends that rub; the next one tickles.
    const engine::Vec2 a = screen(kTentacleSpot[0]);
    harness_->touchDown(a.x, a.y);
    fingerDown(9, 5.0f, 5.0f);
    harness_->stepFrames(1);
    fingerMove(9, 600.0f, 5.0f);
    fingerUp(9, 600.0f, 5.0f);
    harness_->stepFrames(1);
    moveOn(a, 300.0f, 60.0f, false);
    lift();
    EXPECT_FALSE(activity->getTentacle(0).m_bTickled);
    tickle(0);
    EXPECT_TRUE(activity->getTentacle(0).m_bTickled);
    ASSERT_TRUE(runUntilNotBusy()) << "the attachment without frames must not hold the game";
    for (int t = 1; t < 4; ++t) {
        tickle(t);
        ASSERT_TRUE(runUntilNotBusy());
    }
    ASSERT_TRUE(runUntilGone(activity, 15.0));
    // Gone: nothing of the game plays any more.
    const std::size_t soundsBefore = sounds().size();
    harness_->runFor(3.0);
    for (const std::string& file : startedAfter(soundsBefore)) {
        EXPECT_EQ(file.rfind("25 - ", 0), std::string::npos) << file;
    }
}

}  // namespace
