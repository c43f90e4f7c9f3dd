#pragma once
// The `episode` command run as a child process, as a device runs the app in
// its own process: its output is read line by line while it runs, the
// child's resident memory is read from /proc each time it says an episode
// came home, and its peak resident memory (the kernel's high-water mark of
// its own address space) is read while it runs.

#include <cstddef>
#include <string>
#include <vector>

class DemoProcess {
public:
    struct Result {
        // The exit status, or -1 when it could not run or was killed.
        int status = -1;
        std::string output;
        std::size_t peakRssBytes = 0;
        // Resident bytes each time a line "episode N home" was printed.
        std::vector<std::size_t> rssAtHome;
        double wallSeconds = 0.0;
        std::string failure;
    };

    [[nodiscard]] static Result run(const std::vector<std::string>& arguments);
    // The largest "N.N MB" at the end of a line of `output` (the demo's
    // texture peak column), in bytes; 0 when there is none.
    [[nodiscard]] static std::size_t largestMegabytes(const std::string& output);
};
