#include "FixturePack.h"

#include "controller/EpisodeTable.h"
#include "hosts/sim/FixtureWriter.h"
#include "playhead/PlayHead.h"
#include "storefront/HomeScreen.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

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
    return ok;
}
