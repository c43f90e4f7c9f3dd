#pragma once
// Shared by the tentacle and pulley tests: the real app on the simulated
// host, with a factory that builds the two activities for their flow steps
// and thumbnails and a plain stand-in (it plays its lead-in and never ends)
// for every other step. The art, sounds and clips come from a pack written
// once per test run; a second pack lacks the two games' pictures, sheets and
// sounds. Touches reach the activities only through the controller.

#include "activities/touch/Activity15.h"
#include "activities/touch/Activity16.h"
#include "controller/EpisodeTable.h"
#include "engine/core/Sprite.h"
#include "tests/support/EpisodeScenario.h"
#include "tests/support/FixtureDirectory.h"
#include "tests/support/RecordingFactory.h"
#include "tests/support/TableStandIn.h"
#include "tests/support/TempDirectory.h"

#include <cstdio>
#include <string>
#include <vector>

namespace glowpulley {

// Every lead-in runs this long past its start time.
inline constexpr double kClipTail = 1.5;

using testsupport::TableStandIn;

class GlowPulleyFactory : public testsupport::RecordingFactory<GlowPulleyFactory> {
protected:
    CActivity* activityForFlow(int flow) override {
        switch (flow) {
            case 18:
                return new Activity15(*EpisodeTable::stepForFlow(flow));
            case 19:
                return new Activity16(*EpisodeTable::stepForFlow(flow));
            default:
                return TableStandIn::forFlow(flow);
        }
    }
    CActivity* activityForThumbnail(int thumbnail) override {
        switch (thumbnail) {
            case 15:
                return new Activity15(*EpisodeTable::stepForPlayhead(thumbnail));
            case 16:
                return new Activity16(*EpisodeTable::stepForPlayhead(thumbnail));
            default:
                return TableStandIn::forThumbnail(thumbnail);
        }
    }
};

inline std::vector<std::string> frameNames(const char* format, int first, int count) {
    std::vector<std::string> names;
    for (int n = first; n < first + count; ++n) {
        char name[96];
        std::snprintf(name, sizeof name, format, n);
        names.emplace_back(name);
    }
    return names;
}

struct Sound {
    const char* file;
    double seconds;
};

inline const std::vector<Sound>& gameSounds() {
    static const std::vector<Sound> list = {
        {"16 - music loop.wav", 20.0}, {"KRV_CHNL_161.wav", 3.0},      {"KRV_CHNL_162.wav", 3.0},
        {"KRV_CHNL_163.wav", 3.0},     {"KRV_CHNL_164.wav", 3.0},      {"KRV_CHNL_165.wav", 3.0},
        {"Glow Pulse_D7.wav", 2.0},    {"16 - grab grimble.wav", 1.0}, {"KRV_CHNL_172.wav", 3.0},
        {"KRV_CHNL_173.wav", 3.0},     {"KRV_CHNL_174.wav", 3.0},      {"18 - music loop.wav", 20.0},
        {"17_knot_free.wav", 1.5},
    };
    return list;
}

// Writes the pack into `pack`; `withGameArt` false leaves out every picture,
// sheet and sound of the two games (the clips and the app's own pictures
// stay).
inline void writePack(const testsupport::FixtureDirectory& pack, bool withGameArt) {
    pack.writeLaunchAssets();
    pack.writeTableClips(kClipTail);
    if (!withGameArt) {
        return;
    }
    pack.writePicture(CActivity::COMMON_BACKGROUND, 852, 479);
    pack.writePicture("shelf.png", 852, 479);
    // Props 60 x 60, their highlights 70 x 70, as the app's art.
    for (const Activity15::Step& step : Activity15::STEPS) {
        pack.writePicture(step.item, 60, 60);
        pack.writePicture(step.glow, 70, 70);
    }
    for (const Activity15::Decoration& decoration : Activity15::DECORATIONS) {
        pack.writePicture(decoration.file, 60, 60);
    }
    pack.writeSheet("int16_tentacle.plist", frameNames("int16_tentacle%04d.png", 1, 15), 400, 300);

    pack.writePicture("int17_background.png", 852, 479);
    pack.writePicture("int17_pullie.png", 200, 200);
    pack.writeSheet("int17_leftPullie.plist", frameNames("int17_leftPullie_%03d.png", 0, 9), 852, 479);
    pack.writeSheet("int17_rightPullie.plist", frameNames("int17_rightPullie_%03d.png", 0, 9), 852, 479);
    pack.writeSheet("int17_glow.plist", frameNames("int17_glow_%03d.png", 0, 4), 852, 479);
    pack.writeSheet("int17_removerope_glow.plist", frameNames("int17_removerope_glow_%03d.png", 0, 4), 852,
                    479);
    pack.writeSheet("int17_arrow.plist", frameNames("int17_arrow_%03d.png", 0, 31), 300, 150);

    for (const Sound& sound : gameSounds()) {
        pack.writeSound(sound.file, sound.seconds);
    }
}

// Each pack is written once per test process and goes with it.
inline const std::string& fullPack() {
    static const testsupport::TempDirectory dir("episode-glowpulley-pack-full");
    static const std::string path = [] {
        writePack(testsupport::FixtureDirectory(dir.path()), true);
        return dir.path().string();
    }();
    return path;
}
inline const std::string& barePack() {
    static const testsupport::TempDirectory dir("episode-glowpulley-pack-bare");
    static const std::string path = [] {
        writePack(testsupport::FixtureDirectory(dir.path()), false);
        return dir.path().string();
    }();
    return path;
}

class GlowPulleyScenario : public testsupport::EpisodeScenario<GlowPulleyFactory> {
protected:
    SimSettings settings() const override {
        SimSettings settings;
        settings.assetPackDirectory = fullPack();
        return settings;
    }

    [[nodiscard]] static float s() { return engine::Director::getInstance()->getContentScaleFactor(); }

    // The step by its flow number (lead-in from 0) or by its thumbnail
    // (lead-in from the start time), its clip playing.
    void open(int flow, int thumbnail, bool byThumbnail) {
        ASSERT_NO_FATAL_FAILURE(reachHome());
        if (byThumbnail) {
            chooseThumbnail(thumbnail);
        } else {
            controller()->setScreen(flow, true, false);
        }
        ASSERT_TRUE(runUntil([&] { return state() == VIDEO_PLAYING; }, 4.0));
        activity_ = current();
    }
    [[nodiscard]] bool movedOn() const { return current() != activity_; }
    void backgroundAndReturn() { backgroundUntilUncovered(); }

    // A design point of the activity's background, in screen points.
    [[nodiscard]] static engine::Vec2 onBackground(const CActivity* activity, float x, float y) {
        return activity->getCommonBackground()->convertToWorldSpace(engine::Vec2(x / s(), y / s()));
    }

    CActivity* activity_ = nullptr;
};

}  // namespace glowpulley
