// The run script parser: any text gives a script or the first wrong line,
// never more than the text has lines.

#include "fuzz/FuzzScratch.h"

#include "player/script/ScriptParser.h"

#include <algorithm>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)FuzzScratch::shared();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ScriptParser::Result result = ScriptParser::parse(text);
    if (const auto* error = std::get_if<ScriptError>(&result)) {
        const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        if (error->line < 0 || error->line > lines) {
            __builtin_trap();
        }
    }
    return 0;
}
