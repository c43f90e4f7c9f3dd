#pragma once
// Shared by the coin game tests: the real app on the simulated host, with a
// factory that builds the eight coin activities for their flow steps and
// thumbnails and a plain stand-in (it plays its lead-in and never ends) for
// every other step. The art, sounds and clips come from a pack written once
// per test run; a second pack lacks the coin games' sheets, pictures and
// sounds. Touches reach the activities only through the controller's routing.

#include "activities/coin/Activity11.h"
#include "activities/coin/Activity13.h"
#include "activities/coin/Activity20.h"
#include "activities/coin/Activity23.h"
#include "activities/coin/Activity25.h"
#include "activities/coin/Activity27.h"
#include "activities/coin/Activity4.h"
#include "activities/coin/Activity6.h"
#include "activities/coin/CoinCollectingStep.h"
#include "activities/coin/CoinCountActivity.h"
#include "activities/coin/CoinCountingStep.h"
#include "activities/coin/CoinGenericActivity.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteBatchNode.h"
#include "tests/support/EpisodeScenario.h"
#include "tests/support/FixtureDirectory.h"
#include "tests/support/RecordingFactory.h"
#include "tests/support/TableStandIn.h"
#include "tests/support/TempDirectory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace cointest {

// Every lead-in runs this long past its start time.
inline constexpr double kClipTail = 1.5;

// --- the factory --------------------------------------------------------------

using testsupport::TableStandIn;

struct Member {
    const char* className;
    int flow;
    int thumbnail;
    std::function<CActivity*(const EpisodeStep&)> make;
};

inline const std::vector<Member>& members() {
    static const std::vector<Member> list = {
        {"Activity4", 4, 4, [](const EpisodeStep& step) { return new Activity4(step); }},
        {"Activity6", 7, 6, [](const EpisodeStep& step) { return new Activity6(step); }},
        {"Activity11", 13, 11, [](const EpisodeStep& step) { return new Activity11(step); }},
        {"Activity13", 16, 13, [](const EpisodeStep& step) { return new Activity13(step); }},
        {"Activity20", 24, 20, [](const EpisodeStep& step) { return new Activity20(step); }},
        {"Activity23", 28, 23, [](const EpisodeStep& step) { return new Activity23(step); }},
        {"Activity25", 30, 25, [](const EpisodeStep& step) { return new Activity25(step); }},
        {"Activity27", 32, 27, [](const EpisodeStep& step) { return new Activity27(step); }},
    };
    return list;
}

inline const Member& member(const std::string& className) {
    for (const Member& m : members()) {
        if (className == m.className) {
            return m;
        }
    }
    ADD_FAILURE() << "no coin activity " << className;
    return members().front();
}

class CoinFactory : public testsupport::RecordingFactory<CoinFactory> {
protected:
    CActivity* activityForFlow(int flow) override {
        for (const Member& m : members()) {
            if (m.flow == flow) {
                return m.make(*EpisodeTable::stepForFlow(flow));
            }
        }
        return TableStandIn::forFlow(flow);
    }
    CActivity* activityForThumbnail(int thumbnail) override {
        for (const Member& m : members()) {
            if (m.thumbnail == thumbnail) {
                return m.make(*EpisodeTable::stepForPlayhead(thumbnail));
            }
        }
        return TableStandIn::forThumbnail(thumbnail);
    }
};

// --- the packs ----------------------------------------------------------------

struct Sound {
    const char* file;
    double seconds;
};

inline std::vector<std::string> frameNames(const char* format, int first, int count) {
    std::vector<std::string> names;
    for (int n = first; n < first + count; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, format, n);
        names.emplace_back(name);
    }
    return names;
}

inline std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> lists) {
    std::vector<std::string> all;
    for (const auto& list : lists) {
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

// A sheet whose atlas carries the name a batch node is made on: the fixture
// writes a PNG atlas beside the list, which the engine reads by its content.
inline void writeBatchSheet(const std::filesystem::path& dir, const std::string& plist,
                            const std::string& atlas, const std::vector<std::string>& frames, int side) {
    ASSERT_TRUE(FixtureWriter::writeSpriteSheet((dir / plist).string(), frames, side, side)) << plist;
    std::filesystem::path png = dir / plist;
    png.replace_extension(".png");
    std::filesystem::rename(png, dir / atlas);
    std::ifstream in(dir / plist);
    std::stringstream text;
    text << in.rdbuf();
    std::string list = text.str();
    const std::string from = png.filename().string();
    for (std::size_t at = list.find(from); at != std::string::npos; at = list.find(from, at + atlas.size())) {
        list.replace(at, from.size(), atlas);
    }
    std::ofstream(dir / plist, std::ios::trunc) << list;
}

inline const std::vector<Sound>& coinSounds() {
    static const std::vector<Sound> list = {
        {CoinGenericActivity::MUSIC_LOOP, 20.0},
        {CoinGenericActivity::REMINDER_SOUND, 3.0},
        {CoinGenericActivity::GRAB_SOUND, 0.5},
        {CoinGenericActivity::DISAPPEAR_SOUND, 1.1},
        {"KRV_CHNL_030.wav", 3.0},
        {"KRV_CHNL_031.wav", 3.0},
        {"KRV_CHNL_032.wav", 3.0},
        {"KRV_CHNL_033.wav", 3.0},
        {"KRV_CHNL_034.wav", 3.0},
        {"KRV_CHNL_035.wav", 3.0},
        {CoinCountActivity::IDLE_SOUND, 3.0},
        {CoinCountActivity::END_SOUND_TEN, 4.0},
        {CoinCountActivity::END_SOUND, 4.0},
        {CoinCountActivity::DROP_SOUND, 1.0},
        {CoinCountingStep::VOICE_LINE, 3.0},
        {"KRV-BXLW-18-Count-1.m4a", 1.0},
        {"KRV-BXLW-18-Count-2.m4a", 1.0},
        {"KRV-BXLW-18-Count-3.m4a", 1.0},
        {"KRV-BXLW-18-Count-4.m4a", 1.0},
        {"KRV-BXLW-18-Count-5.m4a", 1.0},
        {"KRV-BXLW-18-Count-6.m4a", 1.0},
        {"KRV-BXLW-18-Count-7.m4a", 1.0},
        {"KRV-BXLW-18-Count-8.m4a", 1.0},
        {"KRV-BXLW-18-Count-9.m4a", 1.0},
        {"KRV-BXLW-18-Count-10.m4a", 1.0},
        {"KRV-BXLW-35-Count-10.m4a", 1.0},
        {"KRV-BXLW-35-Count-11.m4a", 1.0},
        {"KRV-BXLW-35-Count-12.m4a", 1.0},
        {"KRV-BXLW-18-OLD 14 - guitar 0.wav", 0.8},
        {"KRV-BXLW-18-OLD 14 - guitar 1.wav", 0.8},
        {"KRV-BXLW-18-OLD 14 - guitar 2.wav", 0.8},
        {"KRV-BXLW-18-OLD 14 - guitar 3.wav", 0.8},
        {"KRV-BXLW-18-OLD 14 - guitar 4.wav", 0.8},
        {"KRV-BXLW-18-OLD 14 - guitar 5.wav", 0.8},
        {"KRV-BXLW-18-OLD 14 - guitar 6.wav", 0.8},
        {"KRV-BXLW-18-OLD 14 - guitar 7.wav", 0.8},
        {"KRV-BXLW-18-OLD 14 - guitar 8.wav", 0.8},
    };
    return list;
}

// Writes the pack into `dir`; `withCoinArt` false leaves out every sheet,
// picture and sound of the coin games (the clips and the app's own pictures
// stay).
inline void writePack(const std::filesystem::path& dir, bool withCoinArt) {
    const testsupport::FixtureDirectory pack(dir);
    pack.writeLaunchAssets();
    pack.writeTableClips(kClipTail);
    if (!withCoinArt) {
        return;
    }
    for (const char* file : {CActivity::COMMON_BACKGROUND, "int03_BG.png", "int06_BG.png", "int11_BG.png",
                             "int27_BG.png", "int24_BG.png", CoinCountingStep::BACKGROUND}) {
        pack.writePicture(file, 852, 479);
    }
    writeBatchSheet(
        dir, CoinGenericActivity::SHEET, CoinGenericActivity::ATLAS,
        joined(
            {frameNames("int3_doubloon1_%02d.png", 1, 39), frameNames("int3_doubloon1_end_%02d.png", 1, 38),
             frameNames("int3_doubloon2_%02d.png", 1, 39), frameNames("int3_doubloon2_end_%02d.png", 1, 38)}),
        80);
    writeBatchSheet(
        dir, CoinCountActivity::SHEET, CoinCountActivity::ATLAS,
        joined({frameNames("int14_doubloon1_%02d.png", 1, 39), frameNames("int14_doubloon2_%02d.png", 1, 39),
                frameNames("int14_doubloon3_%02d.png", 1, 39)}),
        80);
    for (int k = 1; k <= CoinCountActivity::NUMBER_SLOTS; ++k) {
        char sheet[40];
        char format[40];
        std::snprintf(sheet, sizeof sheet, "int14_number%d.plist", k);
        std::snprintf(format, sizeof format, "int14_number%d_%%02d.png", k);
        pack.writeSheet(sheet, frameNames(format, 1, 12), 70, 70);
    }
    for (const Sound& sound : coinSounds()) {
        if (std::string(sound.file).ends_with(".m4a")) {
            pack.writeClip(sound.file, sound.seconds);
        } else {
            pack.writeSound(sound.file, sound.seconds);
        }
    }
}

// Each pack is written once per test process and goes with it.
inline const std::string& fullPack() {
    static const testsupport::TempDirectory dir("episode-coin-pack-full");
    static const std::string path = [] {
        writePack(dir.path(), true);
        return dir.path().string();
    }();
    return path;
}
inline const std::string& barePack() {
    static const testsupport::TempDirectory dir("episode-coin-pack-bare");
    static const std::string path = [] {
        writePack(dir.path(), false);
        return dir.path().string();
    }();
    return path;
}

// --- the scenario fixture -------------------------------------------------------

class CoinScenario : public testsupport::EpisodeScenario<CoinFactory> {
protected:
    SimSettings settings() const override {
        SimSettings settings;
        settings.assetPackDirectory = fullPack();
        return settings;
    }

    // --- getting somewhere ------------------------------------------------------
    void launchHome() { reachHome(); }
    // The activity of `className` by its flow step (lead-in from 0) or by its
    // thumbnail (lead-in from the start time), its clip playing.
    void open(const std::string& className, bool byThumbnail) {
        ASSERT_NO_FATAL_FAILURE(reachHome());
        const Member& m = member(className);
        opened_ = &m;
        if (byThumbnail) {
            chooseThumbnail(m.thumbnail);
        } else {
            controller()->setScreen(m.flow, true, false);
        }
        ASSERT_TRUE(runUntil(
            [&] { return player() != nullptr && player()->getPlayerState() == VIDEO_PLAYING; }, 4.0));
        ASSERT_EQ(currentClass(), className);
        activity_ = current();
    }
    // Opened by its thumbnail and played to the start of the game.
    void openGame(const std::string& className) {
        open(className, true);
        ASSERT_TRUE(runUntil([&] { return activity_->hasActivityStarted(); }, kClipTail + 2.0));
        harness_->stepFrames(1);
    }
    // The episode table's row of the activity opened; it outlives the
    // activity.
    [[nodiscard]] const EpisodeStep& episodeRow() const { return *EpisodeTable::stepForFlow(opened_->flow); }
    // The current activity is no longer the one opened.
    [[nodiscard]] bool movedOn() const { return current() != activity_; }

    void backgroundAndReturn() { backgroundUntilUncovered(); }

    // --- the games ----------------------------------------------------------------
    [[nodiscard]] CoinCollectingStep* collect() const { return dynamic_cast<CoinCollectingStep*>(activity_); }
    [[nodiscard]] CoinGenericActivity* coinGame() const { return collect()->getCoinGame(); }
    [[nodiscard]] const std::vector<Coin*>& coins() const { return coinGame()->getCoins(); }
    [[nodiscard]] CoinCountingStep* counting() const { return dynamic_cast<CoinCountingStep*>(activity_); }
    [[nodiscard]] CoinCountActivity* countGame() const { return counting()->getCountGame(); }

    // Where a sprite's centre is drawn, in screen points.
    [[nodiscard]] static engine::Vec2 onScreen(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    [[nodiscard]] static engine::Vec2 coinAt(const Coin* coin) { return onScreen(coin->coinSprite); }
    // Where a counting coin lies once landed: its place in the batch node,
    // taken in the container (the batch node's drop is not counted in).
    [[nodiscard]] engine::Vec2 countPlace(int index) const {
        const CoinCount* coin = countGame()->getCoins()[static_cast<std::size_t>(index)];
        return countGame()->getCoinSpritesContainer()->convertToWorldSpace(coin->startPosition);
    }

    // --- input ----------------------------------------------------------------------
    // One finger down at the first point, along every point at most 20
    // points a frame, up at the last.
    void dragThrough(const std::vector<engine::Vec2>& points) {
        harness_->touchDown(points.front().x, points.front().y);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const engine::Vec2 leg = points[i] - points[i - 1];
            const int frames = std::max(2, static_cast<int>(std::hypot(leg.x, leg.y) / 20.0f) + 1);
            for (int k = 1; k <= frames; ++k) {
                harness_->stepFrames(1);
                const engine::Vec2 at =
                    points[i - 1] + leg * (static_cast<float>(k) / static_cast<float>(frames));
                harness_->touchMove(at.x, at.y);
            }
        }
        harness_->stepFrames(1);
        harness_->touchUp(points.back().x, points.back().y);
        harness_->stepFrames(1);
    }

    // --- sounds ---------------------------------------------------------------
    struct Heard {
        double t;
        std::string op;
        std::string file;
        long long id;
    };
    [[nodiscard]] std::vector<Heard> sounds() const {
        std::vector<Heard> heard;
        for (const TraceRecord& record : harness_->trace().recordsOf("sound")) {
            const TraceValue* file = record.field("file");
            const TraceValue* id = record.field("id");
            heard.push_back(
                {record.t, record.field("op")->textOr(""),
                 std::filesystem::path(file != nullptr ? file->textOr("") : "").filename().string(),
                 id != nullptr ? id->intOr(0) : 0});
        }
        return heard;
    }

    CActivity* activity_ = nullptr;
    const Member* opened_ = nullptr;
};

}  // namespace cointest
