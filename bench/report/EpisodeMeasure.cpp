/*
 * Plays a demo episode in this process and measures what its frames cost, and separately times a
 * launch up to the home screen. The episode run installs a frame hook called around a frame's
 * logic: the first call snapshots what is in front and the cache counts, the second draws if
 * wanted and files the differences under a part, a switch or a stage. Captured locals carry that
 * state between the calls. Pictures newly found in the texture cache are decoded again from their
 * files to price the load. Both runs silence the log and restore its sink before returning.
 */
#include "bench/report/EpisodeMeasure.h"

#include "activity/CActivity.h"
#include "bench/report/GlReference.h"
#include "controller/ActivityController.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/render/OffscreenGlContext.h"
#include "engine/render/Renderer.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"
#include "engine/res/TexturePixels.h"
#include "hosts/sim/RunHarness.h"
#include "hosts/sim/SimPictures.h"
#include "hosts/sim/SimSettings.h"
#include "player/app/EpisodeTarget.h"
#include "player/run/EpisodeDemo.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <time.h>
#include <unistd.h>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Makes the pictures' context and renderer at the frame size the app will
// launch with.
bool makeContextBeforeLaunch(SimPictures& pictures, int width, int height, std::string& error) {
    engine::Director::getInstance()->setFrameSize(
        engine::Size(static_cast<float>(width), static_cast<float>(height)));
    return pictures.showClips(error);
}

// This thread's own CPU time, in microseconds.
double threadCpuMicros() {
    // CPU time leaves out the time this thread is blocked, so next to the wall time of the same
    // draw it shows how much of the draw was waiting.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double microsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

// What is in front of the child: a screen, or an activity's lead-in or game.
std::string inFront(const CActivity** activityOut) {
    *activityOut = nullptr;
    // The text returned here keys the per-part figures. Screens get a name in brackets and leave
    // the activity pointer null; an activity gets its class name, with " lead-in" added until it
    // has started, so one activity can fill two parts.
    if (!ActivityController::hasInstance()) {
        return "(no controller)";
    }
    ActivityController* controller = ActivityController::getInstance();
    CActivity* activity = controller->getCurrentActivity();
    if (controller->getScreen() != SCREEN_ACTIVITY || activity == nullptr) {
        switch (controller->getScreen()) {
            case SCREEN_SPLASH:
                return "(splash)";
            case SCREEN_HOME:
                return "(home)";
            case SCREEN_INTRO_VIDEO:
                return "(intro clip)";
            default:
                return "(screen " + std::to_string(controller->getScreen()) + ")";
        }
    }
    *activityOut = activity;
    return std::string(activity->getClassName()) + (activity->isActivityStarted() ? "" : " lead-in");
}

// Drops the " lead-in" suffix by asking the activity itself, so an activity going from lead-in to
// game does not count as a switch. Without an activity the bracketed screen name stands in for the
// class.
std::string classOf(const CActivity* activity, const std::string& name) {
    return activity != nullptr ? std::string(activity->getClassName()) : name;
}

// Resident bytes of this process, from an open /proc/self/statm.
std::size_t residentBytes(int statm) {
    char text[128] = {};
    // Reading at offset 0 with pread leaves the file position alone, so one descriptor serves the
    // whole run. The buffer starts zeroed and its last byte is never read into, which keeps the
    // text terminated for sscanf. A descriptor that failed to open ends up as 0 here.
    const ssize_t got = pread(statm, text, sizeof text - 1, 0);
    if (got <= 0) {
        return 0;
    }
    unsigned long long size = 0;
    unsigned long long resident = 0;
    if (std::sscanf(text, "%llu %llu", &size, &resident) != 2) {
        return 0;
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

bool isPicture(const fs::path& path) {
    const std::string name = path.filename().string();
    for (const char* suffix : {".png", ".pvr", ".pvr.ccz", ".pvr.gz", ".ccz"}) {
        const std::string s = suffix;
        // The name must be longer than the suffix, so a file called just ".png" is not a picture.
        // The comparison is case-sensitive.
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
            return true;
        }
    }
    return false;
}

// The cached textures that a file of the pack names, by file.
using Census = std::unordered_map<std::string, const engine::Texture2D*>;

Census takeCensus(const std::vector<std::string>& files) {
    Census census;
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const std::string& file : files) {
        // The path doubles as the cache key, so a picture is found when the cache knows it by the
        // same spelling that the directory walk produced. Files that are not cached are left out
        // of the census.
        if (const engine::Texture2D* texture = cache->getTextureForKey(file)) {
            census.emplace(file, texture);
        }
    }
    return census;
}

// Decodes the files cached now and not before as the engine does for an
// upload, times it, and uploads the pixels bare.
EpisodeFigures::Loaded measureLoaded(const Census& before, const Census& now, GlReference* reference) {
    EpisodeFigures::Loaded loaded;
    for (const auto& [file, texture] : now) {
        const auto old = before.find(file);
        // The same file with a different texture pointer was loaded anew and counts again. The old
        // pointer is only compared, not followed, because its texture may be gone by now.
        if (old != before.end() && old->second == texture) {
            continue;
        }
        ++loaded.textures;
        // An encoded size of 0 is taken as the sign that the texture was decoded when it was
        // loaded; its time also goes into the decodedThen figures, a subset of the totals.
        const bool decodedThen = texture->getEncodedSize() == 0;
        loaded.decodedThen += decodedThen ? 1 : 0;
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        // The clock starts once the file is in memory, so the decode figure holds no disk reading.
        const auto start = Clock::now();
        engine::Texture2D* copy = engine::Texture2D::createWithData(std::move(bytes), file);
        engine::TexturePixels scratch;
        const engine::TexturePixels* pixels = copy != nullptr ? copy->pixelsForUpload(scratch) : nullptr;
        const double us = microsBetween(start, Clock::now());
        loaded.decodeUs += us;
        loaded.decodedThenUs += decodedThen ? us : 0.0;
        // A picture that cannot be decoded still counts as a texture and its time is kept, but it
        // adds no bytes and no upload.
        if (pixels != nullptr) {
            loaded.bytes += pixels->byteSize();
            if (reference != nullptr) {
                loaded.bareUploadUs += reference->uploadUs(*pixels);
            }
        }
    }
    return loaded;
}

}  // namespace

EpisodeMeasure::EpisodeMeasure(std::string packDirectory) : packDirectory_(std::move(packDirectory)) {
    std::error_code ec;
    // The error_code overloads report a missing or unreadable directory without throwing. The walk
    // then ends, and the list keeps what was found up to there, possibly nothing.
    for (fs::recursive_directory_iterator it(packDirectory_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && isPicture(it->path())) {
            pictureFiles_.push_back(it->path().string());
        }
    }
    // Directory order is unspecified; sorting makes the census visit the files in the same order
    // from run to run.
    std::sort(pictureFiles_.begin(), pictureFiles_.end());
}

// Runs one whole episode and returns its figures. Nothing is drawn when drawn is false, an empty
// tracePath writes no trace, and a drawnSecondsOfClips of 0 or less puts no limit on drawing. A
// failure text does not stop the episode: it turns off further drawing, and the logic figures go
// on being collected.
EpisodeFigures EpisodeMeasure::run(bool drawn, int width, int height, GlReference* reference,
                                   const std::string& tracePath, double drawnSecondsOfClips) {
    EpisodeFigures figures;
    figures.drawn = drawn;
    figures.drawnSecondsOfClips = drawnSecondsOfClips;
    figures.width = width;
    figures.height = height;
    engine::LogSink previousSink = engine::setLogSink([](std::string_view) {});
    SimSettings settings;
    settings.assetPackDirectory = packDirectory_;
    settings.screenWidth = width;
    settings.screenHeight = height;
    RunHarness harness(settings);
    SimPictures pictures(harness.host().video());
    if (drawn) {
        // A device's GL surface exists before the app launches, so what the
        // launch loads is decoded and uploaded during it, not at first draw.
        std::string error;
        if (!makeContextBeforeLaunch(pictures, width, height, error)) {
            figures.failure = error;
        }
    }
    harness.host().setKeepCalls(false);
    harness.trace().setKeepRecords(false);
    if (!tracePath.empty() && !harness.trace().open(tracePath)) {
        figures.failure = "cannot write the trace to " + tracePath;
    }
    const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);

    // The first listener of every touch notes when its dispatch began.
    engine::EventDispatcher* listenedTo = nullptr;
    Clock::time_point touchAt;
    bool touchPending = false;
    // Called at the start of each frame because the director may hand out another dispatcher
    // during the run. Remembering the last one seen keeps a second listener from being added to
    // the same dispatcher.
    const auto listen = [&] {
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        if (dispatcher == listenedTo) {
            return;
        }
        listenedTo = dispatcher;
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
            touchAt = Clock::now();
            touchPending = true;
            return true;
        };
        listener->onTouchMoved = [&](engine::Touch*, engine::Event*) {
            touchAt = Clock::now();
            touchPending = true;
        };
        dispatcher->addEventListenerWithFixedPriority(listener, INT_MIN / 2);
    };

    Clock::time_point start;
    Clock::time_point frameEnd;
    bool ranAFrame = false;
    // The snapshot taken when a frame starts, from here to textureBytesBefore, is what the closing
    // call of the hook compares against.
    const CActivity* before = nullptr;
    std::string name;
    double dispatchUs = 0.0;
    bool touched = false;
    std::size_t spriteFramesBefore = 0;
    std::size_t texturesBefore = 0;
    long long textureBytesBefore = 0;
    Census census;
    double switchedAt = 0.0;
    std::set<std::string> classes;
    bool contextMade = false;
    // Where the part in front began, and whether the last frame was drawn.
    double partBegan = 0.0;
    std::string partInFront;
    bool lastDrawn = false;
    // The hook captures the locals above by reference. It must therefore be removed before this
    // method returns, which happens right after the demo ends.
    harness.setFrameHook([&](bool starting) {
        const auto now = Clock::now();
        if (starting) {
            // The first frame has no earlier frame end to measure from. Later gaps cover the work
            // done between two frames, including touch dispatch.
            if (ranAFrame) {
                figures.outsideFramesUs += microsBetween(frameEnd, now);
            }
            listen();
            name = inFront(&before);
            touched = touchPending;
            // A touch is dispatched before its frame starts, so its time is carried over and added
            // to the frame's logic: a touch noted 300 us before a frame of 2000 us makes 2300 us.
            // Clearing the flag charges it to one frame.
            dispatchUs = touchPending ? microsBetween(touchAt, now) : 0.0;
            touchPending = false;
            spriteFramesBefore = engine::SpriteFrameCache::getInstance()->getSpriteFrameCount();
            texturesBefore = engine::TextureCache::getInstance()->getTextureCount();
            textureBytesBefore = static_cast<long long>(engine::TextureCache::getTextureMemoryBytes());
            // Read again after the snapshot, so that adding the listener and asking the caches do
            // not count as logic.
            start = Clock::now();
            return;
        }
        const double logicUs = microsBetween(start, now) + dispatchUs;
        const CActivity* after = nullptr;
        const std::string afterName = inFront(&after);
        // The pointer test catches a new activity even of the same class. The class test catches a
        // move between two screens, such as splash to home, where both pointers are null.
        const bool switched = after != before || classOf(after, afterName) != classOf(before, name);
        if (after != nullptr) {
            classes.insert(after->getClassName());
        }
        double drawUs = 0.0;
        double drawCpuUs = 0.0;
        double waitUs = 0.0;
        int uploads = 0;
        if (name != partInFront) {
            partInFront = name;
            partBegan = harness.time();
        }
        const bool game = before != nullptr && before->isActivityStarted() && !switched;
        // Games and switch frames are drawn however long they last; other parts are drawn for
        // their first seconds. With a limit of 2, a lead-in that began at 30 s is drawn until just
        // before 32 s and then skipped until its game starts or something else comes to the front.
        const bool drawThis = drawn && figures.failure.empty() &&
                              (drawnSecondsOfClips <= 0.0 || game || switched ||
                               harness.time() - partBegan < drawnSecondsOfClips);
        // The first frame drawn after undrawn ones catches up on the clip
        // beneath (a seek and decode no device makes mid-clip): drawn, and
        // its uploads counted, but not a frame figure.
        const bool warmUp = drawThis && !lastDrawn && figures.frames > 0;
        lastDrawn = drawThis;
        if (drawThis) {
            std::string error;
            // The first picture makes the context and the renderer: once per
            // process, not a frame's cost (launch reports it).
            if (!contextMade) {
                contextMade = true;
                if (!pictures.draw(error)) {
                    figures.failure = error;
                }
                pictures.present();
            }
            // The clip beneath a lead-in is uploaded anew each frame it moves;
            // only a texture the renderer did not hold before is a first draw.
            const std::size_t held =
                pictures.renderer() != nullptr ? pictures.renderer()->getTextureCount() : 0;
            // The clip pictures are the simulated host's work, reported apart.
            const auto clipsStart = Clock::now();
            if (figures.failure.empty() && !pictures.showClips(error)) {
                figures.failure = error;
            }
            const auto drawStart = Clock::now();
            figures.clipPicturesUs += microsBetween(clipsStart, drawStart);
            const double cpuStart = threadCpuMicros();
            if (figures.failure.empty() && !pictures.draw(error)) {
                figures.failure = error;
            }
            drawCpuUs = threadCpuMicros() - cpuStart;
            const auto drawDone = Clock::now();
            // Presenting is timed apart from drawing, so a wait for the display or the GPU does
            // not swell the draw figure.
            pictures.present();
            drawUs = microsBetween(drawStart, drawDone);
            waitUs = microsBetween(drawDone, Clock::now());
            const std::size_t heldNow =
                pictures.renderer() != nullptr ? pictures.renderer()->getTextureCount() : 0;
            uploads = heldNow > held ? static_cast<int>(heldNow - held) : 0;
            const std::size_t textureBytes = engine::TextureCache::getTextureMemoryBytes();
            const std::size_t rss = residentBytes(statm);
            figures.peakRss = std::max(figures.peakRss, rss);
            figures.peakTextureBytes = std::max(figures.peakTextureBytes, textureBytes);
            // The resident and texture sizes are kept from the one frame where their difference
            // peaked, so the three figures agree: 300 MB resident with 120 MB of textures gives
            // 180 MB. Separate maxima could come from different frames. The guard stops the
            // unsigned subtraction from wrapping.
            const std::size_t less = rss > textureBytes ? rss - textureBytes : 0;
            if (less > figures.mostRssLessTextures) {
                figures.mostRssLessTextures = less;
                figures.rssAtMost = rss;
                figures.texturesAtMost = textureBytes;
            }
        }
        // From here on the work is the measuring itself. It is summed in measuringSeconds and
        // falls in neither the draw figures nor the time outside frames.
        const auto afterDraw = Clock::now();
        const std::size_t spriteFrames = engine::SpriteFrameCache::getInstance()->getSpriteFrameCount();
        const std::size_t textures = engine::TextureCache::getInstance()->getTextureCount();
        if (switched) {
            EpisodeFigures::Switch change;
            change.from = name;
            change.to = afterName;
            change.episodeSeconds = harness.time();
            change.frameUs = logicUs;
            // Signed differences, because a switch may leave fewer entries cached than before.
            change.spriteFrames = static_cast<long>(spriteFrames) - static_cast<long>(spriteFramesBefore);
            change.textures = static_cast<long>(textures) - static_cast<long>(texturesBefore);
            change.textureBytesBefore = textureBytesBefore;
            change.textureBytesAfter = static_cast<long long>(engine::TextureCache::getTextureMemoryBytes());
            Census now = takeCensus(pictureFiles_);
            // The new census becomes the base for the next comparison, so a picture that stays
            // cached is priced once. The bare upload is skipped in undrawn runs.
            change.loaded = measureLoaded(census, now, drawn ? reference : nullptr);
            census = std::move(now);
            figures.switches.push_back(change);
            switchedAt = harness.time();
        } else {
            // Tested before the lookup below, since indexing the map creates the entry. The order
            // list keeps the parts as they first appeared.
            if (figures.parts.count(name) == 0) {
                figures.partOrder.push_back(name);
            }
            EpisodeFigures::Part& part = figures.parts[name];
            part.logic.add(logicUs);
            // A warm-up frame still counts its logic and its uploads but stays out of the draw,
            // wait and total samples.
            if (drawThis && !warmUp) {
                part.draw.add(drawUs);
                part.drawCpu.add(drawCpuUs);
                part.wait.add(waitUs);
                part.total.add(logicUs + drawUs + waitUs);
            }
            if (touched) {
                part.touchDispatch.add(dispatchUs);
                part.touchFrame.add(logicUs);
            }
            if (!drawThis) {
                ++part.undrawn;
            } else if (warmUp) {
                ++part.warmUps;
            }
            if (uploads > 0) {
                part.uploadFrames.add(drawUs);
                part.uploads += uploads;
            }
            // Growth of either cache without a switch means the part loaded something while it was
            // running, and this is recorded as a stage with its time since the last switch.
            if (spriteFrames > spriteFramesBefore || textures > texturesBefore) {
                EpisodeFigures::Stage stage;
                stage.part = name;
                stage.secondsAfterSwitch = harness.time() - switchedAt;
                stage.frameUs = logicUs;
                stage.spriteFrames = static_cast<long>(spriteFrames) - static_cast<long>(spriteFramesBefore);
                stage.textures = static_cast<long>(textures) - static_cast<long>(texturesBefore);
                Census now = takeCensus(pictureFiles_);
                stage.loaded = measureLoaded(census, now, drawn ? reference : nullptr);
                census = std::move(now);
                figures.stages.push_back(stage);
            }
        }
        // Uploads go to the latest switch until another one follows. The switch frame itself is
        // included, as its entry was pushed just above.
        if (!figures.switches.empty()) {
            EpisodeFigures::Switch& current = figures.switches.back();
            if (uploads > 0) {
                current.firstDrawsUs += drawUs;
                current.uploads += uploads;
            }
            current.peakTextureBytes =
                std::max(current.peakTextureBytes, engine::TextureCache::getTextureMemoryBytes());
        }
        figures.measuringSeconds += microsBetween(afterDraw, Clock::now()) / 1e6;
        ++figures.frames;
        figures.drawnFrames += drawThis ? 1 : 0;
        ranAFrame = true;
        // Taken last, so the gap up to the next frame leaves out the hook's own work.
        frameEnd = Clock::now();
    });
    EpisodeTarget target;
    std::ostringstream progress;
    EpisodeDemo demo(harness, target, progress);
    const auto began = Clock::now();
    const DemoResult result = demo.run(tracePath.empty() ? "(not written)" : tracePath);
    figures.wallSeconds = microsBetween(began, Clock::now()) / 1e6;
    // Removed while the captured locals still exist; the harness outlives several of them.
    harness.setFrameHook({});
    figures.status = result.status;
    figures.verdict = result.verdict;
    figures.episodeSeconds = harness.time();
    // The set hands the class names over sorted and without duplicates.
    figures.classesSeen.assign(classes.begin(), classes.end());
    if (statm >= 0) {
        close(statm);
    }
    engine::setLogSink(std::move(previousSink));
    return figures;
}

// Times a launch in stages: GL set-up, the launch call, the frames until home shows, and the first
// home picture. A failed set-up is noted but the launch is still timed; just the home picture is
// left out.
EpisodeMeasure::Launch EpisodeMeasure::launchToHome(int width, int height) {
    Launch launch;
    engine::LogSink previousSink = engine::setLogSink([](std::string_view) {});
    SimSettings settings;
    settings.assetPackDirectory = packDirectory_;
    settings.screenWidth = width;
    settings.screenHeight = height;
    RunHarness harness(settings);
    harness.host().setKeepCalls(false);
    harness.trace().setKeepRecords(false);
    EpisodeTarget target;
    // The target is attached before the launch, since its delegate is what gets launched and its
    // screen is what the wait below watches.
    target.attach(harness);
    // The context and renderer first, as a device makes its surface before
    // the app launches: reported apart.
    SimPictures pictures(harness.host().video());
    {
        const auto setUpStart = Clock::now();
        std::string error;
        if (!makeContextBeforeLaunch(pictures, width, height, error)) {
            launch.failure = "no GL context or renderer: " + error;
        }
        launch.glSetUpUs = microsBetween(setUpStart, Clock::now());
    }
    auto start = Clock::now();
    if (!harness.launch(target.delegate())) {
        launch.failure = "the app refused to launch";
        engine::setLogSink(std::move(previousSink));
        return launch;
    }
    launch.launchUs = microsBetween(start, Clock::now());
    // The frame number right after the launch is the base for the count: home at frame 95 after a
    // launch that ended at frame 5 gives 90.
    const std::uint64_t launchedFrame = harness.frame();
    start = Clock::now();
    // The limit of 60 s is episode time, while framesToHomeUs is measured on the real clock.
    const bool home = harness.runUntil([&] { return target.screen() == SCREEN_HOME; }, 60.0);
    launch.framesToHomeUs = microsBetween(start, Clock::now());
    launch.framesToHome = harness.frame() - launchedFrame;
    if (!home) {
        launch.failure = "the home screen did not show within 60 s of the episode";
    } else if (launch.failure.empty()) {
        std::string error;
        // The clock restarts for this picture and stops after the present, so unlike the episode's
        // draw figure it includes the wait.
        start = Clock::now();
        const bool drawnHome = pictures.draw(error);
        pictures.present();
        launch.firstHomeFrameUs = microsBetween(start, Clock::now());
        if (!drawnHome) {
            launch.failure = error;
        }
    }
    engine::setLogSink(std::move(previousSink));
    return launch;
}
