/*
 * Plays short synthetic sounds through the mixer and compares single output samples with values
 * worked out by hand. Constant sounds make the sum of the voices readable, while the ramp makes
 * the read position readable, since a sample times 100 is its frame index. Voices move on by the
 * frames mixed, so the order of play, mix, pause and seek calls is part of what is checked. The
 * backend tests at the end pass in a decode function that counts its calls instead of reading
 * files, and check how cached sounds relate to voices still playing.
 */
#include "engine/audio/Mixer.h"

#include "engine/audio/MixerAudioBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::AudioChannel;
using engine::Mixer;
using engine::MixerAudioBackend;
using engine::PcmSound;
using engine::VoiceParams;
using engine::VoiceState;

// At 1000 frames per second one frame is a millisecond, so 0.05 s in the backend tests is frame 50
// and a sound of rate / 10 frames lasts 0.1 s.
constexpr int RATE = 1000;

// `frames` frames of `value` on both sides.
std::shared_ptr<const PcmSound> constant(std::size_t frames, float value) {
    auto sound = std::make_shared<PcmSound>();
    sound->samples.assign(frames * PcmSound::CHANNELS, value);
    return sound;
}

// Frame i holds i / 100 on both sides.
std::shared_ptr<const PcmSound> ramp(std::size_t frames) {
    auto sound = std::make_shared<PcmSound>();
    for (std::size_t i = 0; i < frames; ++i) {
        sound->samples.push_back(static_cast<float>(i) / 100.0f);
        sound->samples.push_back(static_cast<float>(i) / 100.0f);
    }
    return sound;
}

std::vector<float> mix(Mixer& mixer, std::size_t frames) {
    // Filled with 99 so that a frame the mixer skips, or adds to instead of overwriting, stands
    // out from the expected samples.
    std::vector<float> out(frames * 2, 99.0f);
    mixer.mix(out.data(), frames);
    return out;
}

TEST(MixerTest, VoicesSoundAtTheirStartForTheirLengthAtTheirVolume) {
    Mixer mixer(RATE);
    mixer.play(1, AudioChannel::Effect, constant(100, 0.5f), false, VoiceParams{0.5f, 1.0f, 0.0f});
    std::vector<float> first = mix(mixer, 40);
    mixer.play(2, AudioChannel::Music, constant(30, 0.2f), false, VoiceParams{1.0f, 1.0f, 0.0f});
    std::vector<float> second = mix(mixer, 100);

    // Sample 0.5 at volume 0.5 gives 0.25; index 79 is the right side of frame 39, the last one
    // mixed.
    EXPECT_FLOAT_EQ(first[0], 0.25f);
    EXPECT_FLOAT_EQ(first[79], 0.25f);
    // Frames 40..69 hold both voices, 70..99 the first alone, then silence.
    EXPECT_FLOAT_EQ(second[0], 0.45f);
    // An index is the frame times 2, plus 1 for the right side. This is the last frame of voice 2:
    // 0.5 * 0.5 + 0.2 = 0.45.
    EXPECT_FLOAT_EQ(second[29 * 2 + 1], 0.45f);
    EXPECT_FLOAT_EQ(second[30 * 2], 0.25f);
    EXPECT_FLOAT_EQ(second[59 * 2], 0.25f);
    EXPECT_FLOAT_EQ(second[60 * 2], 0.0f);
    // Voices that ran out are dropped by mixing alone, without a stop call, and their ids then
    // report None.
    EXPECT_EQ(mixer.state(1), VoiceState::None);
    EXPECT_EQ(mixer.state(2), VoiceState::None);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(MixerTest, ALoopWrapsToItsFirstFrameAndPausedVoicesHoldTheirPlace) {
    Mixer mixer(RATE);
    mixer.play(7, AudioChannel::Music, ramp(10), true, VoiceParams{});
    std::vector<float> out = mix(mixer, 25);
    EXPECT_FLOAT_EQ(out[9 * 2], 0.09f);
    EXPECT_FLOAT_EQ(out[10 * 2], 0.0f);
    // 25 frames over a 10-frame loop are two full passes and five frames more, so output frame 24
    // reads ramp frame 4.
    EXPECT_FLOAT_EQ(out[24 * 2], 0.04f);

    mixer.pause(7);
    EXPECT_EQ(mixer.state(7), VoiceState::Paused);
    // A paused voice is silent and does not move on: after these five frames the resumed voice
    // still gives ramp frame 5, the one due before the pause.
    EXPECT_FLOAT_EQ(mix(mixer, 5)[0], 0.0f);
    mixer.resume(7);
    EXPECT_FLOAT_EQ(mix(mixer, 1)[0], 0.05f);
    EXPECT_EQ(mixer.state(7), VoiceState::Playing);
}

// One balance setting and the two samples expected from a sound of 0.5 at full volume.
struct PanCase {
    float pan;
    float left;
    float right;
};

class MixerPan : public ::testing::TestWithParam<PanCase> {};

// Only the side away from the pan gets quieter: 0.5 leaves the right at 0.5 and halves the left to
// 0.25. A pan beyond the range counts as the nearest end, so -7 sounds like -1.
TEST_P(MixerPan, BalanceKeepsTheCentreAtFullVolume) {
    Mixer mixer(RATE);
    mixer.play(1, AudioChannel::Effect, constant(4, 0.5f), false, VoiceParams{1.0f, 1.0f, GetParam().pan});
    std::vector<float> out = mix(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], GetParam().left);
    EXPECT_FLOAT_EQ(out[1], GetParam().right);
}

INSTANTIATE_TEST_SUITE_P(Pans, MixerPan,
                         ::testing::Values(PanCase{0.0f, 0.5f, 0.5f}, PanCase{-1.0f, 0.5f, 0.0f},
                                           PanCase{1.0f, 0.0f, 0.5f}, PanCase{0.5f, 0.25f, 0.5f},
                                           PanCase{-7.0f, 0.5f, 0.0f}));

TEST(MixerTest, PitchPlaysFasterWithInterpolatedFramesAndTheSumIsClipped) {
    Mixer mixer(RATE);
    mixer.play(1, AudioChannel::Effect, ramp(100), false, VoiceParams{1.0f, 1.5f, 0.0f});
    std::vector<float> out = mix(mixer, 70);
    // At pitch 1.5 output frame 1 reads position 1.5, halfway between 0.01 and 0.02. Frame 66
    // reads position 99, the last one, and frame 67 would read 100.5, so it is silent.
    EXPECT_FLOAT_EQ(out[1 * 2], 0.015f);
    EXPECT_FLOAT_EQ(out[66 * 2], 0.99f);
    EXPECT_FLOAT_EQ(out[67 * 2], 0.0f);

    for (int id = 10; id < 13; ++id) {
        mixer.play(id, AudioChannel::Effect, constant(8, 0.5f), false, VoiceParams{});
    }
    mixer.play(20, AudioChannel::Effect, constant(8, -0.9f), false, VoiceParams{});
    // The clip has to come after the whole sum: 3 * 0.5 - 0.9 = 0.6. Clipping to 1 before the last
    // voice is added would give 0.1.
    EXPECT_FLOAT_EQ(mix(mixer, 1)[0], 0.6f);
    mixer.stop(20);
    // Without the negative voice the sum is 1.5, which is cut to 1.
    EXPECT_FLOAT_EQ(mix(mixer, 1)[0], 1.0f);
}

TEST(MixerTest, EmptySoundsMakeNoVoiceAndAReusedIdReplacesTheVoice) {
    Mixer mixer(RATE);
    mixer.play(1, AudioChannel::Effect, nullptr, false, VoiceParams{});
    mixer.play(2, AudioChannel::Effect, constant(0, 0.5f), false, VoiceParams{});
    EXPECT_EQ(mixer.voiceCount(), 0u);
    mixer.play(3, AudioChannel::Effect, constant(10, 0.5f), false, VoiceParams{});
    mixer.play(3, AudioChannel::Effect, constant(10, 0.1f), false, VoiceParams{});
    // Had the first voice with id 3 stayed, the sum would be 0.6.
    EXPECT_FLOAT_EQ(mix(mixer, 1)[0], 0.1f);
    mixer.setVolume(3, 0.5f);
    EXPECT_FLOAT_EQ(mix(mixer, 1)[0], 0.05f);
}

TEST(MixerTest, AVoiceStartsAndSeeksAnywhereInItsSoundAndEndsPastTheEndUnlessItLoops) {
    Mixer mixer(RATE);
    // The last argument is the start position, counted in frames here but in seconds in the
    // backend.
    mixer.play(1, AudioChannel::Clip, ramp(100), false, VoiceParams{}, 30.0);
    EXPECT_FLOAT_EQ(mix(mixer, 1)[0], 0.30f);
    EXPECT_DOUBLE_EQ(mixer.position(1), 31.0);

    mixer.pause(1);
    // Seeking moves a paused voice without resuming it; the new place is heard only after resume.
    mixer.seek(1, 80.0);
    EXPECT_EQ(mixer.state(1), VoiceState::Paused);
    EXPECT_FLOAT_EQ(mix(mixer, 1)[0], 0.0f);
    mixer.resume(1);
    std::vector<float> out = mix(mixer, 30);
    EXPECT_FLOAT_EQ(out[0], 0.80f);
    // From frame 80 of 100 there are 20 frames left, so output frame 19 is the last with sound.
    EXPECT_FLOAT_EQ(out[19 * 2], 0.99f);
    EXPECT_FLOAT_EQ(out[20 * 2], 0.0f);
    EXPECT_EQ(mixer.state(1), VoiceState::None);
    // A position of -1 means there is no such voice.
    EXPECT_DOUBLE_EQ(mixer.position(1), -1.0);

    // Past the end: nothing, unless the voice loops, which wraps.
    mixer.play(2, AudioChannel::Clip, ramp(100), false, VoiceParams{}, 100.0);
    EXPECT_EQ(mixer.state(2), VoiceState::None);
    mixer.play(3, AudioChannel::Clip, ramp(100), true, VoiceParams{}, 105.0);
    EXPECT_FLOAT_EQ(mix(mixer, 1)[0], 0.05f);
    // A looping voice takes the position modulo the length: 250 becomes 50, as 105 became 5 above.
    mixer.seek(3, 250.0);
    EXPECT_FLOAT_EQ(mix(mixer, 1)[0], 0.50f);
    // A negative position is held at the start rather than wrapped, which would give frame 96 and
    // 0.96.
    mixer.seek(3, -4.0);
    EXPECT_FLOAT_EQ(mix(mixer, 1)[0], 0.0f);
    mixer.play(4, AudioChannel::Clip, ramp(100), false, VoiceParams{}, 10.0);
    // Seeking a voice that does not loop to its length ends it at once, before any mixing.
    mixer.seek(4, 100.0);
    EXPECT_EQ(mixer.state(4), VoiceState::None);
}

TEST(MixerAudioBackendTest, ReleasingTheEnginesSoundsLeavesTheClipChannelAndAFailedFileIsTriedOnce) {
    int decodes = 0;
    MixerAudioBackend backend(
        RATE, [&decodes](const std::string& path, int rate) -> std::shared_ptr<const PcmSound> {
            ++decodes;
            return path == "broken.wav" ? nullptr : constant(static_cast<std::size_t>(rate), 0.25f);
        });
    ASSERT_TRUE(backend.play(1, AudioChannel::Music, "a.wav", true, VoiceParams{}));
    ASSERT_TRUE(backend.play(2, AudioChannel::Effect, "a.wav", false, VoiceParams{}));
    backend.playDecoded(-1, AudioChannel::Clip, ramp(100), false, VoiceParams{}, 0.05);
    EXPECT_DOUBLE_EQ(backend.position(-1), 0.05);
    EXPECT_FALSE(backend.play(3, AudioChannel::Effect, "broken.wav", false, VoiceParams{}));
    EXPECT_FALSE(backend.play(4, AudioChannel::Effect, "broken.wav", false, VoiceParams{}));
    // One decode for a.wav, shared by two voices, and one for broken.wav, whose failure is
    // remembered for the second play.
    EXPECT_EQ(decodes, 2);

    backend.releaseAll();
    EXPECT_EQ(backend.state(1), VoiceState::None);
    EXPECT_EQ(backend.state(2), VoiceState::None);
    EXPECT_EQ(backend.state(-1), VoiceState::Playing);
    std::vector<float> out(2);
    backend.render(out.data(), 1);
    // Ramp frame 50 alone. A released voice still sounding would add its 0.25.
    EXPECT_FLOAT_EQ(out[0], 0.50f);
    // Released, a file that failed is tried again (it may have been written since).
    EXPECT_FALSE(backend.play(5, AudioChannel::Effect, "broken.wav", false, VoiceParams{}));
    EXPECT_EQ(decodes, 3);
}

TEST(MixerAudioBackendTest, DecodesEachFileOnceAndKeepsPlayingVoicesOfAnUnloadedSound) {
    int decodes = 0;
    MixerAudioBackend backend(
        RATE, [&decodes](const std::string& path, int rate) -> std::shared_ptr<const PcmSound> {
            ++decodes;
            EXPECT_EQ(rate, RATE);
            return path == "broken.wav" ? nullptr : constant(static_cast<std::size_t>(rate / 10), 0.5f);
        });
    EXPECT_TRUE(backend.load("a.wav"));
    EXPECT_TRUE(backend.play(1, AudioChannel::Effect, "a.wav", false, VoiceParams{}));
    EXPECT_TRUE(backend.play(2, AudioChannel::Effect, "a.wav", false, VoiceParams{}));
    EXPECT_EQ(decodes, 1);
    EXPECT_FALSE(backend.play(3, AudioChannel::Effect, "broken.wav", false, VoiceParams{}));
    EXPECT_EQ(backend.state(3), VoiceState::None);

    // Unloading drops the backend's sound but not the voices using it: both still play, 0.5 + 0.5
    // = 1.
    backend.unload("a.wav");
    std::vector<float> out(2 * 50);
    backend.render(out.data(), 50);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    // Device time alone ends a voice: the 0.1-s sound is over after 100 frames.
    backend.advance(10.0f);
    EXPECT_EQ(backend.state(1), VoiceState::Playing);
    backend.render(out.data(), 50);
    EXPECT_EQ(backend.state(1), VoiceState::None);

    EXPECT_TRUE(backend.play(4, AudioChannel::Music, "a.wav", true, VoiceParams{}));
    // The unloaded a.wav has to be decoded again: a.wav, broken.wav, then a.wav once more.
    EXPECT_EQ(decodes, 3);
    backend.releaseAll();
    EXPECT_EQ(backend.state(4), VoiceState::None);
}

}  // namespace
