/*
 * Runs the shared tilt script with two characters: the script turns the Krells with the tilt,
 * while the octopus follows only the begin and stop hooks. Both are built in one call from init,
 * and the destructor drops the one sheet that the base's row does not name.
 */
#include "activities/motion/Activity22_2.h"

#include "anim/CCZAnimation.h"
#include "engine/res/SpriteFrameCache.h"

namespace {

constexpr TiltActivity::Game kGame = {
    .musicLoop = Activity22_2::MUSIC_LOOP,
    .startLine = Activity22_2::START_LINE,
    .secondLine = Activity22_2::SECOND_LINE,
    .tiltsAlways = false,
    .beginStopsRotation = false,
    .poses = {{{Activity22_2::MIDDLE_SHEET, Activity22_2::MIDDLE_PREFIX, Activity22_2::KRELLS_FRAMES},
               {Activity22_2::LEFT_SHEET, Activity22_2::LEFT_PREFIX, Activity22_2::KRELLS_FRAMES},
               {Activity22_2::RIGHT_SHEET, Activity22_2::RIGHT_PREFIX, Activity22_2::KRELLS_FRAMES}}},
    .x = Activity22_2::KRELLS_X,
    .y = Activity22_2::KRELLS_Y,
};

}  // namespace

Activity22_2::Activity22_2(const EpisodeStep& step) : TiltActivity(step, kGame) { init(); }

Activity22_2::~Activity22_2() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(OCTOPUS_SHEET);
}

void Activity22_2::buildCharacters(engine::Sprite* parent) {
    m_pOctopus = TiltLoop::buildCharacter(parent, {{OCTOPUS_SHEET, OCTOPUS_PREFIX, OCTOPUS_FRAMES}},
                                          engine::Vec2(OCTOPUS_X, OCTOPUS_Y), m_fScaleFactor);
    m_pKrells = buildTiltCharacter(parent);
}

void Activity22_2::onGameBegun() {
    if (m_pOctopus != nullptr) {
        // Stopped first so that a loop still running does not go on beside the new one. Animation
        // 0 is the single entry of the octopus's art list.
        m_pOctopus->stop();
        m_pOctopus->run(TiltLoop::FOREVER, 0, nullptr);
    }
}

void Activity22_2::onGameStopped() {
    if (m_pOctopus != nullptr) {
        m_pOctopus->stop();
    }
}
