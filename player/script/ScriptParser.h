#pragma once
// Reads the run script format: one command a line, `#` starts a comment,
// words separated by spaces or tabs. Windows line endings, a UTF-8
// byte-order mark and blanks at either end of a line are accepted. The
// first wrong line stops the reading: unknown command, missing or extra
// argument, a word that is not a number or not one of the allowed values.

#include "player/script/Script.h"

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
};
