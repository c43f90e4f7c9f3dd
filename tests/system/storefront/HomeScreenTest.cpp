/*
 * Checks the home screen as a whole: how its clouds are placed, drift, stop and re-enter, how much
 * room the banner gets, and how the controller's calls reach the menu. A typical test builds the
 * screen with makeHome, changes its state through getters and setters, advances it with stepFrames
 * and then reads positions or recorded commands. Expected random values are not constants: a
 * second generator, seeded alike or copied from the shared one, repeats the draws, so these checks
 * depend on the number and order of draws. Pictures must be written or removed before makeHome,
 * because the screen is built from them.
 */
#include "StorefrontTestSupport.h"
#include "engine/base/Random.h"
#include "engine/core/DrawNode.h"
#include "engine/core/Sprite.h"
#include "storefront/Cloud.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using storefronttest::Finger;
using storefronttest::kCloudHeights;
using storefronttest::kCloudWidths;
using storefronttest::kFrame;
using storefronttest::kHeight;
using storefronttest::kSeed;
using storefronttest::kWidth;

// Where cloud placement puts a cloud of height h with L = 0, from the draws
// of `random`: y = trunc(h/2 + (r1 mod -trunc(h))) + H/2, x = W/2 + (r2 mod W).
engine::Vec2 expectedStart(engine::Random& random, float h) {
    // The first draw sets the height and the second sets x. Swapping the two would pair each value
    // with the wrong axis.
    const long r1 = random.nextLong();
    // The modulus is negative, but a C++ remainder takes the sign of the dividend, so h = 100 and
    // r1 = 250 give 250 % -100 = 50, not a negative number.
    const long modulus = static_cast<long>(-h);
    // A height under one point gives modulus 0, and a remainder by 0 is undefined, so 0 stands in;
    // r1 is drawn by then, so the sequence still advances by two. The cast cuts the fraction: h =
    // 25 and r1 = 30 give 12.5 + 5 = 17.5, kept as 17.
    const int offset = static_cast<int>(h / 2.0f + static_cast<float>(modulus == 0 ? 0 : r1 % modulus));
    const long r2 = random.nextLong();
    // With W = 852 and r2 = 1000, x = 426 + 148 = 574.
    return {kWidth / 2.0f + static_cast<float>(r2 % static_cast<long>(kWidth)),
            static_cast<float>(offset) + kHeight / 2.0f};
}

// SetUp writes the pictures but does not build the screen, so a test can still replace or delete a
// picture first.
class HomeScreenTest : public storefronttest::StorefrontTest {
protected:
    void SetUp() override {
        StorefrontTest::SetUp();
        writeHomePictures();
    }

    // Returns null for a cloud whose picture was missing when the screen was built. The cloud
    // object itself is dereferenced without a check, so it must exist.
    [[nodiscard]] static engine::Sprite* cloudSprite(HomeScreen* home, int index) {
        return home->getCloud(index)->getSprite();
    }

    // Every cloud parked on the left, moving, so that only the cloud a test
    // sets up draws from the generator.
    static void parkClouds(HomeScreen* home) {
        for (int i = 0; i < HomeScreen::CLOUD_COUNT; ++i) {
            // Skipping clouds without a sprite lets the test that deletes the third picture use
            // this helper too.
            if (engine::Sprite* sprite = cloudSprite(home, i)) {
                // From x = 0 a cloud has the whole screen width to cross before it could stop and
                // draw a waiting time.
                sprite->setPosition(0.0f, kHeight / 2.0f);
                home->getCloud(i)->setMoving(true);
            }
        }
    }
};

// --- building ------------------------------------------------------------------

TEST_F(HomeScreenTest, PlacesEachCloudFromTwoSeededDrawsInCloudOrder) {
    HomeScreen* home = makeHome();
    ASSERT_NE(home, nullptr);
    // The placement relies on a zero-sized screen: L = 0.
    EXPECT_EQ(home->getBoundingBox(), engine::Rect::ZERO);

    engine::Random reference;
    // Starting again from the same seed lines up the first value here with the first draw made
    // while the screen was built.
    reference.seed(kSeed);
    // The loop must follow cloud order, since each cloud uses up two values: cloud 3 takes the
    // fifth and sixth.
    for (int i = 0; i < HomeScreen::CLOUD_COUNT; ++i) {
        SCOPED_TRACE(i + 1);
        Cloud* cloud = home->getCloud(i);
        ASSERT_NE(cloud, nullptr);
        engine::Sprite* sprite = cloud->getSprite();
        ASSERT_NE(sprite, nullptr);
        const auto h = static_cast<float>(kCloudHeights[i]);
        const engine::Vec2 expected = expectedStart(reference, h);
        EXPECT_FLOAT_EQ(sprite->getPositionX(), expected.x);
        EXPECT_FLOAT_EQ(sprite->getPositionY(), expected.y);
        // From the middle up to half a screen beyond the right edge, just above the middle.
        EXPECT_GE(sprite->getPositionX(), kWidth / 2.0f);
        EXPECT_LT(sprite->getPositionX(), kWidth * 1.5f);
        EXPECT_GE(sprite->getPositionY(), kHeight / 2.0f + h / 2.0f);
        // The remainder stays below h, so the band of possible heights is one cloud tall: h = 100
        // gives offsets from 50 up to 149.
        EXPECT_LT(sprite->getPositionY(), kHeight / 2.0f + h / 2.0f + h);
        // Speeds are 5, 10, 15, 20 and 25, in points per second, as movement is speed times frame
        // time.
        EXPECT_EQ(cloud->getSpeed(), 5 * (i + 1));
        EXPECT_TRUE(cloud->isMoving());
        EXPECT_EQ(sprite->getParent(), home);
        // The start-up fade leaves the clouds unseen.
        EXPECT_EQ(sprite->getOpacity(), 0);
        EXPECT_FALSE(sprite->isVisible());
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    }
    // Then the keypad draws its first code from the same sequence: one draw
    // that is only logged, then digits mod 9, a leading 0 drawn again.
    (void)reference.nextLong();
    std::string code;
    while (code.size() < 4) {
        const long digit = reference.nextLong() % 9;
        // Digits run from 0 to 8, and a 0 is refused just in first place. Draws of 18, 4, 9, 13
        // and 8 leave 0, 4, 0, 4 and 8, which make the code 4048.
        if (digit != 0 || !code.empty()) {
            code += static_cast<char>('0' + digit);
        }
    }
    EXPECT_EQ(home->getMenuLayer()->getKeyPad()->getExpectedCode(), code);
    // Equal states show that building the screen took exactly the draws repeated here. One draw
    // too many or too few fails this line even if the positions and the code agree.
    EXPECT_EQ(engine::Random::shared().state(), reference.state());
}

TEST_F(HomeScreenTest, DrawsTheBackgroundThenTheCloudsThenTheMenu) {
    HomeScreen* home = makeHome();
    ASSERT_NE(home, nullptr);
    const auto& children = home->getChildren();
    // Seven is one background, five clouds and one menu layer.
    ASSERT_EQ(children.size(), 7u);
    EXPECT_EQ(children.front(), home->getBackground());
    EXPECT_EQ(home->getBackground()->getPosition(), engine::Vec2(kWidth / 2.0f, kHeight / 2.0f));
    for (int i = 0; i < HomeScreen::CLOUD_COUNT; ++i) {
        EXPECT_EQ(children[static_cast<std::size_t>(i + 1)], cloudSprite(home, i));
    }
    EXPECT_EQ(children.back(), home->getMenuLayer());
}

TEST_F(HomeScreenTest, ACloudWithoutAPictureIsLeftOutOfPlacingAndMoving) {
    // File numbers start at 1 and cloud indexes at 0, so file 3 belongs to index 2.
    std::filesystem::remove(dir_ / storefronttest::cloudFile(3));
    HomeScreen* home = makeHome();
    ASSERT_NE(home, nullptr);
    // The cloud keeps its place in the list and just lacks a sprite, so the indexes of the others
    // do not shift.
    EXPECT_EQ(cloudSprite(home, 2), nullptr);
    EXPECT_TRUE(logged("cloud 3 has no picture"));
    EXPECT_EQ(home->getChildrenCount(), 6u);

    // The others draw as if the third cloud were not there.
    engine::Random reference;
    reference.seed(kSeed);
    // Index 2 is left out without drawing for it, so cloud 4 gets the fifth and sixth values,
    // which cloud 3 would otherwise have used.
    for (int i : {0, 1, 3, 4}) {
        const engine::Vec2 expected = expectedStart(reference, static_cast<float>(kCloudHeights[i]));
        EXPECT_EQ(cloudSprite(home, i)->getPosition(), expected) << "cloud " << i + 1;
    }
    parkClouds(home);
    const float x = cloudSprite(home, 0)->getPositionX();
    stepFrames(3);
    // Cloud 1 has speed 5, so three frames move it by 15 x kFrame. This also shows that the
    // missing sprite does not stop the updates of the others.
    EXPECT_FLOAT_EQ(cloudSprite(home, 0)->getPositionX(), x + 3 * 5 * kFrame);
}

TEST_F(HomeScreenTest, ACloudUnderOnePointHighIsPlacedWithoutARemainder) {
    // Two pixels per point: a one-pixel-high picture is half a point high, so
    // the placement modulus trunc(0 - 0.5) is 0.
    director_->setContentScaleFactor(2.0f);
    // At two pixels per point the 40 x 1 picture measures 20 x 0.5 points; half of that width
    // gives the -10 checked below.
    writePicture(storefronttest::cloudFile(1), 40, 1);
    HomeScreen* home = makeHome();
    ASSERT_NE(home, nullptr);
    engine::Sprite* tiny = cloudSprite(home, 0);
    ASSERT_NE(tiny, nullptr);
    ASSERT_FLOAT_EQ(tiny->getBoundingBox().size.height, 0.5f);
    EXPECT_FLOAT_EQ(tiny->getPositionY(), kHeight / 2.0f);  // trunc(0.25 + 0)

    parkClouds(home);
    home->getCloud(0)->setMoving(false);
    // A wait of 0 lets the cloud re-enter on the very next update.
    home->getCloud(0)->setWait(0);
    stepFrames(1);
    EXPECT_TRUE(home->getCloud(0)->isMoving());
    EXPECT_FLOAT_EQ(tiny->getPositionX(), -10.0f);
    EXPECT_FLOAT_EQ(tiny->getPositionY(), kHeight / 2.0f + 0.25f);  // not truncated on re-entry
}

// --- moving ----------------------------------------------------------------------

TEST_F(HomeScreenTest, CloudsDriftBySpeedTimesFrameTimeAlsoWhileHidden) {
    HomeScreen* home = makeHome();
    ASSERT_NE(home, nullptr);
    parkClouds(home);
    // Hiding the screen must not pause its updates, or the clouds would still be at x = 0 after
    // the ten frames.
    home->setVisible(false);
    stepFrames(10);
    for (int i = 0; i < HomeScreen::CLOUD_COUNT; ++i) {
        // Cloud 5 has speed 25, so ten frames carry it 250 x kFrame. The tolerance absorbs the
        // rounding of ten separate additions.
        EXPECT_NEAR(cloudSprite(home, i)->getPositionX(), 10.0f * 5.0f * static_cast<float>(i + 1) * kFrame,
                    1e-4)
            << "cloud " << i + 1;
        EXPECT_FLOAT_EQ(cloudSprite(home, i)->getPositionY(), kHeight / 2.0f);
    }
}

TEST_F(HomeScreenTest, ACloudBeyondTheRightEdgeStopsOnItsNextUpdateAndWaitsUpToAHundredFrames) {
    HomeScreen* home = makeHome();
    ASSERT_NE(home, nullptr);
    parkClouds(home);
    Cloud* cloud = home->getCloud(1);
    const float halfWidth = static_cast<float>(kCloudWidths[1]) / 2.0f;
    // The picture's left edge starts 0.01 inside the screen's right edge, and one frame at speed
    // 10 carries it past.
    cloudSprite(home, 1)->setPosition(kWidth + halfWidth - 0.01f, 300.0f);

    // This copy is taken before the step, so its next value is the one the stopping cloud will
    // draw. It holds because the parked clouds draw nothing.
    engine::Random reference = engine::Random::shared();
    stepFrames(1);
    EXPECT_FALSE(cloud->isMoving());
    // A remainder by 101 covers 0 to 100, both included: a draw of 205 gives a wait of 3. The
    // stopping frame does not yet count the wait down.
    EXPECT_EQ(cloud->getWait(), static_cast<int>(reference.nextLong() % 101));
    EXPECT_GE(cloud->getWait(), 0);
    EXPECT_LE(cloud->getWait(), 100);
    // The stopping frame still moves it.
    EXPECT_FLOAT_EQ(cloudSprite(home, 1)->getPositionX(), kWidth + halfWidth - 0.01f + 10.0f * kFrame);
    EXPECT_FLOAT_EQ(cloudSprite(home, 1)->getPositionY(), 300.0f);
}

// A wait of 0 behaves like a wait of 1: both take one frame, and from there on the frames equal
// the wait.
struct WaitCase {
    int wait;
    int framesUntilMoving;
};

class CloudWaitTest : public HomeScreenTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(CloudWaitTest, AWaitingCloudReentersFromJustBeyondTheLeftEdge) {
    const WaitCase c = GetParam();
    HomeScreen* home = makeHome();
    ASSERT_NE(home, nullptr);
    parkClouds(home);
    Cloud* cloud = home->getCloud(4);
    engine::Sprite* sprite = cloudSprite(home, 4);
    sprite->setPosition(900.0f, 250.0f);
    cloud->setMoving(false);
    cloud->setWait(c.wait);

    // For waits of 0 and 1 this steps no frame, and the two checks below just confirm the starting
    // state. A wait of 5 steps four frames and must still be waiting.
    stepFrames(c.framesUntilMoving - 1);
    EXPECT_FALSE(cloud->isMoving());
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(900.0f, 250.0f));

    // Copied after the waiting frames, right before the frame that re-enters, so its next value is
    // the one used for the new height.
    engine::Random reference = engine::Random::shared();
    stepFrames(1);
    ASSERT_TRUE(cloud->isMoving());
    const auto h = static_cast<float>(kCloudHeights[4]);
    // Re-entry draws no x: minus half the width puts the picture's right edge on the screen's left
    // edge.
    EXPECT_FLOAT_EQ(sprite->getPositionX(), -static_cast<float>(kCloudWidths[4]) / 2.0f);
    // Unlike the first placement, the sum keeps its fraction: h = 25 and a draw of 30 give an
    // offset of 17.5 here, but 17 at the start.
    const float y =
        kHeight / 2.0f + h / 2.0f + static_cast<float>(reference.nextLong() % static_cast<long>(-h));
    EXPECT_FLOAT_EQ(sprite->getPositionY(), y);
    EXPECT_GE(sprite->getPositionY(), kHeight / 2.0f + h / 2.0f);
    EXPECT_LT(sprite->getPositionY(), kHeight / 2.0f + h / 2.0f + h);
}

// 0 and 100 are the shortest and the longest wait a stopping cloud can draw.
INSTANTIATE_TEST_SUITE_P(Waits, CloudWaitTest,
                         ::testing::Values(WaitCase{0, 1}, WaitCase{1, 1}, WaitCase{2, 2}, WaitCase{5, 5},
                                           WaitCase{100, 100}));

// --- the banner area -------------------------------------------------------------

struct BannerCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    int logoWidth;
    int infoWidth;
    int coverHeight;
    float iconScale;
    // Expected results can be negative: a lack of room is reported as it is, not raised to 0.
    int width;
    int height;
};

class BannerTest : public HomeScreenTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerTest, FreeSpaceBetweenTheHeaderPicturesAndAboveTheCover) {
    const BannerCase c = GetParam();
    // These replace the pictures SetUp wrote, which works because the screen is not built yet.
    writePicture(HomeScreen::HEADER_LOGO_FILE, c.logoWidth, 60);
    writePicture(HomeScreen::INFO_BUTTON_FILE, c.infoWidth, 60);
    writePicture(HomeScreen::COVER_FLOW_FILE, 300, c.coverHeight);
    HomeScreen* home = makeHome();
    ASSERT_NE(home, nullptr);
    // Content sizes ignore scale, and the cover's zoom keeps its bottom edge.
    home->getMenuLayer()->getHeaderLogo()->setScale(c.iconScale);
    home->getMenuLayer()->getInfoButton()->setScale(c.iconScale);
    home->resumeAllActions();
    stepFrames(30);
    // In the Default case the logo ends at 240 and the info button starts at 752, a gap of 100 to
    // the screen's edge: 852 - 340 - 34.08 = 477.92, cut to 477.
    EXPECT_EQ(home->getBannerWidth(), c.width);
    // A cover 200 high has its top at 359, so 479 - 359 - 4.79 = 115.21 gives 115. A top at 489
    // gives -14.79, which is cut towards zero to -14.
    EXPECT_EQ(home->getBannerHeight(), c.height);
}

// Logo right 40 + w, info left 812 - w', gap trunc(852 - left); width =
// trunc(852 - (right + gap)) - 34.08 truncated; cover top trunc(259.25875 + b/2),
// height = trunc(479 - top) - 4.79 truncated.
INSTANTIATE_TEST_SUITE_P(Layouts, BannerTest,
                         ::testing::Values(BannerCase{"Default", 200, 60, 200, 1.0f, 477, 115},
                                           BannerCase{"ScaledIcons", 200, 60, 200, 2.5f, 477, 115},
                                           BannerCase{"CrowdedHeader", 700, 60, 200, 1.0f, -22, 115},
                                           BannerCase{"TallCover", 200, 60, 460, 1.0f, 477, -14},
                                           BannerCase{"OddSizes", 151, 37, 133, 1.0f, 549, 149}),
                         [](const ::testing::TestParamInfo<BannerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(HomeScreenTest, BannerAreaWithoutTheMenuPicturesStillAnswers) {
    for (const auto* file :
         {HomeScreen::HEADER_LOGO_FILE, HomeScreen::INFO_BUTTON_FILE, HomeScreen::COVER_FLOW_FILE}) {
        std::filesystem::remove(dir_ / file);
    }
    HomeScreen* home = makeHome();
    ASSERT_NE(home, nullptr);
    // Missing pictures take no room: trunc(852 - 2 x 40 - 34.08) and trunc(479 - 4.79).
    EXPECT_EQ(home->getBannerWidth(), 737);
    EXPECT_EQ(home->getBannerHeight(), 474);
}

// --- what the controller asks ----------------------------------------------------

TEST_F(HomeScreenTest, TouchesReachTheMenuAndBeganAlwaysClaims) {
    HomeScreen* home = makeHome();
    ASSERT_NE(home, nullptr);
    // The corner sets off no command, yet the touch must still be claimed.
    Finger finger(1.0f, 1.0f);
    EXPECT_TRUE(home->onTouchBegan(&finger.touch, nullptr));
    EXPECT_TRUE(commands_.empty());

    engine::Sprite* play = home->getMenuLayer()->getPlayButton();
    const engine::Vec2 onPlay = play->getPosition();
    EXPECT_TRUE(home->onTouchBegan(finger.at(onPlay.x, onPlay.y), nullptr));
    EXPECT_EQ(play->getColor(), MenuLayer::PRESSED_TINT);
    home->onTouchMoved(finger.at(onPlay.x + 1.0f, onPlay.y), nullptr);
    // One point to the side is still on the button, so the gesture counts as a tap.
    home->onTouchEnded(finger.at(onPlay.x + 1.0f, onPlay.y), nullptr);
    EXPECT_THAT(commands_, ::testing::ElementsAre("StartActivity"));
}

TEST_F(HomeScreenTest, ResetPlayButtonWhitensAPressedButtonWithoutACommand) {
    HomeScreen* home = makeHome();
    ASSERT_NE(home, nullptr);
    engine::Sprite* play = home->getMenuLayer()->getPlayButton();
    Finger finger(play->getPositionX(), play->getPositionY());
    // No end follows this touch, so the button stays tinted until resetPlayButton clears it.
    home->onTouchBegan(&finger.touch, nullptr);
    ASSERT_EQ(play->getColor(), MenuLayer::PRESSED_TINT);
    home->resetPlayButton();
    EXPECT_EQ(play->getColor(), engine::Color3B::WHITE);
    EXPECT_TRUE(commands_.empty());
}

TEST_F(HomeScreenTest, RemoveGrownUpPopUpClosesThePopUpAndTellsTheController) {
    HomeScreen* home = makeHome();
    ASSERT_NE(home, nullptr);
    MenuLayer* menu = home->getMenuLayer();
    // These three lines set by hand what an open gate does to the menu. No button is tapped, so no
    // AuthenticateScreen command comes before the one checked.
    menu->getDimOverlay()->setVisible(true);
    menu->getPlayButton()->setVisible(false);
    menu->getCoverFlow()->setVisible(false);
    home->removeGrownUpPopUp();
    EXPECT_THAT(commands_, ::testing::ElementsAre("RemovePopupScreen"));
    EXPECT_FALSE(menu->getDimOverlay()->isVisible());
    EXPECT_TRUE(menu->getPlayButton()->isVisible());
    EXPECT_TRUE(menu->getCoverFlow()->isVisible());
}

TEST_F(HomeScreenTest, ResumeAllActionsReplaysTheEntranceAndStartsTheHomeMusic) {
    HomeScreen* home = makeHome();
    ASSERT_NE(home, nullptr);
    home->resumeAllActions();
    EXPECT_EQ(music(), "KRV_intro_music.m4a");
    stepFrames(60);
    EXPECT_FLOAT_EQ(home->getMenuLayer()->getCoverFlow()->getScale(), 1.0f);
    EXPECT_EQ(home->getMenuLayer()->getPlayButton()->getOpacity(), 255);
}

// --- the singleton ---------------------------------------------------------------

TEST_F(HomeScreenTest, DeleteInstanceDetachesTheScreenAndALaterCallBuildsANewOne) {
    HomeScreen* first = makeHome();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(HomeScreen::hasInstance());
    EXPECT_EQ(HomeScreen::getInstance(), first);
    HomeScreen::deleteInstance();
    EXPECT_FALSE(HomeScreen::hasInstance());
    // Deleting the instance also takes it out of the scene, so no stale child is left there.
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    HomeScreen::deleteInstance();  // nothing left: no effect

    HomeScreen* second = HomeScreen::getInstance();
    // The two pointers are not compared: a new object may land at the first one's old address, so
    // a difference would prove nothing.
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(HomeScreen::hasInstance());
}

TEST_F(HomeScreenTest, AKeeperThatReleasesItsReferenceEndsTheSingleton) {
    HomeScreen* home = makeHome();
    ASSERT_NE(home, nullptr);
    // As the controller does when it goes: detach, then drop the creation reference.
    home->removeFromParentAndCleanup(true);
    // The scene's reference went with the detaching, while the creation reference kept the screen
    // alive. This call drops that last one, so home must not be used below.
    home->release();
    // deleteInstance has not been called here, so the end of the object itself has to clear the
    // stored instance.
    EXPECT_FALSE(HomeScreen::hasInstance());
    HomeScreen::deleteInstance();  // must not touch the freed screen
}

}  // namespace
