/*
 * Gives the flying game its layout, one voice line with a reminder, and a laugh picked at random.
 * LAYOUT goes to the base class in the constructor; the other methods fill in its steps.
 */
#include "activities/touch/Activity21.h"

#include "activity/AudioPlayer.h"
#include "anim/CCZAnimation.h"
#include "engine/base/Random.h"

#include <cstdio>

const FlyingActivity::Layout Activity21::LAYOUT = {
    engine::Vec2(426.0f, 240.0f),
    "flyingTorvo_helix.plist",
    "flyingTorvo_helix_",
    engine::Vec2(418.0f, 123.0f),
    engine::Vec2(426.0f, 240.0f),
    "flyingTorvo_iddle.plist",
    "flyingTorvo_iddle_",
    30,
    15,
    "22 - music loop.wav",
    "22 - propeller loop.wav",
    VOICE_LINE,
};

Activity21::Activity21(const EpisodeStep& step) : FlyingActivity(step, LAYOUT) {}

void Activity21::scheduleReminder() {
    // The selector names the base's virtual method, so the timer lands in the override below.
    scheduleOnce(engine::schedule_selector(&FlyingActivity::audioTimer), REMINDER_SECONDS);
}

void Activity21::settleAfterRelease() { m_pFlyer->run(-1, IDLE_ANIMATION, nullptr); }

void Activity21::audioTimer(float /*dt*/) { m_nReminderSoundId = AudioPlayer::playSound(VOICE_LINE); }

void Activity21::playTorvoLaugh(float /*dt*/) {
    char name[32];
    // "22 - torvo laugh 2.wav" is 22 characters plus the terminator, well within the 32 bytes.
    std::snprintf(name, sizeof name, LAUGH_FORMAT, engine::Random::shared().nextInt(1, LAUGH_VARIANTS));
    AudioPlayer::playSound(name);
}
