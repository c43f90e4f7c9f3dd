// Animate: which frame shows at each step, the end frame, reverse, loops, and
// its behaviour inside sequences and repeats.

#include "engine/action/Animate.h"
#include "engine/action/CallFunc.h"
#include "engine/action/Repeat.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/base/Rect.h"
#include "engine/core/Sprite.h"
#include "engine/res/Animation.h"
#include "engine/res/AnimationFrame.h"
#include "engine/res/Image.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/Texture2D.h"
#include "tests/engine/action/ActionTestScene.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using action_test::ActionSceneTest;
using engine::Animate;
using engine::Animation;
using engine::AnimationFrame;
using engine::Sprite;
using engine::SpriteFrame;

constexpr int kStripFrames = 10;
constexpr int kOther = -1;  // the sprite's own frame, from outside the strip

// A strip of ten 4x4 frames side by side, plus one frame that is not in it
// for the sprites to show before an animation starts.
class AnimateTest : public ActionSceneTest {
protected:
    void SetUp() override {
        ActionSceneTest::SetUp();
        engine::Texture2D* texture = engine::Texture2D::createWithImage(engine::Image(44, 4), "strip");
        ASSERT_NE(texture, nullptr);
        for (int i = 0; i <= kStripFrames; ++i) {
            SpriteFrame* frame =
                SpriteFrame::create(texture, engine::Rect(static_cast<float>(i * 4), 0, 4, 4));
            frame->retain();
            (i < kStripFrames ? frames_.push_back(frame) : void(other_ = frame));
        }
    }
    void TearDown() override {
        for (SpriteFrame* frame : frames_) {
            frame->release();
        }
        other_->release();
        ActionSceneTest::TearDown();
    }

    // One unit per frame unless `units` says otherwise (one entry per frame).
    Animation* strip(float delay, unsigned int loops = 1, std::vector<float> units = {}) {
        if (units.empty()) {
            units.assign(kStripFrames, 1.0f);
        }
        std::vector<AnimationFrame*> steps;
        for (std::size_t i = 0; i < units.size(); ++i) {
            steps.push_back(AnimationFrame::create(frames_[i], units[i]));
        }
        return Animation::create(steps, delay, loops);
    }

    Sprite* addSprite() {
        Sprite* sprite = Sprite::createWithSpriteFrame(other_);
        scene_->addChild(sprite);
        return sprite;
    }

    // Index in the strip of the frame the sprite shows; kOther for its own.
    [[nodiscard]] int shown(const Sprite* sprite) const {
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            if (sprite->getSpriteFrame() == frames_[i]) {
                return static_cast<int>(i);
            }
        }
        return sprite->getSpriteFrame() == other_ ? kOther : -2;
    }

    std::vector<SpriteFrame*> frames_;
    SpriteFrame* other_ = nullptr;
};

struct Checkpoint {
    int step;
    int frame;
};

struct TimingCase {
    const char* name;
    float delay;
    unsigned int loops;
    std::vector<float> units;
    bool reversed;
    int lastStep;  // the step on which the action ends
    std::vector<Checkpoint> checkpoints;
};

TEST_F(AnimateTest, ShowsTheFrameWhoseSlotHoldsTheMomentAtEachStep) {
    // At 1/60 s a step, 0.1 s is 6 steps and 0.05 s is 3: slot starts fall
    // exactly on steps, where a late or early frame would show.
    // clang-format off
    const TimingCase cases[] = {
        {"ten frames of 0.1 s", 0.1f, 1, {}, false, 60,
         {{0, 0}, {1, 0}, {5, 0}, {6, 1}, {7, 1}, {12, 2}, {35, 5}, {36, 6}, {54, 9}, {59, 9}, {60, 9}}},
        {"units 1, 3, 2 of 0.05 s", 0.05f, 1, {1, 3, 2}, false, 18,
         {{0, 0}, {2, 0}, {3, 1}, {11, 1}, {12, 2}, {17, 2}, {18, 2}}},
        {"zero-unit frame is passed over", 0.05f, 1, {1, 0, 2}, false, 9, {{0, 0}, {2, 0}, {3, 2}, {9, 2}}},
        {"reversed", 0.1f, 1, {}, true, 60, {{0, 9}, {5, 9}, {6, 8}, {54, 0}, {60, 0}}},
        {"reversed units 1, 3, 2", 0.05f, 1, {1, 3, 2}, true, 18,
         {{0, 2}, {5, 2}, {6, 1}, {14, 1}, {15, 0}, {18, 0}}},
        {"three loops", 0.1f, 3, {}, false, 180,
         {{59, 9}, {60, 0}, {65, 0}, {66, 1}, {119, 9}, {120, 0}, {179, 9}, {180, 9}}},
    };
    // clang-format on
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = addSprite();
        Animate* forward = Animate::create(strip(c.delay, c.loops, c.units));
        Animate* animate = c.reversed ? forward->reverse() : forward;
        animate->retain();  // looked at after its end, when the manager has let go
        EXPECT_NEAR(animate->getDuration(), c.lastStep * action_test::kFrame, 1e-5f);
        sprite->runAction(animate);
        int step = 0;
        for (const Checkpoint& point : c.checkpoints) {
            frames(point.step - step);
            step = point.step;
            EXPECT_EQ(shown(sprite), point.frame) << "step " << step;
            EXPECT_EQ(static_cast<int>(animate->getCurrentFrameIndex()),
                      c.reversed ? static_cast<int>(c.units.empty() ? kStripFrames : c.units.size()) - 1 -
                                       point.frame
                                 : point.frame)
                << "step " << step;
            EXPECT_EQ(sprite->getNumberOfRunningActions(), step < c.lastStep ? 1u : 0u) << "step " << step;
        }
        animate->release();
        sprite->removeFromParent();
    }
}

TEST_F(AnimateTest, OverALongRunEveryFrameStillStartsOnItsStep) {
    // A hundred loops of one second: progress as a float over 100 s lands a
    // hair short of some slot starts, which must not show a frame a step late.
    Sprite* sprite = addSprite();
    Animate* animate = Animate::create(strip(0.1f, 100));
    animate->retain();
    sprite->runAction(animate);
    std::vector<std::pair<int, int>> wrong;  // (step, frame shown)
    for (int step = 1; step <= 6000; ++step) {
        frames(1);
        const int expected = step == 6000 ? 9 : (step / 6) % 10;
        if (shown(sprite) != expected) {
            wrong.emplace_back(step, shown(sprite));
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " steps, first at step " << wrong.front().first;
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    animate->release();
}

TEST_F(AnimateTest, LastFrameStaysUnlessTheAnimationRestoresTheEarlierOne) {
    Sprite* keeps = addSprite();
    Sprite* restores = addSprite();
    Sprite* stoppedEarly = addSprite();
    Animation* restoring = strip(0.1f);
    restoring->setRestoreOriginalFrame(true);
    keeps->runAction(Animate::create(strip(0.1f)));
    restores->runAction(Animate::create(restoring));
    Animate* early = Animate::create(restoring);
    stoppedEarly->runAction(early);
    frames(30);
    EXPECT_EQ(shown(restores), 5);
    // Dropped before its end, like any dropped action: left as it is.
    stoppedEarly->stopAction(early);
    frames(40);
    EXPECT_EQ(shown(keeps), 9);
    EXPECT_EQ(shown(restores), kOther);
    EXPECT_EQ(shown(stoppedEarly), 5);
}

TEST_F(AnimateTest, CodeThatChangesTheFrameMidRunIsOverwrittenOnTheNextStep) {
    Sprite* sprite = addSprite();
    sprite->runAction(Animate::create(strip(0.1f)));
    frames(8);
    sprite->setSpriteFrame(other_);
    frames(1);
    EXPECT_EQ(shown(sprite), 1);
}

TEST_F(AnimateTest, EveryRunOfARepeatStartsAgainFromTheFirstFrame) {
    Sprite* sprite = addSprite();
    std::vector<int> atEnd;
    sprite->runAction(engine::Repeat::create(
        engine::Sequence::create({Animate::create(strip(0.1f)),
                                  engine::CallFunc::create([&] { atEnd.push_back(shown(sprite)); })}),
        2));
    frames(60);
    EXPECT_EQ(shown(sprite), 0);
    frames(6);
    EXPECT_EQ(shown(sprite), 1);
    frames(54);
    EXPECT_EQ(atEnd, (std::vector<int>{9, 9}));
    EXPECT_EQ(shown(sprite), 9);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, ForEverTheFrameAfterNStepsIsExactWithoutDrift) {
    // One run is exactly 60 steps, so after N steps frame (N / 6) mod 10 shows,
    // however long the run.
    Sprite* sprite = addSprite();
    sprite->runAction(engine::RepeatForever::create(Animate::create(strip(0.1f))));
    int step = 0;
    for (int at : {5, 6, 59, 60, 66, 3599, 3600, 3606, 35999, 36000, 36006, 36059}) {
        frames(at - step);
        step = at;
        EXPECT_EQ(shown(sprite), (step / 6) % 10) << "step " << step;
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
}

TEST_F(AnimateTest, ACloneRunsOnItsOwnAndTheAnimationIsReadWhenMade) {
    Sprite* first = addSprite();
    Sprite* second = addSprite();
    Animation* animation = strip(0.1f);
    Animate* original = Animate::create(animation);
    Animate* copy = original->clone();
    copy->retain();  // kept for its later start, over the pool drains of 30 steps
    // Read when made: changes to the animation afterwards change neither.
    animation->addSpriteFrame(other_);
    animation->setDelayPerUnit(1.0f);
    first->runAction(original);
    frames(30);
    second->runAction(copy);
    copy->release();
    frames(12);
    EXPECT_EQ(shown(first), 7);
    EXPECT_EQ(shown(second), 2);
    EXPECT_EQ(original->getCurrentFrameIndex(), 7u);
    EXPECT_EQ(copy->getCurrentFrameIndex(), 2u);
    EXPECT_NEAR(copy->getDuration(), 1.0f, 1e-6f);
    EXPECT_EQ(copy->getAnimation()->getFrames().size(), 10u);
}

TEST_F(AnimateTest, NothingToShowCompletesWithoutTouchingTheSprite) {
    for (bool noFrames : {true, false}) {
        SCOPED_TRACE(noFrames ? "no frames" : "no loops");
        Animation* animation = noFrames ? Animation::create() : strip(0.1f, 0);
        Sprite* sprite = addSprite();
        bool ended = false;
        Animate* animate = Animate::create(animation);
        animate->retain();
        EXPECT_EQ(animate->getDuration(), 0.0f);
        sprite->runAction(
            engine::Sequence::create({animate, engine::CallFunc::create([&] { ended = true; })}));
        EXPECT_EQ(shown(sprite), kOther);
        frames(1);
        EXPECT_TRUE(ended);
        EXPECT_EQ(shown(sprite), kOther);
        EXPECT_EQ(animate->getCurrentFrameIndex(), 0u);
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
        animate->release();
    }
}

TEST_F(AnimateTest, ATargetThatIsNoSpriteIsLoggedOnceAndLeftAlone) {
    engine::Node* node = addNode();
    Animate* animate = Animate::create(strip(0.05f));
    node->runAction(engine::RepeatForever::create(animate));
    frames(200);  // many runs, each restarting the Animate
    int lines = 0;
    for (const std::string& line : logs_) {
        lines += line.find("Animate: the target is no sprite") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(animate->getCurrentFrameIndex(), 0u);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_TRUE(logged("Animate::create: animation is null"));
}

TEST_F(AnimateTest, ASpriteRemovedMidRunIsNotTouchedAgain) {
    Sprite* sprite = addSprite();
    Animation* restoring = strip(0.1f);
    restoring->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(restoring));
    frames(10);
    sprite->removeFromParent();  // the scene held the only reference
    frames(60);                  // the address sanitizer catches any touch
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

}  // namespace
