/*
 * Runs a tap-to-count game: it spins the coins, drops them in, counts each tapped coin once and
 * ends with a closing line and a slide off the screen. The owner calls setCoinBackgroundInfo,
 * setSpriteNodeAnchorPointAndPos and setCoinSprite in that order, then starts play with
 * startCoinAnimation and startSpriteNodeAction. A tap goes through onTouchEnded, which shows and
 * speaks the number for countPosition before raising it. After the last countable coin, one-shot
 * timers hand over to each other: playCompletionAudio, moveCoinsDownwards, markActivityComplete.
 * The last sets the flag hasActivityCompleted returns; unscheduleAll cuts this chain at a reset, a
 * stop or destruction.
 */
#include "activities/coin/CoinCountActivity.h"

#include "activity/AudioPlayer.h"
#include "anim/CCZAnimation.h"
#include "app/Utils.h"
#include "engine/action/CallFunc.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteBatchNode.h"
#include "engine/event/Touch.h"
#include "engine/sched/Scheduler.h"

#include <cstdio>

// Static, so constructing a game also zeroes the count of another one still alive.
int CoinCountActivity::countPosition = 0;

namespace {

// The batch node comes with the background: the drop-in is set on it before
// the coins are built.
constexpr CoinGame::Art COUNT_ART = {
    .owner = "CoinCountActivity",
    .sheet = CoinCountActivity::SHEET,
    .atlas = CoinCountActivity::ATLAS,
    .batchCapacity = CoinCountActivity::BATCH_CAPACITY,
    .idleFrame = CoinCountActivity::IDLE_FRAME,
    .batchNodeMade = CoinGame::BatchNodeMade::WITH_BACKGROUND,
};

// Fires once, `delay` seconds from now.
void fireOnce(engine::SEL_SCHEDULE selector, engine::Ref* target, float delay) {
    // The wait is passed as the timer's period with zero repeats, not as a start delay. That is
    // why onTouchEnded can shorten a pending wait by scheduling the same selector again.
    engine::Director::getInstance()->getScheduler()->schedule(selector, target, delay, 0, 0.0f, false);
}

// The two files playAudio starts together for one counted coin.
struct CountSounds {
    const char* voice;
    const char* guitar;
};

// By count index (the coins counted before this one).
constexpr CountSounds COUNT_SOUNDS[] = {
    {"KRV-BXLW-18-Count-1.m4a", "KRV-BXLW-18-OLD 14 - guitar 0.wav"},
    {"KRV-BXLW-18-Count-2.m4a", "KRV-BXLW-18-OLD 14 - guitar 1.wav"},
    {"KRV-BXLW-18-Count-3.m4a", "KRV-BXLW-18-OLD 14 - guitar 0.wav"},
    {"KRV-BXLW-18-Count-4.m4a", "KRV-BXLW-18-OLD 14 - guitar 2.wav"},
    {"KRV-BXLW-18-Count-5.m4a", "KRV-BXLW-18-OLD 14 - guitar 3.wav"},
    {"KRV-BXLW-18-Count-6.m4a", "KRV-BXLW-18-OLD 14 - guitar 4.wav"},
    {"KRV-BXLW-18-Count-7.m4a", "KRV-BXLW-18-OLD 14 - guitar 5.wav"},
    {"KRV-BXLW-18-Count-8.m4a", "KRV-BXLW-18-OLD 14 - guitar 6.wav"},
    {"KRV-BXLW-18-Count-9.m4a", "KRV-BXLW-18-OLD 14 - guitar 5.wav"},
    {"KRV-BXLW-35-Count-10.m4a", "KRV-BXLW-18-OLD 14 - guitar 6.wav"},
    {"KRV-BXLW-35-Count-11.m4a", "KRV-BXLW-18-OLD 14 - guitar 7.wav"},
    {"KRV-BXLW-35-Count-12.m4a", "KRV-BXLW-18-OLD 14 - guitar 8.wav"},
};
// The tenth coin of a game of ten ends the count of ten.
constexpr CountSounds TENTH_OF_TEN = {"KRV-BXLW-18-Count-10.m4a", "KRV-BXLW-18-OLD 14 - guitar 8.wav"};
// A zero-based count index: nine coins were counted before the tenth.
constexpr int TENTH = 9;
constexpr int GAME_OF_TEN = 10;

}  // namespace

// The base starts with a coin count of 1, which setCoinSprite replaces with the real number.
CoinCountActivity::CoinCountActivity()
    : CoinGame(COUNT_ART, 1), scaleFactor(engine::Director::getInstance()->getContentScaleFactor()) {
    countPosition = 0;
}

// Deletes the records only; the sprites they point to belong to the batch node. The timers and the
// drop-in both name this object as their target, so both must be stopped before it goes.
CoinCountActivity::~CoinCountActivity() {
    for (CoinCount* coin : vCoins) {
        delete coin;
    }
    vCoins.clear();
    unscheduleAll();
    if (coinBatchNode != nullptr) {
        // Its drop-in ends in a call to this game.
        coinBatchNode->stopAllActions();
    }
}

// Lists each call-back that fireOnce is given in this class. A new timer has to be added here too,
// since the destructor, resetCoins, stopGame and completeNow rely on this list being complete.
void CoinCountActivity::unscheduleAll() {
    engine::Scheduler* timers = scheduler();
    timers->unschedule(engine::schedule_selector(&CoinCountActivity::playCompletionAudio), this);
    timers->unschedule(engine::schedule_selector(&CoinCountActivity::moveCoinsDownwards), this);
    timers->unschedule(engine::schedule_selector(&CoinCountActivity::markActivityComplete), this);
    timers->unschedule(engine::schedule_selector(&CoinCountActivity::playIdleSFX), this);
}

// --- set-up -----------------------------------------------------------------

void CoinCountActivity::setSpriteNodeAnchorPointAndPos(const engine::Vec2& anchor,
                                                       const engine::Vec2& position) {
    // There is no batch node before setCoinBackgroundInfo, or when the atlas is missing.
    if (coinBatchNode == nullptr) {
        return;
    }
    coinBatchNode->setAnchorPoint(anchor);
    coinBatchNode->setPosition(position);
}

// Makes one record per coin from the three parallel lists, then collects the spin frames of the
// three rows. Needs the container, so setCoinBackgroundInfo has to come first.
void CoinCountActivity::setCoinSprite(const std::vector<engine::Vec2>& positions,
                                      const std::vector<engine::Vec2>& numberPositions, int count,
                                      const std::vector<std::string>& types) {
    if (!beginCoinSprites(count)) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // The shortest list sets the limit. With 8 coins asked for but 6 rows given, the loop
        // stops at i = 6 and coinCount drops to 6, so the count cannot wait for coins that were
        // not built.
        if (index >= positions.size() || index >= numberPositions.size() || index >= types.size()) {
            engine::log(
                "CoinCountActivity::setCoinSprite: %d coins asked for, but only %zu positions, %zu "
                "number positions and %zu rows given; %d coins built",
                count, positions.size(), numberPositions.size(), types.size(), i);
            coinCount = i;
            break;
        }
        auto* coin = new CoinCount();
        coin->coinType = types[index];
        // Already in the batch node's space: the drop-in moves them together.
        coin->startPosition = positions[index];
        coin->numberPosition = numberPositions[index];
        // The record is kept even when the sprite is null, so that vCoins keeps the order of the
        // given positions; countableCoins leaves such a coin out.
        coin->coinSprite = addCoinSprite(coin->startPosition);
        vCoins.push_back(coin);
    }
    collectFrames(bottomCoinFrames, "int14_doubloon1_%02d.png", SPIN_FRAMES);
    collectFrames(middleCoinFrames, "int14_doubloon2_%02d.png", SPIN_FRAMES);
    collectFrames(upperCoinFrames, "int14_doubloon3_%02d.png", SPIN_FRAMES);
    endCoinSprites();
}

// --- the game ---------------------------------------------------------------

void CoinCountActivity::startCoinAnimation() {
    for (CoinCount* coin : vCoins) {
        // Every coin was built on the same idle frame; from here on its row decides which coin art
        // it shows.
        spin(coin->coinSprite, spinFramesOf(*coin), SPIN_DELAY);
    }
    AudioPlayer::stopSoundInLoop();
    if (countableCoins() == 0) {
        // Without its coin art the game cannot be won by taps; like the
        // collecting game it ends a second after it starts.
        engine::log("CoinCountActivity::startCoinAnimation: no coin can be counted; the game ends in %g s",
                    static_cast<double>(NO_COINS_SECONDS));
        fireOnce(engine::schedule_selector(&CoinCountActivity::markActivityComplete), this, NO_COINS_SECONDS);
        return;
    }
    // resetCoins clears this flag, so a restarted game may prompt again.
    if (!idleSoundPlayed) {
        fireOnce(engine::schedule_selector(&CoinCountActivity::playIdleSFX), this, IDLE_SECONDS);
    }
}

// Can be smaller than coinCount: with 8 coins of which one has no sprite, this gives 7, and the
// seventh counted coin finishes the game.
int CoinCountActivity::countableCoins() const {
    int countable = 0;
    for (const CoinCount* coin : vCoins) {
        countable += coin->coinSprite != nullptr ? 1 : 0;
    }
    return countable;
}

void CoinCountActivity::startSpriteNodeAction() {
    // With nothing to move, the coins count as landed at once.
    if (coinBatchNode == nullptr) {
        coinAnimationComplete();
        return;
    }
    // Moves from wherever setSpriteNodeAnchorPointAndPos put the node, down past the origin and
    // back up to it. The call-back comes last, so coinsLanded turns true 1.75 s after the start
    // (1.0 + 0.75) unless the owner sets it earlier.
    coinBatchNode->runAction(engine::Sequence::create({
        engine::MoveTo::create(DROP_SECONDS, engine::Vec2(0.0f, -DROP_BELOW / scaleFactor)),
        engine::MoveTo::create(SETTLE_SECONDS, engine::Vec2(0.0f, 0.0f)),
        engine::CallFunc::create(this, engine::callfunc_selector(&CoinCountActivity::coinAnimationComplete)),
    }));
}

void CoinCountActivity::coinAnimationComplete() { coinsLanded = true; }

void CoinCountActivity::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    // The count stands still once it reaches coinCount, so taps during the closing line and the
    // slide-out change nothing.
    if (!coinsLanded || countPosition == coinCount || touch == nullptr || coinSpritesContainer == nullptr ||
        coinBatchNode == nullptr) {
        return;
    }
    // The boxes are where the coins are drawn: their places in the batch
    // node, moved by the batch node's own drop, so a tap mid-drop counts the
    // coin under the finger.
    const engine::Vec2 tapPoint = toContainer(touch->getLocation()) - coinBatchNode->getPosition();
    // The loop goes on after a hit, so one tap counts every uncounted coin whose box holds the
    // point. The second condition keeps countPosition from passing coinCount.
    for (std::size_t i = 0; i < vCoins.size() && countPosition != coinCount; ++i) {
        CoinCount* coin = vCoins[i];
        if (coin->counted || coin->coinSprite == nullptr ||
            !coin->coinSprite->getBoundingBox().containsPoint(tapPoint)) {
            continue;
        }
        coin->counted = true;
        // Both calls take the count before it is raised: the first coin passes 0 and gets number 1
        // and the first voice file.
        LoadCCZ(static_cast<int>(i), countPosition);
        playAudio(countPosition);
        ++countPosition;
        // A coin whose sprite is missing cannot be tapped: the last one that
        // can ends the count.
        if (countPosition == countableCoins()) {
            // Compared after the increment and for equality, so the closing line is scheduled once
            // per count.
            fireOnce(engine::schedule_selector(&CoinCountActivity::playCompletionAudio), this,
                     COMPLETION_AUDIO_DELAY);
        }
        const engine::SEL_SCHEDULE idle = engine::schedule_selector(&CoinCountActivity::playIdleSFX);
        if (!idleSoundPlayed && scheduler()->isScheduled(idle, this)) {
            // A new period for the running timer: the time since the start
            // still counts, so the prompt may come at once.
            fireOnce(idle, this, IDLE_SECONDS_AFTER_COUNT);
        }
    }
}

void CoinCountActivity::LoadCCZ(int coinIndex, int countIndex) {
    // A ninth or later coin has no number slot and returns here, yet it is still counted and its
    // sound still plays.
    if (countIndex < 0 || countIndex >= NUMBER_SLOTS || coinIndex < 0 ||
        static_cast<std::size_t>(coinIndex) >= vCoins.size()) {
        return;
    }
    const auto slot = static_cast<std::size_t>(countIndex);
    // Slots go by count, not by coin, so a leftover number for the same count is removed before a
    // new one takes its place.
    if (numberAnimations[slot] != nullptr) {
        numberAnimations[slot]->removeFromParentAndCleanup(true);
        numberAnimations[slot] = nullptr;
    }
    char sheet[40];
    char prefix[40];
    // Slot 0 loads int14_number1.plist, and its frame names start with int14_number1_.
    std::snprintf(sheet, sizeof sheet, "int14_number%d.plist", countIndex + 1);
    std::snprintf(prefix, sizeof prefix, "int14_number%d_", countIndex + 1);
    // Owned by the container from here on.
    auto* number = new CCZAnimation(coinSpritesContainer, sheet,
                                    vCoins[static_cast<std::size_t>(coinIndex)]->numberPosition, prefix,
                                    NUMBER_FRAMES, 1, 1, NUMBER_DELAY);
    numberAnimations[slot] = number;
    number->run(1, 0, nullptr);
}

void CoinCountActivity::playAudio(int countIndex) {
    constexpr int known = static_cast<int>(sizeof COUNT_SOUNDS / sizeof COUNT_SOUNDS[0]);
    if (countIndex < 0 || countIndex >= known) {
        return;
    }
    // Index 9 has two recordings: a game of exactly ten coins takes TENTH_OF_TEN, while one of
    // twelve takes the table's entry and counts on. The check above keeps the index inside the
    // twelve entries.
    const CountSounds& sounds = countIndex == TENTH && coinCount == GAME_OF_TEN
                                    ? TENTH_OF_TEN
                                    : COUNT_SOUNDS[static_cast<std::size_t>(countIndex)];
    AudioPlayer::playSound(sounds.voice);
    AudioPlayer::playSound(sounds.guitar);
}

// --- timers -----------------------------------------------------------------

void CoinCountActivity::playIdleSFX(float /*dt*/) {
    scheduler()->unschedule(engine::schedule_selector(&CoinCountActivity::playIdleSFX), this);
    // Keeps startCoinAnimation and later taps from scheduling the prompt again in this game.
    idleSoundPlayed = true;
    AudioPlayer::playSound(IDLE_SOUND);
}

void CoinCountActivity::playCompletionAudio(float /*dt*/) {
    scheduler()->unschedule(engine::schedule_selector(&CoinCountActivity::playCompletionAudio), this);
    AudioPlayer::playSound(coinCount == GAME_OF_TEN ? END_SOUND_TEN : END_SOUND);
    // The slide waits six seconds from the start of the closing line.
    fireOnce(engine::schedule_selector(&CoinCountActivity::moveCoinsDownwards), this, SLIDE_OUT_DELAY);
}

void CoinCountActivity::moveCoinsDownwards(float /*dt*/) {
    scheduler()->unschedule(engine::schedule_selector(&CoinCountActivity::moveCoinsDownwards), this);
    const float s = Utils::getScaleFactor();
    const float height = engine::Director::getInstance()->getVisibleSize().height;
    // MoveTo takes an absolute target. The coins and numbers rest at the origin, so one visible
    // height down takes them off the bottom; dividing by the scale factor turns that height into
    // the container's units.
    engine::MoveTo* slide = engine::MoveTo::create(SLIDE_OUT_SECONDS, engine::Vec2(0.0f / s, -height / s));
    if (coinBatchNode != nullptr) {
        coinBatchNode->runAction(slide);
    }
    // The number nodes stand at the container's origin and carry their
    // sprites down with them.
    for (CCZAnimation* number : numberAnimations) {
        if (number != nullptr) {
            // A running action belongs to one node, so each number gets its own copy.
            number->runAction(slide->clone());
        }
    }
    AudioPlayer::playSound(DROP_SOUND);
    // Same length as the slide, so the game reports completion as the coins leave the screen.
    fireOnce(engine::schedule_selector(&CoinCountActivity::markActivityComplete), this, SLIDE_OUT_SECONDS);
}

void CoinCountActivity::markActivityComplete(float /*dt*/) {
    // A quick child can finish before the prompt is due: eight coins counted in 10 s end the game
    // at about 17.4 s, ahead of the 21 s prompt, which would otherwise play after the end.
    scheduler()->unschedule(engine::schedule_selector(&CoinCountActivity::playIdleSFX), this);
    scheduler()->unschedule(engine::schedule_selector(&CoinCountActivity::markActivityComplete), this);
    activityComplete = true;
}

bool CoinCountActivity::hasActivityCompleted() {
    AudioPlayer::stopSoundInLoop();
    return activityComplete;
}

// Leaves the coins still, at their places, with coinsLanded false. The caller has to start the
// spin again, and taps are ignored until coinAnimationComplete is called.
void CoinCountActivity::resetCoins() {
    unscheduleAll();
    for (CoinCount* coin : vCoins) {
        if (coin->coinSprite == nullptr) {
            continue;
        }
        // Also ends the endless spin, so startCoinAnimation does not put a second one on top of
        // it.
        putBack(coin->coinSprite, coin->startPosition);
        coin->counted = false;
    }
    if (coinBatchNode != nullptr) {
        coinBatchNode->stopAllActions();
        // Where the drop-in ends: a reset inside the slide-out would leave
        // the coins off the screen, their boxes where nothing is drawn.
        coinBatchNode->setPosition(0.0f, 0.0f);
    }
    // Taken by reference, so that the slot itself is cleared and not a copy of the pointer.
    for (CCZAnimation*& number : numberAnimations) {
        if (number != nullptr) {
            number->removeFromParentAndCleanup(true);
            number = nullptr;
        }
    }
    activityComplete = false;
    idleSoundPlayed = false;
    coinsLanded = false;
    countPosition = 0;
}

void CoinCountActivity::stopGame() { unscheduleAll(); }

// Also true when no coin has a sprite, since 0 >= 0; such a game has nothing to wait for.
bool CoinCountActivity::isCountComplete() const { return countPosition >= countableCoins(); }

// Cancels the timers first, so a pending closing line or slide-out cannot follow the completion.
void CoinCountActivity::completeNow() {
    unscheduleAll();
    activityComplete = true;
}

CCZAnimation* CoinCountActivity::getNumberAnimation(int slot) const {
    return slot >= 0 && slot < NUMBER_SLOTS ? numberAnimations[static_cast<std::size_t>(slot)] : nullptr;
}

const CoinFrames& CoinCountActivity::spinFramesOf(const CoinCount& coin) const {
    if (coin.coinType == UPPER_ROW) {
        return upperCoinFrames;
    }
    if (coin.coinType == MIDDLE_ROW) {
        return middleCoinFrames;
    }
    return bottomCoinFrames;
}
