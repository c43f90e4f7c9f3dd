/*
 * Runs a command in a forked child and gathers its output, exit status, wall time and memory use.
 * The child's stdout and stderr share one pipe, which the calling thread reads to its end while a
 * second thread polls /proc for the peak. The two threads share an atomic peak and an atomic end
 * flag; the flag is set once the child has exited, and the child is reaped after the poller is
 * joined. A separate parser pulls the largest megabyte figure out of such output.
 */
#include "bench/report/DemoProcess.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The child's own peak resident memory so far (VmHWM), in bytes; 0 until
// it has become the program it runs. Between fork and exec it is a copy of
// this process, whose pages would count as its own (the kernel's rusage
// counts them too).
std::size_t peakOf(pid_t pid, const std::string& ownName) {
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return 0;
    }
    char line[256];
    char name[64] = {};
    unsigned long long kilobytes = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        // Name stands before VmHWM in the status file, so the name is known by the time the loop
        // breaks. An exited child has no VmHWM line, which leaves 0.
        std::sscanf(line, "Name: %63s", name);
        if (std::sscanf(line, "VmHWM: %llu kB", &kilobytes) == 1) {
            break;
        }
    }
    std::fclose(file);
    return ownName == name ? 0 : static_cast<std::size_t>(kilobytes) * 1024;
}

// Reads the name with the same 63-character, stop-at-blank scan as peakOf, so the two compare
// equal until the child's exec.
std::string ownName() {
    char name[64] = {};
    if (FILE* file = std::fopen("/proc/self/comm", "r")) {
        if (std::fscanf(file, "%63s", name) != 1) {
            name[0] = '\0';
        }
        std::fclose(file);
    }
    return name;
}

std::size_t residentOf(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/statm";
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return 0;
    }
    unsigned long long size = 0;
    unsigned long long resident = 0;
    const int read = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    // The second statm field counts pages: 2560 resident pages of 4096 bytes give 10485760 bytes.
    return read == 2 ? static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE))
                     : 0;
}

}  // namespace

DemoProcess::Result DemoProcess::run(const std::vector<std::string>& arguments) {
    Result result;
    if (arguments.empty()) {
        result.failure = "no command to run";
        return result;
    }
    int pipeFds[2];
    // Close-on-exec drops both pipe ends at the exec, while the copies dup2 makes onto stdout and
    // stderr do not carry the flag and stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.failure = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        result.failure = std::string("fork: ") + std::strerror(errno);
        close(pipeFds[0]);
        close(pipeFds[1]);
        return result;
    }
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        execv(argv[0], argv.data());
        // _Exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or flush twice. The 127 becomes a failure text below.
        std::_Exit(127);
    }
    // While the parent held its own write end, the read loop would never see end of file.
    close(pipeFds[1]);
    // The peak is read while the child lives: until its output ends, then
    // until it has exited.
    std::atomic<bool> ended{false};
    std::atomic<std::size_t> peak{0};
    const std::string self = ownName();
    std::thread watcher([&] {
        while (!ended.load()) {
            const std::size_t now = peakOf(pid, self);
            if (now > peak.load()) {
                peak.store(now);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    FILE* out = fdopen(pipeFds[0], "r");
    char* line = nullptr;
    std::size_t capacity = 0;
    while (out != nullptr && getline(&line, &capacity, out) >= 0) {
        result.output += line;
        int episode = 0;
        if (std::sscanf(line, "episode %d home", &episode) == 1) {
            result.rssAtHome.push_back(residentOf(pid));
        }
    }
    std::free(line);
    if (out != nullptr) {
        std::fclose(out);
    }
    // Waiting without reaping keeps /proc/PID readable up to the exit.
    siginfo_t info{};
    waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    ended.store(true);
    watcher.join();
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) {
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    result.peakRssBytes = peak.load();
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result.status == 127) {
        result.failure = "could not run " + arguments[0];
    }
    return result;
}

std::size_t DemoProcess::largestMegabytes(const std::string& output) {
    std::istringstream in(output);
    double most = 0.0;
    for (std::string line; std::getline(in, line);) {
        // With fewer than four characters size() - 4 would wrap. For "peak 12.5 MB" the search
        // starts at index 8, finds the blank at 4, and 12.5 is parsed, giving 13107200 bytes.
        if (line.size() < 4 || line.compare(line.size() - 3, 3, " MB") != 0) {
            continue;
        }
        const std::size_t begin = line.find_last_of(' ', line.size() - 4);
        const double megabytes =
            std::strtod(line.c_str() + (begin == std::string::npos ? 0 : begin + 1), nullptr);
        most = std::max(most, megabytes);
    }
    return static_cast<std::size_t>(most * 1024.0 * 1024.0);
}
