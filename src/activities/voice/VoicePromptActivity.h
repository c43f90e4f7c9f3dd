#pragma once
// An activity whose lead-in stops once for a spoken answer. At the prompt the
// clip pauses and the listener opens a turn; a heard answer resumes the clip.
// An unheard first turn plays the cue and, once it is over, a second turn
// opens, whose answer or silence resumes the clip in any case.
//
// The four activities that ask this way share the turns, the cue and the
// answer; each keeps what differs: where its prompt is and what else opens a
// turn, whether a late report may still count (`AnswerRule`), how long the
// second turn listens, and what a trip to the background forgets.

#include "activity/CActivity.h"

#include <string>

class VoiceAnimation;

class VoicePromptActivity : public CActivity {
public:
    static constexpr const char* CUE_SOUND = "torvo_listener_cue.wav";
    static constexpr float LISTEN_SECONDS = 5.0f;
    static constexpr float CUE_SECONDS = 1.5f;

    // Which reports the prompt takes.
    enum class AnswerRule {
        // "voiceDetected" accepts whenever it comes.
        ANY_DETECTION,
        // Only the first answer of an open prompt counts: the listener reports
        // a detection again when its listening time ends, and a turn cut short
        // by the background may still report.
        FIRST_OF_OPEN_PROMPT,
    };

    // The listener's reports; registered with it by `createListener`.
    virtual void voiceCallBack(const std::string& message);
    // 1.5 s after the first turn's cue: the second turn may open.
    void updateAudioTimer(float dt);

    [[nodiscard]] VoiceAnimation* getListener() const { return m_pListener; }
    [[nodiscard]] bool isVoiceAccepted() const { return m_bVoiceAccepted; }
    [[nodiscard]] bool isListenerShown() const { return m_bListenerShown; }
    [[nodiscard]] bool isRetryStarted() const { return m_bRetryStarted; }

protected:
    // The activity of `step`; its row gives the clip, the start time, the
    // marker and the next flow.
    VoicePromptActivity(const EpisodeStep& step, AnswerRule answerRule,
                        float secondTurnSeconds = LISTEN_SECONDS);
    ~VoicePromptActivity() override;

    // The listener, a hidden child of the activity, reporting to voiceCallBack.
    void createListener();

    // One frame of a prompt that waits for the playing clip to reach
    // `promptMs`: the first turn opens there, and the second once the cue is
    // over while the clip still waits. Nothing once the answer is taken.
    void updatePromptAt(int promptMs);
    // The clip pauses, the bar hides and the listener asks.
    void openFirstTurn();
    // The cue after an unheard first turn is over and no second turn yet.
    [[nodiscard]] bool isSecondTurnDue() const;
    void openSecondTurn();
    // The answer is taken: the clip goes on and the bar comes back compact.
    void acceptVoice();
    // The turns (and with `forgetAnswer` the answer) as before the prompt, so
    // that it asks again when the clip comes back to it. The cue timer goes
    // too: left running it would mark the cue as played for the replayed
    // prompt and open its second turn at once.
    void forgetPrompt(bool forgetAnswer);

    // A child of the activity; the child list holds it.
    VoiceAnimation* m_pListener = nullptr;
    bool m_bVoiceAccepted = false;
    bool m_bListenerShown = false;
    bool m_bRetryStarted = false;
    bool m_bCuePlayed = false;

private:
    AnswerRule m_answerRule;
    float m_fSecondTurnSeconds;
};
