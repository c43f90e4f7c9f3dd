// The pixie-dust finale on the simulated host, through the real controller:
// the building by device class, the start once everything is built, the two
// sprinkles with Wenna's throw, the take-off and flight, the reminders, the
// trips to the background, and input or art that is not what it expects.

#include "anim/CCZAnimation.h"
#include "engine/core/ParticleSystem.h"
#include "tests/system/activities/touch/TickleDustSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using tickledust::kDustClipSeconds;
using tickledust::kFlowDust;
using tickledust::kThumbDust;

// Default touch point of a sprinkle, in the coordinates touchDown takes. The spot itself does not
// matter to the game: the flow test begins its first sprinkle at (300, 200).
constexpr float kX = 640.0f;
constexpr float kY = 360.0f;

// Drives the game by touches and reads its state back through getters. The usual order is
// runToGame, sprinkle, runUntilIdle, sprinkle; without the wait between them the second touch
// falls into Wenna's throw end and is ignored.
class Activity26Test : public tickledust::TickleDustScenario {
protected:
    [[nodiscard]] static Activity26* game() { return currentAs<Activity26>(); }

    // Has to return void, because gtest's ASSERT macros leave the enclosing function with a plain
    // return. The 12 seconds on top of the clip leave room for the building, which on newer
    // devices goes on at one step a second and can outlast the lead-in.
    void runToGame(bool byFlow = true) {
        if (byFlow) {
            startByFlow(kFlowDust);
        } else {
            startByThumbnail(kThumbDust);
        }
        ASSERT_NE(game(), nullptr);
        ASSERT_TRUE(runUntilStarted(kDustClipSeconds + 12.0));
        harness_->stepFrames(2);
    }
    // Down, `seconds` of moving, up.
    void sprinkle(double seconds, float x = kX, float y = kY) {
        // The frame after the press lets the game take the touch before the first move arrives.
        // The lift comes from drag, which is why no touchUp follows.
        harness_->touchDown(x, y);
        harness_->stepFrames(1);
        harness_->drag(x, y, x + 60.0f, y + 20.0f, seconds);
        harness_->stepFrames(1);
    }
    // isSprinkling stays true after the finger has left, until the end of Wenna's throw has
    // played, about one second. Gives false if the game is gone or still busy after 3 seconds.
    bool runUntilIdle() {
        return harness_->runUntil([] { return game() != nullptr && !game()->isSprinkling(); }, 3.0);
    }
    // All three conditions are needed: an animation can run while its sprite is hidden, or stay
    // visible on a frame after it has stopped.
    [[nodiscard]] static bool plays(CCZAnimation* a, int index) {
        return a->playingAnimation() && a->getCurrentAnimNo() == index && a->isSpriteVisible();
    }
};

TEST_F(Activity26Test, ReachedByTheFlowTwoSprinklesSendEverybodyFlyingAndTheNextStepFollows) {
    startByFlow(kFlowDust);
    Activity26* activity = game();
    ASSERT_NE(activity, nullptr);
    ASSERT_TRUE(runUntilStarted(kDustClipSeconds + 12.0));
    harness_->stepFrames(2);
    EXPECT_TRUE(logs_.contains("Activity26:: activity started"));
    EXPECT_TRUE(activity->getCommonBackground()->isVisible());
    EXPECT_EQ(musicFile(), Activity26::MUSIC_LOOP);
    EXPECT_EQ(starts(Activity26::VOICE_LINE).size(), 1u);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
    for (CCZAnimation* c : {activity->getWenna(), activity->getTorvo(), activity->getKrell(),
                            activity->getSnarvo(), activity->getPobin()}) {
        EXPECT_TRUE(plays(c, 0));
    }
    // The pair stays hidden until the take-off, when it replaces Snarvo and Pobin, whose own
    // sprites are hidden then.
    EXPECT_FALSE(activity->getFlyingPair()->isSpriteVisible());

    // The first sprinkle: the dust follows the finger while Wenna throws.
    harness_->touchDown(300.0f, 200.0f);
    harness_->stepFrames(1);
    EXPECT_TRUE(activity->isSprinkling());
    EXPECT_TRUE(activity->getPixieDust()->isVisible());
    EXPECT_TRUE(activity->getPixieDust()->isActive());
    EXPECT_EQ(activity->getPixieDust()->getPosition(), engine::Vec2(300.0f, 200.0f));
    EXPECT_TRUE(isLive(Activity26::DUST_LOOP));
    EXPECT_FALSE(isLive(Activity26::VOICE_LINE)) << "the voice line stops for the dust";
    EXPECT_TRUE(plays(activity->getWenna(), Activity26::WENNA_THROW));
    harness_->touchMove(420.0f, 260.0f);
    harness_->stepFrames(1);
    EXPECT_EQ(activity->getPixieDust()->getPosition(), engine::Vec2(420.0f, 260.0f));
    harness_->runFor(2.0);
    harness_->touchUp(420.0f, 260.0f);
    harness_->stepFrames(1);
    EXPECT_FALSE(activity->getPixieDust()->isActive());
    EXPECT_FALSE(isLive(Activity26::DUST_LOOP));
    // A sprinkle counts when the finger is lifted, not when it goes down, and her throw end starts
    // in the same frame.
    EXPECT_EQ(activity->getSprinkles(), 1);
    EXPECT_TRUE(plays(activity->getWenna(), Activity26::WENNA_THROW_END));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_FALSE(activity->getWenna()->playingAnimation()) << "she keeps the end of her throw";
    EXPECT_TRUE(plays(activity->getTorvo(), 0));

    // The second: the take-off when her throw has ended.
    sprinkle(0.5);
    EXPECT_EQ(activity->getSprinkles(), 2);
    // The start of the closing music marks the take-off. It comes only when the throw end is over,
    // about one second after the lift, so 2 seconds are enough.
    ASSERT_TRUE(harness_->runUntil([&] { return starts(Activity26::MUSIC_END).size() == 1u; }, 2.0));
    // Zero point for the flight times checked below.
    const double takeOff = harness_->time();
    harness_->stepFrames(1);
    EXPECT_NE(musicFile(), Activity26::MUSIC_LOOP) << "the music loop ends";
    EXPECT_TRUE(plays(activity->getWenna(), Activity26::WENNA_FLYING));
    EXPECT_TRUE(plays(activity->getTorvo(), Activity26::FLYING));
    EXPECT_TRUE(plays(activity->getKrell(), Activity26::FLYING));
    EXPECT_TRUE(plays(activity->getFlyingPair(), 0));
    EXPECT_FALSE(activity->getSnarvo()->isSpriteVisible());
    EXPECT_FALSE(activity->getPobin()->isSpriteVisible());
    // The flag stays set after the take-off and so keeps further touches out.
    EXPECT_TRUE(activity->isSprinkling());
    // No third sprinkle.
    sprinkle(0.3);
    EXPECT_EQ(activity->getSprinkles(), 2);
    // One start of the dust sound for each sprinkle that was accepted; the third touch added none.
    EXPECT_EQ(starts(Activity26::DUST_LOOP).size(), 2u);

    // The flight: everybody rises out of the picture in one second.
    const float startY = activity->getTorvo()->getSpritePosition().y;
    // Waits for the first frame in which Torvo has left his height, which is the beginning of the
    // rise and not of the flying animation.
    ASSERT_TRUE(
        harness_->runUntil([&] { return activity->getTorvo()->getSpritePosition().y > startY; }, 2.0));
    // The rise starts 29 frames of 0.05 s after the take-off, that is 1.45 s.
    EXPECT_NEAR(harness_->time() - takeOff, 29 * 0.05, 0.1);
    // The rise takes one second; the extra tenth lets it settle on its final height.
    harness_->runFor(1.1);
    // Design units become sprite positions by dividing by the content scale: with a scale of 2, a
    // rise of 100 units would be 50.
    const float s = engine::Director::getInstance()->getContentScaleFactor();
    for (CCZAnimation* c :
         {activity->getWenna(), activity->getTorvo(), activity->getKrell(), activity->getFlyingPair()}) {
        // Measured from Torvo's starting height for all four, so this also requires that they took
        // off from the same height.
        EXPECT_NEAR(c->getSpritePosition().y, startY + Activity26::FLIGHT_RISE / s, 0.5);
    }
    ASSERT_TRUE(harness_->runUntil([&] { return activity->isActivityFinished(); }, 3.0));
    // 1.45 s before the rise, 1 s of rising and 2 s more make 4.45 s after the take-off.
    EXPECT_NEAR(harness_->time() - takeOff, 29 * 0.05 + 1.0 + 2.0, 0.1);
    ASSERT_TRUE(runUntilGone(activity, 12.0));
    // The cast gives null if any other kind of activity is current, so the assertion below also
    // proves which step was built.
    auto* next = dynamic_cast<tickledust::StandInStep*>(current());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->flow(), 32);
    EXPECT_EQ(playHead()->getCurrentIndex(), 26);
}

TEST_F(Activity26Test, ReachedByItsThumbnailTwoSprinklesFinishTheGame) {
    startByThumbnail(kThumbDust);
    ASSERT_NE(game(), nullptr);
    ASSERT_TRUE(runUntilStarted(kDustClipSeconds + 12.0));
    harness_->stepFrames(2);
    sprinkle(0.2);
    ASSERT_TRUE(runUntilIdle());
    sprinkle(0.2);
    // Either state will do: the finished activity may already have made way for the next step when
    // the condition is looked at.
    ASSERT_TRUE(harness_->runUntil([] { return game() == nullptr || game()->isActivityFinished(); }, 8.0));
}

struct DeviceCase {
    const char* name;
    int apiLevel;
    bool oldDevice;
    bool builtAtOnce;
};
// Found by gtest through the argument's namespace; without it a failing case would be printed as
// raw bytes.
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class Activity26Building : public Activity26Test, public ::testing::WithParamInterface<DeviceCase> {
protected:
    // Turns the case into simulator settings, so the API level and device class hold from the
    // start and the test body only chooses what to expect.
    SimSettings settings() const override {
        SimSettings s;
        s.apiLevel = GetParam().apiLevel;
        s.oldDevice = GetParam().oldDevice;
        return s;
    }
};

TEST_P(Activity26Building, NewerDevicesBuildOneStepASecondAndTheGameWaitsForTheLast) {
    const DeviceCase& c = GetParam();
    // A lead-in shorter than the building.
    writeClip(EpisodeTable::stepForFlow(kFlowDust)->clip, 3.0);
    startByFlow(kFlowDust);
    Activity26* activity = game();
    ASSERT_NE(activity, nullptr);
    EXPECT_TRUE(logs_.contains("Activity26:: getAPI_LevelJni() " + std::to_string(c.apiLevel)));
    // On these devices every step has been done by the time startByFlow returns, so the game waits
    // for the clip alone.
    if (c.builtAtOnce) {
        EXPECT_TRUE(activity->areResourcesReady());
        EXPECT_EQ(activity->getLoadStep(), Activity26::LOAD_STEPS);
        ASSERT_TRUE(runUntilStarted(5.0));
        return;
    }
    EXPECT_FALSE(activity->areResourcesReady());
    // At most one step may be done this early; more would mean that the building is not spread
    // over time.
    EXPECT_LT(activity->getLoadStep(), 2);
    // The clip lasts 3 seconds here, so it ends while the building is still going on. That
    // separates the two conditions for the start: clip over and resources ready.
    ASSERT_TRUE(harness_->runUntil([] { return player()->getPlayerState() == VIDEO_COMPLETED; }, 5.0));
    harness_->runFor(1.0);
    EXPECT_FALSE(activity->isActivityStarted()) << "the lead-in is over, the building is not";
    EXPECT_FALSE(activity->getCommonBackground()->isVisible());
    // A touch before the start must be dropped, not kept for later.
    sprinkle(0.2);
    EXPECT_EQ(activity->getSprinkles(), 0);
    ASSERT_TRUE(runUntilStarted(10.0));
    EXPECT_EQ(activity->getLoadStep(), Activity26::LOAD_STEPS);
    EXPECT_TRUE(activity->areResourcesReady());
    // Two more seconds would bring two more steps if the timer were still running, and the count
    // would pass LOAD_STEPS.
    harness_->runFor(2.0);
    EXPECT_EQ(activity->getLoadStep(), Activity26::LOAD_STEPS) << "the timer has stopped";
}

// The cases sit on both sides of each limit: ordinary devices change from building at once to
// building in steps between levels 16 and 17, old ones between 20 and 21. The names go into the
// test names, so they have to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Devices, Activity26Building,
                         ::testing::Values(DeviceCase{"level16", 16, false, true},
                                           DeviceCase{"level17", 17, false, false},
                                           DeviceCase{"oldDeviceLevel20", 20, true, true},
                                           DeviceCase{"oldDeviceLevel21", 21, true, false}),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) { return info.param.name; });

TEST_F(Activity26Test, AShortSprinkleCutsTheThrowAndTheNextWaitsForItsEnd) {
    runToGame();
    Activity26* activity = game();
    harness_->touchDown(kX, kY);
    harness_->runFor(0.2);
    harness_->touchUp(kX, kY);
    harness_->stepFrames(1);
    EXPECT_TRUE(plays(activity->getWenna(), Activity26::WENNA_THROW_END)) << "the end starts at once";
    // Zero point for the length of the throw end, taken one frame after the lift.
    const double ended = harness_->time();
    // Half way through her throw end a new touch starts nothing.
    harness_->runFor(0.5);
    sprinkle(0.1);
    // The refused touch must leave no trace: it adds neither to the count nor to the starts of the
    // dust sound.
    EXPECT_EQ(activity->getSprinkles(), 1);
    EXPECT_EQ(starts(Activity26::DUST_LOOP).size(), 1u);
    ASSERT_TRUE(runUntilIdle());
    // The throw end lasts one second, and the refused touch must not have made it start again,
    // which would push this to about 1.5 s.
    EXPECT_NEAR(harness_->time() - ended, 1.0, 0.1);
    sprinkle(0.1);
    EXPECT_EQ(activity->getSprinkles(), 2);
}

TEST_F(Activity26Test, ASecondFingerNeitherStartsNorEndsASprinkle) {
    runToGame();
    Activity26* activity = game();
    harness_->touchDown(kX, kY);
    harness_->stepFrames(1);
    fingerDown(5, 100.0f, 100.0f);
    harness_->stepFrames(1);
    fingerMove(5, 900.0f, 600.0f);
    harness_->stepFrames(1);
    // The dust stays with the first finger although the second one has moved far away.
    EXPECT_EQ(activity->getPixieDust()->getPosition(), engine::Vec2(kX, kY));
    fingerUp(5, 900.0f, 600.0f);
    harness_->stepFrames(1);
    // A count of 0 shows that lifting the second finger was not taken for the end of the sprinkle;
    // only the first finger's lift below counts.
    EXPECT_EQ(activity->getSprinkles(), 0);
    EXPECT_TRUE(activity->getPixieDust()->isActive());
    EXPECT_EQ(starts(Activity26::DUST_LOOP).size(), 1u);
    harness_->touchUp(kX, kY);
    harness_->stepFrames(1);
    EXPECT_EQ(activity->getSprinkles(), 1);
}

TEST_F(Activity26Test, TheReminderSoundsAt17And34And51SecondsUntilTheSecondSprinkle) {
    runToGame();
    // The reminders are timed from the start of the voice line, which plays when the game begins.
    const double started = starts(Activity26::VOICE_LINE).front();
    // Long enough for the third reminder at 51 s and well short of a fourth at 68 s.
    harness_->runFor(52.0);
    const std::vector<double> reminders = starts(Activity26::REMINDER);
    ASSERT_EQ(reminders.size(), 3u);
    const double expected[] = {17.0, 34.0, 51.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(reminders[static_cast<std::size_t>(i)] - started, expected[i], 0.1) << i;
    }

    // After a return the count starts again; the second sprinkle ends it.
    backgroundAndReturn();
    ASSERT_TRUE(runUntilRestored());
    // The voice line plays again after the return, so its latest start is the new zero point.
    const double again = starts(Activity26::VOICE_LINE).back();
    sprinkle(0.1);
    ASSERT_TRUE(runUntilIdle());
    // Runs to 17.5 s after the restart, however long the sprinkle took: if 2 s have passed, 15.5 s
    // remain. That is just beyond the reminder due at 17 s.
    harness_->runFor(17.5 - (harness_->time() - again));
    EXPECT_EQ(starts(Activity26::REMINDER).size(), 4u) << "one sprinkle does not end the reminders";
    sprinkle(0.1);
    harness_->runFor(3.0);
    ASSERT_TRUE(harness_->runUntil([] { return game() == nullptr; }, 20.0));
    EXPECT_EQ(starts(Activity26::REMINDER).size(), 4u);
}

TEST_F(Activity26Test, ABackgroundDuringTheFlightStartsTheGameOver) {
    runToGame();
    Activity26* activity = game();
    sprinkle(0.1);
    ASSERT_TRUE(runUntilIdle());
    sprinkle(0.1);
    ASSERT_TRUE(harness_->runUntil([&] { return starts(Activity26::MUSIC_END).size() == 1u; }, 2.0));
    // The rise begins 1.45 s after the take-off, so at 1.8 s everybody is about a third of the way
    // up when the app leaves.
    harness_->runFor(1.8);
    backgroundAndReturn();
    ASSERT_TRUE(runUntilRestored());
    EXPECT_TRUE(logs_.contains("Activity26:: endActivity completed"));
    // The finish was due 4.45 s after the take-off, so about 2.65 s were left. Four seconds would
    // bring it to light if it had survived the return.
    harness_->runFor(4.0);
    ASSERT_EQ(current(), activity);
    EXPECT_FALSE(activity->isActivityFinished());
    EXPECT_EQ(activity->getSprinkles(), 0);
    EXPECT_FALSE(activity->isSprinkling());
    EXPECT_FALSE(activity->getFlyingPair()->isSpriteVisible());
    const float s = engine::Director::getInstance()->getContentScaleFactor();
    for (CCZAnimation* c : {activity->getWenna(), activity->getTorvo(), activity->getKrell(),
                            activity->getSnarvo(), activity->getPobin()}) {
        EXPECT_TRUE(plays(c, 0));
        // Their starting height is 240 design units; the interrupted rise must leave nothing
        // behind.
        EXPECT_NEAR(c->getSpritePosition().y, 240.0f / s, 0.01);
    }
    EXPECT_EQ(musicFile(), Activity26::MUSIC_LOOP);
    EXPECT_EQ(starts(Activity26::VOICE_LINE).size(), 2u);
    sprinkle(0.1);
    ASSERT_TRUE(runUntilIdle());
    sprinkle(0.1);
    ASSERT_TRUE(runUntilGone(activity, 8.0));
}

TEST_F(Activity26Test, ABackgroundWhileBuildingAndDuringASprinkleLeavesNothingSounding) {
    startByFlow(kFlowDust);
    Activity26* activity = game();
    harness_->runFor(2.0);
    backgroundAndReturn();
    ASSERT_TRUE(runUntilRestored());
    // The clip may come back paused, in which case the playhead has to resume it, or the lead-in
    // would not reach its end.
    if (player()->getPlayerState() != VIDEO_PLAYING) {
        controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    }
    ASSERT_TRUE(runUntilStarted(kDustClipSeconds + 12.0));
    EXPECT_EQ(activity->getLoadStep(), Activity26::LOAD_STEPS);
    harness_->stepFrames(2);
    harness_->touchDown(kX, kY);
    harness_->stepFrames(2);
    ASSERT_TRUE(isLive(Activity26::DUST_LOOP));
    // Calls background and foreground directly, where the other tests use backgroundAndReturn, to
    // look at the game while it is away and to lift the finger in the meantime.
    harness_->background();
    harness_->runFor(1.0);
    EXPECT_FALSE(isLive(Activity26::DUST_LOOP));
    EXPECT_FALSE(activity->getPixieDust()->isActive());
    // The finger leaves while the app is in the background. The sprinkle was already broken off,
    // so this lift must not count, as the 0 below shows.
    harness_->touchUp(kX, kY);
    harness_->foreground();
    harness_->runFor(ActivityController::RESUME_DELAY + 0.5);
    ASSERT_TRUE(runUntilRestored());
    EXPECT_EQ(activity->getSprinkles(), 0);
    EXPECT_FALSE(isLive(Activity26::DUST_LOOP));
    // A new press has to work, which it would not if the broken sprinkle had left the game busy.
    sprinkle(0.1);
    EXPECT_EQ(activity->getSprinkles(), 1);
}

TEST_F(Activity26Test, MissingArtAndDustNeitherCrashNorStallTheGame) {
    // Files are removed before the step is entered, because the art is loaded while the game is
    // being built.
    removeFile(Activity26::PARTICLES);
    removeFile(Activity26::WENNA_SHEET);
    removeFile(Activity26::FLYING_PAIR_SHEET);
    removeFile(Activity26::BACKGROUND);
    removeFile(Activity26::DUST_LOOP);
    startByFlow(kFlowDust);
    // Touches anywhere while it builds.
    harness_->touchDown(-50.0f, 5000.0f);
    fingerDown(3, 1e9f, -1e9f);
    harness_->stepFrames(1);
    fingerUp(3, 0.0f, 0.0f);
    harness_->touchUp(0.0f, 0.0f);
    Activity26* activity = game();
    ASSERT_NE(activity, nullptr);
    // Without the particle file there is no dust object at all, so both sprinkles below run with a
    // null one and still have to count.
    EXPECT_EQ(activity->getPixieDust(), nullptr);
    ASSERT_TRUE(runUntilStarted(kDustClipSeconds + 12.0));
    sprinkle(0.2);
    ASSERT_TRUE(runUntilIdle()) << "a throw without frames must not hold the game";
    sprinkle(0.2);
    ASSERT_TRUE(runUntilGone(activity, 10.0));
    // Only sounds started after this point are looked at; those of the finale itself are allowed.
    const std::size_t soundsBefore = sounds().size();
    harness_->runFor(3.0);
    for (const std::string& file : startedAfter(soundsBefore)) {
        // A search from the end that is limited to position 0 can match only at the start, so this
        // tests for the prefix of the game's files.
        EXPECT_EQ(file.rfind("27 - ", 0), std::string::npos) << file;
        EXPECT_NE(file, Activity26::REMINDER);
    }
}

}  // namespace
