// Animation and AnimationFrame: frames held, bad input skipped, durations,
// deep copies, frames from picture files.

#include "engine/base/Rect.h"
#include "engine/res/Animation.h"
#include "engine/res/AnimationFrame.h"
#include "engine/res/Image.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/Texture2D.h"
#include "tests/engine/res/ResTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::Animation;
using engine::AnimationFrame;
using engine::SpriteFrame;

// Searches for a fragment anywhere in the captured lines, so a test can check one message without
// fixing its full wording or its place among the others.
bool anyLine(const std::vector<std::string>& lines, const std::string& fragment) {
    for (const std::string& line : lines) {
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The strip is wide enough for four frames of 4x4 pixels at x = 0, 4, 8 and 12, so the x
        // origin tells which frame a step holds.
        texture_ = engine::Texture2D::createWithImage(engine::Image(40, 4), "strip");
        // A fatal failure in SetUp keeps the test body from running, so no test works with frames
        // cut from a null texture.
        ASSERT_NE(texture_, nullptr);
        for (int i = 0; i < 4; ++i) {
            frames_.push_back(
                SpriteFrame::create(texture_, engine::Rect(static_cast<float>(i * 4), 0, 4, 4)));
        }
    }
    void TearDown() override { restest::resetResources(); }

    engine::Texture2D* texture_ = nullptr;
    std::vector<SpriteFrame*> frames_;  // autoreleased: only what holds them keeps them
};

TEST_F(AnimationTest, HoldsItsFramesInOrderAndSkipsNullOnes) {
    restest::LogCapture logs;
    // The log names the position in the given list, here 1, and the frames around the null one are
    // still added.
    Animation* animation = Animation::createWithSpriteFrames({frames_[0], nullptr, frames_[2]}, 0.1f);
    EXPECT_TRUE(anyLine(logs.lines, "Animation::createWithSpriteFrames: frame 1 is null"));
    animation->addSpriteFrame(nullptr);
    EXPECT_TRUE(anyLine(logs.lines, "Animation::addSpriteFrame: frame is null"));
    animation->addSpriteFrame(frames_[3]);
    // Keeps the animation alive when the pool is cleared below, and is balanced by the release at
    // the end. After the clearing, frames_[1] must not be used, because no step holds it.
    animation->retain();
    // The frames' creators let go; the animation's steps must keep them alive.
    engine::AutoreleasePool::current().clear();

    const std::vector<AnimationFrame*>& steps = animation->getFrames();
    ASSERT_EQ(steps.size(), 3u);
    // Frames 0, 2 and 3 start at 0 * 4, 2 * 4 and 3 * 4; the jump from 0 to 8 shows that the null
    // entry left no gap in the steps.
    const float expectedX[] = {0.0f, 8.0f, 12.0f};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i]->getSpriteFrame()->getRectInPixels().origin.x, expectedX[i]) << i;
        // The only reference left is the step's own. A higher count would mean a leak, and without
        // that reference the frame would be gone.
        EXPECT_EQ(steps[i]->getSpriteFrame()->getReferenceCount(), 1u) << i;
        EXPECT_EQ(steps[i]->getDelayUnits(), 1.0f);
    }
    animation->release();
}

TEST_F(AnimationTest, DurationIsTotalUnitsTimesDelayWithoutLoops) {
    struct Case {
        std::vector<float> units;
        float delay;
        unsigned int loops;
        float duration;
    };
    // The second case gives (1 + 2 + 0.5) * 0.2 = 0.7, although it loops 3 times. An animation
    // without steps, or with steps of zero units, lasts 0.
    const Case cases[] = {
        {{1, 1, 1, 1}, 0.1f, 1, 0.4f},
        {{1, 2, 0.5f}, 0.2f, 3, 0.7f},
        {{}, 0.5f, 1, 0.0f},
        {{0, 0}, 0.5f, 1, 0.0f},
    };
    for (const Case& c : cases) {
        std::vector<AnimationFrame*> steps;
        for (std::size_t i = 0; i < c.units.size(); ++i) {
            // Each unit takes the frame of the same index, so a case can have at most the four
            // units that frames_ covers.
            steps.push_back(AnimationFrame::create(frames_[i], c.units[i]));
        }
        Animation* animation = Animation::create(steps, c.delay, c.loops);
        EXPECT_EQ(animation->getFrames().size(), c.units.size());
        EXPECT_NEAR(animation->getDuration(), c.duration, 1e-6f) << c.units.size() << " steps";
        EXPECT_EQ(animation->getLoops(), c.loops);
    }
}

TEST_F(AnimationTest, NewAnimationIsEmptyPlaysOnceAndKeepsItsLastFrame) {
    Animation* animation = Animation::create();
    EXPECT_TRUE(animation->getFrames().empty());
    EXPECT_EQ(animation->getDuration(), 0.0f);
    // One loop means a single play, so the count includes the first run.
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
    EXPECT_EQ(Animation::createWithSpriteFrames({}, 0.1f)->getFrames().size(), 0u);
}

TEST_F(AnimationTest, BadDelaysCountAsZeroWithALogLine) {
    restest::LogCapture logs;
    // The negative delay becomes 0, but the frames are still added and an animation is returned.
    Animation* animation = Animation::createWithSpriteFrames(frames_, -0.5f);
    EXPECT_EQ(animation->getDelayPerUnit(), 0.0f);
    animation->setDelayPerUnit(0.25f);
    EXPECT_EQ(animation->getDelayPerUnit(), 0.25f);
    // NaN compares false with every number, so a check for negative delays alone would let it
    // through.
    animation->setDelayPerUnit(std::nanf(""));
    EXPECT_EQ(animation->getDelayPerUnit(), 0.0f);
    EXPECT_TRUE(anyLine(logs.lines, "Animation::setDelayPerUnit: delay nan"));

    AnimationFrame* step = AnimationFrame::create(frames_[0], -2.0f);
    EXPECT_EQ(step->getDelayUnits(), 0.0f);
    // Infinity is not negative either, so the check has to be for a finite value.
    step->setDelayUnits(INFINITY);
    EXPECT_EQ(step->getDelayUnits(), 0.0f);
    EXPECT_TRUE(anyLine(logs.lines, "AnimationFrame::setDelayUnits: delay units inf"));

    // A step cannot exist without a sprite frame: creating one gives null, and setting a null
    // frame later leaves the old one in place.
    EXPECT_EQ(AnimationFrame::create(nullptr), nullptr);
    step->setSpriteFrame(nullptr);
    EXPECT_EQ(step->getSpriteFrame(), frames_[0]);
    // Drops the earlier messages so that the count covers just the next statement: one line for
    // the null step in the list and one for the null passed to addFrame.
    logs.lines.clear();
    Animation::create({step, nullptr}, 0.1f)->addFrame(nullptr);
    EXPECT_EQ(logs.lines.size(), 2u);
}

TEST_F(AnimationTest, CloneIsADeepCopySharingOnlyTheSpriteFrames) {
    Animation* original = Animation::createWithSpriteFrames({frames_[0], frames_[1]}, 0.1f, 3);
    original->setRestoreOriginalFrame(true);
    Animation* copy = original->clone();
    ASSERT_EQ(copy->getFrames().size(), 2u);
    EXPECT_EQ(copy->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(copy->getLoops(), 3u);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    // The steps are separate objects, while the sprite frame inside them is the same one.
    EXPECT_NE(copy->getFrames()[0], original->getFrames()[0]);
    EXPECT_EQ(copy->getFrames()[0]->getSpriteFrame(), frames_[0]);

    copy->addSpriteFrame(frames_[2]);
    // This is the change that would show through if the steps were shared, since the original's
    // first step would then read 4 as well.
    copy->getFrames()[0]->setDelayUnits(4.0f);
    copy->setDelayPerUnit(1.0f);
    EXPECT_EQ(original->getFrames().size(), 2u);
    EXPECT_EQ(original->getFrames()[0]->getDelayUnits(), 1.0f);
    // Still two steps of one unit at 0.1, so 0.2; the copy's third step and its delay of 1.0 have
    // no effect here.
    EXPECT_NEAR(original->getDuration(), 0.2f, 1e-6f);
}

TEST_F(AnimationTest, FrameFromAPictureFileCoversTheWholePicture) {
    restest::ScratchDir dir;
    restest::PngFixture fixture;
    fixture.width = 6;
    fixture.height = 3;
    // Three rows of 6 pixels with 4 bytes each, so 24 bytes a row; the uneven sides would reveal a
    // swapped width and height.
    fixture.rows.assign(3, std::vector<std::uint8_t>(6 * 4, 0xff));
    const std::string file = dir.write("walk_01.png", restest::encodePng(fixture));

    restest::LogCapture logs;
    restest::MissingCapture missing;
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithFile(file);
    // This picture was never written, so the call adds no step, logs a line and produces the
    // single missing report checked below.
    animation->addSpriteFrameWithFile(dir.file("walk_02.png"));
    ASSERT_EQ(animation->getFrames().size(), 1u);
    const SpriteFrame* frame = animation->getFrames()[0]->getSpriteFrame();
    EXPECT_EQ(frame->getRectInPixels(), engine::Rect(0, 0, 6, 3));
    EXPECT_EQ(frame->getOriginalSizeInPixels(), engine::Size(6, 3));
    EXPECT_TRUE(anyLine(logs.lines, "Animation::addSpriteFrameWithFile: no picture"));
    EXPECT_EQ(missing.reports.size(), 1u);
}

}  // namespace
