#pragma once
// Runs a program (found through PATH) with an argument list, no shell, feeds
// it bytes on its standard input and waits for it. Standard output is
// discarded; what it writes to standard error is kept for the error message.

#include <cstdint>
#include <string>
#include <vector>

class Subprocess {
public:
    // True when the program ran and exited with status 0. Otherwise false,
    // with `error` naming the program and what went wrong (its last error
    // lines, when it wrote any).
    [[nodiscard]] static bool run(const std::vector<std::string>& argv,
                                  const std::vector<std::uint8_t>& input, std::string& error);
    // Whether `program` can be started at all (it answers `-version`).
    [[nodiscard]] static bool available(const std::string& program);
};
