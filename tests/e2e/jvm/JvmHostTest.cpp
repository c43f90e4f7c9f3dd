// The first six steps, and the whole demo, played by the `episode` command
// twice, on the simulated host and on the JVM host (every host call and
// native through real JNI, the VM under -Xcheck:jni), and the host calls of
// the two traces compared: the same calls with the same arguments and
// answers in the same order, at the same frames.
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

#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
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

using testsupport::readFile;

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

// The VM takes SEGV on purpose; under the sanitizers it must keep its own
// handler. -Xcheck:jni makes it check every JNI call of the run.
constexpr const char* JVM_ENVIRONMENT =
    "EPISODE_JVM_OPTIONS=-Xcheck:jni "
    "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:abort_on_error=1";

// `episode COMMAND --host HOST ARGUMENTS`; the trace lies at `trace`.
CommandRun play(const std::string& command, const std::string& host, const std::string& arguments,
                const fs::path& trace, const fs::path& work) {
    CommandRun run;
    run.trace = trace;
    const fs::path output = work / (command + "-" + host + ".out");
    const std::string line = std::string(host == "jvm" ? JVM_ENVIRONMENT : "") + " '" EPISODE_BINARY "' " +
                             command + " --host " + host + " --assets '" E2E_PACK "' " + arguments + " > '" +
                             output.string() + "' 2>&1";
    const int raw = std::system(line.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.output = readFile(output);
    return run;
}

void expectNoJniWarning(const CommandRun& run) {
    for (const char* warning :
         {"WARNING in native method", "FATAL ERROR in native method", "JNI local refs", "exceeds capacity"}) {
        EXPECT_EQ(run.output.find(warning), std::string::npos) << warning << " in:\n" << run.output;
    }
}

fs::path freshWork(const std::string& name) {
    const fs::path work = fs::path(E2E_WORK) / name;
    fs::remove_all(work);
    fs::create_directories(work);
    return work;
}

// Host calls that came one frame later on the JVM, and seeks that lay up to
// a frame further on; everything else must be equal.
struct Drift {
    int laterCalls = 0;
    int laterSeeks = 0;
};

Drift compareHostCalls(const fs::path& simTrace, const fs::path& jvmTrace, std::size_t atLeast = 100) {
    Drift drift;
    const std::vector<HostRecord> expected = hostRecords(simTrace);
    const std::vector<HostRecord> actual = hostRecords(jvmTrace);
    EXPECT_GE(expected.size(), atLeast) << "a run long enough to mean something";
    EXPECT_EQ(actual.size(), expected.size()) << "host calls after collapsing position queries";
    for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        const HostRecord& want = expected[i];
        const HostRecord& got = actual[i];
        if (got.call != want.call) {
            ADD_FAILURE() << "host call " << i << ": " << got.call << " where the simulated host had "
                          << want.call;
            return drift;
        }
        long wantIndex = 0;
        long wantMs = 0;
        long gotIndex = 0;
        long gotMs = 0;
        if (got.args != want.args &&
            (want.method == "seekVideoTo" || want.method == "seekVideoToOnExternalEvent") &&
            twoNumbers(want.args, wantIndex, wantMs) && twoNumbers(got.args, gotIndex, gotMs) &&
            gotIndex == wantIndex && gotMs > wantMs && gotMs - wantMs <= FRAME_MS) {
            ++drift.laterSeeks;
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
            ++drift.laterCalls;
        }
    }
    return drift;
}

TEST(JvmHost, FirstSixStepsMakeTheSameHostCallsAsOnTheSimulatedHost) {
    const fs::path work = freshWork("jvm-host-steps");
    const std::string script = "--script '" E2E_SCRIPTS "/first_six_steps_notified.script' --trace ";
    const CommandRun sim =
        play("run", "sim", script + "'" + (work / "sim.jsonl").string() + "'", work / "sim.jsonl", work);
    const CommandRun jvm =
        play("run", "jvm", script + "'" + (work / "jvm.jsonl").string() + "'", work / "jvm.jsonl", work);
    ASSERT_EQ(sim.status, 0) << sim.output;
    ASSERT_EQ(jvm.status, 0) << jvm.output;
    expectNoJniWarning(jvm);
    for (const CommandRun* run : {&sim, &jvm}) {
        EXPECT_NE(readFile(run->trace).find(R"("op":"create","class":"Activity7")"), std::string::npos)
            << "the seventh step starts: " << run->trace;
    }
    const Drift drift = compareHostCalls(sim.trace, jvm.trace);
    // Only the pause of the one clip that the focus change stops comes a frame
    // later, and only its seek back lies further on.
    EXPECT_LE(drift.laterCalls, 1);
    EXPECT_LE(drift.laterSeeks, 1);
}

// The other scripts of the end-to-end runs (kills and relaunches, background
// periods in every kind of clip, jumps, custom events), each the same on
// both hosts to the frame: none raises a notification between frames.
class JvmHostScript : public ::testing::TestWithParam<const char*> {};

TEST_P(JvmHostScript, MakesTheSameHostCallsAtTheSameFrames) {
    const std::string name = GetParam();
    const fs::path work = freshWork("jvm-host-" + name);
    const std::string script = "--script '" E2E_SCRIPTS "/" + name + ".script' --trace ";
    const CommandRun sim =
        play("run", "sim", script + "'" + (work / "sim.jsonl").string() + "'", work / "sim.jsonl", work);
    const CommandRun jvm =
        play("run", "jvm", script + "'" + (work / "jvm.jsonl").string() + "'", work / "jvm.jsonl", work);
    ASSERT_EQ(sim.status, 0) << sim.output;
    ASSERT_EQ(jvm.status, 0) << jvm.output;
    expectNoJniWarning(jvm);
    const Drift drift = compareHostCalls(sim.trace, jvm.trace, 30);
    EXPECT_EQ(drift.laterCalls, 0);
    EXPECT_EQ(drift.laterSeeks, 0);
}

INSTANTIATE_TEST_SUITE_P(Scripts, JvmHostScript,
                         ::testing::Values("process_death", "background_during_lead_in",
                                           "background_during_intro", "custom_events", "playhead_jump",
                                           "resume_after_background"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The whole episode, the scripted child answering every prompt through the
// Java host's speech thread: home again, with the very same host calls.
TEST(JvmHost, DemoPlaysTheEpisodeHomeWithTheSameHostCalls) {
    const fs::path work = freshWork("jvm-host-demo");
    const CommandRun sim = play("demo", "sim", "--out '" + (work / "sim").string() + "'",
                                work / "sim" / "demo-trace.jsonl", work);
    const CommandRun jvm = play("demo", "jvm", "--out '" + (work / "jvm").string() + "'",
                                work / "jvm" / "demo-trace.jsonl", work);
    ASSERT_EQ(sim.status, 0) << sim.output;
    ASSERT_EQ(jvm.status, 0) << jvm.output;
    EXPECT_NE(jvm.output.find("home after ActivityOutro, nothing missing"), std::string::npos) << jvm.output;
    expectNoJniWarning(jvm);
    const Drift drift = compareHostCalls(sim.trace, jvm.trace);
    EXPECT_EQ(drift.laterCalls, 0);
    EXPECT_EQ(drift.laterSeeks, 0);
}

}  // namespace
