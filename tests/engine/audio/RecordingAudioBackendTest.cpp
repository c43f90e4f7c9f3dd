/*
 * Drives an audio backend that keeps its voices as records and reports what happens to them to an
 * observer. The fixture installs an observer that stores each report, so tests can compare the
 * sequence of operations and their fields as well as ask the backend for a voice's state. Time
 * passes through explicit advance calls, which makes the moment a voice ends exact and lets ten
 * minutes of play run in a loop.
 */
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

class RecordingAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the test body so that its first call is recorded too. push_back copies
        // the call, so the list does not depend on how long the reference lives.
        backend_.setObserver([this](const AudioBackendCall& call) { calls_.push_back(call); });
    }

    // Reduces the reports to their operation names, so one comparison shows a missing, extra or
    // misplaced call.
    std::vector<std::string> ops() const {
        std::vector<std::string> names;
        for (const AudioBackendCall& call : calls_) {
            names.push_back(call.op);
        }
        return names;
    }

    RecordingAudioBackend backend_;
    std::vector<AudioBackendCall> calls_;
};

TEST_F(RecordingAudioBackendTest, ObserverHearsEveryCallWithFileIdChannelAndLoop) {
    backend_.play(4, AudioChannel::Music, "intro.m4a", true, VoiceParams{0.5f, 1.0f, 0.0f});
    backend_.pause(4);
    backend_.pause(4);  // already paused: not a call that changes anything
    backend_.resume(4);
    backend_.setVolume(4, 0.2f);
    backend_.stop(4);
    backend_.stop(4);  // gone: ignored
    backend_.releaseAll();

    // Eight calls give six reports, because the second pause and the second stop change nothing.
    EXPECT_EQ(ops(), (std::vector<std::string>{"play", "pause", "resume", "volume", "stop", "release"}));
    const AudioBackendCall& play = calls_.front();
    EXPECT_EQ(play.file, "intro.m4a");
    EXPECT_EQ(play.id, 4);
    EXPECT_EQ(play.channel, AudioChannel::Music);
    EXPECT_TRUE(play.loop);
    EXPECT_EQ(play.volume, 0.5f);
    // Index 3 is the volume change and index 4 the stop, which names the file although the caller
    // passed just the id.
    EXPECT_EQ(calls_[3].volume, 0.2f);
    EXPECT_EQ(calls_[4].file, "intro.m4a");
}

TEST_F(RecordingAudioBackendTest, VoicesThatDoNotLoopEndAfterTheirLength) {
    // Lengths come from two sources: click.wav has one set directly and voice.wav gets one from
    // the provider. For the other files the provider returns nullopt, which leaves the length
    // unknown.
    backend_.setLength("click.wav", 0.5f);
    backend_.setLengthProvider([](const std::string& path) -> std::optional<float> {
        if (path == "voice.wav") {
            return 1.0f;
        }
        return std::nullopt;
    });
    backend_.play(1, AudioChannel::Effect, "click.wav", false, {});
    backend_.play(2, AudioChannel::Effect, "click.wav", true, {});  // loops: never ends
    backend_.play(3, AudioChannel::Effect, "voice.wav", false, {});
    backend_.play(4, AudioChannel::Effect, "unknown.wav", false, {});
    backend_.play(5, AudioChannel::Effect, "voice.wav", false, {});
    backend_.pause(5);                                                // paused time does not count
    backend_.play(6, AudioChannel::Music, "unknown.m4a", false, {});  // one track: plays until stopped

    backend_.advance(0.5f);
    EXPECT_EQ(backend_.state(1), VoiceState::None);
    EXPECT_EQ(backend_.state(3), VoiceState::Playing);
    backend_.advance(0.5f);
    EXPECT_EQ(backend_.state(3), VoiceState::None);
    // One second has already passed, so this step stops 0.01 s short of the limit at which an
    // effect of unknown length ends.
    backend_.advance(RecordingAudioBackend::UNKNOWN_EFFECT_SECONDS - 1.0f - 0.01f);
    EXPECT_EQ(backend_.state(4), VoiceState::Playing);
    backend_.advance(100.0f);
    EXPECT_EQ(backend_.state(2), VoiceState::Playing);
    EXPECT_EQ(backend_.state(4), VoiceState::None);
    EXPECT_EQ(backend_.state(5), VoiceState::Paused);
    EXPECT_EQ(backend_.state(6), VoiceState::Playing);

    std::vector<VoiceId> finished;
    for (const AudioBackendCall& call : calls_) {
        if (call.op == "finish") {
            finished.push_back(call.id);
        }
    }
    // A finish is reported for voices that ran out, in the order they ended: 1 after 0.5 s, 3
    // after 1 s, 4 at the limit.
    EXPECT_EQ(finished, (std::vector<VoiceId>{1, 3, 4}));
}

// Effects of unknown length used to stay for ever, so a long run held every
// effect it ever played.
TEST_F(RecordingAudioBackendTest, ALongRunOfEffectsOfUnknownLengthHoldsOnlyTheRecentOnes) {
    std::vector<std::string> lines;
    // The sink writes to a local vector, so the previous one has to be put back before the test
    // returns.
    engine::LogSink previous =
        engine::setLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr int kFrames = 60 * 600;  // ten minutes, a new effect every frame
    std::size_t mostAlive = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
        backend_.play(frame, AudioChannel::Effect, frame % 2 == 0 ? "gate.wav" : "key.wav", false, {});
        backend_.advance(kFrame);
        mostAlive = std::max(mostAlive, backend_.voices().size());
    }
    engine::setLogSink(std::move(previous));
    // With one new effect per frame, the voices alive at once number about the lifetime divided by
    // the frame time; the extra one allows for rounding.
    EXPECT_LE(mostAlive,
              static_cast<std::size_t>(RecordingAudioBackend::UNKNOWN_EFFECT_SECONDS / kFrame) + 1);
    // The two file names alternate over 36000 plays, yet each is logged once.
    EXPECT_EQ(lines.size(), 2u) << "one line per file of unknown length";
}

TEST_F(RecordingAudioBackendTest, BadStepsAndLengthsChangeNothing) {
    backend_.setLength("a.wav", -1.0f);  // unknown
    backend_.setLength("b.wav", 1.0f);
    backend_.play(1, AudioChannel::Effect, "a.wav", true, {});
    backend_.play(2, AudioChannel::Effect, "b.wav", false, {});
    backend_.advance(-5.0f);
    // A NaN added to the played time would stay there and compare false with any length, so voice
    // 2 could never end.
    backend_.advance(std::nanf(""));
    EXPECT_EQ(backend_.voice(2)->played, 0.0f);
    backend_.advance(10.0f);
    EXPECT_EQ(backend_.state(1), VoiceState::Playing);
    EXPECT_EQ(backend_.state(2), VoiceState::None);
}

TEST_F(RecordingAudioBackendTest, KeepsLoadedSoundsAndTheMusicFile) {
    backend_.load("a.wav");
    backend_.play(1, AudioChannel::Effect, "b.wav", false, {});
    backend_.play(2, AudioChannel::Music, "intro.m4a", true, {});
    // Playing a file also counts it as loaded, so b.wav and intro.m4a appear without a load call.
    EXPECT_EQ(backend_.loadedFiles(), (std::set<std::string>{"a.wav", "b.wav", "intro.m4a"}));
    EXPECT_EQ(backend_.musicFile(), "intro.m4a");
    backend_.unload("a.wav");
    EXPECT_FALSE(backend_.loadedFiles().contains("a.wav"));
    backend_.releaseAll();
    EXPECT_TRUE(backend_.loadedFiles().empty());
    EXPECT_TRUE(backend_.voices().empty());
    // With no music voice left, the music file is the empty string.
    EXPECT_EQ(backend_.musicFile(), "");
}

}  // namespace
}  // namespace engine
