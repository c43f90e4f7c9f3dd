/*
 * Hands the shared tilt script its sounds, poses and position and builds the one character the
 * script turns.
 */
#include "activities/motion/Activity8_2.h"

namespace {

constexpr TiltActivity::Game kGame = {
    .musicLoop = Activity8_2::MUSIC_LOOP,
    .startLine = Activity8_2::START_LINE,
    .secondLine = Activity8_2::SECOND_LINE,
    .tiltsAlways = false,
    .beginStopsRotation = true,
    .poses = {{{Activity8_2::STAND_SHEET, Activity8_2::STAND_PREFIX, Activity8_2::STAND_FRAMES},
               {Activity8_2::LEFT_SHEET, Activity8_2::LEFT_PREFIX, Activity8_2::LEFT_FRAMES},
               {Activity8_2::RIGHT_SHEET, Activity8_2::RIGHT_PREFIX, Activity8_2::RIGHT_FRAMES}}},
    .x = Activity8_2::GRIMBLE_X,
    .y = Activity8_2::GRIMBLE_Y,
};

}  // namespace

// init runs here, not in the base constructor, where the pure virtual buildCharacters could not
// yet reach this class.
Activity8_2::Activity8_2(const EpisodeStep& step) : TiltActivity(step, kGame) { init(); }

void Activity8_2::buildCharacters(engine::Sprite* parent) { m_pGrimble = buildTiltCharacter(parent); }
