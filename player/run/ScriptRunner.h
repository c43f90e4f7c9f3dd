#pragma once
// Plays a parsed script on the run harness: host settings, the process
// (launch, kill, background, foreground), input, the host's notifications,
// waits, and the scripted child. Everything runs on the harness's virtual
// clock. A run ends at the last line, at the first `until` that times out,
// at a picture that cannot be made, or at the overall limit of virtual time,
// which keeps a script that never ends from running for ever: the limit
// bounds every frame the harness runs, whatever command asks for it.

#include "player/script/Script.h"

#include <cstdint>
#include <string>

class RunHarness;
class RunTarget;
class ScriptedChild;

struct RunOutcome {
    static constexpr int DONE = 0;
    static constexpr int TIMED_OUT = 1;
    static constexpr int BAD_SCRIPT = 2;
    static constexpr int NO_PICTURE = 4;

    int status = DONE;
    // The line that stopped the run; 0 when it ran to its end.
    std::int64_t line = 0;
    // Why it stopped, in a line; empty when it ran to its end.
    std::string message;
};

class ScriptRunner {
public:
    static constexpr double DEFAULT_LIMIT_SECONDS = 3.0 * 60.0 * 60.0;
    // The longest limit a run may ask for: a week of virtual time.
    static constexpr double MAX_LIMIT_SECONDS = 7.0 * 24.0 * 60.0 * 60.0;

    ScriptRunner(RunHarness& harness, RunTarget& target);

    // Virtual seconds since the harness began after which the run stops;
    // not above MAX_LIMIT_SECONDS (a larger or non-finite value is taken as
    // that).
    void setLimit(double seconds);

    [[nodiscard]] RunOutcome run(const Script& script);

private:
    // Answers false with `outcome` filled when the run must stop.
    bool execute(const ScriptCommand& command, RunOutcome& outcome);
    bool shot(const ScriptCommand& command, RunOutcome& outcome);
    // The command as a message quotes it.
    [[nodiscard]] std::string quote(const ScriptCommand& command) const;
    bool wait(const ScriptCommand& command, double seconds, RunOutcome& outcome);
    bool until(const ScriptCommand& command, const ScriptCondition& condition, RunOutcome& outcome);
    bool autoplay(const ScriptCommand& command, RunOutcome& outcome);
    [[nodiscard]] bool holds(const ScriptCondition& condition) const;
    void applyHost(const ScriptCommand& command);
    void launch();
    [[nodiscard]] bool pastLimit() const;
    void limitReached(const ScriptCommand& command, RunOutcome& outcome) const;

    RunHarness& harness_;
    RunTarget& target_;
    double limitSeconds_ = DEFAULT_LIMIT_SECONDS;
    // The script being run, for its commands' text in messages.
    const Script* script_ = nullptr;
};

// "1:02:03" or "4:05" for a span of virtual seconds.
[[nodiscard]] std::string formatClock(double seconds);
