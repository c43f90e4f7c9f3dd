// The app played in a window, as a person plays it: what the window shows
// on the way from the splash clip to the first lead-in, the keys, the
// lifecycle, a resized window and a lost GL context. Every picture is the
// window's own framebuffer, checked against the picture file or the clip
// frame (as the ffmpeg command decodes it) that should show there.

#include "activities/motion/Activity8_2.h"
#include "activities/motion/TiltLoop.h"
#include "activity/CActivity.h"
#include "anim/CCZAnimation.h"
#include "engine/core/Scene.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventKeyboard.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "hosts/sim/SimVideoHelper.h"
#include "playhead/PlayHead.h"
#include "storefront/HomeScreen.h"
#include "tests/hosts/window/WindowScenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef EPISODE_PACK_DIR

namespace {

using windowtest::PixelRect;

using pictures::AGREEMENT;
using pictures::DETAIL_AGREEMENT;
using pictures::EDGE;
using pictures::TOLERANCE;

// Adds to the window fixture what these tests compare pictures with: the clip that plays, the
// cover sprite and the pack's own files.
class DesktopRunTest : public windowtest::WindowScenario {
protected:
    // The clip widget that plays now, or null.
    const SimVideoHelper::Widget* playingClip() {
        // The first widget that is both visible and playing wins. The pointer goes into the host's
        // own widget collection, so it is good only as long as that widget is there; ask again
        // after stepping to another screen.
        for (const auto& [index, widget] : harness_->host().video().widgets()) {
            if (widget.visible && widget.state == SimVideoHelper::State::Playing) {
                return &widget;
            }
        }
        return nullptr;
    }
    static PixelRect rectOf(const SimVideoHelper::Widget& widget) {
        // A PixelRect holds two corners, not a corner and a size, hence the sums.
        return {widget.left, widget.top, widget.left + widget.width, widget.top + widget.height};
    }
    engine::Sprite* cover() {
        const std::vector<engine::Sprite*> found = pictures::shownSpritesOf(
            engine::Director::getInstance()->getRunningScene(), HomeScreen::COVER_FLOW_FILE);
        // No cover or more than one gives null, so a test never measures a sprite picked at
        // random.
        return found.size() == 1 ? found[0] : nullptr;
    }
    static engine::Image packPicture(const std::string& file) {
        return pictures::readPng(std::string(EPISODE_PACK_DIR) + "/" + file);
    }
    // The help line's strip along the frame's bottom edge, with room to spare.
    static PixelRect helpStrip() { return {0, HEIGHT - HEIGHT / 12, WIDTH, HEIGHT}; }

    void reachHome() {
        // The way to the home screen is run without pictures, which saves time; the frames after
        // it are stepped through the window, so a shot taken next shows the settled screen.
        ASSERT_TRUE(skipUntil([&] { return screen() == SCREEN_HOME; }, 60.0));
        // The cover's zoom and the buttons' fade-in.
        stepFor(1.5);
    }
};

TEST_F(DesktopRunTest, FromTheSplashAClickOnTheCoverStartsTheIntroAndItsEndShowsTheCompactPlayhead) {
    int width = 0, height = 0;
    window_->size(width, height);
    EXPECT_EQ(width, WIDTH);
    EXPECT_EQ(height, HEIGHT);

    // The splash clip fills the window; the key help lies over its bottom.
    const SimVideoHelper::Widget* clip = nullptr;
    // The predicate also stores the widget it found, so clip is set for the checks below. It waits
    // until the clip is more than a second in, and steps with pictures because a shot follows.
    ASSERT_TRUE(stepUntil(
        [&] {
            clip = screen() == SCREEN_SPLASH ? playingClip() : nullptr;
            return clip != nullptr && clip->positionMs > 1000.0;
        },
        10.0));
    const engine::Image splash = shot("splash");
    ASSERT_EQ(splash.getWidth(), WIDTH);
    ASSERT_EQ(splash.getHeight(), HEIGHT);
    // No frame is stepped between the shot and this line, so positionMs still belongs to the
    // picture just taken. A step in between would compare two different moments of the clip.
    const engine::Image splashFrame = pictures::ffmpegFrame(clip->path, clip->positionMs);
    EXPECT_SHOWS(
        pictures::agreementWithPicture(splash, splashFrame, rectOf(*clip), TOLERANCE, {helpStrip()}));
    // The same comparison is made with and without the help strip left out. Counting the strip
    // must lower the agreement, which shows that something other than the clip is drawn there.
    EXPECT_LT(
        pictures::agreementWithPicture(splash, splashFrame, rectOf(*clip), TOLERANCE).all,
        pictures::agreementWithPicture(splash, splashFrame, rectOf(*clip), TOLERANCE, {helpStrip()}).all)
        << "the key help is not drawn over the clip";

    reachHome();
    const engine::Image home = shot("home");
    engine::Sprite* coverSprite = cover();
    ASSERT_NE(coverSprite, nullptr);
    // The rectangle is in frame pixels. It can be used on the shot directly because the window has
    // the frame's size here, so the letter box neither scales nor shifts it.
    const PixelRect coverRect = pictures::frameRectOf(*coverSprite);
    const engine::Image coverPicture = packPicture(HomeScreen::COVER_FLOW_FILE);
    EXPECT_SHOWS(pictures::agreementWithPicture(home, coverPicture, coverRect, TOLERANCE));

    // A click in the middle of the cover, through the window's event queue.
    const SDL_FPoint at =
        windowPointOf((coverRect.x0 + coverRect.x1) / 2.0, (coverRect.y0 + coverRect.y1) / 2.0);
    // The click takes two frames, down and then up, and the screen may change some frames later;
    // so the next line waits up to 60 frames instead of checking at once.
    click(at.x, at.y);
    ASSERT_TRUE(stepUntil([&] { return screen() == SCREEN_INTRO_VIDEO; }, 1.0));
    EXPECT_TRUE(run_->input().hasBeenTouched());

    stepFor(1.0);
    // The splash widget found earlier is not the one wanted now, so the playing clip is looked up
    // again.
    clip = playingClip();
    ASSERT_NE(clip, nullptr);
    const engine::Image intro = shot("intro-1s");
    const engine::Image introFrame = pictures::ffmpegFrame(clip->path, clip->positionMs);
    EXPECT_SHOWS(pictures::agreementWithPicture(intro, introFrame, rectOf(*clip), TOLERANCE));
    EXPECT_FALSE(controller()->view().homeScreen->isVisible());
    // The cover being marked invisible is not enough: the pixels where it was must also no longer
    // match its picture.
    EXPECT_LT(pictures::agreementWithPicture(intro, coverPicture, coverRect, TOLERANCE).all, AGREEMENT)
        << "the cover still shows over the intro clip";

    // Past the intro's end the first lead-in plays under the compact playhead.
    PlayHead* playHead = controller()->getPlayHead();
    ASSERT_TRUE(skipUntil(
        [&] {
            return screen() == SCREEN_ACTIVITY && playingClip() != nullptr &&
                   playHead->getDisplayMode() == PlayHead::PLAYHEAD_MODE_COMPACT;
        },
        30.0));
    // The wait above drew no pictures, so a few frames are stepped through the window before the
    // shot.
    stepFor(0.5);
    const engine::Image leadIn = shot("lead-in");
    // Measured while the playhead is visible, since it is made from the sprites that are shown.
    const PixelRect bar = pictures::shownSpritesRect(playHead);
    ASSERT_FALSE(bar.isEmpty()) << "the compact playhead shows nothing";
    // Compact means small: at 1280 x 720 the bar must cover less than 307200 pixels, a third of
    // the frame.
    EXPECT_LT(bar.width() * bar.height(), WIDTH * HEIGHT / 3) << bar;
    // The playhead is hidden and shown again with no step between the two shots. The clip stands
    // still meanwhile, so whatever differs between them is the playhead's doing.
    playHead->setVisible(false);
    const engine::Image withoutBar = shot("lead-in-no-playhead");
    playHead->setVisible(true);
    long changed = 0;
    const PixelRect difference = pictures::differenceRect(leadIn, withoutBar, 8, &changed);
    ASSERT_FALSE(difference.isEmpty()) << "the playhead is not drawn";
    // The changed pixels must lie inside the measured bar, give or take EDGE on each side. They
    // need not fill it, because see-through or like-coloured parts of the sprites change nothing.
    EXPECT_GE(difference.x0, bar.x0 - EDGE) << difference << " vs " << bar;
    EXPECT_GE(difference.y0, bar.y0 - EDGE) << difference << " vs " << bar;
    EXPECT_LE(difference.x1, bar.x1 + EDGE) << difference << " vs " << bar;
    EXPECT_LE(difference.y1, bar.y1 + EDGE) << difference << " vs " << bar;
}

TEST_F(DesktopRunTest, BackOnTheHomeScreenAsksTheExitQuestionWhichNoClosesAndYesEnds) {
    reachHome();
    pressKey(SDLK_ESCAPE);
    // The counter goes up with each question asked, so the second question further down is
    // expected to make it 2.
    EXPECT_EQ(harness_->host().device().exitDialogs, 1);
    ASSERT_TRUE(harness_->host().device().exitDialogOpen);
    EXPECT_EQ(run_->input().overlayLine(), DesktopInput::EXIT_QUESTION);
    const engine::Image asked = shot("exit-question");

    // While the question is open a click touches nothing; N closes it.
    const SDL_FPoint middle = windowPointOf(WIDTH / 2.0, HEIGHT / 2.0);
    click(middle.x, middle.y);
    // Nothing was touched on the way to the home screen, so this flag still being false proves
    // that the click stopped at the question.
    EXPECT_FALSE(run_->input().hasBeenTouched());
    pressKey(SDLK_n);
    EXPECT_FALSE(harness_->host().device().exitDialogOpen);
    EXPECT_EQ(screen(), SCREEN_HOME);
    EXPECT_FALSE(run_->isOver());
    const engine::Image closed = shot("exit-question-closed");
    // Only the line along the bottom differs (the help line was there before).
    const PixelRect difference = pictures::differenceRect(asked, closed, 8);
    EXPECT_FALSE(difference.isEmpty());
    // The help strip starts at 720 - 720 / 12 = 660, so no pixel above row 660 may have changed.
    EXPECT_GE(difference.y0, helpStrip().y0) << difference;

    pressKey(SDLK_BACKSPACE);
    EXPECT_EQ(harness_->host().device().exitDialogs, 2);
    pressKey(SDLK_y);
    // The run may already be over in the step that pressKey makes, or end in the next one; either
    // is accepted. The next step is made only if the run is not over yet.
    EXPECT_TRUE(run_->isOver() || !run_->step()) << "yes does not end the run";
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
}

TEST_F(DesktopRunTest, MIsTheMenuKeyAndHPlugsThenPullsTheHeadset) {
    ASSERT_TRUE(skipUntil([&] { return screen() == SCREEN_HOME; }, 60.0));
    std::vector<engine::EventKeyboard::KeyCode> keys;
    engine::EventListenerKeyboard* listener = engine::EventListenerKeyboard::create();
    // The lambda holds a reference to the local vector, so the listener has to be removed before
    // the test returns; the same goes for the observer set below.
    listener->onKeyReleased = [&](engine::EventKeyboard::KeyCode key, engine::Event*) {
        keys.push_back(key);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    std::vector<bool> headset;
    harness_->host().setNativeObserver([&](const std::string& name, const engine::HostRuntime::Args& args) {
        // The name is compared letter for letter, so it has to be spelled just as the app's native
        // call spells it.
        if (name == "onHeadsetPluged") {
            headset.push_back(args.at(0).boolOr(false));
        }
    });
    pressKey(SDLK_m);
    // H is a toggle: the first press plugs the headset in and the second pulls it out, giving true
    // and then false.
    pressKey(SDLK_h);
    pressKey(SDLK_h);
    harness_->host().setNativeObserver(nullptr);
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    // Exactly one key is expected, so this also shows that H does not reach the app as a key of
    // its own.
    EXPECT_EQ(keys, std::vector<engine::EventKeyboard::KeyCode>{engine::EventKeyboard::KeyCode::KEY_MENU});
    EXPECT_EQ(headset, (std::vector<bool>{true, false}));
    EXPECT_FALSE(run_->input().headsetPlugged());
}

TEST_F(DesktopRunTest, ClosingTheWindowIsTheExitQuestionsYes) {
    ASSERT_TRUE(skipUntil([&] { return screen() == SCREEN_HOME; }, 60.0));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // The quit event is taken in this very step, which must already report the end of the run.
    EXPECT_FALSE(run_->step());
    EXPECT_TRUE(run_->isOver());
    EXPECT_TRUE(log_.contains("exit_Game")) << "the app did not hear the exit";
}

TEST_F(DesktopRunTest, F1LosesTheFocusThenGoesToTheBackgroundAndF2ComesBackUnderThePauseCover) {
    ASSERT_TRUE(skipUntil([&] { return screen() == SCREEN_HOME; }, 60.0));
    // The menu action is called directly, as the way through the cover is not what this test looks
    // at.
    controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    ASSERT_TRUE(skipUntil([&] { return screen() == SCREEN_ACTIVITY && playingClip() != nullptr; }, 60.0));
    stepFor(1.0);

    // Each focus native, and whether the app was in the background as it came.
    std::vector<std::pair<bool, bool>> focus;
    harness_->host().setNativeObserver([&](const std::string& name, const engine::HostRuntime::Args& args) {
        if (name == "onWindowFocusChangedNative") {
            // The background state is read inside the callback, at the moment the native arrives;
            // read after pressKey it would tell nothing about the order. The fallback is true, so
            // the false expected first must really have been passed.
            focus.emplace_back(args.at(0).boolOr(true), harness_->isInBackground());
        }
    });
    pressKey(SDLK_F1);
    EXPECT_TRUE(harness_->isInBackground());
    ASSERT_EQ(focus.size(), 1u);
    // The pair reads as focus lost while the app was still in the foreground.
    EXPECT_EQ(focus[0], std::make_pair(false, false)) << "the focus must go before the background";
    stepFor(1.0);
    pressKey(SDLK_F2);
    EXPECT_FALSE(harness_->isInBackground());
    ASSERT_EQ(focus.size(), 2u);
    // The pair reads as focus gained once the background had already been left.
    EXPECT_EQ(focus[1], std::make_pair(true, false)) << "the focus must come after the foreground";
    // The observer refers to the local vector, so it is taken off as soon as both calls have been
    // seen.
    harness_->host().setNativeObserver(nullptr);

    stepFor(0.5);
    engine::Sprite* pauseCover = controller()->view().restore.pauseCover;
    ASSERT_NE(pauseCover, nullptr);
    const engine::Image paused = shot("pause-cover");
    // The cover may reach past the frame's edges, and the shot has no pixels there, so the
    // rectangle is cut to the frame first.
    const PixelRect coverRect = pictures::frameRectOf(*pauseCover).clippedTo(WIDTH, HEIGHT);
    EXPECT_SHOWS(pictures::agreementWithPicture(paused, packPicture(ActivityController::PAUSE_COVER_FILE),
                                                coverRect, TOLERANCE));
}

TEST_F(DesktopRunTest, ArrowsTiltTheGrimbleOfActivity8_2TheWayTheyPointAndLettingGoLevelsIt) {
    ASSERT_TRUE(skipUntil([&] { return screen() == SCREEN_HOME; }, 60.0));
    controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
    ASSERT_TRUE(skipUntil(
        [&] {
            // The start activity's lead-in has to be playing under the compact playhead before the
            // jump by thumbnail is made.
            return screen() == SCREEN_ACTIVITY && playingClip() != nullptr &&
                   controller()->getPlayHead()->getDisplayMode() == PlayHead::PLAYHEAD_MODE_COMPACT;
        },
        60.0));
    harness_->runFor(1.0);
    // Thumbnail 8, as the playhead sends it: its clip leads into Activity8_2.
    controller()->doActionPlayHead(7);
    Activity8_2* game = nullptr;
    ASSERT_TRUE(skipUntil(
        [&] {
            // The cast gives null while some other activity is current. It is done afresh in each
            // frame, so game never keeps pointing at an activity that has been replaced.
            game = dynamic_cast<Activity8_2*>(controller()->getCurrentActivity());
            return game != nullptr && game->hasActivityStarted();
        },
        120.0))
        << "screen " << screen() << ", activity " << (controller()->getCurrentActivity() != nullptr)
        << ", over " << engine::Director::getInstance()->hasEnded();

    struct Case {
        SDL_Keycode key;
        // One value serves for two checks: the tilt direction and the number of the animation the
        // grimble plays.
        int held;
    };
    const Case cases[] = {{SDLK_LEFT, TiltLoop::TILT_LEFT}, {SDLK_RIGHT, TiltLoop::TILT_RIGHT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        // Just the key-down is pushed. With no key-up the arrow counts as held through the frames
        // that follow.
        pushKey(c.key, true);
        stepFor(0.3);
        EXPECT_EQ(game->getTiltDirection(), c.held);
        EXPECT_EQ(game->getGrimble()->getCurrentAnimNo(), c.held);
        // Held on, a sample every frame keeps the lean.
        stepFor(0.3);
        EXPECT_EQ(game->getTiltDirection(), c.held);
        pushKey(c.key, false);
        stepFor(0.2);
        // Levelling within 12 frames also means that the next arrow starts from level, not from
        // the lean of the one before.
        EXPECT_EQ(game->getTiltDirection(), TiltLoop::TILT_LEVEL);
    }
}

TEST_F(DesktopRunTest, AnyWindowSizeShowsTheWholeFrameLetterBoxedAndClicksLandThroughTheBars) {
    reachHome();
    engine::Sprite* coverSprite = cover();
    ASSERT_NE(coverSprite, nullptr);
    const PixelRect coverRect = pictures::frameRectOf(*coverSprite);

    struct Size {
        int width, height;
    };
    // The sizes cover a collapsed window, a larger one of the same shape, one with bars above and
    // below, and one with bars at the sides.
    const Size sizes[] = {{1, 1}, {3840, 2160}, {900, 900}, {1600, 400}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        window_->resize(size.width, size.height);
        // The events are pumped before the step so that the run knows the new size when it draws
        // the frame.
        run_->pumpEvents();
        ASSERT_TRUE(run_->step()) << run_->error();
        int width = 0, height = 0;
        // The picture is checked against the size in pixels the window reports, not the size asked
        // for, as the two need not be equal.
        window_->drawableSize(width, height);
        const engine::Image picture =
            shot("size-" + std::to_string(size.width) + "x" + std::to_string(size.height));
        ASSERT_EQ(picture.getWidth(), width);
        ASSERT_EQ(picture.getHeight(), height);
        const LetterBox& box = run_->lastBox();
        // The shape must hold even for the collapsed window: 1 wide and 0.5625 high is still 16 to
        // 9.
        EXPECT_NEAR(box.width / box.height, 16.0 / 9.0, 0.01);
        if (width < 64) {
            continue;  // nothing to see, but nothing broke
        }
        // The frame, scaled: the cover where the frame has it, the bars black.
        const auto scaled = [&](const PixelRect& r) {
            // At 900 x 900 the box is 900 x 506.25 with its top at 196.875, so the frame point
            // 640, 360 lands at 450, 450, the middle of the window.
            return PixelRect{static_cast<int>(box.left + r.x0 * box.width / WIDTH),
                             static_cast<int>(box.top + r.y0 * box.height / HEIGHT),
                             static_cast<int>(box.left + r.x1 * box.width / WIDTH),
                             static_cast<int>(box.top + r.y1 * box.height / HEIGHT)};
        };
        // Scaled down, text blurs: the cover's flat areas must agree.
        EXPECT_GE(pictures::agreementWithPicture(picture, packPicture(HomeScreen::COVER_FLOW_FILE),
                                                 scaled(coverRect).inset(2), TOLERANCE)
                      .all,
                  AGREEMENT);
        const engine::Color4B corner = picture.getPixel(0, 0);
        // The corner belongs to a bar only if a bar is at least one pixel thick. At 3840 x 2160
        // there is none, and the corner is part of the picture.
        if (box.left >= 1.0 || box.top >= 1.0) {
            EXPECT_EQ(corner.r + corner.g + corner.b, 0) << "the bars are not black";
        }
    }

    // At 900 x 900 the frame has bars above and below: a click on the cover
    // there still reaches the cover.
    window_->resize(900, 900);
    // The frame must be stepped before windowPointOf is called, because that works from the box of
    // the last frame drawn; otherwise the click would be aimed with the box of the 1600 x 400
    // window.
    run_->pumpEvents();
    ASSERT_TRUE(run_->step());
    const SDL_FPoint at =
        windowPointOf((coverRect.x0 + coverRect.x1) / 2.0, (coverRect.y0 + coverRect.y1) / 2.0);
    // The bar should be about 197 high, so a click that ignored it would land well away from the
    // point meant.
    EXPECT_GT(run_->lastBox().top, 100.0);
    click(at.x, at.y);
    EXPECT_TRUE(stepUntil([&] { return screen() == SCREEN_INTRO_VIDEO; }, 1.0));
}

TEST_F(DesktopRunTest, TouchScreenFingersAreFingersOfTheirOwnBesideTheMouse) {
    reachHome();
    const PixelRect coverRect = pictures::frameRectOf(*cover());
    const SDL_FPoint at =
        windowPointOf((coverRect.x0 + coverRect.x1) / 2.0, (coverRect.y0 + coverRect.y1) / 2.0);
    // Fingers seen by the app, by id, as they go down.
    std::vector<int> down;
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch* touch, engine::Event*) {
        down.push_back(touch->getId());
        // Returning false leaves the touch unclaimed, so it goes on to the cover, which the last
        // check needs.
        return false;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    // A finger far off in the corner, the mouse, then a second finger on the cover.
    pushFinger(SDL_FINGERDOWN, 7001, 5, 5);
    // Finger and mouse go down in the same frame, and the order of the pushes decides which is
    // down[0] and which is down[1].
    pushMouse(SDL_MOUSEBUTTONDOWN, 40, 40);
    run_->step();
    // The first finger is lifted before the second goes down, both within one frame. The queue
    // keeps that order, so the id is free when finger 9002 asks for one; pushed the other way
    // round, the two would overlap.
    pushFinger(SDL_FINGERUP, 7001, 5, 5);
    pushMouse(SDL_MOUSEBUTTONUP, 40, 40);
    pushFinger(SDL_FINGERDOWN, 9002, at.x, at.y);
    run_->step();
    pushFinger(SDL_FINGERUP, 9002, at.x, at.y);
    run_->step();
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    ASSERT_EQ(down.size(), 3u);
    // The app sees small ids given out by the input, not SDL's 7001 and 9002, and the mouse keeps
    // an id of its own.
    EXPECT_EQ(down[0], DesktopInput::FIRST_TOUCH_FINGER);
    EXPECT_EQ(down[1], RunHarness::TOUCH_ID);
    EXPECT_EQ(down[2], DesktopInput::FIRST_TOUCH_FINGER) << "a lifted finger's id is free again";
    EXPECT_TRUE(stepUntil([&] { return screen() == SCREEN_INTRO_VIDEO; }, 1.0))
        << "the touch on the cover missed";
}

TEST_F(DesktopRunTest, AfterTheGlContextIsLostThePictureIsTheOneBefore) {
    reachHome();
    const engine::Image before = shot("context-before");
    run_->loseContext();
    EXPECT_FALSE(window_->hasContext());
    std::string error;
    // No frame is stepped between losing the context and the second shot, so the app has had no
    // chance to change what it shows.
    ASSERT_TRUE(window_->restoreContext(error)) << error;
    const engine::Image after = shot("context-after");
    ASSERT_EQ(after.getWidth(), before.getWidth());
    // The tolerance is zero: after everything is uploaded again, each pixel must be the same as
    // before.
    EXPECT_TRUE(pictures::differenceRect(before, after, 0).isEmpty())
        << pictures::differenceRect(before, after, 0);
}

TEST_F(DesktopRunTest, AMinimisedWindowGoesToTheBackgroundWithoutItsContextAndComesBackWithIt) {
    ASSERT_TRUE(skipUntil([&] { return screen() == SCREEN_HOME; }, 60.0));
    stepFor(0.2);
    // A virtual X server has no window manager to minimise a window: the
    // events are the ones SDL delivers when one does.
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // The pushed event has no effect until a step takes it from the queue.
    run_->step();
    ASSERT_TRUE(run_->isMinimised());
    EXPECT_TRUE(harness_->isInBackground());
    EXPECT_FALSE(window_->hasContext());
    // The run is stepped on with no GL context, which it has to bear for as long as the window
    // stays minimised.
    stepFor(0.5);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    run_->step();
    ASSERT_FALSE(run_->isMinimised());
    EXPECT_FALSE(harness_->isInBackground());
    EXPECT_TRUE(window_->hasContext());
    stepFor(1.0);
    // A context that merely exists is not enough: the cover must be drawn again from its picture,
    // so its texture has to be back as well.
    EXPECT_SHOWS(pictures::agreementWithPicture(shot("restored"), packPicture(HomeScreen::COVER_FLOW_FILE),
                                                pictures::frameRectOf(*cover()), TOLERANCE));
}

}  // namespace

#endif  // EPISODE_PACK_DIR
