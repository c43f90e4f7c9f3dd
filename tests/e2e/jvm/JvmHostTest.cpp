// The first six steps played by the `episode` command twice, on the
// simulated host and on the JVM host (every host call and native through
// real JNI, the VM under -Xcheck:jni), and the host calls of the two traces
// compared: the same calls with the same arguments in the same order.
//
// What the Java host does differently by design, and so is allowed here:
//  - A run of position queries with the same arguments counts as one, and
//    positions are not compared: a clip's position is the host's to report.
//  - A notification that the script raises between frames (headset, focus)
//    comes from the Java host's own thread, so the app hears it at the start
//    of the next frame, not at once; a clip it pauses stops one frame later,
//    and a seek back to where it stopped lies up to one frame further on.
//  - The JVM trace has no `video` and `native` records: the Java host raises
//    those itself, unseen by the harness; only host calls are compared.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// One frame of the virtual clock, in the milliseconds a seek takes.
constexpr long FRAME_MS = 17;

struct HostRecord {
    long frame = 0;
    std::string call;  // class, method, signature
    std::string method;
    std::string args;
    std::string ret;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The raw JSON text of a field that another field follows.
std::string between(const std::string& line, const std::string& from, const std::string& to) {
    const std::size_t begin = line.find(from);
    const std::size_t end = line.rfind(to);
    if (begin == std::string::npos || end == std::string::npos || end < begin + from.size()) {
        return {};
    }
    return line.substr(begin + from.size(), end - begin - from.size());
}

std::vector<HostRecord> hostRecords(const fs::path& trace) {
    std::vector<HostRecord> records;
    std::istringstream lines(readFile(trace));
    for (std::string line; std::getline(lines, line);) {
        if (line.find(R"("kind":"host")") == std::string::npos) {
            continue;
        }
        HostRecord r;
        r.frame = std::atol(between(line, R"("f":)", R"(,"kind":)").c_str());
        r.call = between(line, R"("class":)", R"(,"args":)");
        r.method = between(line, R"("method":")", R"(","sig":)");
        const bool hasRet = line.find(R"(,"ret":)") != std::string::npos;
        r.args = between(line, R"("args":)", hasRet ? R"(,"ret":)" : R"(,"missing":)");
        r.ret = hasRet ? between(line, R"(,"ret":)", R"(,"missing":)") : "";
        r.ret += line.substr(line.rfind(R"("missing":)"));
        const bool position = r.method == "getCurrentPosition";
        if (position) {
            r.ret.clear();
            if (!records.empty() && records.back().call == r.call && records.back().args == r.args) {
                continue;
            }
        }
        records.push_back(std::move(r));
    }
    return records;
}

// "[3,1016]" -> 3 and 1016; false when it is not two numbers.
bool twoNumbers(const std::string& args, long& first, long& second) {
    return std::sscanf(args.c_str(), "[%ld,%ld]", &first, &second) == 2;
}

struct CommandRun {
    int status = -1;
    std::string output;
    fs::path trace;
};

CommandRun play(const std::string& host, const fs::path& work, const std::string& environment) {
    CommandRun run;
    run.trace = work / (host + ".jsonl");
    const fs::path output = work / (host + ".out");
    const std::string command = environment + " '" EPISODE_BINARY "' run --host " + host + " --script '" +
                                E2E_SCRIPTS "/first_six_steps_notified.script' --assets '" E2E_PACK
                                "' --trace '" + run.trace.string() + "' > '" + output.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.output = readFile(output);
    return run;
}

TEST(JvmHost, FirstSixStepsMakeTheSameHostCallsAsOnTheSimulatedHost) {
    const fs::path work = fs::path(E2E_WORK) / "jvm-host";
    fs::remove_all(work);
    fs::create_directories(work);
    // The VM takes SEGV on purpose; under the sanitizers it must keep its own handler.
    const CommandRun sim = play("sim", work, "");
    const CommandRun jvm = play("jvm", work,
                         "EPISODE_JVM_OPTIONS=-Xcheck:jni "
                         "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:abort_on_error=1");
    ASSERT_EQ(sim.status, 0) << sim.output;
    ASSERT_EQ(jvm.status, 0) << jvm.output;
    for (const char* warning : {"WARNING in native method", "FATAL ERROR in native method", "JNI local refs",
                                "exceeds capacity"}) {
        EXPECT_EQ(jvm.output.find(warning), std::string::npos) << warning << " in:\n" << jvm.output;
    }

    const std::vector<HostRecord> expected = hostRecords(sim.trace);
    const std::vector<HostRecord> actual = hostRecords(jvm.trace);
    // Both reached the seventh step; the runs are long enough to mean something.
    for (const CommandRun* run : {&sim, &jvm}) {
        EXPECT_NE(readFile(run->trace).find(R"("op":"create","class":"Activity7")"), std::string::npos)
            << run->trace;
    }
    ASSERT_GT(expected.size(), 100U);
    ASSERT_EQ(actual.size(), expected.size()) << "host calls after collapsing position queries";
    int laterSeeks = 0;
    int laterCalls = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const HostRecord& want = expected[i];
        const HostRecord& got = actual[i];
        ASSERT_EQ(got.call, want.call) << "host call " << i;
        long wantIndex = 0;
        long wantMs = 0;
        long gotIndex = 0;
        long gotMs = 0;
        if (got.args != want.args && (want.method == "seekVideoTo" || want.method == "seekVideoToOnExternalEvent") &&
            twoNumbers(want.args, wantIndex, wantMs) && twoNumbers(got.args, gotIndex, gotMs) &&
            gotIndex == wantIndex && gotMs > wantMs && gotMs - wantMs <= FRAME_MS) {
            ++laterSeeks;
        } else {
            EXPECT_EQ(got.args, want.args) << "arguments of host call " << i << " " << want.call;
        }
        EXPECT_EQ(got.ret, want.ret) << "answer of host call " << i << " " << want.call;
        // Calls come at the same frame: the Java host's threads deliver at the
        // start of a frame, as the simulated host does between frames. A
        // collapsed run of position queries starts wherever the calls around
        // it put it.
        if (want.method != "getCurrentPosition" && got.frame != want.frame) {
            EXPECT_EQ(got.frame, want.frame + 1) << "frame of host call " << i << " " << want.call;
            ++laterCalls;
        }
    }
    // Only the pause of the one clip that the focus change stops comes a frame
    // later, and only its seek back lies further on.
    EXPECT_LE(laterCalls, 1);
    EXPECT_LE(laterSeeks, 1);
}

}  // namespace
