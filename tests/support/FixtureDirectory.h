#pragma once
// Writes a scenario's files into one directory: the run directory of a
// device, or an asset pack that several devices read. Every writer fails the
// test on a file it could not write, naming the file.

#include "activity/CActivity.h"
#include "controller/ActivityController.h"
#include "controller/EpisodeTable.h"
#include "hosts/sim/FixtureWriter.h"
#include "playhead/PlayHead.h"
#include "storefront/HomeScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The few numbers of a particle definition the scenarios tell apart; the
// rest (a fixed emitter pointing down, size 6) is the same for all.
struct EmitterShape {
    const char* maxParticles;
    const char* lifespan;
    const char* speed;
    const char* angleVariance;
};

// Frame names prefix + number + ".png", the number written with `digits`
// digits, `count` of them from `first` on.
inline std::vector<std::string> numberedFrames(const std::string& prefix, int digits, int first, int count) {
    std::vector<std::string> frames;
    for (int n = first; n < first + count; ++n) {
        char name[160];
        std::snprintf(name, sizeof name, "%s%0*d.png", prefix.c_str(), digits, n);
        frames.emplace_back(name);
    }
    return frames;
}

class FixtureDirectory {
public:
    explicit FixtureDirectory(std::filesystem::path dir) : dir_(std::move(dir)) {}

    [[nodiscard]] std::string path(const std::string& name) const { return (dir_ / name).string(); }

    void writeClip(const std::string& name, double seconds) const {
        ASSERT_TRUE(FixtureWriter::writeMp4(path(name), seconds)) << name;
    }
    void writePicture(const std::string& name, int width, int height) const {
        ASSERT_TRUE(FixtureWriter::writePng(path(name), width, height)) << name;
    }
    void writeSound(const std::string& name, double seconds) const {
        ASSERT_TRUE(FixtureWriter::writeWav(path(name), seconds)) << name;
    }
    void writeSheet(const std::string& sheet, const std::vector<std::string>& frames, int width,
                    int height) const {
        ASSERT_TRUE(FixtureWriter::writeSpriteSheet(path(sheet), frames, width, height)) << sheet;
    }
    void writeEmitter(const std::string& name, const EmitterShape& shape) const {
        const std::string plist = std::string(
                                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<plist version=\"1.0\"><dict>\n"
                                      "<key>maxParticles</key><real>") +
                                  shape.maxParticles +
                                  "</real>\n"
                                  "<key>particleLifespan</key><real>" +
                                  shape.lifespan +
                                  "</real>\n"
                                  "<key>duration</key><real>-1</real>\n"
                                  "<key>speed</key><real>" +
                                  shape.speed +
                                  "</real>\n"
                                  "<key>angle</key><real>270</real>\n"
                                  "<key>angleVariance</key><real>" +
                                  shape.angleVariance +
                                  "</real>\n"
                                  "<key>startParticleSize</key><real>6</real>\n"
                                  "<key>emitterType</key><real>0</real>\n"
                                  "</dict></plist>\n";
        ASSERT_TRUE(
            FixtureWriter::writeBytes(path(name), std::vector<std::uint8_t>(plist.begin(), plist.end())))
            << name;
    }
    void removeFile(const std::string& name) const { std::filesystem::remove(path(name)); }

    // What every launch shows on the way: splash, intro, pause cover, the
    // home screen's background and play button, the playhead bar.
    void writeLaunchAssets() const {
        writeClip(ActivityController::SPLASH_CLIP, 1.0);
        writeClip(ActivityController::INTRO_CLIP, 1.0);
        writePicture(ActivityController::PAUSE_COVER_FILE, 852, 479);
        writePicture(HomeScreen::BACKGROUND_FILE, 852, 479);
        writePicture(HomeScreen::PLAY_BUTTON_FILE, 120, 80);
        writePicture(PlayHead::BAR_FILE, 1024, 150);
    }
    // The rest of the home screen's pictures.
    void writeStorefrontExtras() const {
        writePicture(HomeScreen::HEADER_LOGO_FILE, 200, 60);
        writePicture(HomeScreen::INFO_BUTTON_FILE, 60, 60);
        writePicture(HomeScreen::COVER_FLOW_FILE, 300, 200);
    }
    // Every lead-in of the table, `tail` seconds past its step's start time.
    void writeTableClips(double tail) const {
        for (int flow = EpisodeTable::FIRST_FLOW; flow <= EpisodeTable::LAST_FLOW; ++flow) {
            if (const EpisodeStep* step = EpisodeTable::stepForFlow(flow)) {
                writeClip(step->clip, static_cast<double>(step->startTime) + tail);
            }
        }
    }
    // The voice listener's pictures, all of one small size.
    void writeListenerPictures() const {
        for (const char* listener : {"listener_back_red.png", "listener_back_green.png", "listener_level.png",
                                     "listener_level15.png", "listener_level24.png",
                                     "listener_innershadow.png", "listener_glow.png"}) {
            writePicture(listener, 40, 50);
        }
    }

private:
    std::filesystem::path dir_;
};

}  // namespace testsupport
