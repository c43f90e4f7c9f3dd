/*
 * Builds and resets the picture and the coin sprites a coin game draws with. The background comes
 * first, then beginCoinSprites(), addCoinSprite() for the coins, and endCoinSprites(), which
 * closes the build; spin() and putBack() then work on the finished sprites. The container, batch
 * node and idle frame are retained here and released in the destructor. Missing coin art leaves a
 * null pointer, which the build steps check before use.
 */
#include "activities/coin/CoinGame.h"

#include "activities/coin/CoinFrames.h"
#include "engine/action/Animate.h"
#include "engine/action/RepeatForever.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteBatchNode.h"
#include "engine/res/SpriteFrame.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/sched/Scheduler.h"

CoinGame::CoinGame(const Art& art, int coinCount) : coinCount(coinCount), m_art(art) {}

CoinGame::~CoinGame() {
    if (m_pIdleFrame != nullptr) {
        m_pIdleFrame->release();
    }
    if (coinBatchNode != nullptr) {
        coinBatchNode->release();
    }
    if (coinSpritesContainer != nullptr) {
        coinSpritesContainer->release();
    }
}

void CoinGame::setCoinBackgroundInfo(const std::string& fileName, const engine::Size& size) {
    backgroundFileName = fileName;
    backgroundSize = size;
    if (coinSpritesContainer != nullptr) {
        engine::log("%s::setCoinBackgroundInfo: the container exists already; '%s' ignored", m_art.owner,
                    fileName.c_str());
        return;
    }
    coinSpritesContainer = engine::Sprite::create(fileName);
    if (coinSpritesContainer == nullptr) {
        engine::log("%s: background '%s' not found; the coins lie on no picture", m_art.owner,
                    fileName.c_str());
        coinSpritesContainer = engine::Sprite::create();
        coinSpritesContainer->setContentSize(size);
    }
    coinSpritesContainer->retain();
    // Half of each side: a background of 1024 x 768 puts the container at (512, 384).
    coinSpritesContainer->setPosition(size.width * 0.5f, size.height * 0.5f);
    if (m_art.batchNodeMade == BatchNodeMade::WITH_BACKGROUND) {
        makeCoinBatchNode();
    }
}

void CoinGame::makeCoinBatchNode() {
    coinBatchNode =
        engine::SpriteBatchNode::create(m_art.atlas, static_cast<std::size_t>(m_art.batchCapacity));
    if (coinBatchNode != nullptr) {
        // A node made with the background has no parent until beginCoinSprites() adds it to the
        // container; without this reference the autorelease pool would free it in between.
        coinBatchNode->retain();
    }
}

bool CoinGame::beginCoinSprites(int count) {
    // Only endCoinSprites() sets this flag, so a call turned away for lack of a container can be
    // made again once there is one.
    if (coinSpritesReady) {
        return false;
    }
    if (coinSpritesContainer == nullptr) {
        engine::log("%s::setCoinSprite: no background yet; call setCoinBackgroundInfo first. No coins built",
                    m_art.owner);
        return false;
    }
    coinCount = count;
    // Loaded before any coin is made: addCoinSprite(), collectFrames() and endCoinSprites() all
    // look frames up by name in the shared cache that this fills.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(m_art.sheet);
    if (m_art.batchNodeMade == BatchNodeMade::WITH_COINS) {
        makeCoinBatchNode();
    }
    if (coinBatchNode != nullptr) {
        coinSpritesContainer->addChild(coinBatchNode);
    }
    return true;
}

engine::Sprite* CoinGame::addCoinSprite(const engine::Vec2& position) {
    if (coinBatchNode == nullptr) {
        return nullptr;
    }
    engine::Sprite* coinSprite = engine::Sprite::createWithSpriteFrameName(m_art.idleFrame);
    if (coinSprite == nullptr) {
        return nullptr;
    }
    coinBatchNode->addChild(coinSprite);
    // A frame on another atlas is refused by the batch (logged); the sprite
    // would then die with the frame's autorelease pool.
    if (coinSprite->getParent() != coinBatchNode) {
        return nullptr;
    }
    coinSprite->setPosition(position);
    return coinSprite;
}

void CoinGame::collectFrames(CoinFrames& frames, const char* format, int count) const {
    frames.collect(format, count, m_art.owner, m_art.sheet);
}

void CoinGame::endCoinSprites() {
    m_pIdleFrame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(m_art.idleFrame);
    if (m_pIdleFrame != nullptr) {
        m_pIdleFrame->retain();
    }
    coinSpritesReady = true;
}

void CoinGame::spin(engine::Sprite* coinSprite, const CoinFrames& frames, float delay) {
    if (coinSprite == nullptr) {
        return;
    }
    if (engine::Animate* turn = frames.animate(delay)) {
        // The spin has no end of its own; it runs until putBack() stops the sprite's actions.
        coinSprite->runAction(engine::RepeatForever::create(turn));
    }
}

void CoinGame::putBack(engine::Sprite* coinSprite, const engine::Vec2& position) const {
    // Stopped first, since a spin still running would replace the idle frame at its next step.
    // Unlike spin(), this needs a sprite that is not null.
    coinSprite->stopAllActions();
    coinSprite->setPosition(position);
    if (m_pIdleFrame != nullptr) {
        coinSprite->setSpriteFrame(m_pIdleFrame);
    }
}

engine::Vec2 CoinGame::toContainer(const engine::Vec2& worldPoint) const {
    return coinSpritesContainer->convertToNodeSpace(worldPoint);
}

engine::Scheduler* CoinGame::scheduler() { return engine::Director::getInstance()->getScheduler(); }
