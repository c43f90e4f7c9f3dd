#pragma once
// Reads the run script format: one command a line, `#` starts a comment,
// words separated by spaces or tabs. Windows line endings, a UTF-8
// byte-order mark and blanks at either end of a line are accepted. The
// first wrong line stops the reading: unknown command, missing or extra
// argument, a word that is not a number or not one of the allowed values.

#include "player/script/Script.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

class ScriptParser {
public:
    using Result = std::variant<Script, ScriptError>;

    [[nodiscard]] static Result parse(std::string_view text);
    // Reads the file and parses it; a file that cannot be read is an error
    // at line 0.
    [[nodiscard]] static Result parseFile(const std::string& path);

    // The first wrong line of `text`, if any; nothing is kept.
    [[nodiscard]] static std::optional<ScriptError> check(std::string_view text);

    enum class LineResult { Blank, Command, Wrong };
    // Reads the line of `text` that starts at `offset`, moving `offset` to
    // the next line and counting it in `lineNumber`: a command (in
    // `command`), a blank or comment line, or a wrong one (`reason` says
    // why).
    static LineResult readLine(std::string_view text, std::size_t& offset, std::int64_t& lineNumber,
                               ScriptCommand& command, std::string& reason);
};
