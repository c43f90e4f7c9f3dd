#pragma once
// The interactive part of the home screen: it places and animates the header
// logo, the info button, the cover-flow picture and the play button, and turns
// touches on them into commands for the controller ("StartActivity",
// "AuthenticateScreen", "RemovePopupScreen"), sent as texts to
// `ActivityController::doActionMainMenu`.
//
// It also owns the grown-up area: the keypad gate (z-order 50, tag 10) and
// the info screen behind it (z-order 60, tag 11) are its children, hidden
// until the info button opens the gate, with the dim overlay behind them.
// While either is visible every touch goes to it instead of the menu. Both
// report back through `doActionUnlockScreen`.
//
// It registers no touch listener: the home screen calls the handlers.

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"
#include "engine/core/Layer.h"

#include <functional>
#include <string>

class AudioPlayer;
class GrownUpKeyPad;
class UnLockScreen;

namespace engine {
class DrawNode;
class Event;
class Sprite;
class Touch;
}  // namespace engine

class MenuLayer : public engine::Layer {
public:
    static constexpr int KEYPAD_Z_ORDER = 50;
    static constexpr int KEYPAD_TAG = 10;
    static constexpr int INFO_SCREEN_Z_ORDER = 60;
    static constexpr int INFO_SCREEN_TAG = 11;
    static constexpr engine::Color3B PRESSED_TINT{123, 138, 143};

    static constexpr float COVER_START_SCALE = 0.2f;
    static constexpr float COVER_ZOOM_SECONDS = 0.2f;
    static constexpr float FADE_IN_SECONDS = 0.8f;
    // The cover's centre, once zoomed, as a share of the visible height.
    static constexpr float COVER_CENTRE_SHARE = 0.54125f;
    // The logo's top-left and the info button's top-right corners, from the
    // top corners of the layer.
    static constexpr float HEADER_INSET_X = 40.0f;
    static constexpr float HEADER_INSET_Y = 30.0f;
    // Design points between the play button and half the cover's height.
    static constexpr float PLAY_BUTTON_LIFT = 50.0f;

    static constexpr const char* DING_SOUND = "Ding1.wav";
    static constexpr const char* CMD_START_ACTIVITY = "StartActivity";
    static constexpr const char* CMD_AUTHENTICATE = "AuthenticateScreen";
    static constexpr const char* CMD_REMOVE_POPUP = "RemovePopupScreen";
    static constexpr const char* UNLOCK_SHOW_CREDITS = "showCreditScreen";
    static constexpr const char* UNLOCK_REMOVE_AUTHENTICATION = "removeAuthentication";
    static constexpr const char* UNLOCK_REMOVE_CREDITS = "removeCreditScreen";

    // Picture names in this order: play button, header logo, info button,
    // cover-flow picture. Construction, then `init`; null if `init` fails. A
    // missing picture leaves that button out (nothing drawn, never touched).
    [[nodiscard]] static MenuLayer* create(const std::string& playButton, const std::string& headerLogo,
                                           const std::string& infoButton, const std::string& coverFlow);

    // Where commands go. Empty (the default): to the controller's
    // `doActionMainMenu`. Tests of the menu alone install a sink to see the
    // commands without a controller; pass an empty function to restore.
    static void setCommandSink(std::function<void(const std::string&)> sink);

    bool init() override;

    // Began always answers true.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The call-back of the keypad and the info screen.
    void doActionUnlockScreen(const std::string& command);

    // The entrance: cover zoom, logo and play button fade-ins, then the home
    // music.
    void resumeAllActions();
    void mnuMainZoomOut();
    void mnuIconsFadeIn();
    void mnuPlayFadeIn();

    [[nodiscard]] engine::Sprite* getPlayButton() const { return m_ptrPlayButton; }
    [[nodiscard]] engine::Sprite* getHeaderLogo() const { return m_ptrHeaderLogo; }
    [[nodiscard]] engine::Sprite* getInfoButton() const { return m_ptrInfoButton; }
    [[nodiscard]] engine::Sprite* getCoverFlow() const { return m_ptrCoverFlow; }
    [[nodiscard]] engine::DrawNode* getDimOverlay() const { return m_ptrDimOverlay; }
    [[nodiscard]] GrownUpKeyPad* getKeyPad() const { return m_ptrKeyPad; }
    [[nodiscard]] UnLockScreen* getUnLockScreen() const { return m_ptrUnLockScreen; }
    [[nodiscard]] const engine::Vec2& getCoverHomePosition() const { return m_coverHomePosition; }
    [[nodiscard]] bool isPlayPressed() const { return m_bPlayPressed; }
    [[nodiscard]] bool isInfoPressed() const { return m_bInfoPressed; }

protected:
    MenuLayer(const std::string& playButton, const std::string& headerLogo, const std::string& infoButton,
              const std::string& coverFlow);
    ~MenuLayer() override;

private:
    // The keypad, or else the info screen, when it is visible: touches then
    // go to it. Null otherwise.
    [[nodiscard]] engine::Layer* visiblePopUp() const;
    void openKeyPad();
    void closePopUps();
    void sendCommand(const char* command);
    void startEpisode();

    engine::Sprite* m_ptrHeaderLogo = nullptr;
    engine::Sprite* m_ptrCoverFlow = nullptr;
    engine::Sprite* m_ptrInfoButton = nullptr;
    engine::Sprite* m_ptrPlayButton = nullptr;
    engine::Color3B m_pressedTint = PRESSED_TINT;
    engine::Vec2 m_coverHomePosition;
    // Children; they live as long as the layer.
    GrownUpKeyPad* m_ptrKeyPad = nullptr;
    UnLockScreen* m_ptrUnLockScreen = nullptr;
    engine::DrawNode* m_ptrDimOverlay = nullptr;
    bool m_bPlayPressed = false;
    bool m_bInfoPressed = false;
    // Owned; the music is stopped through it when the episode starts.
    AudioPlayer* m_ptrAudioPlayer = nullptr;
};
