#pragma once
// The engine's log sink: free text, no levels. Lines go to stderr unless a
// sink is installed (tests capture lines; hosts forward them to the platform).

#include <functional>
#include <string>
#include <string_view>

namespace engine {

using LogSink = std::function<void(std::string_view line)>;

// printf-style; the line is cut at 16 KiB.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(std::string_view line);

// Installs a sink and returns the previous one; an empty sink restores stderr.
LogSink setLogSink(LogSink sink);

}  // namespace engine
