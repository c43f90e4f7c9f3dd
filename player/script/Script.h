#pragma once
// A run script as read from its text: one command a line, each kept with its
// line number so that a failure at run time can name the line. The text is
// checked whole before anything runs; `ScriptParser` answers either a script
// or the first wrong line with its reason.

#include <optional>
#include <string>
#include <vector>

// What an `until` waits for.
struct ScriptCondition {
    enum class Kind { Screen, Activity, GameStarted, Time };
    static constexpr double DEFAULT_TIMEOUT = 60.0;

    Kind kind = Kind::Time;
    int screen = 0;
    std::string activityClass;
    // `time S`: virtual seconds since the run began.
    double time = 0.0;
    // Virtual seconds; `autoplay until` without one runs to the overall limit.
    double timeout = DEFAULT_TIMEOUT;
    bool timeoutGiven = false;

    // "screen 2", "activity Activity5_1", "game-started", "time 12.5".
    [[nodiscard]] std::string describe() const;
};

enum class HostSetting { Screen, Api, Mic, Recording, Network, OldDevice, ResetPref, Missing, VideoDead };

struct ScriptCommand {
    enum class Kind {
        Host,
        Launch,
        Kill,
        Wait,
        Until,
        Tap,
        Down,
        Move,
        Up,
        Drag,
        Back,
        Menu,
        Background,
        Foreground,
        Tilt,
        Headset,
        VoiceDetected,
        SpeechBegin,
        SpeechEnd,
        Focus,
        ResetState,
        ExitConfirmed,
        Autoplay,
    };

    Kind kind = Kind::Launch;
    // 1-based, as an editor shows it.
    int line = 0;
    // The command as written (comment and outer blanks removed).
    std::string text;

    // Host lines: which setting, and its value in `flag`, `numbers` (screen
    // width and height, api level) or `name` (CLASS.METHOD).
    HostSetting setting = HostSetting::Screen;
    // Seconds, coordinates, tilt in g, in the order written.
    std::vector<double> numbers;
    // on/off, plugged/unplugged, true/false.
    bool flag = false;
    std::string name;
    // `until ...` and `autoplay until ...`.
    std::optional<ScriptCondition> until;
};

struct Script {
    std::vector<ScriptCommand> commands;
};

struct ScriptError {
    int line = 0;
    std::string reason;

    // "FILE:LINE: REASON".
    [[nodiscard]] std::string describe(const std::string& file) const;
};
