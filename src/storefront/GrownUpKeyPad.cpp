/*
 * Builds a keypad panel that spells a random code in words, takes the typed digits and reports the
 * outcome as a command string through one registered callback. A touch that ends on a key edits
 * m_strEnteredCode, and showEntry copies that to the text nodes and the cursor. A full entry arms
 * a countdown, which the scheduled updateTimer runs down before it calls checkForRightCode. A
 * wrong entry brings a new code from setUnlockCode, and enough of them ask for the keypad to be
 * closed. Hiding the keypad is left to the receiver of the command.
 */
#include "storefront/GrownUpKeyPad.h"

#include "activity/AudioPlayer.h"
#include "engine/action/Blink.h"
#include "engine/action/RepeatForever.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/ui/Text.h"
#include "host/HostHelperBridge.h"

#include <cstdio>

namespace {

// Sprite::create logs a missing picture itself.
engine::Sprite* addPicture(engine::Node* parent, const char* file) {
    // Answers null for a missing picture, so members filled from here must be tested before use.
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (sprite != nullptr) {
        parent->addChild(sprite);
    }
    return sprite;
}

// A missing node counts as an empty size, which keeps the layout sums going: without the text box
// picture its height adds nothing and the question moves down towards the keys.
engine::Size sizeOf(const engine::Node* node) {
    return node != nullptr ? node->getContentSize() : engine::Size();
}

void setColour(engine::Sprite* sprite, const engine::Color3B& colour) {
    if (sprite != nullptr) {
        sprite->setColor(colour);
    }
}

engine::Text* addEntryField(engine::Node* panel, float fontSize, const engine::Vec2& position) {
    engine::Text* text = engine::Text::create("", GrownUpKeyPad::FONT_FILE, fontSize);
    text->setPosition(position);
    text->setColor(engine::Color3B::BLACK);
    panel->addChild(text);
    return text;
}

}  // namespace

// No init call is made here, and setUnlockCode refuses to work until init has run.
GrownUpKeyPad* GrownUpKeyPad::create() {
    auto* keyPad = new GrownUpKeyPad();
    keyPad->autorelease();
    return keyPad;
}

// The first callback stays for good and later ones are ignored. An empty one does not take the
// place.
void GrownUpKeyPad::registerCallBack(CallBack callBack) {
    if (!m_callBack) {
        m_callBack = std::move(callBack);
    }
}

void GrownUpKeyPad::report(const char* command) const {
    if (m_callBack) {
        m_callBack(command);
    }
}

// --- building ----------------------------------------------------------------

bool GrownUpKeyPad::init() {
    if (!Layer::init()) {
        return false;
    }
    m_nWrongEntries = 0;
    m_fCheckCountdown = 0.0f;
    m_pressedTint = PRESSED_TINT;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    // Measured only: the rows of keys hang from half its width.
    const engine::Sprite* deleteKey = engine::Sprite::create(DELETE_KEY_FILE);
    // Used as a height offset although it comes from a width: with a delete key 100 wide and a
    // panel 600 high, the top row of keys stands at 50 + 300 = 350.
    const float kb = sizeOf(deleteKey).width / 2.0f;

    m_ptrPanel = engine::Sprite::create(PANEL_FILE);
    if (m_ptrPanel == nullptr) {
        engine::log(
            "GrownUpKeyPad::init: no panel picture; the keypad shows nothing and any touch closes it");
        // An empty node keeps the addChild and setPosition calls below valid.
        m_ptrPanel = engine::Node::create();
    }
    m_ptrPanel->setPosition(visible.width / 2.0f, visible.height / 2.0f);
    addChild(m_ptrPanel);
    const engine::Size panel = m_ptrPanel->getContentSize();
    const float firstRowY = kb + panel.height / 2.0f;

    m_ptrTextBox = addPicture(m_ptrPanel, TEXT_BOX_FILE);
    const float t = sizeOf(m_ptrTextBox).height;
    const float textBoxY = firstRowY + 1.5f * t;
    if (m_ptrTextBox != nullptr) {
        m_ptrTextBox->setPosition(panel.width / 2.0f, textBoxY);
    }

    m_ptrCloseButton = addPicture(m_ptrPanel, CLOSE_BUTTON_FILE);
    if (m_ptrCloseButton != nullptr) {
        const engine::Size c = m_ptrCloseButton->getContentSize();
        m_ptrCloseButton->setPosition(panel.width - c.width / 2.0f, panel.height - c.height / 2.0f);
    }

    m_ptrCursor = addPicture(m_ptrPanel, CURSOR_FILE);
    if (m_ptrCursor != nullptr) {
        m_ptrCursor->runAction(
            engine::RepeatForever::create(engine::Blink::create(CURSOR_BLINK_SECONDS, CURSOR_BLINKS)));
    }
    const int cursorHeight = static_cast<int>(sizeOf(m_ptrCursor).height);
    // Multiplied before dividing, as these are integers: a cursor 50 high gives 150 / 4 = 37 for
    // the entry and 25 for the question.
    m_nFontSize = cursorHeight * 3 / 4;
    const int questionSize = cursorHeight / 2;

    m_ptrQuestionLabel = engine::Label::createWithSystemFont(
        "", FONT_FILE, static_cast<float>(questionSize), engine::Size(panel.width - 20.0f, 200.0f),
        engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    m_ptrQuestionLabel->setPosition(panel.width / 2.0f,
                                    firstRowY + 2.0f * t + static_cast<float>(m_nFontSize / 2));
    m_ptrQuestionLabel->setColor(engine::Color3B::BLACK);
    m_ptrPanel->addChild(m_ptrQuestionLabel);

    const engine::Vec2 entryPosition(panel.width / 2.0f, textBoxY - 5.0f);
    // The hidden field must share the font, size and string of the visible one, because showEntry
    // places the cursor by its width.
    m_ptrMeasuringText = addEntryField(m_ptrPanel, static_cast<float>(m_nFontSize), entryPosition);
    m_ptrMeasuringText->setVisible(false);
    m_ptrEntryText = addEntryField(m_ptrPanel, static_cast<float>(m_nFontSize), entryPosition);

    if (m_ptrCursor != nullptr) {
        m_ptrCursor->setPosition(m_ptrEntryText->getContentSize().width, textBoxY);
    }

    schedule(engine::schedule_selector(&GrownUpKeyPad::updateTimer), CHECK_INTERVAL);

    placeKeys(panel, firstRowY);
    // Comes last because it writes to the text nodes, whitens the keys and centres the cursor, all
    // made above.
    setUnlockCode();
    return true;
}

void GrownUpKeyPad::placeKeys(const engine::Size& panel, float firstRowY) {
    const float rowGap = engine::Director::getInstance()->getVisibleSize().height <= SMALL_SCREEN_HEIGHT
                             ? ROW_GAP_SMALL
                             : ROW_GAP_LARGE;
    for (int i = 0; i < KEY_COUNT; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, KEY_FILE_FORMAT, i);
        engine::Sprite* key = addPicture(m_ptrPanel, i == DELETE_KEY ? DELETE_KEY_FILE : file);
        m_ptrKeys[static_cast<std::size_t>(i)] = key;
        // The slot stays null, so the other keys keep the index that equals their digit.
        if (key == nullptr) {
            continue;
        }
        const engine::Size k = key->getContentSize();
        // With a panel 480 wide and keys 100 wide the gap is 60, which puts the columns at x 130,
        // 240 and 350, and the two bottom keys 63.3 either side of 240.
        const float gap = (panel.width - 3.0f * k.width) / 3.0f;
        const float middle = panel.width / 2.0f;
        const float step = k.height + rowGap;
        if (i == 0 || i == DELETE_KEY) {
            // The bottom row holds two keys, pulled in towards the middle.
            const float offset = k.width / 3.0f + gap / 2.0f;
            key->setPosition(i == 0 ? middle - offset : middle + offset, firstRowY - 3.0f * step);
            continue;
        }
        // Keys 1 to 9 fill three rows from the top: key 7 gives column 6 % 3 = 0 and row 6 / 3 =
        // 2, the left end of the third row.
        const int column = (i - 1) % 3;
        const int row = (i - 1) / 3;
        const float columnOffset = k.width / 2.0f + gap;
        const float x = column == 0 ? middle - columnOffset : column == 1 ? middle : middle + columnOffset;
        key->setPosition(x, firstRowY - static_cast<float>(row) * step);
    }
}

// Null means either an index out of range or a key whose picture was not found.
engine::Sprite* GrownUpKeyPad::getKey(int index) const {
    if (index < 0 || index >= KEY_COUNT) {
        return nullptr;
    }
    return m_ptrKeys[static_cast<std::size_t>(index)];
}

// --- the code ----------------------------------------------------------------

void GrownUpKeyPad::setUnlockCode() {
    // init creates this field after the measuring text and the question label, so testing it alone
    // covers all three.
    if (m_ptrEntryText == nullptr) {
        engine::log("GrownUpKeyPad::setUnlockCode: the keypad is not built yet; run init first");
        return;
    }
    m_strEnteredCode.clear();
    // A check pending for the old entry would judge the new code by an empty one.
    m_fCheckCountdown = 0.0f;
    m_ptrEntryText->setString(m_strEnteredCode);
    m_ptrMeasuringText->setString(m_strEnteredCode);
    if (m_ptrCursor != nullptr) {
        m_ptrCursor->setPosition(panelWidth() / 2.0f, m_ptrEntryText->getPositionY());
    }

    m_strExpectedCode.clear();
    // A touch that ends while the entry is full skips its own whitening in onTouchEnded, so
    // pressed keys are cleared here.
    for (engine::Sprite* key : m_ptrKeys) {
        setColour(key, engine::Color3B::WHITE);
    }

    engine::Random& random = engine::Random::shared();
    // Takes one number from the shared generator, so removing this line shifts the digits that
    // follow.
    engine::log("GrownUpKeyPad::setUnlockCode: draw %ld", random.nextLong());
    std::string question;
    while (m_strExpectedCode.size() < CODE_LENGTH) {
        // The modulus must not exceed 10: a larger remainder would add a character that no key can
        // type, and getNumToString would show it as a blank.
        const long digit = random.nextLong() % DIGIT_MODULUS;
        // A code never starts with zero, though later zeros are kept: draws of 0, 4, 0 begin the
        // code with 40.
        if (digit == 0 && m_strExpectedCode.empty()) {
            continue;
        }
        m_strExpectedCode += static_cast<char>('0' + digit);
        question += getNumToString(static_cast<int>(digit));
        question += "  ";
    }
    m_ptrQuestionLabel->setString(question);
}

std::string GrownUpKeyPad::getNumToString(int digit) {
    static constexpr const char* WORDS[] = {"ZERO", "ONE", "TWO",   "THREE", "FOUR",
                                            "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
    if (digit < 0 || digit > 9) {
        return " ";
    }
    return WORDS[digit];
}

void GrownUpKeyPad::updateTimer(float /*dt*/) {
    // Zero is met once per arming. Armed with 1, the count reaches 0 on the next tick, then runs
    // on through -1 and -2 without matching again, which is also its idle state. The armed value
    // must be a positive whole number, since 0.5 would step straight to -0.5 and the entry would
    // never be checked.
    m_fCheckCountdown -= 1.0f;
    if (m_fCheckCountdown != 0.0f) {
        return;
    }
    // The gate was closed while the check was pending: a right code must not
    // open the info screen behind a closed menu.
    if (!isVisible()) {
        engine::log("GrownUpKeyPad::updateTimer: the keypad closed before its check; entry dropped");
        return;
    }
    checkForRightCode();
}

void GrownUpKeyPad::checkForRightCode() {
    const std::string entry = m_ptrEntryText != nullptr ? m_ptrEntryText->getString() : m_strEnteredCode;
    // A right entry stays in place at full length, so the keys add nothing more until
    // setUnlockCode runs.
    if (entry == m_strExpectedCode) {
        logActionEventJni();
        report(REPORT_RIGHT_CODE);
        return;
    }
    setUnlockCode();
    // The count is cleared by init and on reaching the limit, not by a right code.
    if (++m_nWrongEntries >= WRONG_ENTRIES_TO_CLOSE) {
        m_nWrongEntries = 0;
        report(REPORT_CLOSE);
    }
}

// --- touches -----------------------------------------------------------------

float GrownUpKeyPad::panelWidth() const {
    return m_ptrPanel != nullptr ? m_ptrPanel->getContentSize().width : 0.0f;
}

// The panel's box is in this layer's coordinates, so the touch is converted by the layer. onSprite
// tests children of the panel and converts by the panel instead; mixing the two would shift the
// hit areas.
bool GrownUpKeyPad::insidePanel(const engine::Touch* touch) const {
    return touch != nullptr && m_ptrPanel != nullptr &&
           m_ptrPanel->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch));
}

bool GrownUpKeyPad::onSprite(const engine::Touch* touch, const engine::Sprite* sprite) const {
    return touch != nullptr && sprite != nullptr && m_ptrPanel != nullptr &&
           sprite->getBoundingBox().containsPoint(m_ptrPanel->convertTouchToNodeSpace(touch));
}

// Answers true outside the panel too, because onTouchEnded closes the keypad for such a touch.
bool GrownUpKeyPad::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (onSprite(touch, m_ptrCloseButton)) {
        m_ptrCloseButton->setColor(m_pressedTint);
    }
    if (insidePanel(touch)) {
        for (engine::Sprite* key : m_ptrKeys) {
            if (onSprite(touch, key)) {
                key->setColor(m_pressedTint);
                break;
            }
        }
    }
    return true;
}

void GrownUpKeyPad::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    setColour(m_ptrCloseButton, onSprite(touch, m_ptrCloseButton) ? m_pressedTint : engine::Color3B::WHITE);
    if (insidePanel(touch)) {
        for (engine::Sprite* key : m_ptrKeys) {
            // Keys away from the finger turn white again, so the tint follows it from key to key.
            setColour(key, onSprite(touch, key) ? m_pressedTint : engine::Color3B::WHITE);
        }
    }
}

void GrownUpKeyPad::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    // Only the place where the touch ends counts: pressing 3 and sliding to 5 types 5.
    if (onSprite(touch, m_ptrCloseButton)) {
        m_ptrCloseButton->setColor(engine::Color3B::WHITE);
        report(REPORT_CLOSE);
        AudioPlayer::playSound(CLICK_SOUND);
        // Closed: a key under the same spot must not type into a closed gate.
        return;
    }
    if (!insidePanel(touch)) {
        report(REPORT_CLOSE);
        return;
    }
    for (int i = 0; i < KEY_COUNT; ++i) {
        engine::Sprite* key = m_ptrKeys[static_cast<std::size_t>(i)];
        // A full entry locks every key, delete included, so the text cannot change between arming
        // the check and judging it.
        if (!onSprite(touch, key) || m_strEnteredCode.size() >= CODE_LENGTH) {
            continue;
        }
        if (i == DELETE_KEY) {
            if (!m_strEnteredCode.empty()) {
                m_strEnteredCode.pop_back();
            }
        } else {
            m_strEnteredCode += static_cast<char>('0' + i);
        }
        showEntry();
        // Only a digit can get here with a full entry, as delete acts on shorter ones and never
        // lengthens them.
        if (m_strEnteredCode.size() == CODE_LENGTH) {
            m_fCheckCountdown = CHECK_INTERVAL;
        }
        key->setColor(engine::Color3B::WHITE);
    }
}

void GrownUpKeyPad::showEntry() {
    m_ptrEntryText->setString(m_strEnteredCode);
    m_ptrMeasuringText->setString(m_strEnteredCode);
    if (m_ptrCursor == nullptr) {
        return;
    }
    const float middle = panelWidth() / 2.0f;
    const float y = m_ptrEntryText->getPositionY();
    if (m_strEnteredCode.empty()) {
        m_ptrCursor->setPosition(middle, y);
    } else {
        // The text is centred on the panel, so its right end lies half its width from the middle:
        // in a panel 480 wide, text 60 wide puts the cursor at 240 + 30 + 1 = 271.
        m_ptrCursor->setPosition(middle + m_ptrMeasuringText->getContentSize().width / 2.0f + 1.0f, y);
    }
}
