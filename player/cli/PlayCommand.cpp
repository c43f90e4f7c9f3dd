/*
 * Carries out the play command: it reads the options, opens a window, finds the data folder and
 * runs the episode until the paced run returns. Options are checked before a window opens or a
 * folder is touched. The exit status is 0 for help, 2 for a usage error and 1 when the setup
 * fails; once the run has started, its own status is passed on. A build without a window still
 * checks the options, then reports failure.
 */
#include "player/cli/PlayCommand.h"

#include "engine/base/Log.h"
#include "hosts/sim/RunHarness.h"
#include "player/app/EpisodeTarget.h"
#if defined(EPISODE_HAS_WINDOW)
#include "hosts/desktop/window/DataFolder.h"
#include "hosts/desktop/window/DesktopMediaLink.h"
#include "hosts/desktop/window/DesktopRun.h"
#include "hosts/desktop/window/DesktopWindow.h"
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

namespace fs = std::filesystem;

namespace {

constexpr int FAILED = 1;
constexpr int USAGE_ERROR = 2;
constexpr int MIN_SIDE = 16;
constexpr int MAX_SIDE = 4096;

// Holds the defaults until an option replaces them. `assets` is filled in by the caller before
// parsing, and an empty `micFile` means that the microphone device is used.
struct PlayOptions {
    std::string assets;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    int api = 23;
    std::string micFile;
    bool fresh = false;
    bool help = false;
};

// Gives a value only when the whole text is a decimal number: "23" gives 23, while "23a" and ""
// give nothing. A leading minus sign passes here, so "-5" is left to the caller's range check.
std::optional<long> number(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end == text.c_str() || *end != '\0') {
        return std::nullopt;
    }
    return value;
}

// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// is not wholly a number. The options are written only after both sides pass, so a refused size
// leaves them as they were.
bool readSize(const std::string& text, PlayOptions& options) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    const std::optional<long> width = number(text.substr(0, x));
    const std::optional<long> height = number(text.substr(x + 1));
    if (!width || !height || *width < MIN_SIDE || *height < MIN_SIDE || *width > MAX_SIDE ||
        *height > MAX_SIDE) {
        return false;
    }
    options.width = static_cast<int>(*width);
    options.height = static_cast<int>(*height);
    return true;
}

// Empty when the options are good, else what is wrong.
std::string readOptions(const std::vector<std::string>& args, PlayOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--fullscreen") {
            options.fullscreen = true;
            continue;
        }
        if (arg == "--fresh") {
            options.fresh = true;
            continue;
        }
        // Only options with a value get past this point. Testing the name first means an unknown
        // option is reported as unknown, not as lacking its value.
        if (arg != "--assets" && arg != "--size" && arg != "--api" && arg != "--mic-file") {
            // Searching from position 0 tests the start alone: "--foo" is an unknown option, "foo"
            // and "-x" are merely unexpected.
            return arg.rfind("--", 0) == 0 ? "unknown option '" + arg + "'" : "unexpected '" + arg + "'";
        }
        if (i + 1 >= args.size()) {
            return "option '" + arg + "' needs a value";
        }
        // Steps over the value so that the loop does not read it as the next option. An option
        // given twice keeps its last value.
        const std::string& value = args[++i];
        if (arg == "--assets") {
            options.assets = value;
        } else if (arg == "--mic-file") {
            options.micFile = value;
        } else if (arg == "--size") {
            if (!readSize(value, options)) {
                return "--size needs WIDTHxHEIGHT, each " + std::to_string(MIN_SIDE) + "-" +
                       std::to_string(MAX_SIDE) + " pixels, got '" + value + "'";
            }
        } else {
            // Just --api is left here, since the other three names have their own branches.
            const std::optional<long> api = number(value);
            if (!api || *api < 1 || *api > 99) {
                return "--api needs a platform level 1-99, got '" + value + "'";
            }
            options.api = static_cast<int>(*api);
        }
    }
    return {};
}

std::string absoluteFolder(const std::string& folder) {
    // The engine and the host see paths from wherever they are asked.
    std::error_code ec;
    // The error code overload reports a failure instead of throwing, and the folder is then used
    // as given. Normalising works on the text alone: "/a/../b" becomes "/b".
    const fs::path absolute = fs::absolute(folder, ec);
    return ec ? folder : absolute.lexically_normal().string();
}

}  // namespace

int PlayCommand::run(const std::vector<std::string>& args, const std::string& defaultAssets) {
    PlayOptions options;
    options.assets = defaultAssets;
    const std::string wrong = readOptions(args, options);
    // Help is tested before the error, so "--help --bogus" prints the help and returns 0. With
    // "--bogus --help" parsing stops at the first word, and the error is reported.
    if (options.help) {
        std::cout << HELP;
        return 0;
    }
    if (!wrong.empty()) {
        std::cerr << "episode: " << wrong << "\n\n" << HELP;
        return USAGE_ERROR;
    }
    if (!options.micFile.empty() && !fs::is_regular_file(options.micFile)) {
        std::cerr << "episode: --mic-file '" << options.micFile << "' is not a file\n";
        return USAGE_ERROR;
    }
#if defined(EPISODE_HAS_WINDOW)
    std::string error;
    DesktopWindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.fullscreen = options.fullscreen;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::open(windowOptions, error);
    if (!window) {
        std::cerr << "episode play: " << error << "\n";
        return FAILED;
    }
    const std::string data = DataFolder::locate(error);
    // The order of the tests matters: the folder must be located before it can be emptied, and it
    // is emptied only with --fresh. This comes before the log file is opened in the same folder.
    if (data.empty() || (options.fresh && !DataFolder::empty(data, error))) {
        std::cerr << "episode play: " << error << "\n";
        return FAILED;
    }

    SimSettings settings;
    settings.assetPackDirectory = absoluteFolder(options.assets);
    settings.screenWidth = options.width;
    settings.screenHeight = options.height;
    settings.apiLevel = options.api;
    // The recording is written to the host's storage and the store to the
    // app's data: both stay in the person's folder.
    settings.storageDirectory = data;
    settings.dataDirectory = data;
    // A missing asset folder is only noted; the run goes on.
    if (!fs::is_directory(settings.assetPackDirectory)) {
        std::cout << "note: asset folder '" << settings.assetPackDirectory
                  << "' does not exist; every asset will be missing\n";
    }
    const std::string logPath = (fs::path(data) / "play.log").string();
    std::cout << "episode play: assets " << settings.assetPackDirectory << ", progress and log in " << data
              << "\n";
    // The app's log lines would flood the terminal; they go to a file.
    std::ofstream logFile(logPath);
    // The sink refers to `logFile`, so the previous sink has to be put back before that stream
    // goes out of scope.
    engine::LogSink previousSink =
        engine::setLogSink([&logFile](std::string_view line) { logFile << line << '\n'; });
    // Stays FAILED unless the run starts and returns a status of its own.
    int status = FAILED;
    {
        // The inner block ends before the log sink is restored, so lines logged while these
        // objects are torn down still reach the file. The harness is made first and therefore
        // destroyed last, after the target and the run.
        RunHarness harness(settings);
        harness.trace().setKeepRecords(false);
        harness.host().setKeepCalls(false);
        EpisodeTarget target;
        target.attach(harness);
        DesktopMediaLinkOptions media;
        media.micFile = options.micFile;
        // The device is asked for only when no file was named, so the two are never both chosen.
        media.microphoneDevice = options.micFile.empty();
        std::string note;
        std::unique_ptr<WindowMedia> sound = DesktopMediaLink::create(harness, media, note);
        if (sound && !sound->statusLine().empty()) {
            // Sound's own status line replaces the note from its creation. It is read here because
            // the pointer is moved into the run below; a null pointer does not stop the run.
            note = sound->statusLine();
        }
        if (!note.empty()) {
            std::cout << "episode play: " << note << "\n";
        }
        DesktopRun run(harness, *window, std::move(sound));
        if (!run.start(target.delegate(), error)) {
            std::cerr << "episode play: " << error << "\n";
        } else {
            status = run.runPaced();
            if (status != 0) {
                std::cerr << "episode play: " << run.error() << "\n";
            }
        }
    }
    engine::setLogSink(previousSink);
    return status;
#else
    std::cerr << "episode play: this build has no window (SDL2 was not found)\n";
    return FAILED;
#endif
}
