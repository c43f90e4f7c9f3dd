#include "FixturePack.h"

#include "activities/coin/CoinCountActivity.h"
#include "activities/voice/Activity1_2.h"
#include "activities/voice/Activity3.h"
#include "activities/voice/Activity9.h"
#include "controller/EpisodeTable.h"
#include "hosts/sim/FixtureWriter.h"
#include "playhead/PlayHead.h"
#include "storefront/HomeScreen.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The sheet's atlas, written as "<sheet>.png", under the name `atlas`.
bool renameAtlas(const std::filesystem::path& plist, const std::string& atlas) {
    std::filesystem::path png = plist;
    png.replace_extension(".png");
    std::string text;
    {
        std::ifstream in(plist, std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        text = read.str();
    }
    const std::string from = "<string>" + png.filename().string() + "</string>";
    const std::string to = "<string>" + atlas + "</string>";
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    std::ofstream out(plist, std::ios::binary | std::ios::trunc);
    out << text;
    std::error_code ec;
    std::filesystem::rename(png, plist.parent_path() / atlas, ec);
    return out.good() && !ec;
}

}  // namespace

bool writeFixturePack(const std::string& directory) {
    const std::filesystem::path dir = directory;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Seconds each clip plays past its latest start.
    constexpr double PLAY_ON = 6.0;
    std::map<std::string, double> clips = {{"StorefrontIntro.mp4", 4.0}, {"vidletIntro_Default.mp4", 4.0}};
    auto need = [&clips](const EpisodeStep* step) {
        if (step != nullptr && step->clip != nullptr) {
            double& length = clips[step->clip];
            length = std::max(length, static_cast<double>(step->startTime) + PLAY_ON);
        }
    };
    for (int flow = EpisodeTable::FIRST_FLOW; flow <= EpisodeTable::LAST_FLOW; ++flow) {
        need(EpisodeTable::stepForFlow(flow));
    }
    for (int thumbnail = 1; thumbnail <= EpisodeTable::THUMBNAIL_COUNT; ++thumbnail) {
        need(EpisodeTable::stepForPlayhead(thumbnail));
    }
    bool ok = true;
    for (const auto& [name, seconds] : clips) {
        ok = FixtureWriter::writeMp4((dir / name).string(), seconds) && ok;
    }
    ok = FixtureWriter::writePng((dir / HomeScreen::PLAY_BUTTON_FILE).string(), 160, 80) && ok;
    ok = FixtureWriter::writePng((dir / HomeScreen::BACKGROUND_FILE).string(), 852, 479) && ok;
    ok = FixtureWriter::writePng((dir / HomeScreen::COVER_FLOW_FILE).string(), 400, 260) && ok;
    ok = FixtureWriter::writePng((dir / "commonBackGround.png").string(), 852, 479) && ok;
    // The playhead, so that a thumbnail can be seen and tapped.
    ok = FixtureWriter::writePng((dir / PlayHead::BAR_FILE).string(), 1024, 143) && ok;
    ok = FixtureWriter::writePng((dir / PlayHead::DOWN_ARROW_FILE).string(), 60, 40) && ok;
    ok = FixtureWriter::writePng((dir / PlayHead::UP_ARROW_FILE).string(), 60, 40) && ok;
    ok = FixtureWriter::writePng((dir / PlayHead::LEFT_ARROW_FILE).string(), 40, 40) && ok;
    ok = FixtureWriter::writePng((dir / PlayHead::RIGHT_ARROW_FILE).string(), 40, 40) && ok;
    ok = FixtureWriter::writePng((dir / PlayHead::MARKER_FILE).string(), 8, 80) && ok;
    for (int index = 0; index < PlayHead::THUMBNAIL_COUNT; ++index) {
        ok = FixtureWriter::writePng((dir / PlayHead::thumbnailFile(index)).string(), 110, 80) && ok;
    }
    // What the child must see or take hold of to win the games built so
    // far, and the frames of the animations they wait for: the spyglass
    // handle's glow, the tiki's tongue with its outline, Pobbin with his
    // songs, the counting coins.
    ok = FixtureWriter::writePng((dir / Activity1_2::HANDLE_GLOW_FILE).string(), 80, 80) && ok;
    ok = FixtureWriter::writePng((dir / Activity3::TONGUE_GLOW_FILE).string(), 160, 240) && ok;
    struct Frames {
        const char* prefix;
        const char* format;
        int count;
    };
    const auto sheet = [&dir](const char* plist, const std::vector<Frames>& runs) {
        std::vector<std::string> names;
        for (const Frames& run : runs) {
            for (int frame = 1; frame <= run.count; ++frame) {
                char name[96];
                std::snprintf(name, sizeof name, run.format, run.prefix, frame);
                names.emplace_back(name);
            }
        }
        return FixtureWriter::writeSpriteSheet((dir / plist).string(), names, 40, 40);
    };
    ok = sheet(Activity3::TONGUE_SHEET, {{Activity3::TONGUE_PREFIX, "%s%03d.png",
                                          Activity3::PULL_FRAMES + Activity3::PULLED_FRAMES}}) &&
         ok;
    ok = sheet(Activity9::STAND_SHEET, {{"int09_pobbin_stand", "%s%03d.png", 40}}) && ok;
    ok = sheet(Activity9::PIXIEDUST_SHEET, {{"int09_pobbin_pixiedust_", "%s%03d.png", 22}}) && ok;
    ok = sheet(Activity9::COCONUTS_SHEET, {{"int09_lipSyncCoconuts_", "%s%03d.png", 36}}) && ok;
    ok = sheet(Activity9::TICKLE_SHEET, {{"int09_lipSync_", "%s%03d.png", 27}}) && ok;
    ok = sheet(CoinCountActivity::SHEET,
               {{"int14_doubloon1_", "%s%02d.png", CoinCountActivity::SPIN_FRAMES},
                {"int14_doubloon2_", "%s%02d.png", CoinCountActivity::SPIN_FRAMES},
                {"int14_doubloon3_", "%s%02d.png", CoinCountActivity::SPIN_FRAMES}}) &&
         ok;
    // The counting game's batch node takes its coins' atlas by its own name,
    // and only frames of that texture: the sheet names it, and its PNG
    // serves under it (textures are read by their content).
    ok = renameAtlas(dir / CoinCountActivity::SHEET, CoinCountActivity::ATLAS) && ok;
    return ok;
}
