/*
 * Builds and runs the storefront as one shared node: a background, drifting clouds and a menu
 * layer on top. init seeds the shared random generator before it places the clouds, so their
 * positions depend on the seed and on the order of the draws. From then on update moves each cloud
 * to the right, lets it wait off screen and sends it in again from the left. Touches and the
 * controller's requests go through to the menu layer and are dropped when that layer could not be
 * built. The banner sizes are worked out from where the menu's pictures stand.
 */
#include "storefront/HomeScreen.h"

#include "engine/app/Clock.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Sprite.h"
#include "storefront/Cloud.h"
#include "storefront/MenuLayer.h"

#include <cmath>
#include <cstdio>

namespace {

HomeScreen* s_ptrInstance = nullptr;
std::function<long()> s_seedSource;

// The director's clock, so that a headless run on the virtual clock draws the
// same clouds and codes every time while a device varies from run to run.
long currentSeed() {
    if (s_seedSource) {
        return s_seedSource();
    }
    return static_cast<long>(std::floor(engine::Director::getInstance()->getClock().now()));
}

// Integer remainder truncated toward zero (the sign of the draw, which is never
// negative); a modulus of 0 gives 0 instead of dividing by it.
long remainderOrZero(long draw, long modulus) { return modulus == 0 ? 0 : draw % modulus; }

}  // namespace

// --- the singleton -----------------------------------------------------------

HomeScreen* HomeScreen::getInstance() {
    if (s_ptrInstance == nullptr) {
        auto* screen = new HomeScreen();
        // Published before init runs, so that code reached from init that asks for the instance
        // gets this object instead of building a second one. A failed init takes it back.
        s_ptrInstance = screen;
        if (!screen->init()) {
            engine::log("HomeScreen::getInstance: init failed; no home screen");
            s_ptrInstance = nullptr;
            delete screen;
            return nullptr;
        }
    }
    return s_ptrInstance;
}

bool HomeScreen::hasInstance() { return s_ptrInstance != nullptr; }

// With the creation reference and a parent the count is 2: retain makes 3, the detach 2, the inner
// release 1, and the last release destroys the screen. If the creation reference is already gone,
// the count runs 1, 2, 1; the inner release is then skipped, as it would destroy the screen one
// step early.
void HomeScreen::deleteInstance() {
    HomeScreen* screen = s_ptrInstance;
    if (screen == nullptr) {
        return;
    }
    // Our own reference keeps the screen alive across the detach, whoever else
    // holds it; what is left above it afterwards is the creation reference.
    screen->retain();
    screen->removeFromParent();
    if (screen->getReferenceCount() > 1) {
        screen->release();
    }
    s_ptrInstance = nullptr;
    screen->release();
}

// Read once in each init, so a source has to be installed before the first getInstance to decide
// where its clouds start.
void HomeScreen::setSeedSource(std::function<long()> source) { s_seedSource = std::move(source); }

HomeScreen::HomeScreen() = default;

HomeScreen::~HomeScreen() {
    // The clouds are plain heap objects owned by the array, not reference-counted nodes. A slot
    // that init never filled is null, and deleting it does nothing.
    for (Cloud*& cloud : m_ptrClouds) {
        delete cloud;
        cloud = nullptr;
    }
    if (m_ptrMenuLayer != nullptr) {
        m_ptrMenuLayer->release();
        m_ptrMenuLayer = nullptr;
    }
    // The last release by a keeper ends here without deleteInstance, and hasInstance must then
    // answer false. The comparison leaves the pointer alone when it no longer names this screen.
    if (s_ptrInstance == this) {
        s_ptrInstance = nullptr;
    }
}

// --- building ----------------------------------------------------------------

bool HomeScreen::init() {
    // Not Layer::init: the screen keeps a zero content size (see the header).
    if (!Node::init()) {
        return false;
    }
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();

    m_ptrBackground = engine::Sprite::create(BACKGROUND_FILE);
    if (m_ptrBackground != nullptr) {
        m_ptrBackground->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
        addChild(m_ptrBackground);
    }

    engine::Random& random = engine::Random::shared();
    random.seed(currentSeed());

    const long visibleWidth = static_cast<long>(visible.width);
    for (int n = 1; n <= CLOUD_COUNT; ++n) {
        char fileName[64];
        std::snprintf(fileName, sizeof fileName, CLOUD_FILE_FORMAT, n);
        auto* cloud = new Cloud(fileName);
        m_ptrClouds[static_cast<std::size_t>(n - 1)] = cloud;
        cloud->setSpeed(CLOUD_SPEED_STEP * n);
        engine::Sprite* sprite = cloud->getSprite();
        if (sprite == nullptr) {
            engine::log("HomeScreen::init: cloud %d has no picture; it is neither placed nor moved", n);
            // The cloud stays in the array: update skips it for want of a sprite, and the
            // destructor still frees it. It takes no random draw, so the clouds after it get the
            // draws it would have used.
            continue;
        }
        // The draw for y comes before the draw for x. Swapping them would change the picture that
        // a given seed produces.
        const int y = static_cast<int>(cloudOffsetY(sprite->getBoundingBox().size.height));
        addChild(sprite);
        const long draw = random.nextLong();
        // Starts in the right half or beyond the right edge. At a width of 1024 a draw of 1500
        // leaves 476, so x is 988; the largest x is 512 + 1023 = 1535.
        const float x = visible.width / 2.0f + static_cast<float>(remainderOrZero(draw, visibleWidth));
        sprite->setPosition(x, static_cast<float>(y) + visible.height / 2.0f);
        cloud->FadeIn();
    }

    m_ptrMenuLayer = MenuLayer::create(PLAY_BUTTON_FILE, HEADER_LOGO_FILE, INFO_BUTTON_FILE, COVER_FLOW_FILE);
    if (m_ptrMenuLayer != nullptr) {
        // Held until the destructor, beside the child reference.
        m_ptrMenuLayer->retain();
        addChild(m_ptrMenuLayer);
    } else {
        engine::log("HomeScreen::init: the menu layer could not be built; the home screen has no buttons");
    }

    scheduleUpdate();
    return true;
}

// With a top of 0 and a height of 100, the band starts at 0 and the modulus is -100. The remainder
// keeps the sign of the draw, so a draw of 250 gives 50 and the offset is 0 + 50 + 50 = 100.
// Offsets thus run from 50 to 149, which puts the clouds in the upper half once the caller adds
// half the visible height.
float HomeScreen::cloudOffsetY(float height) const {
    const float top = getBoundingBox().getMaxY();
    const float bandStart = CLOUD_BAND_SHARE * top;
    const long modulus = static_cast<long>(top - (bandStart + height));
    const long draw = engine::Random::shared().nextLong();
    return bandStart + height / 2.0f + static_cast<float>(remainderOrZero(draw, modulus));
}

// --- the clouds --------------------------------------------------------------

void HomeScreen::update(float dt) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    for (Cloud* cloud : m_ptrClouds) {
        engine::Sprite* sprite = cloud != nullptr ? cloud->getSprite() : nullptr;
        if (sprite == nullptr) {
            continue;
        }
        engine::Vec2 position = sprite->getPosition();
        const engine::Size box = sprite->getBoundingBox().size;
        if (cloud->isMoving()) {
            position.x += static_cast<float>(cloud->getSpeed()) * dt;
            // Half the cloud's width past the edge, so it is wholly out of sight before it stops.
            // A cloud 200 wide on a screen 1024 wide stops once x is over 1124.
            if (position.x > visible.width + box.width / 2.0f) {
                cloud->setMoving(false);
                cloud->setWait(static_cast<int>(engine::Random::shared().nextLong() % CLOUD_WAIT_MODULUS));
            }
            sprite->setPosition(position);
        } else if (cloud->getWait() - 1 > 0) {
            cloud->setWait(cloud->getWait() - 1);
        } else {
            cloud->setMoving(true);
            // Just outside the left edge, at a freshly drawn height. The cloud moves from the next
            // frame on.
            position.x = -box.width / 2.0f;
            position.y = visible.height / 2.0f + cloudOffsetY(box.height);
            sprite->setPosition(position);
        }
    }
}

// --- touches, handed on ------------------------------------------------------

bool HomeScreen::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (m_ptrMenuLayer != nullptr) {
        m_ptrMenuLayer->onTouchBegan(touch, event);
    }
    return true;
}

void HomeScreen::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (m_ptrMenuLayer != nullptr) {
        m_ptrMenuLayer->onTouchMoved(touch, event);
    }
}

void HomeScreen::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (m_ptrMenuLayer != nullptr) {
        m_ptrMenuLayer->onTouchEnded(touch, event);
    }
}

// --- what the controller asks ------------------------------------------------

void HomeScreen::resumeAllActions() {
    if (m_ptrMenuLayer != nullptr) {
        m_ptrMenuLayer->resumeAllActions();
    }
}

// At a width of 1000, with the logo's right edge at 300 and the info button's left edge at 900,
// the gap is 100, the free width 1000 - 400 = 600 and the result 560. The edges are plain sums
// because MenuLayer::init anchors the logo at its top left corner and the button at its top right.
int HomeScreen::getBannerWidth() const {
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    const engine::Sprite* logo = m_ptrMenuLayer != nullptr ? m_ptrMenuLayer->getHeaderLogo() : nullptr;
    const engine::Sprite* info = m_ptrMenuLayer != nullptr ? m_ptrMenuLayer->getInfoButton() : nullptr;
    // A missing picture takes no room: its edge is where it would stand.
    const float logoRight =
        logo != nullptr ? logo->getPositionX() + logo->getContentSize().width : MenuLayer::HEADER_INSET_X;
    const float infoLeft = info != nullptr ? info->getPositionX() - info->getContentSize().width
                                           : width - MenuLayer::HEADER_INSET_X;
    const int gap = static_cast<int>(width - infoLeft);
    const int free = static_cast<int>(width - (logoRight + static_cast<float>(gap)));
    return static_cast<int>(static_cast<float>(free) - width * 4.0f / 100.0f);
}

// Position plus height is the top edge of the cover picture once the entrance has anchored it at
// its bottom edge. At a height of 800 with that edge at 500, the result is 300 - 8 = 292; without
// a picture it is 792.
int HomeScreen::getBannerHeight() const {
    const float height = engine::Director::getInstance()->getVisibleSize().height;
    const engine::Sprite* cover = m_ptrMenuLayer != nullptr ? m_ptrMenuLayer->getCoverFlow() : nullptr;
    const int coverTop =
        cover != nullptr ? static_cast<int>(cover->getPositionY() + cover->getContentSize().height) : 0;
    const int free = static_cast<int>(height - static_cast<float>(coverTop));
    return static_cast<int>(static_cast<float>(free) - height / 100.0f);
}

void HomeScreen::removeGrownUpPopUp() {
    if (m_ptrMenuLayer != nullptr) {
        // This command hides the keypad as well as the info screen, so it serves whichever of the
        // two is open.
        m_ptrMenuLayer->doActionUnlockScreen(MenuLayer::UNLOCK_REMOVE_CREDITS);
    }
}

void HomeScreen::resetPlayButton() {
    engine::Sprite* play = m_ptrMenuLayer != nullptr ? m_ptrMenuLayer->getPlayButton() : nullptr;
    if (play != nullptr) {
        play->setColor(engine::Color3B::WHITE);
    }
}

Cloud* HomeScreen::getCloud(int index) const {
    if (index < 0 || index >= CLOUD_COUNT) {
        return nullptr;
    }
    return m_ptrClouds[static_cast<std::size_t>(index)];
}
