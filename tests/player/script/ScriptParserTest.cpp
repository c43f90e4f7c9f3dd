/*
 * Feeds short script texts to ScriptParser and checks the commands, error lines, reasons and
 * rebuilt text that come back. Tables pair a text with the fields or message it should give, and a
 * loop parses each row under a trace that names it. Texts that should parse go through helpers
 * that unwrap the result and record a failure if it holds an error; texts that should fail have
 * their ScriptError read straight from the result. The tests share no state.
 */
#include "player/script/ScriptParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = ScriptCommand::Kind;
using Cond = ScriptCondition::Kind;

// An error is recorded as a non-fatal failure and an empty Script is returned, since the ASSERT
// macros do not work in a function that returns a value. The calling test goes on, so it must
// check the number of commands before indexing.
Script parsed(const std::string& text) {
    ScriptParser::Result result = ScriptParser::parse(text);
    if (const ScriptError* error = std::get_if<ScriptError>(&result)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->reason << "\nin: " << text;
        return {};
    }
    return std::get<Script>(result);
}

// Anything but exactly one command is a failure, and a default ScriptCommand comes back so the
// caller's checks can still run. A text that does not parse is reported twice: by parsed, and here
// as 0 commands.
ScriptCommand only(const std::string& line, std::string* text = nullptr) {
    Script script = parsed(line);
    const std::vector<ScriptCommand> commands = script.commands();
    if (commands.size() != 1) {
        ADD_FAILURE() << "expected one command from '" << line << "', got " << commands.size();
        return {};
    }
    // The text has to be taken here, because the Script that rebuilds it is local and gone after
    // the return. The command itself is returned as a copy.
    if (text != nullptr) {
        *text = script.text(commands.front());
    }
    return commands.front();
}

// Just the first count entries are copied. The braces pick the constructor for a pair of
// iterators, as pointers do not convert to double.
std::vector<double> numbersOf(const ScriptCommand& command) {
    return {command.numbers, command.numbers + command.count};
}

struct CommandCase {
    const char* line;
    Kind kind;
    std::vector<double> numbers;
    bool flag;
};

TEST(ScriptParserTest, ReadsEveryCommandWithItsArguments) {
    const std::vector<CommandCase> cases = {
        {"launch", Kind::Launch, {}, false},
        {"kill", Kind::Kill, {}, false},
        {"wait 2.5", Kind::Wait, {2.5}, false},
        {"wait 0", Kind::Wait, {0.0}, false},
        {"tap 100 200", Kind::Tap, {100, 200}, false},
        {"down -4 7.25", Kind::Down, {-4, 7.25}, false},
        {"move 1e2 +3", Kind::Move, {100, 3}, false},
        {"up 0 0", Kind::Up, {0, 0}, false},
        {"drag 10 20 300 40 0.5", Kind::Drag, {10, 20, 300, 40, 0.5}, false},
        {"back", Kind::Back, {}, false},
        {"menu", Kind::Menu, {}, false},
        {"background", Kind::Background, {}, false},
        {"foreground", Kind::Foreground, {}, false},
        {"tilt 0.1 -0.9 0", Kind::Tilt, {0.1, -0.9, 0}, false},
        {"headset plugged", Kind::Headset, {}, true},
        {"headset unplugged", Kind::Headset, {}, false},
        {"voice detected", Kind::VoiceDetected, {}, false},
        {"speech-begin true", Kind::SpeechBegin, {}, true},
        {"speech-end false", Kind::SpeechEnd, {}, false},
        {"focus false", Kind::Focus, {}, false},
        {"focus true", Kind::Focus, {}, true},
        {"reset-state", Kind::ResetState, {}, false},
        {"exit-confirmed", Kind::ExitConfirmed, {}, false},
        {"autoplay", Kind::Autoplay, {}, false},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text;
        const ScriptCommand command = only(c.line, &text);
        EXPECT_EQ(command.kind, c.kind);
        // The doubles are compared exactly, so 0.1 in a script must round as 0.1 does in the
        // table; a parser that went through float would fail here.
        EXPECT_EQ(numbersOf(command), c.numbers);
        EXPECT_EQ(command.flag, c.flag);
        EXPECT_EQ(command.finger, 0);
        // The rows put one blank between words, so the rebuilt text equals the line. Words come
        // back as written, not as numbers printed anew: "move 1e2 +3" does not become "move 100
        // 3".
        EXPECT_EQ(text, c.line);
        EXPECT_EQ(command.line, 1);
        EXPECT_FALSE(command.until.has_value());
    }
}

// The setting decides which field carries the value: numbers for screen and api, name for missing,
// flag for those that take on or off. The remaining fields are expected to be empty or false.
struct HostCase {
    const char* line;
    HostSetting setting;
    std::vector<double> numbers;
    bool flag;
    std::string name;
};

TEST(ScriptParserTest, ReadsEveryHostSetting) {
    const std::vector<HostCase> cases = {
        {"host screen 1280x720", HostSetting::Screen, {1280, 720}, false, ""},
        {"host api 21", HostSetting::Api, {21}, false, ""},
        {"host mic off", HostSetting::Mic, {}, false, ""},
        {"host recording on", HostSetting::Recording, {}, true, ""},
        {"host network off", HostSetting::Network, {}, false, ""},
        {"host old-device on", HostSetting::OldDevice, {}, true, ""},
        {"host reset-pref on", HostSetting::ResetPref, {}, true, ""},
        {"host video-dead on", HostSetting::VideoDead, {}, true, ""},
        {"host missing HostActivity.isMicPresent",
         HostSetting::Missing,
         {},
         false,
         "HostActivity.isMicPresent"},
        {"host missing HostWebView.*", HostSetting::Missing, {}, false, "HostWebView.*"},
    };
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.line);
        const ScriptCommand command = only(c.line);
        EXPECT_EQ(command.kind, Kind::Host);
        EXPECT_EQ(command.setting, c.setting);
        EXPECT_EQ(numbersOf(command), c.numbers);
        EXPECT_EQ(command.flag, c.flag);
        EXPECT_EQ(command.name, c.name);
    }
}

// Fields that a condition does not use are expected at 0 or empty, so a value stored in the wrong
// place shows up: "until time 90" sets time to 90 and leaves screen at 0.
struct UntilCase {
    const char* line;
    Kind kind;
    Cond condition;
    int screen;
    std::string activityClass;
    double time;
    double timeout;
    bool timeoutGiven;
};

// Without a timeout word the default applies and timeoutGiven is false, which tells a default from
// a written limit; "until screen 6 timeout 300" gives 300 and true. Both until and autoplay fill
// the same condition, and the command's kind tells them apart.
TEST(ScriptParserTest, ReadsEveryConditionWithAndWithoutTimeout) {
    const double fallback = ScriptCondition::DEFAULT_TIMEOUT;
    const std::vector<UntilCase> cases = {
        {"until screen 2", Kind::Until, Cond::Screen, 2, "", 0, fallback, false},
        {"until screen 6 timeout 300", Kind::Until, Cond::Screen, 6, "", 0, 300, true},
        {"until activity Activity5_1", Kind::Until, Cond::Activity, 0, "Activity5_1", 0, fallback, false},
        {"until game-started timeout 12.5", Kind::Until, Cond::GameStarted, 0, "", 0, 12.5, true},
        {"until time 90", Kind::Until, Cond::Time, 0, "", 90, fallback, false},
        {"autoplay until screen 2", Kind::Autoplay, Cond::Screen, 2, "", 0, fallback, false},
        {"autoplay until activity ActivityOutro timeout 4000", Kind::Autoplay, Cond::Activity, 0,
         "ActivityOutro", 0, 4000, true},
    };
    for (const UntilCase& c : cases) {
        SCOPED_TRACE(c.line);
        const ScriptCommand command = only(c.line);
        EXPECT_EQ(command.kind, c.kind);
        // Reading through an empty optional is undefined behaviour, so this check has to stop the
        // test. It also ends the loop, leaving the remaining rows unrun.
        ASSERT_TRUE(command.until.has_value());
        EXPECT_EQ(command.until->kind, c.condition);
        EXPECT_EQ(command.until->screen, c.screen);
        EXPECT_EQ(command.until->activityClass, c.activityClass);
        EXPECT_EQ(command.until->time, c.time);
        EXPECT_EQ(command.until->timeout, c.timeout);
        EXPECT_EQ(command.until->timeoutGiven, c.timeoutGiven);
    }
}

struct ErrorCase {
    const char* text;
    int line;
    const char* reasonPart;
};

// Blank and comment lines count: in the row with "tap 10 ten" the wrong line is the fourth. A
// number must use up its whole word and be finite, so "5s", "nan" and "1e999", which is beyond the
// range of a double, are refused. Command names are case-sensitive, as "Launch" shows.
TEST(ScriptParserTest, NamesTheLineAndTheReasonOfTheFirstWrongLine) {
    const std::vector<ErrorCase> cases = {
        {"launch\njump 3", 2, "unknown command 'jump'"},
        {"Launch", 1, "unknown command 'Launch'"},
        {"launch\n\n# fine\ntap 10 ten", 4, "bad number 'ten' for Y"},
        {"tap 10", 1, "missing Y"},
        {"tap", 1, "missing X"},
        {"tap 1 2 3", 1, "unexpected '3'"},
        {"wait", 1, "missing SECONDS"},
        {"wait soon", 1, "bad number 'soon'"},
        {"wait -1", 1, "must not be negative"},
        {"wait nan", 1, "bad number 'nan'"},
        {"wait 1e999", 1, "bad number '1e999'"},
        {"wait 5s", 1, "bad number '5s'"},
        {"drag 1 2 3 4", 1, "missing SECONDS"},
        {"tilt 0 0", 1, "missing Z"},
        {"back now", 1, "unexpected 'now'"},
        {"headset in", 1, "'in' is not plugged or unplugged"},
        {"focus yes", 1, "'yes' is not true or false"},
        {"speech-begin", 1, "missing true or false"},
        {"voice", 1, "missing 'detected'"},
        {"voice heard", 1, "'heard' is not 'detected'"},
        {"until", 1, "missing the condition"},
        {"until sunrise", 1, "unknown condition 'sunrise'"},
        {"until screen", 1, "missing the screen number"},
        {"until screen two", 1, "bad number 'two'"},
        {"until screen 2.5", 1, "whole number"},
        {"until screen 4", 1, "screen 4 is never shown"},
        {"until activity", 1, "missing the activity class"},
        {"until time 5 timeout", 1, "missing the timeout"},
        {"until time 5 timeout x", 1, "bad number 'x' for the timeout"},
        {"until time 5 within 3", 1, "unexpected 'within'"},
        {"until game-started timeout 5 more", 1, "unexpected 'more'"},
        {"autoplay forever", 1, "unexpected 'forever'"},
        {"autoplay until", 1, "missing the condition"},
        {"host", 1, "missing the setting"},
        {"host volume 3", 1, "unknown host setting 'volume'"},
        {"host mic maybe", 1, "'maybe' is not on or off"},
        {"host mic", 1, "missing on or off"},
        {"host screen 1280", 1, "bad number in screen size '1280'"},
        {"host screen 0x720", 1, "bad number in screen size"},
        {"host screen wide", 1, "bad number in screen size"},
        {"host api x", 1, "bad number 'x' for the API level"},
        {"host api 0", 1, "API level must be 1 or more"},
        {"host missing isMicPresent", 1, "is not CLASS.METHOD"},
        {"host missing HostActivity.", 1, "is not CLASS.METHOD"},
        {"host missing HostActivity.a extra", 1, "unexpected 'extra'"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptParser::Result result = ScriptParser::parse(c.text);
        // The pointer refers into result and is null when the parse succeeded, so result must
        // outlive it and the null check must precede the reads.
        const ScriptError* error = std::get_if<ScriptError>(&result);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->line, c.line);
        EXPECT_NE(error->reason.find(c.reasonPart), std::string::npos) << error->reason;
    }
}

TEST(ScriptParserTest, AnErrorNamesTheFileAndLine) {
    // The outer parentheses keep the preprocessor from taking the comma inside the braces as the
    // end of a macro argument.
    EXPECT_EQ((ScriptError{7, "unknown command 'x'"}.describe("a.script")),
              "a.script:7: unknown command 'x'");
    ScriptParser::Result result = ScriptParser::parseFile("/nonexistent/dir/x.script");
    const ScriptError* error = std::get_if<ScriptError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->line, 0);
    EXPECT_EQ(error->describe("x.script"), "x.script: cannot read the script file");
}

TEST(ScriptParserTest, ToleratesWindowsEndingsByteOrderMarkTabsBlanksAndComments) {
    const std::string clean = "host api 21\nlaunch\nuntil screen 2 timeout 30\ntap 10 20\nwait 1\n";
    // A hex escape swallows all hex digits that follow it. The mark can share a literal with
    // "host" because h is not one; a word starting with a to f would need a separate literal.
    const std::string messy =
        "\xEF\xBB\xBFhost api 21  \r\n"
        "  # a comment line\r\n"
        "\r\n"
        "\tlaunch\t# start it\r\n"
        "until \t screen 2   timeout\t30 \r\n"
        "tap\t10\t20\r\n"
        "wait 1";
    const Script scriptA = parsed(clean);
    const Script scriptB = parsed(messy);
    const std::vector<ScriptCommand> a = scriptA.commands();
    const std::vector<ScriptCommand> b = scriptB.commands();
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(b.size(), a.size());
    const std::vector<int> messyLines = {1, 4, 5, 6, 7};
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(scriptA.text(a[i]));
        EXPECT_EQ(b[i].kind, a[i].kind);
        EXPECT_EQ(numbersOf(b[i]), numbersOf(a[i]));
        EXPECT_EQ(scriptB.text(b[i]), scriptA.text(a[i]));
        EXPECT_EQ(b[i].line, messyLines[i]);
    }
    // The timeout lives in the condition and not in numbers, so the loop above does not compare
    // it. Index 2 is the until command.
    EXPECT_EQ(b[2].until->timeout, 30.0);
}

TEST(ScriptParserTest, ErrorsAfterWindowsEndingsStillCountLines) {
    ScriptParser::Result result = ScriptParser::parse("\xEF\xBB\xBFlaunch\r\n\r\nwait x\r\n");
    const ScriptError* error = std::get_if<ScriptError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->line, 3);
    // The closing quote directly after x shows that the carriage return did not become part of the
    // word.
    EXPECT_NE(error->reason.find("'x'"), std::string::npos);
}

TEST(ScriptParserTest, AnEmptyOrCommentOnlyScriptHasNoCommands) {
    EXPECT_TRUE(parsed("").commands().empty());
    EXPECT_TRUE(parsed("\xEF\xBB\xBF# nothing\n   \n\t\n").commands().empty());
}

TEST(ScriptParserTest, TouchesMayNameAFingerAndShotsNameAPicture) {
    struct FingerCase {
        const char* line;
        Kind kind;
        int finger;
    };
    const std::vector<FingerCase> cases = {
        {"tap 1 2 finger 3", Kind::Tap, 3},           {"down 1 2 finger 0", Kind::Down, 0},
        {"move 1 2 finger 31", Kind::Move, 31},       {"up 1 2 finger 7", Kind::Up, 7},
        {"drag 1 2 3 4 0.5 finger 2", Kind::Drag, 2},
    };
    for (const FingerCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text;
        const ScriptCommand command = only(c.line, &text);
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.finger, c.finger);
        EXPECT_EQ(text, c.line);
    }
    const ScriptCommand drag = only("drag 1 2 3 4 0.5 finger 2");
    EXPECT_EQ(numbersOf(drag), (std::vector<double>{1, 2, 3, 4, 0.5}));
    const ScriptCommand shot = only("shot out/home.png");
    EXPECT_EQ(shot.kind, Kind::Shot);
    EXPECT_EQ(shot.name, "out/home.png");
}

// 32 and -1 are numbers just outside the range, while x is no number, and the messages keep these
// apart. A finger after back is a surplus word, since back is not a touch. ".png" has the right
// ending but no name before it.
TEST(ScriptParserTest, WrongFingersAndShotsAreRefused) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"tap 1 2 finger 32", "finger 32 is not 0 to 31"},
        {"tap 1 2 finger -1", "finger -1 is not 0 to 31"},
        {"down 1 2 finger x", "bad number 'x' for the finger"},
        {"up 1 2 finger", "missing the finger"},
        {"move 1 2 thumb 1", "unexpected 'thumb'"},
        {"tap 1 2 finger 1 2", "unexpected '2'"},
        {"back finger 1", "unexpected 'finger'"},
        {"shot", "missing FILE.png"},
        {"shot home.jpg", "'home.jpg' does not end in .png"},
        {"shot .png", "does not end in .png"},
        {"shot a.png b.png", "unexpected 'b.png'"},
    };
    for (const auto& [text, reasonPart] : cases) {
        SCOPED_TRACE(text);
        ScriptParser::Result result = ScriptParser::parse(text);
        const ScriptError* error = std::get_if<ScriptError>(&result);
        ASSERT_NE(error, nullptr);
        EXPECT_NE(error->reason.find(reasonPart), std::string::npos) << error->reason;
    }
}

// A quoted word is cut after 80 bytes and followed by its full length, so one huge word cannot
// produce a huge message.
TEST(ScriptParserTest, MessagesCutLongWordsAndEscapeControlCharacters) {
    const std::string huge(1'000'000, 'y');
    ScriptParser::Result result = ScriptParser::parse("launch\nwait " + huge + "\n");
    const ScriptError* error = std::get_if<ScriptError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->line, 2);
    EXPECT_LT(error->reason.size(), 300u) << error->reason.substr(0, 300);
    EXPECT_NE(error->reason.find("'" + std::string(80, 'y') + "... (1000000 bytes)'"), std::string::npos);

    // Assigning to result destroys the error the pointer refers to, so it is fetched again below.
    // The bytes 0x01 and 0x1b must each be written out as four visible characters, with capital
    // hex digits.
    result = ScriptParser::parse(std::string("tap 1\x01\x1b[2J 2"));
    error = std::get_if<ScriptError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->reason.find("'1\\x01\\x1B[2J'"), std::string::npos) << error->reason;
    EXPECT_EQ(error->reason.find('\x1b'), std::string::npos);

    // A command quoted at run time is rebuilt the same way.
    const Script script = parsed("host missing HostActivity." + std::string(200, 'm') + "\n");
    const std::string text = script.text(script.commands().front());
    // "HostActivity." has 13 characters, so the name is 13 + 200 = 213 bytes long and 80 - 13 = 67
    // of the m's remain. The limit applies to the word, not to the whole command.
    EXPECT_EQ(text, "host missing HostActivity." + std::string(80 - 13, 'm') + "... (213 bytes)");
}

}  // namespace
