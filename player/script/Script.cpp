/*
 * Walks a script's stored text line by line through `ScriptParser::readLine` and hands on the
 * commands, and turns script text back into something fit for a message. A walk keeps its position
 * in local variables, so two walks do not disturb one another. The rebuilt text depends on the
 * byte range that reading left in a command, so a command must go back to the script it was read
 * from.
 */
#include "player/script/Script.h"

#include "player/script/ScriptParser.h"

#include <algorithm>
#include <cstdio>

namespace {

// As the parser splits words.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

bool Script::forEach(const std::function<bool(const ScriptCommand&)>& each) const {
    std::size_t offset = 0;
    std::int64_t line = 0;
    // One object serves the whole walk; a callback that needs a command later must copy it, as
    // `commands` does.
    ScriptCommand command;
    std::string reason;
    while (offset < text_.size()) {
        const ScriptParser::LineResult result = ScriptParser::readLine(text_, offset, line, command, reason);
        if (result == ScriptParser::LineResult::Wrong) {
            // Checked when it was made, so this is a fault of the caller's
            // own text; it runs no further.
            return false;
        }
        if (result == ScriptParser::LineResult::Command && !each(command)) {
            return false;
        }
    }
    return true;
}

std::vector<ScriptCommand> Script::commands() const {
    std::vector<ScriptCommand> all;
    forEach([&all](const ScriptCommand& command) {
        all.push_back(command);
        return true;
    });
    return all;
}

std::string Script::text(const ScriptCommand& command) const {
    // A default command has both ends at 0 and gives an empty text.
    if (command.begin >= command.end || command.end > text_.size()) {
        return {};
    }
    const std::string_view written =
        std::string_view(text_).substr(command.begin, command.end - command.begin);
    std::string shown;
    std::size_t i = 0;
    while (i < written.size()) {
        while (i < written.size() && isBlank(written[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < written.size() && !isBlank(written[i])) {
            ++i;
        }
        if (i > start) {
            shown += shown.empty() ? "" : " ";
            shown += messageWord(written.substr(start, i - start));
        }
    }
    return shown;
}

std::string Script::messageWord(std::string_view word) {
    std::string shown;
    // A word of 100 bytes keeps its first 80 and gains `... (100 bytes)`; the size is counted
    // before escaping.
    const std::size_t kept = std::min(word.size(), MESSAGE_WORD_LENGTH);
    for (std::size_t i = 0; i < kept; ++i) {
        // Unsigned, so that bytes from 0x80 up do not compare below 0x20 where char is signed.
        const auto c = static_cast<unsigned char>(word[i]);
        if (c == '\t') {
            shown += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        } else {
            shown.push_back(static_cast<char>(c));
        }
    }
    if (kept < word.size()) {
        shown += "... (" + std::to_string(word.size()) + " bytes)";
    }
    return shown;
}
