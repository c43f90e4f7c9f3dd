#include "hosts/desktop/SdlAudioOutput.h"

#include "engine/audio/MixerAudioBackend.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using engine::AudioChannel;
using engine::MixerAudioBackend;
using engine::PcmSound;
using engine::VoiceParams;

// SDL's disk driver writes what the device is given to a file, as fast as
// it is pulled: the samples a speaker would get, readable by the test.
TEST(SdlAudioOutputTest, TheDiskDeviceReceivesTheMixersSamples) {
    testsupport::TempDirectory dir("episode-disk-audio");
    const std::string out = (dir.path() / "device.raw").string();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);

    constexpr int RATE = 48000;
    auto ramp = std::make_shared<PcmSound>();
    for (int i = 0; i < 4800; ++i) {
        const float v = static_cast<float>(i % 100) / 200.0f;
        ramp->samples.push_back(v);
        ramp->samples.push_back(-v);
    }
    auto backend = std::make_shared<MixerAudioBackend>(
        RATE, [ramp](const std::string&, int) -> std::shared_ptr<const PcmSound> { return ramp; });
    ASSERT_TRUE(backend->play(1, AudioChannel::Effect, "ramp.wav", false, VoiceParams{0.5f, 1.0f, 0.0f}));
    // Wait on the device, not on a clock: until it has taken the whole sound
    // and one buffer more, so the buffers that hold the sound are written.
    std::mutex mutex;
    std::condition_variable pulled;
    std::size_t pulls = 0;
    std::size_t framesPulled = 0;
    std::size_t pullsWhenWhole = 0;
    std::unique_ptr<SdlAudioOutput> output =
        SdlAudioOutput::open(backend, [&](const float*, std::size_t frames) {
            const std::lock_guard<std::mutex> lock(mutex);
            ++pulls;
            framesPulled += frames;
            if (pullsWhenWhole == 0 && framesPulled >= 4800) {
                pullsWhenWhole = pulls;
            }
            pulled.notify_all();
        });
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->sampleRate(), RATE);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The bound only keeps a broken device from hanging the suite.
        pulled.wait_for(lock, std::chrono::seconds(60),
                        [&] { return pullsWhenWhole != 0 && pulls > pullsWhenWhole; });
    }
    output.reset();
    ::unsetenv("SDL_AUDIODRIVER");

    std::ifstream in(out, std::ios::binary);
    std::vector<float> got(4800 * 2);
    in.read(reinterpret_cast<char*>(got.data()), static_cast<std::streamsize>(got.size() * sizeof(float)));
    ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(got.size() * sizeof(float)));
    for (int i = 0; i < 4800; i += 37) {
        const float v = static_cast<float>(i % 100) / 200.0f * 0.5f;
        EXPECT_FLOAT_EQ(got[static_cast<std::size_t>(i) * 2], v) << "frame " << i;
        EXPECT_FLOAT_EQ(got[static_cast<std::size_t>(i) * 2 + 1], -v) << "frame " << i;
    }
}

TEST(SdlAudioOutputTest, NoDeviceMeansSilenceWithALine) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto backend = std::make_shared<MixerAudioBackend>(48000, nullptr);
    EXPECT_EQ(SdlAudioOutput::open(backend), nullptr);
    EXPECT_EQ(SdlAudioOutput::open(nullptr), nullptr);
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
