/*
 * Runs a rubbing game over four touch areas. updateActivity starts it after the lead-in and
 * reports its end; in between, onTouchBegan picks an area, onTouchMoved adds up the rubbing, and
 * playTentacleAnimation and playSuccessAudio follow as delayed callbacks. The m_bTickled flags tie
 * these together: their count chooses the laugh and success sounds and, at four, leads to
 * finishGame. endActivity clears what the touches have gathered, so the next round starts from
 * zero.
 */
#include "activities/touch/Activity24.h"

#include "activity/AudioPlayer.h"
#include "anim/CCZAnimation.h"
#include "app/Utils.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/res/SpriteFrameCache.h"
#include "playhead/PlayHead.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Every picture of the game is drawn on the full design grid: all sit at its
// middle.
constexpr float CENTRE_X = 426.0f;
constexpr float CENTRE_Y = 240.0f;
// Digit code 3: four digits.
constexpr int FOUR_DIGITS = 3;
constexpr int FIRST_FRAME = 0;
constexpr float FRAME_SECONDS = 0.05f;
constexpr int ONCE = 1;
constexpr int FOR_EVER = -1;

struct TentacleLayout {
    float corners[4][2];
    int tentacleFrames;
    int sandFrames;
};

// The index here is also the index into m_tentacles, and index plus one is the number in the sheet
// names. The first two areas meet at y 172 and the last two at y 166 without overlapping.
// onTouchBegan takes the first match in this order, so if areas did overlap, the earlier entry
// would win.
constexpr TentacleLayout LAYOUT[Activity24::TENTACLE_COUNT] = {
    {{{123, 85}, {123, 172}, {257, 172}, {257, 85}}, 12, 18},
    {{{211, 172}, {211, 250}, {324, 250}, {324, 172}}, 10, 20},
    {{{531, 166}, {531, 288}, {638, 288}, {638, 166}}, 12, 15},
    {{{545, 86}, {545, 166}, {647, 166}, {647, 86}}, 10, 14},
};

// Fills the one %d of a format: TENTACLE_SHEET with 1 gives "tentacle_1.plist". A result longer
// than 95 characters would be cut short.
std::string numbered(const char* format, int n) {
    char text[96];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

}  // namespace

Activity24::Activity24(const EpisodeStep& step) : CActivity(step) {
    m_bActivityStarted = false;
    m_bActivityFinished = false;
    m_fTickleDistance = 0.0f;
    m_bBackAndForth = false;
    m_bTickleBusy = false;
    m_nCurrentTentacle = 0;
    m_nSuccessSoundId = AudioPlayer::NO_SOUND_ID;
    m_nDirectionBits = 0;
    // Must come before init, which passes the frame counts set here to the animations it builds.
    filltentacleInfo();
    if (!init()) {
        engine::log("Error : Init() failed!!");
    }
}

Activity24::~Activity24() {
    unschedule(engine::schedule_selector(&Activity24::playSuccessAudio));
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(FEATHER_SHEET);
}

void Activity24::filltentacleInfo() {
    for (int i = 0; i < TENTACLE_COUNT; ++i) {
        TentacleInfo& info = m_tentacles[static_cast<std::size_t>(i)];
        info.m_pTentacle = nullptr;
        info.m_pSand = nullptr;
        info.m_bTickled = false;
        info.m_bTouched = false;
        for (std::size_t c = 0; c < info.m_area.size(); ++c) {
            info.m_area[c] = engine::Vec2(LAYOUT[i].corners[c][0], LAYOUT[i].corners[c][1]);
        }
        info.m_nTentacleFrames = LAYOUT[i].tentacleFrames;
        info.m_nSandFrames = LAYOUT[i].sandFrames;
    }
}

bool Activity24::init() {
    const float s = m_fScaleFactor;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    m_pBackground = engine::Sprite::create(BACKGROUND);
    if (m_pBackground == nullptr) {
        // Everything hangs on the background; an empty holder of the design
        // grid's size keeps the touch areas where the tentacles are.
        engine::log("Activity24::init: '%s' not found; the game plays on an empty background", BACKGROUND);
        m_pBackground = engine::Sprite::create();
        m_pBackground->setContentSize(engine::Size(Utils::DESIGN_WIDTH / s, Utils::DESIGN_HEIGHT / s));
    }
    m_pBackground->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    m_pBackground->setVisible(false);
    addChild(m_pBackground);

    // Positions on the background are design units divided by the scale factor: with a factor of 2
    // the centre is (213, 120).
    const engine::Vec2 centre(CENTRE_X / s, CENTRE_Y / s);
    for (int i = 0; i < TENTACLE_COUNT; ++i) {
        TentacleInfo& info = m_tentacles[static_cast<std::size_t>(i)];
        info.m_pTentacle = new CCZAnimation(m_pBackground, numbered(TENTACLE_SHEET, i + 1), centre,
                                            numbered(TENTACLE_PREFIX, i + 1), info.m_nTentacleFrames,
                                            FOUR_DIGITS, FIRST_FRAME, FRAME_SECONDS);
        info.m_pSand =
            new CCZAnimation(m_pBackground, numbered(SAND_SHEET, i + 1), centre, numbered(SAND_PREFIX, i + 1),
                             info.m_nSandFrames, FOUR_DIGITS, FIRST_FRAME, FRAME_SECONDS);
        // The tentacles are shown when the game starts; the sand is left alone then and first runs
        // when its own tentacle has been tickled.
        info.m_pTentacle->hide();
        info.m_pSand->hide();
    }

    m_pCastle = engine::Sprite::create(CASTLE);
    if (m_pCastle != nullptr) {
        m_pCastle->setPosition(centre);
        m_pCastle->setVisible(false);
        m_pBackground->addChild(m_pCastle);
    } else {
        engine::log("Activity24::init: '%s' not found; the game plays without the castle", CASTLE);
    }

    m_pFeatherGrimble = new CCZAnimation(m_pBackground, FEATHER_SHEET, centre, FEATHER_PREFIX, FEATHER_FRAMES,
                                         FOUR_DIGITS, FIRST_FRAME, FRAME_SECONDS);
    m_pFeatherGrimble->hide();
    return true;
}

bool Activity24::updateActivity(float /*dt*/) {
    // The finish is tested first, so the first call after finishGame reports the end and does
    // nothing else.
    if (m_bActivityFinished) {
        finishWithCompactPlayhead();
        return true;
    }
    if (!m_bActivityStarted && hasLeadInCompleted()) {
        startGameAfterLeadIn();
        AudioPlayer::playSoundInLoop(MUSIC_LOOP);
        m_pBackground->setVisible(true);
        for (TentacleInfo& info : m_tentacles) {
            info.m_pTentacle->show();
        }
        if (m_pCastle != nullptr) {
            m_pCastle->setVisible(true);
        }
        AudioPlayer::playSound(OPENING_LINE);
    }
    return false;
}

// Shuts touches out before the start, after the finish, and while the feather plays, so that two
// tickles can't run into each other over the shared m_nCurrentTentacle.
bool Activity24::takesTouches() const { return m_bActivityStarted && !m_bActivityFinished && !m_bTickleBusy; }

engine::Vec2 Activity24::designPoint(const engine::Touch* touch) const {
    // Undoes the division by the scale factor, because the areas are kept in design points. With a
    // factor of 2, the background point (100, 60) becomes (200, 120), which lies in the first
    // area.
    return m_pBackground->convertToNodeSpace(touch->getLocation()) * m_fScaleFactor;
}

bool Activity24::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !takesTouches()) {
        return true;
    }
    const engine::Vec2 point = designPoint(touch);
    for (TentacleInfo& info : m_tentacles) {
        // A tentacle that is done is passed over, so rubbing it again neither plays anything nor
        // raises the count.
        if (info.m_bTickled) {
            continue;
        }
        if (Utils::checkPoint(info.m_area.data(), point.x, point.y, static_cast<int>(info.m_area.size()))) {
            info.m_bTouched = true;
            // Rubbing isn't carried over between touches: a child who lifts the finger after 200
            // units begins at zero again.
            m_fTickleDistance = 0.0f;
            m_bBackAndForth = false;
            m_nDirectionBits = 0;
            break;
        }
    }
    return true;
}

void Activity24::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !takesTouches()) {
        return;
    }
    // The touch belongs to the area where it began. The finger's place isn't tested again, so
    // movement outside the area still counts for that tentacle.
    int index = -1;
    for (int i = 0; i < TENTACLE_COUNT; ++i) {
        if (m_tentacles[static_cast<std::size_t>(i)].m_bTouched) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        return;
    }
    const engine::Vec2 delta = touch->getDelta();
    if (!m_bBackAndForth) {
        if (delta.x < 0.0f) {
            m_nDirectionBits |= DIRECTION_LEFT;
        } else if (delta.x > 0.0f) {
            m_nDirectionBits |= DIRECTION_RIGHT;
        }
        if (delta.y > 0.0f) {
            m_nDirectionBits |= DIRECTION_UP;
        } else if (delta.y < 0.0f) {
            m_nDirectionBits |= DIRECTION_DOWN;
        }
        const int horizontal = DIRECTION_LEFT | DIRECTION_RIGHT;
        const int vertical = DIRECTION_UP | DIRECTION_DOWN;
        // The bits pile up over the whole touch, and a turn is two opposite ones. Right then left
        // gives 2 | 1 = 3, the full horizontal mask; right then up gives 2 | 4 = 6, which fills
        // neither 3 nor the vertical 12.
        if ((m_nDirectionBits & horizontal) == horizontal || (m_nDirectionBits & vertical) == vertical) {
            m_bBackAndForth = true;
        }
    }
    // Adds the length of the path, not the distance from where the touch began. With a scale
    // factor of 1, a move of (3, 4) adds 5, so fifty such moves reach the 250 needed.
    m_fTickleDistance += std::sqrt(delta.x * delta.x + delta.y * delta.y) * m_fScaleFactor;
    // The distance goes on growing without a turn, so after a one-way stroke of 300 units the
    // first move back is enough to tickle.
    if (m_fTickleDistance < TICKLE_DISTANCE || !m_bBackAndForth) {
        return;
    }

    // The success line of the tentacle before is dropped: the new tickle
    // brings its own, counted with this one.
    unschedule(engine::schedule_selector(&Activity24::playSuccessAudio));
    AudioPlayer::stopSound(m_nSuccessSoundId);
    m_bTickleBusy = true;
    TentacleInfo& info = m_tentacles[static_cast<std::size_t>(index)];
    // Set before the feather runs, because playTentacleAnimation counts these flags to choose its
    // laugh: the first tickle must already count as 1.
    info.m_bTickled = true;
    // Cleared here because onTouchEnded ignores a release while m_bTickleBusy is set; otherwise
    // the mark would outlive the touch.
    info.m_bTouched = false;
    // The callback takes no argument, so it finds its tentacle through this field.
    m_nCurrentTentacle = index;
    AudioPlayer::playSound(TICKLE_SOUND);

    m_pFeatherGrimble->stop();
    // Stays in the background's own units, without the scale factor of designPoint, because it
    // places a sprite and isn't compared with an area.
    m_pFeatherGrimble->setSpritePosition(m_pBackground->convertToNodeSpace(touch->getLocation()));
    m_pFeatherGrimble->run(
        ONCE, FIRST_FRAME,
        engine::CallFunc::create(this, engine::callfunc_selector(&Activity24::playTentacleAnimation)));
}

void Activity24::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || !takesTouches()) {
        return;
    }
    for (TentacleInfo& info : m_tentacles) {
        info.m_bTouched = false;
    }
}

// Runs when the feather's single pass is over. From here the tentacle and its sand loop until
// endActivity stops them.
void Activity24::playTentacleAnimation() {
    m_pFeatherGrimble->hide();
    const int tickled = getTickledCount();
    AudioPlayer::playSound(numbered(LAUGH_SOUND, tickled).c_str());
    TentacleInfo& info = m_tentacles[static_cast<std::size_t>(m_nCurrentTentacle)];
    info.m_pTentacle->stop();
    info.m_pTentacle->run(FOR_EVER, FIRST_FRAME, nullptr);
    info.m_pSand->stop();
    info.m_pSand->run(FOR_EVER, FIRST_FRAME, nullptr);
    // Touches open again before the success line has played, so a quick child can start on the
    // next tentacle during the 1.5 seconds of SUCCESS_DELAY.
    m_bTickleBusy = false;
    scheduleOnce(engine::schedule_selector(&Activity24::playSuccessAudio), SUCCESS_DELAY);
}

void Activity24::playSuccessAudio(float /*dt*/) {
    const int tickled = getTickledCount();
    // The id is kept so that the next tickle can cut this line off.
    m_nSuccessSoundId = AudioPlayer::playSound(numbered(SUCCESS_SOUND, tickled).c_str());
    // After the fourth tickle no area is left to rub, so onTouchMoved can no longer cancel this
    // line before it starts the ending.
    if (tickled == TENTACLE_COUNT) {
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(FINISH_DELAY),
             engine::CallFunc::create(this, engine::callfunc_selector(&Activity24::finishGame))}));
    }
}

void Activity24::finishGame() {
    // Just raises the flag; updateActivity does the actual finishing on its next call.
    m_bActivityFinished = true;
    m_pPlayHead->CompactMode();
}

// Counted afresh from the flags on each call, so there is no separate counter to keep in step when
// endActivity clears them.
int Activity24::getTickledCount() const {
    int count = 0;
    for (const TentacleInfo& info : m_tentacles) {
        count += info.m_bTickled ? 1 : 0;
    }
    return count;
}

const Activity24::TentacleInfo& Activity24::getTentacle(int index) const {
    if (index < 0 || index >= TENTACLE_COUNT) {
        engine::log("Activity24::getTentacle(%d) out of range; the first is answered", index);
        return m_tentacles[0];
    }
    return m_tentacles[static_cast<std::size_t>(index)];
}

bool Activity24::hasActivityStarted() { return m_bActivityStarted; }

// Shows the pictures and leaves the game's state alone; clearing that is the work of endActivity.
void Activity24::beginActivity() {
    m_pPlayHead->HiddenMode();
    m_pBackground->setVisible(true);
    for (TentacleInfo& info : m_tentacles) {
        info.m_pTentacle->show();
    }
    if (m_pCastle != nullptr) {
        m_pCastle->setVisible(true);
    }
}

void Activity24::endActivity() {
    m_bActivityPaused = true;
    unschedule(engine::schedule_selector(&Activity24::playSuccessAudio));
    AudioPlayer::releaseSounds();
    // Drops a waiting finishGame, which hangs on an action and so isn't reached by the unschedule
    // above.
    stopAllActions();
    m_pBackground->setVisible(false);
    if (m_pCastle != nullptr) {
        m_pCastle->setVisible(false);
    }
    auto rewind = [](CCZAnimation* animation) {
        animation->hide();
        animation->stop();
        animation->setCurrentAnimation(FIRST_FRAME);
        animation->moveToFrame(0);
    };
    // Everything goes back to its first frame and out of sight. beginActivity then shows just the
    // tentacles, so sand and feather stay hidden until the next tickle.
    rewind(m_pFeatherGrimble);
    for (TentacleInfo& info : m_tentacles) {
        rewind(info.m_pTentacle);
        rewind(info.m_pSand);
        info.m_bTickled = false;
        info.m_bTouched = false;
    }
    m_fTickleDistance = 0.0f;
    m_bBackAndForth = false;
    m_bTickleBusy = false;
    m_nCurrentTentacle = 0;
    m_nDirectionBits = 0;
    // The old id belongs to a sound released above; if it were kept, the next tickle would hand it
    // to stopSound.
    m_nSuccessSoundId = AudioPlayer::NO_SOUND_ID;
    m_fStartTime = RESTORE_START_TIME;
    m_pPlayHead->HiddenMode();
}
