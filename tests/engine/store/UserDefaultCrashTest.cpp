// A store rewritten in a loop by a child process that is killed with SIGKILL
// at random points of its writes, round after round on the same file: each
// time, the file must load to the last write the child finished or the one
// it was in, never to anything else (torn, empty or older).
#include "engine/store/AtomicFile.h"
#include "engine/store/UserDefault.h"
#include "tests/engine/store/StoreTestDirectory.h"

#include <gtest/gtest.h>

#include <charconv>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::UserDefault;

constexpr int kRounds = 1000;
constexpr const char* kKey = "payload";

// Long enough that a write takes a while, so kills land inside it; every
// part names its write, so a mix of two writes cannot pass for either.
std::string payload(std::int64_t write) {
    const std::string part = std::to_string(write) + ";";
    std::string text;
    while (text.size() < 8 * 1024) {
        text += part;
    }
    return text;
}

// Which write the text is, or -1.
std::int64_t writeOf(const std::string& text) {
    const std::size_t end = text.find(';');
    if (end == std::string::npos || end == 0) {
        return -1;
    }
    std::int64_t write = -1;
    const std::from_chars_result parsed = std::from_chars(text.data(), text.data() + end, write);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + end) {
        return -1;
    }
    return payload(write) == text ? write : -1;
}

// The child: writes first, first + 1, ... for ever, telling the parent the
// number of each write once it is done. It never returns.
[[noreturn]] void rewriteForEver(const std::string& path, int progress, std::int64_t first) {
    UserDefault store(path);
    for (std::int64_t write = first;; ++write) {
        store.setStringForKey(kKey, payload(write));
        if (::write(progress, &write, sizeof write) != static_cast<ssize_t>(sizeof write)) {
            ::_exit(3);
        }
    }
}

// Reads one report; false once the child is gone and the pipe is drained.
bool readReport(int progress, std::int64_t& write) {
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&write);
    while (got < sizeof write) {
        const ssize_t n = ::read(progress, bytes + got, sizeof write - got);
        if (n <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// A kill tests what a crashed process leaves, which does not depend on the
// disk: in memory, rounds are quick and no kill waits on a sync.
std::filesystem::path quickDirectory() {
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0) {
        return memory;
    }
    return std::filesystem::temp_directory_path();
}

TEST(UserDefaultCrashTest, AStoreKilledMidWriteLoadsToTheOldOrTheNewContentsEveryTime) {
    storetest::TestDirectory dir(quickDirectory());
    const std::string path = dir.file(UserDefault::kFileName);
    const std::string temporary = engine::AtomicFile::temporaryPathFor(path);
    std::mt19937 random(20270102);
    std::uniform_int_distribution<int> writesBeforeKill(0, 3);
    std::uniform_int_distribution<int> spin(0, 200000);

    std::int64_t onDisk = 0;  // no file yet
    int endedOld = 0;
    int endedNew = 0;
    int leftTemporary = 0;
    for (int round = 0; round < kRounds; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            rewriteForEver(path, pipeEnds[1], onDisk + 1);
        }
        ::close(pipeEnds[1]);

        // The kill comes after a random number of finished writes and a
        // random stretch of the next one, counted in the child's progress
        // and our own loop, never in time.
        std::int64_t lastDone = onDisk;
        const int waitFor = writesBeforeKill(random);
        for (int i = 0; i < waitFor; ++i) {
            ASSERT_TRUE(readReport(pipeEnds[0], lastDone)) << "the child stopped writing in round " << round;
        }
        volatile int stretch = spin(random);
        while (stretch > 0) {
            stretch = stretch - 1;
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself in round " << round << " (status " << status << ")";
        for (std::int64_t reported = 0; readReport(pipeEnds[0], reported);) {
            lastDone = reported;
        }
        ::close(pipeEnds[0]);
        if (std::filesystem::exists(std::filesystem::symlink_status(temporary))) {
            ++leftTemporary;
        }

        // The write in progress at the kill may have reached its rename
        // before the kill; no other content is acceptable.
        const std::string stored = UserDefault(path).getStringForKey(kKey, "<none>");
        const std::int64_t found = stored == "<none>" && lastDone == 0 ? 0 : writeOf(stored);
        ASSERT_TRUE(found == lastDone || found == lastDone + 1)
            << "round " << round << ": the store holds write " << found << " (" << stored.size()
            << " bytes), not " << lastDone << " or " << lastDone + 1;
        (found == lastDone ? endedOld : endedNew) += 1;
        onDisk = found;
    }
    // Otherwise no kill reached a write and the check above proved nothing: a
    // kill inside one leaves its temporary file or, after the rename, the
    // unreported new contents.
    EXPECT_GT(leftTemporary + endedNew, 0) << "no kill landed inside a write";
    EXPECT_GT(onDisk, kRounds / 2) << "too few writes finished";
    RecordProperty("ended_old", endedOld);
    RecordProperty("ended_new", endedNew);
    RecordProperty("left_temporary", leftTemporary);
}

}  // namespace
