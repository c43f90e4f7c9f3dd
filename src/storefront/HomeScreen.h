#pragma once
// The storefront: the background picture, five clouds drifting left to
// right, and the menu layer (logo, info button, cover-flow picture, play
// button) on top. No game logic of its own. The controller holds it as a
// child, shows and hides it, hands it touches while home is the current
// screen, replays its entrance animations on every return home and asks it
// for the free space where the banner ad goes.
//
// It registers no touch listener: the controller calls the handlers.
// Its own content size stays zero, so the top of its bounding box (L in the
// cloud placement) is 0; the placement formula depends on that.
//
// One instance for the process: `getInstance()` creates it; the caller that
// keeps it (the controller) owns the creation reference and releases it.

#include "engine/core/Layer.h"

#include <array>
#include <functional>

class Cloud;
class MenuLayer;

namespace engine {
class Event;
class Sprite;
class Touch;
}  // namespace engine

class HomeScreen : public engine::Layer {
public:
    static constexpr int CLOUD_COUNT = 5;
    // Each cloud n (1-5) crosses at n times this, in points per second.
    static constexpr int CLOUD_SPEED_STEP = 5;
    // Frames a cloud that left the screen may wait: a draw mod this.
    static constexpr int CLOUD_WAIT_MODULUS = 101;
    // Where in the height (as a share of L) the cloud band begins.
    static constexpr float CLOUD_BAND_SHARE = 0.45f;

    static constexpr const char* BACKGROUND_FILE = "storefront_background_ipad.png";
    // Filled with the cloud number 1-5.
    static constexpr const char* CLOUD_FILE_FORMAT = "storefront_background_cloud_%d.png";
    static constexpr const char* PLAY_BUTTON_FILE = "storefront_vidletplaybutton~ipad.png";
    static constexpr const char* HEADER_LOGO_FILE = "storefront_header_logo~ipad.png";
    static constexpr const char* INFO_BUTTON_FILE = "storefront_header_info_button_ipad.png";
    static constexpr const char* COVER_FLOW_FILE = "coverflow_KRV_QMTZ@1x.png";

    // Creates the screen on first use (construction runs `init`).
    [[nodiscard]] static HomeScreen* getInstance();
    // True while the singleton exists, without creating it.
    [[nodiscard]] static bool hasInstance();
    // Detaches the singleton from its parent, drops the creation reference
    // when it is still outstanding, and clears the singleton. For a screen
    // that no keeper holds: a keeper (the controller) releases its reference
    // itself when it goes, and that ends the singleton.
    static void deleteInstance();

    // Where `init` takes the seed of the shared random generator from: the
    // director's clock in whole seconds by default. Tests install a fixed
    // source; an empty function restores the default.
    static void setSeedSource(std::function<long()> source);

    bool init() override;
    // Moves the clouds; scheduled every frame from `init`, also while hidden.
    void update(float dt) override;

    // Handed on to the menu layer; began always answers true.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Replays the menu's entrance animations and restarts the home music.
    void resumeAllActions();
    // The free width between the logo and the info button, less 4 % of the
    // visible width, and the free height above the cover-flow picture, less
    // 1 % of the visible height; from unscaled content sizes, not clamped.
    [[nodiscard]] int getBannerWidth() const;
    [[nodiscard]] int getBannerHeight() const;
    // Closes the grown-up pop-up (the back key while it is open).
    void removeGrownUpPopUp();
    // The play button back to white, for a touch that ended while paused.
    void resetPlayButton();

    [[nodiscard]] MenuLayer* getMenuLayer() const { return m_ptrMenuLayer; }
    // 0-4; null outside.
    [[nodiscard]] Cloud* getCloud(int index) const;
    [[nodiscard]] engine::Sprite* getBackground() const { return m_ptrBackground; }

protected:
    HomeScreen();
    ~HomeScreen() override;

private:
    // The y of a cloud of height `h`: 0.45 L + h/2 + (r mod trunc(L - (0.45 L + h)))
    // for a fresh draw r, before the half screen height is added. A modulus of
    // 0 (a cloud under one point high) adds nothing.
    [[nodiscard]] float cloudOffsetY(float height) const;

    MenuLayer* m_ptrMenuLayer = nullptr;
    std::array<Cloud*, CLOUD_COUNT> m_ptrClouds{};
    engine::Sprite* m_ptrBackground = nullptr;
};
