// The launch: screen metrics, the first screen by platform level, the stored
// progress and the cold-start restore of the screen a killed process left.

#include "app/Globals.h"
#include "app/StoredProgress.h"
#include "app/Utils.h"
#include "engine/app/Director.h"
#include "tests/system/controller/ControllerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using controllertest::Scenario;
using controllertest::TestFactory;

// Adds to the shared scenario a cold start over chosen stored values and a check that the splash
// clip is really playing. The tests change the harness's settings before a launch, then read the
// controller, the stored keys and the harness's trace.
class LaunchTest : public Scenario {
protected:
    // A cold start that finds `activity` and `screen` stored.
    void launchWithStored(int activity, int screen, int playHeadIndex = 3) {
        // This launch has to come before the save: a launch that reads the keys leaves activity
        // and screen at -1, so values saved earlier would be gone by the second launch.
        launch();
        // The store of the dead process, written as its last background did.
        StoredProgress::save(activity, screen, playHeadIndex);
        harness_->kill();
        // Drops what the first process recorded, so that a single screen record or the lack of a
        // showBannerAd call speaks of the second launch alone.
        harness_->trace().clearRecords();
        harness_->host().clearCalls();
        launch();
    }
    [[nodiscard]] bool splashPlays() const {
        for (const auto& [index, widget] : harness_->host().video().widgets()) {
            const std::string& url = widget.url;
            const std::string clip = ActivityController::SPLASH_CLIP;
            // Only the end of the url is compared, so a path before the file name does not matter.
            // The length test must stay first: with a url shorter than the clip's name the
            // unsigned subtraction would wrap round and compare would throw.
            if (url.size() >= clip.size() && url.compare(url.size() - clip.size(), clip.size(), clip) == 0 &&
                widget.state == SimVideoHelper::State::Playing) {
                return true;
            }
        }
        return false;
    }
};

// --- a stored screen that cannot be shown -----------------------------------------

struct UnshowableCase {
    // Becomes the last part of the generated test's name, so it must be unique among the cases and
    // keep to letters and digits.
    const char* name;
    int activity;
    int screen;
};

class UnshowableScreenTest : public LaunchTest, public ::testing::WithParamInterface<UnshowableCase> {};

TEST_P(UnshowableScreenTest, StartsTheSplashClipAsForNothingStored) {
    // Set for every case, though just the one that stores thumbnail 9 depends on it. It stands
    // before the launch because the factory is asked during it.
    TestFactory::refusedThumbnails = {9};
    launchWithStored(GetParam().activity, GetParam().screen);

    EXPECT_EQ(controller()->getScreen(), SCREEN_SPLASH);
    ASSERT_NE(controller()->view().splashPlayer, nullptr);
    harness_->stepFrames(2);
    EXPECT_TRUE(splashPlays());
    EXPECT_EQ(controller()->getCurrentActivity(), nullptr);
    // A restore that was begun and then given up would show here, as a cover or as a create
    // record.
    EXPECT_EQ(controller()->view().restore.pauseCover, nullptr);
    EXPECT_TRUE(activityRecords("create").empty());
    // With both keys back at -1, the next cold start does not meet the same unusable values again.
    EXPECT_EQ(StoredProgress::readActivity(), -1);
    EXPECT_EQ(StoredProgress::readScreen(), -1);
    EXPECT_TRUE(runUntilScreen(SCREEN_HOME, controllertest::kSplashSeconds + 2.0));
}

// The first six cases keep activity 5 and vary the screen; the last four ask for the activity
// screen with an unusable thumbnail. The lowest int is written as -2147483647 - 1 because
// 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    Stored, UnshowableScreenTest,
    ::testing::Values(UnshowableCase{"IntroClip", 5, SCREEN_INTRO_VIDEO}, UnshowableCase{"ScreenZero", 5, 0},
                      UnshowableCase{"ScreenFour", 5, 4}, UnshowableCase{"ScreenSeven", 5, 7},
                      UnshowableCase{"NegativeScreen", 5, -7}, UnshowableCase{"HugeScreen", 5, 2147483647},
                      UnshowableCase{"ThumbnailAboveTheBar", 28, SCREEN_ACTIVITY},
                      UnshowableCase{"ThumbnailZero", 0, SCREEN_ACTIVITY},
                      UnshowableCase{"NegativeThumbnail", -2147483647 - 1, SCREEN_ACTIVITY},
                      UnshowableCase{"ThumbnailTheFactoryRefuses", 9, SCREEN_ACTIVITY}),
    [](const ::testing::TestParamInfo<UnshowableCase>& info) { return info.param.name; });

// --- the first screen -----------------------------------------------------------------

TEST_F(LaunchTest, UpToLevel22TheSplashStartsInTheControllersSetUpAndNoKeyIsTouched) {
    harness_->settings().apiLevel = 22;
    launch();
    EXPECT_EQ(API_LEVEL, 22);
    EXPECT_EQ(controller()->getScreen(), SCREEN_SPLASH);
    harness_->stepFrames(2);
    EXPECT_TRUE(splashPlays());
    EXPECT_TRUE(harness_->trace().recordsOf("store").empty());
    EXPECT_EQ(screenRecords(), std::vector<int>{SCREEN_SPLASH});

    // Going to the background is the moment at which progress would be saved, so the empty store
    // trace is checked again after it.
    harness_->background();
    harness_->foreground();
    EXPECT_TRUE(harness_->trace().recordsOf("store").empty()) << "nothing is saved below level 23";
}

TEST_F(LaunchTest, UpToLevel22AProcessKilledInAnActivityStartsAgainAtTheSplash) {
    harness_->settings().apiLevel = 22;
    reachFirstActivity();
    harness_->background();
    harness_->kill();
    launch();
    EXPECT_EQ(controller()->getScreen(), SCREEN_SPLASH);
    EXPECT_EQ(controller()->getCurrentActivity(), nullptr);
    EXPECT_EQ(StoredProgress::readScreen(), -1);
}

TEST_F(LaunchTest, AboveLevel22WithNothingStoredTheSplashStartsAndBothKeysEndAtMinusOne) {
    launch();
    EXPECT_EQ(controller()->getScreen(), SCREEN_SPLASH);
    harness_->stepFrames(2);
    EXPECT_TRUE(splashPlays());
    EXPECT_EQ(StoredProgress::readActivity(), -1);
    EXPECT_EQ(StoredProgress::readScreen(), -1);
    EXPECT_EQ(screenRecords(), std::vector<int>{SCREEN_SPLASH});
}

// The factor is 479 divided by the screen's height, here 479 / 768 or about 0.624; the width of
// 1024 has no part in it.
TEST_F(LaunchTest, MetricsFollowTheScreenHeight) {
    harness_->settings().screenWidth = 1024;
    harness_->settings().screenHeight = 768;
    launch();
    engine::Director* director = engine::Director::getInstance();
    EXPECT_EQ(director->getDesignResolutionSize().width, 1024.0f);
    EXPECT_EQ(director->getDesignResolutionSize().height, 768.0f);
    EXPECT_FLOAT_EQ(Utils::getScaleFactor(), 479.0f / 768.0f);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
}

TEST_F(LaunchTest, AnOldKindleGetsThePatchBelowLevel20AndAHostWithoutALevelIsLevelZero) {
    harness_->settings().oldDevice = true;
    harness_->settings().apiLevel = 19;
    launch();
    EXPECT_EQ(S2_BUILD, 20);
    harness_->kill();
    harness_->settings().oldDevice = false;
    // Takes the level query away from the simulated host. API_LEVEL then falls to 0 while S2_BUILD
    // reads 16, so the two must not be taken for the same number.
    harness_->settings().missing = {"HostHelper.getAPI_Level"};
    launch();
    EXPECT_EQ(S2_BUILD, 16);
    EXPECT_EQ(API_LEVEL, 0);
    EXPECT_EQ(controller()->getScreen(), SCREEN_SPLASH);
}

TEST_F(LaunchTest, WithoutAFactoryTheLaunchIsRefusedAndNothingIsLeftRunning) {
    ActivityController::setFactoryMaker([]() -> VidletFactory* { return nullptr; });
    EXPECT_FALSE(harness_->launchEpisode());
    EXPECT_FALSE(ActivityController::hasInstance());
    EXPECT_FALSE(harness_->isLaunched());
    // Frames still run after the refused launch, so a splash player that started late would be
    // caught by the count below.
    harness_->stepFrames(3);
    EXPECT_EQ(widgetsOf(ActivityController::SPLASH_CLIP), 0);
}

TEST_F(LaunchTest, TheResetFlagClearsTheStoredScreenSoTheSplashStarts) {
    launch();
    StoredProgress::save(5, SCREEN_HOME, 4);
    harness_->kill();
    // Switched on only between the two launches, so it is the second one that clears the stored
    // home screen. The play head's 4 must survive it.
    harness_->settings().resetPref = true;
    launch();
    EXPECT_EQ(controller()->getScreen(), SCREEN_SPLASH);
    EXPECT_EQ(StoredProgress::readPlayHead(), 4) << "the marker key is not the reset's";
}

// --- the restore of a stored screen -------------------------------------------------

TEST_F(LaunchTest, AStoredHomeScreenShowsWithoutTheSplashClip) {
    launchWithStored(5, SCREEN_HOME);
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME);
    EXPECT_EQ(controller()->view().splashPlayer, nullptr);
    EXPECT_EQ(widgetsOf(ActivityController::SPLASH_CLIP), 0);
    EXPECT_TRUE(controller()->view().homeScreen->isVisible());
    EXPECT_EQ(controller()->getCurrentActivity(), nullptr);
    // Activity, screen and marker in that order. The 3 is launchWithStored's default marker, which
    // stays stored when the other two are cleared.
    EXPECT_EQ(storedProgress(), (std::vector<int>{-1, -1, 3}));
    harness_->stepFrames(2);
    EXPECT_EQ(callCount("showBannerAd"), 0u) << "no banner was requested in this process";
}

TEST_F(LaunchTest, AStoredActivityComesBackPausedUnderTheCoverWithTheMarkerWhereItStood) {
    // Thumbnails count from 1 and marker positions from 0, so thumbnail 7 goes with marker 6.
    launchWithStored(7, SCREEN_ACTIVITY, 6);
    EXPECT_EQ(controller()->getScreen(), SCREEN_ACTIVITY);
    EXPECT_EQ(controller()->view().splashPlayer, nullptr);
    EXPECT_EQ(currentClass(), "Activity7");
    EXPECT_EQ(TestFactory::last->requests, std::vector<std::string>{"thumb 7"});
    ASSERT_NE(currentPlayer(), nullptr);
    EXPECT_TRUE(controller()->getPlayHead()->isVisible());
    EXPECT_EQ(controller()->getPlayHead()->getCurrentIndex(), 6);
    ASSERT_NE(controller()->view().restore.pauseCover, nullptr);
    EXPECT_EQ(controller()->view().restore.pauseCover->getLocalZOrder(), ActivityController::Z_PAUSE_COVER);
    EXPECT_TRUE(controller()->view().restore.resumeInProgress);
    EXPECT_EQ(screenRecords(), std::vector<int>{SCREEN_ACTIVITY});
    EXPECT_EQ(StoredProgress::readActivity(), -1);
    EXPECT_EQ(StoredProgress::readScreen(), -1);

    // Enough frames for a clip to start if the restore did not hold it back; only then is the back
    // key tried.
    harness_->stepFrames(30);
    EXPECT_NE(currentPlayer()->getPlayerState(), VIDEO_PLAYING);
    harness_->back();
    EXPECT_EQ(controller()->getScreen(), SCREEN_ACTIVITY) << "the back key waits for the restore";
}

// --- Utils -----------------------------------------------------------------------------

TEST(UtilsTest, CheckPointRoundsThePointAndCastsARay) {
    // The left and bottom edges belong to this square and the right and top edges do not: after
    // rounding, 0 is inside on either axis and 10 is outside.
    const engine::Vec2 square[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    struct Case {
        double x, y;
        bool inside;
    };
    const Case cases[] = {
        {4.6, 5.0, true},    // rounds to (5, 5)
        {10.4, 5.0, false},  // rounds to (10, 5), on the right edge
        {9.6, 5.0, false},   // rounds up onto the right edge: inside only if x is left as it is
        {5.0, 9.6, false},   // rounds up onto the top edge's height: the same for y
        {-0.5, 5.0, false},  // rounds away from zero to (-1, 5)
        {0.4, 5.0, true},    // rounds to (0, 5): the left edge counts
        {5.0, 10.0, false},  // the top edge's height is outside
        {5.0, 0.0, true},    // the bottom edge's height is inside
        {5.0, -3.0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::checkPoint(square, c.x, c.y, 4), c.inside) << c.x << ", " << c.y;
    }
    // At height 5 the sides stand at x 2.5 and 17.5, so 10 is inside. At height 15 they stand at
    // 7.5 and 12.5, so 2 is outside although it lies within the triangle's bounding box.
    const engine::Vec2 triangle[] = {{0, 0}, {20, 0}, {10, 20}};
    EXPECT_TRUE(Utils::checkPoint(triangle, 10, 5, 3));
    EXPECT_FALSE(Utils::checkPoint(triangle, 2, 15, 3));
}

TEST(UtilsTest, CheckPointWithFewerThanThreeCornersIsAlwaysOutside) {
    const engine::Vec2 line[] = {{0, 0}, {10, 10}};
    for (int count : {-1, 0, 1, 2}) {
        EXPECT_FALSE(Utils::checkPoint(line, 5, 5, count)) << count;
    }
    EXPECT_FALSE(Utils::checkPoint(nullptr, 5, 5, 4));
}

TEST(UtilsTest, SetScaleFactorTakesTheVisibleHeight) {
    // No harness runs in this test, so it makes its own fresh director and resets it again at the
    // end, lest later tests inherit the 2048 by 958 screen.
    engine::Director::resetInstance();
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(engine::Size(2048, 958));
    // Frame and design size are equal, so the visible height is the full 958 and the factor comes
    // to 479 / 958 = 0.5.
    director->setDesignResolutionSize(2048, 958, engine::ResolutionPolicy::NO_BORDER);
    director->setContentScaleFactor(1.0f);
    Utils::setScaleFactor();
    EXPECT_FLOAT_EQ(Utils::getScaleFactor(), 0.5f);
    EXPECT_EQ(director->getDesignResolutionSize().height, 958.0f);
    engine::Director::resetInstance();
}

// The literal names are spelled out because they are what lies in the store: under a changed name,
// progress saved earlier would no longer be found.
TEST(StoredProgressTest, KeysAreNamedWithTheNumberTwo) {
    EXPECT_EQ(StoredProgress::activityKey(), "currentActivity_2");
    EXPECT_EQ(StoredProgress::screenKey(), "currentScreen_2");
    EXPECT_EQ(StoredProgress::playHeadKey(), "playHeadPos_2");
}

}  // namespace
