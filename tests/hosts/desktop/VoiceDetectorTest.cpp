/*
 * Drives VoiceDetector with synthesized speech, steady background sounds and a short click, and
 * checks which events come out and in what order. Every test builds a mono buffer at 16000 Hz and
 * passes it through feedAll, which feeds one detector block by block and gathers the events in
 * order. The detector keeps its state between blocks, so each test starts with a new one.
 */
#include "hosts/desktop/VoiceDetector.h"

#include "hosts/desktop/FfmpegSoundDecoder.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 16000;
constexpr double PI = 3.14159265358979323846;

using Kind = VoiceDetector::Event::Kind;

std::vector<float> tone(double seconds, double hz, double amplitude) {
    std::vector<float> out(static_cast<std::size_t>(seconds * RATE));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * PI * hz * static_cast<double>(i) / RATE));
    }
    return out;
}

std::vector<VoiceDetector::Event> feedAll(VoiceDetector& detector, const std::vector<float>& samples) {
    // In device-sized blocks, as a capture device delivers them.
    std::vector<VoiceDetector::Event> all;
    for (std::size_t at = 0; at < samples.size(); at += 441) {
        // The last block is usually short: 16000 samples make 36 blocks of 441 and one of 124.
        // Without the minimum the detector would read past the end.
        const std::size_t n = std::min<std::size_t>(441, samples.size() - at);
        for (const auto& e : detector.feed(samples.data() + at, n)) {
            all.push_back(e);
        }
    }
    return all;
}

TEST(VoiceDetectorTest, SpokenWordsAfterSilenceBeginWithinAFewTenthsOfASecond) {
    testsupport::TempDirectory dir("episode-voice");
    const std::string wav = (dir.path() / "speech.wav").string();
    const std::string command =
        "espeak-ng -w '" + wav + "' 'Hello pirates, we found the treasure!' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "needs espeak-ng (scripts/install-deps installs it)";
    auto speech = FfmpegSoundDecoder::decode(wav, RATE);
    ASSERT_NE(speech, nullptr);

    std::vector<float> samples(2 * RATE, 0.0f);
    std::size_t firstSound = 0;
    for (std::size_t i = 0; i < speech->frames(); ++i) {
        const float s = speech->samples[i * 2];
        // Zero can stand for "not found yet" because samples already holds 32000 zeros, so a real
        // position is never 0. The size is taken before the push, which makes it this sample's own
        // index.
        if (firstSound == 0 && std::fabs(s) > 0.02f) {
            firstSound = samples.size();
        }
        samples.push_back(s);
    }
    // A second of silence gives the detector time to report the end of speech before the input
    // runs out.
    samples.resize(samples.size() + RATE, 0.0f);
    const double speechStarts = static_cast<double>(firstSound) / RATE;

    VoiceDetector detector(RATE);
    const auto events = feedAll(detector, samples);
    // Begin, voice and end are the least that can come; further events may fall between the second
    // and the last.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().kind, Kind::BeginOfSpeech);
    // Event times count from the start of the fed samples, leading silence included, so they
    // compare directly with speechStarts.
    EXPECT_GE(events.front().seconds, speechStarts - 0.05);
    EXPECT_LE(events.front().seconds, speechStarts + 0.3);
    EXPECT_EQ(events[1].kind, Kind::VoiceDetected);
    EXPECT_EQ(events.back().kind, Kind::EndOfSpeech);
    EXPECT_FLOAT_EQ(detector.rms(), 0.0f);  // the trailing silence
    EXPECT_FALSE(detector.isSpeaking());
}

struct QuietCase {
    const char* name;
    std::vector<float> samples;
};

class VoiceDetectorQuiet : public ::testing::TestWithParam<QuietCase> {};

TEST_P(VoiceDetectorQuiet, NeverHearsAVoice) {
    VoiceDetector detector(RATE);
    // Even a lone BeginOfSpeech fails the case, not just a detected voice.
    EXPECT_TRUE(feedAll(detector, GetParam().samples).empty());
}

// The hum is strong but low in pitch, the hiss higher but very faint, so pitch and level are tried
// separately.
INSTANTIATE_TEST_SUITE_P(Rooms, VoiceDetectorQuiet,
                         ::testing::Values(QuietCase{"Silence", std::vector<float>(5 * RATE, 0.0f)},
                                           QuietCase{"MainsHum", tone(5.0, 50.0, 0.3)},
                                           QuietCase{"FaintHiss", tone(5.0, 3000.0, 0.004)}),
                         [](const ::testing::TestParamInfo<QuietCase>& info) {
                             // GoogleTest puts this in the test's name, so each case name must be
                             // unique and hold no spaces.
                             return std::string(info.param.name);
                         });

TEST(VoiceDetectorTest, AClickIsSpeechThatNeverBecomesAVoice) {
    std::vector<float> samples(RATE, 0.0f);
    // About 960 samples, loud enough to count as speech but too brief to be confirmed as a voice.
    const std::vector<float> click = tone(0.06, 800.0, 0.5);
    samples.insert(samples.end(), click.begin(), click.end());
    samples.resize(samples.size() + RATE, 0.0f);
    VoiceDetector detector(RATE);
    const auto events = feedAll(detector, samples);
    // Exactly two events means no VoiceDetected came between the begin and the end.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::BeginOfSpeech);
    EXPECT_EQ(events[1].kind, Kind::EndOfSpeech);
}

}  // namespace
