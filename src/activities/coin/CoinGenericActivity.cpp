/*
 * Runs a drag-to-collect coin game through flags on each coin, which touches change and polling
 * reads. The owner calls setCoinSprite, then startCoinAnimation; touch moves mark coins as grabbed
 * and pull them along, and a touch end marks them as collected. hasActivityCompleted watches those
 * flags from frame to frame and puts a one-second timer between the last coin and its true answer.
 * resetCoins has to come before a second round, since it clears the coin, completion and reminder
 * state that the first one leaves behind.
 */
#include "activities/coin/CoinGenericActivity.h"

#include "activity/AudioPlayer.h"
#include "app/Utils.h"
#include "engine/action/Animate.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteBatchNode.h"
#include "engine/event/Touch.h"
#include "engine/sched/Scheduler.h"

int CoinGenericActivity::zOrder = CoinGenericActivity::TOP_Z_ORDER;

namespace {

// Both timers use this period, so reminderCountdown counts in seconds.
constexpr float TIMER_SECONDS = 1.0f;

// The batch node comes with the coins: nothing moves it before.
constexpr CoinGame::Art GRAB_ART = {
    .owner = "CoinGenericActivity",
    .sheet = CoinGenericActivity::SHEET,
    .atlas = CoinGenericActivity::ATLAS,
    .batchCapacity = CoinGenericActivity::BATCH_CAPACITY,
    .idleFrame = CoinGenericActivity::IDLE_FRAME,
    .batchNodeMade = CoinGame::BatchNodeMade::WITH_COINS,
};

}  // namespace

CoinGenericActivity::CoinGenericActivity()
    : CoinGame(GRAB_ART, 0),
      grabSoundId(AudioPlayer::NO_SOUND_ID),
      disappearSoundId(AudioPlayer::NO_SOUND_ID),
      reminderSoundId(AudioPlayer::NO_SOUND_ID) {
    // The counter is static, so without this a new game's first coin would continue from the lower
    // value an earlier game had reached.
    zOrder = TOP_Z_ORDER;
}

CoinGenericActivity::~CoinGenericActivity() {
    engine::log("CoinGeneric ::destructor called");
    for (Coin* coin : vCoins) {
        delete coin;
    }
    vCoins.clear();
    // Both timers have this object as their target; a tick after destruction would call into freed
    // memory.
    scheduler()->unschedule(engine::schedule_selector(&CoinGenericActivity::updateTimer), this);
    scheduler()->unschedule(engine::schedule_selector(&CoinGenericActivity::activityCompletedTimer), this);
    AudioPlayer::releaseSounds();
}

void CoinGenericActivity::setCoinSprite(const std::vector<engine::Vec2>& positions, int count,
                                        const std::vector<std::string>& types) {
    // A refusal leaves vCoins untouched, so a repeated call adds no second set of records.
    if (!beginCoinSprites(count)) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // Either list may be shorter than count. With count 8, 6 positions and 8 types, the loop
        // stops at i = 6, keeps coins 0 to 5 and lowers coinCount to 6.
        if (index >= positions.size() || index >= types.size()) {
            engine::log(
                "CoinGenericActivity::setCoinSprite: %d coins asked for, but only %zu positions and %zu "
                "types given; %d coins built",
                count, positions.size(), types.size(), i);
            coinCount = i;
            break;
        }
        auto* coin = new Coin();
        coin->coinType = types[index];
        // The game works in the container's space; the layout gives screen points.
        coin->startPosition = toContainer(positions[index]);
        // The record is kept even when its sprite is null; the touch, completion and reset loops
        // test for that.
        coin->coinSprite = addCoinSprite(coin->startPosition);
        vCoins.push_back(coin);
    }
    collectFrames(doubloon1Frames, "int3_doubloon1_%02d.png", SPIN_FRAMES);
    collectFrames(doubloon1EndFrames, "int3_doubloon1_end_%02d.png", END_FRAMES);
    collectFrames(doubloon2Frames, "int3_doubloon2_%02d.png", SPIN_FRAMES);
    collectFrames(doubloon2EndFrames, "int3_doubloon2_end_%02d.png", END_FRAMES);
    endCoinSprites();
}

void CoinGenericActivity::startCoinAnimation() {
    for (Coin* coin : vCoins) {
        spin(coin->coinSprite, spinFramesOf(*coin), SPIN_DELAY);
    }
    AudioPlayer::stopSoundInLoop();
    AudioPlayer::playSoundInLoop(MUSIC_LOOP);
    // reminderCount is not cleared here. If it still stood at 2 from an earlier round, the first
    // tick would unschedule the timer and no reminder would play; resetCoins zeroes it.
    reminderCountdown = REMINDER_START;
    scheduler()->schedule(engine::schedule_selector(&CoinGenericActivity::updateTimer), this, TIMER_SECONDS,
                          engine::Scheduler::REPEAT_FOREVER, 0.0f, false);
}

void CoinGenericActivity::updateTimer(float /*dt*/) {
    engine::log("CoinGenericActivity::updateTimer");
    --reminderCountdown;
    // Counting down from 28, the 14th tick reaches 14 and the 28th reaches 0. The second reminder
    // brings reminderCount to 2, which ends the timer below.
    if (reminderCountdown == REMINDER_HALFWAY || reminderCountdown == 0) {
        reminderSoundId = AudioPlayer::playSound(REMINDER_SOUND);
        ++reminderCount;
    }
    if (reminderCount > 1) {
        scheduler()->unschedule(engine::schedule_selector(&CoinGenericActivity::updateTimer), this);
    }
}

void CoinGenericActivity::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || coinSpritesContainer == nullptr) {
        return;
    }
    const engine::Vec2 location = touch->getLocation();
    const engine::Vec2 hitPoint = toContainer(location);
    for (Coin* coin : vCoins) {
        if (coin->collected || coin->coinSprite == nullptr) {
            continue;
        }
        const bool hit = coin->coinSprite->getBoundingBox().containsPoint(hitPoint);
        // A coin joins the pile when the finger is over it, and from then on follows even if its
        // box is no longer under the finger. Several overlapping coins can join in one move.
        if (!hit && !coin->grabbed) {
            continue;
        }
        // The count is read before this coin's own flag is set, so the first coin gets padding 0.
        // At a scale factor of 2 the second gets 20 / 2 = 10 and the third 20.
        if (!coin->grabbed) {
            // The pile fans out to the left: each coin picked up later lies
            // further left and behind the earlier ones.
            coin->xPadding =
                static_cast<float>(getCountForGrabbedCoins()) * (PILE_STEP / Utils::getScaleFactor());
            // The first coin receives 50, the next 49 and so on, which draws later coins behind
            // earlier ones.
            coinBatchNode->reorderChild(coin->coinSprite, zOrder);
            --zOrder;
        }
        coin->coinSprite->setPosition(toContainer(engine::Vec2(location.x - coin->xPadding, location.y)));
        if (!coin->grabSoundPlayed) {
            AudioPlayer::stopSound(reminderSoundId);
            AudioPlayer::stopSound(disappearSoundId);
            grabSoundId = AudioPlayer::playSound(GRAB_SOUND);
            coin->grabSoundPlayed = true;
        }
        coin->grabbed = true;
    }
}

void CoinGenericActivity::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch == nullptr || coinSpritesContainer == nullptr) {
        return;
    }
    const engine::Vec2 releasePoint = toContainer(touch->getLocation());
    for (Coin* coin : vCoins) {
        if (coin->collected || coin->coinSprite == nullptr) {
            continue;
        }
        // A grabbed coin is collected wherever the finger lifts. One that was never grabbed needs
        // the finger on it, which is the plain tap.
        if (!coin->grabbed && !coin->coinSprite->getBoundingBox().containsPoint(releasePoint)) {
            continue;
        }
        // The spin has to end first, or it would go on changing the sprite's frame during the
        // vanishing animation.
        coin->coinSprite->stopAllActions();
        if (engine::Animate* vanish = endFramesOf(*coin).animate(END_DELAY)) {
            coin->coinSprite->runAction(vanish);
        }
        // Set when the vanishing starts, not when it ends, and also when there is no animation to
        // run; the completion second therefore runs alongside it.
        coin->collected = true;
        AudioPlayer::stopSound(reminderSoundId);
        AudioPlayer::stopSound(disappearSoundId);
        AudioPlayer::stopSound(grabSoundId);
        // When several coins are released together, each pass stops the sound the previous one
        // began, so the last one is heard.
        disappearSoundId = AudioPlayer::playSound(DISAPPEAR_SOUND);
    }
}

// Collected coins stay in this count, because their grabbed flag is cleared by resetCoins and not
// by the release. A coin collected by a tap alone was never grabbed and does not count.
int CoinGenericActivity::getCountForGrabbedCoins() const {
    int grabbed = 0;
    for (const Coin* coin : vCoins) {
        if (coin->grabbed) {
            ++grabbed;
        }
    }
    return grabbed;
}

// An empty list answers true, so a game without coins completes after its one second.
bool CoinGenericActivity::areAllCoinsCollected() const {
    for (const Coin* coin : vCoins) {
        // A coin without a sprite can never be collected; it does not hold
        // the game up.
        if (coin->coinSprite != nullptr && !coin->collected) {
            return false;
        }
    }
    return true;
}

bool CoinGenericActivity::hasActivityCompleted() {
    if (!areAllCoinsCollected()) {
        return false;
    }
    if (completionTimerFired) {
        scheduler()->unschedule(engine::schedule_selector(&CoinGenericActivity::updateTimer), this);
        AudioPlayer::stopSoundInLoop();
        return true;
    }
    // The poll comes on each frame; this flag keeps it from scheduling the timer again while the
    // second is running.
    if (!completionTimerScheduled) {
        completionTimerScheduled = true;
        scheduler()->schedule(engine::schedule_selector(&CoinGenericActivity::activityCompletedTimer), this,
                              TIMER_SECONDS, engine::Scheduler::REPEAT_FOREVER, 0.0f, false);
    }
    return false;
}

void CoinGenericActivity::activityCompletedTimer(float /*dt*/) {
    // The timer was scheduled to repeat forever, so it removes itself on its first tick.
    scheduler()->unschedule(engine::schedule_selector(&CoinGenericActivity::activityCompletedTimer), this);
    completionTimerFired = true;
}

// The completion flags keep their values. A game stopped during its completion second will not
// schedule that timer again, so it needs completeNow or resetCoins to go on.
void CoinGenericActivity::stopGame() {
    scheduler()->unschedule(engine::schedule_selector(&CoinGenericActivity::updateTimer), this);
    scheduler()->unschedule(engine::schedule_selector(&CoinGenericActivity::activityCompletedTimer), this);
}

// Setting both flags skips the wait, but hasActivityCompleted still checks the coins first and
// answers false while one is uncollected.
void CoinGenericActivity::completeNow() {
    stopGame();
    completionTimerScheduled = true;
    completionTimerFired = true;
}

// Returns the game to its state before startCoinAnimation, which must be called again for the
// spin, the music and the reminder countdown.
void CoinGenericActivity::resetCoins() {
    scheduler()->unschedule(engine::schedule_selector(&CoinGenericActivity::activityCompletedTimer), this);
    scheduler()->unschedule(engine::schedule_selector(&CoinGenericActivity::updateTimer), this);
    if (coinSpritesContainer != nullptr) {
        coinSpritesContainer->setPosition(backgroundSize.width * 0.5f, backgroundSize.height * 0.5f);
    }
    for (Coin* coin : vCoins) {
        if (coin->coinSprite == nullptr) {
            continue;
        }
        putBack(coin->coinSprite, coin->startPosition);
        coin->collected = false;
        coin->grabbed = false;
        coin->grabSoundPlayed = false;
        coin->xPadding = 0.0f;
    }
    completionTimerFired = false;
    completionTimerScheduled = false;
    zOrder = TOP_Z_ORDER;
    reminderCount = 0;
    AudioPlayer::stopSoundInLoop();
}

// Any type other than SKELETON, an unknown one included, gets the second set. endFramesOf must
// choose by the same test, so that a coin vanishes in the look it spun in.
const CoinFrames& CoinGenericActivity::spinFramesOf(const Coin& coin) const {
    return coin.coinType == SKELETON ? doubloon1Frames : doubloon2Frames;
}

const CoinFrames& CoinGenericActivity::endFramesOf(const Coin& coin) const {
    return coin.coinType == SKELETON ? doubloon1EndFrames : doubloon2EndFrames;
}
