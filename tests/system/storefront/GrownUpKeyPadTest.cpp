/*
 * Drives the keypad directly in a test scene, without the menu around it, and checks its layout,
 * its random codes, the delayed check of an entry and its touches. A test builds the keypad, types
 * or touches, then steps frames so that the once-a-second tick can judge a full entry; 60 frames
 * make one second. What the keypad decides comes back through its call-back as a short report,
 * gathered in order in reports_ and compared there, next to the host calls and sounds. The right
 * code to type is read from the words on the label, while wrong ones are derived from the code the
 * keypad expects.
 */
#include "StorefrontTestSupport.h"
#include "engine/base/Random.h"
#include "engine/ui/Text.h"

#include <gmock/gmock.h>

#include <set>

namespace {

using storefronttest::Finger;
using storefronttest::kCloseButton;
using storefronttest::kKeyHeight;
using storefronttest::kKeyPanel;
using storefronttest::kKeyWidth;
using storefronttest::kTextBox;
using storefronttest::middleOf;
using storefronttest::readCode;
using storefronttest::tap;
using storefronttest::type;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GrownUpKeyPadTest : public storefronttest::StorefrontTest {
protected:
    void SetUp() override {
        // The base set-up runs first, then the pictures are written, so they are in place when a
        // test makes its keypad; a test that wants one missing removes it before that.
        StorefrontTest::SetUp();
        writeKeyPadPictures();
    }

    // Made as the menu makes it: call-back, added, initialised.
    GrownUpKeyPad* makeKeyPad() {
        GrownUpKeyPad* keyPad = GrownUpKeyPad::create();
        // This takes the only call-back slot, as later registrations are ignored; a test that
        // needs a keypad without one has to build it by hand.
        keyPad->registerCallBack([this](const std::string& report) { reports_.push_back(report); });
        scene_->addChild(keyPad);
        // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and so cannot
        // stand in a function that returns a pointer.
        EXPECT_TRUE(keyPad->init());
        return keyPad;
    }

    // A wrong code for the one the keypad expects: its first digit moved on.
    static std::string wrongCode(const GrownUpKeyPad* keyPad) {
        std::string code = keyPad->getExpectedCode();
        // 3051 becomes 4051, and 8051 becomes 1051. The result keeps a first digit from 1 to 8, so
        // it looks like a code the keypad could have drawn and differs only in value.
        code[0] = code[0] == '8' ? '1' : static_cast<char>(code[0] + 1);
        return code;
    }

    // Reports in order of arrival; nothing clears them within a test, so later expectations list
    // the earlier reports too.
    std::vector<std::string> reports_;
};

// --- layout ----------------------------------------------------------------------

struct RowCase {
    float visibleHeight;
    // Expected free space between two rows of keys: 10 up to a height of 480, and 15 above it.
    float rowGap;
};

class KeyPadLayoutTest : public GrownUpKeyPadTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(KeyPadLayoutTest, KeysSitInFourRowsUnderTheTextBox) {
    const RowCase c = GetParam();
    // Frame and design size are made equal, so nothing is scaled, and they are set before the
    // keypad is made because init places the parts from the visible height.
    director_->setFrameSize({852.0f, c.visibleHeight});
    director_->setDesignResolutionSize(852.0f, c.visibleHeight, engine::ResolutionPolicy::NO_BORDER);
    GrownUpKeyPad* keyPad = makeKeyPad();

    const float pw = kKeyPanel.width;
    const float ph = kKeyPanel.height;
    EXPECT_EQ(keyPad->getPanel()->getPosition(), engine::Vec2(426.0f, c.visibleHeight / 2.0f));
    // Rows hang from half the delete key's width above the panel's middle.
    const float y0 = kKeyWidth / 2.0f + ph / 2.0f;
    // The width left beside three keys is split in three, and the side columns stand half a key
    // plus one gap from the middle. For a panel 480 wide and keys 80 wide, gap is (480 - 240) / 3
    // = 80 and the columns lie at 120, 240 and 360.
    const float gap = (pw - 3.0f * kKeyWidth) / 3.0f;
    const float left = pw / 2.0f - kKeyWidth / 2.0f - gap;
    const float right = pw / 2.0f + kKeyWidth / 2.0f + gap;
    // Distance from one row's middle to the next: keys 50 high would give 60 on a low screen and
    // 65 on a taller one.
    const float step = kKeyHeight + c.rowGap;
    // Key 0, keys 1-9 in rows of three, then the delete key.
    const engine::Vec2 expected[GrownUpKeyPad::KEY_COUNT] = {
        {pw / 2.0f - kKeyWidth / 3.0f - gap / 2.0f, y0 - 3 * step},
        {left, y0},
        {pw / 2.0f, y0},
        {right, y0},
        {left, y0 - step},
        {pw / 2.0f, y0 - step},
        {right, y0 - step},
        {left, y0 - 2 * step},
        {pw / 2.0f, y0 - 2 * step},
        {right, y0 - 2 * step},
        {pw / 2.0f + kKeyWidth / 3.0f + gap / 2.0f, y0 - 3 * step},
    };
    // Index and digit agree for 0 to 9, and index 10 is the delete key.
    for (int i = 0; i < GrownUpKeyPad::KEY_COUNT; ++i) {
        ASSERT_NE(keyPad->getKey(i), nullptr);
        // The expected positions are relative to the panel, so they hold only for its direct
        // children.
        EXPECT_EQ(keyPad->getKey(i)->getParent(), keyPad->getPanel());
        // The thirds in the formulas do not come out exact in floating point, hence a tolerance
        // and not equality.
        EXPECT_NEAR(keyPad->getKey(i)->getPositionX(), expected[i].x, 1e-3) << "key " << i;
        EXPECT_NEAR(keyPad->getKey(i)->getPositionY(), expected[i].y, 1e-3) << "key " << i;
    }

    const float t = kTextBox.height;
    EXPECT_EQ(keyPad->getTextBox()->getPosition(), engine::Vec2(pw / 2.0f, y0 + 1.5f * t));
    EXPECT_EQ(keyPad->getCloseButton()->getPosition(),
              engine::Vec2(pw - kCloseButton.width / 2.0f, ph - kCloseButton.height / 2.0f));
    // A 33-point cursor: font size 33 * 3 / 4 = 24 and label size 16, whole numbers.
    EXPECT_EQ(keyPad->getFontSize(), 24);
    EXPECT_FLOAT_EQ(keyPad->getQuestionLabel()->getSystemFontSize(), 16.0f);
    EXPECT_EQ(keyPad->getQuestionLabel()->getPosition(), engine::Vec2(pw / 2.0f, y0 + 2.0f * t + 12.0f));
    EXPECT_EQ(keyPad->getQuestionLabel()->getDimensions(), engine::Size(pw - 20.0f, 200.0f));
    EXPECT_FLOAT_EQ(keyPad->getEntryText()->getFontSize(), 24.0f);
    EXPECT_EQ(keyPad->getEntryText()->getPosition(), engine::Vec2(pw / 2.0f, y0 + 1.5f * t - 5.0f));
    // This hidden text holds a copy of the entry, and its width tells where the cursor goes.
    EXPECT_FALSE(keyPad->getMeasuringText()->isVisible());
    // The cursor waits in the middle of the empty entry, blinking.
    EXPECT_EQ(keyPad->getCursor()->getPosition(), keyPad->getEntryText()->getPosition());
    EXPECT_EQ(keyPad->getCursor()->getNumberOfRunningActions(), 1u);
}

// 480 and 481 stand on either side of the height at which the row gap changes, so a shifted or
// reversed comparison fails one of them.
INSTANTIATE_TEST_SUITE_P(Screens, KeyPadLayoutTest,
                         ::testing::Values(RowCase{479.0f, 10.0f}, RowCase{480.0f, 10.0f},
                                           RowCase{481.0f, 15.0f}, RowCase{720.0f, 15.0f}),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             // googletest takes only letters, digits and underscores in these
                             // names; without the cast to int, 480 would become "480.000000",
                             // whose dot is not allowed.
                             return "Height" + std::to_string(static_cast<int>(info.param.visibleHeight));
                         });

// --- the code --------------------------------------------------------------------

TEST_F(GrownUpKeyPadTest, CodesHaveFourDigitsWithoutNineNorALeadingZeroAndAreSpelledOut) {
    GrownUpKeyPad* keyPad = makeKeyPad();
    std::set<char> seen;
    // With nine possible digits and four in a code, 2000 draws make it practically certain that
    // each digit turns up for the check after the loop.
    for (int draw = 0; draw < 2000; ++draw) {
        keyPad->setUnlockCode();
        const std::string& code = keyPad->getExpectedCode();
        ASSERT_EQ(code.size(), 4u);
        ASSERT_NE(code[0], '0') << code;
        ASSERT_EQ(code.find('9'), std::string::npos) << code;
        seen.insert(code.begin(), code.end());
        // Ties the two sides together: the words on the label must read back as the very code the
        // check will compare with.
        ASSERT_EQ(readCode(keyPad->getQuestionLabel()->getString()), code);
    }
    // Every other digit turns up.
    EXPECT_EQ(seen, (std::set<char>{'0', '1', '2', '3', '4', '5', '6', '7', '8'}));

    // Word, two spaces, for each digit.
    engine::Random reference = engine::Random::shared();
    keyPad->setUnlockCode();
    (void)reference.nextLong();
    std::string words;
    std::string code;
    while (code.size() < 4) {
        // The remainder is 0 to 8, so a 9 cannot occur, and a zero in first place is dropped and
        // drawn again. The numbers 18, 5, 9, 27, 13 give 0 (dropped), 5, 0, 0, 4: code 5004,
        // spelled "FIVE  ZERO  ZERO  FOUR  " with the two closing spaces.
        const long d = reference.nextLong() % 9;
        if (d == 0 && code.empty()) {
            continue;
        }
        code += static_cast<char>('0' + d);
        words += GrownUpKeyPad::getNumToString(static_cast<int>(d)) + "  ";
    }
    EXPECT_EQ(keyPad->getExpectedCode(), code);
    EXPECT_EQ(keyPad->getQuestionLabel()->getString(), words);
}

TEST_F(GrownUpKeyPadTest, DigitWords) {
    const char* const words[] = {"ZERO", "ONE", "TWO",   "THREE", "FOUR",
                                 "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(GrownUpKeyPad::getNumToString(d), words[d]);
    }
    // Outside 0 to 9 the answer is a single space, not an empty string.
    EXPECT_EQ(GrownUpKeyPad::getNumToString(-1), " ");
    EXPECT_EQ(GrownUpKeyPad::getNumToString(10), " ");
}

// --- entry and check -------------------------------------------------------------

TEST_F(GrownUpKeyPadTest, TheRightCodeOpensAtTheNextTickWithOneActionLog) {
    GrownUpKeyPad* keyPad = makeKeyPad();
    // The tick runs from the making of the keypad, not from the last digit. Typing at frame 30
    // leaves about half a second, so the 31 frames stepped later are enough for the check.
    stepFrames(30);  // half-way to the next tick
    type(keyPad, readCode(keyPad->getQuestionLabel()->getString()));
    EXPECT_EQ(keyPad->getEntryText()->getString(), keyPad->getExpectedCode());
    EXPECT_THAT(reports_, IsEmpty());
    EXPECT_EQ(hostCalls("logActionEvent"), 0u);

    stepFrames(31);  // the tick, within the second
    EXPECT_THAT(reports_, ElementsAre("showCreditScreen"));
    EXPECT_EQ(hostCalls("logActionEvent"), 1u);
    EXPECT_EQ(host_.device().actionEvents, 1);
    // Checked once only.
    stepFrames(180);
    EXPECT_THAT(reports_, ElementsAre("showCreditScreen"));
    EXPECT_EQ(hostCalls("logActionEvent"), 1u);
    EXPECT_EQ(keyPad->getWrongEntries(), 0);
}

TEST_F(GrownUpKeyPadTest, TheCursorFollowsTheEntryAndDeleteDropsTheLastDigit) {
    GrownUpKeyPad* keyPad = makeKeyPad();
    const engine::Vec2 middle = keyPad->getEntryText()->getPosition();
    // Delete on an empty entry does nothing.
    type(keyPad, "x");
    EXPECT_EQ(keyPad->getEnteredCode(), "");
    EXPECT_EQ(keyPad->getCursor()->getPosition(), middle);

    // A zero is typed last on purpose: it must count as a digit like the others in the entry and
    // in the measured width.
    type(keyPad, "30");
    EXPECT_EQ(keyPad->getEntryText()->getString(), "30");
    EXPECT_EQ(keyPad->getMeasuringText()->getString(), "30");
    const float m = keyPad->getMeasuringText()->getContentSize().width;
    ASSERT_GT(m, 0.0f);
    // The entry is centred, so its right edge lies half its width from the middle, and the cursor
    // stands one unit beyond it. A text 28 wide puts the cursor 15 to the right.
    EXPECT_FLOAT_EQ(keyPad->getCursor()->getPositionX(), middle.x + m / 2.0f + 1.0f);
    EXPECT_FLOAT_EQ(keyPad->getCursor()->getPositionY(), middle.y);

    type(keyPad, "x");
    EXPECT_EQ(keyPad->getEntryText()->getString(), "3");
    type(keyPad, "x");
    EXPECT_EQ(keyPad->getEntryText()->getString(), "");
    EXPECT_EQ(keyPad->getCursor()->getPosition(), middle);
    // Two ticks pass over an empty entry: only four digits are judged, so nothing is reported and
    // no wrong entry is counted.
    stepFrames(120);
    EXPECT_THAT(reports_, IsEmpty());
    EXPECT_EQ(keyPad->getWrongEntries(), 0);
}

TEST_F(GrownUpKeyPadTest, AWrongFourthDigitCannotBeDeletedAndANewCodeIsDrawn) {
    GrownUpKeyPad* keyPad = makeKeyPad();
    const std::string wrong = wrongCode(keyPad);
    const std::string first = keyPad->getExpectedCode();
    // Once four digits stand, the entry is locked until the tick: neither the delete key, typed as
    // 'x', nor a fifth digit changes it.
    type(keyPad, wrong + "x5");
    EXPECT_EQ(keyPad->getEnteredCode(), wrong);

    stepFrames(60);
    EXPECT_THAT(reports_, IsEmpty());
    // The tick does three things on a first wrong code: it counts it, empties the entry and draws
    // a new code. Neither the call-back nor the host hears of it.
    EXPECT_EQ(keyPad->getWrongEntries(), 1);
    EXPECT_EQ(keyPad->getEnteredCode(), "");
    EXPECT_EQ(keyPad->getEntryText()->getString(), "");
    EXPECT_NE(keyPad->getExpectedCode(), first);
    EXPECT_EQ(hostCalls("logActionEvent"), 0u);
    // Typing goes on with the new code.
    type(keyPad, readCode(keyPad->getQuestionLabel()->getString()));
    stepFrames(60);
    EXPECT_THAT(reports_, ElementsAre("showCreditScreen"));
}

TEST_F(GrownUpKeyPadTest, TheThirdWrongCodeInARowClosesAndTheCountStartsAgain) {
    GrownUpKeyPad* keyPad = makeKeyPad();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // The wrong code is worked out anew in each round, because the keypad has drawn another
        // one since the last.
        type(keyPad, wrongCode(keyPad));
        stepFrames(60);
        EXPECT_EQ(keyPad->getWrongEntries(), attempt);
    }
    // An opening in between does not reset the count.
    keyPad->setUnlockCode();
    EXPECT_THAT(reports_, IsEmpty());
    type(keyPad, wrongCode(keyPad));
    stepFrames(60);
    EXPECT_THAT(reports_, ElementsAre("removeAuthentication"));
    // Closing sets the count back to zero, so the next opening again allows three tries.
    EXPECT_EQ(keyPad->getWrongEntries(), 0);

    // Two more wrong codes do not close again.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        type(keyPad, wrongCode(keyPad));
        stepFrames(60);
    }
    EXPECT_THAT(reports_, ElementsAre("removeAuthentication"));
    EXPECT_EQ(keyPad->getWrongEntries(), 2);
}

TEST_F(GrownUpKeyPadTest, AClosedKeypadDropsItsPendingCheck) {
    GrownUpKeyPad* keyPad = makeKeyPad();
    type(keyPad, readCode(keyPad->getQuestionLabel()->getString()));
    // Closed before the tick (the back key, say): the info screen must not open.
    keyPad->setVisible(false);
    stepFrames(120);
    EXPECT_THAT(reports_, IsEmpty());
    EXPECT_EQ(hostCalls("logActionEvent"), 0u);

    // A wrong code typed and closed away is not counted, and reopening within
    // the second leaves nothing pending for the new, empty entry.
    keyPad->setVisible(true);
    keyPad->setUnlockCode();
    type(keyPad, wrongCode(keyPad));
    // Makes sure that all four digits were taken after the reopening; with a shorter entry, the
    // zero count below would prove nothing.
    ASSERT_EQ(keyPad->getEnteredCode().size(), 4u);
    keyPad->setVisible(false);
    // A new code is drawn while the keypad is still hidden, and this also empties the entry, so
    // the ticks after the reopening find nothing to judge.
    keyPad->setUnlockCode();
    keyPad->setVisible(true);
    stepFrames(120);
    EXPECT_EQ(keyPad->getWrongEntries(), 0);
    EXPECT_THAT(reports_, IsEmpty());
}

// --- touches ---------------------------------------------------------------------

TEST_F(GrownUpKeyPadTest, KeysAndTheCloseButtonAreTintedWhileTheFingerIsOnThem) {
    GrownUpKeyPad* keyPad = makeKeyPad();
    engine::Sprite* five = keyPad->getKey(5);
    engine::Sprite* six = keyPad->getKey(6);
    engine::Sprite* close = keyPad->getCloseButton();
    Finger finger(middleOf(five).x, middleOf(five).y);
    EXPECT_TRUE(keyPad->onTouchBegan(&finger.touch, nullptr));
    EXPECT_EQ(five->getColor(), GrownUpKeyPad::PRESSED_TINT);
    keyPad->onTouchMoved(finger.at(middleOf(six)), nullptr);
    // A single finger tints one key at a time: leaving a key gives it back its white before or as
    // the next is tinted.
    EXPECT_EQ(five->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(six->getColor(), GrownUpKeyPad::PRESSED_TINT);
    keyPad->onTouchMoved(finger.at(middleOf(close)), nullptr);
    EXPECT_EQ(six->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(close->getColor(), GrownUpKeyPad::PRESSED_TINT);
    keyPad->onTouchMoved(finger.at(middleOf(six)), nullptr);
    EXPECT_EQ(close->getColor(), engine::Color3B::WHITE);
    // The key under the end types, and turns white.
    keyPad->onTouchEnded(finger.at(middleOf(six)), nullptr);
    // The finger began on 5 and crossed 6 and the close button, yet only one digit is entered, and
    // passing over the close button reported nothing.
    EXPECT_EQ(keyPad->getEnteredCode(), "6");
    EXPECT_EQ(six->getColor(), engine::Color3B::WHITE);
    EXPECT_THAT(reports_, IsEmpty());
}

TEST_F(GrownUpKeyPadTest, TheCloseButtonClosesWithAClickAndATouchEndingOutsideClosesSilently) {
    GrownUpKeyPad* keyPad = makeKeyPad();
    engine::Sprite* close = keyPad->getCloseButton();
    Finger finger(middleOf(close).x, middleOf(close).y);
    keyPad->onTouchBegan(&finger.touch, nullptr);
    keyPad->onTouchEnded(&finger.touch, nullptr);
    EXPECT_THAT(reports_, ElementsAre("removeAuthentication"));
    EXPECT_THAT(played(), ElementsAre("CLICK.wav"));
    EXPECT_EQ(close->getColor(), engine::Color3B::WHITE);

    // Began on a key, ended outside the panel: closed, and nothing typed.
    tap(keyPad, middleOf(keyPad->getKey(3)), {5.0f, 5.0f});
    EXPECT_THAT(reports_, ElementsAre("removeAuthentication", "removeAuthentication"));
    EXPECT_EQ(keyPad->getEnteredCode(), "");
    EXPECT_THAT(played(), ElementsAre("CLICK.wav"));
}

TEST_F(GrownUpKeyPadTest, OnlyTheFirstCallBackIsKept) {
    GrownUpKeyPad* keyPad = makeKeyPad();
    std::vector<std::string> other;
    keyPad->registerCallBack([&other](const std::string& report) { other.push_back(report); });
    // One touch outside the panel causes exactly one report, enough to tell which of the two
    // call-backs is in use.
    tap(keyPad, {5.0f, 5.0f});
    EXPECT_THAT(reports_, ElementsAre("removeAuthentication"));
    EXPECT_THAT(other, IsEmpty());
}

TEST_F(GrownUpKeyPadTest, WithoutItsPicturesTheKeypadIsBuiltAndAnyTouchClosesIt) {
    // The files go before the keypad is created, so that init meets the gaps: no panel, no key 4
    // and no cursor.
    std::filesystem::remove(dir_ / GrownUpKeyPad::PANEL_FILE);
    std::filesystem::remove(dir_ / "key_4.png");
    std::filesystem::remove(dir_ / GrownUpKeyPad::CURSOR_FILE);
    // Built by hand and not with makeKeyPad, which would register a call-back at once.
    GrownUpKeyPad* keyPad = GrownUpKeyPad::create();
    scene_->addChild(keyPad);
    // Without a call-back nothing is reported, and nothing breaks.
    ASSERT_TRUE(keyPad->init());
    // A key without its picture is left null and the rest keep their index, so code that walks the
    // keys has to allow for null.
    EXPECT_EQ(keyPad->getKey(4), nullptr);
    tap(keyPad, {400.0f, 200.0f});

    keyPad->registerCallBack([this](const std::string& report) { reports_.push_back(report); });
    EXPECT_EQ(keyPad->getExpectedCode().size(), 4u);
    // This point would lie on the panel if there were one; without it, a touch here closes just
    // like the one in the corner, hence two reports. The first tap, made before a call-back was
    // registered, is not delivered later.
    tap(keyPad, {400.0f, 200.0f});
    tap(keyPad, {5.0f, 5.0f});
    // Two seconds of ticks with the cursor missing and the entry empty must add no report.
    stepFrames(120);
    EXPECT_THAT(reports_, ElementsAre("removeAuthentication", "removeAuthentication"));
}

}  // namespace
