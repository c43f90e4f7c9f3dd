/*
 * Builds the info panel and turns touches on it into page openings or a close report. Buttons and
 * text lines are children of the panel, so their positions and hit tests use the panel's space,
 * while the test for a touch outside the panel uses the layer's. A page opens when a touch ends,
 * through a web view made on the first opening. The layer never hides itself: it sends a command
 * through the registered call-back and leaves the rest to the owner.
 */
#include "storefront/UnLockScreen.h"

#include "activity/AudioPlayer.h"
#include "app/Utils.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "host/HostHelperBridge.h"
#include "host/ZYWebView.h"
#include "storefront/InfoLinks.h"

namespace {

// Sprite::create logs a missing picture itself.
engine::Sprite* addPicture(engine::Node* parent, const char* file, const engine::Vec2& anchor,
                           const engine::Vec2& position) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    // On a missing picture the null goes back to the caller, which stores it; `onSprite` and
    // `setColour` both accept null.
    if (sprite != nullptr) {
        sprite->setAnchorPoint(anchor);
        sprite->setPosition(position);
        parent->addChild(sprite);
    }
    return sprite;
}

void setColour(engine::Sprite* sprite, const engine::Color3B& colour) {
    if (sprite != nullptr) {
        sprite->setColor(colour);
    }
}

// With this anchor a position names the element's top-left corner, so it stays put whatever the
// size of the picture or text.
constexpr engine::Vec2 TOP_LEFT{0.0f, 1.0f};

}  // namespace

UnLockScreen* UnLockScreen::create() {
    auto* screen = new UnLockScreen();
    screen->autorelease();
    return screen;
}

UnLockScreen::~UnLockScreen() {
    if (m_ptrWebView != nullptr) {
        m_ptrWebView->release();
        m_ptrWebView = nullptr;
    }
}

void UnLockScreen::registerCallBack(CallBack callBack) {
    // An empty function does not count as registered, so a later call can still set one.
    if (!m_callBack) {
        m_callBack = std::move(callBack);
    }
}

void UnLockScreen::report(const char* command) const {
    if (m_callBack) {
        m_callBack(command);
    }
}

// --- building ----------------------------------------------------------------

bool UnLockScreen::init() {
    if (!Layer::init()) {
        return false;
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    float s = Utils::getScaleFactor();
    // The negated test also catches a NaN scale, which `s <= 0` would let through. The layout
    // numbers below are divided by s, so zero must not reach them.
    if (!(s > 0.0f)) {
        engine::log("UnLockScreen::init: content scale factor %f is not positive; 1 used",
                    static_cast<double>(s));
        s = 1.0f;
    }

    m_ptrPanel = engine::Sprite::create(PANEL_FILE);
    if (m_ptrPanel == nullptr) {
        engine::log(
            "UnLockScreen::init: no panel picture; the info screen shows nothing and any touch closes it");
        m_ptrPanel = engine::Node::create();
    }
    m_ptrPanel->setPosition(visible.width / 2.0f, visible.height / 2.0f);
    addChild(m_ptrPanel);
    const engine::Size panel = m_ptrPanel->getContentSize();

    // Offsets are divided by the content scale factor: with s = 2 this corner lands at (41, 163)
    // in the panel.
    m_ptrTermsButton = addPicture(m_ptrPanel, TERMS_BUTTON_FILE, TOP_LEFT, {82.0f / s, 326.0f / s});
    m_ptrPrivacyButton = addPicture(m_ptrPanel, PRIVACY_BUTTON_FILE, TOP_LEFT, {461.0f / s, 326.0f / s});
    // Anchored in its middle, unlike the other buttons, so half the panel width centres it
    // whatever its own width.
    m_ptrMoreAppsButton = addPicture(m_ptrPanel, MORE_APPS_BUTTON_FILE, engine::Vec2::ANCHOR_MIDDLE,
                                     {panel.width / 2.0f, 230.0f / s});
    m_ptrCloseButton = addPicture(m_ptrPanel, CLOSE_BUTTON_FILE, TOP_LEFT, {792.0f / s, 413.0f / s});
    m_pressedTint = PRESSED_TINT;

    // Four per cent of the panel height, cut to a whole number: a height of 410 gives 1640, then
    // 16.
    const int fontSize = static_cast<int>(panel.height * 4.0f) / 100;
    // Whatever the host answers is shown as it is: the text is never a format.
    const std::string version = VERSION_PREFIX + getVersionNumberJNI();
    m_ptrVersionLabel = addLine(version, static_cast<float>(fontSize), {90.0f / s, 29.0f / s});
    // The pages come from the build's settings: the line tells which ones
    // this build opens.
    engine::log("UnLockScreen::init: %s; terms of use %s, privacy policy %s", version.c_str(),
                InfoLinks::TERMS_OF_USE_URL, InfoLinks::PRIVACY_POLICY_URL);
    m_ptrLegalLabel = addLine(InfoLinks::LEGAL_NOTICE, static_cast<float>(fontSize), {648.0f / s, 29.0f / s});
    return true;
}

engine::Label* UnLockScreen::addLine(const std::string& text, float fontSize, const engine::Vec2& position) {
    engine::Label* label =
        engine::Label::createWithSystemFont(text, FONT_FILE, fontSize, engine::Size::ZERO,
                                            engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    label->setAnchorPoint(TOP_LEFT);
    label->setPosition(position);
    m_ptrPanel->addChild(label);
    return label;
}

// --- touches -----------------------------------------------------------------

bool UnLockScreen::insidePanel(const engine::Touch* touch) const {
    // The panel's bounding box is in the space of its parent, this layer, so the layer converts
    // the touch. A null touch counts as outside.
    return touch != nullptr && m_ptrPanel != nullptr &&
           m_ptrPanel->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch));
}

bool UnLockScreen::onSprite(const engine::Touch* touch, const engine::Sprite* sprite) const {
    return touch != nullptr && sprite != nullptr && m_ptrPanel != nullptr &&
           sprite->getBoundingBox().containsPoint(m_ptrPanel->convertTouchToNodeSpace(touch));
}

bool UnLockScreen::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // A press only tints. The page opens in `onTouchEnded`, so sliding to an empty spot of the
    // panel before lifting opens nothing.
    if (onSprite(touch, m_ptrTermsButton)) {
        m_ptrTermsButton->setColor(m_pressedTint);
        m_bTermsPressed = true;
    }
    if (onSprite(touch, m_ptrPrivacyButton)) {
        m_ptrPrivacyButton->setColor(m_pressedTint);
    }
    if (onSprite(touch, m_ptrMoreAppsButton)) {
        m_ptrMoreAppsButton->setColor(m_pressedTint);
    }
    return true;
}

void UnLockScreen::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    // The colours are worked out afresh on every move, so a button turns white as soon as the
    // finger leaves it.
    setColour(m_ptrTermsButton,
              onSprite(touch, m_ptrTermsButton) && m_bTermsPressed ? m_pressedTint : engine::Color3B::WHITE);
    setColour(m_ptrPrivacyButton,
              onSprite(touch, m_ptrPrivacyButton) ? m_pressedTint : engine::Color3B::WHITE);
    setColour(m_ptrMoreAppsButton,
              onSprite(touch, m_ptrMoreAppsButton) ? m_pressedTint : engine::Color3B::WHITE);
}

void UnLockScreen::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    // Tested before the buttons: a touch outside the panel, or a null one, closes the screen and
    // reaches no link.
    if (!insidePanel(touch)) {
        report(REPORT_CLOSE);
        return;
    }
    if (onSprite(touch, m_ptrCloseButton)) {
        report(REPORT_CLOSE);
        AudioPlayer::playSound(CLICK_SOUND);
        return;
    }
    // The links form one chain, so a touch opens at most one page even if boxes overlap.
    if (onSprite(touch, m_ptrTermsButton) && m_bTermsPressed) {
        m_ptrTermsButton->setColor(m_pressedTint);
        // Asked at each touch, not remembered, so a connection gained meanwhile counts at the next
        // try.
        if (isNetworkConnectedJNI()) {
            open(Link::TermsOfUse);
        }
    } else if (onSprite(touch, m_ptrPrivacyButton)) {
        m_ptrPrivacyButton->setColor(m_pressedTint);
        if (isNetworkConnectedJNI()) {
            open(Link::PrivacyPolicy);
        }
    } else if (onSprite(touch, m_ptrMoreAppsButton)) {
        m_ptrMoreAppsButton->setColor(m_pressedTint);
        open(Link::MoreApps);
    }
    // Also reached when the touch ends on a bare part of the panel or when there is no network.
    setColour(m_ptrTermsButton, engine::Color3B::WHITE);
    setColour(m_ptrPrivacyButton, engine::Color3B::WHITE);
    setColour(m_ptrMoreAppsButton, engine::Color3B::WHITE);
}

void UnLockScreen::open(Link link) {
    // One web view for every opening: letting one go closes the host's view,
    // and a view made in this frame is only let go when the frame ends, after
    // a later opening in the same frame would have shown its page.
    if (m_ptrWebView == nullptr) {
        m_ptrWebView = ZYWebView::create();
        // This reference keeps the pointer valid for later openings; the destructor gives it back.
        m_ptrWebView->retain();
    }
    switch (link) {
        case Link::TermsOfUse:
            m_ptrWebView->updateURL(InfoLinks::TERMS_OF_USE_URL);
            break;
        case Link::PrivacyPolicy:
            m_ptrWebView->updateURL(InfoLinks::PRIVACY_POLICY_URL);
            break;
        case Link::MoreApps:
            m_ptrWebView->updateMoreTolvaryURL();
            break;
    }
}
