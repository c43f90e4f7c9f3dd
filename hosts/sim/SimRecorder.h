#pragma once
// The simulated host's audio recorder. A start and a stop bracket a
// recording on the virtual clock; the stop writes "recordedAudio.3gp" into
// the storage directory, where the app finds it through its search path.
//
// The file holds RIFF/WAVE PCM (16 kHz, mono, a quiet tone) under the
// 3GP name: a real AMR or AAC encoder is out of reach here, and the desktop
// sound backend recognises files by content, not by extension, so the
// playback activity plays it like any other sound. Its length is the
// recorded time. A device without a microphone or recorder writes nothing.
// A host with a real microphone hands in its own writer, and keeps the
// bracket, the cut and the file's place from here.

#include <functional>
#include <string>
#include <utility>

struct SimSettings;

class SimRecorder {
public:
    static constexpr const char* FILE_NAME = "recordedAudio.3gp";
    // A recording that is never stopped in time is cut here, as hosts do.
    static constexpr double MAX_SECONDS = 60.0;
    static constexpr double TONE_HZ = 330.0;

    // `settings` must outlive the recorder.
    explicit SimRecorder(const SimSettings& settings) : settings_(settings) {}
    explicit SimRecorder(const SimSettings&&) = delete;

    // Makes the file at `path` from the `seconds` recorded; false with
    // `error` set.
    using Writer = std::function<bool(const std::string& path, double seconds, std::string& error)>;

    // Empty: the tone file above.
    void setWriter(Writer writer) { writer_ = std::move(writer); }

    // `now` is the host's virtual time in seconds.
    void start(double now);
    // Writes the file when a recording runs.
    void stop(double now);
    // The process died: a running recording is lost, nothing is written.
    void abort() { recording_ = false; }

    [[nodiscard]] bool isRecording() const { return recording_; }
    [[nodiscard]] int startRequests() const { return startRequests_; }
    [[nodiscard]] int stopRequests() const { return stopRequests_; }
    // Seconds of the last file written; 0 before the first.
    [[nodiscard]] double lastLength() const { return lastLength_; }
    // Empty while the storage directory is unknown.
    [[nodiscard]] std::string filePath() const;
    [[nodiscard]] bool isFilePresent() const;

private:
    const SimSettings& settings_;
    bool recording_ = false;
    double startedAt_ = 0.0;
    int startRequests_ = 0;
    int stopRequests_ = 0;
    double lastLength_ = 0.0;
    Writer writer_;
};
