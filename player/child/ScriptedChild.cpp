/*
 * Drives the run one frame at a time: act compares the target's screen and activity with those of
 * the previous call, opens or closes step records, and then lets one strategy handle the input.
 * The order matters: follow comes first, so the strategy belongs to what is in front now, and the
 * stall and not-built checks come before any input. While a thumbnail is being opened, the jump
 * strategy stands in for the step's own. A run ends when stop sets a state other than Playing,
 * after which act does nothing.
 */
#include "player/child/ScriptedChild.h"

#include "activity/CActivity.h"
#include "controller/EpisodeTable.h"
#include "engine/core/Sprite.h"
#include "hosts/sim/RunHarness.h"
#include "player/child/OpenThumbnail.h"
#include "player/child/Strategies.h"
#include "player/run/RunTarget.h"
#include "playhead/PlayHead.h"

namespace {

constexpr int SCREEN_SPLASH = 1;
constexpr int SCREEN_HOME = 2;
constexpr int SCREEN_INTRO = 3;
constexpr int SCREEN_ACTIVITY = 6;

}  // namespace

// The time runs from the game's start, or from the step's if the game did not start: began 10,
// game at 14, ended 30 gives 16, else 20. A negative ended marks a step still open.
double ScriptedChild::Step::playSeconds() const {
    if (ended < 0.0) {
        return 0.0;
    }
    return ended - (gameStarted >= 0.0 ? gameStarted : began);
}

ScriptedChild::ScriptedChild(RunHarness& harness, const RunTarget& target)
    : view_(harness, target), target_(target), lastChange_(view_.now()) {}

ScriptedChild::~ScriptedChild() = default;

// The jump strategy goes away once the wanted step opens, but the thumbnail number stays set:
// endStep uses it to stop the run after that one step.
void ScriptedChild::playOnlyThumbnail(int thumbnail) {
    onlyThumbnail_ = thumbnail;
    jump_ = std::make_unique<OpenThumbnail>(thumbnail);
}

void ScriptedChild::act() {
    if (state_ != State::Playing) {
        return;
    }
    const int screen = target_.screen();
    CActivity* activity = target_.currentActivity();
    follow(screen, activity);
    if (state_ != State::Playing) {
        return;
    }
    // Measured from the last change of screen or activity, so a long step that is still being
    // played also counts toward the limit.
    if (view_.now() - lastChange_ > STEP_LIMIT_SECONDS) {
        const std::string minutes = std::to_string(static_cast<int>(STEP_LIMIT_SECONDS / 60.0)) + " minutes";
        std::string problem = stepOpen_
                                  ? steps_.back().className + " did not end within " + minutes
                                  : "screen " + std::to_string(screen) + " did not change for " + minutes;
        // A stall is most often a file the step could not load.
        const std::string& lastMissing = view_.input().lastMissingResource();
        if (!lastMissing.empty()) {
            problem += "; the last resource that failed to load: " + lastMissing;
        }
        stop(State::Stuck, std::move(problem));
        return;
    }
    // An empty activity screen may just be a gap between steps, so it has to last the whole grace
    // time before the step is reported as not built.
    if (screen == SCREEN_ACTIVITY && activity == nullptr) {
        if (noActivitySince_ < 0.0) {
            noActivitySince_ = view_.now();
        } else if (view_.now() - noActivitySince_ >= NOT_BUILT_GRACE_SECONDS) {
            int flow = target_.currentFlow();
            const EpisodeStep* opened = EpisodeTable::stepForPlayhead(onlyThumbnail_);
            // After the tap, the thumbnail's own table row says which step was wanted.
            if (jump_ && jump_->hasTapped() && opened != nullptr) {
                flow = opened->flow;
            } else if (jump_) {
                // The flow ran on to a step that is not built before the
                // playhead could be used; it stays usable over an empty step.
                playJump();
                return;
            }
            // Without a flow number from the target, the step is worked out from the table: the
            // one after the last step played, or the first if none was.
            if (flow == 0) {
                const EpisodeStep* last =
                    steps_.empty() ? nullptr : EpisodeTable::stepForFlow(steps_.back().flow);
                flow = last != nullptr ? last->nextFlow : EpisodeTable::FIRST_FLOW;
            }
            missingFlow_ = flow;
            const char* className = EpisodeTable::classNameForFlow(flow);
            stop(State::NotBuilt, "flow step " + std::to_string(flow) + " (" +
                                      (className != nullptr ? className : "no such step") +
                                      ") is not built into this app");
        }
        return;
    }
    noActivitySince_ = -1.0;
    answerPrompts();
    // A tap that resumes uses up this frame, as it may have ended the step the strategy was made
    // for. During a jump the bar is meant to be open, so it is left alone.
    if (!jump_ && resumePlayHead()) {
        return;
    }
    if (jump_ && screen != SCREEN_HOME) {
        playJump();
    } else if (strategy_) {
        strategy_->play(view_);
    }
}

// Taps the up arrow once the full playhead has shown it for the whole delay, and answers true just
// for the frame of the tap. If the bar closes sooner, the timer starts over.
bool ScriptedChild::resumePlayHead() {
    const PlayHead* playHead = target_.playHead();
    if (playHead == nullptr || playHead->getDisplayMode() != PlayHead::PLAYHEAD_MODE_FULL ||
        !ChildView::isShown(playHead->getUpArrow())) {
        pausedSeenAt_ = -1.0;
        return false;
    }
    if (pausedSeenAt_ < 0.0) {
        pausedSeenAt_ = view_.now();
        return false;
    }
    if (view_.now() - pausedSeenAt_ < RESUME_DELAY_SECONDS) {
        return false;
    }
    view_.tap(playHead->getUpArrow());
    pausedSeenAt_ = -1.0;
    ++resumes_;
    return true;
}

void ScriptedChild::playJump() {
    const bool tappedBefore = jump_->hasTapped();
    jump_->play(view_);
    if (!tappedBefore && jump_->hasTapped()) {
        // The step that the tap opened may be built where the one it
        // replaced lay, at the same address: the tap, not the pointer, says
        // that the activity now current is new.
        current_ = nullptr;
    }
}

const char* ScriptedChild::closingClass() {
    const char* className = EpisodeTable::classNameForFlow(EpisodeTable::LAST_FLOW);
    return className != nullptr ? className : "";
}

void ScriptedChild::follow(int screen, CActivity* activity) {
    // The old step is closed before a new one opens, because endStep works on the last record and
    // clears the strategy.
    if (stepOpen_ && (activity != current_ || screen != SCREEN_ACTIVITY)) {
        endStep();
        // Coming home ends the episode only after the closing activity; after another step the
        // home strategy takes over and play goes on.
        if (screen == SCREEN_HOME && steps_.back().className == closingClass()) {
            stop(State::EpisodeOver, "");
        }
        if (state_ != State::Playing) {
            return;
        }
    }
    if (screen == SCREEN_ACTIVITY && activity != nullptr && activity != current_) {
        const EpisodeStep* opened = EpisodeTable::stepForPlayhead(onlyThumbnail_);
        // The activity must also be of the thumbnail's class, since the one that was running may
        // still be current after the tap. Until then no step is recorded.
        if (jump_ && jump_->hasTapped() && opened != nullptr &&
            opened->className == std::string(activity->getClassName())) {
            jump_.reset();
        }
        if (!jump_) {
            beginStep(*activity);
        }
    } else if (screen != lastScreen_ && screen != SCREEN_ACTIVITY) {
        strategy_ = screen == SCREEN_HOME                                 ? Strategies::forHome()
                    : (screen == SCREEN_SPLASH || screen == SCREEN_INTRO) ? Strategies::forClip()
                                                                          : nullptr;
    }
    // Off the activity screen the activity counts as none, so returning to the same one opens a
    // new step.
    CActivity* now = screen == SCREEN_ACTIVITY ? activity : nullptr;
    if (now != current_ || screen != lastScreen_) {
        lastChange_ = view_.now();
    }
    current_ = now;
    lastScreen_ = screen;
    if (stepOpen_ && steps_.back().gameStarted < 0.0 && activity != nullptr &&
        activity->isActivityStarted()) {
        steps_.back().gameStarted = view_.now();
    }
}

void ScriptedChild::beginStep(CActivity& activity) {
    Step step;
    step.className = activity.getClassName();
    step.flow = target_.currentFlow();
    if (const EpisodeStep* row = EpisodeTable::stepForFlow(step.flow)) {
        step.thumbnail = row->thumbnail;
    }
    // Two thumbnails open the first step; the one tapped is the one it is.
    if (onlyThumbnail_ != 0) {
        step.thumbnail = onlyThumbnail_;
    }
    step.began = view_.now();
    strategy_ = Strategies::forActivity(step.className);
    if (strategy_) {
        step.kind = strategy_->kind();
    }
    steps_.push_back(step);
    stepOpen_ = true;
    // The record is added before stopping, so the summary still shows the step that could not be
    // played.
    if (!strategy_) {
        stop(State::NoStrategy, "the child has no way to play " + step.className + " (flow step " +
                                    std::to_string(step.flow) + ")");
    }
}

void ScriptedChild::endStep() {
    Step& step = steps_.back();
    step.ended = view_.now();
    // Read before the reset below, which destroys the strategy and its counts.
    if (strategy_) {
        step.whatItDid = strategy_->whatItDid();
    }
    if (resumes_ > 0) {
        // Gives, for example, "tapped 6 coins; resumed the playhead 2 times". The count is cleared
        // so that the next step starts from zero.
        step.whatItDid += (step.whatItDid.empty() ? "" : "; ") + std::string("resumed the playhead") +
                          (resumes_ > 1 ? " " + std::to_string(resumes_) + " times" : "");
        resumes_ = 0;
    }
    stepOpen_ = false;
    strategy_.reset();
    if (stepEnded_) {
        stepEnded_(step, steps_.size() - 1);
    }
    if (onlyThumbnail_ != 0) {
        stop(State::StepOver, "");
    }
}

// Speaks once for each listen request, after a delay from when the turn was first seen. The
// request count serves as the turn's number, so a voice that goes on listening is not answered
// twice.
void ScriptedChild::answerPrompts() {
    SimVoice& voice = view_.input().host().voice();
    if (silent_ || !voice.isListening() || voice.listenRequests() == answeredTurn_) {
        turnSeenAt_ = -1.0;
        return;
    }
    if (turnSeenAt_ < 0.0) {
        turnSeenAt_ = view_.now();
    } else if (view_.now() - turnSeenAt_ >= ANSWER_DELAY_SECONDS) {
        view_.input().speak();
        answeredTurn_ = voice.listenRequests();
        turnSeenAt_ = -1.0;
    }
}

// Records the outcome but does not leave the caller, so callers must return or check state_ before
// doing more.
void ScriptedChild::stop(State state, std::string problem) {
    state_ = state;
    problem_ = std::move(problem);
}
