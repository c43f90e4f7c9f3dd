/*
 * Checks Recording3gpWriter by a round trip: a synthetic tone is written as a 3GP file, its
 * leading bytes are inspected, and FfmpegSoundDecoder reads it back for length and loudness. A
 * second test expects a write into a missing directory to return false with a message.
 */
#include "hosts/desktop/Recording3gpWriter.h"

#include "hosts/desktop/FfmpegSoundDecoder.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(Recording3gpWriterTest, FiveSecondsOfVoiceDecodeBackToFiveSeconds) {
    testsupport::TempDirectory dir("episode-recording");
    const std::string path = (dir.path() / "recordedAudio.3gp").string();
    constexpr int RATE = 16000;
    std::vector<float> mono(5 * RATE);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        mono[i] = 0.3f * static_cast<float>(
                             std::sin(2.0 * 3.14159265358979 * 330.0 * static_cast<double>(i) / RATE));
    }
    std::string error;
    ASSERT_TRUE(Recording3gpWriter::write(path, mono, RATE, error)) << error;

    std::ifstream file(path, std::ios::binary);
    char box[12] = {};
    file.read(box, sizeof box);
    // An MP4-family file opens with a 4-byte size, the box type, then the brand, of which only the
    // first three letters are compared.
    EXPECT_EQ(std::string(box + 4, 4), "ftyp");
    EXPECT_EQ(std::string(box + 8, 3), "3gp");
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    auto back = FfmpegSoundDecoder::decode(path, RATE);
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(static_cast<double>(back->frames()) / RATE, 5.0, 0.1);
    double sum = 0.0;
    // Only seconds 1 to 4 are measured, which keeps the ends of the encoded sound out of the RMS.
    // That is 48000 frames, the 3.0 * RATE divided by below.
    for (std::size_t i = RATE; i < 4 * RATE; ++i) {
        sum += static_cast<double>(back->samples[i * 2]) * back->samples[i * 2];
    }
    EXPECT_NEAR(std::sqrt(sum / (3.0 * RATE)), 0.3 / std::sqrt(2.0), 0.03);
}

TEST(Recording3gpWriterTest, AnUnwritablePlaceLeavesNothingBehind) {
    std::string error;
    EXPECT_FALSE(Recording3gpWriter::write("/nonexistent-dir/recordedAudio.3gp", {0.0f, 0.1f}, 16000, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
