#pragma once
// The parental gate in front of the info screen: a four-digit number written
// out in words, and an on-screen keypad to type it. Reading the words is the
// test a small child cannot pass. A right entry reports "showCreditScreen";
// a wrong one draws a new number, and the third wrong entry in a row reports
// "removeAuthentication", which closes the gate. The close button and a touch
// that ends outside the panel close it too.
//
// A layer owned by the menu layer, which registers the call-back, adds it,
// runs `init`, and feeds it touches while it is visible; it registers no
// listener of its own. Every picture is a child of the panel. A missing
// picture leaves that element out: a missing key can never be typed, and a
// missing panel leaves nothing to touch inside, so any touch closes the gate.

#include "engine/base/Color.h"
#include "engine/core/Layer.h"

#include <array>
#include <functional>
#include <string>

namespace engine {
class Event;
class Label;
class Node;
class Sprite;
class Text;
class Touch;
}  // namespace engine

class GrownUpKeyPad : public engine::Layer {
public:
    using CallBack = std::function<void(const std::string& command)>;

    static constexpr int KEY_COUNT = 11;
    // The last key deletes one digit; keys 0-9 type their index.
    static constexpr int DELETE_KEY = 10;
    static constexpr std::size_t CODE_LENGTH = 4;
    // Wrong codes in a row that close the gate.
    static constexpr int WRONG_ENTRIES_TO_CLOSE = 3;
    // Digits are drawn as a draw mod this, so 9 never appears.
    static constexpr long DIGIT_MODULUS = 9;
    static constexpr float CHECK_INTERVAL = 1.0f;
    static constexpr engine::Color3B PRESSED_TINT{123, 138, 143};
    // Points between the rows of keys on small screens (visible height up to
    // SMALL_SCREEN_HEIGHT) and on larger ones.
    static constexpr float SMALL_SCREEN_HEIGHT = 480.0f;
    static constexpr float ROW_GAP_SMALL = 10.0f;
    static constexpr float ROW_GAP_LARGE = 15.0f;
    static constexpr float CURSOR_BLINK_SECONDS = 2.0f;
    static constexpr int CURSOR_BLINKS = 5;

    static constexpr const char* PANEL_FILE = "bg.png";
    static constexpr const char* TEXT_BOX_FILE = "textbox.png";
    static constexpr const char* CURSOR_FILE = "cursor.png";
    static constexpr const char* CLOSE_BUTTON_FILE = "storefront_info_manage_closeButton.png";
    // Keys 0-9 are "key_<index>.png".
    static constexpr const char* KEY_FILE_FORMAT = "key_%d.png";
    static constexpr const char* DELETE_KEY_FILE = "key_back.png";
    static constexpr const char* FONT_FILE = "fonts/Tolvary Junior Bold V2.ttf";
    static constexpr const char* CLICK_SOUND = "CLICK.wav";

    static constexpr const char* REPORT_RIGHT_CODE = "showCreditScreen";
    static constexpr const char* REPORT_CLOSE = "removeAuthentication";

    // Not initialised: the owner registers its call-back and adds the keypad
    // before running `init`. Autoreleased.
    [[nodiscard]] static GrownUpKeyPad* create();

    // Keeps the first call-back only.
    void registerCallBack(CallBack callBack);

    // Builds the panel, its keys and labels, starts the 1-s check timer and
    // draws the first code. Answers false only when the layer itself fails.
    bool init() override;

    // An empty entry and a new code; run on every opening.
    void setUnlockCode();
    // "ZERO" to "NINE"; " " for anything else.
    [[nodiscard]] static std::string getNumToString(int digit);

    // Began always answers true.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The 1-s tick: counts the pending check down and runs it when it is due.
    void updateTimer(float dt);
    void checkForRightCode();

    [[nodiscard]] const std::string& getExpectedCode() const { return m_strExpectedCode; }
    [[nodiscard]] const std::string& getEnteredCode() const { return m_strEnteredCode; }
    [[nodiscard]] int getWrongEntries() const { return m_nWrongEntries; }
    [[nodiscard]] int getFontSize() const { return m_nFontSize; }
    [[nodiscard]] engine::Node* getPanel() const { return m_ptrPanel; }
    [[nodiscard]] engine::Sprite* getTextBox() const { return m_ptrTextBox; }
    [[nodiscard]] engine::Sprite* getCursor() const { return m_ptrCursor; }
    [[nodiscard]] engine::Sprite* getCloseButton() const { return m_ptrCloseButton; }
    // 0-10; null outside, or when the key's picture is missing.
    [[nodiscard]] engine::Sprite* getKey(int index) const;
    [[nodiscard]] engine::Label* getQuestionLabel() const { return m_ptrQuestionLabel; }
    [[nodiscard]] engine::Text* getEntryText() const { return m_ptrEntryText; }
    [[nodiscard]] engine::Text* getMeasuringText() const { return m_ptrMeasuringText; }

protected:
    GrownUpKeyPad() = default;
    ~GrownUpKeyPad() override = default;

private:
    void report(const char* command) const;
    void placeKeys(const engine::Size& panel, float firstRowY);
    // The entry shown in both texts, and the cursor just right of it.
    void showEntry();
    [[nodiscard]] bool insidePanel(const engine::Touch* touch) const;
    // The touch in the panel's space, against `sprite`'s box; false for null.
    [[nodiscard]] bool onSprite(const engine::Touch* touch, const engine::Sprite* sprite) const;
    [[nodiscard]] float panelWidth() const;

    // Every element below is a child of the panel. A plain node stands in for
    // a missing panel picture, so the layout has a parent of no size.
    engine::Node* m_ptrPanel = nullptr;
    engine::Sprite* m_ptrTextBox = nullptr;
    engine::Sprite* m_ptrCursor = nullptr;
    engine::Sprite* m_ptrCloseButton = nullptr;
    std::array<engine::Sprite*, KEY_COUNT> m_ptrKeys{};
    std::string m_strExpectedCode;
    std::string m_strEnteredCode;
    engine::Label* m_ptrQuestionLabel = nullptr;
    engine::Text* m_ptrMeasuringText = nullptr;
    engine::Text* m_ptrEntryText = nullptr;
    int m_nFontSize = 0;
    int m_nWrongEntries = 0;
    // Seconds until the entry is checked; exactly 0 after a tick means due.
    float m_fCheckCountdown = 0.0f;
    engine::Color3B m_pressedTint = PRESSED_TINT;
    CallBack m_callBack;
};
