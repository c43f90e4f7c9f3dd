#pragma once
// Runs a program (found through PATH) with an argument list, no shell, feeds
// it bytes on its standard input and waits for it. Standard output is
// discarded; what it writes to standard error is kept for the error message.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Subprocess {
public:
    // True when the program ran and exited with status 0. Otherwise false,
    // with `error` naming the program and what went wrong (its last error
    // lines, when it wrote any).
    [[nodiscard]] static bool run(const std::vector<std::string>& argv,
                                  const std::vector<std::uint8_t>& input, std::string& error);
    // Fills `chunk` with the next part of the input and returns true, or
    // returns false when the input is complete.
    using Producer = std::function<bool(std::vector<std::uint8_t>& chunk)>;
    // The same, with input made while the program reads it, so an input far
    // larger than memory (a long clip's frames) streams through.
    [[nodiscard]] static bool run(const std::vector<std::string>& argv, const Producer& input,
                                  std::string& error);
    // A producer that hands `input` over whole, once; `input` must outlive it.
    [[nodiscard]] static Producer whole(const std::vector<std::uint8_t>& input);
    // Whether `program` can be started at all (it answers `-version`).
    [[nodiscard]] static bool available(const std::string& program);
};
