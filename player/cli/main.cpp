// The `episode` command: plays scripts and the demo on the simulated host,
// and checks asset folders.

#include "engine/base/Log.h"
#include "hosts/sim/RunHarness.h"
#include "player/app/EpisodeTarget.h"
#include "player/cli/PlayCommand.h"
#include "player/run/EpisodeDemo.h"
#include "player/run/HostChoice.h"
#include "player/run/ScriptRunner.h"
#include "player/run/Timeline.h"
#include "player/run/TimelineRecorder.h"
#include "player/script/ScriptParser.h"
#ifdef EPISODE_HAS_ASSET_CHECKER
#include "player/assets/AssetCheck.h"
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Also the status when a trace or timeline file cannot be written, or when this build lacks a tool
// that a command needs, so callers cannot take it to mean a wrong option alone.
constexpr int USAGE_ERROR = 2;

constexpr const char* MAIN_HELP = R"(usage: episode COMMAND [OPTIONS]

Plays the episode on the simulated device: headless on a virtual clock, or in
a window in real time (play).

commands:
  run --script FILE [--trace FILE.jsonl] [--assets DIR] [--limit SECONDS]
      [--timeline FILE.json] [--draw] [--host sim|jvm]
                          play a script and write its trace
  demo [--assets DIR] [--out DIR] [--limit SECONDS] [--thumbnail N] [--silent]
       [--episodes N] [--shots] [--timeline FILE.json] [--draw] [--host sim|jvm]
                          let the scripted child play the whole episode
  check-assets DIR        list what the episode needs and DIR lacks or holds damaged
  play [--assets DIR] [--size WxH] [--fullscreen] [--api N] [--mic-file FILE.wav] [--fresh]
                          play the episode in a window, in real time

`episode COMMAND --help` tells more about each.
)";

// The numbers in this text are typed by hand: the default of 10800 and the ceiling of 604800 stand
// for ScriptRunner::DEFAULT_LIMIT_SECONDS and MAX_LIMIT_SECONDS, so a change there has to be
// repeated here. An option needs an entry both here and in the list that runCommand hands to
// readOptions; without the latter it is refused as unknown.
constexpr const char* RUN_HELP =
    R"(usage: episode run --script FILE [--trace FILE.jsonl] [--assets DIR] [--limit SECONDS]
                   [--timeline FILE.json] [--draw] [--host sim|jvm]

Plays the script FILE on the simulated device and writes the trace (JSON
Lines, one record a line) to FILE.jsonl when given.

  --script FILE     the script: one command a line, # starts a comment
  --trace FILE      where the trace goes (created or truncated)
  --assets DIR      the asset folder (default: the pack in the build tree)
  --limit SECONDS   the overall limit of virtual time (default 10800, 3 hours;
                    at most 604800, a week: a larger limit is taken as that)
  --timeline FILE   the run as a timeline that Perfetto and chrome://tracing
                    open (Chrome trace-event JSON): frames split into their
                    phases, the screen, the activity, sounds and host calls,
                    on the run's virtual clock (written whole or not at all;
                    exit status 2 when it cannot be written)
  --draw            draw every frame the app runs, as a device does (the
                    timeline then shows drawing and submission)
  --host sim|jvm    the device: the simulated host (default), or the Java host
                    classes in a VM of this process, every host call and native
                    through JNI (libjvm.so from JAVA_HOME or the build's JDK;
                    more VM options in EPISODE_JVM_OPTIONS, e.g. -Xcheck:jni)

Script commands (times in seconds, points with the origin at the bottom left):
  host screen WxH | api N | mic on|off | recording on|off | network on|off
  host old-device on|off | reset-pref on|off | missing CLASS.METHOD | video-dead on|off
  launch    kill    wait SECONDS
  until screen N | activity CLASS | game-started | time S  [timeout S]   (default timeout 60)
  tap X Y   down X Y   move X Y   up X Y   drag X1 Y1 X2 Y2 SECONDS
            (each may end with `finger N`, 0-31; without it, finger 0)
  back   menu   background   foreground   tilt X Y Z   headset plugged|unplugged
  voice detected   speech-begin true|false   speech-end true|false   focus true|false
  reset-state   exit-confirmed   autoplay [until CONDITION [timeout S]]
  shot FILE.png     a picture of the current frame

Every command stops at the limit, frame by frame.

exit status: 0 done; 1 an `until` timed out or the run reached its limit (the
line is named); 2 the script is wrong (line and reason; nothing is run);
4 a picture could not be made (no GL, or the file could not be written; the
line is named; with --draw, a frame could not be drawn).
)";

// The ranges 1-27 and 1-1000 are checked with literals of their own in demoCommand, so text and
// checks must change together.
constexpr const char* DEMO_HELP =
    R"(usage: episode demo [--assets DIR] [--out DIR] [--limit SECONDS] [--thumbnail N] [--silent]
                    [--episodes N] [--shots] [--timeline FILE.json] [--draw]
                    [--host sim|jvm]

Launches the app as the platform would and lets the scripted child play from
the splash clip through every step back to the home screen, at full virtual
speed. Prints a line as each step ends, a summary table and the trace's path.

  --assets DIR      the asset folder (default: the pack in the build tree)
  --out DIR         where the trace and the log go (default: ./episode-demo)
  --limit SECONDS   the overall limit of virtual time (default 10800, 3 hours)
  --thumbnail N     play only the step of playhead thumbnail N (1-27), opened
                    from the playhead, until the next step starts
  --host sim|jvm    the device, as for `run` (pictures show no clip frames on jvm)
  --silent          the child answers no voice prompt (the second listening
                    turns and the resumes happen instead)
  --episodes N      play the whole episode N times in one process (1-1000;
                    --limit is for the whole run, the default 3 hours a time)
  --shots           pictures into DIR: the splash, the home screen, the keypad,
                    the info screen, and each step's first second of its game
                    and the moment it is won (a clip-only step: a frame of its
                    clip), with a contact sheet of them all, DIR/episode.png
  --timeline FILE   the run as a timeline that Perfetto and chrome://tracing
                    open (Chrome trace-event JSON): frames split into their
                    phases, the screen, the activity, sounds and host calls,
                    on the run's virtual clock (written whole or not at all;
                    exit status 2 when it cannot be written)
  --draw            draw every frame the app runs, as a device does (the
                    timeline then shows drawing and submission)

exit status: 0 home after ActivityOutro (with --thumbnail: the next step
started) with no missing asset; 1 assets were missing, or the child got stuck;
3 the flow reached a step whose class is not built into this app (a line
names the step and its class); 4 a picture could not be made (with --shots),
or a frame could not be drawn (with --draw).
)";

constexpr const char* CHECK_HELP = R"(usage: episode check-assets DIR

Lists every file, sprite frame, particle definition, clip and sound that the
episode names and DIR lacks, grouped by activity; then every file that is
there but that the engine cannot read as it would (a picture's pixels, a
sheet and its atlas, a particle file, a clip's or a sound's header and
length), each with the reason.

exit status: 0 nothing missing or damaged; 1 something missing or damaged;
2 DIR cannot be read.
)";

// The build may fix the folder at compile time. Otherwise it is a relative name, which settingsFor
// resolves against the current directory for run and demo; play receives it as it stands.
std::string defaultAssets() {
#ifdef EPISODE_DEFAULT_ASSETS
    return EPISODE_DEFAULT_ASSETS;
#else
    return "assets";
#endif
}

// --name VALUE pairs; `allowed` names the options that take a value.
struct Options {
    // Keyed by the option with its dashes, such as "--limit". An option given twice keeps its last
    // value.
    std::map<std::string, std::string> values;
    // Arguments that do not begin with two dashes, in order. A single-dash word other than -h
    // lands here too, so `run -x` is reported as an unexpected argument and not as an unknown
    // option.
    std::vector<std::string> positional;
    bool help = false;
    bool silent = false;
    bool shots = false;
    bool draw = false;
    // Empty unless reading stopped at a bad option. The rest of the struct is then only partly
    // filled, so callers test `help` and then this before using any value.
    std::string error;
};

// Reads left to right and stops at the first error, while --help does not stop it. As callers test
// `help` first, `run --help --bogus` prints the help, but `run --bogus --help` fails on the
// unknown option before the help flag is seen. `allowed` must list the flags without a value as
// well as the options with one.
Options readOptions(const std::vector<std::string>& args, const std::vector<std::string>& allowed) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if ((arg == "--silent" || arg == "--shots" || arg == "--draw") &&
                   std::find(allowed.begin(), allowed.end(), arg) != allowed.end()) {
            (arg == "--silent" ? options.silent : arg == "--shots" ? options.shots : options.draw) = true;
        } else if (arg.rfind("--", 0) == 0) {
            // A flag such as --silent that this command does not list fails the test above and
            // ends here, so `run --silent` is an unknown option and is not quietly ignored.
            if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end()) {
                options.error = "unknown option '" + arg + "'";
                return options;
            }
            // Only the end of the arguments counts as a missing value. A following word is taken
            // whatever it looks like: in `--out --draw`, the folder is named "--draw" and drawing
            // stays off.
            if (i + 1 >= args.size()) {
                options.error = "option '" + arg + "' needs a value";
                return options;
            }
            // `arg` is bound to the option's own element, so moving `i` on to the value does not
            // change the key. The step also keeps the loop from reading the value again as an
            // argument.
            options.values[arg] = args[++i];
        } else {
            options.positional.push_back(arg);
        }
    }
    return options;
}

// Gives the limit in seconds of virtual time, or nullopt with `error` filled in. A missing option
// yields the default and a limit that is too large is lowered with a warning, so neither of these
// counts as an error.
std::optional<double> readLimit(const Options& options, std::string& error) {
    auto found = options.values.find("--limit");
    if (found == options.values.end()) {
        return ScriptRunner::DEFAULT_LIMIT_SECONDS;
    }
    char* end = nullptr;
    const double seconds = std::strtod(found->second.c_str(), &end);
    // The first test catches text with no number at all, including an empty value; the second
    // catches trailing text, as in "90s", where strtod stops at the "s". strtod also accepts "inf"
    // and "nan" and turns "1e999" into infinity, which is why isfinite is needed.
    if (end == found->second.c_str() || *end != '\0' || !std::isfinite(seconds) || !(seconds > 0.0)) {
        error = "--limit needs a finite number of seconds above 0, got '" +
                Script::messageWord(found->second) + "'";
        return std::nullopt;
    }
    if (seconds > ScriptRunner::MAX_LIMIT_SECONDS) {
        std::cerr << "episode: --limit " << found->second << " is above the longest limit, "
                  << ScriptRunner::MAX_LIMIT_SECONDS << " s (a week); the run stops there\n";
        return ScriptRunner::MAX_LIMIT_SECONDS;
    }
    return seconds;
}

// Returns the status so that a caller can print and leave in one statement. The text goes to
// stderr, which keeps stdout for help that was asked for.
int usage(const std::string& error, const char* help) {
    std::cerr << "episode: " << error << "\n\n" << help;
    return USAGE_ERROR;
}

// Shared by run and demo, so both resolve the asset folder alike. It does not check that the
// folder exists.
SimSettings settingsFor(const Options& options) {
    SimSettings settings;
    auto assets = options.values.find("--assets");
    const std::string folder = assets != options.values.end() ? assets->second : defaultAssets();
    // The engine and the host see paths from wherever they are asked; the
    // folder named on the command line is relative to here.
    std::error_code ec;
    // Neither step needs the folder to exist. Normalising works on the text alone: from /home/a,
    // "../b" becomes /home/b, and symbolic links are not followed. Should the current directory be
    // unavailable, the folder is used as it was typed.
    const fs::path absolute = fs::absolute(folder, ec);
    settings.assetPackDirectory = ec ? folder : absolute.lexically_normal().string();
    return settings;
}

// The name is not checked here; HostChoice::choose refuses a wrong one, and the caller then prints
// its usage.
std::string hostName(const Options& options) {
    auto host = options.values.find("--host");
    return host != options.values.end() ? host->second : "sim";
}

// Opens the timeline that --timeline names, if any; false (with the reason
// printed) when it cannot be written, before anything has run.
bool openTimeline(const Options& options, const std::string& command, Timeline& timeline) {
    auto path = options.values.find("--timeline");
    if (path == options.values.end()) {
        // Success here does not mean that a timeline is open. Callers ask timeline.isOpen() before
        // they record into it.
        return true;
    }
    TraceValue::Members about = TimelineRecorder::clockDescription(options.draw);
    about.emplace_back("command", TraceValue::text(command));
    std::string error;
    if (!timeline.open(path->second, about, error)) {
        std::cerr << "episode: " << error << "\n";
        return false;
    }
    timeline.nameProcess(command);
    return true;
}

// Ends the run's timeline and drawing: the exit status, given the run's;
// `written` tells whether a timeline file was written.
int finishTimeline(std::optional<TimelineRecorder>& recorder, Timeline& timeline, int status, bool& written) {
    // Set first, so that each return below leaves it with a defined value.
    written = false;
    if (!recorder) {
        return status;
    }
    // The recorder is finished before its error is read, and the error is copied before reset()
    // destroys its owner. The recorder was given a pointer to the timeline, so it goes before the
    // timeline is closed.
    recorder->finish();
    const std::string drawError = recorder->drawError();
    recorder.reset();
    if (!drawError.empty()) {
        std::cerr << "episode: --draw: a frame could not be drawn: " << drawError << "\n";
        // The first failure decides the status, though each one is printed. A run that timed out
        // keeps its own status; after a run that ended with 0, a failed drawing gives NO_PICTURE,
        // and a timeline that then cannot be written no longer changes that.
        status = status == 0 ? RunOutcome::NO_PICTURE : status;
    }
    std::string error;
    // With --draw alone there is a recorder but no open timeline, and nothing to write.
    if (timeline.isOpen()) {
        written = timeline.finish(error);
        if (!written) {
            std::cerr << "episode: " << error << "\n";
            status = status == 0 ? USAGE_ERROR : status;
        }
    }
    return status;
}

// Everything that can be refused without a device is checked first: the options, the limit, then
// the whole script. A wrong script therefore ends the command before a harness exists or an output
// file is created.
int runCommand(const std::vector<std::string>& args) {
    Options options =
        readOptions(args, {"--script", "--trace", "--assets", "--limit", "--timeline", "--draw", "--host"});
    if (options.help) {
        std::cout << RUN_HELP;
        return 0;
    }
    if (!options.error.empty()) {
        return usage(options.error, RUN_HELP);
    }
    if (!options.positional.empty()) {
        return usage("unexpected '" + options.positional.front() + "'", RUN_HELP);
    }
    auto scriptPath = options.values.find("--script");
    if (scriptPath == options.values.end()) {
        return usage("run needs --script FILE", RUN_HELP);
    }
    std::string error;
    std::optional<double> limit = readLimit(options, error);
    if (!limit) {
        return usage(error, RUN_HELP);
    }
    ScriptParser::Result parsed = ScriptParser::parseFile(scriptPath->second);
    if (const ScriptError* wrong = std::get_if<ScriptError>(&parsed)) {
        std::cerr << wrong->describe(scriptPath->second) << "\n";
        return RunOutcome::BAD_SCRIPT;
    }
    // Refers into `parsed`, which must stay alive and unchanged until the run is over.
    const Script& script = std::get<Script>(parsed);

    // Declared before the harness and so destroyed after it. The same order holds in demoCommand.
    HostChoice host;
    RunHarness harness(settingsFor(options));
    if (!host.choose(hostName(options), harness, error)) {
        return usage(error, RUN_HELP);
    }
    // Records go to the file or nowhere; nothing of a run is kept in memory.
    harness.trace().setKeepRecords(false);
    harness.host().setKeepCalls(false);
    auto tracePath = options.values.find("--trace");
    // Without --trace the file is never opened, and the run goes on without one.
    if (tracePath != options.values.end() && !harness.trace().open(tracePath->second)) {
        std::cerr << tracePath->second << ": cannot create the trace file\n";
        return USAGE_ERROR;
    }
    Timeline timeline;
    if (!openTimeline(options, "episode run --script " + scriptPath->second, timeline)) {
        return USAGE_ERROR;
    }
    // Declared after the timeline it may point to, so that on each way out it is destroyed first.
    std::optional<TimelineRecorder> recorder;
    if (timeline.isOpen() || options.draw) {
        // A null timeline means that frames are drawn but not recorded.
        recorder.emplace(harness, timeline.isOpen() ? &timeline : nullptr, options.draw);
    }
    EpisodeTarget target;
    ScriptRunner runner(harness, target);
    runner.setLimit(*limit);
    const RunOutcome outcome = runner.run(script);
    bool written = false;
    const int status = finishTimeline(recorder, timeline, outcome.status, written);
    harness.trace().close();
    // Tests the run's own outcome and not the merged `status`. A drawing or timeline failure has
    // already been printed by finishTimeline and belongs to no script line, while an `until` that
    // timed out is reported here with its line.
    if (outcome.status != RunOutcome::DONE) {
        std::cerr << ScriptError{outcome.line, outcome.message}.describe(scriptPath->second) << "\n";
    }
    return status;
}

// Unlike run, this always writes a trace and a log into the output folder. From the point where
// the log sink is replaced, each return has to put the previous one back.
int demoCommand(const std::vector<std::string>& args) {
    Options options = readOptions(args, {"--assets", "--out", "--limit", "--thumbnail", "--silent",
                                         "--episodes", "--shots", "--timeline", "--draw", "--host"});
    if (options.help) {
        std::cout << DEMO_HELP;
        return 0;
    }
    if (!options.error.empty()) {
        return usage(options.error, DEMO_HELP);
    }
    if (!options.positional.empty()) {
        return usage("unexpected '" + options.positional.front() + "'", DEMO_HELP);
    }
    std::string error;
    // Read even without --limit, since the default is scaled by the episode count further down: 3
    // episodes get 3 x 10800 = 32400 seconds. The product is capped at the week's maximum of
    // 604800, which 56 episodes reach exactly. A limit that was given is used unscaled for the
    // whole run.
    std::optional<double> limit = readLimit(options, error);
    if (!limit) {
        return usage(error, DEMO_HELP);
    }
    // 0 lies outside the accepted range and stands for no --thumbnail.
    int thumbnail = 0;
    if (auto only = options.values.find("--thumbnail"); only != options.values.end()) {
        char* end = nullptr;
        const long number = std::strtol(only->second.c_str(), &end, 10);
        // The range is tested on the long, before the cast to int. A number too big for strtol
        // comes back as the largest or smallest long and so fails here too.
        if (end == only->second.c_str() || *end != '\0' || number < 1 || number > 27) {
            return usage("--thumbnail needs a thumbnail number 1-27, got '" + only->second + "'", DEMO_HELP);
        }
        thumbnail = static_cast<int>(number);
    }
    int episodes = 1;
    if (auto count = options.values.find("--episodes"); count != options.values.end()) {
        char* end = nullptr;
        const long number = std::strtol(count->second.c_str(), &end, 10);
        if (end == count->second.c_str() || *end != '\0' || number < 1 || number > 1000) {
            return usage("--episodes needs a count 1-1000, got '" + Script::messageWord(count->second) + "'",
                         DEMO_HELP);
        }
        episodes = static_cast<int>(number);
    }
    auto out = options.values.find("--out");
    const fs::path outDir = out != options.values.end() ? fs::path(out->second) : fs::path("episode-demo");
    std::error_code ec;
    // The error is not examined here. If the folder is missing afterwards, opening the trace
    // inside it fails and ends the command.
    fs::create_directories(outDir, ec);
    const std::string tracePath = (outDir / "demo-trace.jsonl").string();
    const std::string logPath = (outDir / "demo.log").string();

    // The app's log lines would bury the progress lines; they go to a file.
    std::ofstream logFile(logPath);
    // The sink holds a reference to logFile, so it must be replaced before this function's locals
    // go away. If the log could not be opened, writing to the failed stream does nothing and the
    // demo goes on without a log.
    engine::LogSink previousSink =
        engine::setLogSink([&logFile](std::string_view line) { logFile << line << '\n'; });

    SimSettings settings = settingsFor(options);
    // A note and not an error: the demo still runs.
    if (!fs::is_directory(settings.assetPackDirectory)) {
        std::cout << "note: asset folder '" << settings.assetPackDirectory
                  << "' does not exist; every asset will be missing\n";
    }
    std::cout << "episode demo: assets " << settings.assetPackDirectory << ", log " << logPath << "\n";
    // This block ends before the sink is restored, so on the normal way out whatever the harness,
    // the recorder and the demo log while being destroyed still goes to the file.
    int status = DemoResult::FAILED;
    {
        HostChoice host;
        RunHarness harness(settings);
        if (!host.choose(hostName(options), harness, error)) {
            engine::setLogSink(previousSink);
            return usage(error, DEMO_HELP);
        }
        if (!harness.trace().open(tracePath)) {
            engine::setLogSink(previousSink);
            std::cerr << tracePath << ": cannot create the trace file\n";
            return USAGE_ERROR;
        }
        harness.trace().setKeepRecords(false);
        harness.host().setKeepCalls(false);
        Timeline timeline;
        if (!openTimeline(options, "episode demo", timeline)) {
            engine::setLogSink(previousSink);
            return USAGE_ERROR;
        }
        std::optional<TimelineRecorder> recorder;
        if (timeline.isOpen() || options.draw) {
            recorder.emplace(harness, timeline.isOpen() ? &timeline : nullptr, options.draw);
        }
        EpisodeTarget target;
        EpisodeDemo demo(harness, target, std::cout);
        // Without --limit each episode has the default limit of its own.
        demo.setLimit(options.values.count("--limit") != 0
                          ? *limit
                          : std::min(*limit * episodes, ScriptRunner::MAX_LIMIT_SECONDS));
        demo.setOnlyThumbnail(thumbnail);
        demo.setSilent(options.silent);
        demo.setEpisodes(episodes);
        // setShots is called only when --shots was given, and its refusal ends the command before
        // the demo starts.
        if (options.shots && !demo.setShots(outDir.string())) {
            engine::setLogSink(previousSink);
            std::cerr << "episode: demo --shots: this build cannot make pictures (tools/ is not built)\n";
            return USAGE_ERROR;
        }
        bool written = false;
        // demo.run completes before the body of finishTimeline starts, so the recorder covers the
        // whole run.
        status = finishTimeline(recorder, timeline, demo.run(tracePath).status, written);
        if (written) {
            // at() cannot throw here: `written` is true only for a timeline that was open, and
            // that takes a --timeline value.
            std::cout << "timeline: " << options.values.at("--timeline") << "\n";
        }
        harness.trace().close();
    }
    engine::setLogSink(previousSink);
    return status;
}

int checkAssetsCommand(const std::vector<std::string>& args) {
    // With nothing allowed, each option that starts with two dashes, except --help, is an error.
    Options options = readOptions(args, {});
    if (options.help) {
        std::cout << CHECK_HELP;
        return 0;
    }
    if (!options.error.empty()) {
        return usage(options.error, CHECK_HELP);
    }
    if (options.positional.size() != 1) {
        return usage("check-assets needs one asset folder", CHECK_HELP);
    }
#ifdef EPISODE_HAS_ASSET_CHECKER
    return checkAssetFolder(options.positional.front(), std::cout, std::cerr);
#else
    std::cerr << "episode: check-assets: this build has no asset checker (tools/ is not built)\n";
    return USAGE_ERROR;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        // Without a command the help is an error message, on stderr with status 2. When asked for,
        // it goes to stdout with status 0.
        std::cerr << MAIN_HELP;
        return USAGE_ERROR;
    }
    // A copy, because the erase below shifts the remaining arguments into the place a reference
    // would point to. The commands then see only their own arguments.
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << MAIN_HELP;
        return 0;
    }
    if (command == "run") {
        return runCommand(args);
    }
    if (command == "demo") {
        return demoCommand(args);
    }
    if (command == "check-assets") {
        return checkAssetsCommand(args);
    }
    if (command == "play") {
        return PlayCommand::run(args, defaultAssets());
    }
    std::cerr << "episode: unknown command '" << command << "'\n\n" << MAIN_HELP;
    return USAGE_ERROR;
}
