#pragma once
// A run script as read from its text: one command a line, each read with its
// line number so that a failure at run time can name the line. The text is
// checked whole before anything runs; `ScriptParser` answers either a script
// or the first wrong line with its reason.
//
// A script holds its text once and reads each command again as it is run,
// so a script of millions of lines costs its size in memory and no more: a
// command is a few numbers, and its text is rebuilt only for a message.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
        Shot,
    };
    static constexpr int MAX_NUMBERS = 5;

    Kind kind = Kind::Launch;
    // 1-based, as an editor shows it.
    std::int64_t line = 0;
    // Where the command stands in its script's text (comment and outer
    // blanks removed), for `Script::text`.
    std::size_t begin = 0;
    std::size_t end = 0;

    // Host lines: which setting, and its value in `flag`, `numbers` (screen
    // width and height, api level) or `name` (CLASS.METHOD).
    HostSetting setting = HostSetting::Screen;
    // Seconds, coordinates, tilt in g, in the order written.
    double numbers[MAX_NUMBERS] = {};
    int count = 0;
    // on/off, plugged/unplugged, true/false.
    bool flag = false;
    // Touches: the finger (`finger N`, 0 when not given).
    int finger = 0;
    // CLASS.METHOD of `host missing`; the file of `shot`.
    std::string name;
    // `until ...` and `autoplay until ...`.
    std::optional<ScriptCondition> until;
};

class Script {
public:
    Script() = default;
    // `text` must read whole (the parser checks it first).
    explicit Script(std::string text) : text_(std::move(text)) {}

    // Reads the commands in order, one at a time, handing each to `each`
    // until it answers false; answers whether every command was handed on.
    bool forEach(const std::function<bool(const ScriptCommand&)>& each) const;
    // Every command at once, for small scripts (tests).
    [[nodiscard]] std::vector<ScriptCommand> commands() const;
    // The command as messages show it: its words one blank apart, each cut
    // and escaped as `messageWord` does.
    [[nodiscard]] std::string text(const ScriptCommand& command) const;

    // A word of outside text fit for a one-line message: control
    // characters escaped (\t, \xNN), and cut after MESSAGE_WORD_LENGTH
    // characters with a note of its full size, so a message never echoes a
    // whole file.
    static constexpr std::size_t MESSAGE_WORD_LENGTH = 80;
    [[nodiscard]] static std::string messageWord(std::string_view word);

private:
    std::string text_;
};

struct ScriptError {
    std::int64_t line = 0;
    std::string reason;

    // "FILE:LINE: REASON".
    [[nodiscard]] std::string describe(const std::string& file) const;
};
