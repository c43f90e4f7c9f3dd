/*
 * Fits the shared flying game with the pirates' layout, spoken lines and laughs. A one-second
 * clock counts its own calls to time the lines, while a flag, reopened by a delayed action, spaces
 * the laughs. Ending the activity resets both the count and the flag.
 */
#include "activities/touch/Activity19.h"

#include "activity/AudioPlayer.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/base/Random.h"

#include <cstdio>

const FlyingActivity::Layout Activity19::LAYOUT = {
    engine::Vec2(426.0f, 100.0f),
    "flyingPirates_helix.plist",
    "flyingPirates_helix_",
    engine::Vec2(426.0f, 100.0f),
    engine::Vec2(426.0f, 100.0f),
    "flyingPirates_iddle2.plist",
    "flyingPirates_iddle2_",
    29,
    14,
    "19_music_loop.wav",
    "19_propeller_loop.wav",
    OPENING_LINE,
};

Activity19::Activity19(const EpisodeStep& step) : FlyingActivity(step, LAYOUT) {
    m_bLaughAllowed = true;
    m_nReminderTicks = 0;
}

void Activity19::scheduleReminder() {
    // The base's selector still reaches the override here, since audioTimer is virtual; the
    // unschedule must name the same selector.
    schedule(engine::schedule_selector(&FlyingActivity::audioTimer), TICK_SECONDS);
}

// After two calls the count is 2, and 2 > 1 holds, so a grab can also cancel the second line, due
// on the third call.
bool Activity19::grabCancelsReminder() const { return m_nReminderTicks > CANCELLABLE_AFTER_TICKS; }

void Activity19::settleAfterRelease() { settleFlyer(); }

void Activity19::audioTimer(float /*dt*/) {
    if (m_nReminderTicks == SECOND_LINE_TICK) {
        AudioPlayer::playSound(SECOND_LINE);
    }
    if (m_nReminderTicks == REMINDER_TICK || m_nReminderTicks == LATE_REMINDER_TICK) {
        m_nReminderSoundId = AudioPlayer::playSound(REMINDER_LINE);
    }
    if (m_nReminderTicks > LAST_TICK) {
        unschedule(engine::schedule_selector(&FlyingActivity::audioTimer));
    }
    ++m_nReminderTicks;
}

void Activity19::playPiratesLaugh(float /*dt*/) {
    if (!m_bLaughAllowed) {
        return;
    }
    char name[32];
    std::snprintf(name, sizeof name, LAUGH_FORMAT, engine::Random::shared().nextInt(1, LAUGH_VARIANTS));
    AudioPlayer::playSound(name);
    m_bLaughAllowed = false;
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(LAUGH_GAP_SECONDS),
         engine::CallFunc::create(this, engine::callfunc_selector(&Activity19::allowLaugh))}));
}

void Activity19::allowLaugh() { m_bLaughAllowed = true; }

void Activity19::endActivity() {
    stopAllActions();
    FlyingActivity::endActivity();
    // stopAllActions also drops a pending allowLaugh, so without this a laugh cut off mid-gap
    // would leave later ones muted.
    m_bLaughAllowed = true;
    m_nReminderTicks = 0;
}
