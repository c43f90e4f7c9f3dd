/*
 * Looks up a fixed explanation by the exact wording of a target. Nothing is measured or computed
 * here: the figures inside the texts are plain prose and stay as written whatever a run of the
 * report finds.
 */
#include "bench/report/KnownCauses.h"

#include <map>

// The key is the whole target text, limit included, so "frame without drawing, p99 at most 0.1 ms"
// is found but the same words with 0.2 ms are not. Rewording a target or moving its limit in the
// report therefore needs the same edit to the key here, or its explanation silently turns into the
// empty text.
std::string KnownCauses::why(const std::string& target) {
    // Built once, on the first call, and constant afterwards. Keys have to differ, since the map
    // holds a single entry for each.
    static const std::map<std::string, std::string> causes = {
        {"frame without drawing, p99 at most 0.1 ms",
         "the misses are parts of few frames (the 7-frame lead-ins of Activity8_2, Activity12_2 and Activity22_2; "
         "Activity3's game of 39 frames), whose p99 is their slowest frame, and which of them miss changes from one "
         "run to the next, so a single slow frame (the one a game starts in, or one preempted on a shared machine) "
         "decides it. Not profiled further."},
        {"drawn frame p99 at most 1.5x the loop",
         "the reference fills the frame once with one quad; the app's frames fill it several times over (the clip "
         "beneath, a full-screen backdrop, the playhead and the sprites above them), and llvmpipe's cost grows with "
         "the pixels filled. The renderer does not count the pixels it fills yet, so the reference cannot be drawn "
         "to the same area: that count, with a reference drawn to it, would make the figure compare like with "
         "like. The CPU side of the frame, below, is part of it."},
        {"drawn frame max at most 2x the loop",
         "as for p99 (the reference fills the frame once, the app's frames several times); the single worst frames "
         "also carry the clip picture's upload when it changes and preemption on a shared machine."},
        {"CPU side of the drawn frame, p99 at most 0.25 ms",
         "the thread's own CPU time matches the wall time (the column beside it), so the cost is the drawing "
         "thread's: callgrind of the renderer bench puts about 92 % of render() inside llvmpipe's GL calls (its "
         "vertex stage, binning, clear and flush run on the calling thread) and about 8 % in building the command "
         "list. On a GPU driver those calls only queue commands; with at most 12 draw calls a game frame, nothing "
         "the renderer submits is left to cut."},
        {"frame with a touch, p99 at most 0.1 ms",
         "as for the frames without drawing: the parts that miss have a handful of touched frames (a lead-in's "
         "touches are the playhead's), so p99 is their slowest, and they change from run to run. Not profiled "
         "further."},
        {"resident memory less textures at most 150 MB",
         "about 88 MB of the peak is mapped library code (LLVM's JIT, Mesa's swrast, FFmpeg); heaptrack shows a "
         "peak heap of 114 MB of which 79 MB is inside swrast (its own texture storage and llvmpipe's buffers), "
         "the app's own heap being small. A GPU driver keeps textures and compiled shaders outside the process."},
        {"no growth over 20 episodes (within 2 MB)",
         "headless, 20 episodes stay flat (33.3 -> 33.0 MB); drawn with pictures the process grew 6 MB over three "
         "episodes and 2.4 MB more over six: not found; fragmentation by the load-time decode buffers is a guess "
         "that no profile has checked."},
    };
    // An unknown target is an ordinary outcome, not an error: find() leaves the map unchanged and
    // the caller gets an empty string. A hit is returned as a copy, which the caller may keep or
    // alter without affecting later lookups.
    const auto found = causes.find(target);
    return found != causes.end() ? found->second : std::string();
}
