/*
 * Shows the home screen's buttons and pictures, and turns touches on them into commands for the
 * controller. A visible pop-up, the keypad or the info screen, gets every touch first; otherwise a
 * press is remembered in a flag and acted on when it ends on the same button. Pop-ups answer
 * through doActionUnlockScreen, which switches what is shown and reports a closing through
 * sendCommand. Which pop-up is open is recorded only in the visibility of the nodes, so showing
 * and hiding them also steers the touches. resumeAllActions replays the entrance and needs init to
 * have placed the pictures.
 */
#include "storefront/MenuLayer.h"

#include "activity/AudioPlayer.h"
#include "app/Utils.h"
#include "controller/ActivityController.h"
#include "engine/action/FadeIn.h"
#include "engine/action/ScaleTo.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/DrawNode.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "storefront/GrownUpKeyPad.h"
#include "storefront/UnLockScreen.h"

namespace {

// Shared by all menu layers. While it is set, commands go here and the controller is not asked; an
// empty function brings the controller back.
std::function<void(const std::string&)> s_commandSink;

// Sprite::create logs a missing picture itself.
engine::Sprite* createPicture(const std::string& name) { return engine::Sprite::create(name); }

// The box is in the space of the sprite's parent, so the point has to be in this layer's space.
// Visibility is not looked at: the play button and cover picture are hidden only while a pop-up is
// open, and that takes the touches first.
bool contains(const engine::Sprite* sprite, const engine::Vec2& point) {
    return sprite != nullptr && sprite->getBoundingBox().containsPoint(point);
}

void setColour(engine::Sprite* sprite, const engine::Color3B& colour) {
    if (sprite != nullptr) {
        sprite->setColor(colour);
    }
}

void setShown(engine::Node* node, bool visible) {
    if (node != nullptr) {
        node->setVisible(visible);
    }
}

void addIfThere(engine::Node* parent, engine::Node* child) {
    if (child != nullptr) {
        parent->addChild(child, 0);
    }
}

// Starts `action` on `sprite` in place of any earlier run of the entrance, so
// that quick returns home do not pile animations up.
void restart(engine::Sprite* sprite, engine::Action* action) {
    sprite->stopAllActions();
    sprite->runAction(action);
}

}  // namespace

MenuLayer* MenuLayer::create(const std::string& playButton, const std::string& headerLogo,
                             const std::string& infoButton, const std::string& coverFlow) {
    auto* layer = new MenuLayer(playButton, headerLogo, infoButton, coverFlow);
    if (!layer->init()) {
        engine::log("MenuLayer::create: layer initialisation failed; no menu");
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void MenuLayer::setCommandSink(std::function<void(const std::string&)> sink) {
    s_commandSink = std::move(sink);
}

MenuLayer::MenuLayer(const std::string& playButton, const std::string& headerLogo,
                     const std::string& infoButton, const std::string& coverFlow)
    : m_ptrHeaderLogo(createPicture(headerLogo)),
      m_ptrCoverFlow(createPicture(coverFlow)),
      m_ptrInfoButton(createPicture(infoButton)),
      m_ptrPlayButton(createPicture(playButton)) {}

// The pictures and pop-ups are children and go with the base class; only the audio player is owned
// directly. It is still null if init failed early, and deleting null does nothing.
MenuLayer::~MenuLayer() {
    delete m_ptrAudioPlayer;
    m_ptrAudioPlayer = nullptr;
}

// --- building ----------------------------------------------------------------

bool MenuLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Rect box = getBoundingBox();
    const float layerWidth = box.getMaxX();
    const float layerHeight = box.getMaxY();

    // Added before the overlay at the same z-order, so the overlay lies over these three.
    addIfThere(this, m_ptrPlayButton);
    addIfThere(this, m_ptrCoverFlow);
    addIfThere(this, m_ptrInfoButton);

    m_ptrDimOverlay = engine::DrawNode::create();
    const std::vector<engine::Vec2> corners{
        {0.0f, 0.0f}, {visible.width, 0.0f}, {visible.width, visible.height}, {0.0f, visible.height}};
    m_ptrDimOverlay->drawPolygon(corners, engine::Color4F{0.0f, 0.0f, 0.0f, 0.6f}, 3.0f,
                                 engine::Color4F{0.2f, 0.2f, 0.2f, 0.0f});
    addChild(m_ptrDimOverlay, 0);
    m_ptrDimOverlay->setVisible(false);

    // After the overlay, so that the logo stays above it.
    addIfThere(this, m_ptrHeaderLogo);

    // One route for the answers of both pop-ups. It captures this layer, which works because both
    // are its children.
    const auto unlock = [this](const std::string& command) { doActionUnlockScreen(command); };
    m_ptrKeyPad = GrownUpKeyPad::create();
    m_ptrKeyPad->registerCallBack(unlock);
    addChild(m_ptrKeyPad, KEYPAD_Z_ORDER, KEYPAD_TAG);
    m_ptrKeyPad->init();
    m_ptrKeyPad->setVisible(false);

    m_ptrUnLockScreen = UnLockScreen::create();
    m_ptrUnLockScreen->registerCallBack(unlock);
    addChild(m_ptrUnLockScreen, INFO_SCREEN_Z_ORDER, INFO_SCREEN_TAG);
    m_ptrUnLockScreen->init();
    m_ptrUnLockScreen->setVisible(false);

    m_ptrAudioPlayer = new AudioPlayer();

    if (m_ptrCoverFlow != nullptr) {
        m_ptrCoverFlow->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        // Measured before setScale below, because the bounding box follows the scale and the start
        // scale would falsify the height.
        const float coverHeight = m_ptrCoverFlow->getBoundingBox().size.height;
        // The y lies half a picture height below COVER_CENTRE_SHARE of the visible height. If that
        // share comes to 500 and the picture is 300 high, y is 350. With the middle anchor set
        // here the top edge is at 500; once mnuMainZoomOut moves the anchor to the bottom edge,
        // the centre is.
        m_ptrCoverFlow->setPosition(visible.width / 2.0f,
                                    COVER_CENTRE_SHARE * visible.height - coverHeight / 2.0f);
        m_coverHomePosition = m_ptrCoverFlow->getPosition();
    }
    if (m_ptrPlayButton != nullptr) {
        float scale = Utils::getScaleFactor();
        // Written as a negation so that NaN is caught along with zero and negative factors; the
        // factor is a divisor below.
        if (!(scale > 0.0f)) {
            engine::log(
                "MenuLayer::init: content scale factor %f is not positive; 1 used for the play button",
                static_cast<double>(scale));
            scale = 1.0f;
        }
        // Half the cover's y plus the lift, so the cover has to be placed first. A cover y of 350
        // gives 175 plus the lift; without a cover only the lift is left.
        const float coverY = m_ptrCoverFlow != nullptr ? m_ptrCoverFlow->getPositionY() : 0.0f;
        // Transparent until mnuPlayFadeIn, as the logo below is until mnuIconsFadeIn.
        m_ptrPlayButton->setOpacity(0);
        m_ptrPlayButton->setPosition(layerWidth / 2.0f, coverY / 2.0f + PLAY_BUTTON_LIFT / scale);
    }
    if (m_ptrCoverFlow != nullptr) {
        m_ptrCoverFlow->setScale(COVER_START_SCALE);
    }
    if (m_ptrHeaderLogo != nullptr) {
        // Anchored at the corner it is inset from, so its position is its left and top edge.
        // HomeScreen::getBannerWidth adds the width to that position, and does the reverse for the
        // info button.
        m_ptrHeaderLogo->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
        m_ptrHeaderLogo->setOpacity(0);
        m_ptrHeaderLogo->setPosition(HEADER_INSET_X, layerHeight - HEADER_INSET_Y);
    }
    if (m_ptrInfoButton != nullptr) {
        m_ptrInfoButton->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
        m_ptrInfoButton->setPosition(layerWidth - HEADER_INSET_X, layerHeight - HEADER_INSET_Y);
    }
    return true;
}

// --- touches -----------------------------------------------------------------

bool MenuLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (engine::Layer* popUp = visiblePopUp()) {
        popUp->onTouchBegan(touch, event);
        return true;
    }
    if (touch == nullptr) {
        return true;
    }
    const engine::Vec2 point = convertTouchToNodeSpace(touch);
    if (contains(m_ptrInfoButton, point)) {
        m_ptrInfoButton->setColor(m_pressedTint);
        m_bInfoPressed = true;
    } else if (contains(m_ptrPlayButton, point)) {
        m_ptrPlayButton->setColor(m_pressedTint);
        m_bPlayPressed = true;
    } else if (contains(m_ptrCoverFlow, point)) {
        // The cover picture acts as soon as it is touched and sets no flag, so the end of the same
        // touch cannot start the episode a second time.
        startEpisode();
    }
    return true;
}

void MenuLayer::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (engine::Layer* popUp = visiblePopUp()) {
        popUp->onTouchMoved(touch, event);
        return;
    }
    if (touch == nullptr) {
        return;
    }
    const engine::Vec2 point = convertTouchToNodeSpace(touch);
    // The tint follows the finger: it goes when the finger slides off the pressed button and
    // returns when it slides back, since the flag stays set until the touch ends. A button that
    // was not pressed stays white.
    setColour(m_ptrInfoButton,
              contains(m_ptrInfoButton, point) && m_bInfoPressed ? m_pressedTint : engine::Color3B::WHITE);
    setColour(m_ptrPlayButton,
              contains(m_ptrPlayButton, point) && m_bPlayPressed ? m_pressedTint : engine::Color3B::WHITE);
}

void MenuLayer::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (engine::Layer* popUp = visiblePopUp()) {
        popUp->onTouchEnded(touch, event);
        return;
    }
    if (touch != nullptr) {
        const engine::Vec2 point = convertTouchToNodeSpace(touch);
        // A touch that slid in from elsewhere has no flag, and one that slid off is not inside, so
        // neither does anything.
        if (m_bPlayPressed && contains(m_ptrPlayButton, point)) {
            startEpisode();
        }
        if (contains(m_ptrInfoButton, point) && m_bInfoPressed) {
            openKeyPad();
        }
    }
    // Runs for a null touch and for a release outside the buttons too. It also has to follow
    // openKeyPad in this same call: later touches go to the pop-up and return early, and the info
    // button would stay tinted and flagged.
    m_bPlayPressed = false;
    m_bInfoPressed = false;
    setColour(m_ptrPlayButton, engine::Color3B::WHITE);
    setColour(m_ptrInfoButton, engine::Color3B::WHITE);
}

// Draws a fresh code on every opening, so a code read earlier is of no use. The command goes out
// last, when the keypad is already visible and takes the touches.
void MenuLayer::openKeyPad() {
    AudioPlayer::playSound(DING_SOUND, false);
    setShown(m_ptrKeyPad, true);
    m_ptrKeyPad->setUnlockCode();
    setShown(m_ptrDimOverlay, true);
    setShown(m_ptrPlayButton, false);
    setShown(m_ptrCoverFlow, false);
    // The controller now treats the pop-up as open and hides the banner.
    sendCommand(CMD_AUTHENTICATE);
}

void MenuLayer::startEpisode() {
    AudioPlayer::playSound(DING_SOUND, false);
    // The receiver has finished with the command before the music is stopped.
    sendCommand(CMD_START_ACTIVITY);
    AudioPlayer::stopBackGroundMusic();
}

// --- the grown-up area -------------------------------------------------------

void MenuLayer::doActionUnlockScreen(const std::string& command) {
    // Moves from the keypad to the info screen. The early return keeps the overlay up and the
    // buttons hidden and sends no command, because for the controller a pop-up is still open.
    if (command == UNLOCK_SHOW_CREDITS) {
        setShown(m_ptrUnLockScreen, true);
        setShown(m_ptrKeyPad, false);
        return;
    }
    if (command == UNLOCK_REMOVE_AUTHENTICATION) {
        // Hidden before the command is sent, so that a receiver that looks at the keypad finds it
        // closed.
        setShown(m_ptrKeyPad, false);
        sendCommand(CMD_REMOVE_POPUP);
    } else if (command == UNLOCK_REMOVE_CREDITS) {
        setShown(m_ptrUnLockScreen, false);
        setShown(m_ptrKeyPad, false);
        sendCommand(CMD_REMOVE_POPUP);
    }
    closePopUps();
}

// Restores only what lies behind the pop-ups; the pop-ups themselves are hidden by
// doActionUnlockScreen before it calls this.
void MenuLayer::closePopUps() {
    setShown(m_ptrDimOverlay, false);
    setShown(m_ptrPlayButton, true);
    setShown(m_ptrCoverFlow, true);
}

// The keypad wins if both are visible, as they are for a moment while doActionUnlockScreen changes
// over to the info screen.
engine::Layer* MenuLayer::visiblePopUp() const {
    if (m_ptrKeyPad != nullptr && m_ptrKeyPad->isVisible()) {
        return m_ptrKeyPad;
    }
    if (m_ptrUnLockScreen != nullptr && m_ptrUnLockScreen->isVisible()) {
        return m_ptrUnLockScreen;
    }
    return nullptr;
}

void MenuLayer::sendCommand(const char* command) {
    if (s_commandSink) {
        s_commandSink(command);
        return;
    }
    // Never creates the controller: a menu without one has no one to tell.
    if (!ActivityController::hasInstance()) {
        engine::log("MenuLayer::sendCommand: no controller; \"%s\" dropped", command);
        return;
    }
    ActivityController::getInstance()->doActionMainMenu(command);
}

// --- the entrance ------------------------------------------------------------

void MenuLayer::resumeAllActions() {
    mnuMainZoomOut();
    mnuIconsFadeIn();
    mnuPlayFadeIn();
    AudioPlayer::playBackGroundMusic();
}

void MenuLayer::mnuMainZoomOut() {
    if (m_ptrCoverFlow == nullptr) {
        return;
    }
    m_ptrCoverFlow->setScale(COVER_START_SCALE);
    // The bottom edge stays put while the picture grows, so the zoom opens upwards. The position
    // from init is kept, and HomeScreen::getBannerHeight counts on this anchor.
    m_ptrCoverFlow->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    restart(m_ptrCoverFlow, engine::ScaleTo::create(COVER_ZOOM_SECONDS, 1.0f));
}

void MenuLayer::mnuIconsFadeIn() {
    if (m_ptrHeaderLogo == nullptr) {
        return;
    }
    // After an earlier entrance the logo is fully opaque, and without this reset there would be
    // nothing left to fade in.
    m_ptrHeaderLogo->setOpacity(0);
    restart(m_ptrHeaderLogo, engine::FadeIn::create(FADE_IN_SECONDS));
}

void MenuLayer::mnuPlayFadeIn() {
    if (m_ptrPlayButton == nullptr) {
        return;
    }
    m_ptrPlayButton->setOpacity(0);
    restart(m_ptrPlayButton, engine::FadeIn::create(FADE_IN_SECONDS));
}
