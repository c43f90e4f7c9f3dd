/*
 * Turns script text into checked commands. `readLine` cuts a line at its comment, splits it into
 * words and looks the first one up in the `grammar` table; the entry's function then pulls the
 * arguments through a `LineReader` into the command. A bad argument throws a `LineFault`, which
 * `readLine` catches and turns into a reason. `check` repeats this over a whole text, and `parse`
 * and `parseFile` build a `Script` only when it finds nothing wrong. `Script` later goes through
 * the same `readLine`, so checking and running read a line alike.
 */
#include "player/script/ScriptParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Highest finger number accepted; counting from 0, that allows 32 fingers.
constexpr int MAX_FINGER = 31;
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Newline is absent because `readLine` has already cut there; '\r' is included so that the end of
// a Windows line falls away as a blank.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A line has a handful of words; they stay views into the script's text.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) {
            ++i;
        }
        // Trailing blanks leave `start` at the end of the text with nothing after it, which must
        // not become an empty word.
        if (i > start) {
            words.emplace_back(text.substr(start, i - start));
        }
    }
    return words;
}

// A word as an error message shows it, in quotes.
std::string q(std::string_view word) { return "'" + Script::messageWord(word) + "'"; }

// The whole word must be one finite number: `12.5` and `+3` pass, `12px` fails because reading
// stops before its end, and `1e999` fails as out of range.
std::optional<double> toNumber(std::string_view word) {
    std::string_view digits = word;
    // `from_chars` takes a leading minus but no plus, so the plus is removed first.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    double value = 0.0;
    const char* end = digits.data() + digits.size();
    auto [stop, ec] = std::from_chars(digits.data(), end, value);
    // `from_chars` also reads `inf` and `nan`, hence the finiteness test.
    if (ec != std::errc() || stop != end || digits.empty() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The reason a line is wrong travels as this; `line` is filled in by the
// caller.
struct LineFault {
    std::string reason;
};

// Reads the words of one line, each read naming what the command expects, so
// every error says what was wanted and what was found.
class LineReader {
public:
    // `usage` is kept as a bare pointer and quoted in errors, so it must outlive the reader; the
    // string literals of the grammar table do.
    LineReader(std::vector<std::string_view> words, const char* usage)
        : words_(std::move(words)), usage_(usage) {}

    [[nodiscard]] bool atEnd() const { return next_ >= words_.size(); }

    // A successful read moves on by one word, which is why later checks quote `words_[next_ - 1]`
    // as the word just read.
    std::string_view word(const char* what) {
        if (atEnd()) {
            throw LineFault{"missing " + std::string(what) + " (usage: " + usage_ + ")"};
        }
        return words_[next_++];
    }

    double number(const char* what) {
        const std::string_view text = word(what);
        std::optional<double> value = toNumber(text);
        if (!value) {
            throw LineFault{"bad number " + q(text) + " for " + what + " (usage: " + usage_ + ")"};
        }
        return *value;
    }

    double seconds(const char* what) {
        const double value = number(what);
        if (value < 0.0) {
            throw LineFault{std::string(what) + " must not be negative, got " +
                            Script::messageWord(words_[next_ - 1])};
        }
        return value;
    }

    int integer(const char* what) {
        const double value = number(what);
        // The word was read as a double, so `2.0` and `1e3` count as whole numbers. The limit of
        // 1e9 either way keeps the cast below inside a 32-bit int.
        if (value != std::floor(value) || std::fabs(value) > 1e9) {
            throw LineFault{"bad number " + q(words_[next_ - 1]) + " for " + what +
                            ": a whole number is needed (usage: " + usage_ + ")"};
        }
        return static_cast<int>(value);
    }

    // One of two words; answers whether it was the first.
    bool choice(const char* what, const char* yes, const char* no) {
        const std::string_view text = word(what);
        if (text == yes) {
            return true;
        }
        if (text == no) {
            return false;
        }
        throw LineFault{q(text) + " is not " + yes + " or " + no + " (usage: " + usage_ + ")"};
    }

    // Consumes nothing, so it may be called twice: `readCondition` and `readHost` call it
    // themselves, and `readLine` calls it again after them.
    void end() {
        if (!atEnd()) {
            throw LineFault{"unexpected " + q(words_[next_]) + " after the command (usage: " + usage_ + ")"};
        }
    }

private:
    std::vector<std::string_view> words_;
    const char* usage_;
    // Word 0 is the command name, already used for the table lookup, so the arguments start at 1.
    std::size_t next_ = 1;
};

constexpr const char* UNTIL_USAGE = "until screen N | activity CLASS | game-started | time S [timeout S]";

// Shared by `until` and `autoplay until`. It reads to the end of the line, so nothing but a
// timeout may follow the condition.
ScriptCondition readCondition(LineReader& reader) {
    ScriptCondition condition;
    const std::string_view what = reader.word("the condition (screen, activity, game-started or time)");
    if (what == "screen") {
        condition.kind = ScriptCondition::Kind::Screen;
        condition.screen = reader.integer("the screen number");
        // A fixed list and not a range: `screen 4` is refused while the script is being read,
        // before a run could wait for it.
        if (condition.screen != 1 && condition.screen != 2 && condition.screen != 3 &&
            condition.screen != 6) {
            throw LineFault{"screen " + std::to_string(condition.screen) +
                            " is never shown; the screens are 1, 2, 3 and 6"};
        }
    } else if (what == "activity") {
        condition.kind = ScriptCondition::Kind::Activity;
        condition.activityClass = std::string(reader.word("the activity class"));
    } else if (what == "game-started") {
        condition.kind = ScriptCondition::Kind::GameStarted;
    } else if (what == "time") {
        condition.kind = ScriptCondition::Kind::Time;
        condition.time = reader.seconds("the time");
    } else {
        throw LineFault{"unknown condition " + q(what) + " (usage: " + UNTIL_USAGE + ")"};
    }
    // Without the keyword the default timeout stays and `timeoutGiven` remains false, so a caller
    // can tell the default from a written `timeout 60`.
    if (!reader.atEnd()) {
        const std::string_view keyword = reader.word("timeout");
        if (keyword != "timeout") {
            throw LineFault{"unexpected " + q(keyword) + " after the condition (usage: " + UNTIL_USAGE + ")"};
        }
        condition.timeout = reader.seconds("the timeout");
        condition.timeoutGiven = true;
    }
    reader.end();
    return condition;
}

void readHost(LineReader& reader, ScriptCommand& command) {
    const std::string_view setting = reader.word(
        "the setting (screen, api, mic, recording, network, old-device, reset-pref, missing, "
        "video-dead)");
    // Settings that take a plain on or off share one path through this map; the others have a
    // branch with a value check of their own. `std::less<>` allows the lookup by `string_view`
    // without building a string.
    static const std::map<std::string, HostSetting, std::less<>> switches = {
        {"mic", HostSetting::Mic},
        {"recording", HostSetting::Recording},
        {"network", HostSetting::Network},
        {"old-device", HostSetting::OldDevice},
        {"reset-pref", HostSetting::ResetPref},
        {"video-dead", HostSetting::VideoDead},
    };
    if (auto found = switches.find(setting); found != switches.end()) {
        command.setting = found->second;
        command.flag = reader.choice("on or off", "on", "off");
    } else if (setting == "screen") {
        command.setting = HostSetting::Screen;
        const std::string_view size = reader.word("the screen size WIDTHxHEIGHT");
        // `1280x720` splits at index 4 into `1280` and `720`. With no `x` both sides become empty
        // optionals, and a second `x` makes the right side no number, so the one test below
        // refuses both cases.
        const std::size_t cross = size.find('x');
        std::optional<double> width =
            cross == std::string::npos ? std::nullopt : toNumber(size.substr(0, cross));
        std::optional<double> height =
            cross == std::string::npos ? std::nullopt : toNumber(size.substr(cross + 1));
        // The empty cases are tested first because the later tests dereference the values. Each
        // side must be whole and from 1 to 100000.
        if (!width || !height || *width < 1.0 || *height < 1.0 || *width != std::floor(*width) ||
            *height != std::floor(*height) || *width > 100000.0 || *height > 100000.0) {
            throw LineFault{"bad number in screen size " + q(size) +
                            " (usage: host screen WIDTHxHEIGHT, e.g. 1280x720)"};
        }
        command.numbers[0] = *width;
        command.numbers[1] = *height;
        command.count = 2;
    } else if (setting == "api") {
        command.setting = HostSetting::Api;
        const int level = reader.integer("the API level");
        if (level < 1) {
            throw LineFault{"API level must be 1 or more, got " + std::to_string(level)};
        }
        command.numbers[0] = static_cast<double>(level);
        command.count = 1;
    } else if (setting == "missing") {
        command.setting = HostSetting::Missing;
        const std::string_view name = reader.word("CLASS.METHOD");
        const std::size_t dot = name.find('.');
        // Something must stand on both sides of the first dot: `.isMicPresent` and `HostActivity.`
        // are refused, while `HostActivity.*` passes without special treatment.
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) {
            throw LineFault{q(name) +
                            " is not CLASS.METHOD (e.g. HostActivity.isMicPresent, or "
                            "HostActivity.* for the whole class)"};
        }
        command.name = std::string(name);
    } else {
        throw LineFault{
            "unknown host setting " + q(setting) +
            " (screen, api, mic, recording, network, old-device, reset-pref, missing, video-dead)"};
    }
    reader.end();
}

using Reading = std::function<void(LineReader&, ScriptCommand&)>;

// How one command is read: the kind stored in the result, the usage quoted in errors, and the
// function that reads what follows the name.
struct Grammar {
    ScriptCommand::Kind kind;
    const char* usage;
    Reading read;
};

// Appends at `count`, so a value read afterwards lands right behind the points. One grammar entry
// may append at most MAX_NUMBERS values in total, as the array has no more room.
void points(LineReader& reader, ScriptCommand& command, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        command.numbers[command.count++] = reader.number(name);
    }
}

// The optional `finger N` that ends a touch.
void finger(LineReader& reader, ScriptCommand& command) {
    // No words left means no finger was written, and the command keeps its default of 0. This is
    // why the call has to come after the command's other arguments.
    if (reader.atEnd()) {
        return;
    }
    const std::string_view keyword = reader.word("finger");
    if (keyword != "finger") {
        throw LineFault{"unexpected " + q(keyword) + " (a touch may end with finger N)"};
    }
    const int id = reader.integer("the finger");
    if (id < 0 || id > MAX_FINGER) {
        throw LineFault{"finger " + std::to_string(id) + " is not 0 to " + std::to_string(MAX_FINGER)};
    }
    command.finger = id;
}

// The table is built on first use and shared from then on, so the iterators `readLine` takes from
// it stay valid. A new command needs an entry here, and its name then also turns up in the message
// for unknown commands.
const std::map<std::string, Grammar, std::less<>>& grammar() {
    using K = ScriptCommand::Kind;
    // Reads nothing; extra words are caught by the `end` call in `readLine`.
    auto none = [](LineReader&, ScriptCommand&) {};
    auto xy = [](LineReader& r, ScriptCommand& c) {
        points(r, c, {"X", "Y"});
        finger(r, c);
    };
    auto trueFalse = [](LineReader& r, ScriptCommand& c) {
        c.flag = r.choice("true or false", "true", "false");
    };
    static const std::map<std::string, Grammar, std::less<>> table = {
        {"host", {K::Host, "host SETTING VALUE", readHost}},
        {"launch", {K::Launch, "launch", none}},
        {"kill", {K::Kill, "kill", none}},
        {"wait",
         {K::Wait, "wait SECONDS",
          [](LineReader& r, ScriptCommand& c) { c.numbers[c.count++] = r.seconds("SECONDS"); }}},
        {"until",
         {K::Until, UNTIL_USAGE, [](LineReader& r, ScriptCommand& c) { c.until = readCondition(r); }}},
        {"tap", {K::Tap, "tap X Y [finger N]", xy}},
        {"down", {K::Down, "down X Y [finger N]", xy}},
        {"move", {K::Move, "move X Y [finger N]", xy}},
        {"up", {K::Up, "up X Y [finger N]", xy}},
        {"drag",
         {K::Drag, "drag X1 Y1 X2 Y2 SECONDS [finger N]",
          [](LineReader& r, ScriptCommand& c) {
              // Four coordinates and the duration fill all five places of `numbers`: `drag 0 0 100
              // 50 2` ends with `count` 5 and the seconds at index 4.
              points(r, c, {"X1", "Y1", "X2", "Y2"});
              c.numbers[c.count++] = r.seconds("SECONDS");
              finger(r, c);
          }}},
        {"back", {K::Back, "back", none}},
        {"menu", {K::Menu, "menu", none}},
        {"background", {K::Background, "background", none}},
        {"foreground", {K::Foreground, "foreground", none}},
        {"tilt",
         {K::Tilt, "tilt X Y Z",
          [](LineReader& r, ScriptCommand& c) {
              points(r, c, {"X", "Y", "Z"});
          }}},
        {"headset",
         {K::Headset, "headset plugged|unplugged",
          [](LineReader& r, ScriptCommand& c) {
              c.flag = r.choice("plugged or unplugged", "plugged", "unplugged");
          }}},
        {"voice",
         {K::VoiceDetected, "voice detected",
          [](LineReader& r, ScriptCommand&) {
              // The word is checked but not stored, since the command's kind already carries the
              // meaning.
              const std::string_view what = r.word("'detected'");
              if (what != "detected") {
                  throw LineFault{q(what) + " is not 'detected' (usage: voice detected)"};
              }
          }}},
        {"speech-begin", {K::SpeechBegin, "speech-begin true|false", trueFalse}},
        {"speech-end", {K::SpeechEnd, "speech-end true|false", trueFalse}},
        {"focus", {K::Focus, "focus true|false", trueFalse}},
        {"reset-state", {K::ResetState, "reset-state", none}},
        {"exit-confirmed", {K::ExitConfirmed, "exit-confirmed", none}},
        {"autoplay",
         {K::Autoplay, "autoplay [until CONDITION [timeout S]]",
          [](LineReader& r, ScriptCommand& c) {
              // A bare `autoplay` is complete and leaves `until` empty.
              if (r.atEnd()) {
                  return;
              }
              const std::string_view keyword = r.word("until");
              if (keyword != "until") {
                  throw LineFault{"unexpected " + q(keyword) +
                                  " (usage: autoplay [until CONDITION [timeout S]])"};
              }
              c.until = readCondition(r);
          }}},
        {"shot",
         {K::Shot, "shot FILE.png",
          [](LineReader& r, ScriptCommand& c) {
              const std::string_view file = r.word("FILE.png");
              constexpr std::string_view ENDING = ".png";
              // The length test comes first so that the subtraction cannot wrap below zero; its
              // `<=` also refuses a bare `.png`. The ending is compared with case, so `a.PNG` is
              // refused.
              if (file.size() <= ENDING.size() || file.substr(file.size() - ENDING.size()) != ENDING) {
                  throw LineFault{q(file) + " does not end in .png (usage: shot FILE.png)"};
              }
              c.name = std::string(file);
          }}},
    };
    return table;
}

// The names come out in the sorted order of the map.
std::string commandList() {
    std::string names;
    for (const auto& entry : grammar()) {
        names += names.empty() ? "" : ", ";
        names += entry.first;
    }
    return names;
}

}  // namespace

std::string ScriptCondition::describe() const {
    std::ostringstream text;
    switch (kind) {
        case Kind::Screen:
            text << "screen " << screen;
            break;
        case Kind::Activity:
            text << "activity " << activityClass;
            break;
        case Kind::GameStarted:
            text << "game-started";
            break;
        case Kind::Time:
            text << "time " << time;
            break;
    }
    return text.str();
}

std::string ScriptError::describe(const std::string& file) const {
    if (line <= 0) {
        return file + ": " + reason;
    }
    return file + ":" + std::to_string(line) + ": " + reason;
}

// Callers start with `offset` and `lineNumber` at 0 and loop while `offset` is below the size of
// the text. Both are moved on before any return, so blank and wrong lines are counted too.
// `command` is meaningful only after the answer Command: a blank line leaves the previous contents
// in place, and a wrong one may leave it half filled.
ScriptParser::LineResult ScriptParser::readLine(std::string_view text, std::size_t& offset,
                                                std::int64_t& lineNumber, ScriptCommand& command,
                                                std::string& reason) {
    std::size_t end = text.find('\n', offset);
    if (end == std::string_view::npos) {
        end = text.size();
    }
    const std::size_t start = offset;
    std::string_view line = text.substr(start, end - start);
    // One past the newline. After a last line without a newline this is the text's size plus 1, so
    // callers must compare with `<` and not for equality.
    offset = end + 1;
    ++lineNumber;
    // A `#` inside a word cuts there as well: `shot a#b.png` is read as `shot a`.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
        line = line.substr(0, hash);
    }
    std::vector<std::string_view> words = splitWords(line);
    if (words.empty()) {
        return LineResult::Blank;
    }
    auto found = grammar().find(words.front());
    if (found == grammar().end()) {
        reason = "unknown command " + q(words.front()) + " (commands: " + commandList() + ")";
        return LineResult::Wrong;
    }
    // Callers pass the same object for line after line, so the old numbers and `until` must go;
    // `points` relies on `count` starting at 0.
    command = ScriptCommand{};
    command.kind = found->second.kind;
    command.line = lineNumber;
    // The words are views into `text`, so pointer distance gives their offsets, taken before the
    // words are moved into the reader. If `wait 5 # x` is followed by `  tap 10 20`, the second
    // line starts at 11 and its command spans 13 to 22.
    command.begin = static_cast<std::size_t>(words.front().data() - text.data());
    command.end = static_cast<std::size_t>(words.back().data() + words.back().size() - text.data());
    LineReader reader(std::move(words), found->second.usage);
    try {
        found->second.read(reader, command);
        // Makes surplus words an error even for entries that do not look for them.
        reader.end();
    } catch (const LineFault& fault) {
        reason = fault.reason;
        return LineResult::Wrong;
    }
    return LineResult::Command;
}

std::optional<ScriptError> ScriptParser::check(std::string_view text) {
    std::size_t offset = 0;
    std::int64_t line = 0;
    ScriptCommand command;
    std::string reason;
    while (offset < text.size()) {
        if (readLine(text, offset, line, command, reason) == LineResult::Wrong) {
            // `readLine` has already counted the line it refused, so `line` names that one.
            return ScriptError{line, std::move(reason)};
        }
    }
    return std::nullopt;
}

ScriptParser::Result ScriptParser::parse(std::string_view text) {
    // Left in place, the mark would stick to the first word and make it an unknown command. It
    // goes before the check, so that the text checked is the text the script keeps.
    if (text.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
        text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    if (std::optional<ScriptError> wrong = check(text)) {
        return *wrong;
    }
    // The copy is made only after the check, so a wrong text is not copied.
    return Script(std::string(text));
}

ScriptParser::Result ScriptParser::parseFile(const std::string& path) {
    // Binary, so the bytes arrive unconverted and their count can match the file size.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return ScriptError{0, "cannot read the script file"};
    }
    // Read into one buffer that becomes the script, so the text is held once.
    std::string text;
    std::error_code ec;
    // With an error code this call reports failure without throwing; where no size is to be had,
    // the loop below reads everything.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(size));
        // Fewer bytes may have arrived than the size promised; this drops the zeros that the first
        // resize put in their place.
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    // A pipe or a file that grew: whatever else there is.
    char chunk[65536];
    // A last, partly filled chunk makes `read` fail although bytes came, so `gcount` has to be
    // asked too.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    if (std::string_view(text).substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
        text.erase(0, BYTE_ORDER_MARK.size());
    }
    if (std::optional<ScriptError> wrong = check(text)) {
        return *wrong;
    }
    return Script(std::move(text));
}
