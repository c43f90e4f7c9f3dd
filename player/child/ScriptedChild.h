#pragma once
// The scripted child: plays whatever is in front of it as a child would,
// one frame at a time. It watches the clips, taps play on the home screen
// and plays each activity with the strategy for its class, acting only
// through input. It keeps a log of the steps it went through (class, flow
// number, thumbnail, what it did, when the game began and when the step
// ended) and notices when it can go no further: the episode came home after
// its closing clip, the flow reached a step that the app does not build, it
// has no way to play a class, or a step does not end.

#include "player/child/ChildStrategy.h"
#include "player/child/ChildView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CActivity;
class OpenThumbnail;

class ScriptedChild {
public:
    // A child answers a prompt a moment after the host starts listening.
    static constexpr double ANSWER_DELAY_SECONDS = 0.5;
    // A paused playhead (after a background, say) is resumed a moment after
    // it shows its glowing push-up arrow.
    static constexpr double RESUME_DELAY_SECONDS = 1.0;
    // On the activity screen with no activity for this long, the flow has
    // reached a step the factory does not know.
    static constexpr double NOT_BUILT_GRACE_SECONDS = 1.0;
    // No step of the episode, and no stay on one screen, lasts this long;
    // one that does is stuck.
    static constexpr double STEP_LIMIT_SECONDS = 20.0 * 60.0;
    // The class of the episode's last row: home after it, the episode is over.
    [[nodiscard]] static const char* closingClass();

    enum class State { Playing, EpisodeOver, StepOver, NotBuilt, NoStrategy, Stuck };

    struct Step {
        std::string className;
        int flow = 0;
        // 0 when the step has no thumbnail of its own.
        int thumbnail = 0;
        std::string kind;
        std::string whatItDid;
        double began = 0.0;
        // Negative while unknown: the game never began, or the step is on.
        double gameStarted = -1.0;
        double ended = -1.0;

        // Time to win: from the game's start (from the step's start when it
        // has no game) to its end.
        [[nodiscard]] double playSeconds() const;
    };

    ScriptedChild(RunHarness& harness, const RunTarget& target);
    ~ScriptedChild();

    // Instead of the whole episode: once a clip with the playhead plays, open
    // thumbnail `thumbnail` (1-27) from it, play that step alone and stop
    // (StepOver) when the next one starts. Steps before the jump are not
    // logged.
    void playOnlyThumbnail(int thumbnail);
    // A silent child lets every listening turn go by unanswered; otherwise
    // it speaks once in each turn, whatever the step.
    void setSilent(bool silent) { silent_ = silent; }

    // Looks at the screen and gives whatever input it calls for; the caller
    // then runs the frame.
    void act();

    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] bool isPlaying() const { return state_ == State::Playing; }
    // Why the child stopped, in a line; empty while it plays.
    [[nodiscard]] const std::string& problem() const { return problem_; }
    // With NotBuilt: the flow step that has no activity.
    [[nodiscard]] int missingFlow() const { return missingFlow_; }
    [[nodiscard]] const std::vector<Step>& steps() const { return steps_; }
    // Told each time a step ends, with its place in `steps()`.
    void setStepEndedObserver(std::function<void(const Step& step, std::size_t index)> observer) {
        stepEnded_ = std::move(observer);
    }

private:
    void follow(int screen, CActivity* activity);
    void beginStep(CActivity& activity);
    void endStep();
    void stop(State state, std::string problem);
    void answerPrompts();
    // One frame of the jump to the wanted thumbnail.
    void playJump();
    // Taps the push-up arrow of a paused playhead; answers whether it did.
    bool resumePlayHead();

    ChildView view_;
    const RunTarget& target_;
    State state_ = State::Playing;
    std::string problem_;
    int missingFlow_ = 0;
    std::vector<Step> steps_;
    bool stepOpen_ = false;
    CActivity* current_ = nullptr;
    int lastScreen_ = -1;
    // When the screen or the activity last changed.
    double lastChange_ = 0.0;
    std::unique_ptr<ChildStrategy> strategy_;
    double noActivitySince_ = -1.0;
    std::function<void(const Step&, std::size_t)> stepEnded_;
    // While set, the jump to one thumbnail has not reached its step.
    std::unique_ptr<OpenThumbnail> jump_;
    int onlyThumbnail_ = 0;
    bool silent_ = false;
    // The host's count of listening requests at the last answer, and when
    // the turn now open was first seen.
    int answeredTurn_ = 0;
    double turnSeenAt_ = -1.0;
    // When the paused playhead was first seen; negative while it is not.
    double pausedSeenAt_ = -1.0;
    int resumes_ = 0;
};
