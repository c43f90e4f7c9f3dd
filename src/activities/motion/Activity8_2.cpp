/*
 * Hands one row of data and one character to TiltActivity, which runs the game from them.
 */
#include "activities/motion/Activity8_2.h"

namespace {

// The poses must stay in the order stand, left, right: their places 0, 1 and 2 are the numbers
// that directionFor returns and runAnimation plays.
constexpr TiltActivity::Game kGame = {
    .clip = Activity8_2::CLIP,
    .startTime = Activity8_2::START_TIME,
    .nextFlow = Activity8_2::NEXT_FLOW,
    .marker = Activity8_2::MARKER,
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

Activity8_2::Activity8_2() : TiltActivity(kGame) { init(); }

void Activity8_2::buildCharacters(engine::Sprite* parent) { m_pGrimble = buildTiltCharacter(parent); }

const char* Activity8_2::getClassName() const { return "Activity8_2"; }
