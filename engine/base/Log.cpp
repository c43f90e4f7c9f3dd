/*
 * Formats text into a fixed buffer and passes the line to one process-wide sink, or to stderr when
 * that sink is empty.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace engine {

namespace {
LogSink& sink() {
    static LogSink installed;
    return installed;
}
}  // namespace

void logLine(std::string_view line) {
    if (sink()) {
        sink()(line);
        return;
    }
    // A string_view need not end in a null, so the precision bounds the print.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void log(const char* format, ...) {
    char buffer[16 * 1024];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (written < 0) {
        logLine("log: bad format string");
        return;
    }
    // vsnprintf returns the untruncated length: a text of 20000 characters is cut to the 16383
    // that fit before the terminator.
    std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(written), sizeof buffer - 1);
    logLine(std::string_view(buffer, length));
}

LogSink setLogSink(LogSink next) {
    LogSink previous = std::move(sink());
    sink() = std::move(next);
    return previous;
}

}  // namespace engine
