#pragma once
// The whole episode played by the scripted child on the generated pack,
// with every frame the app runs timed and charged to what was in front of
// the child as it began: an activity's game ("Activity4"), its lead-in
// ("Activity4 lead-in") or a screen ("(home)"). A frame in which the
// current activity changed is an activity switch and is kept apart, with
// what it did to the caches; a later frame that adds sprite frames or
// textures is a loading stage of the activity in front.
//
// A touch the child lands between frames is dispatched before the next
// frame runs; its dispatch (from the first listener hearing it to the start
// of that frame) is added to that frame, so a frame's cost holds the touches
// it answers.
//
// Drawn, every frame is also drawn at the settings' frame size through the
// simulated host's pictures: the draw call is the CPU side (scene walk,
// batching, submission), the present after it the wait for the rasteriser.
// The resident memory and the texture memory are sampled after each frame.
// The textures each switch or stage brings are decoded once more outside
// the frames, the same way the engine does, and uploaded bare into the
// reference's context, so decoding and uploading are told apart from the
// rest of a switch.

#include "bench/report/FrameSamples.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class GlReference;

struct EpisodeFigures {
    struct Part {
        // The app's frame (with the dispatch of touches it answers), the draw
        // call, the wait for the rasteriser, and their sum.
        FrameSamples logic;
        FrameSamples draw;
        // The draw call in the thread's own CPU time: what preemption on a
        // shared machine leaves out of the wall time.
        FrameSamples drawCpu;
        FrameSamples wait;
        FrameSamples total;
        // Frames that answered a touch: the dispatch alone, and the frame.
        FrameSamples touchDispatch;
        FrameSamples touchFrame;
        // Frames whose draw gave textures their first GL copy, and how many.
        FrameSamples uploadFrames;
        long uploads = 0;
        // Drawn runs: frames left undrawn, and warm-up frames drawn after them
        // (drawn, not counted in the drawn figures).
        long undrawn = 0;
        long warmUps = 0;
    };
    // What a set of newly cached textures cost to decode and to upload bare.
    struct Loaded {
        int textures = 0;
        // Of those, decoded by the end of the frame that loaded them.
        int decodedThen = 0;
        std::size_t bytes = 0;
        double decodeUs = 0.0;
        // The decoding of those decoded by the end of that frame.
        double decodedThenUs = 0.0;
        double bareUploadUs = 0.0;
    };
    struct Switch {
        std::string from;
        std::string to;
        double episodeSeconds = 0.0;
        double frameUs = 0.0;
        long spriteFrames = 0;
        long textures = 0;
        // GL texture bytes before the switch frame and after the first frame
        // drawn once it ran (0 and 0 headless).
        long long textureBytesBefore = 0;
        long long textureBytesAfter = 0;
        Loaded loaded;
        // The draw calls of the new part's frames that uploaded textures.
        double firstDrawsUs = 0.0;
        long uploads = 0;
        // The most texture bytes held while the new part played.
        std::size_t peakTextureBytes = 0;
    };
    struct Stage {
        std::string part;
        double secondsAfterSwitch = 0.0;
        double frameUs = 0.0;
        long spriteFrames = 0;
        long textures = 0;
        Loaded loaded;
    };

    bool drawn = false;
    int width = 0;
    int height = 0;
    int status = -1;
    std::string verdict;
    std::string failure;
    std::map<std::string, Part> parts;
    // The parts in the order the episode first showed them.
    std::vector<std::string> partOrder;
    std::vector<Switch> switches;
    std::vector<Stage> stages;
    std::vector<std::string> classesSeen;
    double wallSeconds = 0.0;
    // Of the wall time, what the measuring itself took after each frame (the
    // cache census, decoding again, bare uploads).
    double measuringSeconds = 0.0;
    double episodeSeconds = 0.0;
    std::uint64_t frames = 0;
    std::uint64_t drawnFrames = 0;
    // Drawn runs: a screen or a lead-in is drawn for its first this many
    // seconds (0: every frame); every game frame is drawn.
    double drawnSecondsOfClips = 0.0;
    // Time spent outside the app's frames (the host's tick, the scripted
    // child, the harness) in the whole run.
    double outsideFramesUs = 0.0;
    // Drawn runs: the simulated host decoding the clip pictures beneath the
    // frames it draws, timed apart from their draw calls.
    double clipPicturesUs = 0.0;
    // Drawn: the most resident memory less the texture bytes held at the
    // same moment, and both at that moment; the peak resident memory.
    std::size_t mostRssLessTextures = 0;
    std::size_t rssAtMost = 0;
    std::size_t texturesAtMost = 0;
    std::size_t peakRss = 0;
    std::size_t peakTextureBytes = 0;
};

class EpisodeMeasure {
public:
    // `packDirectory`: the generated asset pack.
    explicit EpisodeMeasure(std::string packDirectory);

    // One whole episode; drawn at width x height when `drawn`, with
    // `reference` (open) for the bare uploads. `tracePath` non-empty writes
    // the run's trace there (to measure what tracing costs). A software
    // rasteriser takes milliseconds a frame and the episode's clips are most
    // of its hundred thousand frames, so `drawnSecondsOfClips` above 0 draws
    // a screen or lead-in only for its first that many seconds; games and
    // switches are always drawn.
    [[nodiscard]] EpisodeFigures run(bool drawn, int width, int height, GlReference* reference,
                                     const std::string& tracePath, double drawnSecondsOfClips = 0.0);

    // Launch to the first drawn home frame: the app's launch and frames up to
    // the home screen (not drawn: the splash clip's frames are the clip's),
    // then the first home frame drawn and presented; the GL context and
    // renderer set-up inside that first picture is reported apart, measured
    // by making the same kind of context and renderer alone just before.
    struct Launch {
        double launchUs = 0.0;
        double framesToHomeUs = 0.0;
        std::uint64_t framesToHome = 0;
        double firstHomeFrameUs = 0.0;
        double glSetUpUs = 0.0;
        std::string failure;
    };
    [[nodiscard]] Launch launchToHome(int width, int height);

    // Every picture file of the pack, as the texture cache keys it.
    [[nodiscard]] const std::vector<std::string>& pictureFiles() const { return pictureFiles_; }

private:
    std::string packDirectory_;
    std::vector<std::string> pictureFiles_;
};
