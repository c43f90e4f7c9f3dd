#pragma once
// Plays a parsed script on the run harness: host settings, the process
// (launch, kill, background, foreground), input, the host's notifications,
// waits, and the scripted child. Everything runs on the harness's virtual
// clock. A run ends at the last line, at the first `until` that times out,
// or at the overall limit of virtual time, which keeps a script that never
// ends from running for ever.

#include "player/script/Script.h"

#include <string>

class RunHarness;
class RunTarget;
class ScriptedChild;

struct RunOutcome {
    static constexpr int DONE = 0;
    static constexpr int TIMED_OUT = 1;
    static constexpr int BAD_SCRIPT = 2;

    int status = DONE;
    // The line that stopped the run; 0 when it ran to its end.
    int line = 0;
    // Why it stopped, in a line; empty when it ran to its end.
    std::string message;
};

class ScriptRunner {
public:
    static constexpr double DEFAULT_LIMIT_SECONDS = 3.0 * 60.0 * 60.0;

    ScriptRunner(RunHarness& harness, RunTarget& target);

    // Virtual seconds since the harness began after which the run stops.
    void setLimit(double seconds) { limitSeconds_ = seconds; }

    [[nodiscard]] RunOutcome run(const Script& script);

private:
    // Answers false with `outcome` filled when the run must stop.
    bool execute(const ScriptCommand& command, RunOutcome& outcome);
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
};

// "1:02:03" or "4:05" for a span of virtual seconds.
[[nodiscard]] std::string formatClock(double seconds);
