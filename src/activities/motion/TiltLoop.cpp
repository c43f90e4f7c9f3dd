/*
 * Turns a clip position or an accelerometer sample into a decision, and builds the characters that
 * act on it. The functions keep nothing between calls: the caller passes in its flags and acts on
 * the answer, setting the flags that stop a moment from being reported twice.
 */
#include "activities/motion/TiltLoop.h"

#include "activity/VidletVideoPlayer.h"
#include "anim/CCZAnimation.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/event/EventAcceleration.h"

#include <cmath>
#include <string>

int TiltLoop::directionFor(const engine::Acceleration* sample) {
    if (sample == nullptr) {
        return TILT_LEVEL;
    }
    // For example, x = -0.3 gives -1.5 and reads as left, 0.1 gives 0.5 and stays level, 0.25
    // gives 1.25 and reads as right.
    const double v = TILT_GAIN * sample->x;
    // NaN fails both tests and reads as level.
    if (v < -TILT_LIMIT) {
        return TILT_LEFT;
    }
    if (v > TILT_LIMIT) {
        return TILT_RIGHT;
    }
    return TILT_LEVEL;
}

TiltLoop::ClipMoment TiltLoop::momentOf(const VidletVideoPlayer* player, bool started,
                                        bool secondLinePlayed) {
    if (player == nullptr) {
        return ClipMoment::NOTHING;
    }
    if (player->getPlayerState() == VIDEO_COMPLETED) {
        return ClipMoment::ENDED;
    }
    if (started && secondLinePlayed) {
        return ClipMoment::NOTHING;
    }
    const int position = player->getCurrentPositin();
    if (!started) {
        // A position of 100 still gives NOTHING; 101 begins the game.
        return position > GAME_START_MS ? ClipMoment::BEGIN_GAME : ClipMoment::NOTHING;
    }
    return position > SECOND_LINE_MS ? ClipMoment::SECOND_LINE : ClipMoment::NOTHING;
}

CCZAnimation* TiltLoop::buildCharacter(engine::Sprite* parent, const std::vector<Art>& art,
                                       const engine::Vec2& designPosition, float scale) {
    // The constructor call below reads art[0], so an empty list has to leave here.
    if (art.empty()) {
        return nullptr;
    }
    std::vector<std::string> sheets;
    sheets.reserve(art.size());
    for (const Art& a : art) {
        sheets.emplace_back(a.sheet);
    }
    // With a scale of 2, the design point (426, 150) becomes (213, 75). The scale must not be
    // zero.
    const engine::Vec2 position(designPosition.x / scale, designPosition.y / scale);
    auto* character = new CCZAnimation(parent, sheets, position, art[0].prefix, art[0].frames, THREE_DIGITS,
                                       FIRST_FRAME, FRAME_SECONDS);
    // The constructor made animation 0 from art[0]; the rest are added in order, so art[1] answers
    // to TILT_LEFT and art[2] to TILT_RIGHT.
    for (std::size_t i = 1; i < art.size(); ++i) {
        character->addAnimation(art[i].prefix, art[i].frames, THREE_DIGITS, FRAME_SECONDS, FIRST_FRAME);
    }
    return character;
}

engine::Sprite* TiltLoop::backgroundOrHolder(engine::Layer& activity, engine::Sprite* background,
                                             const char* className) {
    if (background != nullptr) {
        return background;
    }
    engine::log("%s::init: no common background; the characters hang on an empty holder", className);
    engine::Sprite* holder = engine::Sprite::create();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    holder->setContentSize(visible);
    holder->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    activity.addChild(holder, 0);
    return holder;
}
