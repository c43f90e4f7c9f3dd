/*
 * Plays sprite-sheet animations on CCZAnimation nodes and checks the frame shown, the cursor, the
 * playing flag and the moment of the call-back. Each test builds an object under parent_, starts a
 * play, steps the scene with frames(n) at 60 frames a second, and compares frame numbers with a
 * tolerance of one. The node owns a single sprite on which all its animations run, and most calls
 * act on that sprite and leave the node's own position alone. The last tests cover missing art,
 * where a counted play must still call back, but on a later frame.
 */
#include "anim/CCZAnimation.h"
#include "engine/action/Animate.h"
#include "engine/action/CallFunc.h"
#include "engine/action/MoveBy.h"
#include "engine/action/Sequence.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/res/Animation.h"
#include "engine/res/AnimationFrame.h"
#include "tests/system/anim/AnimTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// Sheet "hero.plist": "hero_01.png" ... "hero_10.png" (walk, 8x6) and
// "jump_1.png" ... "jump_4.png".
class CCZAnimationTest : public animtest::AnimSceneTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, since writing the sheet relies on what it prepares.
        AnimSceneTest::SetUp();
        std::vector<std::string> all = names("hero_%02d.png", 1, 10);
        for (const std::string& name : names("jump_%d.png", 1, 4)) {
            all.push_back(name);
        }
        writeSheet("hero.plist", all);
    }

    // Walk: 10 frames at 0.1 s, animation 0.
    CCZAnimation* makeHero(Vec2 position = Vec2(100, 50)) {
        // There is no matching delete or release in the tests: the constructor adds the object to
        // parent_, which then owns it. The trailing arguments are 10 frames, digit code 1, first
        // frame 1 and 0.1 s per frame.
        return new CCZAnimation(parent_, "hero.plist", position, "hero_", 10, 1, 1, 0.1f);
    }

    // A call-back action that records the frame it ran on and, through
    // `probe`, what the object looked like then.
    engine::CallFunc* recorder(std::function<void()> probe = {}) {
        // The probe is copied into the action, so it outlives this call. Locals that a probe
        // captures by reference must still exist when the scene is stepped.
        return engine::CallFunc::create([this, probe] {
            calls_.push_back(frameNo());
            if (probe) {
                probe();
            }
        });
    }

    [[nodiscard]] static bool shows(CCZAnimation* object, const std::string& name) {
        // Looks the expected frame up by name, so it works only while the sheet is loaded. A test
        // that unloads the sheet has to compare with a saved frame pointer instead.
        return object->getSprite()->isFrameDisplayed(frame(name));
    }

    std::vector<unsigned long> calls_;
};

// --- building ---------------------------------------------------------------

TEST_F(CCZAnimationTest, DigitCodePicksTheZeroPadding) {
    struct Case {
        int digitCode;
        const char* expected;
    };
    // Codes 1 to 4 pad to one digit more than the code, so code 3 turns 7 into 0007. The other
    // codes tried here, 0 and 9, leave the number unpadded.
    const Case cases[] = {{1, "n_07.png"},    {2, "n_007.png"}, {3, "n_0007.png"},
                          {4, "n_00007.png"}, {0, "n_7.png"},   {9, "n_7.png"}};
    // All the candidate names exist in one sheet, so a wrong padding would show a different real
    // frame and not just an empty sprite.
    writeSheet("numbers.plist", {"n_07.png", "n_007.png", "n_0007.png", "n_00007.png", "n_7.png"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digitCode);
        auto* object = new CCZAnimation(parent_, "numbers.plist", Vec2(), "n_", 1, c.digitCode, 7, 0.1f);
        ASSERT_NE(object->getSprite(), nullptr);
        EXPECT_TRUE(shows(object, c.expected));
    }
    EXPECT_TRUE(missing_.empty());
}

TEST_F(CCZAnimationTest, ConstructorTakesFirstFrameBeforeDelayAndAddAnimationTheOtherWay) {
    // Frames 3 and 4 at 0.25 s: the constructor reads (first frame, delay).
    auto* object =
        new CCZAnimation(parent_, std::vector<std::string>{"hero.plist"}, Vec2(), "hero_", 2, 1, 3, 0.25f);
    // Frames 2 to 4 at 0.5 s: addAnimation reads (delay, first frame).
    object->addAnimation("jump_", 3, 0, 0.5f, 2);

    const engine::Animation* first = object->getAnimation(0)->getAnimation();
    ASSERT_EQ(first->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(first->getDelayPerUnit(), 0.25f);
    // Adding the second animation did not touch the picture: the sprite still shows the first
    // frame of animation 0.
    EXPECT_TRUE(shows(object, "hero_03.png"));

    const engine::Animation* second = object->getAnimation(1)->getAnimation();
    ASSERT_EQ(second->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(second->getDelayPerUnit(), 0.5f);
    // There is no setCurrentAnimation() before this, so adding an animation also selects it. Index
    // 2 is valid only there, since animation 0 has two frames; counted from first frame 2 it is
    // jump_4.
    object->moveToFrame(2);
    EXPECT_TRUE(shows(object, "jump_4.png"));
    EXPECT_EQ(object->getAnimationCount(), 2);
}

TEST_F(CCZAnimationTest, SpriteIsMadeOnceHiddenAtThePositionFromAnimationZero) {
    auto* object = new CCZAnimation(parent_, "hero.plist", Vec2(30, 40));
    // This constructor takes no frames, so there is no sprite until the first addAnimation().
    EXPECT_EQ(object->getSprite(), nullptr);
    EXPECT_EQ(object->getParent(), parent_);

    object->addAnimation("hero_", 10, 1, 0.1f, 1);
    engine::Sprite* sprite = object->getSprite();
    ASSERT_NE(sprite, nullptr);
    // A second animation reuses the sprite, so pointers and settings that a caller holds stay
    // good, and the picture is still hero_01.
    object->addAnimation("jump_", 4, 0, 0.1f, 1);
    EXPECT_EQ(object->getSprite(), sprite);
    EXPECT_EQ(object->getChildrenCount(), 1u);
    EXPECT_EQ(sprite->getParent(), object);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getPosition(), Vec2(30, 40));
    EXPECT_TRUE(shows(object, "hero_01.png"));
    EXPECT_EQ(object->getSpriteSize(), engine::Size(8, 6));
}

TEST_F(CCZAnimationTest, TheParentIsTheOnlyOwner) {
    auto* object = makeHero();
    // Until the pool is emptied it may still hold a reference of its own. Afterwards the count of
    // 1 is the parent's, so removing the object from its parent destroys it.
    engine::AutoreleasePool::current().clear();
    EXPECT_EQ(object->getReferenceCount(), 1u);
    EXPECT_EQ(object->getParent(), parent_);
}

// --- playing ----------------------------------------------------------------

TEST_F(CCZAnimationTest, RunForEverNeverCompletesUntilStopped) {
    auto* object = makeHero();
    object->run(-1, 0, recorder());
    EXPECT_TRUE(object->isSpriteVisible());
    // 600 frames are 10 s, or ten full loops of the 1 s walk, without a single call-back.
    frames(600);
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(object->playingAnimation());
    EXPECT_EQ(object->getSprite()->getNumberOfRunningActions(), 1u);

    object->stop();
    EXPECT_FALSE(object->playingAnimation());
    EXPECT_EQ(object->getSprite()->getNumberOfRunningActions(), 0u);
    // stop() ends the actions but does not hide the sprite.
    EXPECT_TRUE(object->isSpriteVisible());
}

TEST_F(CCZAnimationTest, CountedRunCompletesOnceAfterItsLoopsWithTheCursorOnTheLastFrame) {
    auto* object = makeHero();
    const unsigned long start = frameNo();
    bool playingInCallback = true;
    int cursorInCallback = -1;
    // The probe reads the object from inside the call-back, to show that the flag is cleared and
    // the cursor set before the owner hears of the end. An owner may therefore start the next play
    // right there.
    object->run(2, 0, recorder([&] {
                    playingInCallback = object->playingAnimation();
                    cursorInCallback = object->getCurrentFrameNo();
                }));
    EXPECT_TRUE(object->playingAnimation());
    EXPECT_TRUE(object->isSpriteVisible());
    EXPECT_TRUE(shows(object, "hero_01.png"));

    // Far longer than the 120 frames needed, so a second call-back would be counted too.
    frames(300);
    ASSERT_EQ(calls_.size(), 1u);
    // 2 loops x 10 frames x 0.1 s = 2 s = 120 frames, give or take one.
    EXPECT_NEAR(static_cast<double>(calls_[0] - start), 120.0, 1.0);
    EXPECT_FALSE(playingInCallback);
    EXPECT_EQ(cursorInCallback, 9);
    EXPECT_TRUE(object->isLastFrame());
    EXPECT_TRUE(shows(object, "hero_10.png"));
}

TEST_F(CCZAnimationTest, PlaysWithAnIndexOutOfRangeDoNothing) {
    auto* object = makeHero();
    object->addAnimation("jump_", 4, 0, 0.1f, 1);
    object->addAnimation("hero_", 3, 1, 0.1f, 1);
    // Selects an animation other than the ones tried, so a play that changed the selection before
    // checking its index would show up below.
    object->setCurrentAnimation(1);
    const std::vector<std::function<void(int)>> plays = {
        [&](int i) { object->run(1, i, recorder()); },
        [&](int i) { object->run(-1, i, recorder()); },
        [&](int i) { object->runWithDelay(1, i, recorder(), 0.1f); },
        [&](int i) { object->runWithAction(0, i, engine::MoveBy::create(0.1f, Vec2(5, 5)), recorder()); },
        [&](int i) { object->reverse(1, i, recorder()); },
    };
    // With three animations the valid indices are 0 to 2, so 3 is the first one past the end.
    // These plays are dropped entirely and never call back, unlike a counted play of a valid
    // animation that has no frames.
    for (int index : {3, 5, -1}) {
        for (const auto& play : plays) {
            play(index);
        }
    }
    frames(120);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(object->getCurrentAnimNo(), 1);
    EXPECT_FALSE(object->playingAnimation());
    EXPECT_FALSE(object->isSpriteVisible());
    EXPECT_EQ(object->getSprite()->getNumberOfRunningActions(), 0u);
    // The move handed to runWithAction() was not run either, or the sprite would stand at (105,
    // 55).
    EXPECT_EQ(object->getSpritePosition(), Vec2(100, 50));
}

TEST_F(CCZAnimationTest, ReverseStartsOnTheLastFrameAndEndsOnTheFirst) {
    auto* object = makeHero();
    object->addAnimation("jump_", 4, 0, 0.1f, 1);
    object->reverse(1, 1, recorder());
    EXPECT_EQ(object->getCurrentAnimNo(), 1);
    EXPECT_TRUE(shows(object, "jump_4.png"));
    // 15 frames are 0.25 s. Backwards, jump_4 lasts until 0.1 s and jump_3 until 0.2 s, so jump_2
    // is showing.
    frames(15);
    EXPECT_TRUE(shows(object, "jump_2.png"));
    frames(40);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_TRUE(shows(object, "jump_1.png"));
    // The cursor reads the last index whichever way it played.
    EXPECT_EQ(object->getCurrentFrameNo(), 3);
    EXPECT_FALSE(object->playingAnimation());
}

TEST_F(CCZAnimationTest, RunWithDelayWaitsAfterTheCompletionStep) {
    auto* object = makeHero();
    object->addAnimation("jump_", 4, 0, 0.1f, 1);
    const unsigned long start = frameNo();
    object->runWithDelay(1, 1, recorder(), 0.5f);
    frames(30);  // past the 0.4 s play, inside the wait
    // The flag falls when the frames are done at 0.4 s, although the call-back is still to come.
    // An owner that polls the flag therefore sees the end earlier than one that waits for the
    // call.
    EXPECT_FALSE(object->playingAnimation());
    EXPECT_TRUE(calls_.empty());
    frames(60);
    ASSERT_EQ(calls_.size(), 1u);
    // 0.4 s of play plus 0.5 s of waiting is 0.9 s, or 54 frames.
    EXPECT_NEAR(static_cast<double>(calls_[0] - start), 54.0, 1.0);
}

TEST_F(CCZAnimationTest, RunWithActionEndsWhenTheLongerOfThePairEnds) {
    auto* object = makeHero();
    object->addAnimation("jump_", 4, 0, 0.1f, 1);
    const unsigned long start = frameNo();
    // The 0.4 s animation with a 1 s move: the call-back waits for the move.
    object->runWithAction(7, 1, engine::MoveBy::create(1.0f, Vec2(60, 0)), recorder());
    frames(30);
    // At 0.5 s the frames have run out and the last one stays up, but the flag holds until the
    // move is finished too.
    EXPECT_TRUE(object->playingAnimation());
    EXPECT_TRUE(shows(object, "jump_4.png"));
    frames(60);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_NEAR(static_cast<double>(calls_[0] - start), 60.0, 1.0);
    EXPECT_FALSE(object->playingAnimation());
    EXPECT_EQ(object->getSpritePosition(), Vec2(160, 50));
}

TEST_F(CCZAnimationTest, RunAllPlaysEveryAnimationInOrderWithoutSelectingOrShowing) {
    auto* object = makeHero();
    object->addAnimation("jump_", 4, 0, 0.1f, 1);
    object->setCurrentAnimation(1);
    const unsigned long start = frameNo();
    object->runAll(recorder());
    // Unlike run(), runAll() does not show the sprite. A caller that wants to see it has to call
    // show() itself.
    EXPECT_FALSE(object->isSpriteVisible());
    frames(3);
    EXPECT_TRUE(shows(object, "hero_01.png"));
    frames(60);  // 1.05 s: inside animation 1
    EXPECT_TRUE(shows(object, "jump_1.png"));
    frames(60);
    ASSERT_EQ(calls_.size(), 1u);
    // 1.0 s for the walk and 0.4 s for the jump make 1.4 s, or 84 frames.
    EXPECT_NEAR(static_cast<double>(calls_[0] - start), 84.0, 1.0);
    EXPECT_EQ(object->getCurrentAnimNo(), 1);
    // The selection was animation 1 before the call and still is, and its cursor ends on the last
    // index, 3.
    EXPECT_EQ(object->getCurrentFrameNo(), 3);
    EXPECT_FALSE(object->isSpriteVisible());
}

TEST_F(CCZAnimationTest, ASecondRunAddsToTheFirstAndStopEndsBothWithoutCallBacks) {
    auto* object = makeHero();
    object->addAnimation("jump_", 4, 0, 0.1f, 1);
    object->run(1, 0, recorder());
    object->run(1, 1, recorder());
    // Starting a play does not stop the one before. Callers that want a replacement must call
    // stop() first.
    EXPECT_EQ(object->getSprite()->getNumberOfRunningActions(), 2u);
    frames(10);
    object->stop();
    EXPECT_EQ(object->getSprite()->getNumberOfRunningActions(), 0u);
    // Both plays would have ended within this time, so the empty list shows that stop() dropped
    // their call-backs and did not just delay them.
    frames(120);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(CCZAnimationTest, RunActionDrivesTheSpriteAndStopEndsItToo) {
    auto* object = makeHero();
    object->run(engine::MoveBy::create(1.0f, Vec2(0, 30)));
    frames(30);
    // Half of the 30-point move has passed: 50 + 15 = 65.
    EXPECT_NEAR(object->getSpritePosition().y, 65.0f, 0.01f);
    // A plain action does not raise the playing flag, which is kept for animation plays, yet
    // stop() ends it all the same.
    EXPECT_FALSE(object->playingAnimation());
    object->stop();
    frames(60);
    EXPECT_NEAR(object->getSpritePosition().y, 65.0f, 0.01f);
    EXPECT_EQ(object->getPosition(), Vec2());
}

// --- frame stepping ---------------------------------------------------------

TEST_F(CCZAnimationTest, SteppingMovesTheCursorAndFrameAndStopsAtBothEnds) {
    auto* object = makeHero();
    object->addAnimation("jump_", 4, 0, 0.1f, 1);
    object->setCurrentAnimation(1);
    EXPECT_TRUE(object->isFirstFrame());
    // At index 0 a step back is ignored; it does not wrap round to the last frame.
    object->moveToPreviousFrame();
    EXPECT_EQ(object->getCurrentFrameNo(), 0);

    object->moveToNextFrame();
    EXPECT_EQ(object->getCurrentFrameNo(), 1);
    EXPECT_TRUE(shows(object, "jump_2.png"));
    object->moveToFrame(3);
    EXPECT_TRUE(object->isLastFrame());
    // The same holds at the other end: index 3 is the last of four, and the cursor stays there.
    object->moveToNextFrame();
    EXPECT_EQ(object->getCurrentFrameNo(), 3);
    EXPECT_TRUE(shows(object, "jump_4.png"));
    object->moveToPreviousFrame();
    EXPECT_TRUE(shows(object, "jump_3.png"));

    // Each animation keeps its own cursor; stepping shows nothing by itself.
    object->setCurrentAnimation(0);
    EXPECT_EQ(object->getCurrentFrameNo(), 0);
    EXPECT_FALSE(object->isSpriteVisible());
    EXPECT_FALSE(object->playingAnimation());
}

TEST_F(CCZAnimationTest, MoveToFrameOutOfRangeLogsAndChangesNothing) {
    auto* object = makeHero();
    // Starts from a cursor that is not 0, so a refused move that reset it would be noticed.
    object->moveToFrame(4);
    // Valid indices are 0 to 9, which makes 10 the nearest wrong value above. Index 4 stays
    // current and shows hero_05, since frame numbers start at 1.
    for (int frameNumber : {-1, 10, 42}) {
        SCOPED_TRACE(frameNumber);
        logs_.clear();
        object->moveToFrame(frameNumber);
        EXPECT_EQ(logCount("CCZAnimation::moveToFrame(" + std::to_string(frameNumber) + ") out of range"), 1);
        EXPECT_EQ(object->getCurrentFrameNo(), 4);
        EXPECT_TRUE(shows(object, "hero_05.png"));
    }
}

// --- sprite helpers ---------------------------------------------------------

TEST_F(CCZAnimationTest, TouchTestsTheBoundingBoxInTheOwnersSpace) {
    // The owner sits at (200, 100) in the scene; the 8x6 sprite is centred on
    // (100, 50) in its space, so the box spans x 296..304, y 147..153 in the scene.
    parent_->setPosition(Vec2(200, 100));
    auto* object = makeHero();
    struct Case {
        Vec2 scene;
        bool hit;
    };
    // The corners (296, 147) and (304, 153) count as hits, so the edges belong to the box. The
    // last case gives the sprite's place in the owner's space as if it were a scene point, and
    // must miss.
    const Case cases[] = {{{300, 150}, true},     {{296, 147}, true},     {{304, 153}, true},
                          {{295.9f, 150}, false}, {{300, 153.1f}, false}, {{100, 50}, false}};
    // Hiding the sprite does not turn touches off: the answers are the same both times, so callers
    // must check visibility themselves.
    for (bool visible : {false, true}) {
        visible ? object->show() : object->hide();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.scene.x << "," << c.scene.y << " visible " << visible);
            engine::Touch touch;
            touch.setTouchInfo(0, c.scene.x, c.scene.y);
            EXPECT_EQ(object->isSpriteTouched(&touch), c.hit);
        }
    }

    // The box is read in the owner's space, not this node's: once the node
    // itself moves, the test keeps answering for the unmoved place.
    object->setPosition(Vec2(50, 0));
    engine::Touch atBox;
    atBox.setTouchInfo(0, 300, 150);
    EXPECT_TRUE(object->isSpriteTouched(&atBox));
    engine::Touch atDrawn;
    // This is where the sprite is drawn after the node moved by 50, yet the box is still taken at
    // x 300.
    atDrawn.setTouchInfo(0, 350, 150);
    EXPECT_FALSE(object->isSpriteTouched(&atDrawn));
}

TEST_F(CCZAnimationTest, SpritePlacementActsOnTheSpriteAndKeepsTheConstructionPosition) {
    auto* object = makeHero();
    object->setSpritePosition(Vec2(10, 20));
    object->moveSpriteHorizontallyBy(5);
    object->moveSpriteVerticallyBy(-4);
    // 10 + 5 = 15 and 20 - 4 = 16.
    EXPECT_EQ(object->getSpritePosition(), Vec2(15, 16));
    object->setSpritePositionX(1);
    object->setSpritePositionY(2);
    EXPECT_EQ(object->getSpritePosition(), Vec2(1, 2));
    object->setSpriteRotation(30);
    EXPECT_FLOAT_EQ(object->getSprite()->getRotation(), 30.0f);
    // Without an argument the sprite goes back to the position given at construction, however
    // often it was moved since.
    object->setSpritePosition();
    EXPECT_EQ(object->getSpritePosition(), Vec2(100, 50));
    EXPECT_EQ(object->getPosition(), Vec2());
}

// --- sheets and missing art -------------------------------------------------

TEST_F(CCZAnimationTest, DestructorUnloadsTheSheetAndAnotherObjectKeepsPlaying) {
    auto* first = makeHero();
    auto* second = makeHero();
    frames(1);  // the pool lets go: the parent is the only owner
    ASSERT_NE(frame("hero_01.png"), nullptr);
    // The parent held the last reference, so this runs the destructor, which unloads the sheet
    // from the shared cache even though the second object was built from it.
    parent_->removeChild(first);
    EXPECT_EQ(logCount("CCZAnimation:: destructor called"), 1);
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("hero.plist"));
    EXPECT_EQ(frame("hero_01.png"), nullptr);

    // The name can no longer be looked up, so the frame is taken from the animation itself, which
    // keeps its frames alive without the cache.
    const engine::SpriteFrame* last =
        second->getAnimation(0)->getAnimation()->getFrames().back()->getSpriteFrame();
    second->run(1, 0, recorder());
    frames(70);
    EXPECT_EQ(calls_.size(), 1u);
    EXPECT_TRUE(second->getSprite()->isFrameDisplayed(last));
    second->moveToFrame(0);
    EXPECT_EQ(second->getCurrentFrameNo(), 0);
}

TEST_F(CCZAnimationTest, AMissingFrameIsLeftOutWithOneLogLine) {
    // Asks for jump_0 to jump_5, while the sheet holds 1 to 4. Two frames drop out, so the indices
    // shift: index 0 is now jump_1.
    auto* object = new CCZAnimation(parent_, "hero.plist", Vec2(), "jump_", 6, 0, 0, 0.1f);
    EXPECT_EQ(object->getAnimation(0)->getAnimation()->getFrames().size(), 4u);
    EXPECT_EQ(logCount("'jump_0.png'"), 1);
    EXPECT_EQ(logCount("'jump_5.png'"), 1);
    EXPECT_EQ(missing_, (std::vector<std::string>{"jump_0.png", "jump_5.png"}));
    EXPECT_TRUE(shows(object, "jump_1.png"));
}

TEST_F(CCZAnimationTest, AnObjectWithoutFramesShowsNothingAndIgnoresPlaysForEverAndStepping) {
    auto* object = new CCZAnimation(parent_, "absent.plist", Vec2(5, 5), "ghost_", 3, 1, 1, 0.1f);
    // The sprite is there for the caller's own settings, but shows no frame.
    engine::Sprite* sprite = object->getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getSpriteFrame(), nullptr);
    EXPECT_EQ(sprite->getParent(), object);
    EXPECT_FALSE(sprite->isVisible());
    sprite->setLocalZOrder(3);
    sprite->setScale(0.5f);

    // Plays without end are dropped when there are no frames: no action is started and the sprite
    // stays hidden. Since they would never have called back, nobody is left waiting.
    object->run(-1, 0, recorder());
    object->reverse(-1, 0, recorder());
    object->runWithDelay(-1, 0, recorder(), 0.1f);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(object->playingAnimation());
    EXPECT_FALSE(sprite->isVisible());
    frames(30);
    EXPECT_TRUE(calls_.empty()) << "a play for ever never calls back";

    // Stepping with no frames does nothing, while moveToFrame(0) is out of range and logs, because
    // even index 0 does not exist.
    object->moveToNextFrame();
    object->moveToPreviousFrame();
    logs_.clear();
    object->moveToFrame(0);
    EXPECT_EQ(logCount("CCZAnimation::moveToFrame(0) out of range"), 1);
    EXPECT_EQ(object->getCurrentFrameNo(), 0);
    EXPECT_EQ(sprite->getSpriteFrame(), nullptr);

    object->show();
    engine::Touch touch;
    // The touch uses the sprite's own coordinates. Edges count as hits, so a box of zero size
    // could still match at this point.
    touch.setTouchInfo(0, 5, 5);
    EXPECT_FALSE(object->isSpriteTouched(&touch)) << "nothing shown, nothing to touch";
    EXPECT_EQ(object->getSpriteSize(), engine::Size());

    // The caller's own actions still run, so a step that waits on one goes on.
    object->run(engine::Sequence::create({engine::MoveBy::create(0.1f, Vec2(4, 0)), recorder()}));
    frames(30);
    EXPECT_EQ(calls_.size(), 1u);
    // 5 + 4 = 9: the move took effect even though no frame is shown.
    EXPECT_EQ(object->getSpritePosition(), Vec2(9, 5));
}

// An owner that waits for a counted play must not wait for ever because the
// art is missing, nor be called back from inside its own call.
TEST_F(CCZAnimationTest, ACountedPlayWithoutFramesCallsBackOnALaterFrameNeverDuringTheCall) {
    struct Case {
        const char* name;
        std::function<void(CCZAnimation*, engine::CallFunc*)> play;
        // Frames from the call to the call-back.
        double frames;
    };
    // A plain counted play calls back on the next frame whatever its loop count. A delay or a
    // paired move of 0.5 s is still waited out, which gives 30 frames.
    const std::vector<Case> cases = {
        {"run", [](CCZAnimation* o, engine::CallFunc* cb) { o->run(2, 1, cb); }, 1.0},
        {"reverse", [](CCZAnimation* o, engine::CallFunc* cb) { o->reverse(1, 1, cb); }, 1.0},
        {"runWithDelay", [](CCZAnimation* o, engine::CallFunc* cb) { o->runWithDelay(1, 1, cb, 0.5f); },
         30.0},
        {"runWithAction",
         [](CCZAnimation* o, engine::CallFunc* cb) {
             o->runWithAction(0, 1, engine::MoveBy::create(0.5f, Vec2(6, 0)), cb);
         },
         30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        // Animation 0 has frames, animation 1 lost all of them.
        auto* object = makeHero();
        object->addAnimation("ghost_", 5, 1, 0.1f, 1);
        // Plays animation 0 to its end, so that hero_10 is on screen before the frameless play
        // starts. A null call-back is accepted.
        object->run(1, 0, nullptr);
        frames(70);
        const unsigned long start = frameNo();
        bool playingInCallback = true;
        c.play(object, recorder([&] { playingInCallback = object->playingAnimation(); }));
        EXPECT_TRUE(calls_.empty()) << "not from inside the call";
        // The flag is up while the call-back is pending, as in a play with frames, so callers need
        // no special case.
        EXPECT_TRUE(object->playingAnimation());
        EXPECT_EQ(object->getCurrentAnimNo(), 1);
        EXPECT_TRUE(shows(object, "hero_10.png")) << "the frame shown stays";
        frames(40);
        ASSERT_EQ(calls_.size(), 1u);
        EXPECT_NEAR(static_cast<double>(calls_[0] - start), c.frames, 1.0);
        EXPECT_FALSE(playingInCallback);
        EXPECT_FALSE(object->playingAnimation());
        // The parent is the owner, so this also destroys the object before the next case builds
        // its own.
        object->removeFromParentAndCleanup(true);
    }

    // runAll over animations without a single frame.
    calls_.clear();
    // Even with nothing to play, runAll() must not call back from inside the call.
    auto* empty = new CCZAnimation(parent_, "absent.plist", Vec2(), "ghost_", 3, 1, 1, 0.1f);
    empty->runAll(recorder());
    EXPECT_TRUE(calls_.empty());
    frames(3);
    EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(CCZAnimationTest, ACallBackThatPlaysTheFramelessAnimationAgainWaitsForTheNextFrame) {
    auto* object = new CCZAnimation(parent_, "absent.plist", Vec2(), "ghost_", 3, 1, 1, 0.1f);
    // Declared before it is assigned, because the lambda refers to itself by name. It captures by
    // reference, so it must stay in scope until the last call-back has run.
    std::function<void()> again;
    again = [&] {
        calls_.push_back(frameNo());
        if (calls_.size() < 3) {
            object->run(1, 0, engine::CallFunc::create(again));
        }
    };
    object->run(1, 0, engine::CallFunc::create(again));
    frames(1);
    EXPECT_EQ(calls_.size(), 1u) << "the replay does not run inside the call-back";
    frames(5);
    ASSERT_EQ(calls_.size(), 3u);
    // Each replay costs exactly one frame, so the three calls fall on consecutive frames. Were it
    // run at once, an owner that replays from its call-back could loop within a single frame.
    EXPECT_EQ(calls_[1], calls_[0] + 1);
    EXPECT_EQ(calls_[2], calls_[1] + 1);
}

// Animation 0 lost all its frames, a later one did not: that one plays.
TEST_F(CCZAnimationTest, ALaterAnimationWithFramesPlaysOnTheEmptySprite) {
    // The sheet is there but has no ghost_ frames, so the sprite is created without a picture and
    // gets its first one from animation 1.
    auto* object = new CCZAnimation(parent_, "hero.plist", Vec2(), "ghost_", 3, 1, 1, 0.1f);
    object->addAnimation("jump_", 4, 0, 0.1f, 1);
    object->run(1, 1, recorder());
    EXPECT_TRUE(shows(object, "jump_1.png"));
    EXPECT_TRUE(object->isSpriteVisible());
    // 30 frames are 0.5 s, enough for the 0.4 s jump to finish.
    frames(30);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_TRUE(shows(object, "jump_4.png"));
    EXPECT_EQ(object->getCurrentFrameNo(), 3);
}

}  // namespace
