/*
 * Turns each command of a script into calls on the harness, in order, until one answers false. The
 * command that fails fills the RunOutcome with status and message, and run adds its line. The
 * limit of virtual time is kept twice: as a frame limit on the harness during the run, and by
 * checks here that give the run its message. Commands that take time (wait, until, autoplay) work
 * out the room left themselves; most others share one check after they have run.
 */
#include "player/run/ScriptRunner.h"

#include "engine/base/Log.h"
#include "hosts/sim/RunHarness.h"
#include "hosts/sim/SimPictures.h"
#include "player/child/ScriptedChild.h"
#include "player/run/RunTarget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Half a frame: times that round to the same frame are the same time.
constexpr double TIME_EPSILON = RunHarness::FRAME_SECONDS / 2.0;

// %g drops trailing zeros: 30.0 gives "30 s" and 2.50 gives "2.5 s".
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

}  // namespace

// Rounds to whole seconds before splitting, so the carry is right: 59.6 becomes "1:00", not
// "0:60". Negative spans count as 0.
std::string formatClock(double seconds) {
    const long total = std::lround(std::max(0.0, seconds));
    char text[32];
    if (total >= 3600) {
        // For 3723 seconds: 1 hour, 62 minutes of which 62 % 60 = 2 remain, and 3 seconds, so
        // "1:02:03".
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    }
    return text;
}

// Attaching belongs before the first launch and happens once per target, so build the runner
// before anything launches the app, and only one for a target.
ScriptRunner::ScriptRunner(RunHarness& harness, RunTarget& target) : harness_(harness), target_(target) {
    target_.attach(harness_);
}

void ScriptRunner::setLimit(double seconds) {
    // The test for finite comes first because std::min gives no useful answer for NaN.
    limitSeconds_ = std::isfinite(seconds) ? std::min(seconds, MAX_LIMIT_SECONDS) : MAX_LIMIT_SECONDS;
}

RunOutcome ScriptRunner::run(const Script& script) {
    RunOutcome outcome;
    // Borrowed for the length of this call so that quote can find a command's text; cleared below,
    // since the script may not outlive the run.
    script_ = &script;
    // Every frame of the run, whichever command runs it, stops at the limit.
    const std::uint64_t previousLimit = harness_.frameLimit();
    // The old limit is put back after the last command, so the harness is not left bound by this
    // run's limit.
    harness_.setFrameLimit(RunHarness::framesFor(limitSeconds_));
    script.forEach([&](const ScriptCommand& command) {
        if (!execute(command, outcome)) {
            outcome.line = command.line;
            return false;
        }
        return true;
    });
    harness_.setFrameLimit(previousLimit);
    // Reached after a failed command too, so the trace is written out up to the point where the
    // run stopped.
    harness_.trace().flush();
    script_ = nullptr;
    return outcome;
}

// Falls back to the line number when no script is being run.
std::string ScriptRunner::quote(const ScriptCommand& command) const {
    return "`" +
           (script_ != nullptr ? script_->text(command)
                               : std::string("line ") + std::to_string(command.line)) +
           "`";
}

// The clock moves in frames, so it may stop just short of a limit that is no whole number of them;
// within half a frame counts as reached.
bool ScriptRunner::pastLimit() const {
    return harness_.atFrameLimit() || harness_.time() + TIME_EPSILON >= limitSeconds_;
}

void ScriptRunner::limitReached(const ScriptCommand& command, RunOutcome& outcome) const {
    outcome.status = RunOutcome::TIMED_OUT;
    outcome.message = quote(command) + " stopped: the run reached its limit of " +
                      formatClock(limitSeconds_) + " of virtual time (a longer run needs --limit SECONDS)";
}

// Cases that break go on to the limit check at the end; wait, until, autoplay and shot return
// their own answer and skip it. So a wait that ends exactly at the limit succeeds, and a tap after
// it is carried out and then stops the run.
bool ScriptRunner::execute(const ScriptCommand& command, RunOutcome& outcome) {
    using K = ScriptCommand::Kind;
    // What each number means depends on the kind. The script must have supplied as many as its
    // case reads, as nothing is checked here.
    const double* n = command.numbers;
    auto f = [&](std::size_t i) { return static_cast<float>(n[i]); };
    switch (command.kind) {
        case K::Host:
            applyHost(command);
            break;
        case K::Launch:
            launch();
            break;
        case K::Kill:
            harness_.kill();
            break;
        case K::Wait:
            return wait(command, n[0], outcome);
        case K::Until:
            // The dereference relies on the parsed command carrying a condition; for autoplay it
            // is optional.
            return until(command, *command.until, outcome);
        case K::Tap:
            harness_.tap(f(0), f(1), command.finger);
            break;
        case K::Down:
            harness_.touchDown(f(0), f(1), command.finger);
            break;
        case K::Move:
            harness_.touchMove(f(0), f(1), command.finger);
            break;
        case K::Up:
            harness_.touchUp(f(0), f(1), command.finger);
            break;
        case K::Drag:
            harness_.drag(f(0), f(1), f(2), f(3), n[4], command.finger);
            break;
        case K::Back:
            harness_.back();
            break;
        case K::Menu:
            harness_.menu();
            break;
        case K::Background:
            harness_.background();
            break;
        case K::Foreground:
            harness_.foreground();
            break;
        case K::Tilt:
            harness_.tilt(n[0], n[1], n[2]);
            break;
        case K::Headset:
            harness_.headset(command.flag);
            break;
        case K::VoiceDetected:
            harness_.voiceDetected();
            break;
        case K::SpeechBegin:
            harness_.speechBegin(command.flag);
            break;
        case K::SpeechEnd:
            harness_.speechEnd(command.flag);
            break;
        case K::Focus:
            harness_.focus(command.flag);
            break;
        case K::ResetState:
            harness_.resetState();
            break;
        case K::ExitConfirmed:
            harness_.exitConfirmed();
            break;
        case K::Autoplay:
            return autoplay(command, outcome);
        case K::Shot:
            return shot(command, outcome);
    }
    // The command has already taken effect by now; the check decides whether the next one may run.
    if (pastLimit()) {
        limitReached(command, outcome);
        return false;
    }
    return true;
}

bool ScriptRunner::shot(const ScriptCommand& command, RunOutcome& outcome) {
    std::string error;
    if (harness_.pictures().shot(command.name, error)) {
        return true;
    }
    outcome.status = RunOutcome::NO_PICTURE;
    outcome.message = quote(command) + ": no picture was made: " + error;
    return false;
}

// Only writes to the harness's settings; nothing is restarted or announced to the app from here.
void ScriptRunner::applyHost(const ScriptCommand& command) {
    SimSettings& settings = harness_.settings();
    switch (command.setting) {
        case HostSetting::Screen:
            // Read at the next launch, as a device's screen is.
            settings.screenWidth = static_cast<int>(command.numbers[0]);
            settings.screenHeight = static_cast<int>(command.numbers[1]);
            break;
        case HostSetting::Api:
            settings.apiLevel = static_cast<int>(command.numbers[0]);
            break;
        case HostSetting::Mic:
            settings.mic = command.flag;
            break;
        case HostSetting::Recording:
            settings.recording = command.flag;
            break;
        case HostSetting::Network:
            settings.network = command.flag;
            break;
        case HostSetting::OldDevice:
            settings.oldDevice = command.flag;
            break;
        case HostSetting::ResetPref:
            settings.resetPref = command.flag;
            break;
        case HostSetting::Missing:
            // Names add up over several commands, whereas the other settings replace their last
            // value.
            settings.missing.insert(command.name);
            break;
        case HostSetting::VideoDead:
            settings.videoDead = command.flag;
            break;
    }
}

void ScriptRunner::launch() {
    // A refused launch leaves the outcome alone, so the script continues and a later until can
    // still time out on it.
    if (!harness_.launch(target_.delegate())) {
        engine::log("episode: launch did not start the app (see the line before); the script goes on");
    }
}

bool ScriptRunner::wait(const ScriptCommand& command, double seconds, RunOutcome& outcome) {
    const double room = limitSeconds_ - harness_.time();
    // A wait that is too long still uses up the room before it fails: with 10 s left, a wait of 15
    // runs 10 s and reports the limit, while a wait of 10 succeeds.
    if (seconds > room + TIME_EPSILON) {
        harness_.runFor(room);
        limitReached(command, outcome);
        return false;
    }
    harness_.runFor(seconds);
    return true;
}

bool ScriptRunner::holds(const ScriptCondition& condition) const {
    switch (condition.kind) {
        case ScriptCondition::Kind::Screen:
            return target_.screen() == condition.screen;
        case ScriptCondition::Kind::Activity:
            return target_.currentActivityClass() == condition.activityClass;
        case ScriptCondition::Kind::GameStarted:
            return target_.gameStarted();
        case ScriptCondition::Kind::Time:
            // The half frame of tolerance lets the condition hold on the frame nearest to the time
            // asked for.
            return harness_.time() + TIME_EPSILON >= condition.time;
    }
    return false;
}

bool ScriptRunner::until(const ScriptCommand& command, const ScriptCondition& condition,
                         RunOutcome& outcome) {
    const double room = std::max(0.0, limitSeconds_ - harness_.time());
    // Remembers which bound is the tighter one, because runUntil answers false for both. With a
    // timeout of 30 s and 12 s of room it waits 12 s and blames the limit; with equal values the
    // command's own timeout is reported.
    const bool limited = condition.timeout > room;
    if (harness_.runUntil([&] { return holds(condition); }, std::min(condition.timeout, room))) {
        return true;
    }
    if (limited) {
        limitReached(command, outcome);
        return false;
    }
    outcome.status = RunOutcome::TIMED_OUT;
    outcome.message = quote(command) + " timed out after " + secondsText(condition.timeout) + " at " +
                      formatClock(harness_.time()) + " of virtual time";
    return false;
}

bool ScriptRunner::autoplay(const ScriptCommand& command, RunOutcome& outcome) {
    // Each autoplay starts with a new child, which knows nothing of steps played by an earlier
    // one.
    ScriptedChild child(harness_, target_);
    const std::optional<ScriptCondition>& condition = command.until;
    const double room = std::max(0.0, limitSeconds_ - harness_.time());
    const double timeout = condition && condition->timeoutGiven ? condition->timeout : room;
    // Equality counts as limited here, unlike in until: without a given timeout the two values are
    // the same, and then the limit is the true reason for stopping.
    const bool limited = timeout >= room;
    bool met = false;
    const bool stopped = harness_.runUntil(
        [&] {
            // Tested before the child acts, so it makes no further move once the condition holds.
            // met tells this stop from the child's own, since both end the loop with true.
            if (condition && holds(*condition)) {
                met = true;
                return true;
            }
            child.act();
            return !child.isPlaying();
        },
        std::min(timeout, room));
    // With a condition, only meeting it is a success, even if the episode came home. Without one,
    // the child must have brought the episode home; getting stuck or reaching a class that is not
    // built is a failure.
    if (met || (stopped && !condition && child.state() == ScriptedChild::State::EpisodeOver)) {
        return true;
    }
    // Every failure here shares this status, also when the child gave up long before any timeout;
    // the message tells them apart.
    outcome.status = RunOutcome::TIMED_OUT;
    if (stopped) {
        outcome.message = quote(command) + " stopped: " +
                          (child.state() == ScriptedChild::State::EpisodeOver
                               ? std::string("the episode came home before the condition held")
                               : child.problem());
    } else if (limited) {
        limitReached(command, outcome);
    } else {
        outcome.message = quote(command) + " timed out after " + secondsText(timeout) + " at " +
                          formatClock(harness_.time()) + " of virtual time";
    }
    return false;
}
