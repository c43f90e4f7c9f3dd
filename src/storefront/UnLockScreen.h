#pragma once
// The grown-ups' page behind the keypad gate: one panel with the terms-of-use,
// privacy-policy and more-apps buttons, a close button, the version line and
// the legal line. The links open the host's web view; the first two only when
// the host reports a network, the more-apps page always. A touch that ends on
// the close button or outside the panel reports "removeCreditScreen".
//
// A layer owned by the menu layer, which registers the call-back, adds it,
// runs `init`, and feeds it touches while it is visible; it registers no
// listener of its own. Every element is a child of the panel; a missing
// picture leaves that element out.
//
// The addresses come from InfoLinks only. The screen makes one web view at
// its first opening and uses it for every later one; releasing a web view
// closes the host's view, so a view per opening would close a page that a
// later opening shows. The screen releases it when it goes.

#include "engine/base/Color.h"
#include "engine/core/Layer.h"

#include <functional>
#include <string>

class ZYWebView;

namespace engine {
class Event;
class Label;
class Node;
class Sprite;
class Touch;
}  // namespace engine

class UnLockScreen : public engine::Layer {
public:
    using CallBack = std::function<void(const std::string& command)>;

    static constexpr engine::Color3B PRESSED_TINT{123, 138, 143};

    static constexpr const char* PANEL_FILE = "storefront_info_manage_background_standalone_ipad.png";
    static constexpr const char* TERMS_BUTTON_FILE = "storefront_info_manage_termsofusebutton_ipad.png";
    static constexpr const char* PRIVACY_BUTTON_FILE = "storefront_info_manage_privacypolicybutton_ipad.png";
    static constexpr const char* MORE_APPS_BUTTON_FILE = "moreTolvary.png";
    static constexpr const char* CLOSE_BUTTON_FILE = "storefront_info_manage_closeButton.png";
    static constexpr const char* FONT_FILE = "fonts/Tolvary Junior Bold V2.ttf";
    static constexpr const char* CLICK_SOUND = "CLICK.wav";
    static constexpr const char* VERSION_PREFIX = "Version ";

    static constexpr const char* REPORT_CLOSE = "removeCreditScreen";

    // Not initialised: the owner registers its call-back and adds the screen
    // before running `init`. Autoreleased.
    [[nodiscard]] static UnLockScreen* create();

    // Keeps the first call-back only.
    void registerCallBack(CallBack callBack);

    // Builds the panel, its buttons and the two lines; reads the version
    // text from the host once. Answers false only when the layer fails.
    bool init() override;

    // Began always answers true.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    [[nodiscard]] engine::Node* getPanel() const { return m_ptrPanel; }
    [[nodiscard]] engine::Sprite* getTermsButton() const { return m_ptrTermsButton; }
    [[nodiscard]] engine::Sprite* getPrivacyButton() const { return m_ptrPrivacyButton; }
    [[nodiscard]] engine::Sprite* getMoreAppsButton() const { return m_ptrMoreAppsButton; }
    [[nodiscard]] engine::Sprite* getCloseButton() const { return m_ptrCloseButton; }
    [[nodiscard]] engine::Label* getVersionLabel() const { return m_ptrVersionLabel; }
    [[nodiscard]] engine::Label* getLegalLabel() const { return m_ptrLegalLabel; }
    [[nodiscard]] bool isTermsPressed() const { return m_bTermsPressed; }
    // The web view that every opening uses; null before the first.
    [[nodiscard]] ZYWebView* getWebView() const { return m_ptrWebView; }

protected:
    UnLockScreen() = default;
    ~UnLockScreen() override;

private:
    enum class Link { TermsOfUse, PrivacyPolicy, MoreApps };

    void report(const char* command) const;
    void open(Link link);
    [[nodiscard]] engine::Label* addLine(const std::string& text, float fontSize,
                                         const engine::Vec2& position);
    [[nodiscard]] bool insidePanel(const engine::Touch* touch) const;
    // The touch in the panel's space, against `sprite`'s box; false for null.
    [[nodiscard]] bool onSprite(const engine::Touch* touch, const engine::Sprite* sprite) const;

    // A plain node stands in for a missing panel picture, so the layout has
    // a parent of no size (and every touch ends outside it).
    engine::Node* m_ptrPanel = nullptr;
    engine::Sprite* m_ptrTermsButton = nullptr;
    engine::Sprite* m_ptrPrivacyButton = nullptr;
    engine::Sprite* m_ptrMoreAppsButton = nullptr;
    engine::Sprite* m_ptrCloseButton = nullptr;
    engine::Color3B m_pressedTint = PRESSED_TINT;
    // Set by the first touch that begins on the terms button; never cleared.
    bool m_bTermsPressed = false;
    CallBack m_callBack;
    engine::Label* m_ptrVersionLabel = nullptr;
    engine::Label* m_ptrLegalLabel = nullptr;
    // Retained until the destructor: releasing it closes the host's web view.
    ZYWebView* m_ptrWebView = nullptr;
};
