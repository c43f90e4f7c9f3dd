/*
 * Starts a child process, feeds its standard input from a producer through a pipe, then reaps it
 * and turns its exit status and captured standard error into a bool and a message. The byte-vector
 * overload and available() both end up in the producer overload, which does the work. Its order
 * matters: the parent gives up the read end once the child is started, closes the write end to
 * signal end of input, and waits only after that.
 */
#include "tools/Subprocess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A child that dies early must not take the writer down with SIGPIPE; the
// failed write and its exit status say enough.
void ignoreBrokenPipes() {
    static std::once_flag once;
    // The setting is process-wide and outlasts the call. With it, writing to a pipe nobody reads
    // returns -1 instead of ending the process.
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

std::string lastLines(const std::string& text, std::size_t maxChars) {
    // The cut is made by bytes, so the tail may begin in the middle of a line.
    std::string tail = text.size() > maxChars ? text.substr(text.size() - maxChars) : text;
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) {
        tail.pop_back();
    }
    return tail;
}

}  // namespace

Subprocess::Producer Subprocess::whole(const std::vector<std::uint8_t>& input) {
    // The flag lives inside the closure, so a producer is used up after one run. Empty input still
    // yields one empty chunk, which writes nothing.
    return [&input, given = false](std::vector<std::uint8_t>& chunk) mutable {
        if (given) {
            return false;
        }
        chunk = input;
        given = true;
        return true;
    };
}

bool Subprocess::run(const std::vector<std::string>& argv, const std::vector<std::uint8_t>& input,
                     std::string& error) {
    return run(argv, whole(input), error);
}

bool Subprocess::run(const std::vector<std::string>& argv, const Producer& input, std::string& error) {
    ignoreBrokenPipes();
    if (argv.empty()) {
        error = "no program given";
        return false;
    }
    int in[2];
    // Close-on-exec keeps the child from inheriting the write end, which would stop it from ever
    // seeing end of input. The dup2 onto standard input clears the flag for that copy.
    if (pipe2(in, O_CLOEXEC) != 0) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return false;
    }
    // Standard error goes to an unlinked temporary file: a pipe could fill
    // up while we are still writing the input, and both sides would wait.
    char logName[] = "/tmp/episode-tools-stderr-XXXXXX";
    const int log = mkstemp(logName);
    // The open descriptor keeps the unlinked file alive until it is closed. Without a log the
    // child shares our standard error and the message goes without its text.
    if (log >= 0) {
        unlink(logName);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (log >= 0) {
        posix_spawn_file_actions_adddup2(&actions, log, STDERR_FILENO);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While we held a read end, writing to a dead child would block on a full pipe instead of
    // failing.
    close(in[0]);
    if (spawned != 0) {
        close(in[1]);
        if (log >= 0) {
            close(log);
        }
        error = "cannot start '" + argv[0] + "': " + std::strerror(spawned);
        return false;
    }

    bool wroteAll = true;
    std::vector<std::uint8_t> chunk;
    while (wroteAll && input(chunk)) {
        std::size_t done = 0;
        while (done < chunk.size()) {
            // A pipe may take only part of a chunk, so `done` marks where the next write resumes.
            const ssize_t n = write(in[1], chunk.data() + done, chunk.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                wroteAll = false;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    close(in[1]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::string messages;
    if (log >= 0) {
        // The child's descriptor shares this file offset, which its output has moved to the end.
        lseek(log, 0, SEEK_SET);
        messages = lastLines(readAll(log), 400);
        close(log);
    }
    // Exit status 0 is not enough: a failed write also makes the run a failure.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && wroteAll) {
        return true;
    }
    error = "'" + argv[0] + "' ";
    if (WIFEXITED(status)) {
        error += "exited with status " + std::to_string(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        error += "was killed by signal " + std::to_string(WTERMSIG(status));
    } else {
        error += "stopped reading its input";
    }
    if (!messages.empty()) {
        error += ": " + messages;
    }
    return false;
}

bool Subprocess::available(const std::string& program) {
    std::string error;
    return run({program, "-version"}, std::vector<std::uint8_t>{}, error);
}
