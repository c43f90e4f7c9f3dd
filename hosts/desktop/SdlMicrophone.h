#pragma once
// The desktop's microphone: SDL2's capture device in 32-bit float mono. SDL
// hands samples over on its audio thread; they wait here, in order, until the
// host's frame takes them. A frame that comes late never loses the voice, and
// a host that stops taking them never fills the memory (the oldest go first).

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class SdlMicrophone {
public:
    // Samples kept for a frame that has not come: the oldest beyond this go.
    static constexpr double MAX_WAITING_SECONDS = 2.0;

    // Opens the default capture device at `sampleRate` and starts it; null,
    // with one log line, when there is none.
    [[nodiscard]] static std::unique_ptr<SdlMicrophone> open(int sampleRate);

    SdlMicrophone(const SdlMicrophone&) = delete;
    SdlMicrophone& operator=(const SdlMicrophone&) = delete;
    ~SdlMicrophone();

    // Appends every sample that arrived since the last call to `out`.
    void take(std::vector<float>& out);
    [[nodiscard]] int sampleRate() const { return sampleRate_; }

private:
    explicit SdlMicrophone(int sampleRate) : sampleRate_(sampleRate) {}
    static void push(void* self, unsigned char* stream, int length);

    unsigned device_ = 0;
    int sampleRate_;
    std::mutex mutex_;
    std::vector<float> waiting_;
};
