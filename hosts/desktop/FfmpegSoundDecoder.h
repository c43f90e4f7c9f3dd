#pragma once
// Decodes a sound file (WAV of any PCM, M4A/AAC, 3GP, anything FFmpeg's
// libraries read) into the mixer's stereo float frames at a given rate,
// resampled and remixed once. Bad input never throws: a file that opens but
// whose frames fail gives silence of the length its header claims, with one
// log line; a file that does not open gives nothing, with one log line.

#include "engine/audio/PcmSound.h"

#include <memory>
#include <string>

class FfmpegSoundDecoder {
public:
    // The longest sound decoded: a longer one is cut there (with a log
    // line), so a damaged header cannot make the decoder fill the memory.
    static constexpr double MAX_SECONDS = 15.0 * 60.0;

    [[nodiscard]] static std::shared_ptr<const engine::PcmSound> decode(const std::string& path,
                                                                        int sampleRate);

    FfmpegSoundDecoder() = delete;
};
