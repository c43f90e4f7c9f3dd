/*
 * Checks the storefront menu: its layout, its entrance, its answers to touches, and the keypad
 * gate in front of the info screen. SetUp writes the pictures, builds a menu and adds it to the
 * scene; helpers then drive it with whole gestures. Results are read from the recorded commands,
 * the played sounds and the visibility of the pop-ups. While the keypad or the info screen shows,
 * it takes the touches in place of the menu's own buttons. SetUp does not play the entrance, so a
 * test that needs the pictures at full size must call resumeAllActions and step frames first.
 */
#include "StorefrontTestSupport.h"
#include "engine/core/DrawNode.h"
#include "engine/core/Sprite.h"

#include <gmock/gmock.h>

namespace {

using storefronttest::Finger;
using storefronttest::kCover;
using storefronttest::kHeight;
using storefronttest::kWidth;
using storefronttest::middleOf;
using storefronttest::readCode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MenuLayerTest : public storefronttest::StorefrontTest {
protected:
    void SetUp() override {
        StorefrontTest::SetUp();
        // All three sets come before makeMenu, because the menu creates its keypad and info screen
        // together with its own pictures.
        writeMenuPictures();
        writeKeyPadPictures();
        writeInfoPictures();
        menu_ = makeMenu();
        // After a fatal failure in SetUp, GoogleTest skips the test body, so the tests can use
        // menu_ without checking it again.
        ASSERT_NE(menu_, nullptr);
        scene_->addChild(menu_);
    }

    // Sends one whole gesture with a single move to the end point. Both points are worked out
    // before the first event, so a picture that the gesture hides or moves cannot shift where it
    // ends.
    void touch(const engine::Vec2& down, const engine::Vec2& up) {
        Finger finger(down.x, down.y);
        EXPECT_TRUE(menu_->onTouchBegan(&finger.touch, nullptr));
        menu_->onTouchMoved(finger.at(up.x, up.y), nullptr);
        menu_->onTouchEnded(finger.at(up.x, up.y), nullptr);
    }

    // The info button tapped: the keypad opens over the menu.
    GrownUpKeyPad* openKeyPad() {
        touch(middleOf(menu_->getInfoButton()), middleOf(menu_->getInfoButton()));
        // The menu keeps one keypad and reuses it, so a caller may hold this pointer across
        // closing and opening again.
        return menu_->getKeyPad();
    }

    // The keypad opened and its code typed, then the tick that checks it.
    void unlock() {
        GrownUpKeyPad* keyPad = openKeyPad();
        // The code is read from the question on screen, not from getExpectedCode, so the info
        // screen opens just when the question and the check agree.
        storefronttest::type(keyPad, readCode(keyPad->getQuestionLabel()->getString()));
        // At six frames to 0.1 s, 61 frames are slightly more than one second. The code is checked
        // on a tick, not by the last key, so without these frames the keypad would still show.
        stepFrames(61);
    }

    // The fixture does not delete the menu; it just points at the one placed in the scene.
    MenuLayer* menu_ = nullptr;
};

// --- building ------------------------------------------------------------------

TEST_F(MenuLayerTest, PlacesThePicturesAndWaitsForTheEntrance) {
    engine::Sprite* cover = menu_->getCoverFlow();
    engine::Sprite* play = menu_->getPlayButton();
    engine::Sprite* logo = menu_->getHeaderLogo();
    engine::Sprite* info = menu_->getInfoButton();
    ASSERT_TRUE(cover && play && logo && info);

    // The centre sits half a cover height below 0.54125 H. When the entrance moves the anchor to
    // the bottom edge without changing the position, the picture rises by that half and its centre
    // lands on 0.54125 H. With H = 479 and a cover 200 high, this is 259.26 - 100 = 159.26.
    const float coverY = 0.54125f * kHeight - static_cast<float>(kCover.height) / 2.0f;
    EXPECT_EQ(cover->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(cover->getPositionX(), kWidth / 2.0f);
    EXPECT_FLOAT_EQ(cover->getPositionY(), coverY);
    EXPECT_EQ(menu_->getCoverHomePosition(), cover->getPosition());
    EXPECT_FLOAT_EQ(cover->getScale(), 0.2f);

    EXPECT_EQ(play->getOpacity(), 0);
    EXPECT_FLOAT_EQ(play->getPositionX(), kWidth / 2.0f);
    // Halfway between the screen's bottom and the cover's position, raised by 50: a cover at
    // 159.26 puts the button at 129.63.
    EXPECT_FLOAT_EQ(play->getPositionY(), coverY / 2.0f + 50.0f);

    // Anchoring the logo by its upper left corner and the info button by its upper right keeps the
    // margins, 40 at the side and 30 at the top, for pictures of any size.
    EXPECT_EQ(logo->getAnchorPoint(), engine::Vec2(0.0f, 1.0f));
    EXPECT_EQ(logo->getOpacity(), 0);
    EXPECT_EQ(logo->getPosition(), engine::Vec2(40.0f, kHeight - 30.0f));
    EXPECT_EQ(info->getAnchorPoint(), engine::Vec2(1.0f, 1.0f));
    // The info button is opaque from the start, unlike the play button and the logo, which wait
    // for the fade.
    EXPECT_EQ(info->getOpacity(), 255);
    EXPECT_EQ(info->getPosition(), engine::Vec2(kWidth - 40.0f, kHeight - 30.0f));

    EXPECT_FALSE(menu_->isPlayPressed());
    EXPECT_FALSE(menu_->isInfoPressed());
    EXPECT_TRUE(commands_.empty());
}

TEST_F(MenuLayerTest, TheDimOverlayCoversTheScreenBelowTheLogoAndStartsHidden) {
    engine::DrawNode* overlay = menu_->getDimOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());
    ASSERT_EQ(overlay->getPrimitives().size(), 1u);
    const auto& polygon = overlay->getPrimitives().front();
    EXPECT_THAT(polygon.points, ElementsAre(engine::Vec2(0.0f, 0.0f), engine::Vec2(kWidth, 0.0f),
                                            engine::Vec2(kWidth, kHeight), engine::Vec2(0.0f, kHeight)));
    EXPECT_EQ(polygon.color, (engine::Color4F{0.0f, 0.0f, 0.0f, 0.6f}));
    EXPECT_FLOAT_EQ(polygon.borderWidth, 3.0f);
    // The border is 3 wide, but its alpha is 0, so just the black fill at 60 percent is seen.
    EXPECT_EQ(polygon.borderColor, (engine::Color4F{0.2f, 0.2f, 0.2f, 0.0f}));

    // Drawing order: play, cover, info, overlay, logo, then the keypad and the
    // info screen above them all, hidden, under their tags.
    EXPECT_THAT(menu_->getChildren(),
                ElementsAre(menu_->getPlayButton(), menu_->getCoverFlow(), menu_->getInfoButton(), overlay,
                            menu_->getHeaderLogo(), menu_->getKeyPad(), menu_->getUnLockScreen()));
    EXPECT_EQ(menu_->getChildByTag(10), menu_->getKeyPad());
    EXPECT_EQ(menu_->getKeyPad()->getLocalZOrder(), 50);
    EXPECT_FALSE(menu_->getKeyPad()->isVisible());
    EXPECT_EQ(menu_->getChildByTag(11), menu_->getUnLockScreen());
    // 60 against 50 puts the info screen above the keypad if both are visible, which
    // removeAuthentication leaves possible for the info screen alone.
    EXPECT_EQ(menu_->getUnLockScreen()->getLocalZOrder(), 60);
    EXPECT_FALSE(menu_->getUnLockScreen()->isVisible());
}

TEST_F(MenuLayerTest, TheEntranceZoomsTheCoverFromItsBottomEdgeAndFadesTheIcons) {
    engine::Sprite* cover = menu_->getCoverFlow();
    const engine::Vec2 home = menu_->getCoverHomePosition();
    menu_->resumeAllActions();
    EXPECT_EQ(cover->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    // The position stays while the anchor goes from the middle to the bottom edge, so the zoom
    // grows upwards from a fixed base line.
    EXPECT_EQ(cover->getPosition(), home);
    EXPECT_EQ(music(), "KRV_intro_music.m4a");

    stepFrames(6);  // 0.1 s
    // Six frames are about half of the zoom, which is complete after twelve, so the scale must lie
    // strictly between its two ends.
    EXPECT_GT(cover->getScale(), 0.2f);
    EXPECT_LT(cover->getScale(), 1.0f);
    EXPECT_GT(menu_->getHeaderLogo()->getOpacity(), 0);
    EXPECT_LT(menu_->getHeaderLogo()->getOpacity(), 255);
    stepFrames(6);
    EXPECT_FLOAT_EQ(cover->getScale(), 1.0f);
    // The cover's centre ends at 0.54125 H.
    EXPECT_NEAR(cover->getBoundingBox().getMidY(), 0.54125f * kHeight, 1e-3);
    // The icons are given more time than the cover: 52 frames in all have passed when their
    // opacity is checked.
    stepFrames(40);
    EXPECT_EQ(menu_->getHeaderLogo()->getOpacity(), 255);
    EXPECT_EQ(menu_->getPlayButton()->getOpacity(), 255);

    // A second return home replays it from the start, without piling up.
    menu_->resumeAllActions();
    // The starting values must be back as soon as the call returns, before any frame has been
    // stepped.
    EXPECT_FLOAT_EQ(cover->getScale(), 0.2f);
    EXPECT_EQ(menu_->getPlayButton()->getOpacity(), 0);
    EXPECT_EQ(cover->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(menu_->getPlayButton()->getNumberOfRunningActions(), 1u);
}

// --- touches -------------------------------------------------------------------

TEST_F(MenuLayerTest, TouchingTheCoverStartsTheEpisodeAtOnce) {
    menu_->resumeAllActions();
    stepFrames(60);
    // Clears what was played earlier, so that played() lists just the sound of this touch.
    sounds_.clear();
    // Taken after the entrance, since the cover's centre has moved up by half its height by then.
    const engine::Vec2 onCover = middleOf(menu_->getCoverFlow());
    Finger finger(onCover.x, onCover.y);
    // The cover acts when the finger goes down. Lifting it elsewhere cannot take the start back.
    EXPECT_TRUE(menu_->onTouchBegan(&finger.touch, nullptr));
    EXPECT_THAT(commands_, ElementsAre("StartActivity"));
    EXPECT_THAT(played(), ElementsAre("Ding1.wav"));
    EXPECT_EQ(music(), "");  // the home music stopped
    // Neither flag was set, so the end adds nothing.
    menu_->onTouchEnded(finger.at(onCover.x, onCover.y), nullptr);
    EXPECT_THAT(commands_, ElementsAre("StartActivity"));
}

enum class Spot { Play, Info, Cover, Outside };

struct TouchCase {
    // Used as the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    Spot down;
    Spot up;
    std::vector<std::string> commands;
    bool ding;
    // Also decides the expected visibility of the overlay, the play button and the cover: the
    // first shows with the keypad, the other two are hidden by it.
    bool keyPadOpens;
};

class MenuTouchTest : public MenuLayerTest, public ::testing::WithParamInterface<TouchCase> {
protected:
    engine::Vec2 spot(Spot where) const {
        switch (where) {
            case Spot::Play:
                return middleOf(menu_->getPlayButton());
            case Spot::Info:
                return middleOf(menu_->getInfoButton());
            case Spot::Cover:
                return middleOf(menu_->getCoverFlow());
            // Leaves the switch for the return below it, so each path yields a point.
            case Spot::Outside:
                break;
        }
        // Near the lower left corner, clear of the menu's pictures.
        return {5.0f, 5.0f};
    }
};

TEST_P(MenuTouchTest, CommandsFromWhereATouchBeginsAndEnds) {
    const TouchCase c = GetParam();
    menu_->resumeAllActions();
    stepFrames(60);
    sounds_.clear();
    // The spots are looked up after the entrance, when the cover has its full size and final
    // place.
    touch(spot(c.down), spot(c.up));
    EXPECT_EQ(commands_, c.commands);
    EXPECT_EQ(played(), c.ding ? std::vector<std::string>{"Ding1.wav"} : std::vector<std::string>{});
    // Both flags must be cleared even when the finger lifts off the button, or a later touch
    // ending there could count as a tap.
    EXPECT_FALSE(menu_->isPlayPressed());
    EXPECT_FALSE(menu_->isInfoPressed());
    EXPECT_EQ(menu_->getPlayButton()->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(menu_->getInfoButton()->getColor(), engine::Color3B::WHITE);
    // The gate opens over the dimmed menu, without its play button and cover.
    EXPECT_EQ(menu_->getKeyPad()->isVisible(), c.keyPadOpens);
    EXPECT_EQ(menu_->getDimOverlay()->isVisible(), c.keyPadOpens);
    EXPECT_EQ(menu_->getPlayButton()->isVisible(), !c.keyPadOpens);
    EXPECT_EQ(menu_->getCoverFlow()->isVisible(), !c.keyPadOpens);
    EXPECT_FALSE(menu_->getUnLockScreen()->isVisible());
}

// Play and info need the finger to go down and up on the same button, so PlayToInfo and InfoToPlay
// send nothing. CoverToOutside still sends StartActivity, because the cover does not wait for the
// end.
INSTANTIATE_TEST_SUITE_P(
    Touches, MenuTouchTest,
    ::testing::Values(TouchCase{"PlayToPlay", Spot::Play, Spot::Play, {"StartActivity"}, true, false},
                      TouchCase{"PlayToOutside", Spot::Play, Spot::Outside, {}, false, false},
                      TouchCase{"PlayToInfo", Spot::Play, Spot::Info, {}, false, false},
                      TouchCase{"OutsideToPlay", Spot::Outside, Spot::Play, {}, false, false},
                      TouchCase{"CoverToOutside", Spot::Cover, Spot::Outside, {"StartActivity"}, true, false},
                      TouchCase{"InfoToInfo", Spot::Info, Spot::Info, {"AuthenticateScreen"}, true, true},
                      TouchCase{"InfoToPlay", Spot::Info, Spot::Play, {}, false, false},
                      TouchCase{"OutsideToInfo", Spot::Outside, Spot::Info, {}, false, false},
                      TouchCase{"OutsideToOutside", Spot::Outside, Spot::Outside, {}, false, false}),
    [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

TEST_F(MenuLayerTest, APressedButtonIsTintedOnlyWhileTheFingerIsOnIt) {
    // The entrance has not run, so this button still has opacity 0; it takes touches all the same.
    engine::Sprite* play = menu_->getPlayButton();
    const engine::Vec2 onPlay = middleOf(play);
    Finger finger(onPlay.x, onPlay.y);
    menu_->onTouchBegan(&finger.touch, nullptr);
    EXPECT_TRUE(menu_->isPlayPressed());
    EXPECT_EQ(play->getColor(), MenuLayer::PRESSED_TINT);
    // Moving off the button removes the tint but not the press, which is why the tint returns when
    // the finger does.
    menu_->onTouchMoved(finger.at(5.0f, 5.0f), nullptr);
    EXPECT_EQ(play->getColor(), engine::Color3B::WHITE);
    menu_->onTouchMoved(finger.at(onPlay.x, onPlay.y), nullptr);
    EXPECT_EQ(play->getColor(), MenuLayer::PRESSED_TINT);
    // The other button was not pressed: it stays white under the finger.
    const engine::Vec2 onInfo = middleOf(menu_->getInfoButton());
    menu_->onTouchMoved(finger.at(onInfo.x, onInfo.y), nullptr);
    EXPECT_EQ(menu_->getInfoButton()->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(play->getColor(), engine::Color3B::WHITE);
    // The last move left the finger on the info button and play untinted. The end is judged by its
    // own point and by where the press began, not by the tint, so this still counts as a tap.
    menu_->onTouchEnded(finger.at(onPlay.x, onPlay.y), nullptr);
    EXPECT_THAT(commands_, ElementsAre("StartActivity"));
}

// --- the grown-up area -----------------------------------------------------------

TEST_F(MenuLayerTest, EachOpeningOfTheGateDrawsANewCode) {
    GrownUpKeyPad* keyPad = openKeyPad();
    // A copy, because the keypad replaces its code on the next opening.
    const std::string first = keyPad->getExpectedCode();
    // Two digits are too few for the four-digit code, so the keypad is left half filled when it
    // closes.
    storefronttest::type(keyPad, "12");
    ASSERT_EQ(keyPad->getEnteredCode(), "12");
    menu_->doActionUnlockScreen("removeAuthentication");
    openKeyPad();
    EXPECT_NE(keyPad->getExpectedCode(), first);
    // Digits left from the last opening would otherwise become the start of the next attempt.
    EXPECT_EQ(keyPad->getEnteredCode(), "");
    // The question must be rewritten together with the code, or the digits shown would no longer
    // open the gate.
    EXPECT_EQ(readCode(keyPad->getQuestionLabel()->getString()), keyPad->getExpectedCode());
    EXPECT_THAT(commands_, ElementsAre("AuthenticateScreen", "RemovePopupScreen", "AuthenticateScreen"));
}

TEST_F(MenuLayerTest, WhileTheKeypadShowsItTakesEveryTouchInsteadOfTheMenu) {
    GrownUpKeyPad* keyPad = openKeyPad();
    commands_.clear();
    // Where the play button is drawn lies under the keypad's panel but on
    // none of its keys: nothing happens at all.
    engine::Sprite* play = menu_->getPlayButton();
    // The play button is hidden now, but its position can still be read and used as a target.
    touch(middleOf(play), middleOf(play));
    EXPECT_THAT(commands_, IsEmpty());
    EXPECT_FALSE(menu_->isPlayPressed());
    EXPECT_TRUE(keyPad->isVisible());
    EXPECT_EQ(keyPad->getEnteredCode(), "");
    // The cover's spot lies on the key 8: it types, and starts nothing.
    touch(middleOf(menu_->getCoverFlow()), middleOf(menu_->getCoverFlow()));
    EXPECT_THAT(commands_, IsEmpty());
    // The entrance has not run, so the cover's middle is its low starting position. After the
    // entrance it would lie half a cover height further up and might miss this key.
    EXPECT_EQ(keyPad->getEnteredCode(), "8");
    // The info button's spot is outside the panel: the keypad closes.
    touch(middleOf(menu_->getInfoButton()), middleOf(menu_->getInfoButton()));
    // The whole gesture falls on the info button, yet no AuthenticateScreen follows: the touch
    // that closes the keypad must not open it again.
    EXPECT_THAT(commands_, ElementsAre("RemovePopupScreen"));
    EXPECT_FALSE(keyPad->isVisible());
    EXPECT_FALSE(menu_->getDimOverlay()->isVisible());
    EXPECT_TRUE(play->isVisible());
    EXPECT_TRUE(menu_->getCoverFlow()->isVisible());
    // The menu reacts again.
    touch(middleOf(play), middleOf(play));
    // The first entry is left over from closing the keypad; StartActivity alone comes from this
    // tap.
    EXPECT_THAT(commands_, ElementsAre("RemovePopupScreen", "StartActivity"));
}

TEST_F(MenuLayerTest, TheRightCodeShowsTheInfoScreenWhichThenTakesTheTouches) {
    unlock();
    EXPECT_FALSE(menu_->getKeyPad()->isVisible());
    UnLockScreen* info = menu_->getUnLockScreen();
    ASSERT_TRUE(info->isVisible());
    EXPECT_TRUE(menu_->getDimOverlay()->isVisible());
    EXPECT_FALSE(menu_->getPlayButton()->isVisible());
    // One pass through the gate is logged once with the host.
    EXPECT_EQ(hostCalls("logActionEvent"), 1u);
    EXPECT_THAT(commands_, ElementsAre("AuthenticateScreen"));

    // The terms button opens its page; the menu under it hears nothing.
    touch(middleOf(info->getTermsButton()), middleOf(info->getTermsButton()));
    EXPECT_TRUE(host_.device().webViewOpen);
    // Opening the page goes through the host and adds no command, so the list still holds just the
    // opening of the gate.
    EXPECT_THAT(commands_, ElementsAre("AuthenticateScreen"));

    // Its close button closes it all with a click.
    sounds_.clear();
    touch(middleOf(info->getCloseButton()), middleOf(info->getCloseButton()));
    EXPECT_THAT(played(), ElementsAre("CLICK.wav"));
    // Closing from the info screen reports the same command as closing the keypad, so the
    // controller gets one kind of message for both.
    EXPECT_THAT(commands_, ElementsAre("AuthenticateScreen", "RemovePopupScreen"));
    EXPECT_FALSE(info->isVisible());
    EXPECT_FALSE(menu_->getDimOverlay()->isVisible());
    EXPECT_TRUE(menu_->getPlayButton()->isVisible());
    EXPECT_TRUE(menu_->getCoverFlow()->isVisible());
}

struct UnlockCase {
    const char* name;
    const char* command;
    bool infoOpen;  // the info screen showing (else the keypad) when it comes
    // Kept apart from closes because the two can differ: with an unknown text the menu comes back
    // while the keypad stays visible.
    bool keyPadAfter;
    bool infoAfter;
    bool closes;  // overlay hidden, play button and cover shown
    // Commands sent by the report itself, without the AuthenticateScreen that opening the gate
    // sent earlier.
    std::vector<std::string> commands;
};

class UnlockTest : public MenuLayerTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockTest, EachReportLeavesThePopUpsAndTheMenuAsItSays) {
    const UnlockCase c = GetParam();
    if (c.infoOpen) {
        // This path goes through the keypad, so it ends with the keypad hidden and the info screen
        // shown.
        unlock();
    } else {
        openKeyPad();
    }
    // Both paths have already sent AuthenticateScreen, which would otherwise come first in the
    // comparison below.
    commands_.clear();
    menu_->doActionUnlockScreen(c.command);
    EXPECT_EQ(menu_->getKeyPad()->isVisible(), c.keyPadAfter);
    EXPECT_EQ(menu_->getUnLockScreen()->isVisible(), c.infoAfter);
    // The overlay is the opposite of the play button and cover: it shows exactly while those two
    // are hidden.
    EXPECT_EQ(menu_->getDimOverlay()->isVisible(), !c.closes);
    EXPECT_EQ(menu_->getPlayButton()->isVisible(), c.closes);
    EXPECT_EQ(menu_->getCoverFlow()->isVisible(), c.closes);
    EXPECT_EQ(commands_, c.commands);
}

// showCreditScreen swaps the keypad for the info screen and leaves the menu dimmed.
// removeCreditScreen hides whichever of the two is showing, while removeAuthentication hides just
// the keypad; both restore the menu and send RemovePopupScreen. Unknown and empty texts restore
// the menu without a command.
INSTANTIATE_TEST_SUITE_P(
    Commands, UnlockTest,
    ::testing::Values(
        UnlockCase{"ShowCredits", "showCreditScreen", false, false, true, false, {}},
        UnlockCase{
            "RemoveAuthentication", "removeAuthentication", false, false, false, true, {"RemovePopupScreen"}},
        // Only the keypad is hidden: the info screen stays as it was.
        UnlockCase{"RemoveAuthenticationOverInfo",
                   "removeAuthentication",
                   true,
                   false,
                   true,
                   true,
                   {"RemovePopupScreen"}},
        UnlockCase{"RemoveCredits", "removeCreditScreen", true, false, false, true, {"RemovePopupScreen"}},
        UnlockCase{"RemoveCreditsFromKeyPad",
                   "removeCreditScreen",
                   false,
                   false,
                   false,
                   true,
                   {"RemovePopupScreen"}},
        // Any other text: the closing steps only.
        UnlockCase{"Other", "somethingElse", false, true, false, true, {}},
        UnlockCase{"Empty", "", false, true, false, true, {}}),
    [](const ::testing::TestParamInfo<UnlockCase>& info) { return std::string(info.param.name); });

// --- missing pictures ------------------------------------------------------------

TEST_F(MenuLayerTest, AMenuWithoutItsPicturesIsBuiltAndIgnoresTouches) {
    // None of these files is written by SetUp. The menu from SetUp stays in the scene, but the
    // calls below go straight to this second one.
    MenuLayer* bare = MenuLayer::create("no_play.png", "no_logo.png", "no_info.png", "no_cover.png");
    ASSERT_NE(bare, nullptr);
    scene_->addChild(bare);
    EXPECT_EQ(bare->getPlayButton(), nullptr);
    EXPECT_EQ(bare->getCoverFlow(), nullptr);
    // The overlay and the grown-up area only.
    EXPECT_EQ(bare->getChildrenCount(), 3u);
    bare->resumeAllActions();
    Finger finger(kWidth / 2.0f, kHeight / 2.0f);
    // The touch is claimed even though there is no picture to hit.
    EXPECT_TRUE(bare->onTouchBegan(&finger.touch, nullptr));
    bare->onTouchMoved(&finger.touch, nullptr);
    bare->onTouchEnded(&finger.touch, nullptr);
    // The closing steps normally show the play button and the cover again, so here they must cope
    // with both being null.
    bare->doActionUnlockScreen("removeCreditScreen");
    stepFrames(60);
    // The one command comes from the closing report; neither the entrance nor the touch may add
    // another.
    EXPECT_THAT(commands_, ElementsAre("RemovePopupScreen"));
}

}  // namespace
