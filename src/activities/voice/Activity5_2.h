#pragma once
// The monkey-noise recording, the second half of thumbnail 5. After its clip a
// voice line asks for monkey noises; three seconds later the host records the
// microphone for five seconds while the listener, in its passive green form,
// shows that the app is listening. The recording ends the step; Activity14
// plays it back later in the episode.
//
// Takes no touches. The listener is only an indicator here: no call-back is
// registered and nothing waits for a report.

#include "activity/CActivity.h"

class VoiceAnimation;

class Activity5_2 : public CActivity {
public:
    static constexpr const char* VOICE_LINE = "KRV_CHNL_051.wav";
    // From the end of the clip to the start of the recording.
    static constexpr float VOICE_LINE_SECONDS = 3.0f;
    // The recording's length; the indicator runs as long.
    static constexpr float RECORDING_SECONDS = 5.0f;

    explicit Activity5_2(const EpisodeStep& step);

    bool init() override;
    bool updateActivity(float dt) override;
    [[nodiscard]] bool hasActivityStarted() override;
    // Back from the background after the clip had ended: the clip plays again
    // from 0 s, and the voice line and the recording follow its end anew.
    void beginActivity() override;
    // Stops a recording under way at once and forgets the turn.
    void endActivity() override;

    [[nodiscard]] int getRecordTurns() const { return m_nRecordTurns; }
    [[nodiscard]] VoiceAnimation* getListener() const { return m_pListener; }

protected:
    ~Activity5_2() override;

private:
    // 3 s after the clip ended: the indicator and the recording start.
    void updateAudioTimer(float dt);
    // 5 s later: the recording stops and the step is finished.
    void updateRecorderTimer(float dt);

    // A child of the activity, hidden until the recording.
    VoiceAnimation* m_pListener = nullptr;
    // Recordings started since the step began or was last interrupted.
    int m_nRecordTurns = 0;
    int m_nVoiceSoundId = -1;
    // The host records: from the start of a turn to its stop.
    bool m_bRecording = false;
};
