#pragma once
// Collects the engine's log lines for the life of the object, then puts the
// previous sink back. Tests assert on what bad input wrote.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace testsupport {

struct LogCapture {
    std::vector<std::string> lines;
    engine::LogSink previous;
    LogCapture() {
        previous = engine::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { engine::setLogSink(std::move(previous)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] bool contains(std::string_view text) const {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace testsupport
