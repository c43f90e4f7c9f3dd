// The grown-up area on the real app over the simulated host: the storefront
// reached through the splash clip, then only touches and keys, as a child or
// a grown-up would use it; what reached the host is read from the trace.

#include "StorefrontTestSupport.h"
#include "controller/ActivityController.h"
#include "engine/core/DrawNode.h"
#include "hosts/sim/RunHarness.h"
#include "storefront/InfoLinks.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>

#include <memory>

namespace {

using storefronttest::middleOf;
using storefronttest::readCode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Plays through the grown-up area by touch and back key, from a launched app resting on its home
// screen. The fixture writes the splash clip and the pictures, launches, waits for the home screen
// and keeps its menu layer. The tests open the keypad, read the asked number from its label, type
// it rightly or wrongly, and then check node visibility, the controller's pop-up flag and the host
// calls in the trace. Simulated time moves only through the harness, so a test decides whether the
// keypad's check gets to run before the next input.
class GrownUpAreaScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimSettings settings;
        settings.screenWidth = 852;
        settings.screenHeight = 479;
        settings.versionText = "4.5.6";
        harness_ = std::make_unique<RunHarness>(settings);
        // The files go into the harness's storage directory, so the harness must exist by now, and
        // they must be there before the launch.
        writeAssets();
        ASSERT_TRUE(harness_->launchEpisode());
        // The splash clip lasts 1.0 second, so 4.0 leaves room for it to play out before the wait
        // fails.
        ASSERT_TRUE(harness_->runUntil([] { return controller()->getScreen() == SCREEN_HOME; }, 4.0));
        harness_->runFor(1.0);  // the entrance animations
        menu_ = controller()->view().homeScreen->getMenuLayer();
        ASSERT_NE(menu_, nullptr);
    }

    // Ends the run here, while logs_ is still alive to capture what the shutdown logs.
    void TearDown() override { harness_.reset(); }

    void writeAssets() const {
        ASSERT_TRUE(FixtureWriter::writeMp4(path(ActivityController::SPLASH_CLIP), 1.0));
        const storefronttest::Picture pictures[] = {
            {HomeScreen::BACKGROUND_FILE, 852, 479},
            storefronttest::kLogo,
            storefronttest::kInfo,
            storefronttest::kPlay,
            storefronttest::kCover,
            storefronttest::kKeyPanel,
            storefronttest::kTextBox,
            storefronttest::kCursor,
            storefronttest::kCloseButton,
            storefronttest::kInfoPanel,
            storefronttest::kTermsButton,
            storefronttest::kPrivacyButton,
            storefronttest::kMoreAppsButton,
        };
        for (const auto& picture : pictures) {
            ASSERT_TRUE(FixtureWriter::writePng(path(picture.file), picture.width, picture.height))
                << picture.file;
        }
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(FixtureWriter::writePng(path("key_" + std::to_string(i) + ".png"), 80, 50));
        }
        ASSERT_TRUE(FixtureWriter::writePng(path(GrownUpKeyPad::DELETE_KEY_FILE), 80, 50));
    }
    [[nodiscard]] std::string path(const std::string& file) const {
        return harness_->storageDirectory() + "/" + file;
    }

    [[nodiscard]] static ActivityController* controller() { return ActivityController::getInstance(); }

    // A null node fails the test but returns only from this helper; the calling test goes on with
    // its next step.
    void tap(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Vec2 at = middleOf(node);
        harness_->tap(at.x, at.y);
    }
    // Four digits typed on the keypad, each a tap on its key.
    void typeCode(const std::string& digits) {
        for (const char c : digits) {
            // The character becomes a key index by its distance from '0', so '7' taps key 7; the
            // string may hold digits only.
            tap(menu_->getKeyPad()->getKey(c - '0'));
        }
    }
    // The digits of the question's words, read off the screen.
    [[nodiscard]] std::string question() const {
        return readCode(menu_->getKeyPad()->getQuestionLabel()->getString());
    }

    // Host methods called, in order, as the trace has them.
    [[nodiscard]] std::vector<std::string> traced(const std::vector<std::string>& methods) const {
        std::vector<std::string> seen;
        // Covers the whole trace since launch, as nothing clears it. Only the first argument is
        // appended: a call of updateURL gives "updateURL " plus the address, while a call without
        // arguments gives the bare name, which is why the expectations mix both forms.
        for (const TraceRecord& record : harness_->trace().recordsOf("host")) {
            const std::string method = record.field("method")->textOr("");
            for (const std::string& wanted : methods) {
                if (method == wanted) {
                    const TraceValue* args = record.field("args");
                    std::string text = method;
                    if (args != nullptr && !args->items().empty()) {
                        text += " " + args->items()[0].textOr("");
                    }
                    seen.push_back(text);
                }
            }
        }
        return seen;
    }

    testsupport::LogCapture logs_;
    // Held by pointer because the harness takes its settings at construction, and those are filled
    // in during SetUp.
    std::unique_ptr<RunHarness> harness_;
    MenuLayer* menu_ = nullptr;
};

TEST_F(GrownUpAreaScenarioTest, AGrownUpWhoReadsTheNumberReachesTheLinksAndTheBackKeyClosesThePage) {
    tap(menu_->getInfoButton());
    ASSERT_TRUE(menu_->getKeyPad()->isVisible());
    EXPECT_TRUE(controller()->view().grownUpPopupShown);

    typeCode(question());
    // The info screen does not have to open with the last digit; up to a second is allowed for the
    // check.
    ASSERT_TRUE(harness_->runUntil([&] { return menu_->getUnLockScreen()->isVisible(); }, 1.0));
    UnLockScreen* info = menu_->getUnLockScreen();
    EXPECT_FALSE(menu_->getKeyPad()->isVisible());
    EXPECT_EQ(info->getVersionLabel()->getString(), "Version 4.5.6");

    tap(info->getTermsButton());
    tap(info->getPrivacyButton());
    tap(info->getMoreAppsButton());
    // removeWebView is asked for but absent from the expected list, so the match also proves that
    // going from one page to the next did not close the web view.
    EXPECT_THAT(
        traced({"logActionEvent", "updateURL", "updateMoreTolvaryURL", "removeWebView"}),
        ElementsAre("logActionEvent", std::string("updateURL ") + InfoLinks::TERMS_OF_USE_URL,
                    std::string("updateURL ") + InfoLinks::PRIVACY_POLICY_URL, "updateMoreTolvaryURL"));
    EXPECT_TRUE(harness_->host().device().webViewOpen);

    // The back key closes the pop-up only; the next one asks to leave.
    harness_->back();
    EXPECT_FALSE(info->isVisible());
    EXPECT_FALSE(menu_->getDimOverlay()->isVisible());
    EXPECT_TRUE(menu_->getPlayButton()->isVisible());
    EXPECT_FALSE(controller()->view().grownUpPopupShown);
    EXPECT_EQ(harness_->host().device().exitDialogs, 0);
    EXPECT_EQ(controller()->getScreen(), SCREEN_HOME);
    harness_->back();
    EXPECT_EQ(harness_->host().device().exitDialogs, 1);
}

TEST_F(GrownUpAreaScenarioTest, AChildWhoCannotReadIsTurnedAwayAfterThreeWrongNumbers) {
    tap(menu_->getInfoButton());
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(menu_->getKeyPad()->isVisible()) << attempt;
        // Any four keys but the right ones.
        std::string guess = question();
        // Changing one digit is enough and can never give the right number: 4711 becomes 4712, and
        // 4713 becomes 4711. The question is read afresh on every attempt, so the guess stays
        // wrong even if the number changes.
        guess[3] = guess[3] == '1' ? '2' : '1';
        typeCode(guess);
        // Gives the check time to finish, so that the next attempt finds the keypad ready or,
        // after the third, gone.
        harness_->runFor(1.0);
    }
    EXPECT_FALSE(menu_->getKeyPad()->isVisible());
    EXPECT_FALSE(menu_->getUnLockScreen()->isVisible());
    EXPECT_FALSE(menu_->getDimOverlay()->isVisible());
    EXPECT_FALSE(controller()->view().grownUpPopupShown);
    EXPECT_THAT(traced({"logActionEvent", "updateURL", "updateMoreTolvaryURL"}), IsEmpty());

    // The play button is back and starts the episode.
    tap(menu_->getPlayButton());
    harness_->stepFrames(1);
    EXPECT_EQ(controller()->getScreen(), SCREEN_INTRO_VIDEO);
}

TEST_F(GrownUpAreaScenarioTest, TheBackKeyOnTheOpenKeypadClosesItAndItsPendingCheckNeverOpensTheInfoScreen) {
    tap(menu_->getInfoButton());
    typeCode(question());
    // No time is run between the last digit and the back key, so the key arrives while the right
    // answer is still waiting for its check.
    harness_->back();
    // Twice the second that the first test allows for the info screen to open, so a check that
    // survived the closing would show up here.
    harness_->runFor(2.0);
    EXPECT_FALSE(menu_->getKeyPad()->isVisible());
    EXPECT_FALSE(menu_->getUnLockScreen()->isVisible());
    EXPECT_FALSE(controller()->view().grownUpPopupShown);
    EXPECT_THAT(traced({"logActionEvent"}), IsEmpty());
    EXPECT_EQ(harness_->host().device().exitDialogs, 0);
}

}  // namespace
