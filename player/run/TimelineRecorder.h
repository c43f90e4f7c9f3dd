#pragma once
// Records a run on the simulated host as a timeline: one track of frames
// split into their phases (the director's parts of a frame, and drawing and
// submission when the run draws), one for the controller's screen, one for
// the current activity, a few for sounds (one slice per voice, from its
// start to its end, named by file; overlapping voices take further tracks)
// and one for host calls and natives (instants named class.method).
//
// Clock: each frame starts at its virtual time on the run's clock (frame n
// at n / 60 s), and inside it the phases are laid out with their measured
// wall-clock durations. A frame that measured more than its 1/60 s is
// drawn shrunk to fit its slot, with the measured durations in its events'
// arguments, so frames never overlap. Calls and changes made inside a phase
// are placed inside it in the order they were made; those made between
// frames (input, launch, process death) at the end of the frame before.
//
// It takes the harness's frame hook and the director's phase observer, and
// reads the trace's in-memory records (the trace keeps them while it
// records, and drops them as it goes, so memory stays flat; nothing else
// may read them meanwhile). With drawing it draws every frame the app runs
// through the host's pictures and waits for the frame, as a device's swap
// does.

#include "hosts/sim/TraceValue.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class RunHarness;
class Timeline;
struct TraceRecord;

class TimelineRecorder {
public:
    // Track ids (threads of the timeline's one process).
    static constexpr int FRAMES_TRACK = 1;
    static constexpr int SCREEN_TRACK = 2;
    static constexpr int ACTIVITY_TRACK = 3;
    static constexpr int HOST_TRACK = 4;
    static constexpr int FIRST_MUSIC_TRACK = 10;
    static constexpr int FIRST_EFFECT_TRACK = 20;

    // `timeline` null: nothing is recorded, frames are only drawn (with
    // `draw`). The harness and the timeline must outlive the recorder.
    TimelineRecorder(RunHarness& harness, Timeline* timeline, bool draw);
    TimelineRecorder(const TimelineRecorder&) = delete;
    TimelineRecorder& operator=(const TimelineRecorder&) = delete;
    // Gives back the frame hook and the phase observer.
    ~TimelineRecorder();

    // What the timeline's clock means, for its description.
    [[nodiscard]] static TraceValue::Members clockDescription(bool draw);

    // The harness's host tick of a frame begins (true) and ends (false):
    // for a harness that reports it, the frame begins with it.
    void hostTick(bool begin);
    // Ends what is still open (the last frame, the screen, the activity,
    // sounds) at the end of the run. Call once the run is over.
    void finish();

    // Why drawing stopped; empty while every frame was drawn.
    [[nodiscard]] const std::string& drawError() const { return drawError_; }
    [[nodiscard]] std::uint64_t framesRecorded() const { return framesRecorded_; }
    [[nodiscard]] std::uint64_t framesDrawn() const { return framesDrawn_; }

private:
    using Clock = std::chrono::steady_clock;

    struct Phase {
        const char* name = "";
        double begin = 0.0;  // wall microseconds since the recorder began
        double end = -1.0;   // below 0 while the phase runs
    };
    struct Slice {
        std::string name;
        double start = 0.0;
        TraceValue::Members args;
    };
    struct Voice {
        Slice slice;
        int track = 0;
        bool music = false;
        double lastSeen = 0.0;  // timeline time of the last look at it
        float lastPlayed = 0.0f;
        std::optional<float> length;
    };

    [[nodiscard]] double wallNow() const;
    // True when it found a fresh director after it had observed one: the
    // process died and was launched again.
    bool installPhaseObserver();
    void frameBegins();
    void frameEnds();
    void openFrame();
    void closeFrame();
    void phase(const char* name, bool begin);
    void drawFrame();
    // Takes the trace's records so far; inside a frame they wait for its
    // layout, between frames they go at once.
    void drain(double wall);
    void drainIfAny();
    void apply(const TraceRecord& record, double ts);
    void soundRecord(const TraceRecord& record, double ts);
    void hostRecord(const TraceRecord& record, double ts);
    // Voices that ended by themselves since the last look.
    void lookAtVoices(double ts);
    void endVoice(int id, double ts, const char* how);
    void endAllVoices(double ts, const char* how);
    void endSlice(std::optional<Slice>& slice, int track, const char* category, double ts);
    // Screen and activity end with the process.
    void checkProcess(double ts);
    void processEnded(double ts);
    [[nodiscard]] int takeLane(bool music);

    RunHarness& harness_;
    Timeline* timeline_;
    bool draw_;
    Clock::time_point began_;
    bool observed_ = false;

    bool frameOpen_ = false;
    std::uint64_t frame_ = 0;
    double frameStart_ = 0.0;  // timeline microseconds
    double frameWall_ = 0.0;
    std::vector<Phase> phases_;
    // Records of the frame so far, kept until it ends; the frame owns them.
    std::vector<TraceRecord> frameRecords_;
    std::vector<double> frameRecordWalls_;
    double lastDrain_ = 0.0;
    // Where what happens between frames goes: the end of the last frame.
    double cursor_ = 0.0;

    std::optional<Slice> screen_;
    std::optional<Slice> activity_;
    // Activities alive: the old one lives on until the new lead-in plays.
    int liveActivities_ = 0;
    std::map<int, Voice> voices_;
    std::vector<bool> musicLanes_;
    std::vector<bool> effectLanes_;

    std::string drawError_;
    std::uint64_t framesRecorded_ = 0;
    std::uint64_t framesDrawn_ = 0;
};
