/*
 * Brackets a recording between two readings of the host's clock and writes the sound file only at
 * the stop. Start notes the time, stop turns the difference into a length, and the installed
 * writer, or the tone file when there is none, produces the file.
 */
#include "hosts/sim/SimRecorder.h"

#include "engine/base/Log.h"
#include "hosts/sim/SimSettings.h"
#include "hosts/sim/WavFile.h"

#include <filesystem>
#include <system_error>

void SimRecorder::start(double now) {
    // Counted before the device checks, so refused requests show up too.
    ++startRequests_;
    if (!settings_.mic || !settings_.recording) {
        engine::log("SimRecorder::startAudioRecording: the device has no %s; nothing is recorded",
                    settings_.mic ? "recorder" : "microphone");
        return;
    }
    if (recording_) {
        engine::log("SimRecorder::startAudioRecording: already recording; starting over");
    }
    recording_ = true;
    // A second start moves the beginning: starts at 2 and 5 with a stop at 9 give 4 seconds.
    startedAt_ = now;
}

void SimRecorder::stop(double now) {
    ++stopRequests_;
    if (!recording_) {
        return;
    }
    recording_ = false;
    double seconds = now - startedAt_;
    if (seconds > MAX_SECONDS) {
        engine::log("SimRecorder::stopAudioRecording: %.3f s recorded; the file keeps the first %.0f s",
                    seconds, MAX_SECONDS);
        seconds = MAX_SECONDS;
    }
    const std::string path = filePath();
    if (path.empty()) {
        engine::log(
            "SimRecorder::stopAudioRecording: the device has no storage directory; the recording is lost");
        return;
    }
    std::string error;
    const bool written =
        writer_ ? writer_(path, seconds, error) : WavFile::write(path, seconds, TONE_HZ, error);
    if (!written) {
        engine::log("SimRecorder::stopAudioRecording: %s; the recording is lost", error.c_str());
        return;
    }
    // Reached only after a successful write, so a lost recording leaves the previous length
    // standing.
    lastLength_ = seconds;
}

std::string SimRecorder::filePath() const {
    if (settings_.storageDirectory.empty()) {
        return {};
    }
    return (std::filesystem::path(settings_.storageDirectory) / FILE_NAME).string();
}

bool SimRecorder::isFilePresent() const {
    std::error_code ec;
    const std::string path = filePath();
    // With the error code overload, a file system error answers false instead of throwing.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
