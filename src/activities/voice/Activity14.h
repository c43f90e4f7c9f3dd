#pragma once
// The monkey-noise playback: after its lead-in the step plays what Activity5_2
// recorded, or the stock monkey noises when the device has no microphone or
// no recording, and ends five seconds after the playback began, whatever the
// recording's length. A longer sound plays on until the step is deleted.
//
// Takes no touches and builds no scene of its own.

#include "activity/CActivity.h"

class Activity14 : public CActivity {
public:
    // Written by the host into its storage directory, the first entry of the
    // search path.
    static constexpr const char* RECORDING = "recordedAudio.3gp";
    static constexpr const char* STOCK_NOISES = "torvo 15 - default monkey noises.wav";
    static constexpr float PLAYBACK_SECONDS = 5.0f;

    explicit Activity14(const EpisodeStep& step);

    bool updateActivity(float dt) override;
    [[nodiscard]] bool hasActivityStarted() override;
    // Back from the background after the clip had ended: the playback and
    // its five seconds start over.
    void beginActivity() override;
    void endActivity() override;

    // The recording when the host has a microphone and a recording that the
    // search path finds, else the stock noises. Not looped; the id is not kept.
    void playAppropriateAudio();

protected:
    ~Activity14() override;

private:
    // Every 5 s: the first tick while playing back finishes the step.
    void updateTimer(float dt);
};
