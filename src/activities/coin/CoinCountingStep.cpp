/*
 * Wraps the counting game as an episode step: init builds the game hidden, startGame reveals it
 * and starts the drop, and onTouchEnded forwards taps while the step is running. The frame loop
 * learns of the end through hasGameCompleted. endActivity stops the game's timers when the app
 * leaves, and beginActivity then decides from the count whether to finish the game or restart it.
 */
#include "activities/coin/CoinCountingStep.h"

#include "activities/coin/CoinCountActivity.h"
#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "app/Utils.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"

#include <string>
#include <vector>

namespace {

// One coin's place. The row name picks its spin frames and must match UPPER_ROW or MIDDLE_ROW
// exactly, or the coin spins as a bottom one.
struct CountSpot {
    // Design points.
    float x;
    float y;
    // Height of the number, which shares the coin's x: 55 points above the coin in the first row
    // (430 - 375), 45 in the second (290 - 245).
    float numberY;
    const char* row;
};

// Two rows of four; each number sits above its coin.
constexpr CountSpot SPOTS[CoinCountingStep::COIN_COUNT] = {
    {262.0f, 375.0f, 430.0f, "Bottom"}, {358.0f, 375.0f, 430.0f, "Middle"},
    {446.0f, 375.0f, 430.0f, "Upper"},  {545.0f, 375.0f, 430.0f, "Middle"},
    {262.0f, 245.0f, 290.0f, "Upper"},  {358.0f, 245.0f, 290.0f, "Bottom"},
    {446.0f, 245.0f, 290.0f, "Middle"}, {545.0f, 245.0f, 290.0f, "Bottom"},
};

}  // namespace

// The members are set before the body runs, so init can already store the game in m_pCountGame. A
// failed init is only logged.
CoinCountingStep::CoinCountingStep(const EpisodeStep& step, const Layout& layout)
    : CoinGameActivity(step), m_layout(layout) {
    if (!init()) {
        engine::log("Error : Init() failed!!");
    }
}

CoinCountingStep::~CoinCountingStep() {
    if (m_pCountGame != nullptr) {
        m_pCountGame->release();
        m_pCountGame = nullptr;
    }
}

// --- set-up -----------------------------------------------------------------

bool CoinCountingStep::init() {
    // Has to come before getScaleFactor, whose value scales every position below.
    Utils::setScaleFactor();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float s = Utils::getScaleFactor();

    m_pCountGame = new CoinCountActivity();
    // Makes the container and the batch node, which the two set-up calls below work on.
    m_pCountGame->setCoinBackgroundInfo(BACKGROUND, visible);

    std::vector<engine::Vec2> positions;
    std::vector<engine::Vec2> numberPositions;
    std::vector<std::string> rows;
    for (const CountSpot& spot : SPOTS) {
        // Design points to node units: with a factor of 2, x = 262 becomes 131.
        positions.emplace_back(spot.x / s, spot.y / s);
        numberPositions.emplace_back(spot.x / s, spot.numberY / s);
        rows.emplace_back(spot.row);
    }
    m_pCountGame->setSpriteNodeAnchorPointAndPos(engine::Vec2(1.0f, 1.0f),
                                                 engine::Vec2(0.0f / s, DROP_HEIGHT / s));
    m_pCountGame->setCoinSprite(positions, numberPositions, COIN_COUNT, rows);

    engine::Sprite* container = m_pCountGame->getCoinSpritesContainer();
    // Hidden until startGame; onTouchEnded also reads this flag to ignore taps before then.
    container->setVisible(false);
    addChild(container, 0);
    return true;
}

// --- the frame --------------------------------------------------------------

void CoinCountingStep::startGame() {
    m_pCountGame->getCoinSpritesContainer()->setVisible(true);
    m_pCountGame->startCoinAnimation();
    // Started after the spin, so the coins turn while they fall.
    m_pCountGame->startSpriteNodeAction();
    m_pVideoPlayer->setVisible(false);
    AudioPlayer::playSound(VOICE_LINE);
}

bool CoinCountingStep::hasGameCompleted() { return m_pCountGame->hasActivityCompleted(); }

// --- input ------------------------------------------------------------------

void CoinCountingStep::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (m_bActivityPaused || !m_bActivityStarted || m_bActivityFinished ||
        !m_pCountGame->getCoinSpritesContainer()->isVisible()) {
        return;
    }
    // A child who taps while the coins still fall is counted all the same.
    m_pCountGame->coinAnimationComplete();
    // The game drops taps until its coins have landed, so the flag has to be set before this call.
    m_pCountGame->onTouchEnded(touch, event);
}

// --- background and return --------------------------------------------------

void CoinCountingStep::beginActivity() {
    m_bActivityPaused = false;
    // Tested before the count: a game that has already ended would otherwise be restarted or
    // completed again.
    if (m_pCountGame->hasActivityCompleted()) {
        return;
    }
    // Has to be read before resetCoins, which zeroes the count. With 8 of 8 counted the game
    // completes here; with 5 of 8 it falls through and starts again at 1.
    if (m_pCountGame->isCountComplete()) {
        // Counted before the background: the next update reports it, with no
        // second closing line and no new count.
        m_pCountGame->completeNow();
        return;
    }
    if (m_layout.beginHidesPlayer && m_pVideoPlayer != nullptr) {
        m_pVideoPlayer->setVisible(false);
    }
    // There is no second drop-in: the reset leaves the batch node at its resting place, and the
    // next tap marks the coins as landed through onTouchEnded.
    m_pCountGame->resetCoins();
    m_pCountGame->startCoinAnimation();
    AudioPlayer::playSound(VOICE_LINE);
}

// The count survives stopGame, and beginActivity relies on it after the return.
void CoinCountingStep::endActivity() {
    CoinGameActivity::endActivity();
    // Nothing of the game may go on under the pause cover after the return.
    m_pCountGame->stopGame();
}
