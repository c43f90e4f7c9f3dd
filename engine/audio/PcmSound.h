#pragma once
// A decoded sound ready to mix: interleaved stereo float samples (-1..1) at
// the mixer's rate, left first. Decoders produce it once per file; voices
// share it read-only.

#include <cstddef>
#include <vector>

namespace engine {

struct PcmSound {
    static constexpr int CHANNELS = 2;

    std::vector<float> samples;

    [[nodiscard]] std::size_t frames() const { return samples.size() / CHANNELS; }
};

}  // namespace engine
