// The buzz game on the simulated host, through the real controller: the
// timed game from the end of the lead-in to the hand-over, the steering and
// the turns, the two ways out, the restore rules, and input or art that is
// not what the game expects.

#include "engine/event/Accelerometer.h"
#include "engine/event/EventDispatcher.h"
#include "engine/res/SpriteFrameCache.h"
#include "tests/system/activities/motion/BuzzTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using buzztest::BuzzFactory;
using buzztest::SoundRecord;

// Both values go in as leans in the sample table. No landing point can be worked out from them, so
// the axis that gets one must be listed there as not moving.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// One frame of slack on timings measured from the trace.
constexpr double kFrame = RunHarness::FRAME_SECONDS + 1e-6;
// The turn animation: 12 frames of 0.05 s.
constexpr double kTurnSeconds = Activity10::POBBIN_TURN_FRAMES * Activity10::FRAME_SECONDS;

// The static helpers look the game up through game() at each call, which is a cast of the current
// step and gives null once another step is current. Use them while the buzz game is current; tests
// that run past the hand-over keep their own pointer and from then on hand it over or compare it.
class Activity10Test : public buzztest::BuzzScenario {
protected:
    // Pobbin and his turn are two separate sprites. Outside a turn the first one shows, during a
    // turn the second, so the tests check both sides of each swap.
    [[nodiscard]] static bool pobbinShown() { return game()->getPobbin()->isSpriteVisible(); }
    [[nodiscard]] static bool turnShown() { return game()->getPobbinTurn()->isSpriteVisible(); }
    [[nodiscard]] static bool pobbinFlipped() { return game()->getPobbin()->getSprite()->isFlippedX(); }
    static void placePobbin(const engine::Vec2& at) { game()->getPobbin()->setSpritePosition(at); }
    // The turn sprite shows the given frame of its sheet.
    [[nodiscard]] static bool turnShowsFrame(int number) {
        // Frame names are the prefix plus a two-digit number, the same pattern writeSheet() uses,
        // so number 1 ends in "01.png" and number 12 in "12.png".
        char name[64];
        std::snprintf(name, sizeof name, "%s%02d.png", Activity10::POBBIN_TURN_PREFIX, number);
        const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(name);
        // A frame missing from the cache counts as not shown, so a sheet that failed to load gives
        // a failed check instead of a null access.
        return frame != nullptr && game()->getPobbinTurn()->getSprite()->isFrameDisplayed(frame);
    }
    // Leans left from just right of the middle until he turns about.
    void turnLeft() {
        // The lean of 0.5 g is worth 3.5 design points at 7 points per g, so he goes from 2 points
        // right of the middle to 1.5 points left of it. That single sample both crosses the middle
        // and heads left, which is what sets off a turn.
        placePobbin(design(Activity10::MIDDLE_X + 2.0f, 300.0f));
        harness_->tilt(-0.5, 0.0, -0.9);
        // ASSERT macros return from the function they stand in, so this helper has to stay void.
        // It also needs the tilt to be enabled already, hence runToTilt() before it in the tests.
        ASSERT_TRUE(game()->isTurning());
    }
    // Gives the trace time of the first delete record for the class. Trace times are not negative,
    // so -1 means "not deleted yet" and callers can poll with >= 0.0.
    [[nodiscard]] double deleteTime(const std::string& className) const {
        for (const TraceRecord& record : harness_->trace().recordsOf("activity")) {
            if (record.field("op")->textOr("") == "delete" &&
                record.field("class")->textOr("") == className) {
                return record.t;
            }
        }
        return -1.0;
    }
    // Sounds of the game that started at or after `t`.
    [[nodiscard]] int gameSoundsFrom(double t) const {
        int count = 0;
        for (const SoundRecord& sound : sounds()) {
            // Only records that start a sound count. Other operations after `t`, such as stopping
            // a sound, are not a sign that the game is still active.
            if (sound.t < t || (sound.op != "play" && sound.op != "loop" && sound.op != "music")) {
                continue;
            }
            for (const char* file : {Activity10::MUSIC_LOOP, Activity10::INTRO, Activity10::VOICE_LINE,
                                     Activity10::BUZZ_2, Activity10::BUZZ_3, Activity10::BUZZ_4}) {
                count += sound.file == file ? 1 : 0;
            }
        }
        return count;
    }
};

// Follows one untouched run from the flow to the deletion of the step. Three times are noted on
// the way, at the start, the exit and the finish, and the later checks measure against them or
// against the voice line.
TEST_F(Activity10Test, ReachedByTheFlowTheGameRunsItsTimeLeavesByTheMiddleAndHandsOnToStep13) {
    startByFlow();
    Activity10* activity = game();
    EXPECT_FALSE(activity->getCommonBackground()->isVisible());
    const engine::Vec2 waiting = pobbinAt();
    EXPECT_EQ(waiting, design(Activity10::POBBIN_START_X, Activity10::POBBIN_START_Y));
    EXPECT_TRUE(pobbinFlipped());
    // A full lean on both axes would show at once if the game listened, because a sample acts
    // inside tilt() without a frame being stepped.
    harness_->tilt(-1.0, 1.0, 0.0);
    EXPECT_EQ(pobbinAt(), waiting) << "no steering during the lead-in";

    ASSERT_TRUE(runUntilStarted());
    // Zero point for the entry flight, the instructions and the voice line below.
    const double start = harness_->time();
    EXPECT_TRUE(activity->getCommonBackground()->isVisible());
    EXPECT_TRUE(pobbinShown());
    EXPECT_TRUE(activity->getInstructions()->isSpriteVisible());
    EXPECT_TRUE(activity->getGrimbleBody()->playingAnimation());
    EXPECT_TRUE(activity->getGrimbleHead()->playingAnimation());
    // The tick runs from set-up, so the first may come in the very frame
    // the game starts.
    EXPECT_GE(activity->getCountdown(), Activity10::GAME_SECONDS - 1);
    // Calling back() on an empty vector is undefined, so the test has to stop here if no
    // orientation call was made.
    ASSERT_FALSE(orientationCalls().empty());
    EXPECT_FALSE(orientationCalls().back()) << "the screen must not turn while the child tilts";
    EXPECT_EQ(std::filesystem::path(harness_->audio().musicFile()).filename().string(),
              Activity10::MUSIC_LOOP);
    // One start so far; the test that goes to the background expects a second one after its
    // restart.
    EXPECT_EQ(starts(Activity10::INTRO).size(), 1u);
    ASSERT_TRUE(harness_->runUntil(
        [] { return playHead()->getDisplayMode() == PlayHead::PLAYHEAD_MODE_HIDDEN; }, 1.0));

    // The entry flight: right, then up, and only then the tilt steers.
    harness_->runUntil([&] { return harness_->time() - start >= Activity10::ENTRY_STEP_SECONDS; }, 1.0);
    // The loop stops on the first frame at or after the end of the first leg. By then he may have
    // flown a little of the upward leg, so y gets a much wider tolerance than x.
    EXPECT_NEAR(pobbinAt().x, design(Activity10::ENTRY_X, 0.0f).x, 0.5f);
    EXPECT_NEAR(pobbinAt().y, design(0.0f, Activity10::POBBIN_START_Y).y, 6.0f);
    EXPECT_FALSE(activity->isTiltEnabled());
    ASSERT_TRUE(harness_->runUntil([] { return game()->isTiltEnabled(); }, 1.0));
    EXPECT_NEAR(harness_->time() - start, 2 * Activity10::ENTRY_STEP_SECONDS, kFrame);
    EXPECT_EQ(pobbinAt(), design(Activity10::ENTRY_X, Activity10::ENTRY_Y));
    EXPECT_TRUE(activity->getPobbin()->playingAnimation());

    ASSERT_TRUE(harness_->runUntil([] { return !game()->getInstructions()->isSpriteVisible(); }, 6.0));
    // The instructions stay for a whole number of loops, so their time is loops times frames times
    // the 0.05 s each frame lasts.
    EXPECT_NEAR(harness_->time() - start,
                Activity10::INSTRUCTION_LOOPS * Activity10::INSTRUCTIONS_FRAMES * Activity10::FRAME_SECONDS,
                kFrame);

    // The exit, untouched: he still has the look he came in with, so he flies
    // to the middle, turns about there and leaves in half a second.
    ASSERT_TRUE(harness_->runUntil([] { return game()->getCountdown() == Activity10::EXIT_AT; }, 20.0));
    const double exit = harness_->time();
    EXPECT_FALSE(activity->getPobbin()->playingAnimation());
    ASSERT_TRUE(harness_->runUntil([] { return game()->isTurning(); }, 1.0));
    // The turn begins when the flight to the middle ends, so the start of the turn also gives the
    // length of that flight.
    EXPECT_NEAR(harness_->time() - exit, Activity10::TO_MIDDLE_SECONDS, kFrame);
    EXPECT_EQ(pobbinAt().x, activity->middleX());
    EXPECT_FALSE(pobbinShown());
    EXPECT_TRUE(turnShown());
    EXPECT_TRUE(turnShowsFrame(Activity10::POBBIN_TURN_FRAMES)) << "the way out turns in reverse";
    // The turn sprite takes over his height, otherwise he would jump up or down at the swap.
    EXPECT_EQ(activity->getPobbinTurn()->getSpritePosition().y, pobbinAt().y);
    ASSERT_TRUE(harness_->runUntil([] { return pobbinShown(); }, 1.0));
    EXPECT_FALSE(turnShown());
    EXPECT_FALSE(pobbinFlipped());
    EXPECT_EQ(activity->getFacing(), Activity10::FACING_UNFLIPPED);
    // The flag outlives the animation here. During play it drops when the turn is over, but on the
    // way out it stays set and keeps samples from moving him.
    EXPECT_TRUE(activity->isTurning()) << "tilt no longer moves him on his way out";
    const engine::Vec2 leaving = pobbinAt();
    harness_->tilt(0.0, 1.0, 0.0);
    EXPECT_EQ(pobbinAt(), leaving);
    harness_->runFor(Activity10::FLY_OUT_SECONDS + kFrame);
    // An exact comparison works because the extra frame lets the flight finish, and a finished
    // flight rests on its target.
    EXPECT_EQ(pobbinAt().x, design(Activity10::OUTSIDE_X, 0.0f).x);

    // The countdown's lines, one second tick apart, and the finish at 22 s.
    ASSERT_TRUE(runUntilGone(activity, 3.0));
    const double finish = harness_->time();
    ASSERT_EQ(starts(Activity10::VOICE_LINE).size(), 1u);
    const double voice = starts(Activity10::VOICE_LINE)[0];
    // The tick is already running when the game starts, so the first one comes somewhere within
    // the first second. The voice line belongs to the fourth tick, which therefore falls between 3
    // and 4 seconds after the start.
    EXPECT_GE(voice - start, 3.0 - kFrame);
    EXPECT_LE(voice - start, 4.0 + kFrame);
    // Offsets are taken from the voice line and not from the start, which removes the unknown part
    // of the first second. With the voice line at 18 seconds left, the other three come at 13, 9
    // and 6 seconds left.
    const struct {
        const char* file;
        double after;
    } lines[] = {{Activity10::BUZZ_2, 5.0}, {Activity10::BUZZ_3, 9.0}, {Activity10::BUZZ_4, 12.0}};
    for (const auto& line : lines) {
        ASSERT_EQ(starts(line.file).size(), 1u) << line.file;
        EXPECT_NEAR(starts(line.file)[0] - voice, line.after, kFrame) << line.file;
    }
    // 18 seconds left minus 16 puts the exit at 2 seconds left, and the finish follows 18 seconds
    // after the voice line, at zero.
    EXPECT_NEAR(exit - voice, 16.0, kFrame);
    // The finish is seen through the change of step, so it gets a second frame of slack.
    EXPECT_NEAR(finish - voice, 18.0, 2 * kFrame);

    // The factory logs what the controller asks it to build. The buzz game is flow step 12, so the
    // last request must be the one after it.
    EXPECT_EQ(BuzzFactory::last->requests.back(), "flow 13");
    EXPECT_EQ(playHead()->getCurrentIndex(), 10);
    harness_->runFor(1.0);
    EXPECT_EQ(playHead()->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);

    // Gone for good: nothing of the game sounds or hears the tilt any more.
    ASSERT_TRUE(harness_->runUntil([this] { return deleteTime("Activity10") >= 0.0; }, 5.0));
    // Sounds are counted from the deletion and not from the hand-over, since the game object still
    // exists for a while after the next step has become current.
    const double gone = deleteTime("Activity10");
    harness_->tilt(1.0, 1.0, 0.0);
    harness_->runFor(2.0);
    EXPECT_EQ(gameSoundsFrom(gone), 0);
    for (const std::string& file : liveSounds()) {
        // rfind() with position 0 can match only at the very beginning, so this tests for a
        // prefix. A name with the same text further on would pass.
        EXPECT_EQ(file.rfind("10 - ", 0), std::string::npos) << file << " still sounds";
    }
}

// What a sample does to Pobbin, placed somewhere on the right half with the
// look he came in with (so no sample here may turn him).
struct SampleCase {
    // Becomes part of the test's name, so it must be unique in the table and hold nothing but
    // letters and digits.
    const char* name;
    // Where he stands, in design points; the edges are named by their
    // distance from the rectangle in points of the background's space.
    enum class Spot { RIGHT_HALF, RIGHT_EDGE, TOP_EDGE, LEFT_EDGE, BOTTOM_EDGE, MIDDLE_RIGHT } spot;
    // The leans are in g. The third axis is not part of the table; the test sends the same value
    // for it in each row.
    double x;
    double y;
    // False means that the coordinate stays exactly as it was, not that it is clamped to the edge.
    // It must be false for infinite and not-a-number leans, because the expected position is
    // computed from the lean whenever this is true.
    bool movesX;
    bool movesY;
    // Follows from the sideways lean alone and is expected even when the step itself is refused:
    // 0.25 g at the right edge still reads as a lean to the right.
    int direction;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// SampleCase. Failures then print the row's name instead of its raw bytes.
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

const SampleCase kSampleCases[] = {
    {"NearlyLevelStillMoves", SampleCase::Spot::RIGHT_HALF, 0.1, -0.1, true, true, Activity10::TILT_NONE},
    {"TheDeadZoneEdgeIsLevel", SampleCase::Spot::RIGHT_HALF, -1.0 / 7.0, 0.0, true, true,
     Activity10::TILT_NONE},
    {"RightOnTheRightHalfFacingRightNeverTurns", SampleCase::Spot::RIGHT_HALF, 0.5, 0.2, true, true,
     Activity10::TILT_RIGHT},
    // 0.25 g lands exactly on the edge: x is refused whole, y judged alone.
    {"LandingOnTheRightEdgeIsRefused", SampleCase::Spot::RIGHT_EDGE, 0.25, 0.2, false, true,
     Activity10::TILT_RIGHT},
    {"LandingOnTheTopEdgeIsRefused", SampleCase::Spot::TOP_EDGE, 0.25, 0.25, true, false,
     Activity10::TILT_RIGHT},
    // Past the left edge he would be on the left half: a refused step must
    // not turn him either.
    {"PastTheLeftEdgeIsRefusedAndDoesNotTurn", SampleCase::Spot::LEFT_EDGE, -0.5, 0.0, false, true,
     Activity10::TILT_LEFT},
    {"PastTheBottomEdgeIsRefused", SampleCase::Spot::BOTTOM_EDGE, 0.0, -0.5, true, false,
     Activity10::TILT_NONE},
    {"NearlyLevelAcrossTheMiddleNeverTurns", SampleCase::Spot::MIDDLE_RIGHT, -0.14, 0.0, true, true,
     Activity10::TILT_NONE},
    {"HugeLeansAreRefused", SampleCase::Spot::RIGHT_HALF, 1e9, -1e9, false, false, Activity10::TILT_RIGHT},
    {"InfiniteLeansAreRefused", SampleCase::Spot::RIGHT_HALF, -kInf, kInf, false, false,
     Activity10::TILT_LEFT},
    {"NotANumberIsRefusedAxisByAxis", SampleCase::Spot::RIGHT_HALF, kNaN, 0.2, false, true,
     Activity10::TILT_NONE},
    {"NotANumberUpwardsKeepsTheSideways", SampleCase::Spot::RIGHT_HALF, 0.2, kNaN, true, false,
     Activity10::TILT_RIGHT},
};

class Activity10SampleTest : public Activity10Test, public ::testing::WithParamInterface<SampleCase> {};

// Each row gets a run of its own: reach the steering, put him at the spot, send one sample and
// compare the two axes separately.
TEST_P(Activity10SampleTest, ASampleMovesByItsGainWithinTheRectangleOnly) {
    const SampleCase& c = GetParam();
    startByThumbnail();
    runToTilt();
    Activity10* activity = game();
    const float s = scale();
    engine::Vec2 from = design(600.0f, 300.0f);
    // A case changes one coordinate and leaves the other at the centre spot, so a refusal can be
    // traced to a single edge. The limits are already in the background's space and must not go
    // through design() again.
    switch (c.spot) {
        case SampleCase::Spot::RIGHT_HALF:
            break;
        case SampleCase::Spot::RIGHT_EDGE:
            // 0.25 g times 7 points per g is 1.75 design points, exactly the distance left to the
            // edge.
            from.x = activity->getMaxX() - 1.75f / s;
            break;
        case SampleCase::Spot::TOP_EDGE:
            // The upward gain is 5 points per g, so 0.25 g covers the 1.25 design points that are
            // left.
            from.y = activity->getMaxY() - 1.25f / s;
            break;
        case SampleCase::Spot::LEFT_EDGE:
            from.x = activity->getMinX() + 1.0f;
            break;
        case SampleCase::Spot::BOTTOM_EDGE:
            from.y = activity->getMinY() + 1.0f;
            break;
        case SampleCase::Spot::MIDDLE_RIGHT:
            // The row's lean of -0.14 g is a step of 0.98 design points. At a scale of 1 that
            // takes him from 0.5 right of the middle to 0.48 left of it, yet a level sample must
            // not turn him.
            from.x = activity->middleX() + 0.5f;
            break;
    }
    // Has to come after runToTilt(), because the entry flight sets his position until the tilt is
    // enabled.
    placePobbin(from);
    harness_->tilt(c.x, c.y, -0.9);

    const engine::Vec2 to = pobbinAt();
    if (c.movesX) {
        // The gain gives design points, placed over the scale factor.
        EXPECT_FLOAT_EQ(to.x, from.x + static_cast<float>(c.x * Activity10::GAIN_X) / s);
    } else {
        // Exact equality on purpose: a refused axis is left alone, with no rounding to allow for.
        EXPECT_EQ(to.x, from.x);
    }
    if (c.movesY) {
        EXPECT_FLOAT_EQ(to.y, from.y + static_cast<float>(c.y * Activity10::GAIN_Y) / s);
    } else {
        EXPECT_EQ(to.y, from.y);
    }
    EXPECT_EQ(activity->getTiltDirection(), c.direction);
    EXPECT_FALSE(activity->isTurning());
    EXPECT_TRUE(pobbinShown());
    // He came in flipped, and no row may change that, whichever way it leans.
    EXPECT_EQ(activity->getFacing(), Activity10::FACING_FLIPPED);
    // The rectangle comes from his sprite: 150 points of the sheet.
    EXPECT_FLOAT_EQ(activity->getMinX(), 75.0f / s);
    // Half of the 150 points is 75, the margin that keeps the whole sprite inside the movement
    // height.
    EXPECT_FLOAT_EQ(activity->getMaxY(), (Activity10::MOVE_HEIGHT - 75.0f) / s);
}

INSTANTIATE_TEST_SUITE_P(Samples, Activity10SampleTest, ::testing::ValuesIn(kSampleCases),
                         [](const ::testing::TestParamInfo<SampleCase>& info) { return info.param.name; });

// Goes through the combinations of heading, half and look in turn. A turn needs all three: he
// leans one way, the step ends on that half, and he still has the look of the other direction.
TEST_F(Activity10Test, HeTurnsAboutOnlyWhenHeCrossesTheMiddleHeadingTheOtherWay) {
    startByThumbnail();
    runToTilt();
    Activity10* activity = game();

    // Heading left across the middle with the look of the right-hand side.
    placePobbin(design(Activity10::MIDDLE_X + 2.0f, 300.0f));
    // 0.2 g is 1.4 points, which leaves him 0.6 points right of the middle. The next lean of 0.5 g
    // takes off another 3.5 and puts him 2.9 points left of it.
    harness_->tilt(-0.2, 0.0, -0.9);
    EXPECT_FALSE(activity->isTurning()) << "still right of the middle";
    harness_->tilt(-0.5, 0.1, -0.9);
    ASSERT_TRUE(activity->isTurning());
    const engine::Vec2 turnedAt = pobbinAt();
    EXPECT_LT(turnedAt.x, activity->middleX());
    EXPECT_EQ(activity->getFacing(), Activity10::FACING_UNFLIPPED);
    EXPECT_FALSE(pobbinShown());
    EXPECT_TRUE(turnShown());
    EXPECT_TRUE(turnShowsFrame(Activity10::POBBIN_TURN_FRAMES)) << "a turn to the left plays in reverse";
    // The turn is drawn on the middle line itself, while his own sprite keeps the spot slightly
    // past it where the sample left him.
    EXPECT_EQ(activity->getPobbinTurn()->getSpritePosition(), engine::Vec2(activity->middleX(), turnedAt.y));
    EXPECT_TRUE(logs_.contains("Activity10 :: direction left position left"));

    // While he turns, samples are ignored.
    harness_->tilt(1.0, 1.0, -0.9);
    EXPECT_EQ(pobbinAt(), turnedAt);
    const double turnStart = harness_->time();
    ASSERT_TRUE(harness_->runUntil([] { return !game()->isTurning(); }, 1.0));
    // 12 frames of 0.05 s make 0.6 seconds. Both the start and the end are seen at frame steps,
    // hence two frames of slack.
    EXPECT_NEAR(harness_->time() - turnStart, kTurnSeconds, 2 * kFrame);
    EXPECT_TRUE(pobbinShown());
    EXPECT_FALSE(turnShown());
    EXPECT_FALSE(pobbinFlipped());
    EXPECT_EQ(pobbinAt(), turnedAt) << "he comes back where the turn was shown";

    // Further left, and back right while still on the left half: no turn.
    harness_->tilt(-0.5, 0.0, -0.9);
    // The two leans cancel out, so he is back about 2.9 points left of the middle, heading right
    // but on the left half. The assertion below makes sure of that before the missing turn means
    // anything.
    harness_->tilt(0.5, 0.0, -0.9);
    ASSERT_LT(pobbinAt().x, activity->middleX());
    EXPECT_FALSE(activity->isTurning());

    // Back across the middle heading right: a forward turn.
    placePobbin(design(Activity10::MIDDLE_X - 2.0f, 260.0f));
    // From 2 points left of the middle the step of 3.5 points ends 1.5 points right of it.
    harness_->tilt(0.5, 0.0, -0.9);
    ASSERT_TRUE(activity->isTurning());
    EXPECT_EQ(activity->getFacing(), Activity10::FACING_FLIPPED);
    EXPECT_TRUE(turnShowsFrame(1)) << "a turn to the right plays forward";
    EXPECT_TRUE(logs_.contains("Activity10 :: direction right position right"));
    ASSERT_TRUE(harness_->runUntil([] { return !game()->isTurning(); }, 1.0));
    EXPECT_TRUE(pobbinFlipped());

    // Right again on the right half: he already has that look.
    harness_->tilt(0.5, 0.0, -0.9);
    harness_->tilt(0.5, 0.0, -0.9);
    EXPECT_FALSE(activity->isTurning());
}

// After a turn to the left he already has the look for leaving on that side, so the exit needs no
// flight to the middle and no second turn.
TEST_F(Activity10Test, WithTheOtherLookAtTheExitHeGlidesOutSlowlyAndTheStepStillEndsAt22Seconds) {
    startByThumbnail();
    runToTilt();
    Activity10* activity = game();
    turnLeft();
    ASSERT_TRUE(harness_->runUntil([] { return !game()->isTurning(); }, 1.0));
    ASSERT_EQ(activity->getFacing(), Activity10::FACING_UNFLIPPED);

    ASSERT_TRUE(harness_->runUntil([] { return game()->getCountdown() == Activity10::EXIT_AT; }, 20.0));
    const double exit = harness_->time();
    const engine::Vec2 from = pobbinAt();
    harness_->runFor(Activity10::GLIDE_OUT_SECONDS / 2.0);
    // The glide runs at a steady speed, so after half its time he is halfway between where he was
    // and the outside point. The tolerance covers the frame in which it is sampled.
    EXPECT_NEAR(pobbinAt().x, (from.x + design(Activity10::OUTSIDE_X, 0.0f).x) / 2.0f, 6.0f);
    EXPECT_FALSE(activity->isTurning());
    EXPECT_TRUE(pobbinShown());
    harness_->runUntil([&] { return harness_->time() - exit >= Activity10::GLIDE_OUT_SECONDS + kFrame; },
                       2.0);
    EXPECT_EQ(pobbinAt(), engine::Vec2(design(Activity10::OUTSIDE_X, 0.0f).x, from.y));
    // The glide takes 1.6 seconds of the 2 that are left, so he is already outside while the step
    // is still running. The finish comes from the countdown, not from the end of the glide.
    EXPECT_FALSE(activity->isActivityFinished());

    ASSERT_TRUE(runUntilGone(activity, 1.5));
    EXPECT_NEAR(harness_->time() - exit, 2.0, 2 * kFrame);
    EXPECT_EQ(BuzzFactory::last->requests.back(), "flow 13");
}

// The parameter says whether he is turned to the left before the exit begins.
class Activity10ExitTest : public Activity10Test, public ::testing::WithParamInterface<bool> {};

// With the right-hand look he flies to the middle and turns; with the other
// he glides out. Either way the exit is his own, whatever the child does.
TEST_P(Activity10ExitTest, NoLeanMovesHimOnceTheExitBegins) {
    startByThumbnail();
    runToTilt();
    Activity10* activity = game();
    if (GetParam()) {
        turnLeft();
        // The turn has to be over first; the test is about the exit starting from a settled look.
        ASSERT_TRUE(harness_->runUntil([] { return !game()->isTurning(); }, 1.0));
    }
    ASSERT_TRUE(harness_->runUntil([] { return game()->getCountdown() == Activity10::EXIT_AT; }, 20.0));
    EXPECT_FALSE(activity->isTiltEnabled());
    // The height is the value to watch. The exit moves him sideways by itself, but neither way out
    // changes y, so any change would come from the upward lean.
    const float y = pobbinAt().y;
    // 110 frames: past the longer exit (1.6 s), short of the finish at 2 s.
    for (int frame = 0; frame < 110; ++frame) {
        // Hard leans each way, and up.
        harness_->tilt(frame % 2 == 0 ? -0.8 : 0.8, 0.6, -0.5);
        // Checked before the frame is stepped, since a sample that got through would move him at
        // once.
        ASSERT_EQ(pobbinAt().y, y) << "frame " << frame;
        harness_->stepFrames(1);
    }
    EXPECT_EQ(pobbinAt().x, design(Activity10::OUTSIDE_X, 0.0f).x) << "out on the left";
    // Holds for both looks: one run turns during the exit, the other turned before it.
    EXPECT_EQ(activity->getFacing(), Activity10::FACING_UNFLIPPED);
}

INSTANTIATE_TEST_SUITE_P(Looks, Activity10ExitTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "LeftHandLook" : "RightHandLook";
                         });

// The lead-in lasts 4 seconds here, so going away after 2 lands in the middle of it, before
// anything of the timed game has begun.
TEST_F(Activity10Test, ABackgroundDuringTheLeadInGoesBackToItsStartAndTheGameWaitsForItsEnd) {
    startByFlow();
    harness_->runFor(2.0);
    backgroundAndReturn();
    ASSERT_TRUE(harness_->runUntil([] { return !controller()->view().restore.resumeInProgress; }, 5.0));
    EXPECT_FALSE(game()->isActivityStarted());
    EXPECT_LT(position(), 200) << "start time 0 caps the restore at the clip's start";
    EXPECT_FALSE(game()->getCommonBackground()->isVisible());
    EXPECT_EQ(pobbinAt(), design(Activity10::POBBIN_START_X, Activity10::POBBIN_START_Y));

    // The restore leaves the clip waiting at its start; it is this resume that sets it playing and
    // lets the game come.
    controller()->doActionPlayHead(PlayHead::PLAYHEAD_RESUME);
    ASSERT_TRUE(runUntilPlaying());
    runToTilt();
    EXPECT_GE(game()->getCountdown(), Activity10::GAME_SECONDS - 1) << "the game's time starts with the game";
    // One start shows that the interrupted lead-in had not set off the music early.
    EXPECT_EQ(starts(Activity10::MUSIC_LOOP).size(), 1u);
    EXPECT_EQ(pobbinAt(), design(Activity10::ENTRY_X, Activity10::ENTRY_Y));
}

TEST_F(Activity10Test, ABackgroundDuringATurnStopsEverythingAndTheReturnRestartsTheFull22Seconds) {
    startByThumbnail();
    runToTilt();
    // The voice line comes at most 4 seconds after the start, so it has been heard once before the
    // interruption. The count of two further down relies on this.
    harness_->runFor(6.0);
    turnLeft();
    Activity10* activity = game();

    harness_->background();
    // Gives the pause two frames to take effect before the state is read.
    harness_->stepFrames(2);
    EXPECT_TRUE(activity->isActivityPaused());
    EXPECT_TRUE(orientationCalls().back()) << "the screen may turn again";
    EXPECT_TRUE(liveSounds().empty());
    EXPECT_TRUE(harness_->audio().musicFile().empty());
    // -1 stands for no countdown running, which is different from a countdown that has reached 0.
    EXPECT_EQ(activity->getCountdown(), -1);
    EXPECT_FALSE(activity->isTiltEnabled());
    EXPECT_FALSE(activity->isTurning());
    EXPECT_FALSE(turnShown()) << "a turn cut short must not stay on the screen";
    EXPECT_FALSE(activity->getInstructions()->isSpriteVisible());
    // turnLeft() had already changed the look, so this shows that the pause puts back the state he
    // enters with and does not merely stop the turn.
    EXPECT_EQ(activity->getFacing(), Activity10::FACING_FLIPPED);
    EXPECT_EQ(activity->getTiltDirection(), Activity10::TILT_NONE);
    EXPECT_TRUE(pobbinFlipped());
    EXPECT_EQ(pobbinAt(), design(Activity10::POBBIN_START_X, Activity10::POBBIN_START_Y));
    // A lean while the game is away must not shift him, or the entry flight after the return would
    // begin from the wrong place.
    harness_->tilt(-1.0, 1.0, -0.9);
    harness_->runFor(1.0);
    EXPECT_EQ(pobbinAt(), design(Activity10::POBBIN_START_X, Activity10::POBBIN_START_Y));
    EXPECT_EQ(activity->getCountdown(), -1);

    harness_->foreground();
    ASSERT_TRUE(harness_->runUntil([] { return game()->getCountdown() == Activity10::GAME_SECONDS; },
                                   ActivityController::RESUME_DELAY + 0.5));
    // Taken when the countdown shows its full value, so the remaining time is measured from the
    // restart and owes nothing to the first run.
    const double restart = harness_->time();
    EXPECT_FALSE(activity->isActivityPaused());
    EXPECT_FALSE(orientationCalls().back());
    EXPECT_EQ(starts(Activity10::MUSIC_LOOP).size(), 2u);
    EXPECT_EQ(starts(Activity10::INTRO).size(), 2u);
    EXPECT_TRUE(pobbinShown());
    EXPECT_FALSE(turnShown());
    EXPECT_TRUE(activity->getInstructions()->isSpriteVisible());
    EXPECT_TRUE(activity->getGrimbleBody()->playingAnimation());
    EXPECT_FALSE(activity->isTiltEnabled()) << "the entry flight comes first";
    ASSERT_TRUE(harness_->runUntil([] { return game()->isTiltEnabled(); }, 1.5));
    EXPECT_EQ(pobbinAt(), design(Activity10::ENTRY_X, Activity10::ENTRY_Y));

    ASSERT_TRUE(runUntilGone(activity, Activity10::GAME_SECONDS + 1.0));
    // The first tick may come up to a second early relative to the restart, so the run lasts
    // between 21 and 22 seconds.
    EXPECT_GT(harness_->time() - restart, Activity10::GAME_SECONDS - 1.0);
    EXPECT_LE(harness_->time() - restart, Activity10::GAME_SECONDS + 2 * kFrame);
    EXPECT_EQ(starts(Activity10::VOICE_LINE).size(), 2u) << "the lines come again in the second run";
    EXPECT_EQ(BuzzFactory::last->requests.back(), "flow 13");
}

TEST_F(Activity10Test, SamplingStopsWhileTheGameIsAwayAndOnceItEnds) {
    startByThumbnail();
    runToTilt();
    Activity10* activity = game();
    engine::Accelerometer* sensor = engine::Accelerometer::getInstance();
    EXPECT_TRUE(sensor->isEnabled());
    harness_->background();
    // Read right after background() with no frame stepped, so sampling must stop within that call.
    EXPECT_FALSE(sensor->isEnabled());
    harness_->runFor(1.0);
    harness_->foreground();
    // The pause cover goes away when the restore is complete; before that the sensor's state would
    // say nothing about the restarted game.
    ASSERT_TRUE(harness_->runUntil([] { return controller()->view().restore.pauseCover == nullptr; }, 6.0));
    EXPECT_TRUE(sensor->isEnabled()) << "the restarted game samples again";
    ASSERT_TRUE(harness_->runUntil([] { return game()->isActivityFinished(); }, 25.0));
    EXPECT_FALSE(sensor->isEnabled()) << "off when the game finishes";
    ASSERT_TRUE(runUntilGone(activity, 1.0));
    // Waits until the old screen has been let go as well, so that its removal is shown not to
    // switch the sensor back on.
    ASSERT_TRUE(harness_->runUntil([] { return !controller()->view().previousScreenPending; }, 3.0));
    EXPECT_FALSE(sensor->isEnabled());
}

TEST_F(Activity10Test, TouchesAndFingersAnywhereChangeNothing) {
    startByFlow();
    const struct {
        // The last spot lies outside the screen, to check that such a touch does no harm either.
        float x;
        float y;
    } spots[] = {{0.0f, 0.0f}, {640.0f, 360.0f}, {1279.0f, 719.0f}, {-50.0f, 900.0f}};
    auto touchEverywhere = [&] {
        for (const auto& spot : spots) {
            harness_->tap(spot.x, spot.y);
        }
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        // Two fingers are down at once and the first is lifted last, so the touches overlap
        // instead of arriving as tidy pairs.
        dispatcher->handleTouchBegan(1, 100.0f, 100.0f);
        dispatcher->handleTouchBegan(2, 900.0f, 500.0f);
        harness_->stepFrames(1);
        dispatcher->handleTouchMoved(1, 300.0f, 200.0f);
        dispatcher->handleTouchEnded(2, 900.0f, 500.0f);
        dispatcher->handleTouchEnded(1, 300.0f, 200.0f);
    };
    touchEverywhere();
    ASSERT_TRUE(runUntilStarted());
    touchEverywhere();
    runToTilt();
    // Read after the entry flight. Any earlier, the flight itself would move him during the frame
    // that touchEverywhere() steps.
    const engine::Vec2 at = pobbinAt();
    touchEverywhere();
    EXPECT_EQ(pobbinAt(), at);
    EXPECT_FALSE(game()->isTurning());
    Activity10* activity = game();
    ASSERT_TRUE(runUntilGone(activity, Activity10::GAME_SECONDS + 1.0));
    EXPECT_EQ(BuzzFactory::last->requests.back(), "flow 13");
}

struct MissingCase {
    const char* name;
    // File names to delete from the run directory before the game starts. They are constants of
    // the game, so a renamed file is followed here.
    std::vector<const char*> files;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class Activity10MissingArtTest : public Activity10Test, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(Activity10MissingArtTest, TheGameStillSteersTurnsAndEnds) {
    // The files must go before the game is reached, since it would otherwise have loaded them
    // already.
    for (const char* file : GetParam().files) {
        removeFile(file);
    }
    startByThumbnail();
    runToTilt();
    Activity10* activity = game();
    // The movement rectangle is worked out from Pobbin's sprite. Without his sheet it must still
    // have some width, or each step would be refused and he could not be steered.
    EXPECT_LT(activity->getMinX(), activity->getMaxX());
    placePobbin(design(Activity10::MIDDLE_X + 2.0f, 300.0f));
    harness_->tilt(-0.5, 0.2, -0.9);
    // Reads the look and not the turn's frame, because turnShowsFrame() is false whenever the
    // sheet is gone.
    EXPECT_EQ(activity->getFacing(), Activity10::FACING_UNFLIPPED) << "he turned about";
    ASSERT_TRUE(harness_->runUntil([] { return !game()->isTurning(); }, 1.0));
    const engine::Vec2 turned = pobbinAt();
    harness_->tilt(-0.5, 0.0, -0.9);
    EXPECT_LT(pobbinAt().x, turned.x) << "the tilt still steers him after the turn";
    ASSERT_TRUE(runUntilGone(activity, Activity10::GAME_SECONDS + 1.0));
    EXPECT_EQ(BuzzFactory::last->requests.back(), "flow 13");
}

// Each row takes away one kind of file as a group: the sprites that move, the scenery, and the
// sounds.
const MissingCase kMissingCases[] = {
    {"PobbinSheets", {Activity10::POBBIN_SHEET, Activity10::POBBIN_TURN_SHEET}},
    {"BackgroundAndCaptain",
     {Activity10::BACKGROUND, Activity10::GRIMBLE_BODY_SHEET, Activity10::GRIMBLE_HEAD_SHEET,
      Activity10::INSTRUCTIONS_SHEET}},
    {"Sounds", {Activity10::MUSIC_LOOP, Activity10::INTRO, Activity10::VOICE_LINE, Activity10::BUZZ_2}},
};

INSTANTIATE_TEST_SUITE_P(Missing, Activity10MissingArtTest, ::testing::ValuesIn(kMissingCases),
                         [](const ::testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

// Leaves through the bar in the middle of a turn, when the animation, the countdown and the music
// are all under way.
TEST_F(Activity10Test, AJumpAwayDuringATurnDeletesTheGameAndNothingOfItRunsOn) {
    startByThumbnail();
    runToTilt();
    Activity10* activity = game();
    turnLeft();
    // Marker first, then the action, the same order the bar uses. Index 10 counts from zero and so
    // leads to thumbnail 11, as the last check shows.
    playHead()->setCurrentActivity(10);
    controller()->doActionPlayHead(10);
    // From here on the pointer is only compared, not followed, as the game may be deleted at any
    // frame.
    EXPECT_NE(current(), activity);
    ASSERT_TRUE(harness_->runUntil([this] { return deleteTime("Activity10") >= 0.0; }, 3.0));
    const double gone = deleteTime("Activity10");
    harness_->tilt(-1.0, -1.0, -0.9);
    // As long as a full game, so that a line or a finish left over from the countdown would have
    // had time to show up.
    harness_->runFor(Activity10::GAME_SECONDS);
    EXPECT_EQ(gameSoundsFrom(gone), 0);
    EXPECT_EQ(BuzzFactory::last->requests.back(), "thumb 11");
}

}  // namespace
