// Runs the `episode` binary as a person or CI would, and reads back its exit
// status, its output and the trace it wrote.

#include "FixturePack.h"
#include "activity/CActivity.h"
#include "controller/EpisodeTable.h"
#include "controller/KRV_QMTZ_ActivityFactory.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test here starts the built command through the shell, waits for it, and judges it by exit
// status, captured text and trace file. The fixture prepares an emptied work directory and a pack
// of assets. Its `script` builds a `run` command line on top of `episode`, which starts the
// process and collects the result. The trace is then split into records of raw JSON text, which
// the tests scan in file order for screens, activities, host calls and events. The demo tests also
// ask the app's own factory and episode table which steps are built, so what they expect follows
// the build.
struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

using testsupport::readFile;

// The top-level fields of one flat trace line, each as its raw JSON text
// (strings keep their quotes).
std::vector<std::pair<std::string, std::string>> fieldsOf(const std::string& line) {
    // A small scanner for one-line objects without spaces, not a general JSON parser. For
    // `{"t":1.5,"n":[1,2]}` it starts at 1, past the brace, reads the key `t`, takes `1.5` up to
    // the comma at 8, and goes on at 9 with the quote of the next key. An empty line gives no
    // fields.
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t i = 1;
    while (i < line.size() && line[i] == '"') {
        const std::size_t keyEnd = line.find('"', i + 1);
        std::string key = line.substr(i + 1, keyEnd - i - 1);
        // Steps over the closing quote and the colon, so the writer must put nothing between key,
        // colon and value.
        std::size_t j = keyEnd + 2;
        const std::size_t start = j;
        int depth = 0;
        bool inText = false;
        for (; j < line.size(); ++j) {
            const char c = line[j];
            if (inText) {
                if (c == '\\') {
                    // Skips the character after a backslash, so an escaped quote does not end the
                    // string. Without this, a comma or bracket later in the text would be taken
                    // for structure.
                    ++j;
                } else if (c == '"') {
                    inText = false;
                }
            } else if (c == '"') {
                inText = true;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (depth == 0) {
                    // A closing bracket at depth 0 belongs to the record itself, so it ends the
                    // last value. Brackets opened inside the value have raised the depth first,
                    // which keeps the commas of `[1,2]` within one field.
                    break;
                }
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        fields.emplace_back(std::move(key), line.substr(start, j - start));
        i = j + 1;
    }
    return fields;
}

// One trace line. Values stay raw, so a comparison with a text field must include the quotes:
// `"\"screen\""` matches the kind, while a number such as `6` is compared bare.
struct Record {
    std::vector<std::pair<std::string, std::string>> fields;
    [[nodiscard]] std::string get(const std::string& name) const {
        for (const auto& [key, value] : fields) {
            if (key == name) {
                return value;
            }
        }
        // An absent field reads as empty text, which no quoted value equals. The tests can
        // therefore ask any record for `method` or `key` without checking its kind first.
        return {};
    }
    // Needs a `t` field: `std::stod` throws on the empty text of an absent one, which fails the
    // test instead of giving a false time of 0.
    [[nodiscard]] double t() const { return std::stod(get("t")); }
};

std::vector<Record> readTrace(const fs::path& path) {
    std::vector<Record> records;
    std::istringstream lines(readFile(path));
    for (std::string line; std::getline(lines, line);) {
        records.push_back({fieldsOf(line)});
    }
    return records;
}

// The screen numbers in the order they were traced, repeats included. The repeats matter: a
// relaunch straight to the home screen shows as `{1, 2, 2}`.
std::vector<int> screensOf(const std::vector<Record>& trace) {
    std::vector<int> screens;
    for (const Record& r : trace) {
        if (r.get("kind") == "\"screen\"") {
            screens.push_back(std::stoi(r.get("screen")));
        }
    }
    return screens;
}

// Gives each test a directory of its own and the pack it plays on. `SetUp` must have run before
// `episode` or `script`, since both build their command lines from `work_` and `pack_`.
class EpisodeCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        work_ = fs::path(E2E_WORK) / info->name();
        // Emptied before every test, so a trace or picture left by an earlier run cannot satisfy a
        // check, and tests that expect a file or directory to be absent start from that state.
        fs::remove_all(work_);
        fs::create_directories(work_);
        if (std::string(E2E_PACK).empty()) {
            pack_ = work_ / "pack";
            // A fatal failure in `SetUp` keeps the test body from running, so no test goes on with
            // a half-written pack.
            ASSERT_TRUE(writeFixturePack(pack_.string()));
        } else {
            pack_ = E2E_PACK;
            completePack_ = true;
        }
    }

    // Runs the binary to its end and returns what it left. `arguments` goes to the shell as it
    // stands, so callers quote their own paths. Both output files are overwritten by the next call
    // in the same test, which is why their text is copied into the result. Input comes from
    // /dev/null, so a command that reads it meets the end of the file rather than waiting at a
    // terminal.
    CommandRun episode(const std::string& arguments) {
        const fs::path out = work_ / "stdout.txt";
        const fs::path err = work_ / "stderr.txt";
        const std::string command = std::string("'") + EPISODE_BINARY + "' " + arguments + " >'" +
                                    out.string() + "' 2>'" + err.string() + "' </dev/null";
        const int raw = std::system(command.c_str());
        CommandRun run;
        // `std::system` answers a wait status, not the exit code: on Linux an exit with 3 arrives
        // as 768 and is unpacked to 3 here. A process that did not exit normally gives -1, which
        // no test accepts.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = readFile(out);
        run.err = readFile(err);
        return run;
    }

    CommandRun script(const std::string& name, const fs::path& trace) {
        return episode("run --script '" + (fs::path(E2E_SCRIPTS) / name).string() + "' --trace '" +
                       trace.string() + "' --assets '" + pack_.string() + "'");
    }

    fs::path work_;
    fs::path pack_;
    // True only when the build names a pack in `E2E_PACK`. The written fixture pack lacks most
    // pictures, so checks for missing assets and for a clean final status are made only when this
    // is set.
    bool completePack_ = false;
};

TEST_F(EpisodeCommandTest, EveryCommandHasHelpAndAWrongCommandSaysSo) {
    for (const char* command : {"--help", "run --help", "demo --help", "check-assets --help"}) {
        SCOPED_TRACE(command);
        const CommandRun run = episode(command);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("usage: episode"), std::string::npos) << run.out;
    }
    EXPECT_NE(episode("run --help").out.find("autoplay [until CONDITION"), std::string::npos);
    // Usage errors answer 2 with the reason on the error stream, while requested help answers 0 on
    // standard output. The tests read the two streams apart to hold that difference.
    const CommandRun wrong = episode("dance");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("unknown command 'dance'"), std::string::npos);
    const CommandRun noScript = episode("run --trace x.jsonl");
    EXPECT_EQ(noScript.status, 2);
    EXPECT_NE(noScript.err.find("run needs --script FILE"), std::string::npos);
}

TEST_F(EpisodeCommandTest, AWrongScriptNamesFileLineAndReasonAndRunsNothing) {
    const fs::path trace = work_ / "trace.jsonl";
    const CommandRun run = script("wrong_script.script", trace);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("wrong_script.script:3: bad number 'middle' for Y"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(trace)) << "nothing is run, not even the trace opened";
}

TEST_F(EpisodeCommandTest, AnUntilThatTimesOutNamesItsLine) {
    const fs::path trace = work_ / "trace.jsonl";
    const CommandRun run = script("until_times_out.script", trace);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("until_times_out.script:4: `until screen 6 timeout 5` timed out after 5 s"),
              std::string::npos)
        << run.err;
    const std::vector<Record> records = readTrace(trace);
    ASSERT_FALSE(records.empty());
    // The trace is still readable after a failed run, and it stops at screen 2: the screen 6 that
    // the script waited for was never reached.
    EXPECT_EQ(screensOf(records), (std::vector<int>{1, 2}));
}

TEST_F(EpisodeCommandTest, TheChildTapsPlayAndTheIntroLeadsToTheFirstStep) {
    const fs::path trace = work_ / "trace.jsonl";
    const CommandRun run = script("splash_to_first_step.script", trace);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Record> records = readTrace(trace);
    EXPECT_EQ(screensOf(records), (std::vector<int>{1, 2, 3, 6}));
    // Every record has the common fields, in time order.
    double last = 0.0;
    for (const Record& r : records) {
        ASSERT_FALSE(r.get("f").empty());
        ASSERT_FALSE(r.get("kind").empty());
        // Equal times are allowed, since several records may be written at the same moment; only a
        // step backwards fails.
        EXPECT_GE(r.t(), last);
        last = r.t();
    }
}

TEST_F(EpisodeCommandTest, ABackgroundDuringTheIntroPausesItsClipAndStoresTheScreen) {
    const fs::path trace = work_ / "trace.jsonl";
    const CommandRun run = script("background_during_intro.script", trace);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Record> records = readTrace(trace);
    // Negative times mean "not seen yet", as real trace times start at 0 or later. The resume and
    // the first step keep their first sighting through the `< 0.0` guards, while `introAt` follows
    // the latest record of screen 3.
    double introAt = -1.0;
    bool paused = false;
    bool storedIntro = false;
    double resumedAt = -1.0;
    double firstStepAt = -1.0;
    for (const Record& r : records) {
        if (r.get("kind") == "\"screen\"" && r.get("screen") == "3") {
            introAt = r.t();
        }
        if (r.get("kind") == "\"screen\"" && r.get("screen") == "6" && firstStepAt < 0.0) {
            firstStepAt = r.t();
        }
        if (r.get("method") == "\"resumeVideo\"" && resumedAt < 0.0) {
            resumedAt = r.t();
        }
        // The script backgrounds one second into the intro.
        if (introAt >= 0.0 && r.t() >= introAt + 0.9 && r.t() <= introAt + 1.1) {
            paused = paused || (r.get("method") == "\"pauseVideo\"");
            storedIntro = storedIntro || (r.get("key") == "\"currentScreen_2\"" && r.get("value") == "\"3\"");
        }
    }
    ASSERT_GE(introAt, 0.0);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(storedIntro);
    // Five seconds in the background, then the clip goes on from where it was.
    EXPECT_NEAR(resumedAt, introAt + 6.0, 0.1);
    // The script may end before the first step is reached, so its absence is no failure; only a
    // first step that comes before the resume is.
    if (firstStepAt >= 0.0) {
        EXPECT_GT(firstStepAt, resumedAt) << "the intro's clip must not run on in the background";
    }
}

TEST_F(EpisodeCommandTest, AfterAProcessDeathTheStoreBringsTheHomeScreenBack) {
    const fs::path trace = work_ / "trace.jsonl";
    const CommandRun run = script("process_death.script", trace);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Record> records = readTrace(trace);
    EXPECT_EQ(screensOf(records), (std::vector<int>{1, 2, 2})) << "no splash after the relaunch";
    bool storedHome = false;
    for (const Record& r : records) {
        storedHome = storedHome || (r.get("key") == "\"currentScreen_2\"" && r.get("value") == "\"2\"");
    }
    EXPECT_TRUE(storedHome);
}

bool isCall(const Record& r, const char* method) {
    return r.get("method") == "\"" + std::string(method) + "\"";
}

// Compares the end of the raw argument list, so the time must be the last argument. The comma in
// front keeps longer numbers out: `[7,123000]` matches `123000`, but `[7,1123000]` does not.
bool seeksTo(const Record& r, const std::string& milliseconds) {
    const std::string args = r.get("args");
    const std::string end = "," + milliseconds + "]";
    return isCall(r, "seekVideoTo") && args.size() > end.size() &&
           args.compare(args.size() - end.size(), end.size(), end) == 0;
}

TEST_F(EpisodeCommandTest, AThumbnailTappedOnThePlayheadStartsItsStepAtItsStartTime) {
    const fs::path trace = work_ / "trace.jsonl";
    const CommandRun run = script("playhead_jump.script", trace);
    ASSERT_EQ(run.status, 0) << run.err;
    double created = -1.0;
    double sought = -1.0;
    double deleted = -1.0;
    for (const Record& r : readTrace(trace)) {
        if (r.get("kind") == "\"activity\"" && r.get("class") == "\"Activity5_1\"") {
            EXPECT_EQ(r.get("flow"), "5");
            EXPECT_EQ(r.get("thumb"), "5");
            (r.get("op") == "\"create\"" ? created : deleted) = r.t();
        }
        if (created >= 0.0 && sought < 0.0 && seeksTo(r, "123000")) {
            sought = r.t();
        }
    }
    ASSERT_GE(created, 0.0);
    EXPECT_GE(sought, created);
    // The step ends when its clip does, and the flow moves on past it.
    EXPECT_GT(deleted, sought);
}

TEST_F(EpisodeCommandTest, ALeadInInterruptedByTheBackgroundComesBackAtItsStartTimePaused) {
    const fs::path trace = work_ / "trace.jsonl";
    const CommandRun run = script("background_during_lead_in.script", trace);
    ASSERT_EQ(run.status, 0) << run.err;
    double created = -1.0;
    double paused = -1.0;
    double sought = -1.0;
    double pausedAgain = -1.0;
    // Pulling the bar down pauses the first step's lead-in before the jump;
    // what counts starts with the step the thumbnail opens.
    for (const Record& r : readTrace(trace)) {
        // The chain steps through create, pause, seek and second pause, and one record can advance
        // it by one stage at most. Each later stage waits for the one before it, so the same pause
        // cannot serve as both the first and the second.
        if (r.get("kind") == "\"activity\"" && r.get("op") == "\"create\"" &&
            r.get("class") == "\"Activity5_1\"") {
            created = r.t();
        } else if (created >= 0.0 && paused < 0.0 && isCall(r, "pauseVideo")) {
            paused = r.t();
        } else if (paused >= 0.0 && sought < 0.0 && seeksTo(r, "123000")) {
            sought = r.t();
        } else if (sought >= 0.0 && pausedAgain < 0.0 && isCall(r, "pauseVideo")) {
            pausedAgain = r.t();
        }
    }
    // A stage that never came stays at -1 and fails here without a check of its own: with neither
    // create nor pause, -1 is compared with 1.0, well outside the 0.1 allowed.
    EXPECT_NEAR(paused, created + 2.0, 0.1) << "paused as the app went to the background";
    // Ten seconds away, then the restore after the foreground.
    EXPECT_GT(sought, paused + 10.0);
    EXPECT_GE(pausedAgain, sought) << "left paused under the playhead";
}

TEST_F(EpisodeCommandTest, TheSameScriptWritesTheSameTrace) {
    const CommandRun first = script("background_during_intro.script", work_ / "first.jsonl");
    const CommandRun second = script("background_during_intro.script", work_ / "second.jsonl");
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    const std::string a = readFile(work_ / "first.jsonl");
    // Two empty traces would compare equal, so the first must hold something before the comparison
    // means anything.
    EXPECT_GT(a.size(), 0u);
    EXPECT_EQ(a, readFile(work_ / "second.jsonl"));
}

// The demo plays the steps in flow order; it stops with 3 at the first step
// the factory does not build, and comes home after the closing clip when it
// builds them all. Answers the demo's trace.
fs::path checkDemo(const CommandRun& run, const fs::path& out, bool completePack) {
    // Works out the expected list from the factory linked into this test, not from a fixed list,
    // so adding a step to the app needs no change here. It holds only while the test and the
    // binary are built with the same set of steps.
    KRV_QMTZ_ActivityFactory factory;
    std::vector<std::string> played;
    int firstMissing = 0;
    for (int flow = EpisodeTable::FIRST_FLOW; flow != EpisodeTable::END_OF_EPISODE;
         flow = EpisodeTable::stepForFlow(flow)->nextFlow) {
        CActivity* activity = factory.getActivity(flow);
        if (activity == nullptr) {
            firstMissing = flow;
            break;
        }
        // The activity is created only to learn whether the factory can build it, so the reference
        // is given back at once.
        activity->release();
        played.push_back(EpisodeTable::classNameForFlow(flow));
    }
    // Matches a progress line such as `[3/30]  Activity3  x  won in 1:05  episode time 4:10`,
    // capturing 3, 30 and `Activity3`. Other lines of the demo's output do not match and are
    // passed over.
    const std::regex progress(
        R"(^\[(\d+)/(\d+)\]\s+(\S+)\s+\S+\s+(won|done) in \d+:\d\d\s+episode time \d+:\d\d)");
    std::vector<std::string> seen;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, progress)) {
            // Checked before the name is added, so the numbers must run 1, 2, 3 without a gap or a
            // repeat. The total stays 30 however many steps are built.
            EXPECT_EQ(std::stoi(m[1]), static_cast<int>(seen.size()) + 1);
            EXPECT_EQ(m[2], "30");
            seen.push_back(m[3]);
        }
    }
    EXPECT_EQ(seen, played);
    const fs::path trace = out / "demo-trace.jsonl";
    EXPECT_NE(run.out.find("trace: " + trace.string()), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(trace));
    EXPECT_NE(run.out.find("what the child did"), std::string::npos) << "the summary table";
    if (firstMissing != 0) {
        EXPECT_EQ(run.status, 3) << run.out;
        EXPECT_NE(run.out.find("flow step " + std::to_string(firstMissing) + " (" +
                               EpisodeTable::classNameForFlow(firstMissing) + ") is not built into this app"),
                  std::string::npos)
            << run.out;
    } else {
        EXPECT_NE(run.out.find("home after ActivityOutro"), std::string::npos) << run.out;
        // On the fixture pack the final status is left open, because missing pictures may change
        // it even when all the steps were played.
        if (completePack) {
            EXPECT_EQ(run.status, 0) << run.out;
        }
    }
    return trace;
}

TEST_F(EpisodeCommandTest, TheDemoPlaysTheBuiltStepsInFlowOrder) {
    const fs::path out = work_ / "demo";
    const CommandRun run = episode("demo --assets '" + pack_.string() + "' --out '" + out.string() + "'");
    const fs::path trace = checkDemo(run, out, completePack_);
    if (completePack_) {
        EXPECT_EQ(readFile(trace).find("\"kind\":\"missing\""), std::string::npos);
    }
}

// The manifest, the generator and the checker agree: on the generated pack
// the checker finds nothing missing and the demo asks for nothing that is
// not there.
TEST_F(EpisodeCommandTest, OnTheGeneratedPackNothingIsMissing) {
#ifndef E2E_GENERATOR
    GTEST_SKIP() << "this build has no pack generator";
#else
    const fs::path pack = E2E_GENERATED_PACK;
    const std::string generate = std::string("'") + E2E_GENERATOR + "' --out '" + pack.string() + "' >'" +
                                 (work_ / "generator.txt").string() + "' 2>&1 </dev/null";
    const int raw = std::system(generate.c_str());
    // Without a finished pack the later checks would only repeat the same failure, so the test
    // stops here and shows the generator's own output, in which both streams are joined.
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << readFile(work_ / "generator.txt");

    const CommandRun check = episode("check-assets '" + pack.string() + "'");
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("nothing missing"), std::string::npos) << check.out;

    const fs::path out = work_ / "demo";
    const CommandRun run = episode("demo --assets '" + pack.string() + "' --out '" + out.string() + "'");
    const fs::path trace = checkDemo(run, out, true);
    std::istringstream lines(readFile(trace));
    // Goes line by line so that a failure prints the one record that was missing, not the whole
    // trace.
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("\"kind\":\"missing\""), std::string::npos) << line;
    }
#endif
}

// Every step that exists and has a thumbnail, opened from the playhead by
// the child's touches, starts at its start time and plays until the next
// step starts.
TEST_F(EpisodeCommandTest, EachBuiltStepPlaysAloneFromItsThumbnail) {
    KRV_QMTZ_ActivityFactory factory;
    int tried = 0;
    for (int thumbnail = 1; thumbnail <= EpisodeTable::THUMBNAIL_COUNT; ++thumbnail) {
        CActivity* activity = factory.getActivityFromPlayHead(thumbnail);
        if (activity == nullptr) {
            continue;
        }
        activity->release();
        // Counts the steps really tried. If the factory built none, the loop would skip every
        // thumbnail and pass without testing anything; the check after the loop catches that.
        ++tried;
        const EpisodeStep* step = EpisodeTable::stepForPlayhead(thumbnail);
        SCOPED_TRACE(step->className);
        const fs::path out = work_ / ("thumbnail" + std::to_string(thumbnail));
        const CommandRun run = episode("demo --thumbnail " + std::to_string(thumbnail) + " --assets '" +
                                       pack_.string() + "' --out '" + out.string() + "'");
        EXPECT_NE(run.out.find("thumbnail " + std::to_string(thumbnail) + " (" + step->className +
                               ") played to its end"),
                  std::string::npos)
            << run.out;
        // Status 1 is accepted on the fixture pack only; with a complete pack the run must end
        // with 0.
        EXPECT_TRUE(run.status == 0 || (!completePack_ && run.status == 1)) << run.status << "\n" << run.out;
        bool created = false;
        bool sought = false;
        std::string thumb;
        // The start time in whole milliseconds, as the host is asked for it:
        // 52.1 s may come out as 52099 or 52100.
        const double startMs = static_cast<double>(step->startTime) * 1000.0;
        // The last step of the class is the one the jump opened: the step
        // the jump is made from may be of the same class (thumbnails 1, 2).
        for (const Record& r : readTrace(out / "demo-trace.jsonl")) {
            if (r.get("kind") == "\"activity\"" && r.get("op") == "\"create\"" &&
                r.get("class") == "\"" + std::string(step->className) + "\"") {
                created = true;
                // Each new `create` of the class starts the search again, so a seek made for the
                // earlier step cannot count for the one the jump opened.
                sought = false;
                thumb = r.get("thumb");
            }
            if (created && r.get("method") == "\"seekVideoTo\"") {
                const std::string args = r.get("args");
                const std::size_t comma = args.rfind(',');
                // Reads the number after the last comma; `atof` stops at the closing bracket, so
                // `[7,52099]` gives 52099. As a float, 52.1 s comes to about 52099.998 ms, so both
                // 52099 and 52100 lie within the 1.0 allowed.
                const double ms = comma == std::string::npos ? -1.0 : std::atof(args.c_str() + comma + 1);
                sought = sought || (step->startTime > 0.0f && std::abs(ms - startMs) <= 1.0);
            }
        }
        EXPECT_TRUE(created);
        EXPECT_EQ(thumb, std::to_string(thumbnail));
        // For a step that starts at 0 no seek is counted, so both sides are false. For a later
        // start the matching seek is required.
        EXPECT_EQ(sought, step->startTime > 0.0f) << "the lead-in starts at " << step->startTime << " s";
    }
    EXPECT_GT(tried, 0) << "no step with a thumbnail is built";
}

// The limit bounds every command, refuses what is not a number of seconds
// and caps what is too large.
TEST_F(EpisodeCommandTest, TheLimitIsCheckedAndBoundsEveryCommand) {
    const fs::path file = work_ / "long.script";
    // The stream is a temporary, closed at the end of the statement, so the script is complete on
    // disk before the command opens it. The drag is far longer than the limit, so only the limit
    // can end it.
    std::ofstream(file) << "launch\ndrag 100 100 200 200 10000000\n";
    const fs::path trace = work_ / "trace.jsonl";
    const std::string base = "run --script '" + file.string() + "' --assets '" + pack_.string() +
                             "' --trace '" + trace.string() + "'";
    const CommandRun bounded = episode(base + " --limit 10");
    EXPECT_EQ(bounded.status, 1);
    EXPECT_NE(
        bounded.err.find(
            "long.script:2: `drag 100 100 200 200 10000000` stopped: the run reached its limit of 0:10"),
        std::string::npos)
        << bounded.err;
    const std::vector<Record> records = readTrace(trace);
    ASSERT_FALSE(records.empty());
    // Ten seconds and at most 600 for `f` make 60 a second: the run may not go past its limit,
    // even in the middle of one long command.
    EXPECT_LE(std::stoll(records.back().get("f")), 600);

    // `inf`, `nan` and `-infinity` are spellings that C number parsing accepts, so a check for "is
    // it a number" alone would let them through. `0` is finite but not above 0, and `ten` is no
    // number at all.
    for (const char* limit : {"inf", "nan", "-infinity", "0", "ten"}) {
        SCOPED_TRACE(limit);
        const CommandRun refused = episode(base + " --limit " + limit);
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find("--limit needs a finite number of seconds above 0"), std::string::npos)
            << refused.err;
    }
    std::ofstream(file) << "launch\nwait 1\n";
    // 1e20 is finite and above 0, so it is lowered to the longest limit instead of refused. The
    // run still succeeds and says so on the error stream.
    const CommandRun capped = episode(base + " --limit 1e20");
    EXPECT_EQ(capped.status, 0) << capped.err;
    EXPECT_NE(capped.err.find("above the longest limit, 604800 s"), std::string::npos) << capped.err;
}

TEST_F(EpisodeCommandTest, APictureThatCannotBeWrittenEndsTheRunWithStatusFour) {
    const fs::path file = work_ / "shot.script";
    // The picture's directory does not exist, as the work directory was emptied in `SetUp`. `shot`
    // is the third line of the script, which is the line the error must name.
    std::ofstream(file) << "launch\nwait 1\nshot " << (work_ / "no-such-dir" / "x.png").string()
                        << "\nwait 1\n";
    const CommandRun run = episode("run --script '" + file.string() + "' --assets '" + pack_.string() + "'");
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.err.find("shot.script:3: `shot "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no picture was made"), std::string::npos) << run.err;
    const CommandRun help = episode("run --help");
    for (const char* part : {"4 a picture could not be made", "shot FILE.png", "`finger N`"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
}

TEST_F(EpisodeCommandTest, CustomEventsOfTheHostsNotificationsAreTraced) {
    const fs::path trace = work_ / "trace.jsonl";
    const CommandRun run = script("custom_events.script", trace);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> events;
    for (const Record& r : readTrace(trace)) {
        if (r.get("kind") == "\"event\"") {
            events.push_back(r.get("name") + " " + r.get("data"));
        }
    }
    const auto has = [&events](const std::string& name) {
        // `rfind` from position 0 is a test for a prefix. The closing quote and the space belong
        // to it, so `exit_Game` does not match an event whose name merely begins that way.
        return std::any_of(events.begin(), events.end(),
                           [&name](const std::string& e) { return e.rfind("\"" + name + "\" ", 0) == 0; });
    };
    EXPECT_TRUE(has("playHead_event")) << ::testing::PrintToString(events);
    EXPECT_TRUE(has("exit_Game")) << ::testing::PrintToString(events);
}

// Left paused under the playhead after a background, the lead-in goes on
// once the scripted child taps the playhead's resume.
TEST_F(EpisodeCommandTest, TheChildResumesALeadInPausedByTheBackground) {
    const fs::path trace = work_ / "trace.jsonl";
    const CommandRun run = script("resume_after_background.script", trace);
    ASSERT_EQ(run.status, 0) << run.err;
    bool created = false;
    for (const Record& r : readTrace(trace)) {
        // A record of `Activity5_2` with any operation will do: its appearance is the sign that
        // the paused lead-in went on and the flow moved past it.
        created = created || (r.get("kind") == "\"activity\"" && r.get("class") == "\"Activity5_2\"");
    }
    EXPECT_TRUE(created);
}

// Played twice in one process, the episode leaves nothing of its steps in
// the caches that anything still holds, and nothing more the second time.
TEST_F(EpisodeCommandTest, AfterEachReturnHomeTheCachesHoldTheHomeScreenAndThePlayhead) {
    if (!completePack_) {
        GTEST_SKIP() << "the fixture pack lacks most pictures; the episode cannot come home on it";
    }
    const CommandRun run = episode("demo --episodes 2 --assets '" + pack_.string() + "' --out '" +
                                   (work_ / "demo").string() + "'");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::vector<std::string> census;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const std::string mark = " home: the texture cache holds ";
        if (const std::size_t at = line.find(mark); at != std::string::npos) {
            // Keeps only the text after the mark. What stands before it may differ between the two
            // episodes and would spoil the comparison of their lines below.
            census.push_back(line.substr(at + mark.size()));
        }
    }
    // Fatal on purpose: `census[0]` and `census[1]` are read further down and exist only if both
    // returns home were reported.
    ASSERT_EQ(census.size(), 2u) << run.out;
    for (const std::string& line : census) {
        EXPECT_NE(line.find("all the home screen's and the playhead's"), std::string::npos) << line;
        EXPECT_EQ(line.find("sprite frame"), std::string::npos) << line;
    }
    EXPECT_EQ(census[0], census[1]) << "the second episode keeps what the first kept, and no more";
    EXPECT_NE(run.out.find("home after ActivityOutro 2 of 2 times, nothing missing"), std::string::npos)
        << run.out;
}

// A demo whose first picture cannot be written stops there with status 4,
// naming the picture (a directory stands where the file would go).
TEST_F(EpisodeCommandTest, ADemoPictureThatCannotBeMadeEndsItWithStatusFour) {
    const fs::path out = work_ / "demo";
    // Also creates `out` itself. A file cannot be opened for writing where a directory has its
    // name, so the first picture fails without any change of permissions.
    fs::create_directories(out / "01-splash.png");
    const CommandRun run =
        episode("demo --shots --assets '" + pack_.string() + "' --out '" + out.string() + "'");
    EXPECT_EQ(run.status, 4) << run.out << run.err;
    EXPECT_NE(run.out.find("the picture of splash could not be"), std::string::npos) << run.out;
    // The contact sheet is not reported once a picture has failed, which shows that the demo
    // stopped there.
    EXPECT_EQ(run.out.find("contact sheet:"), std::string::npos) << run.out;
    const CommandRun help = episode("demo --help");
    for (const char* part : {"--shots", "DIR/episode.png", "4 a picture could not be made", "--episodes N"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
}

}  // namespace
