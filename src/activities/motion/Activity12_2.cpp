/*
 * Feeds the shared tilt script one row of game data and one character; the script drives that
 * character through tiltCharacter.
 */
#include "activities/motion/Activity12_2.h"

namespace {

// The order of the poses gives the animation number that runAnimation plays: stand is 0, left 1,
// right 2.
constexpr TiltActivity::Game kGame = {
    .musicLoop = Activity12_2::MUSIC_LOOP,
    .startLine = Activity12_2::START_LINE,
    .secondLine = Activity12_2::SECOND_LINE,
    .tiltsAlways = true,
    .beginStopsRotation = true,
    .poses = {{{Activity12_2::STAND_SHEET, Activity12_2::STAND_PREFIX, Activity12_2::STAND_FRAMES},
               {Activity12_2::LEFT_SHEET, Activity12_2::LEFT_PREFIX, Activity12_2::LEFT_FRAMES},
               {Activity12_2::RIGHT_SHEET, Activity12_2::RIGHT_PREFIX, Activity12_2::RIGHT_FRAMES}}},
    .x = Activity12_2::GRIMBLE_X,
    .y = Activity12_2::GRIMBLE_Y,
};

}  // namespace

Activity12_2::Activity12_2(const EpisodeStep& step) : TiltActivity(step, kGame) { init(); }

void Activity12_2::buildCharacters(engine::Sprite* parent) { m_pGrimble = buildTiltCharacter(parent); }
