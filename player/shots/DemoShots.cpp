/*
 * Photographs a demo run as it plays: look works out from the clock, the screen number and the
 * child's step log which picture is due, and sends it through take and keep to a PNG and the
 * contact sheet. On the home screen it also drives visit, a state machine that taps through the
 * grown-ups' gate while look answers false to hold the child still. The first failure fills
 * error_, and look takes nothing more after that. writeSheet comes last, once the pictures are in.
 */
#include "player/shots/DemoShots.h"

#include "activity/CActivity.h"
#include "engine/base/Log.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/res/Image.h"
#include "hosts/sim/RunHarness.h"
#include "hosts/sim/SimPictures.h"
#include "player/child/ChildView.h"
#include "player/child/ScriptedChild.h"
#include "player/run/RunTarget.h"
#include "storefront/GrownUpKeyPad.h"
#include "storefront/HomeScreen.h"
#include "storefront/MenuLayer.h"
#include "storefront/UnLockScreen.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

// Compared with what RunTarget::screen() answers, so the two must keep the same numbering.
constexpr int SCREEN_SPLASH = 1;
constexpr int SCREEN_HOME = 2;
constexpr int SCREEN_ACTIVITY = 6;

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// The digits a line of number words names ("ONE  FIVE ..."); empty when a
// word is not one.
std::string digitsOf(const std::string& words) {
    std::istringstream in(words);
    std::string digits;
    for (std::string word; in >> word;) {
        int found = -1;
        for (int digit = 0; digit <= 9; ++digit) {
            if (GrownUpKeyPad::getNumToString(digit) == word) {
                found = digit;
            }
        }
        // One unknown word discards the whole number, so the caller gets the full code or nothing
        // and never types half of one.
        if (found < 0) {
            return {};
        }
        digits.push_back(static_cast<char>('0' + found));
    }
    return digits;
}

std::string stepThumb(const ScriptedChild::Step& step) {
    return step.thumbnail > 0 ? "THUMB " + std::to_string(step.thumbnail) : "NO THUMB";
}

std::string stepHead(std::size_t index, const ScriptedChild::Step& step) {
    return std::to_string(index + 1) + " " + upper(step.className);
}

// "step07-Activity6".
std::string stepBase(std::size_t index, const ScriptedChild::Step& step) {
    // The index counts from 0 and the name from 1, padded to two digits so files sort in order:
    // index 6 gives "07", index 11 gives "12".
    std::string number = std::to_string(index + 1);
    if (number.size() < 2) {
        number.insert(0, "0");
    }
    return "step" + number + "-" + step.className;
}

}  // namespace

// The harness and the target are held by reference and must outlive this object.
DemoShots::DemoShots(RunHarness& harness, const RunTarget& target, std::string directory)
    : harness_(harness), target_(target), directory_(std::move(directory)) {}

bool DemoShots::take(const std::string& name, std::vector<std::string> label) {
    // Several pictures can fall due in one look; once one has failed the rest are skipped and the
    // first reason stays in error_.
    if (failed()) {
        return false;
    }
    engine::Image picture;
    std::string why;
    if (!harness_.pictures().capture(picture, why)) {
        error_ = "the picture of " + name + " could not be made: " + why;
        return false;
    }
    return keep(picture, name, std::move(label));
}

bool DemoShots::keep(const engine::Image& picture, const std::string& name, std::vector<std::string> label) {
    char file[128];
    // The number is that of the next picture, so with six taken the name "home" gives
    // "07-home.png". The buffer holds 127 characters, so names must leave room for the number and
    // the ending.
    std::snprintf(file, sizeof file, "%02d-%s.png", taken_ + 1, name.c_str());
    const std::string path = (std::filesystem::path(directory_) / file).string();
    std::string why;
    if (!ContactSheet::writePicture(picture, path, why)) {
        error_ = "the picture of " + name + " could not be written: " + why;
        return false;
    }
    // Counted only after the file is written: a failed picture uses up no number, and the count
    // stays equal to the sheet's tiles.
    ++taken_;
    sheet_.add(picture, std::move(label));
    return true;
}

// Looked up afresh on each call, so no pointer is kept between frames; a non-null answer means the
// pad exists and is drawn right now.
GrownUpKeyPad* DemoShots::keyPad() const {
    if (!HomeScreen::hasInstance() || HomeScreen::getInstance()->getMenuLayer() == nullptr) {
        return nullptr;
    }
    GrownUpKeyPad* pad = HomeScreen::getInstance()->getMenuLayer()->getKeyPad();
    return ChildView::isDrawn(pad) ? pad : nullptr;
}

UnLockScreen* DemoShots::infoScreen() const {
    if (!HomeScreen::hasInstance() || HomeScreen::getInstance()->getMenuLayer() == nullptr) {
        return nullptr;
    }
    UnLockScreen* info = HomeScreen::getInstance()->getMenuLayer()->getUnLockScreen();
    return ChildView::isDrawn(info) ? info : nullptr;
}

void DemoShots::visit() {
    const double now = harness_.time();
    if (now < nextAction_) {
        return;
    }
    ChildView hands(harness_, target_);
    // The default wait before the next action; a state that needs the longer settling time
    // overwrites it below.
    nextAction_ = now + TAP_GAP_SECONDS;
    // A visit begun at 10 s is given up at the first action after 40 s, and the switch below then
    // starts closing in the same call. Closing is exempt, so it goes on until both screens are
    // gone.
    if (visit_ != Visit::NotYet && visit_ != Visit::Closing && now - visitBegan_ > VISIT_LIMIT_SECONDS) {
        engine::log("DemoShots: the grown-ups' visit did not reach the info screen in %g s; it stops there",
                    VISIT_LIMIT_SECONDS);
        visit_ = Visit::Closing;
    }
    switch (visit_) {
        case Visit::NotYet: {
            MenuLayer* menu = HomeScreen::hasInstance() ? HomeScreen::getInstance()->getMenuLayer() : nullptr;
            if (menu == nullptr || !hands.tap(menu->getInfoButton())) {
                engine::log("DemoShots: the home screen has no info button; no keypad or info pictures");
                // Nothing has been opened, so there is nothing to close; look sees Done and frees
                // the child in this same frame.
                visit_ = Visit::Done;
                return;
            }
            visitBegan_ = now;
            visit_ = Visit::OpenGate;
            break;
        }
        case Visit::OpenGate:
            // Asked again every half second until the pad is drawn, then given a second to settle
            // before its picture.
            if (keyPad() != nullptr) {
                nextAction_ = now + SETTLE_SECONDS;
                visit_ = Visit::Keypad;
            }
            break;
        case Visit::Keypad: {
            GrownUpKeyPad* pad = keyPad();
            if (pad == nullptr || !take("keypad", {"KEYPAD", "GROWN-UPS' GATE"})) {
                visit_ = Visit::Closing;
                return;
            }
            const engine::Label* question = pad->getQuestionLabel();
            code_ = question != nullptr ? digitsOf(question->getString()) : std::string();
            typed_ = 0;
            // Without a readable code there is nothing to type, so the visit goes straight to
            // closing the pad.
            visit_ = code_.empty() ? Visit::Closing : Visit::Typing;
            break;
        }
        case Visit::Typing: {
            // The keypad hides as the info screen opens.
            if (infoScreen() != nullptr) {
                nextAction_ = now + SETTLE_SECONDS;
                visit_ = Visit::Info;
                break;
            }
            GrownUpKeyPad* pad = keyPad();
            // Neither the pad nor the info screen is drawn, so nothing is left to type into or to
            // close.
            if (pad == nullptr) {
                visit_ = Visit::Done;
                return;
            }
            // One key per call keeps the taps half a second apart. After the last digit the state
            // just waits for the info screen, until the time limit ends it.
            if (typed_ < code_.size()) {
                hands.tap(pad->getKey(code_[typed_] - '0'));
                ++typed_;
            }
            break;
        }
        case Visit::Info:
            if (infoScreen() != nullptr) {
                (void)take("info", {"INFO SCREEN", "BEHIND THE GATE"});
                visit_ = Visit::Closing;
            } else if (keyPad() == nullptr) {
                visit_ = Visit::Done;
            }
            break;
        // One close tap per call, and the state is left only when neither screen is drawn, so a
        // tap that did not work is repeated.
        case Visit::Closing:
            // Whatever of the grown-ups' area is open closes, so the child
            // finds the home screen as it was.
            if (UnLockScreen* info = infoScreen()) {
                hands.tap(info->getCloseButton());
            } else if (GrownUpKeyPad* pad = keyPad()) {
                hands.tap(pad->getCloseButton());
            } else {
                visit_ = Visit::Done;
            }
            break;
        case Visit::Done:
            break;
    }
}

bool DemoShots::look(const ScriptedChild& child) {
    if (failed()) {
        return true;
    }
    const double now = harness_.time();
    const int screen = target_.screen();
    if (screen == SCREEN_SPLASH && !splashTaken_) {
        // A negative time means not seen yet. A splash first seen at 0.2 s is pictured at the
        // first look from 1.2 s on; one that leaves sooner gets no picture.
        if (splashSeen_ < 0.0) {
            splashSeen_ = now;
        } else if (now - splashSeen_ >= SETTLE_SECONDS) {
            splashTaken_ = true;
            take("splash", {"SPLASH", "CLIP"});
        }
    }
    // Once the visit is Done this block is skipped for good, so later returns to the home screen
    // neither take pictures nor hold the child.
    if (screen == SCREEN_HOME && visit_ != Visit::Done) {
        if (homeSeen_ < 0.0) {
            homeSeen_ = now;
            nextAction_ = now + SETTLE_SECONDS;
        }
        if (!homeTaken_ && now >= nextAction_) {
            homeTaken_ = true;
            if (!take("home", {"HOME SCREEN", "STOREFRONT"})) {
                return true;
            }
            nextAction_ = now + TAP_GAP_SECONDS;
        } else if (homeTaken_) {
            visit();
        }
        return visit_ == Visit::Done;
    }
    if (stepsDone_ || screen != SCREEN_ACTIVITY || child.steps().empty()) {
        return true;
    }
    // The newest entry of the log is the step now playing; steps_ grows alongside it, so both use
    // the same index.
    const std::size_t index = child.steps().size() - 1;
    if (steps_.size() <= index) {
        steps_.resize(index + 1);
    }
    // A game that moves straight on to the next step is won at the moment
    // the flow moves: its last picture still shows while the next lead-in
    // loads.
    if (index > 0 && child.steps()[index - 1].gameStarted >= 0.0 && !steps_[index - 1].won) {
        steps_[index - 1].won = true;
        const ScriptedChild::Step& before = child.steps()[index - 1];
        const std::string name = stepBase(index - 1, before) + "-won";
        std::vector<std::string> label = {stepHead(index - 1, before), stepThumb(before) + " WON"};
        // The next step already covers it: its last picture is the latest
        // one kept while it played.
        if (latest_.isEmpty()) {
            take(name, std::move(label));
        } else {
            keep(latest_, name, std::move(label));
        }
    }
    // Must follow the block above, which still needs the former step's picture; cleared here, it
    // can't pass for the new step's.
    if (latestStep_ != index) {
        latest_ = engine::Image();
        latestStep_ = index;
    }
    const ScriptedChild::Step& step = child.steps().back();
    const CActivity* activity = target_.currentActivity();
    // While the step has ended or another activity is current, the frame would not show this step.
    if (step.ended >= 0.0 || activity == nullptr || activity->getClassName() != step.className) {
        return true;
    }
    StepShots& shots = steps_[index];
    const std::string thumb = stepThumb(step);
    const std::string head = stepHead(index, step);
    const std::string base = stepBase(index, step);
    if (step.gameStarted < 0.0) {
        // A clip-only step, or a game whose lead-in still plays: the clip,
        // once the step has run a second without its game beginning.
        if (!shots.first && step.kind == "video" && now - step.began >= SETTLE_SECONDS) {
            // Both marks are set, so this step gets no other picture.
            shots.first = true;
            shots.won = true;
            take(base + "-clip", {head, thumb + " CLIP"});
        }
        return true;
    }
    // A game begun at 12.0 s is pictured at the first look from 12.5 s on.
    if (!shots.first && now - step.gameStarted >= FIRST_SECOND_AT) {
        shots.first = true;
        take(base + "-game", {head, thumb + " GAME"});
    }
    if (!shots.won && activity->isActivityFinished()) {
        shots.won = true;
        take(base + "-won", {head, thumb + " WON"});
    }
    // latestAt_ starts far in the past, so the first game is pictured at once. It is not reset
    // between steps, so a very short game can end with latest_ still empty, and the picture is
    // then taken on the spot.
    if (!shots.won && now >= latestAt_ + LATEST_EVERY_SECONDS) {
        std::string why;
        latestAt_ = now;
        if (!harness_.pictures().capture(latest_, why)) {
            error_ = "the picture of " + base + " could not be made: " + why;
        }
    }
    return true;
}

std::string DemoShots::writeSheet() {
    const std::string path = (std::filesystem::path(directory_) / "episode.png").string();
    std::string why;
    // A run without a single picture ends here too, since an empty sheet is refused.
    if (!sheet_.write(path, why)) {
        error_ = "the contact sheet could not be written: " + why;
        return {};
    }
    return path;
}
