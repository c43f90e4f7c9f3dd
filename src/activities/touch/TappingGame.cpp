/*
 * Gives the tapping games shared steps that keep no state between calls: the caller passes its
 * sound ids and tick counter by reference and gets control back through the call-backs it names.
 * The octopus's wave is a chain in which stepOctopus queues the caller's method, and that method
 * has to call stepOctopus again for the wave to go on.
 */
#include "activities/touch/TappingGame.h"

#include "activity/AudioPlayer.h"
#include "anim/CCZAnimation.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Random.h"
#include "engine/core/Sprite.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Digit code 1: two digits.
constexpr int TWO_DIGITS = 1;
// Digit code 2: three digits.
constexpr int THREE_DIGITS = 2;

}  // namespace

engine::Sprite* TappingGame::createHolder(engine::Node* activity) {
    engine::Sprite* holder = engine::Sprite::create();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    holder->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    activity->addChild(holder, 0);
    return holder;
}

CCZAnimation* TappingGame::createWenna(engine::Node* parent, float scaleFactor) {
    const engine::Vec2 spot(WENNA_X / scaleFactor, WENNA_Y / scaleFactor);
    auto* wenna = new CCZAnimation(
        parent, std::vector<std::string>{WENNA_IDLE_SHEET, WENNA_JUMP_SHEET, WENNA_CATCH_SHEET}, spot,
        "int18_Wenna_idle_Animation_", WENNA_IDLE_FRAMES, TWO_DIGITS, 1, WENNA_FRAME_SECONDS);
    // The order gives the numbers of WennaAnimation: idle 0 from the constructor, then jump 1 and
    // catch 2.
    wenna->addAnimation("int18_WennaAnimation_", WENNA_JUMP_FRAMES, TWO_DIGITS, WENNA_FRAME_SECONDS, 1);
    wenna->addAnimation("int18_wennaCatchingGrimble_", WENNA_CATCH_FRAMES, TWO_DIGITS, WENNA_FRAME_SECONDS,
                        1);
    return wenna;
}

CCZAnimation* TappingGame::createOctopus(engine::Node* parent, const char* sheet, float x, float y,
                                         float scaleFactor, int firstFrame) {
    return new CCZAnimation(parent, sheet, engine::Vec2(x / scaleFactor, y / scaleFactor), OCTOPUS_PREFIX,
                            OCTOPUS_FRAMES, THREE_DIGITS, firstFrame, OCTOPUS_FRAME_SECONDS);
}

bool TappingGame::isCatchFrame(const CatchWindows& windows, int frame) {
    // With windows 10, 20, 50, 60, frames 20 and 50 catch while 21 and 49 miss.
    return (frame >= windows[0] && frame <= windows[1]) || (frame >= windows[2] && frame <= windows[3]);
}

std::array<char, 32> TappingGame::jumpSound() {
    // Returned by value, so the name outlives the call; with its one digit and the closing null it
    // takes 22 of the 32 bytes.
    std::array<char, 32> name{};
    const int which = engine::Random::shared().nextInt(1, JUMP_SOUNDS);
    std::snprintf(name.data(), name.size(), JUMP_SOUND_FORMAT, which);
    return name;
}

void TappingGame::stepOctopus(CCZAnimation* octopus, engine::Ref* target, engine::SEL_CallFunc next) {
    if (octopus->isLastFrame()) {
        octopus->moveToFrame(0);
    } else {
        octopus->moveToNextFrame();
    }
    octopus->run(engine::Sequence::create(
        {engine::DelayTime::create(OCTOPUS_STEP_SECONDS), engine::CallFunc::create(target, next)}));
}

void TappingGame::reactToTap(CCZAnimation* wenna, const CCZAnimation* octopus, const CatchWindows& windows,
                             int& voiceSoundId, engine::Ref* target, engine::SEL_CallFunc onCatch,
                             engine::SEL_CallFunc onMiss) {
    const int frame = octopus->getCurrentFrameNo();
    wenna->stop();
    const bool caught = isCatchFrame(windows, frame);
    // Ends the previous voice, so that quick taps don't stack sounds.
    AudioPlayer::stopSound(voiceSoundId);
    if (caught) {
        voiceSoundId = AudioPlayer::playSound(CATCH_SOUND);
        wenna->run(1, WENNA_CATCH, engine::CallFunc::create(target, onCatch));
    } else {
        // The temporary array lives until the full expression ends, so data() stays valid for the
        // call.
        voiceSoundId = AudioPlayer::playSound(jumpSound().data());
        wenna->run(1, WENNA_JUMP, engine::CallFunc::create(target, onMiss));
    }
}

bool TappingGame::tickReminder(int& reminderTicks, int& reminderSoundId) {
    // Read before the count rises: a counter at 15 is the 16th tick, at 34 the 35th. Later calls
    // would only count and return false.
    const bool last = reminderTicks == LAST_REMINDER_TICK;
    if (reminderTicks == FIRST_REMINDER_TICK || last) {
        reminderSoundId = AudioPlayer::playSound(REMINDER);
    }
    ++reminderTicks;
    return last;
}

int TappingGame::playOpeningSounds() {
    AudioPlayer::playSoundInLoop(MUSIC_LOOP);
    return AudioPlayer::playSound(VOICE_LINE);
}

void TappingGame::putAway(CCZAnimation* wenna, CCZAnimation* octopus) {
    wenna->hide();
    wenna->stop();
    if (octopus != nullptr) {
        // Stopped before the move to frame 0, so a pending step can't carry it on from there.
        octopus->stop();
        octopus->moveToFrame(0);
    }
}
