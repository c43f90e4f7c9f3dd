/*
 * Checks the tutorial hints through a table that pairs a name, frame count, framing and anchor
 * with a factory, so common rules are tested over the nine kinds in a loop. The fixture writes the
 * sheets before a hint is built, because the constructor already looks its frames up. After that
 * run() shows the sprite and plays, and the end of the play hides it again, which is what the
 * timing checks wait for. Framed hints play a shared fade-in before their loops and a shared
 * fade-out after them.
 */
#include "anim/FadeInOut.h"
#include "anim/InfoGraph.h"
#include "anim/MoveDown.h"
#include "anim/MoveLeft.h"
#include "anim/MoveLeftAndRight.h"
#include "anim/MoveRight.h"
#include "anim/MoveUp.h"
#include "anim/ShakeUpAndDown.h"
#include "anim/TapAndHold.h"
#include "anim/TiltForwardAndBackward.h"
#include "anim/TiltLeftAndRight.h"
#include "engine/action/Animate.h"
#include "engine/core/Sprite.h"
#include "engine/res/Animation.h"
#include "tests/system/anim/AnimTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// A row for one hint class. The name does double duty: it labels failures and forms the sheet and
// frame names, so it has to match what the class loads.
struct HintCase {
    const char* name;
    int frames;
    // True when the fade sheets are played round the hint, which also makes the first fade-in
    // frame its initial frame.
    bool framed;
    // The anchor right after creation (the shake hint moves its own at run).
    Vec2 anchor;
    std::function<InfoGraph*(engine::Node*, Vec2)> make;
};

// Turns a constructor into a plain function that the table can store. The hint attaches itself to
// the parent, which owns it, so callers do not delete the result.
template <class T>
InfoGraph* make(engine::Node* parent, Vec2 position) {
    return new T(parent, position);
}

const Vec2 kCentre{0.5f, 0.5f};
const Vec2 kTopLeft{0.0f, 1.0f};

const std::vector<HintCase>& hints() {
    // Built on the first call and kept for the whole run, so pointers to its rows stay valid.
    static const std::vector<HintCase> cases = {
        {"TapAndHold", 26, false, kCentre, make<TapAndHold>},
        {"MoveUp", 21, false, kCentre, make<MoveUp>},
        {"MoveDown", 21, false, kCentre, make<MoveDown>},
        {"MoveLeft", 21, false, kCentre, make<MoveLeft>},
        {"MoveRight", 21, false, kCentre, make<MoveRight>},
        {"MoveLeftAndRight", 36, false, kCentre, make<MoveLeftAndRight>},
        {"ShakeUpAndDown", 14, true, kCentre, make<ShakeUpAndDown>},
        {"TiltLeftAndRight", 20, true, kTopLeft, make<TiltLeftAndRight>},
        {"TiltForwardAndBackward", 24, true, kTopLeft, make<TiltForwardAndBackward>},
    };
    return cases;
}

// Every hint's sheet and the two fade sheets, with frames numbered from 1.
class InfoGraphTest : public animtest::AnimSceneTest {
protected:
    void SetUp() override {
        AnimSceneTest::SetUp();
        for (const HintCase& hint : hints()) {
            // The row for MoveUp gives InfoGraphMoveUp.plist with InfoGraphMoveUp_1.png to
            // InfoGraphMoveUp_21.png.
            const std::string base = std::string("InfoGraph") + hint.name;
            writeSheet(base + ".plist", names((base + "_%d.png").c_str(), 1, hint.frames), 16, 12);
        }
        writeSheet("InfoGraphFadeIn.plist", names("InfoGraphFadeIn_%d.png", 1, 20));
        writeSheet("InfoGraphFadeOut.plist", names("InfoGraphFadeOut_%d.png", 1, 20));
    }

    // Frames until the hint's sprite is hidden again, counted from now.
    int framesUntilHidden(const InfoGraph* hint, int limit = 600) {
        // Steps before it looks, so the smallest answer is 1. Call it while the sprite is showing;
        // a sprite that is already hidden also gives 1.
        for (int n = 1; n <= limit; ++n) {
            frames(1);
            if (!hint->getInfoGraphSprite()->isVisible()) {
                return n;
            }
        }
        // Still visible after the limit. As a negative count it fails the comparisons the callers
        // make.
        return -1;
    }

    [[nodiscard]] static bool shows(const InfoGraph* hint, const std::string& name) {
        return hint->getInfoGraphSprite()->isFrameDisplayed(frame(name));
    }
};

TEST_F(InfoGraphTest, EachHintBuildsItsSheetFramesAnchorAndHiddenSprite) {
    for (const HintCase& c : hints()) {
        SCOPED_TRACE(c.name);
        InfoGraph* hint = c.make(parent_, Vec2(300, 200));
        EXPECT_EQ(hint->getParent(), parent_);
        engine::Sprite* sprite = hint->getInfoGraphSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getParent(), hint);
        EXPECT_FALSE(sprite->isVisible());
        EXPECT_EQ(sprite->getAnchorPoint(), c.anchor);
        const engine::Animation* animation = hint->getInfoGraphAnimation()->getAnimation();
        EXPECT_EQ(animation->getFrames().size(), static_cast<std::size_t>(c.frames));
        // Hint frames last 0.05 s each, so the 26 of TapAndHold make 1.3 s.
        EXPECT_NEAR(hint->getInfoGraphAnimation()->getDuration(), c.frames * 0.05f, 1e-4f);
        const std::string first = std::string("InfoGraph") + c.name + "_1.png";
        // A framed hint names the first fade-in frame as its initial frame, yet until it runs its
        // sprite shows the first frame of its own sheet.
        const std::string initial = c.framed ? "InfoGraphFadeIn_1.png" : first;
        EXPECT_EQ(hint->getInitialFrame(), frame(initial));
        EXPECT_TRUE(shows(hint, first));
        EXPECT_EQ(hint->getPosition(), Vec2(300, 200));
    }
    EXPECT_TRUE(missing_.empty());
}

TEST_F(InfoGraphTest, RunLastsItsLoopsPlusTheFramingThenHides) {
    struct Case {
        const char* name;
        int loops;
        int expectedFrames;  // at 60 per second
    };
    // MoveUp: 2 x 21 x 0.05 = 2.1 s. TiltLeftAndRight: 0.5 + 20 x 0.05 + 1.0
    // = 2.5 s. TapAndHold: 26 x 0.05 = 1.3 s. ShakeUpAndDown: 0.5 + 2 x 14 x
    // 0.05 + 1.0 = 2.9 s.
    const Case cases[] = {
        {"MoveUp", 2, 126}, {"TiltLeftAndRight", 1, 150}, {"TapAndHold", 1, 78}, {"ShakeUpAndDown", 2, 174}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HintCase* hintCase = nullptr;
        for (const HintCase& h : hints()) {
            // Wrapped in a string so that the text is compared and not the two pointers.
            if (std::string(h.name) == c.name) {
                hintCase = &h;
            }
        }
        ASSERT_NE(hintCase, nullptr);
        InfoGraph* hint = hintCase->make(parent_, Vec2(400, 240));
        hint->run(c.loops);
        EXPECT_TRUE(hint->getInfoGraphSprite()->isVisible());
        EXPECT_EQ(hint->getInfoGraphSprite()->getPosition(), Vec2(400, 240));
        EXPECT_NEAR(framesUntilHidden(hint), c.expectedFrames, 1);
        // Ready for another run: the node stays with its parent.
        EXPECT_EQ(hint->getParent(), parent_);
    }
}

TEST_F(InfoGraphTest, FramedRunShowsFadeInThenTheHintThenFadeOut) {
    auto* hint = new TiltLeftAndRight(parent_, Vec2(100, 100));
    hint->run(1);
    EXPECT_TRUE(shows(hint, "InfoGraphFadeIn_1.png"));
    // Frames change every 0.025 s in the fade-in, every 0.05 s after it.
    frames(14);  // 0.233 s into the fade-in: its 10th frame
    // 0.233 / 0.025 is 9.3, so nine frames are over and the tenth is showing.
    EXPECT_TRUE(shows(hint, "InfoGraphFadeIn_10.png"));
    frames(48);  // 0.533 s into the tilt: its 11th frame
    EXPECT_TRUE(shows(hint, "InfoGraphTiltLeftAndRight_11.png"));
    // 122 steps are 2.033 s; less 0.5 s of fade-in and 1.0 s of tilt, that is 0.533 s of fade-out.
    frames(60);  // 0.533 s into the fade-out: its 11th frame
    EXPECT_TRUE(shows(hint, "InfoGraphFadeOut_11.png"));
}

TEST_F(InfoGraphTest, OnlyTheTiltHintsAnswerTheirFadeActions) {
    auto* left = new TiltLeftAndRight(parent_, Vec2());
    auto* forward = new TiltForwardAndBackward(parent_, Vec2());
    auto* shake = new ShakeUpAndDown(parent_, Vec2());
    auto* up = new MoveUp(parent_, Vec2());
    for (InfoGraph* tilt : {static_cast<InfoGraph*>(left), static_cast<InfoGraph*>(forward)}) {
        ASSERT_NE(tilt->getFadeInAnim(), nullptr);
        ASSERT_NE(tilt->getFadeOutAnim(), nullptr);
        // Both fade sheets have 20 frames: 20 x 0.025 s coming in, 20 x 0.05 s going out.
        EXPECT_NEAR(tilt->getFadeInAnim()->getDuration(), 0.5f, 1e-4f);
        EXPECT_NEAR(tilt->getFadeOutAnim()->getDuration(), 1.0f, 1e-4f);
    }
    // The shake hint does play the fades, but its getters answer null, so a null result does not
    // mean a hint is unframed.
    EXPECT_EQ(shake->getFadeInAnim(), nullptr);
    EXPECT_EQ(up->getFadeOutAnim(), nullptr);
}

TEST_F(InfoGraphTest, ShakeTakesItsTopLeftAnchorAtRun) {
    auto* hint = new ShakeUpAndDown(parent_, Vec2(50, 60));
    EXPECT_EQ(hint->getInfoGraphSprite()->getAnchorPoint(), kCentre);
    hint->run(1);
    EXPECT_EQ(hint->getInfoGraphSprite()->getAnchorPoint(), kTopLeft);
}

TEST_F(InfoGraphTest, SetPositionWhilePlayingMovesTheSpriteAndNotTheNode) {
    parent_->setPosition(Vec2(10, 20));
    auto* hint = new MoveRight(parent_, Vec2(100, 100));
    hint->run(3);
    frames(10);
    // The play lasts 3 x 1.05 s, so this lands in the middle of it.
    hint->setPosition(Vec2(250, 120));
    EXPECT_EQ(hint->getPosition(), Vec2(250, 120));
    engine::Sprite* sprite = hint->getInfoGraphSprite();
    EXPECT_EQ(sprite->getPosition(), Vec2(250, 120));
    // In the scene the sprite's centre is the parent's origin plus the
    // position, counted once.
    const Vec2 centre = sprite->convertToWorldSpaceAR(Vec2());
    // 10 from the parent plus 250. If the node's own position were added as well, x would be 510.
    EXPECT_NEAR(centre.x, 260.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 140.0f, 1e-3f);
    EXPECT_TRUE(sprite->isVisible());

    sprite->setPosition(Vec2(0, 0));
    // Without an argument the sprite is put back on the position the hint last stored.
    hint->setPosition();
    EXPECT_EQ(sprite->getPosition(), Vec2(250, 120));
}

TEST_F(InfoGraphTest, StopHidesAtOnceWithoutTheCompletionStep) {
    auto* hint = new MoveLeftAndRight(parent_, Vec2(100, 100));
    hint->run(1);
    frames(10);
    hint->stop();
    EXPECT_FALSE(hint->getInfoGraphSprite()->isVisible());
    EXPECT_EQ(hint->getInfoGraphSprite()->getNumberOfRunningActions(), 0u);
    // A stopped hint can run again and starts from the beginning: the full 36 x 0.05 s = 1.8 s, or
    // 108 frames, follow.
    hint->run(1);
    EXPECT_TRUE(hint->getInfoGraphSprite()->isVisible());
    EXPECT_NEAR(framesUntilHidden(hint), 108, 1);
}

TEST_F(InfoGraphTest, AFramedHintKeepsPlayingAfterAnotherTookTheSharedFadeSheets) {
    auto* first = new TiltForwardAndBackward(parent_, Vec2(100, 100));
    auto* second = new TiltLeftAndRight(parent_, Vec2(200, 100));
    frames(1);  // the pool lets go: the parent is the only owner
    // Destroying the first hint unloads its own sheet and the two fade sheets from the cache,
    // while the second hint's own sheet stays.
    parent_->removeChild(first);
    EXPECT_EQ(frame("InfoGraphFadeIn_1.png"), nullptr);
    EXPECT_EQ(frame("InfoGraphTiltForwardAndBackward_1.png"), nullptr);
    ASSERT_NE(frame("InfoGraphTiltLeftAndRight_1.png"), nullptr);

    // The name can no longer be looked up, so the frame is taken from the hint, which still holds
    // it.
    const engine::SpriteFrame* fadeIn = second->getInitialFrame();
    ASSERT_NE(fadeIn, nullptr);
    second->run(1);
    EXPECT_TRUE(second->getInfoGraphSprite()->isFrameDisplayed(fadeIn));
    EXPECT_NEAR(framesUntilHidden(second), 150, 1);
}

TEST_F(InfoGraphTest, AHintWithoutItsSheetShowsNothingAndIgnoresRun) {
    auto* hint = new TiltLeftAndRight(parent_, Vec2(1, 2));
    // Has to happen after SetUp has written the sheet and before the hint that needs it is built.
    std::filesystem::remove(dir_ / "InfoGraphMoveDown.plist");
    auto* missing = new MoveDown(parent_, Vec2(1, 2));
    EXPECT_EQ(missing->getInfoGraphSprite(), nullptr);
    EXPECT_EQ(missing->getInitialFrame(), nullptr);
    // There is no sprite to act on, so these calls must pass without effect, apart from the node
    // storing its new position.
    missing->run(2);
    missing->stop();
    missing->setPosition(Vec2(5, 5));
    EXPECT_EQ(missing->getPosition(), Vec2(5, 5));
    frames(10);
    EXPECT_EQ(missing->getChildrenCount(), 0u);
    EXPECT_NE(hint->getInfoGraphSprite(), nullptr);
}

}  // namespace
