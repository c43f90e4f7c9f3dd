// The three tilt games over a looping clip on the simulated host: the clip
// from 0 after the first half, the game 0.1 s in, the character following
// the tilt, the second line at 10 s, the end with the clip; background
// periods, bad input and missing art.

#include "activities/motion/TiltLoop.h"
#include "engine/app/Director.h"
#include "engine/core/Sprite.h"
#include "engine/event/Accelerometer.h"
#include "engine/event/EventAcceleration.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerAcceleration.h"
#include "engine/res/SpriteFrameCache.h"
#include "tests/system/activities/motion/TiltTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

using tilttest::Member;
using tilttest::members;
using tilttest::tiltViewOf;

// Every test below runs once per entry of members(). The Member parameter holds what differs
// between the games (clip, lines, sheets, flags), so the bodies branch on its flags instead of on
// class names. The one check tied to a class is the octopus check in the first test.
class TiltActivityTest : public tilttest::TiltScenario, public ::testing::WithParamInterface<Member> {};

TEST_P(TiltActivityTest, AfterTheFirstHalfTheClipPlaysFromZeroAndTheStepEndsWithIt) {
    const Member& m = GetParam();
    reachThroughFirstHalf(m);
    CActivity* step = current();
    // reachThroughFirstHalf returns as soon as the step is current, which is before the clip
    // reaches the game's start, so the game must not have begun yet.
    EXPECT_FALSE(step->hasActivityStarted());
    ASSERT_TRUE(runUntilStarted());
    // Baseline for the second line further down. That line is timed by the clip, which is already
    // about 0.1 s in here, so it is due roughly 9.9 s after this moment. The 0.2 s tolerance there
    // covers the difference.
    const double gameStart = harness_->time();
    EXPECT_LE(position(), 300) << "the clip plays from 0 and the game begins 0.1 s into it";
    EXPECT_EQ(starts(m.startLine).size(), 1u);
    EXPECT_EQ(std::filesystem::path(harness_->audio().musicFile()).filename().string(), m.musicLoop);
    // Stops the test on an empty list, because back() on an empty vector is undefined.
    ASSERT_FALSE(orientationCalls().empty());
    EXPECT_FALSE(orientationCalls().back()) << "the screen stops rotating while the child tilts";
    ASSERT_TRUE(harness_->runUntil(
        [] { return playHead()->getDisplayMode() == PlayHead::PLAYHEAD_MODE_HIDDEN; }, 1.0));

    const tilttest::TiltView view = tiltViewOf(step);
    ASSERT_NE(view.character, nullptr);
    EXPECT_TRUE(view.character->isSpriteVisible());
    EXPECT_TRUE(view.character->playingAnimation());
    EXPECT_EQ(view.character->getCurrentAnimNo(), TiltLoop::TILT_LEVEL);
    // The cast gives null for the other two games, so this block runs for Activity22_2 alone.
    if (auto* pirates = dynamic_cast<Activity22_2*>(step)) {
        CCZAnimation* octopus = pirates->getOctopus();
        ASSERT_NE(octopus, nullptr);
        EXPECT_TRUE(octopus->playingAnimation()) << "the octopus loops from the start of the game";
        // Drawn beneath the Krells: same parent and z-order, added first.
        const std::vector<engine::Node*>& children = octopus->getParent()->getChildren();
        const auto octopusAt = std::find(children.begin(), children.end(), octopus);
        const auto krellsAt = std::find(children.begin(), children.end(), view.character);
        EXPECT_EQ(octopus->getParent(), view.character->getParent());
        EXPECT_EQ(octopus->getLocalZOrder(), view.character->getLocalZOrder());
        // Vector iterators compare by position, so a smaller one means added earlier. The parent
        // check above is needed too: under different parents krellsAt would be end(), and this
        // comparison would pass without proving anything.
        EXPECT_LT(octopusAt, krellsAt);
    }

    // Held level the whole clip: the level pose throughout, the second line
    // once, past 10 s.
    bool alwaysLevel = true;
    // The condition is polled while the clip runs out. It compares the step pointer before looking
    // into the step, because a step that is no longer current must not be queried for its
    // character. The extra second leaves room for the switch at the clip's end.
    ASSERT_TRUE(harness_->runUntil(
        [&] {
            if (current() != step) {
                return true;
            }
            // Once false, the flag stays false, so a single poll in another pose fails the check
            // after the loop, even if the level pose returns later.
            alwaysLevel = alwaysLevel && tiltViewOf(step).direction == TiltLoop::TILT_LEVEL &&
                          tiltViewOf(step).character->getCurrentAnimNo() == TiltLoop::TILT_LEVEL;
            return false;
        },
        tilttest::kTiltClipSeconds + 1.0));
    EXPECT_TRUE(alwaysLevel);
    const std::vector<double> second = starts(m.secondLine);
    ASSERT_EQ(second.size(), 1u) << "polled every frame past 10 s, the line still plays once";
    EXPECT_NEAR(second[0] - gameStart, 10.0, 0.2);

    EXPECT_EQ(currentClass(), EpisodeTable::classNameForFlow(m.nextFlow));
    EXPECT_EQ(playHead()->getCurrentIndex(), m.marker);
    ASSERT_TRUE(harness_->runUntil(
        [] { return playHead()->getDisplayMode() == PlayHead::PLAYHEAD_MODE_COMPACT; }, 1.0));
    EXPECT_TRUE(orientationCalls().back()) << "the switch to the next step lets the screen rotate again";
}

// The frames of one animation of the current member's character, as the
// shared cache holds them while the activity lives.
std::set<const engine::SpriteFrame*> framesOf(const tilttest::Sheet& sheet) {
    // Frames are compared by pointer: the sprite shows the same objects the cache hands out, so
    // membership in this set tells which pose a shown frame belongs to.
    std::set<const engine::SpriteFrame*> frames;
    for (int n = 1; n <= sheet.frames; ++n) {
        char name[128];
        // Builds the names the way writeSheet numbers them, from 1 with three digits: the first
        // frame is the prefix followed by 001.png.
        std::snprintf(name, sizeof name, "%s%03d.png", sheet.prefix, n);
        frames.insert(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
    }
    // A name the cache doesn't hold comes back as null. Dropping it makes the result empty once a
    // sheet has been released, which the test on wild samples relies on.
    frames.erase(nullptr);
    return frames;
}

TEST_P(TiltActivityTest, TheCharacterTurnsWithTheLeanAndOnlyThatPoseRuns) {
    const Member& m = GetParam();
    // Goes straight to the step without its first half; no frame has run when this returns, so the
    // wait for the start comes next.
    startByFlow(m);
    ASSERT_TRUE(runUntilStarted());
    CActivity* step = current();
    CCZAnimation* character = tiltViewOf(step).character;
    ASSERT_NE(character, nullptr);

    // Each row asks for a pose other than the one before it, so each row must cause a switch,
    // including one straight from right to left. The rule is 5 times x beyond 1.0: -0.3 gives -1.5
    // and leans left, 0.21 gives 1.05 and leans right, 0.2 gives 1.0 and stays level.
    struct Lean {
        double x;
        int pose;
    };
    // 0.2 g is the limit and still level; the pose stays until a sample
    // asks for another.
    const Lean leans[] = {{-0.3, TiltLoop::TILT_LEFT},  {-0.2, TiltLoop::TILT_LEVEL},
                          {0.5, TiltLoop::TILT_RIGHT},  {0.2, TiltLoop::TILT_LEVEL},
                          {0.21, TiltLoop::TILT_RIGHT}, {-0.9, TiltLoop::TILT_LEFT},
                          {0.0, TiltLoop::TILT_LEVEL}};
    for (const Lean& lean : leans) {
        // A child holds the device: one sample a frame for a third of a
        // second, so the pose must not restart on every sample.
        std::set<const engine::SpriteFrame*> shown;
        for (int frame = 0; frame < 20; ++frame) {
            // The sample goes in before the frame is stepped, so even the first frame collected
            // must already belong to the new pose.
            harness_->tilt(lean.x, 0.0, -0.9);
            harness_->stepFrames(1);
            shown.insert(character->getSprite()->getSpriteFrame());
        }
        SCOPED_TRACE(testing::Message() << "x = " << lean.x);
        EXPECT_EQ(tiltViewOf(step).direction, lean.pose);
        EXPECT_EQ(character->getCurrentAnimNo(), lean.pose);
        EXPECT_TRUE(character->playingAnimation());
        // The running pose is one action on the sprite. A second one would be the previous pose
        // still changing frames underneath.
        EXPECT_EQ(character->getSprite()->getNumberOfRunningActions(), 1u) << "the pose before still runs";
        // The pose constant doubles as the index here: characterSheets lists the sheets in
        // animation order, level, left, right.
        const std::set<const engine::SpriteFrame*> pose = framesOf(m.characterSheets[lean.pose]);
        // The first frame was put up by the switch; every later one by the
        // pose's own animation, not a leftover of the one before.
        EXPECT_GT(shown.size(), 2u) << "the pose animates while the lean is held";
        // Checks all frames seen during the lean, not just the last, so a single stray frame from
        // the previous pose is caught.
        for (const engine::SpriteFrame* frame : shown) {
            EXPECT_EQ(pose.count(frame), 1u) << "a frame of another pose showed";
        }
    }
}

TEST_P(TiltActivityTest, ALeanInTheFirstTenthOfASecondCountsOnlyWhereSamplesAlwaysCount) {
    const Member& m = GetParam();
    startByFlow(m);
    CActivity* step = current();
    // One frame is far less than the 0.1 s before the game begins, so the sample below arrives
    // while the step exists but hasn't started.
    harness_->stepFrames(1);
    ASSERT_FALSE(step->hasActivityStarted());
    harness_->tilt(-0.5, 0.0, -0.9);
    CCZAnimation* character = tiltViewOf(step).character;
    // Activity12_2 is the member with this flag: it takes the lean at once and shows its
    // character. The other two must ignore the sample and keep the character hidden and still.
    if (m.tiltsAlways) {
        EXPECT_EQ(tiltViewOf(step).direction, TiltLoop::TILT_LEFT);
        EXPECT_TRUE(character->isSpriteVisible());
        EXPECT_TRUE(character->playingAnimation());
    } else {
        EXPECT_EQ(tiltViewOf(step).direction, TiltLoop::TILT_LEVEL);
        EXPECT_FALSE(character->isSpriteVisible());
        EXPECT_FALSE(character->playingAnimation());
    }

    // The game's start puts every member in the level pose, and only that
    // pose runs on, even after a lean that came before it.
    ASSERT_TRUE(runUntilStarted());
    // The last sample was a lean to the left and no new one has come, so level here can only come
    // from the start resetting the pose.
    EXPECT_EQ(tiltViewOf(step).direction, TiltLoop::TILT_LEVEL);
    EXPECT_EQ(character->getSprite()->getNumberOfRunningActions(), 1u) << "the early pose still runs";
    const std::set<const engine::SpriteFrame*> level = framesOf(m.characterSheets[TiltLoop::TILT_LEVEL]);
    for (int frame = 0; frame < 20; ++frame) {
        harness_->stepFrames(1);
        EXPECT_EQ(level.count(character->getSprite()->getSpriteFrame()), 1u) << "frame " << frame;
    }
}

TEST_P(TiltActivityTest, ABackgroundPeriodInTheGameStartsClipMusicAndBothLinesOver) {
    const Member& m = GetParam();
    startByFlow(m);
    CActivity* step = current();
    // 12 s is past the second line at 10 s but still inside the 14 s clip, so the line has played
    // once and the game is still running when the background comes.
    ASSERT_TRUE(harness_->runUntil([] { return position() > 12000; }, 13.0));
    ASSERT_EQ(starts(m.secondLine).size(), 1u);
    // Leans right first, so that the level pose read after background() proves a reset and isn't
    // just the pose the game already had.
    harness_->tilt(0.6, 0.0, -0.8);
    ASSERT_EQ(tiltViewOf(step).direction, TiltLoop::TILT_RIGHT);

    harness_->background();
    EXPECT_TRUE(liveSounds().empty()) << "the music and the lines stop with the game";
    EXPECT_TRUE(orientationCalls().back()) << "the screen may rotate while the game is away";
    EXPECT_FALSE(tiltViewOf(step).character->playingAnimation());
    EXPECT_EQ(tiltViewOf(step).direction, TiltLoop::TILT_LEVEL);
    harness_->runFor(1.0);
    // Remembers how many orientation calls exist, so that only those made after the return are
    // examined below.
    const std::size_t callsBeforeReturn = orientationCalls().size();
    harness_->foreground();

    // The cover stays three seconds; then the clip starts over and the game
    // begins anew a tenth of a second into it.
    ASSERT_TRUE(harness_->runUntil([step] { return !step->hasActivityStarted(); }, 4.0));
    const std::vector<bool> calls = orientationCalls();
    // The slice ends before the game begins anew. That matters because every member has stopped
    // rotation by the time its game has begun, while only those with beginStopsRotation do so
    // already at the restart; Activity22_2 does not.
    const std::vector<bool> atRestart(calls.begin() + static_cast<long>(callsBeforeReturn), calls.end());
    const bool stoppedAtRestart = std::find(atRestart.begin(), atRestart.end(), false) != atRestart.end();
    EXPECT_EQ(stoppedAtRestart, m.beginStopsRotation);
    ASSERT_TRUE(harness_->runUntil([step] { return step->hasActivityStarted(); }, 2.0));
    // The controller holds the update for a few frames after a restore, so
    // the game begins a little later into the new run than 0.1 s.
    const double restartClipSeconds = harness_->time() - position() / 1000.0;
    EXPECT_LT(position(), 1000) << "the clip starts over from its beginning";
    EXPECT_FALSE(orientationCalls().back());
    EXPECT_EQ(starts(m.musicLoop).size(), 2u);
    EXPECT_EQ(starts(m.startLine).size(), 2u);
    harness_->stepFrames(5);
    // starts() counts over the whole trace, so 1 is still the line from the first run. A game that
    // kept its old time would have played it again by now.
    EXPECT_EQ(starts(m.secondLine).size(), 1u) << "the second line waits for 10 s of the new run";
    EXPECT_TRUE(tiltViewOf(step).character->playingAnimation());
    EXPECT_EQ(tiltViewOf(step).character->getCurrentAnimNo(), TiltLoop::TILT_LEVEL);

    // The new run needs the full clip length again, because it started from the beginning.
    ASSERT_TRUE(runUntilGone(step, tilttest::kTiltClipSeconds + 1.0));
    const std::vector<double> second = starts(m.secondLine);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NEAR(second[1] - restartClipSeconds, 10.0, 0.1) << "10 s into the new run of the clip";
    EXPECT_EQ(currentClass(), EpisodeTable::classNameForFlow(m.nextFlow));
}

TEST_P(TiltActivityTest, ABackgroundPeriodBeforeTheGameIsRestoredLikeALeadIn) {
    const Member& m = GetParam();
    startByFlow(m);
    CActivity* step = current();
    // Two frames keep the clip short of the game's start, so the background period falls into the
    // lead-in, not the game.
    harness_->stepFrames(2);
    ASSERT_FALSE(step->hasActivityStarted());
    harness_->background();
    harness_->runFor(0.5);
    harness_->foreground();
    ASSERT_TRUE(harness_->runUntil([] { return !controller()->view().restore.resumeInProgress; }, 5.0));
    // Position after the restore. A clip that played on would be about 1000 ms further after the
    // second that follows, so an equal value proves it is paused.
    const int heldAt = position();
    harness_->runFor(1.0);
    EXPECT_EQ(position(), heldAt) << "the clip waits for the child to resume it from the playhead";
    // The held position must not lie past the game's start, or resuming would skip part of the
    // lead-in.
    EXPECT_LE(heldAt, TiltLoop::GAME_START_MS);
    EXPECT_FALSE(step->hasActivityStarted());
    EXPECT_TRUE(starts(m.startLine).empty());

    controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    ASSERT_TRUE(runUntilStarted());
    EXPECT_EQ(starts(m.startLine).size(), 1u);
    // The resumed game must react to samples again, not merely be marked as started.
    harness_->tilt(-0.5, 0.0, -0.8);
    EXPECT_EQ(tiltViewOf(step).direction, TiltLoop::TILT_LEFT);
    ASSERT_TRUE(runUntilGone(step, tilttest::kTiltClipSeconds + 1.0));
    EXPECT_EQ(currentClass(), EpisodeTable::classNameForFlow(m.nextFlow));
}

TEST_P(TiltActivityTest, KilledInTheBackgroundTheStepComesBackThroughItsFirstHalf) {
    const Member& m = GetParam();
    reachThroughFirstHalf(m);
    ASSERT_TRUE(runUntilStarted());
    // Two seconds into the game, so the process is killed inside the second half and not during
    // its lead-in.
    harness_->runFor(2.0);
    harness_->background();
    harness_->kill();

    // The stored step is restored by its thumbnail, which opens the first
    // half, paused under the playhead; the game follows it again from 0.
    ASSERT_TRUE(harness_->launchEpisode());
    // After a kill the controller may not exist yet, so it is tested before current() is asked.
    // Nothing fetched from the earlier process may be used from here on; step is fetched afresh
    // below.
    ASSERT_TRUE(harness_->runUntil([] { return controller() != nullptr && current() != nullptr; }, 1.0));
    ASSERT_TRUE(harness_->runUntil([] { return !controller()->view().restore.resumeInProgress; }, 6.0));
    EXPECT_EQ(currentClass(), m.firstHalfClass);
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    ASSERT_TRUE(harness_->runUntil([&] { return currentClass() == m.className; }, 20.0));
    CActivity* step = current();
    ASSERT_TRUE(runUntilStarted());
    EXPECT_LE(position(), 300);
    // The trace spans both launches: one start line from before the kill and one from the new run.
    EXPECT_EQ(starts(m.startLine).size(), 2u);
    ASSERT_TRUE(runUntilGone(step, tilttest::kTiltClipSeconds + 1.0));
    EXPECT_EQ(currentClass(), EpisodeTable::classNameForFlow(m.nextFlow));
}

// The device is asked to sample only while a game wants the samples: the
// engine hands each one on to every listener, not just the game's.
TEST_P(TiltActivityTest, SamplingStopsWhileTheGameIsAwayAndOnceItEnds) {
    const Member& m = GetParam();
    // Counts the samples that reach a listener which belongs to the test and not to the game, so
    // it shows what the engine delivers whatever the game does with it.
    int heard = 0;
    engine::EventListenerAcceleration* ear =
        engine::EventListenerAcceleration::create([&](engine::Acceleration*, engine::Event*) { ++heard; });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(ear, 1);
    // Sends one sample and reports whether it was delivered. The count is compared before and
    // after, so earlier samples don't matter.
    const auto sampled = [&] {
        const int before = heard;
        harness_->tilt(0.5, 0.0, -0.8);
        return heard > before;
    };
    startByFlow(m);
    CActivity* step = current();
    ASSERT_TRUE(runUntilStarted());
    EXPECT_TRUE(sampled());

    harness_->background();
    // Checks both the switch and its effect: the accelerometer is off, and a sample sent now
    // reaches nobody.
    EXPECT_FALSE(engine::Accelerometer::getInstance()->isEnabled());
    EXPECT_FALSE(sampled());
    harness_->runFor(1.0);
    harness_->foreground();
    ASSERT_TRUE(harness_->runUntil([step] { return !step->hasActivityStarted(); }, 4.0));
    ASSERT_TRUE(harness_->runUntil([step] { return step->hasActivityStarted(); }, 2.0));
    EXPECT_TRUE(sampled()) << "the restarted game samples again";

    ASSERT_TRUE(runUntilGone(step, tilttest::kTiltClipSeconds + 1.0));
    EXPECT_FALSE(engine::Accelerometer::getInstance()->isEnabled()) << "off when the game finishes";
    EXPECT_FALSE(sampled());
    // The finished step lingers until the next clip shows frames. Sampling is checked before and
    // after it goes, so its teardown must not switch the device on again.
    ASSERT_TRUE(harness_->runUntil([] { return !controller()->view().previousScreenPending; }, 2.0));
    EXPECT_FALSE(engine::Accelerometer::getInstance()->isEnabled()) << "and after it is gone";
    EXPECT_FALSE(sampled());
    // The listener's callback refers to the local counter, so it has to be removed before the test
    // returns.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(ear);
}

TEST_P(TiltActivityTest, TouchesAndWildSamplesChangeNothingButThePoseAndNothingOutlivesTheStep) {
    const Member& m = GetParam();
    startByFlow(m);
    CActivity* step = current();
    ASSERT_TRUE(runUntilStarted());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Not-a-number, infinities, values that overflow when multiplied by 5, and a number too small
    // to matter. For example, 5 times 1e308 exceeds the range of a double and becomes infinity,
    // which still has to give a valid pose.
    const double samples[][3] = {{nan, nan, nan},        {inf, -inf, inf}, {-inf, 0, 0},
                                 {1e308, 1e308, -1e308}, {-1e-320, 0, 0},  {nan, 2.0, 2.0}};
    for (int round = 0; round < 20; ++round) {
        for (const auto& sample : samples) {
            harness_->tilt(sample[0], sample[1], sample[2]);
            const int pose = tiltViewOf(step).direction;
            EXPECT_TRUE(pose >= TiltLoop::TILT_LEVEL && pose <= TiltLoop::TILT_RIGHT);
        }
        // Spreads the taps over the 1280 by 720 screen. Round 19 gives x = 1273 and y = 779 % 720
        // = 59, and the second finger mirrors it at 7, 661.
        const float x = static_cast<float>(round * 67 % 1280);
        const float y = static_cast<float>(round * 41 % 720);
        harness_->tap(x, y);
        // A second finger while the first is down.
        harness_->touchDown(x, y);
        // The second finger goes straight to the dispatcher with an id of its own, so it overlaps
        // the harness's touch instead of replacing it.
        engine::Director::getInstance()->getEventDispatcher()->handleTouchBegan(7, 1280.0f - x, 720.0f - y);
        harness_->stepFrames(2);
        engine::Director::getInstance()->getEventDispatcher()->handleTouchEnded(7, 1280.0f - x, 720.0f - y);
        harness_->touchUp(x, y);
    }
    harness_->tilt(nan, 0, 0);
    EXPECT_EQ(tiltViewOf(step).direction, TiltLoop::TILT_LEVEL)
        << "a sample that is no number reads as level";
    EXPECT_TRUE(step->hasActivityStarted());
    EXPECT_EQ(starts(m.startLine).size(), 1u);

    ASSERT_TRUE(runUntilGone(step, tilttest::kTiltClipSeconds + 1.0));
    // The old step goes once the next clip shows frames.
    ASSERT_TRUE(harness_->runUntil([] { return !controller()->view().previousScreenPending; }, 2.0));
    EXPECT_TRUE(liveSounds().empty());
    // Taken after the step is gone, so any sound record added by the leans that follow would come
    // from something that outlived it.
    const std::size_t soundRecords = harness_->trace().recordsOf("sound").size();
    harness_->tilt(-0.8, 0, 0);
    harness_->tilt(0.8, 0, 0);
    harness_->runFor(1.0);
    EXPECT_EQ(harness_->trace().recordsOf("sound").size(), soundRecords)
        << "nothing sounds once the step is gone";
    // The frames must have left the shared cache together with the step; framesOf gives an empty
    // set only if none of the sheet's names is found.
    for (const tilttest::Sheet& sheet : m.characterSheets) {
        EXPECT_TRUE(framesOf(sheet).empty()) << sheet.plist << " left in the shared cache";
    }
}

TEST_P(TiltActivityTest, WithoutSheetsSoundsOrBackgroundTheStepStillPlaysAndEnds) {
    const Member& m = GetParam();
    // The files have to go before startByFlow, which launches the app and builds the step. The
    // clip stays, because the step ends with it.
    for (const tilttest::Sheet& sheet : m.characterSheets) {
        removeFile(sheet.plist);
    }
    for (const tilttest::Sheet& sheet : m.otherSheets) {
        removeFile(sheet.plist);
    }
    removeFile(m.musicLoop);
    removeFile(m.startLine);
    removeFile(m.secondLine);
    removeFile(CActivity::COMMON_BACKGROUND);
    startByFlow(m);
    CActivity* step = current();
    ASSERT_TRUE(runUntilStarted());
    harness_->tilt(-0.5, 0, 0);
    // Only the direction is checked, since without sheets there are no frames to look at. The pose
    // must follow the samples all the same.
    EXPECT_EQ(tiltViewOf(step).direction, TiltLoop::TILT_LEFT);
    harness_->tilt(0.5, 0, 0);
    EXPECT_EQ(tiltViewOf(step).direction, TiltLoop::TILT_RIGHT);
    ASSERT_TRUE(runUntilGone(step, tilttest::kTiltClipSeconds + 1.0));
    EXPECT_EQ(currentClass(), EpisodeTable::classNameForFlow(m.nextFlow));
    EXPECT_EQ(playHead()->getCurrentIndex(), m.marker);
}

// The class name becomes the test's suffix. GoogleTest accepts only letters, digits and
// underscores there, which these names satisfy.
INSTANTIATE_TEST_SUITE_P(Family, TiltActivityTest, ::testing::ValuesIn(members()),
                         [](const auto& info) { return std::string(info.param.className); });

}  // namespace
