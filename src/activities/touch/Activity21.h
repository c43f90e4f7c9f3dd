#pragma once
// Torvo flies, after the twenty-second lead-in: the flying game with Torvo
// under his propeller. One line opens it and comes again as a reminder ten
// seconds into the game, unless a grab came first. He laughs whenever his
// laugh is due, and once let go he plays his whole idle loop.

#include "activities/touch/FlyingActivity.h"

class Activity21 : public FlyingActivity {
public:
    static const Layout LAYOUT;

    static constexpr const char* VOICE_LINE = "KRV_CHNL_221.wav";
    static constexpr const char* LAUGH_FORMAT = "22 - torvo laugh %d.wav";
    static constexpr int LAUGH_VARIANTS = 2;
    static constexpr float REMINDER_SECONDS = 10.0f;

    explicit Activity21(const EpisodeStep& step);

    void audioTimer(float dt) override;
    void playLaugh(float dt) override { playTorvoLaugh(dt); }
    void playTorvoLaugh(float dt);

protected:
    ~Activity21() override = default;

    void scheduleReminder() override;
    [[nodiscard]] bool grabCancelsReminder() const override { return true; }
    void settleAfterRelease() override;
};
