#pragma once
// The desktop's sound device: SDL2's audio output in 32-bit float stereo,
// pulling frames from a mixing backend on SDL's audio thread. Which device
// (a real one, or SDL's dummy and disk drivers for tests) is SDL's choice,
// through SDL_AUDIODRIVER.

#include <cstddef>
#include <functional>
#include <memory>

namespace engine {
class MixerAudioBackend;
}  // namespace engine

class SdlAudioOutput {
public:
    // Told, on SDL's audio thread, each buffer of stereo frames as it goes to
    // the device (a benchmark times sound to the device with it).
    using PullObserver = std::function<void(const float* stereo, std::size_t frames)>;

    // Opens the device and starts it; null, with one log line, when there is
    // no device (the app then plays silently). `backend` is kept alive by the
    // output until it closes.
    [[nodiscard]] static std::unique_ptr<SdlAudioOutput> open(
        std::shared_ptr<engine::MixerAudioBackend> backend, PullObserver observer = {});

    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;
    // Stops the device; the backend is not pulled from any more.
    ~SdlAudioOutput();

    // The device's rate: the rate every sound must be decoded at.
    [[nodiscard]] int sampleRate() const { return sampleRate_; }

private:
    SdlAudioOutput(std::shared_ptr<engine::MixerAudioBackend> backend, unsigned device, int rate);
    static void pull(void* self, unsigned char* stream, int length);

    std::shared_ptr<engine::MixerAudioBackend> backend_;
    PullObserver observer_;
    unsigned device_ = 0;
    int sampleRate_ = 0;
};
