/*
 * Puts the app into a coin game on generated assets and lets a test play it and listen to it.
 * SetUp installs the log sink and the factory and starts a harness on the full pack; a test that
 * wants the bare pack starts the harness again before it launches. The open helpers then lead from
 * the home screen into an activity and keep it in activity_, which the game accessors cast and
 * read. Input goes in through the harness or the event dispatcher, and sounds are read back from
 * the trace and the audio backend.
 */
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
#include "activities/coin/CoinCollectActivity.h"
#include "activities/coin/CoinCountActivity.h"
#include "activities/coin/CoinGenericActivity.h"
#include "activities/coin/CountingActivity.h"
#include "activity/CActivity.h"
#include "activity/VidletVideoPlayer.h"
#include "controller/ActivityController.h"
#include "controller/EpisodeTable.h"
#include "controller/VidletFactory.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteBatchNode.h"
#include "engine/event/EventDispatcher.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "playhead/PlayHead.h"
#include "storefront/HomeScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace cointest {

// Every lead-in runs this long past its start time.
inline constexpr double kClipTail = 1.5;

// --- the factory --------------------------------------------------------------

class StandIn : public CActivity {
public:
    // className_ keeps the step's pointer and makes no copy, so the text behind it must outlive
    // the activity.
    explicit StandIn(const EpisodeStep& step)
        : CActivity(step.clip, step.startTime), className_(step.className) {}
    bool updateActivity(float) override { return false; }
    int getNextActivity() override { return EpisodeTable::END_OF_EPISODE; }
    [[nodiscard]] const char* getClassName() const override { return className_; }

private:
    const char* className_;
};

// Ties a class to the two numbers it can be reached by, which must not be mixed up: 13 is the flow
// step of Activity11 but the thumbnail of Activity13.
struct Member {
    const char* className;
    int flow;
    int thumbnail;
    std::function<CActivity*()> make;
};

// Built at the first call and kept for the whole run, so references into it stay valid. No flow
// and no thumbnail occurs twice, so the first match in a search is the only one.
inline const std::vector<Member>& members() {
    static const std::vector<Member> list = {
        {"Activity4", 4, 4, [] { return new Activity4(); }},
        {"Activity6", 7, 6, [] { return new Activity6(); }},
        {"Activity11", 13, 11, [] { return new Activity11(); }},
        {"Activity13", 16, 13, [] { return new Activity13(); }},
        {"Activity20", 24, 20, [] { return new Activity20(); }},
        {"Activity23", 28, 23, [] { return new Activity23(); }},
        {"Activity25", 30, 25, [] { return new Activity25(); }},
        {"Activity27", 32, 27, [] { return new Activity27(); }},
    };
    return list;
}

inline const Member& member(const std::string& className) {
    for (const Member& m : members()) {
        if (className == m.className) {
            return m;
        }
    }
    // Marks the test as failed but still returns a valid entry, since a reference cannot be empty;
    // the caller goes on with Activity4.
    ADD_FAILURE() << "no coin activity " << className;
    return members().front();
}

class CoinFactory : public VidletFactory {
public:
    CActivity* getActivity(int flow) override {
        for (const Member& m : members()) {
            if (m.flow == flow) {
                return m.make();
            }
        }
        const EpisodeStep* step = EpisodeTable::stepForFlow(flow);
        return step != nullptr ? new StandIn(*step) : nullptr;
    }
    // The same search by thumbnail. It needs its own table lookup, because a step's thumbnail and
    // flow numbers can differ, as with Activity6 at flow 7.
    CActivity* getActivityFromPlayHead(int thumbnail) override {
        for (const Member& m : members()) {
            if (m.thumbnail == thumbnail) {
                return m.make();
            }
        }
        const EpisodeStep* step = EpisodeTable::stepForPlayhead(thumbnail);
        return step != nullptr ? new StandIn(*step) : nullptr;
    }
};

// --- the packs ----------------------------------------------------------------

struct Sound {
    const char* file;
    double seconds;
};

// The format must take exactly one int. With "int14_number3_%02d.png", 1 and 12 it gives
// int14_number3_01.png up to int14_number3_12.png; a name beyond 63 characters would be cut off.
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
    // ASSERT_TRUE needs a function that returns void and leaves only this one, so after a failure
    // the caller still writes the rest of the pack.
    ASSERT_TRUE(FixtureWriter::writeSpriteSheet((dir / plist).string(), frames, side, side)) << plist;
    std::filesystem::path png = dir / plist;
    png.replace_extension(".png");
    // Renames the file on disk alone: the path in png keeps the old name, which is needed below to
    // find its mentions in the list.
    std::filesystem::rename(png, dir / atlas);
    std::ifstream in(dir / plist);
    std::stringstream text;
    text << in.rdbuf();
    std::string list = text.str();
    const std::string from = png.filename().string();
    // The search goes on behind the inserted name. Were it to start again at the same place, an
    // atlas name that contains the old one would be found and replaced without end.
    for (std::size_t at = list.find(from); at != std::string::npos; at = list.find(from, at + atlas.size())) {
        list.replace(at, from.size(), atlas);
    }
    // The whole list is already in memory, so the file can be emptied and rewritten; the temporary
    // stream closes it at the end of the statement.
    std::ofstream(dir / plist, std::ios::trunc) << list;
}

// Names taken from the games' constants follow a change there by themselves, while the literal
// ones have to be kept in step by hand. The extension matters too, since writePack picks the file
// format by it.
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
        {CountingActivity::VOICE_LINE, 3.0},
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

// The pack's directory; `withCoinArt` false leaves out every sheet, picture
// and sound of the coin games (the clips and the app's own pictures stay).
inline std::string writePack(bool withCoinArt) {
    // The process id keeps test programs that run side by side out of each other's pack, and the
    // suffix keeps the two packs of one run apart.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("episode-coin-pack-" + std::to_string(::getpid()) + (withCoinArt ? "-full" : "-bare"));
    // Process ids come round again, so a directory of this name may be left from an earlier run. A
    // stale coin picture in it would spoil the bare pack.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // EXPECT rather than ASSERT: this function returns a string, which ASSERT does not allow, and
    // one missing picture need not stop the others.
    const auto png = [&](const char* file, int w, int h) {
        EXPECT_TRUE(FixtureWriter::writePng((dir / file).string(), w, h)) << file;
    };
    for (const char* file : {ActivityController::PAUSE_COVER_FILE, HomeScreen::BACKGROUND_FILE}) {
        png(file, 852, 479);
    }
    png(HomeScreen::PLAY_BUTTON_FILE, 120, 80);
    png(PlayHead::BAR_FILE, 1024, 150);
    for (int flow = EpisodeTable::FIRST_FLOW; flow <= EpisodeTable::LAST_FLOW; ++flow) {
        if (const EpisodeStep* step = EpisodeTable::stepForFlow(flow)) {
            EXPECT_TRUE(FixtureWriter::writeMp4((dir / step->clip).string(),
                                                static_cast<double>(step->startTime) + kClipTail));
        }
    }
    EXPECT_TRUE(FixtureWriter::writeMp4((dir / ActivityController::SPLASH_CLIP).string(), 1.0));
    EXPECT_TRUE(FixtureWriter::writeMp4((dir / ActivityController::INTRO_CLIP).string(), 1.0));
    // The order of the writes decides what each pack holds: files written above are in both, files
    // written below are in the full one only.
    if (!withCoinArt) {
        return dir.string();
    }
    for (const char* file : {CActivity::COMMON_BACKGROUND, "int03_BG.png", "int06_BG.png", "int11_BG.png",
                             "int27_BG.png", "int24_BG.png", CountingActivity::BACKGROUND}) {
        png(file, 852, 479);
    }
    // Two coin kinds with 39 frames and 38 end frames each, 154 in all, go into one sheet because
    // a batch node draws from a single atlas.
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
        // The doubled percent sign survives this call as a single one: for k = 3 the result is
        // "int14_number3_%02d.png", whose number frameNames then fills in.
        std::snprintf(format, sizeof format, "int14_number%d_%%02d.png", k);
        EXPECT_TRUE(
            FixtureWriter::writeSpriteSheet((dir / sheet).string(), frameNames(format, 1, 12), 70, 70));
    }
    for (const Sound& sound : coinSounds()) {
        // An .m4a file is an MP4 container, so the clip writer serves for it; everything else in
        // the list is written as WAV.
        const std::string path = (dir / sound.file).string();
        const bool written = path.ends_with(".m4a") ? FixtureWriter::writeMp4(path, sound.seconds)
                                                    : FixtureWriter::writeWav(path, sound.seconds);
        EXPECT_TRUE(written) << sound.file;
    }
    return dir.string();
}

// The static is filled at the first call, so a run that asks for one pack writes just that one,
// and a failed write is reported in the test that asked first.
inline const std::string& fullPack() {
    static const std::string dir = writePack(true);
    return dir;
}
inline const std::string& barePack() {
    static const std::string dir = writePack(false);
    return dir;
}

// --- the scenario fixture -------------------------------------------------------

class CoinScenario : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink is installed before the harness starts, so its first lines are kept too. It
        // captures this fixture and therefore must not outlive it.
        previousSink_ = engine::setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
        ActivityController::setFactoryMaker([] { return new CoinFactory(); });
        startHarness(fullPack());
    }

    // The harness goes first, while the factory maker and the sink are still in place, so what it
    // logs on the way down still lands in logs_. The earlier sink comes back last.
    void TearDown() override {
        harness_.reset();
        ActivityController::setFactoryMaker({});
        engine::setLogSink(std::move(previousSink_));
    }

    void startHarness(const std::string& pack) {
        // Without this the new harness would be built before the assignment destroys the old one,
        // and two would exist at the same time.
        harness_.reset();
        SimSettings settings;
        settings.assetPackDirectory = pack;
        harness_ = std::make_unique<RunHarness>(settings);
    }

    // --- getting somewhere ------------------------------------------------------
    [[nodiscard]] static ActivityController* controller() {
        return ActivityController::hasInstance() ? ActivityController::getInstance() : nullptr;
    }
    [[nodiscard]] static CActivity* current() {
        return controller() != nullptr ? controller()->getCurrentActivity() : nullptr;
    }
    [[nodiscard]] static std::string currentClass() {
        return current() != nullptr ? current()->getClassName() : std::string();
    }
    // Needs a launched app: unlike current(), it does not check that there is a controller.
    [[nodiscard]] static PlayHead* playHead() { return controller()->getPlayHead(); }
    [[nodiscard]] static VidletVideoPlayer* player() {
        return current() != nullptr ? current()->getVideoHandle() : nullptr;
    }
    // Gives -1 without a player, so that a missing clip is not mistaken for one that stands at 0.
    [[nodiscard]] static int position() { return player() != nullptr ? player()->getCurrentPositin() : -1; }

    bool runUntil(const std::function<bool()>& done, double seconds) {
        return harness_->runUntil(done, seconds);
    }
    void runFor(double seconds) { harness_->runFor(seconds); }

    void launchHome() {
        ASSERT_TRUE(harness_->launchEpisode());
        // The pack's splash clip lasts one second, so the limit of four leaves ample room to reach
        // the home screen.
        ASSERT_TRUE(runUntil([&] { return controller()->getScreen() == SCREEN_HOME; }, 4.0));
        harness_->stepFrames(2);
    }
    // The activity of `className` by its flow step (lead-in from 0) or by its
    // thumbnail (lead-in from the start time), its clip playing.
    void open(const std::string& className, bool byThumbnail) {
        launchHome();
        const Member& m = member(className);
        if (byThumbnail) {
            // The bar counts from 0 and thumbnails from 1, so Activity27 is pressed at index 26.
            // The marker is set there before the action is carried out.
            playHead()->setCurrentActivity(m.thumbnail - 1);
            controller()->doActionPlayHead(m.thumbnail - 1);
        } else {
            controller()->setScreen(m.flow, true, false);
        }
        ASSERT_TRUE(runUntil(
            [&] { return player() != nullptr && player()->getPlayerState() == VIDEO_PLAYING; }, 4.0));
        ASSERT_EQ(currentClass(), className);
        // Stored only once the right class is up and its clip plays; movedOn and the game
        // accessors depend on it.
        activity_ = current();
    }
    // Opened by its thumbnail and played to the start of the game.
    void openGame(const std::string& className) {
        open(className, true);
        // Opened by thumbnail, the clip starts at its start time and has 1.5 seconds left, so
        // waiting 3.5 seconds at most is enough.
        ASSERT_TRUE(runUntil([&] { return activity_->hasActivityStarted(); }, kClipTail + 2.0));
        harness_->stepFrames(1);
    }
    // The current activity is no longer the one opened.
    [[nodiscard]] bool movedOn() const { return current() != activity_; }

    // Background, foreground, and the controller's restore to its end.
    void backgroundAndReturn() {
        harness_->background();
        harness_->stepFrames(2);
        harness_->foreground();
        // The pause cover disappears when the restore is done. The frames after it let the
        // controller's settling count run out, with two to spare, before the test goes on.
        ASSERT_TRUE(runUntil([&] { return controller()->getPauseCover() == nullptr; }, 6.0));
        harness_->stepFrames(ActivityController::SETTLE_FRAMES + 2);
    }

    // --- the games ----------------------------------------------------------------
    [[nodiscard]] CoinCollectActivity* collect() const {
        // Null when the opened activity is of another kind. coinGame() and coins() follow the
        // result unchecked, so they belong after opening one of the collecting games, while it
        // still exists.
        return dynamic_cast<CoinCollectActivity*>(activity_);
    }
    [[nodiscard]] CoinGenericActivity* coinGame() const { return collect()->getCoinGame(); }
    [[nodiscard]] const std::vector<Coin*>& coins() const { return coinGame()->getCoins(); }
    // The counterpart for the counting games, with the same condition: countGame() and
    // countPlace() need such an activity to be open.
    [[nodiscard]] CountingActivity* counting() const { return dynamic_cast<CountingActivity*>(activity_); }
    [[nodiscard]] CoinCountActivity* countGame() const { return counting()->getCountGame(); }

    // Where a sprite's centre is drawn, in screen points.
    [[nodiscard]] static engine::Vec2 onScreen(const engine::Node* node) {
        // A node's position is given in its parent's space, so the parent has to convert it; the
        // node must therefore be attached to one.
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
    void tap(const engine::Vec2& at) {
        harness_->tap(at.x, at.y);
        harness_->stepFrames(1);
    }
    // One finger down at the first point, along every point at most 20
    // points a frame, up at the last.
    void dragThrough(const std::vector<engine::Vec2>& points) {
        // At least one point is required. With a single point the finger goes down and comes up
        // again in the same place.
        harness_->touchDown(points.front().x, points.front().y);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const engine::Vec2 leg = points[i] - points[i - 1];
            // The added 1 rounds the count up, which keeps each move within 20 points: a leg of
            // 100 takes 6 frames of about 16.7, a leg of 30 takes 2 of 15. Even a leg of no length
            // gets 2.
            const int frames = std::max(2, static_cast<int>(std::hypot(leg.x, leg.y) / 20.0f) + 1);
            for (int k = 1; k <= frames; ++k) {
                // A frame passes before each move, so the game sees the positions one by one and
                // not several within a single frame.
                harness_->stepFrames(1);
                const engine::Vec2 at =
                    points[i - 1] + leg * (static_cast<float>(k) / static_cast<float>(frames));
                harness_->touchMove(at.x, at.y);
            }
        }
        // Lets the game handle the last move before the finger is lifted.
        harness_->stepFrames(1);
        harness_->touchUp(points.back().x, points.back().y);
        harness_->stepFrames(1);
    }
    // A second finger, which the harness does not have.
    static void fingerDown(int id, const engine::Vec2& at) {
        // Goes straight to the dispatcher, so no frame passes and the test has to step itself. The
        // id must differ from the harness's finger and be the same for down, move and up.
        engine::Director::getInstance()->getEventDispatcher()->handleTouchBegan(id, at.x, at.y);
    }
    static void fingerMove(int id, const engine::Vec2& at) {
        engine::Director::getInstance()->getEventDispatcher()->handleTouchMoved(id, at.x, at.y);
    }
    static void fingerUp(int id, const engine::Vec2& at) {
        engine::Director::getInstance()->getEventDispatcher()->handleTouchEnded(id, at.x, at.y);
    }

    // --- sounds ---------------------------------------------------------------
    struct Heard {
        double t;
        std::string op;
        std::string file;
        long long id;
    };
    // Lists the sound records in the order of the trace, with paths cut to the file name so that
    // they compare with the games' constants. A record without a file gives an empty name, one
    // without an id gives 0.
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
    // The times at which `file` started, as an effect or a loop.
    [[nodiscard]] std::vector<double> startsOf(const std::string& file) const {
        std::vector<double> times;
        for (const Heard& h : sounds()) {
            // Three operations count as a start: a single play, a loop and music. Other records of
            // the same file are passed over, so the count is not raised by them.
            if (h.file == file && (h.op == "play" || h.op == "loop" || h.op == "music")) {
                times.push_back(h.t);
            }
        }
        return times;
    }
    [[nodiscard]] int timesPlayed(const std::string& file) const {
        return static_cast<int>(startsOf(file).size());
    }
    // The files sounding now.
    [[nodiscard]] std::multiset<std::string> sounding() const {
        // A multiset, so that one sound heard twice at once is counted twice. The entries are
        // sorted by name and say nothing about which began first.
        std::multiset<std::string> files;
        for (const auto& [id, voice] : harness_->audio().voices()) {
            files.insert(std::filesystem::path(voice.file).filename().string());
        }
        return files;
    }
    [[nodiscard]] std::string music() const {
        return std::filesystem::path(harness_->audio().musicFile()).filename().string();
    }

    std::unique_ptr<RunHarness> harness_;
    // Not owned here: it is null until open() succeeds and is not reset when the app moves on or
    // the harness is replaced.
    CActivity* activity_ = nullptr;
    // Collects from SetUp onwards and is not emptied by startHarness, so lines of an earlier
    // harness in the same test stay in it.
    std::vector<std::string> logs_;
    engine::LogSink previousSink_;
};

}  // namespace cointest
