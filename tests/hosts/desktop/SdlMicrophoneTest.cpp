#include "hosts/desktop/SdlMicrophone.h"

#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int RATE = 16000;

// SDL's disk driver captures from a file of raw samples in the format the
// microphone asked for: what a person said, readable by the test.
TEST(SdlMicrophoneTest, TheDiskDevicesSamplesArriveInOrder) {
    testsupport::TempDirectory dir("episode-disk-mic");
    const std::string in = (dir.path() / "room.raw").string();
    std::vector<float> said(RATE / 2);
    for (std::size_t i = 0; i < said.size(); ++i) {
        said[i] = static_cast<float>(i % 200) / 400.0f - 0.25f;
    }
    {
        std::ofstream file(in, std::ios::binary);
        file.write(reinterpret_cast<const char*>(said.data()),
                   static_cast<std::streamsize>(said.size() * sizeof(float)));
    }
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    std::unique_ptr<SdlMicrophone> mic = SdlMicrophone::open(RATE);
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(mic->sampleRate(), RATE);

    // Wait on the device, not on a clock: until the whole file has come.
    std::vector<float> heard;
    for (long spins = 0; spins < 20000000 && heard.size() < said.size(); ++spins) {
        mic->take(heard);
        std::this_thread::yield();
    }
    mic.reset();
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_GE(heard.size(), said.size());
    for (std::size_t i = 0; i < said.size(); ++i) {
        ASSERT_FLOAT_EQ(heard[i], said[i]) << "sample " << i;
    }
}

TEST(SdlMicrophoneTest, NoCaptureDeviceMeansNoMicrophone) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(SdlMicrophone::open(RATE), nullptr);
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
