/*
 * Checks what FfmpegSoundDecoder makes of good, resampled, compressed and broken files. Each test
 * puts a file in the fixture's temporary directory, by writing a WAV by hand or running the ffmpeg
 * command, then decodes it at a chosen rate and compares frame counts and levels. The results are
 * read as interleaved float pairs, so even a mono source is expected on both sides. Input that
 * cannot be opened or recognised must give null, while a truncated WAV must still give the frames
 * it holds.
 */
#include "hosts/desktop/FfmpegSoundDecoder.h"

#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A mono 16-bit WAV whose samples alternate between +amplitude and
// -amplitude every `period` samples.
void writeSquareWav(const std::string& path, int rate, int samples, int period, std::int16_t amplitude) {
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        // With a period of 10, samples 0 to 9 are positive and 10 to 19 negative. The period must
        // not be zero, since it divides.
        pcm[static_cast<std::size_t>(i)] =
            (i / period) % 2 == 0 ? amplitude : static_cast<std::int16_t>(-amplitude);
    }
    std::ofstream out(path, std::ios::binary);
    // The bytes go out in the host's own order, so the header relies on a little-endian machine,
    // as RIFF numbers are little-endian.
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes: 4000 samples are 8000 data bytes, so 8036
    // is written.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
}

class FfmpegSoundDecoderTest : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    testsupport::TempDirectory temp_{"episode-sound"};
    // Must stay declared after temp_, because members are initialised in declaration order and
    // this one reads its path.
    fs::path dir_ = temp_.path();
};

TEST_F(FfmpegSoundDecoderTest, AWavAtTheMixersRateKeepsEverySampleOnBothSides) {
    writeSquareWav(file("square.wav"), 8000, 4000, 10, 16384);
    auto sound = FfmpegSoundDecoder::decode(file("square.wav"), 8000);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(sound->frames(), 4000u);
    // Full scale is 32768, so 16384 becomes 0.5.
    EXPECT_NEAR(sound->samples[0], 0.5f, 1e-3);
    EXPECT_NEAR(sound->samples[1], 0.5f, 1e-3);
    // Frame f starts at index 2f, and frame 10 is the first of the negative half.
    EXPECT_NEAR(sound->samples[10 * 2], -0.5f, 1e-3);
    // 3999 / 10 is 399, which is odd, so the last frame is negative; the + 1 picks its right side.
    EXPECT_NEAR(sound->samples[3999 * 2 + 1], -0.5f, 1e-3);
}

TEST_F(FfmpegSoundDecoderTest, ResamplingKeepsTheLength) {
    writeSquareWav(file("short.wav"), 16000, 8000, 40, 8000);
    auto sound = FfmpegSoundDecoder::decode(file("short.wav"), 48000);
    ASSERT_NE(sound, nullptr);
    // 8000 samples at 16000 Hz last half a second, or 24000 frames at 48000 Hz; 48 frames of slack
    // is one millisecond.
    EXPECT_NEAR(static_cast<double>(sound->frames()), 24000.0, 48.0);
}

TEST_F(FfmpegSoundDecoderTest, AnAacLineDecodesToItsLengthAndLoudness) {
    const std::string m4a = file("line.m4a");
    const std::string command =
        "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=1:sample_rate=44100 "
        "-c:a aac -b:a 96k '" +
        m4a + "'";
    ASSERT_EQ(std::system(command.c_str()), 0)
        << "needs the ffmpeg command (scripts/install-deps installs it)";
    auto sound = FfmpegSoundDecoder::decode(m4a, 48000);
    ASSERT_NE(sound, nullptr);
    EXPECT_NEAR(static_cast<double>(sound->frames()), 48000.0, 48000.0 * 0.05);
    double sum = 0.0;
    for (float s : sound->samples) {
        sum += static_cast<double>(s) * s;
    }
    // FFmpeg's sine source is at 1/8 of full scale: an RMS of 0.125 / sqrt 2.
    EXPECT_NEAR(std::sqrt(sum / static_cast<double>(sound->samples.size())), 0.125 / std::sqrt(2.0), 0.01);
}

TEST_F(FfmpegSoundDecoderTest, MissingAndDamagedFilesGiveNothingOrSilence) {
    EXPECT_EQ(FfmpegSoundDecoder::decode(file("nowhere.wav"), 48000), nullptr);
    std::ofstream(file("noise.wav"), std::ios::binary) << "not a sound at all, only words";
    EXPECT_EQ(FfmpegSoundDecoder::decode(file("noise.wav"), 48000), nullptr);

    // A header that claims 1 s of 16-bit audio over data that stops short.
    writeSquareWav(file("cut.wav"), 8000, 8000, 10, 1000);
    // Keeps the 44 header bytes and 100 bytes of data, which is 50 samples of 16 bits.
    fs::resize_file(file("cut.wav"), 44 + 100);
    auto cut = FfmpegSoundDecoder::decode(file("cut.wav"), 8000);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->frames(), 50u);
}

}  // namespace
