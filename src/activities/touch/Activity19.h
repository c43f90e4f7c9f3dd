#pragma once
// The pirates fly, after the nineteenth lead-in: the flying game with the
// pirates under their propeller. "We got one!" opens it, a second line
// follows on the third second and a reminder on the sixteenth, unless a grab
// after the second second has cancelled them. Laughs are at least two
// seconds apart. Released on their turned frame, the pirates play the second
// half of their idle loop once before the loop goes on.

#include "activities/touch/FlyingActivity.h"

class Activity19 : public FlyingActivity {
public:
    static const Layout LAYOUT;

    static constexpr const char* OPENING_LINE = "19_we_got_one.wav";
    static constexpr const char* SECOND_LINE = "KRV_CHNL_191.wav";
    static constexpr const char* REMINDER_LINE = "KRV_CHNL_192.wav";
    static constexpr const char* LAUGH_FORMAT = "19_laugh_%d.wav";
    static constexpr int LAUGH_VARIANTS = 2;
    static constexpr float TICK_SECONDS = 1.0f;
    // The reminder's ticks (counted before this call) that play a line.
    static constexpr int SECOND_LINE_TICK = 2;
    static constexpr int REMINDER_TICK = 15;
    static constexpr int LATE_REMINDER_TICK = 34;
    // Past this tick count the timer stops (after its 29th call), so the late
    // reminder never comes.
    static constexpr int LAST_TICK = 27;
    // Only a grab after this many ticks cancels the reminder's timer.
    static constexpr int CANCELLABLE_AFTER_TICKS = 1;
    static constexpr float LAUGH_GAP_SECONDS = 2.0f;

    explicit Activity19(const EpisodeStep& step);

    // Also stops the laugh's gap and counts the reminder afresh.
    void endActivity() override;

    void audioTimer(float dt) override;
    void playLaugh(float dt) override { playPiratesLaugh(dt); }
    void playPiratesLaugh(float dt);

    [[nodiscard]] bool isLaughAllowed() const { return m_bLaughAllowed; }
    [[nodiscard]] int getReminderTicks() const { return m_nReminderTicks; }

protected:
    ~Activity19() override = default;

    void scheduleReminder() override;
    [[nodiscard]] bool grabCancelsReminder() const override;
    void settleAfterRelease() override;

private:
    void allowLaugh();

    bool m_bLaughAllowed = true;
    int m_nReminderTicks = 0;
};
