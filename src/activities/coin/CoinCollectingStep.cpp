/*
 * Wraps the coin game in an episode step: init builds the game hidden beneath a holder sprite,
 * startGame shows it with the voice line, and touches are passed on only while takesTouches
 * allows. hasGameCompleted hands on the game's own answer. Going to the background stops the game,
 * and coming back either completes a game already won or starts it afresh, as the member's layout
 * says.
 */
#include "activities/coin/CoinCollectingStep.h"

#include "activities/coin/CoinGenericActivity.h"
#include "activity/AudioPlayer.h"
#include "activity/VidletVideoPlayer.h"
#include "app/Utils.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"

CoinCollectingStep::CoinCollectingStep(const EpisodeStep& step, const Layout& layout)
    : CoinGameActivity(step), m_layout(layout) {
    // Inside a constructor the call reaches this class's init even if a member overrides it, and
    // it reads m_layout, which is already set by then.
    if (!init()) {
        engine::log("Error : Init() failed!!");
    }
}

CoinCollectingStep::~CoinCollectingStep() {
    if (m_pCoinGame != nullptr) {
        m_pCoinGame->release();
        m_pCoinGame = nullptr;
    }
}

// --- set-up -----------------------------------------------------------------

bool CoinCollectingStep::init() {
    Utils::setScaleFactor();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float s = Utils::getScaleFactor();

    m_pCoinGame = new CoinGenericActivity();
    m_pCoinGame->setCoinBackgroundInfo(m_layout.background, visible);

    m_pHolderSprite = engine::Sprite::create(HOLDER_PICTURE);
    if (m_pHolderSprite == nullptr) {
        // The holder only carries the container: an empty one of the screen's
        // size keeps the coins where they belong.
        engine::log("%s: '%s' not found; the coins are carried by an empty holder", getClassName(),
                    HOLDER_PICTURE);
        m_pHolderSprite = engine::Sprite::create();
        m_pHolderSprite->setContentSize(visible);
    }
    engine::Vec2 holderAt(visible.width * 0.5f, visible.height * 0.5f);
    if (m_layout.holder == HolderPlacement::IN_COMMON_BACKGROUND && m_pCommonBackground != nullptr) {
        // The centre is given in screen terms; converting it yields the same spot as the common
        // background's own coordinates name it.
        holderAt = m_pCommonBackground->convertToNodeSpace(holderAt);
    }
    m_pHolderSprite->setPosition(holderAt);
    addChild(m_pHolderSprite, 0);

    std::vector<engine::Vec2> positions;
    std::vector<std::string> types;
    positions.reserve(m_layout.coins.size());
    types.reserve(m_layout.coins.size());
    for (const CoinSpot& spot : m_layout.coins) {
        // With a scale factor of 2, a spot at 300, 310 is placed at 150, 155. The two lists run in
        // step: entry n of each describes the same coin.
        positions.emplace_back(spot.x / s, spot.y / s);
        types.emplace_back(spot.type);
    }
    m_pCoinGame->setCoinSprite(positions, static_cast<int>(positions.size()), types);

    engine::Sprite* container = m_pCoinGame->getCoinSpritesContainer();
    // Hidden until startGame, so the coins don't show during the lead-in.
    container->setVisible(false);
    m_pHolderSprite->addChild(container);
    return true;
}

// --- the frame --------------------------------------------------------------

void CoinCollectingStep::startGame() {
    AudioPlayer::playSound(m_layout.voiceLine);
    m_pCoinGame->getCoinSpritesContainer()->setVisible(true);
    m_pCoinGame->startCoinAnimation();
    m_pVideoPlayer->setVisible(false);
}

bool CoinCollectingStep::hasGameCompleted() { return m_pCoinGame->hasActivityCompleted(); }

// --- input ------------------------------------------------------------------

bool CoinCollectingStep::takesTouches() const {
    // Refuses touches before the game starts and after it is finished; the paused flag counts only
    // where the layout says so.
    return m_bActivityStarted && !m_bActivityFinished && (m_layout.touchesWhilePaused || !m_bActivityPaused);
}

void CoinCollectingStep::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (!takesTouches()) {
        return;
    }
    if (m_layout.moveHidesPlayer && m_pVideoPlayer != nullptr) {
        m_pVideoPlayer->setVisible(false);
    }
    m_pCoinGame->onTouchMoved(touch, event);
}

void CoinCollectingStep::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!takesTouches()) {
        return;
    }
    m_pCoinGame->onTouchEnded(touch, event);
}

// --- background and return --------------------------------------------------

void CoinCollectingStep::beginActivity() {
    // Where the layout leaves the flag set and also refuses touches under it, the coins stay deaf
    // until the flag is cleared elsewhere.
    if (m_layout.beginClearsPause) {
        m_bActivityPaused = false;
    }
    if (m_pVideoPlayer != nullptr) {
        m_pVideoPlayer->setVisible(false);
    }
    // Covers leaving in the second between the last coin and the end; a reset here would make the
    // child play a won game again.
    if (m_pCoinGame->areAllCoinsCollected()) {
        // Won before the background: the next update reports it.
        m_pCoinGame->completeNow();
        return;
    }
    // The coins go back to their starting places before they spin again, so a partly played game
    // loses its progress.
    m_pCoinGame->resetCoins();
    m_pCoinGame->startCoinAnimation();
    if (m_layout.beginRepeatsVoice) {
        AudioPlayer::playSound(m_layout.voiceLine);
    }
}

void CoinCollectingStep::endActivity() {
    CoinGameActivity::endActivity();
    // Nothing of the game may go on under the pause cover after the return.
    m_pCoinGame->stopGame();
}
