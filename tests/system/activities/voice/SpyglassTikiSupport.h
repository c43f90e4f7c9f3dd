#pragma once
// Shared by the spyglass and tiki tests: the real app on the simulated host,
// with a factory that builds the two activities for their flow steps and
// thumbnails and a plain stand-in (it plays its lead-in and never ends) for
// every other step. The run directory holds the two lead-in clips, their
// pictures, sheets and sounds, the listener's pictures, and what the
// controller and the storefront show on the way.

#include "activities/voice/Activity1_2.h"
#include "activities/voice/Activity3.h"
#include "controller/EpisodeTable.h"
#include "engine/core/Sprite.h"
#include "tests/support/EpisodeScenario.h"
#include "tests/support/RecordingFactory.h"
#include "tests/support/TableStandIn.h"
#include "voice/VoiceAnimation.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace spyglasstiki {

// Clip lengths: long enough for every position the activities wait for or
// seek to, with a short tail after the start time of a jump.
inline constexpr double kLeadIn01Seconds = 103.0;
inline constexpr double kLeadIn02Seconds = 125.0;
inline constexpr double kOtherClipSeconds = 60.0;

// Every step without a class of its own here: plays its clip and waits.
using testsupport::TableStandIn;

class SpyglassTikiFactory : public testsupport::RecordingFactory<SpyglassTikiFactory> {
protected:
    CActivity* activityForFlow(int flow) override {
        switch (flow) {
            case 1:
                return new Activity1_2(*EpisodeTable::stepForFlow(flow));
            case 3:
                return new Activity3(*EpisodeTable::stepForFlow(flow));
            default:
                return TableStandIn::forFlow(flow);
        }
    }
    CActivity* activityForThumbnail(int thumbnail) override {
        switch (thumbnail) {
            case 1:
                return new Activity1_2(*EpisodeTable::stepForPlayhead(thumbnail));
            case 2:
                return new Activity1_2(*EpisodeTable::stepForPlayhead(thumbnail));
            case 3:
                return new Activity3(*EpisodeTable::stepForPlayhead(thumbnail));
            default:
                return TableStandIn::forThumbnail(thumbnail);
        }
    }
};

struct Picture {
    const char* file;
    int width;
    int height;
};

struct Sound {
    const char* file;
    double seconds;
};

inline const std::vector<Picture>& pictures() {
    static const std::vector<Picture> list = {
        {CActivity::COMMON_BACKGROUND, 852, 479},
        {Activity1_2::BACKGROUND_FILE, 852, 479},
        {Activity1_2::LENS_FILE, 300, 300},
        // The spyglass turns about the middle of the screen: its picture
        // covers the background, so its centre is the screen's.
        {Activity1_2::SPYGLASS_FILE, 852, 479},
        {Activity1_2::HANDLE_GLOW_FILE, 80, 80},
        {Activity3::BACKGROUND_FILE, 852, 479},
        {Activity3::TONGUE_GLOW_FILE, 160, 240},
        {"listener_back_red.png", 120, 140},
        {"listener_back_green.png", 120, 140},
        {"listener_level.png", 12, 60},
        {"listener_level15.png", 12, 40},
        {"listener_level24.png", 12, 50},
        {"listener_innershadow.png", 120, 140},
        {"listener_glow.png", 140, 160},
        {ActivityController::PAUSE_COVER_FILE, 852, 479},
        {HomeScreen::BACKGROUND_FILE, 852, 479},
        {HomeScreen::PLAY_BUTTON_FILE, 120, 80},
        {PlayHead::BAR_FILE, 1024, 150},
    };
    return list;
}

inline const std::vector<Sound>& sounds() {
    static const std::vector<Sound> list = {
        {Activity1_2::CUE_SOUND, 1.0},   {Activity1_2::INTRO_MUSIC, 12.0},  {Activity1_2::VOICE_LINE, 3.0},
        {Activity1_2::LEVER_SOUND, 0.4}, {Activity1_2::WIN_SOUND, 2.0},     {Activity1_2::OCEAN_LOOP, 20.0},
        {Activity3::START_LINE, 3.0},    {Activity3::REMINDER_LINE, 3.0},   {Activity3::PULLED_LINE, 3.0},
        {Activity3::GLOW_LOOP, 2.0},     {Activity3::GLOW_LOOP_SHORT, 1.0}, {Activity3::TONGUE_SOUND, 1.0},
    };
    return list;
}

class VoiceScenario : public testsupport::EpisodeScenario<SpyglassTikiFactory> {
protected:
    static constexpr float FRAME = static_cast<float>(RunHarness::FRAME_SECONDS);

    void writeAssets() const override {
        for (const Picture& p : pictures()) {
            ASSERT_TRUE(FixtureWriter::writePng(file(p.file), p.width, p.height)) << p.file;
        }
        for (const Sound& s : spyglasstiki::sounds()) {
            ASSERT_TRUE(FixtureWriter::writeWav(file(s.file), s.seconds)) << s.file;
        }
        ASSERT_TRUE(FixtureWriter::writeSpriteSheet(
            file(Activity3::TONGUE_SHEET),
            testsupport::numberedFrames("int02_torvo", 3, 1,
                                        Activity3::PULL_FRAMES + Activity3::PULLED_FRAMES),
            600, 479));
        writeTableClips(kOtherClipSeconds);
        writeClip(EpisodeTable::stepForFlow(1)->clip, kLeadIn01Seconds);
        writeClip(EpisodeTable::stepForFlow(3)->clip, kLeadIn02Seconds);
        writeClip(ActivityController::SPLASH_CLIP, 1.0);
        writeClip(ActivityController::INTRO_CLIP, 1.0);
    }

    [[nodiscard]] std::string file(const std::string& name) const { return path(name); }

    // --- getting somewhere -----------------------------------------------------
    bool runUntilPosition(int milliseconds, double seconds) {
        return runUntil([&] { return state() == VIDEO_PLAYING && position() >= milliseconds; }, seconds);
    }

    // Launch, splash, home, then the play button's command: flow step 1.
    void startEpisode() {
        ASSERT_NO_FATAL_FAILURE(reachHome());
        controller()->doActionMainMenu(ActivityController::MENU_START_ACTIVITY);
        ASSERT_TRUE(runUntil([&] { return current() != nullptr && state() == VIDEO_PLAYING; }, 4.0));
    }
    // Launch, home, then a thumbnail (number 1-27) as the bar jumps to it.
    void jumpToThumbnail(int thumbnail) {
        ASSERT_NO_FATAL_FAILURE(reachHome());
        chooseThumbnail(thumbnail);
        ASSERT_TRUE(runUntil([&] { return current() != nullptr && state() == VIDEO_PLAYING; }, 4.0));
    }
    void backgroundAndReturn() { backgroundUntilUncovered(); }

    // --- the listener and the child's voice -------------------------------------
    [[nodiscard]] int listenRequests() { return harness_->host().voice().listenRequests(); }
    // Speaks once the host listens; false when it never did within `seconds`.
    bool speakWhenListening(double seconds) {
        if (!runUntil([&] { return harness_->host().voice().isListening(); }, seconds)) {
            return false;
        }
        return harness_->speak();
    }

    // --- sounds ---------------------------------------------------------------
    [[nodiscard]] std::vector<std::string> soundsPlayed() const {
        std::vector<std::string> files;
        for (const TraceRecord& record : harness_->trace().recordsOf("sound")) {
            const TraceValue* op = record.field("op");
            if (op != nullptr && (op->textOr("") == "play" || op->textOr("") == "loop")) {
                files.push_back(std::filesystem::path(record.field("file")->textOr("")).filename().string());
            }
        }
        return files;
    }
    [[nodiscard]] int timesPlayed(const std::string& name) const {
        int count = 0;
        for (const std::string& f : soundsPlayed()) {
            count += f == name ? 1 : 0;
        }
        return count;
    }
    // The files sounding now, by name; a file sounding twice counts twice.
    [[nodiscard]] std::multiset<std::string> sounding() const {
        const std::vector<std::string> live = liveSounds();
        return {live.begin(), live.end()};
    }
};

}  // namespace spyglasstiki
