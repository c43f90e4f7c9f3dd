// `bench_report`: measures the episode and the engine on this machine and
// writes the performance report (REPORT.md) and its frame-cost chart
// (frame-cost.png): every figure beside its target, with the ratio and a
// met / missed mark. `make bench` runs it on the release build.
//
// Options (each has the build's default): --pack DIR, --episode EXE,
// --bench-dir DIR (the *_bench executables), --out DIR (where REPORT.md and
// frame-cost.png go), --work DIR (scratch: traces, shots; the timeline goes
// beside the bench executables),
// --clip-seconds S (how much of each screen and lead-in the drawn run draws;
// 0: every frame).
#include "bench/report/DemoProcess.h"
#include "bench/report/EpisodeMeasure.h"
#include "bench/report/FrameCostPlot.h"
#include "bench/report/GlReference.h"
#include "bench/report/KnownCauses.h"
#include "bench/report/ReportTable.h"
#include "bench/report/ScalingTable.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sched.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Table = ReportTable;

// One size for the reference loop, the episode runs and the launch, so that the drawn frames can
// be expressed as multiples of the loop's cost. Several sentences and headings of the report spell
// 1280 x 720 out as text, so a change here has to be carried into them as well.
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
// Limits ending in _US are in microseconds, like the samples they are compared with; ms() converts
// them only for printing. The sentences passed to missed() in main repeat these limits in words
// (this one as "0.1 ms"), so a new value needs its sentence changed too.
constexpr double HEADLESS_P99_US = 100.0;
constexpr double CPU_SIDE_P99_US = 250.0;
// The drawn limits are multiples of the reference loop's p50, not fixed times, so they move with
// the speed of the rasteriser. With a loop p50 of 4 ms, a part's p99 may reach 6 ms and its
// slowest frame 8 ms.
constexpr double DRAWN_P99_TIMES_LOOP = 1.5;
constexpr double DRAWN_MAX_TIMES_LOOP = 2.0;
constexpr double SWITCH_US = 5000.0;
constexpr double LAUNCH_US = 100000.0;
// A floor where the other limits are ceilings: episode seconds played per second of wall time, so
// a larger figure is better. Its comparison passes true to Table::meets for that reason.
constexpr double REAL_TIME_FLOOR = 2000.0;
constexpr double RSS_LESS_TEXTURES_MB = 150.0;
constexpr double GROWTH_MB = 2.0;
// Applies to the benchmark's figure at 1,000 items, as the time of a whole iteration and not per
// item.
constexpr double TOUCH_AFTER_CHANGE_US = 20.0;
// Per-item cost at 100,000 within this factor of 1,000's counts as flat
// (a cost growing with the square would be 100 times).
constexpr double FLAT_GROWTH = 2.0;
// The loop runs this many frames both before and after the episode. At 300 samples the p99 rests
// on roughly the three slowest frames, so far fewer would make it little more than the maximum.
constexpr int LOOP_FRAMES = 300;
// Serves both as the --episodes value given to the child and as the number of return-home readings
// that must come back before the growth target can be met.
constexpr int EPISODES_FOR_GROWTH = 20;

// The defaults are macros set by the build, so a plain run needs no arguments. The work directory
// default is derived from the build's bench directory, not from benchDir, so --bench-dir alone
// doesn't move it.
struct Options {
    std::string pack = EPISODE_PACK_DIR;
    std::string episode = EPISODE_COMMAND;
    std::string benchDir = EPISODE_BENCH_BINARY_DIR;
    std::string out = EPISODE_REPORT_DIR;
    std::string work = std::string(EPISODE_BENCH_BINARY_DIR) + "/report-work";
    // A screen or lead-in is drawn for its first this many seconds; 0 draws
    // every frame of the episode (tens of minutes on a busy software rasteriser).
    double clipSeconds = 5.0;
};

// Takes microseconds, the unit of the frame samples: 16667 gives "16.67" with the default two
// digits.
std::string ms(double us, int digits = 2) { return Table::number(us / 1000.0, digits); }
std::string us1(double us) { return Table::number(us, 1); }
// Megabytes here are binary, 1,048,576 bytes, the same divisor the memory targets use further
// down.
std::string mb(double bytes, int digits = 1) { return Table::number(bytes / (1024.0 * 1024.0), digits); }

// Copies the stream's buffer to its end without asking for the size first, which matters for files
// under /proc, whose reported size is 0. A file that can't be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks for a line that begins with the key and returns what follows its colon, skipping the colon
// and the one space after it: "model name : X" gives "X". A matching line without a colon is
// returned whole, and "unknown" stands in when no line matches, as on processors whose cpuinfo has
// no such key.
std::string firstLineWith(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) {
            const std::size_t colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    }
    return "unknown";
}

// Uses gmtime so that the UTC in the format is true whatever time zone the machine is set to.
std::string now() {
    const std::time_t t = std::time(nullptr);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", std::gmtime(&t));
    return text;
}

std::string loadAverage() {
    std::string text = readFile("/proc/loadavg");
    return text.substr(0, text.find(' ', text.find(' ', text.find(' ') + 1) + 1));
}

// Counts the CPUs in this process's affinity mask, which taskset or a container's CPU set can make
// smaller than the machine's count. The hardware count is only the fallback for when the mask
// can't be read.
int cpusAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0
               ? CPU_COUNT(&set)
               : static_cast<int>(std::thread::hardware_concurrency());
}

// Reported beside the drawn figures because llvmpipe rasterises on the CPU, so its thread count
// bears directly on how long the wait for a frame takes.
std::string rasteriserThreads() {
    const char* set = std::getenv("LP_NUM_THREADS");
    if (set != nullptr) {
        return std::string("LP_NUM_THREADS=") + set;
    }
    return "LP_NUM_THREADS unset: llvmpipe takes one thread per CPU (" + std::to_string(cpusAvailable()) +
           ")";
}

// Returns what the command writes to standard output. The exit status is dropped, and a command
// that can't be started gives an empty string, so a caller sees a failed command as missing or
// partial output.
std::string runCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    // A short read is still appended; only a read of zero bytes, at the end of the output or on an
    // error, ends the loop. The byte count is passed to append because the buffer isn't
    // terminated.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, got);
    }
    pclose(pipe);
    return out;
}

// Decides which parts are held to the frame targets. The others still get their row of figures,
// with "-" and "(screen)" where the target and mark would be, and can't add to the missed list.
bool isActivity(const std::string& part) { return part.rfind("Activity", 0) == 0; }

}  // namespace

// Measures first and writes afterwards: reference loop, headless runs, drawn run, loop again,
// launch, child processes and micro-benchmarks, then the report text and chart from the collected
// figures. Keeping this order matters, since composing text between measurements would add load of
// its own. Returns 2 for an unknown option and 1 when an output file can't be written; missed
// targets are reported but still return 0.
int main(int argc, char** argv) {
    Options options;
    // Options come as name and value pairs, hence the step of two and the bound that guarantees
    // argv[i + 1] is a real argument.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--pack") {
            options.pack = value;
        } else if (name == "--episode") {
            options.episode = value;
        } else if (name == "--bench-dir") {
            options.benchDir = value;
        } else if (name == "--out") {
            options.out = value;
        } else if (name == "--work") {
            options.work = value;
        } else if (name == "--clip-seconds") {
            // Text that isn't a number parses as 0, which has the meaning of drawing every frame.
            options.clipSeconds = std::strtod(value.c_str(), nullptr);
        } else {
            std::fprintf(
                stderr,
                "bench_report: unknown option %s (options: --pack --episode --bench-dir --out --work --clip-seconds)\n",
                name.c_str());
            return 2;
        }
    }
    // A steady clock, so an adjustment of the system time during a run of several minutes can't
    // distort the reported duration.
    const auto began = std::chrono::steady_clock::now();
    // Shared by the filesystem calls below. Their error_code forms don't throw on a filesystem
    // error, so a directory that already exists or a file that isn't there to remove doesn't end a
    // long run.
    std::error_code ec;
    fs::create_directories(options.work, ec);
    // Read before any measuring starts, so it shows the load other work put on the machine; the
    // reading for "after" is taken while the machine table is built.
    const std::string loadBefore = loadAverage();
    std::printf("bench_report: measuring (a few minutes)\n");
    std::fflush(stdout);

    // Each missed target with the parts that miss it, in the report's order.
    std::vector<std::pair<std::string, std::vector<std::string>>> misses;
    // Groups misses by the target's sentence: the first miss creates the entry and later ones
    // append their part to it. The sentence is the key, so calls for the same target must use
    // identical text. A vector with a linear search keeps the order of first appearance, which a
    // map would replace with alphabetical order.
    const auto missed = [&](const std::string& target, const std::string& part) {
        for (auto& [name, parts] : misses) {
            if (name == target) {
                parts.push_back(part);
                return;
            }
        }
        misses.push_back({target, {part}});
    };

    // --- the reference loop, before and after the episode -----------------
    GlReference reference;
    std::string glError;
    // False when no context can be made. The run then goes on with the headless figures, the child
    // processes and the benchmarks, and the tables that need drawing are left out.
    const bool haveGl = reference.open(WIDTH, HEIGHT, glError);
    std::string renderer = "none";
    FrameSamples loopBefore;
    if (haveGl) {
        // glGetString answers only with a current context, so it stays inside this branch. The
        // casts are needed because GL returns unsigned characters.
        renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        renderer += " / ";
        renderer += reinterpret_cast<const char*>(glGetString(GL_VERSION));
        loopBefore = reference.fillLoop(LOOP_FRAMES);
    }
    std::printf("  reference loop done\n");
    std::fflush(stdout);

    // --- the episode ----------------------------------------------------------
    EpisodeMeasure measure(options.pack);
    // The same headless episode is run twice, with no reference context and no trace file. Later
    // tables take the smaller of the two times for a switch, a loading stage and the whole
    // episode, because one preemption would otherwise decide a figure that has a single sample.
    // The per-activity percentiles come from this first run alone.
    EpisodeFigures headless = measure.run(false, WIDTH, HEIGHT, nullptr, "");
    const EpisodeFigures headlessAgain = measure.run(false, WIDTH, HEIGHT, nullptr, "");
    const std::string tracePath = options.work + "/episode-trace.jsonl";
    // Tracing gets a run of its own because writing the file takes time that would end up in the
    // headless figures. Only its wall time and frame count are used, to work out what the trace
    // costs.
    const EpisodeFigures traced = measure.run(false, WIDTH, HEIGHT, nullptr, tracePath);
    std::printf("  headless runs done\n");
    std::fflush(stdout);
    // Without GL this keeps its empty lists and maps, so the lookups below find no drawn
    // counterpart and print "-".
    EpisodeFigures drawn;
    if (haveGl) {
        drawn = measure.run(true, WIDTH, HEIGHT, &reference, "", options.clipSeconds);
    }
    std::printf("  drawn run done\n");
    std::fflush(stdout);
    // Shows beside the first loop whether the machine's speed shifted while the episode ran. It is
    // for comparison only: the drawn limits are taken from the loop before the episode.
    const FrameSamples loopAfter = haveGl ? reference.fillLoop(LOOP_FRAMES) : FrameSamples();
    const EpisodeMeasure::Launch launch = measure.launchToHome(WIDTH, HEIGHT);

    // --- the demo as a child process ------------------------------------------
    const std::string shots = options.work + "/shots";
    // Clears the shots of an earlier run, so the directory holds only what the next child writes.
    fs::remove_all(shots, ec);
    // The demo runs as a separate process so that its peak resident memory is its own. This
    // process also holds the reference context, the collected figures and memory kept from earlier
    // runs, which would blur a figure held to a target.
    const DemoProcess::Result shotDemo =
        DemoProcess::run({options.episode, "demo", "--assets", options.pack, "--out", shots, "--shots"});
    // Gives the peak memory of a single episode, printed beside the peak of the long run; no
    // target depends on it.
    const DemoProcess::Result oneDemo =
        DemoProcess::run({options.episode, "demo", "--assets", options.pack, "--out",
                          options.work + "/demo-1", "--episodes", "1"});
    // Runs the episodes one after another inside one process, so memory that isn't given back
    // between them shows as a rise from the first return home to the last.
    const DemoProcess::Result manyDemo =
        DemoProcess::run({options.episode, "demo", "--assets", options.pack, "--out",
                          options.work + "/demo-20", "--episodes", std::to_string(EPISODES_FOR_GROWTH)});
    const std::string timelinePath = options.benchDir + "/episode-timeline.json";
    // The old timeline has to go first: the check near the end looks at the file's contents, and a
    // leftover from an earlier run would pass for a new one.
    fs::remove(timelinePath, ec);
    const DemoProcess::Result timelineDemo =
        DemoProcess::run({options.episode, "demo", "--assets", options.pack, "--out",
                          options.work + "/demo-timeline", "--timeline", timelinePath});
    std::printf("  demo processes done\n");
    std::fflush(stdout);

    // --- the engine's micro-benchmarks ----------------------------------------
    ScalingTable scaling;
    std::vector<std::string> benches;
    // With the error_code form an unreadable directory behaves like an empty one: no benchmark is
    // found and the report says so in place of the table.
    for (const auto& entry : fs::directory_iterator(options.benchDir, ec)) {
        const std::string name = entry.path().filename().string();
        // The size test comes first so that size() - 6 can't wrap below zero, and it also rules
        // out a file called just "_bench". For a nine-letter name such as "Foo_bench" the
        // comparison starts at index 3.
        if (entry.is_regular_file() && name.size() > 6 && name.compare(name.size() - 6, 6, "_bench") == 0 &&
            name != "EpisodeFramesBench_bench") {
            benches.push_back(entry.path().string());
        }
    }
    // Directory iteration has no defined order; sorting keeps the rows in the same order from one
    // report to the next.
    std::sort(benches.begin(), benches.end());
    for (const std::string& bench : benches) {
        // The quotes keep the shell from splitting a path with spaces and from interpreting the
        // filter's bars and parentheses. The filter wants a size as a whole component of the case
        // name, so "/1000" and "/1000/8" match while "/100" and "/10001" don't. Standard error is
        // discarded because Google Benchmark writes its context lines there in CSV mode.
        const std::string csv = runCommand("'" + bench +
                                           "' --benchmark_format=csv --benchmark_min_time=0.2"
                                           " '--benchmark_filter=/(1000|10000|100000)(/|$)' 2>/dev/null");
        scaling.addCsv(fs::path(bench).filename().string(), csv);
    }
    std::printf("  micro-benchmarks done\n");
    std::fflush(stdout);
    // Taken here because the number goes into the report itself: it covers the measuring but not
    // the composing and writing that follow.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    // ============================ the report ===================================
    const double loopCost = loopBefore.p50();
    std::string text;
    text += "# Performance report\n\n";
    text +=
        "Written by `make bench` (bench/report). Every figure is measured in this run; each table gives its "
        "target, the ratio figure / target and a met / missed mark. Times are wall-clock on a machine shared "
        "with other work, so the load is given.\n\n";
    // Empty headings, since each row carries its own label in the first column.
    Table machine({"", ""});
    machine.addRow({"CPU", firstLineWith(readFile("/proc/cpuinfo"), "model name")});
    machine.addRow({"cores", std::to_string(std::thread::hardware_concurrency()) + " (" +
                                 std::to_string(cpusAvailable()) + " available to this process)"});
    machine.addRow({"rasteriser threads", rasteriserThreads()});
    machine.addRow({"GL", renderer});
    machine.addRow({"load average (1, 5 min) before / after", loadBefore + " / " + loadAverage()});
    machine.addRow({"date", now()});
    machine.addRow({"build", std::string(EPISODE_BUILD_TYPE) + ", " + EPISODE_COMPILER});
    machine.addRow({"frame size drawn", std::to_string(WIDTH) + " x " + std::to_string(HEIGHT)});
    machine.addRow({"this run took", Table::number(seconds, 0) + " s"});
    text += machine.markdown() + "\n";
    if (!haveGl) {
        text += "**No GL context could be made** (" + glError + "): nothing drawn is reported.\n\n";
    }
    // Gives one summary line per run. A status of 0 reads as "came home", any other is printed as
    // a number, and the failure text is added in brackets only when there is one.
    const auto statusLine = [](const EpisodeFigures& run, const char* what) {
        return std::string(what) + ": " +
               (run.status == 0 ? "came home" : "status " + std::to_string(run.status)) +
               (run.failure.empty() ? "" : " (" + run.failure + ")") + "; " + run.verdict;
    };
    text += "- " + statusLine(headless, "headless episode") + "\n";
    text += "- " + statusLine(drawn, "drawn episode") + "\n\n";

    // --- reference -----------------------------------------------------------------
    text += "## The reference: a bare GLES 2 loop\n\n";
    text +=
        "One full-screen textured, blended quad of 1280 x 720 per frame, cleared and waited for (glFinish), in "
        "its own surfaceless EGL context (the kind the simulated host draws in), " +
        std::to_string(LOOP_FRAMES) +
        " frames before and after the episode. Its p50 before the episode "
        "is the cost the drawn frame targets are multiples of.\n\n";
    Table loopTable({"loop", "p50 ms", "p99 ms", "max ms", "context + shader set-up ms"});
    // The set-up time belongs to opening the context, which happens once, so the row for the
    // second loop has "-" there.
    loopTable.addRow({"before the episode", ms(loopBefore.p50()), ms(loopBefore.p99()), ms(loopBefore.max()),
                      ms(reference.setUpUs())});
    loopTable.addRow(
        {"after the episode", ms(loopAfter.p50()), ms(loopAfter.p99()), ms(loopAfter.max()), "-"});
    text += loopTable.markdown() + "\n";

    // Serves twice, as part of the explanation of the drawn table and as the row label in the
    // whole-episode table, so both describe the sampling in the same words.
    const std::string drawnHow =
        options.clipSeconds <= 0.0
            ? std::string("drawn every frame, 1280 x 720")
            : "drawn at 1280 x 720: every game and switch frame, each screen and lead-in for its first " +
                  Table::number(options.clipSeconds, 0) + " s";
    // --- frames per part ----------------------------------------------------------
    text += "## Frames per activity, without drawing\n\n";
    text +=
        "Each frame the app runs (host tick excluded), with the dispatch of any touch it answers; charged to "
        "the game or lead-in in front as it began. Switch frames are in their own table. Target: p99 at most " +
        us1(HEADLESS_P99_US) + " us for every activity.\n\n";
    Table headlessTable(
        {"part", "frames", "mean us", "p50 us", "p99 us", "max us", "target p99 us", "ratio", ""});
    // partOrder supplies the row order and parts the figures. Access through at() throws if a
    // listed part has no entry, so the two have to be filled together.
    for (const std::string& part : headless.partOrder) {
        const EpisodeFigures::Part& p = headless.parts.at(part);
        // The mark is worked out for screens too, but counted keeps it out of the table and out of
        // the missed list.
        const bool counted = isActivity(part);
        const bool met = Table::meets(p.logic.p99(), HEADLESS_P99_US);
        headlessTable.addRow({part, std::to_string(p.logic.count()), us1(p.logic.mean()), us1(p.logic.p50()),
                              us1(p.logic.p99()), us1(p.logic.max()), counted ? us1(HEADLESS_P99_US) : "-",
                              counted ? Table::ratio(p.logic.p99(), HEADLESS_P99_US) : "-",
                              counted ? Table::mark(met) : "(screen)"});
        if (counted && !met) {
            missed("frame without drawing, p99 at most 0.1 ms", part);
        }
    }
    text += headlessTable.markdown() + "\n";

    // Returns a pointer into drawn, valid as long as drawn isn't changed, or null for a part the
    // drawn run has no figures for. The chart uses it to pair a headless part with its drawn one.
    const auto drawnPart = [&](const std::string& part) -> const EpisodeFigures::Part* {
        const auto found = drawn.parts.find(part);
        return found == drawn.parts.end() ? nullptr : &found->second;
    };
    if (haveGl) {
        text += "## Frames per activity, drawn at 1280 x 720\n\n";
        text +=
            "Drawn through SimPictures draw + present: " + drawnHow + " (" +
            std::to_string(drawn.drawnFrames) + " of " + std::to_string(drawn.frames) +
            " frames; the first frame drawn after undrawn ones catches up "
            "on the clip beneath and is left out of these figures). Each drawn frame: the app's frame, the "
            "draw call (CPU side: scene walk, batching, submission) and the wait for the rasteriser. Targets against the loop's p50 of " +
            ms(loopCost) + " ms: p99 at most " + Table::number(DRAWN_P99_TIMES_LOOP, 1) + "x (" +
            ms(DRAWN_P99_TIMES_LOOP * loopCost) + " ms), max at most " +
            Table::number(DRAWN_MAX_TIMES_LOOP, 1) + "x (" + ms(DRAWN_MAX_TIMES_LOOP * loopCost) + " ms). " +
            rasteriserThreads() + ".\n\n";
        Table drawnTable(
            {"part", "frames", "mean ms", "p50 ms", "p99 ms", "max ms", "p99 / loop", "", "max / loop", ""});
        Table cpuTable({"part", "draw call p50 us", "draw call p99 us", "draw call max us", "target p99 us",
                        "ratio", "", "thread CPU p99 us", "wait p99 ms", "frames that uploaded"});
        for (const std::string& part : drawn.partOrder) {
            const EpisodeFigures::Part& p = drawn.parts.at(part);
            const bool counted = isActivity(part);
            // These are shares of the limit and decide the marks, while the table prints plain
            // multiples of the loop. With a loop p50 of 4 ms, a p99 of 7 ms prints as 1.75x and is
            // 7 / 6 = 1.17 of its limit, so it is missed. A maximum of 7.6 ms prints as 1.90x and
            // is 7.6 / 8 = 0.95 of its limit, so it is met.
            const double p99Ratio = p.total.p99() / (DRAWN_P99_TIMES_LOOP * loopCost);
            const double maxRatio = p.total.max() / (DRAWN_MAX_TIMES_LOOP * loopCost);
            drawnTable.addRow({part, std::to_string(p.total.count()), ms(p.total.mean()), ms(p.total.p50()),
                               ms(p.total.p99()), ms(p.total.max()),
                               Table::number(p.total.p99() / loopCost, 2) + "x",
                               counted ? Table::mark(p99Ratio <= 1.0) : "(screen)",
                               Table::number(p.total.max() / loopCost, 2) + "x",
                               counted ? Table::mark(maxRatio <= 1.0) : "(screen)"});
            // Judged on the draw call's wall time. The thread's CPU time is printed in the same
            // row without a mark, so a miss caused by preemption can be told from one caused by
            // the work itself.
            const bool cpuMet = Table::meets(p.draw.p99(), CPU_SIDE_P99_US);
            cpuTable.addRow({part, us1(p.draw.p50()), us1(p.draw.p99()), us1(p.draw.max()),
                             counted ? us1(CPU_SIDE_P99_US) : "-",
                             counted ? Table::ratio(p.draw.p99(), CPU_SIDE_P99_US) : "-",
                             counted ? Table::mark(cpuMet) : "(screen)", us1(p.drawCpu.p99()),
                             ms(p.wait.p99()), std::to_string(p.uploadFrames.count())});
            // The three checks are independent: one activity can miss the p99, the maximum and the
            // CPU side at once, and then appears under all three targets at the end.
            if (counted && p99Ratio > 1.0) {
                missed("drawn frame p99 at most 1.5x the loop", part);
            }
            if (counted && maxRatio > 1.0) {
                missed("drawn frame max at most 2x the loop", part);
            }
            if (counted && !cpuMet) {
                missed("CPU side of the drawn frame, p99 at most 0.25 ms", part);
            }
        }
        text += drawnTable.markdown() + "\n";
        text += "### The CPU side of the drawn frame\n\n";
        text +=
            "The draw call alone (the wait for the rasteriser is the present after it; the simulated host's clip "
            "decoding is timed apart, below). The target is checked on wall time; the thread's own CPU time "
            "beside it leaves out preemption. Target: p99 at most " +
            us1(CPU_SIDE_P99_US) +
            " us. A frame whose draw uploads textures (first draw) is counted too.\n\n";
        text += cpuTable.markdown() + "\n";
    }

    // --- touch ---------------------------------------------------------------------
    text += "## Touches inside the frame they land in\n\n";
    text +=
        "A touch the child lands between frames is dispatched before the next frame; a listener ahead of all "
        "others notes when dispatch begins, and the dispatch up to that frame's start is added to the frame "
        "(touch down and move; a lift's dispatch, after the frame, is not timed). Headless; the frame target "
        "applies.\n\n";
    Table touchTable({"part", "touch frames", "dispatch p50 us", "dispatch p99 us", "frame with touch p99 us",
                      "max us", "target p99 us", "ratio", ""});
    for (const std::string& part : headless.partOrder) {
        const EpisodeFigures::Part& p = headless.parts.at(part);
        // A part that was never touched has no samples to take a percentile of, so it gets no row.
        if (p.touchFrame.empty()) {
            continue;
        }
        const bool counted = isActivity(part);
        // touchFrame already includes the dispatch, so it is compared with the frame limit as it
        // is; adding the dispatch column to it would count that time twice.
        const bool met = Table::meets(p.touchFrame.p99(), HEADLESS_P99_US);
        touchTable.addRow({part, std::to_string(p.touchFrame.count()), us1(p.touchDispatch.p50()),
                           us1(p.touchDispatch.p99()), us1(p.touchFrame.p99()), us1(p.touchFrame.max()),
                           counted ? us1(HEADLESS_P99_US) : "-",
                           counted ? Table::ratio(p.touchFrame.p99(), HEADLESS_P99_US) : "-",
                           counted ? Table::mark(met) : "(screen)"});
        if (counted && !met) {
            missed("frame with a touch, p99 at most 0.1 ms", part);
        }
    }
    text += touchTable.markdown() + "\n";

    // --- switches -------------------------------------------------------------------
    text += "## Activity switches\n\n";
    text +=
        "The frame in which the current activity changed (create, set-up, sheets loaded, the previous one "
        "deleted, caches purged). CPU time apart from decoding and uploading = the headless switch frame (the "
        "better of two runs) less "
        "the decoding of the textures it decoded (measured by decoding the same files again, outside the "
        "frame; a headless run has no renderer, so it neither decodes nor uploads: a drawn run does both as "
        "the textures load, see below). Target at most " +
        ms(SWITCH_US, 0) +
        " ms. Cache changes and texture bytes from the drawn run (texture bytes before the "
        "switch frame and after it is drawn).\n\n";
    Table switchTable({"#", "from", "to", "at s", "frame ms", "decoding in it ms", "apart ms", "target ms",
                       "ratio", "", "sprite frames", "textures", "texture MB before -> after"});
    // One frame each: a single preemption on a busy machine would decide it,
    // so the better of the two headless runs counts (the same switches).
    const bool sameSwitches = headlessAgain.switches.size() == headless.switches.size();
    for (std::size_t i = 0; i < headless.switches.size(); ++i) {
        // A copy, so lowering the frame time to the better run leaves the recorded figures
        // untouched.
        EpisodeFigures::Switch s = headless.switches[i];
        if (sameSwitches) {
            s.frameUs = std::min(s.frameUs, headlessAgain.switches[i].frameUs);
        }
        // The drawn run's switch is matched by position as well and supplies just the texture
        // bytes. A null pointer, when the drawn run didn't happen or ended sooner, prints as "-".
        const EpisodeFigures::Switch* d = i < drawn.switches.size() ? &drawn.switches[i] : nullptr;
        // Takes out the decoding that took place inside the frame. A switch frame of 7,200 us with
        // 3,000 us of decoding leaves 4,200 us, which is 0.84 of the 5,000 us limit and meets it.
        const double apart = s.frameUs - s.loaded.decodedThenUs;
        const bool met = Table::meets(apart, SWITCH_US);
        // The counts are changes and may be negative. The plus sign is added by hand for zero and
        // above because to_string writes only the minus.
        switchTable.addRow({std::to_string(i + 1), s.from, s.to, Table::number(s.episodeSeconds, 1),
                            ms(s.frameUs), ms(s.loaded.decodedThenUs), ms(apart), ms(SWITCH_US, 0),
                            Table::ratio(apart, SWITCH_US), Table::mark(met),
                            (s.spriteFrames >= 0 ? "+" : "") + std::to_string(s.spriteFrames),
                            (s.textures >= 0 ? "+" : "") + std::to_string(s.textures),
                            d != nullptr ? mb(static_cast<double>(d->textureBytesBefore)) + " -> " +
                                               mb(static_cast<double>(d->textureBytesAfter))
                                         : "-"});
        if (!met) {
            // The number goes before the name because an activity can be entered more than once,
            // and it leads back to the row of the switch table.
            missed("activity switch apart from decoding at most 5 ms", std::to_string(i + 1) + " " + s.to);
        }
    }
    text += switchTable.markdown() + "\n";

    if (haveGl) {
        text += "### Decoding and uploading per step\n\n";
        text +=
            "The textures each switch brought into the cache: their GL bytes, decoding them again the way the "
            "engine does (outside the frames), uploading those pixels bare into the reference context (the "
            "limit), and what the step's draw calls that uploaded cost in the run (decoding included where it "
            "happens at first draw). Target: decoded during set-up, never at first draw.\n\n";
        Table loadTable({"#", "step", "new textures", "MB", "decode ms", "bare upload ms",
                         "first draws in run ms", "uploads", "(first draws - decode at draw) / bare",
                         "decoded in set-up", ""});
        for (std::size_t i = 0; i < drawn.switches.size(); ++i) {
            const EpisodeFigures::Switch& s = drawn.switches[i];
            // Steps that neither brought in nor uploaded a texture are left out, but the number
            // stays the switch's own index, so this table can have gaps in its numbering.
            if (s.loaded.textures == 0 && s.uploads == 0) {
                continue;
            }
            // The decoding that wasn't done during set-up and so fell into the first draws. With
            // 9,000 us of decoding, 6,000 of it in set-up, 3,000 us remain. If the first draws
            // took 5,000 us and a bare upload takes 1,000, the column shows (5,000 - 3,000) /
            // 1,000 = 2.00.
            const double decodeAtDraw = s.loaded.decodeUs - s.loaded.decodedThenUs;
            // Compares counts, not times: one texture left for the first draw misses the target
            // however quickly it decodes. A step that uploads but brings in nothing new compares 0
            // with 0 and is met.
            const bool met = s.loaded.decodedThen == s.loaded.textures;
            // The ratio is printed only for a bare upload time above zero, since a step without
            // new textures would otherwise divide by zero.
            loadTable.addRow(
                {std::to_string(i + 1), s.to, std::to_string(s.loaded.textures),
                 mb(static_cast<double>(s.loaded.bytes), 2), ms(s.loaded.decodeUs), ms(s.loaded.bareUploadUs),
                 ms(s.firstDrawsUs), std::to_string(s.uploads),
                 s.loaded.bareUploadUs > 0.0
                     ? Table::number((s.firstDrawsUs - decodeAtDraw) / s.loaded.bareUploadUs, 2)
                     : "-",
                 std::to_string(s.loaded.decodedThen) + " of " + std::to_string(s.loaded.textures),
                 Table::mark(met)});
            if (!met) {
                missed("decoding during set-up, never at first draw", std::to_string(i + 1) + " " + s.to);
            }
        }
        text += loadTable.markdown() + "\n";
    }

    text += "### Loading stages after a switch\n\n";
    text +=
        "Frames after a switch that added sprite frames or textures (the staged loads, e.g. Activity17's and "
        "Activity26's), headless, the better of two runs. Held to the switch target: CPU time apart from decoding at most " +
        ms(SWITCH_US, 0) + " ms.\n\n";
    Table stageTable({"part", "s after switch", "frame ms", "sprite frames", "textures", "new files", "MB",
                      "decoding in it ms", "apart ms", "ratio", ""});
    // As with the switches, the stages of the two runs are paired by index only when their counts
    // agree.
    const bool sameStages = headlessAgain.stages.size() == headless.stages.size();
    for (std::size_t i = 0; i < headless.stages.size(); ++i) {
        EpisodeFigures::Stage stage = headless.stages[i];
        if (sameStages) {
            stage.frameUs = std::min(stage.frameUs, headlessAgain.stages[i].frameUs);
        }
        // The same subtraction and limit as for a switch, so work moved out of the switch frame
        // into a later stage is still held to 5 ms.
        const double apart = stage.frameUs - stage.loaded.decodedThenUs;
        const bool met = Table::meets(apart, SWITCH_US);
        stageTable.addRow({stage.part, Table::number(stage.secondsAfterSwitch, 2), ms(stage.frameUs),
                           "+" + std::to_string(stage.spriteFrames), "+" + std::to_string(stage.textures),
                           std::to_string(stage.loaded.textures),
                           mb(static_cast<double>(stage.loaded.bytes), 2), ms(stage.loaded.decodedThenUs),
                           ms(apart), Table::ratio(apart, SWITCH_US), Table::mark(met)});
        if (!met) {
            missed("loading stage apart from decoding at most 5 ms", stage.part);
        }
    }
    text += stageTable.markdown() + "\n";
    // The class list of the headless run decides which sentence is printed, so the report tells a
    // reader whether to look for this activity's init among the switches.
    const bool gamePlay18 = std::find(headless.classesSeen.begin(), headless.classesSeen.end(),
                                      "Activity18GamePlay") != headless.classesSeen.end();
    text += gamePlay18
                ? "Activity18GamePlay was reached: its init frame is its switch above.\n\n"
                : "Activity18GamePlay (which loads its eleven sheets in init) is not reached by the "
                  "episode's flow (no step names it next and no thumbnail opens it), so it has no init "
                  "frame to report.\n\n";

    // --- launch ------------------------------------------------------------------------
    text += "## Launch to the first drawn home frame\n\n";
    // The context is made before the launch, as a device makes its surface
    // first, so none of these figures holds the set-up.
    const double launchApart = launch.launchUs + launch.framesToHomeUs + launch.firstHomeFrameUs;
    // launchApart adds the three parts that follow the context set-up. For example, 30 ms of
    // launch, 40 ms of frames to home and 12 ms for the first drawn frame make 82 ms against the
    // limit of 100.
    text +=
        "The app's launch, its frames up to the home screen (" + std::to_string(launch.framesToHome) +
        " frames of the splash clip, not drawn: their time on a device is the clip's), then the first home "
        "frame drawn and presented. The GL context and renderer are made first, as a device makes its surface "
        "before the app launches, and reported apart; the launch then decodes and uploads what it loads." +
        (launch.failure.empty() ? "" : " Failure: " + launch.failure) + "\n\n";
    Table launchTable({"figure", "ms", "target ms", "ratio", ""});
    launchTable.addRow({"launch (delegate)", ms(launch.launchUs), "", "", ""});
    launchTable.addRow({"frames to home", ms(launch.framesToHomeUs), "", "", ""});
    launchTable.addRow({"first home frame drawn", ms(launch.firstHomeFrameUs), "", "", ""});
    launchTable.addRow({"EGL context + renderer set-up, before the launch (apart)", ms(launch.glSetUpUs),
                        "reported", "", ""});
    // The failure text is checked along with the time, because a launch that stopped early could
    // have a short total and would otherwise be marked as met.
    const bool launchMet = launch.failure.empty() && Table::meets(launchApart, LAUNCH_US);
    launchTable.addRow({"launch to first drawn home frame, beside the set-up", ms(launchApart),
                        ms(LAUNCH_US, 0), Table::ratio(launchApart, LAUNCH_US), Table::mark(launchMet)});
    // A launch that failed is listed as a missed target too, whatever its time was.
    if (!launchMet) {
        missed("launch to the first drawn home frame at most 100 ms beside the set-up", "launch");
    }
    text += launchTable.markdown() + "\n";

    // --- the whole episode -----------------------------------------------------------
    text += "## The whole episode\n\n";
    // The measuring time is taken off each run before the smaller one is chosen, so the harness's
    // own work doesn't influence which run counts. A run of 0.30 s with 0.05 s of measuring counts
    // as 0.25 s, and an episode of 600 s would then play at 2,400 times real time.
    const double headlessWall = std::min(headless.wallSeconds - headless.measuringSeconds,
                                         headlessAgain.wallSeconds - headlessAgain.measuringSeconds);
    const double headlessTimes = headless.episodeSeconds / headlessWall;
    const double drawnWall = drawn.wallSeconds - drawn.measuringSeconds;
    // Reports 0 when there is no positive wall time to divide by.
    const double drawnTimes = drawnWall > 0.0 ? drawn.episodeSeconds / drawnWall : 0.0;
    text +=
        "Wall time less what the measuring itself took between frames (cache census, decoding again, bare "
        "uploads: " +
        Table::number(headless.measuringSeconds, 3) + " s headless, " +
        Table::number(drawn.measuringSeconds, 1) + " s drawn).\n\n";
    Table wholeTable({"run", "episode s", "frames", "wall s", "times real time", "target", "ratio", ""});
    // The third argument turns the comparison round, so the figure has to be at least the limit.
    // The run must also have come home: an episode that ended early isn't accepted as a full one
    // however fast it played.
    const bool wholeMet = headless.status == 0 && Table::meets(headlessTimes, REAL_TIME_FLOOR, true);
    wholeTable.addRow({"headless (best of 2)", Table::number(headless.episodeSeconds, 1),
                       std::to_string(headless.frames), Table::number(headlessWall, 3),
                       Table::number(headlessTimes, 0), "at least " + Table::number(REAL_TIME_FLOOR, 0),
                       Table::ratio(headlessTimes, REAL_TIME_FLOOR), Table::mark(wholeMet)});
    if (!wholeMet) {
        missed("whole episode headless at least 2,000 times real time", "episode");
    }
    if (haveGl) {
        // Only reported, with the thread count as context, because the speed of a drawn run
        // depends on how much of each screen is drawn and on the rasteriser.
        wholeTable.addRow(
            {drawnHow, Table::number(drawn.episodeSeconds, 1),
             std::to_string(drawn.frames) + " (" + std::to_string(drawn.drawnFrames) + " drawn)",
             Table::number(drawnWall, 1), Table::number(drawnTimes, 1),
             "reported (" + rasteriserThreads() + ")", "", ""});
    }
    text += wholeTable.markdown() + "\n";

    // --- memory --------------------------------------------------------------------------
    text += "## Memory\n\n";
    // Taken from the text the child printed. The result is used as bytes, like peakRssBytes, from
    // which it is subtracted on the next line.
    const double shotPeakTex = static_cast<double>(DemoProcess::largestMegabytes(shotDemo.output));
    const double shotLess = static_cast<double>(shotDemo.peakRssBytes) - shotPeakTex;
    Table memoryTable({"figure", "MB", "target MB", "ratio", ""});
    if (haveGl) {
        // This process also holds the reference context, the figures and what
        // the headless runs before it left to the allocator: a figure beside
        // the demo's own, not held to the target.
        memoryTable.addRow(
            {"this program's drawn run (its GL reference, figures and earlier runs included): most "
             "resident memory less the texture bytes held at that moment (" +
                 mb(static_cast<double>(drawn.rssAtMost)) + " resident, " +
                 mb(static_cast<double>(drawn.texturesAtMost)) + " textures)",
             mb(static_cast<double>(drawn.mostRssLessTextures)), "reported", "", ""});
    }
    // A negative status misses the target whatever the memory figure says, while a non-zero exit
    // code is still judged and printed in the row. The figure is converted to megabytes here
    // because the limit is given in them.
    const bool shotMet = shotDemo.status >= 0 && Table::meets(shotLess / 1048576.0, RSS_LESS_TEXTURES_MB);
    memoryTable.addRow({"`episode demo --shots` as a child process: peak resident (" +
                            mb(static_cast<double>(shotDemo.peakRssBytes)) +
                            ", VmHWM) less its largest texture "
                            "peak of a step, the most it held at any moment (" +
                            mb(shotPeakTex) + "); exit " + std::to_string(shotDemo.status),
                        mb(shotLess), Table::number(RSS_LESS_TEXTURES_MB, 0),
                        Table::ratio(shotLess / 1048576.0, RSS_LESS_TEXTURES_MB), Table::mark(shotMet)});
    if (!shotMet) {
        missed("resident memory less textures at most 150 MB", "episode demo --shots");
    }
    // Growth is the last reading less the first, in bytes, and stays 0 when there are fewer than
    // two readings.
    double growth = 0.0;
    if (manyDemo.rssAtHome.size() >= 2) {
        growth = (static_cast<double>(manyDemo.rssAtHome.back()) -
                  static_cast<double>(manyDemo.rssAtHome.front()));
    }
    // The number of readings must match the number of episodes. Without that condition a child
    // that died after its first return home would show a growth of 0 and pass. With all 20
    // readings, a rise from 120 MB to 121.5 MB is 1.5 MB and within the limit.
    const bool growthMet =
        manyDemo.rssAtHome.size() == EPISODES_FOR_GROWTH && Table::meets(growth / 1048576.0, GROWTH_MB);
    memoryTable.addRow({"`episode demo --episodes " + std::to_string(EPISODES_FOR_GROWTH) +
                            "`: resident memory at the last return home less at the first (" +
                            std::to_string(manyDemo.rssAtHome.size()) + " homes read; peak " +
                            mb(static_cast<double>(manyDemo.peakRssBytes)) + " vs " +
                            mb(static_cast<double>(oneDemo.peakRssBytes)) + " for one episode; exit " +
                            std::to_string(manyDemo.status) + ")",
                        mb(growth, 2), Table::number(GROWTH_MB, 0),
                        Table::ratio(growth / 1048576.0, GROWTH_MB), Table::mark(growthMet)});
    if (!growthMet) {
        missed("no growth over 20 episodes (within 2 MB)", "episode demo --episodes 20");
    }
    text += memoryTable.markdown() + "\n";
    // Lists the single readings because the difference of first and last can't show whether memory
    // rose steadily or jumped once and then stayed level.
    if (!manyDemo.rssAtHome.empty()) {
        std::string homes = "Resident MB at each return home:";
        for (const std::size_t rss : manyDemo.rssAtHome) {
            homes += " " + mb(static_cast<double>(rss));
        }
        text += homes + ".\n\n";
    }
    if (haveGl) {
        text += "### Texture memory per step (drawn run)\n\n";
        Table textureTable(
            {"#", "step", "texture MB after its first frame", "most texture MB while it played"});
        // Numbered like the switch table, so a step's memory can be set beside its loading cost.
        for (std::size_t i = 0; i < drawn.switches.size(); ++i) {
            const EpisodeFigures::Switch& s = drawn.switches[i];
            textureTable.addRow({std::to_string(i + 1), s.to, mb(static_cast<double>(s.textureBytesAfter)),
                                 mb(static_cast<double>(s.peakTextureBytes))});
        }
        text += textureTable.markdown() + "\n";
    }

    // --- engine ----------------------------------------------------------------------------
    text += "## Engine micro-benchmarks at 1,000, 10,000 and 100,000 items\n\n";
    text +=
        "Every case of the bench/ executables run at those sizes (`--benchmark_format=csv`, real time per "
        "iteration). Growth = cost per item at 100,000 over cost per item at 1,000: 1 is flat, 100 grows with "
        "the square.\n\n";
    Table scaleTable({"executable", "case", "1,000 us", "10,000 us", "100,000 us", "per item at 1,000 ns",
                      "per item at 100,000 ns", "growth", "target", ""});
    for (const ScalingTable::Case& c : scaling.cases()) {
        // A negative time marks a size with no result, which prints as "-" and not as a figure.
        const auto cell = [&](std::size_t i) {
            return c.us[i] < 0.0 ? std::string("-") : Table::number(c.us[i], 2);
        };
        // Turns microseconds per iteration into nanoseconds per item: 250 us at 1,000 items is 250
        // ns each, and 50,000 us at 100,000 items is 500 ns each, a growth of 2. The index picks
        // both the time and the size, so c.us and SIZES must keep the same order as the table's
        // columns.
        const auto perItem = [&](std::size_t i) {
            return c.us[i] < 0.0
                       ? std::string("-")
                       : Table::number(c.us[i] * 1000.0 / static_cast<double>(ScalingTable::SIZES[i]), 2);
        };
        // Also negative when there is no figure, so the checks below test for that before
        // comparing.
        const double g = ScalingTable::growth(c);
        std::string target = "reported";
        std::string mark;
        // Targets are attached by a piece of the case's name, so renaming such a benchmark turns
        // its row into a merely reported one without any error. Cases that match neither name stay
        // "reported" with an empty mark.
        if (c.name.find("TouchAfterSceneChange") != std::string::npos) {
            target = "at most " + us1(TOUCH_AFTER_CHANGE_US) + " us at 1,000";
            // The test for zero or more comes first because a missing figure is negative and would
            // otherwise count as below the limit. A case that didn't run at 1,000 is therefore a
            // miss.
            const bool met = c.us[0] >= 0.0 && Table::meets(c.us[0], TOUCH_AFTER_CHANGE_US);
            mark = Table::mark(met) + " (" + Table::ratio(c.us[0], TOUCH_AFTER_CHANGE_US) + ")";
            if (!met) {
                missed("one touch through 1,000 listeners after a scene change at most 20 us", c.name);
            }
        } else if (c.name.find("RemoveChildren") != std::string::npos) {
            target = "flat: growth at most " + Table::number(FLAT_GROWTH, 0);
            // Growth compares cost per item, so removal that takes 100 times as long for 100 times
            // the children gives 1 and is flat. A missing growth figure counts as a miss here too.
            const bool met = g >= 0.0 && Table::meets(g, FLAT_GROWTH);
            mark = Table::mark(met);
            if (!met) {
                missed("removing children: cost per removal flat from 1,000 to 100,000", c.name);
            }
        }
        // An error reported for a case is shown next to its name, so dashes in the row have their
        // explanation beside them.
        scaleTable.addRow({c.executable, c.name + (c.error.empty() ? "" : " (error: " + c.error + ")"),
                           cell(0), cell(1), cell(2), perItem(0), perItem(2),
                           g < 0.0 ? "-" : Table::number(g, 2), target, mark});
    }
    if (scaling.cases().empty()) {
        text += "No case of the bench executables ran at those three sizes in this build.\n\n";
    } else {
        text += scaleTable.markdown() + "\n";
    }

    // --- host --------------------------------------------------------------------------------
    text += "## What the simulated host spends, apart from the frame\n\n";
    const double traceCost = traced.wallSeconds - headlessWall;
    Table hostTable({"figure", "s", "per frame us", "target"});
    // The cost in seconds is multiplied by 1e6 and divided by the frames: 0.5 s over 50,000 frames
    // is 10 us each. The maximum with 1 avoids dividing by zero when a run recorded no frames, and
    // its type is spelled out because both arguments of std::max must have the same one.
    hostTable.addRow({"writing the run's trace to a file (episode wall time with the trace file, " +
                          Table::number(traced.wallSeconds, 3) + " s, less without)",
                      Table::number(traceCost, 3),
                      us1(traceCost * 1e6 / static_cast<double>(std::max<std::uint64_t>(1, traced.frames))),
                      "reported"});
    // outsideFramesUs is already in microseconds, so here the total is scaled down to seconds and
    // the per-frame figure needs no factor.
    hostTable.addRow(
        {"outside the app's frames without a trace (host tick, scripted child, harness)",
         Table::number(headless.outsideFramesUs / 1e6, 3),
         us1(headless.outsideFramesUs / static_cast<double>(std::max<std::uint64_t>(1, headless.frames))),
         "reported"});
    hostTable.addRow(
        {"outside the app's frames, drawn run (also the memory samples)",
         Table::number(drawn.outsideFramesUs / 1e6, 3),
         us1(drawn.outsideFramesUs / static_cast<double>(std::max<std::uint64_t>(1, drawn.frames))),
         "reported"});
    hostTable.addRow(
        {"decoding the clip pictures beneath the drawn frames (FFmpeg; a device's video view does "
         "this apart from the app)",
         Table::number(drawn.clipPicturesUs / 1e6, 3),
         us1(drawn.clipPicturesUs / static_cast<double>(std::max<std::uint64_t>(1, drawn.frames))),
         "reported"});
    text += hostTable.markdown() + "\n";
    text +=
        "The recording activities' file is written by a host call inside the frame that makes it; it is part of "
        "that frame's figure above.\n\n";

    // --- timeline -------------------------------------------------------------------------------
    text += "## Timeline\n\n";
    // Only the first 4,096 bytes are read, enough to recognise the format without loading a trace
    // of many megabytes.
    std::string timelineStart(4096, '\0');
    {
        std::ifstream in(timelinePath, std::ios::binary);
        in.read(timelineStart.data(), static_cast<std::streamsize>(timelineStart.size()));
        // Cuts the buffer to the bytes actually read. For a file that doesn't exist that is none,
        // so the search below fails and the report says the timeline wasn't written.
        timelineStart.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    }
    // Both conditions are needed: the exit code alone doesn't show that a file was written, and
    // the file alone doesn't show that the child finished.
    if (timelineDemo.status == 0 && timelineStart.find("traceEvents") != std::string::npos) {
        // The path is given relative to the directory above the report's, so the text doesn't
        // carry the absolute location of this machine's build tree.
        text +=
            "The headless episode as a Chrome trace-event file (open it in Perfetto or chrome://tracing), "
            "written by `episode demo --timeline`: `" +
            fs::relative(timelinePath, fs::path(options.out).parent_path(), ec).string() + "` (" +
            mb(static_cast<double>(fs::file_size(timelinePath, ec))) + " MB).\n\n";
    } else {
        text += "Not written: `episode demo --timeline FILE` wrote no timeline (exit " +
                std::to_string(timelineDemo.status) + "; an `episode` without the option exits 2).\n\n";
    }

    // --- misses ---------------------------------------------------------------------------------
    text += "## Targets missed\n\n";
    if (misses.empty()) {
        text += "None.\n";
    } else {
        // Each target becomes one list item with its number of misses and the parts, for instance
        // "target: 2 (A, B)", followed by a line with the cause.
        for (const auto& [target, parts] : misses) {
            text += "- " + target + ": " + std::to_string(parts.size()) + " (";
            for (std::size_t i = 0; i < parts.size(); ++i) {
                text += (i == 0 ? "" : ", ") + parts[i];
            }
            // The cause is looked up by the same sentence that was passed to missed(), so
            // rewording a target there also changes what is asked for here. An empty answer is
            // printed as not yet explained.
            const std::string why = KnownCauses::why(target);
            text +=
                ")\n  why: " + (why.empty() ? std::string("not explained by a profile yet.") : why) + "\n";
        }
    }
    // A relative link, which works because the chart is written into the same directory as the
    // report.
    text += "\n![frame cost per activity](frame-cost.png)\n";

    // --- the chart ------------------------------------------------------------------------------
    FrameCostPlot plot;
    // The chart takes its rows and their order from the headless run, so it can be drawn without
    // GL, and leaves out the screens because its limit lines don't apply to them. The values stay
    // in microseconds, as do the lines.
    for (const std::string& part : headless.partOrder) {
        if (!isActivity(part)) {
            continue;
        }
        const EpisodeFigures::Part& p = headless.parts.at(part);
        FrameCostPlot::Row row{part, {p.logic.p50(), p.logic.p99(), p.logic.max()}, {}};
        // When the drawn run has no such part, the drawn half of the row stays as initialised and
        // only the headless figures are set.
        if (const EpisodeFigures::Part* d = drawnPart(part)) {
            row.drawn = {d->total.p50(), d->total.p99(), d->total.max()};
        }
        plot.addRow(row);
    }
    // The 60 Hz budget first: a target line near it is drawn over it.
    plot.addLine({"60 HZ FRAME 16.7 MS", 16667.0, {90, 90, 90, 255}});
    plot.addLine(
        {"WITHOUT DRAWING P99 " + us1(HEADLESS_P99_US) + " US", HEADLESS_P99_US, {20, 70, 160, 255}});
    plot.addLine({"CPU SIDE P99 " + us1(CPU_SIDE_P99_US) + " US", CPU_SIDE_P99_US, {0, 150, 70, 255}});
    // Both lines are derived from the reference loop, so without a context they would have no
    // meaning.
    if (haveGl) {
        plot.addLine({"DRAWN P99 1.5X LOOP " + ms(DRAWN_P99_TIMES_LOOP * loopCost) + " MS",
                      DRAWN_P99_TIMES_LOOP * loopCost,
                      {200, 30, 30, 255}});
        plot.addLine({"DRAWN MAX 2X LOOP " + ms(DRAWN_MAX_TIMES_LOOP * loopCost) + " MS",
                      DRAWN_MAX_TIMES_LOOP * loopCost,
                      {130, 0, 130, 255}});
    }

    fs::create_directories(options.out, ec);
    const std::string reportPath = options.out + "/REPORT.md";
    const std::string plotPath = options.out + "/frame-cost.png";
    {
        // The text goes into a temporary file next to the target and is renamed once complete, so
        // a full disk or an interrupted write leaves the previous report as it was. The file is in
        // the same directory because a rename can't cross file systems.
        std::ofstream out(reportPath + ".part", std::ios::trunc);
        out << text;
        // Flushing here brings out write errors that would otherwise surface only in the
        // destructor, where they can't be seen. The enclosing block then closes the stream before
        // the rename.
        if (!out.flush()) {
            std::fprintf(stderr, "bench_report: cannot write %s\n", reportPath.c_str());
            return 1;
        }
    }
    fs::rename(reportPath + ".part", reportPath, ec);
    std::string error;
    // The chart comes after the report, so if it fails the new REPORT.md is already in place and
    // the exit code alone tells that the pair is incomplete.
    if (!plot.write(plotPath, error)) {
        std::fprintf(stderr, "bench_report: %s\n", error.c_str());
        return 1;
    }
    // The number printed is that of distinct targets, not of the parts that missed them: one
    // target missed by five activities counts once.
    std::printf("bench_report: %s and %s written (%.0f s); %zu target(s) missed\n", reportPath.c_str(),
                plotPath.c_str(), seconds, misses.size());
    return 0;
}
