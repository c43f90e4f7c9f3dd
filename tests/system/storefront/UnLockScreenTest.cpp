/*
 * Drives the info screen through its touch handlers on the simulated host and checks its layout,
 * its version line, the page each touch opens, the button tints, the ways to close it and the life
 * of its web view. The fixture writes the pictures and makeScreen() builds the screen from them,
 * so a test that changes the scale, a picture or the host's version answer does so before that
 * call. Outcomes are read from what the fixture records: the screen's reports, the host's calls,
 * the sounds started and the log lines. Parameterised suites cover the scales, the version texts
 * and the pairs of touch-down and touch-up places.
 */
#include "StorefrontTestSupport.h"
#include "host/ZYWebView.h"
#include "storefront/InfoLinks.h"

#include <gmock/gmock.h>

namespace {

using storefronttest::Finger;
using storefronttest::kInfoPanel;
using storefronttest::middleOf;
using storefronttest::tap;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class UnLockScreenTest : public storefronttest::StorefrontTest {
protected:
    // The base SetUp goes first: it creates the scratch directory that the pictures are written
    // into and puts it on the search path.
    void SetUp() override {
        StorefrontTest::SetUp();
        writeInfoPictures();
    }

    // Made as the menu makes it: call-back, added, initialised.
    UnLockScreen* makeScreen() {
        UnLockScreen* screen = UnLockScreen::create();
        screen->registerCallBack([this](const std::string& report) { reports_.push_back(report); });
        scene_->addChild(screen);
        EXPECT_TRUE(screen->init());
        return screen;
    }

    // The addresses the host's web view was asked to show, in order.
    [[nodiscard]] std::vector<std::string> openedPages() const {
        std::vector<std::string> pages;
        for (const SimHostCall& call : host_.calls()) {
            // A call without arguments is left out, while an argument that is not text still adds
            // an empty entry, so it shows up as a mismatch in the expected list.
            if (call.method == "updateURL" && !call.args.empty()) {
                pages.push_back(call.args[0].textOr(""));
            } else if (call.method == "updateMoreTolvaryURL") {
                // This call gets a fixed marker instead of an address, so one ordered list can
                // hold both kinds of opening.
                pages.emplace_back("more apps");
            }
        }
        return pages;
    }

    // What the screen told its call-back, in order; a request to close arrives as
    // "removeCreditScreen".
    std::vector<std::string> reports_;
};

// --- layout ----------------------------------------------------------------------

struct ScaleCase {
    // Pixels per point: the 840 pixel wide panel is 840 points wide at 1 and 420 at 2.
    float scale;
};

class InfoLayoutTest : public UnLockScreenTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(InfoLayoutTest, ButtonsAndLinesSitOnThePanelInDesignPointsOverTheScale) {
    const float s = GetParam().scale;
    // Set before the screen is made, because the positions and the font size are worked out while
    // it is built.
    director_->setContentScaleFactor(s);
    UnLockScreen* screen = makeScreen();
    engine::Node* panel = screen->getPanel();
    // The middle of the 852 x 479 point screen, the same at both scales because the screen's size
    // in points does not change.
    EXPECT_EQ(panel->getPosition(), engine::Vec2(426.0f, 239.5f));
    const engine::Vec2 topLeft(0.0f, 1.0f);

    struct Placed {
        engine::Node* node;
        engine::Vec2 anchor;
        engine::Vec2 position;
    };
    // The more apps button is centred across the panel, at x 420 for scale 1 and 210 for scale 2.
    const float panelWidth = static_cast<float>(kInfoPanel.width) / s;
    const Placed placed[] = {
        {screen->getTermsButton(), topLeft, {82.0f / s, 326.0f / s}},
        {screen->getPrivacyButton(), topLeft, {461.0f / s, 326.0f / s}},
        {screen->getMoreAppsButton(), {0.5f, 0.5f}, {panelWidth / 2.0f, 230.0f / s}},
        {screen->getCloseButton(), topLeft, {792.0f / s, 413.0f / s}},
        {screen->getVersionLabel(), topLeft, {90.0f / s, 29.0f / s}},
        {screen->getLegalLabel(), topLeft, {648.0f / s, 29.0f / s}},
    };
    // A fatal check, since the loop below indexes the panel's children by the same i and would run
    // past their end if there were fewer.
    ASSERT_EQ(panel->getChildrenCount(), std::size(placed));
    for (std::size_t i = 0; i < std::size(placed); ++i) {
        ASSERT_NE(placed[i].node, nullptr) << i;
        // Added to the panel in this order.
        EXPECT_EQ(panel->getChildren()[i], placed[i].node) << i;
        EXPECT_EQ(placed[i].node->getAnchorPoint(), placed[i].anchor) << i;
        EXPECT_FLOAT_EQ(placed[i].node->getPositionX(), placed[i].position.x) << i;
        EXPECT_FLOAT_EQ(placed[i].node->getPositionY(), placed[i].position.y) << i;
    }
    // trunc(panel height x 4) / 100, in whole numbers: 460 / s points high.
    const int fontSize = static_cast<int>(static_cast<float>(kInfoPanel.height) / s * 4.0f) / 100;
    EXPECT_FLOAT_EQ(screen->getVersionLabel()->getSystemFontSize(), static_cast<float>(fontSize));
    EXPECT_FLOAT_EQ(screen->getLegalLabel()->getSystemFontSize(), static_cast<float>(fontSize));
    EXPECT_EQ(screen->getVersionLabel()->getSystemFontName(), "fonts/Tolvary Junior Bold V2.ttf");
    EXPECT_EQ(screen->getVersionLabel()->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_EQ(screen->getVersionLabel()->getVerticalAlignment(), engine::TextVAlignment::TOP);
    EXPECT_EQ(screen->getVersionLabel()->getDimensions(), engine::Size::ZERO);
    EXPECT_EQ(screen->getLegalLabel()->getString(), InfoLinks::LEGAL_NOTICE);
}

INSTANTIATE_TEST_SUITE_P(Scales, InfoLayoutTest, ::testing::Values(ScaleCase{1.0f}, ScaleCase{2.0f}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                             // The cast drops any fraction, so scales such as 1 and 1.5 would get
                             // the same name, and test names in a suite must be unique.
                             return "Scale" + std::to_string(static_cast<int>(info.param.scale));
                         });

TEST_F(UnLockScreenTest, APanelSixHundredPointsHighGivesFontSize24) {
    // Replaces the 460 pixel high panel from SetUp before the screen loads it; 600 x 4 / 100 = 24.
    writePicture(UnLockScreen::PANEL_FILE, 840, 600);
    UnLockScreen* screen = makeScreen();
    EXPECT_FLOAT_EQ(screen->getVersionLabel()->getSystemFontSize(), 24.0f);
    EXPECT_FLOAT_EQ(screen->getLegalLabel()->getSystemFontSize(), 24.0f);
}

struct VersionCase {
    const char* name;
    // The Missing and Null cases set a real version here too, so the bare "Version " they expect
    // shows that it was not used.
    std::string hostText;
    bool missing;  // the host has no version method
    bool null;     // it answers a null string
    std::string line;
};

class VersionLineTest : public UnLockScreenTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionLineTest, ShowsExactlyWhatTheHostAnswersAfterTheWordVersion) {
    const VersionCase& c = GetParam();
    host_.settings().versionText = c.hostText;
    if (c.missing) {
        host_.settings().missing.insert("HostHelper.getVersionNumber");
    }
    if (c.null) {
        host_.settings().nullText.insert("HostHelper.getVersionNumber");
    }
    UnLockScreen* screen = makeScreen();
    EXPECT_EQ(screen->getVersionLabel()->getString(), c.line);
    // One call is expected in the Missing case as well: the host records the attempt even though
    // it has no such method.
    EXPECT_EQ(hostCalls("getVersionNumber"), 1u);
    // Read once: later frames and touches never ask again.
    stepFrames(2);
    tap(screen, middleOf(screen->getTermsButton()));
    EXPECT_EQ(hostCalls("getVersionNumber"), 1u);
}

// 10240 characters, to show that a long answer is neither cut nor refused; it serves both as the
// host's answer and in the expected line.
const std::string kLongVersion(10 * 1024, '7');

// FormatLike shows that the host's text is joined on as plain data. Used as a format string, its
// %s and %n would reach for arguments that do not exist.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionLineTest,
    ::testing::Values(VersionCase{"Plain", "2.3.1", false, false, "Version 2.3.1"},
                      VersionCase{"Missing", "2.3.1", true, false, "Version "},
                      VersionCase{"Null", "2.3.1", false, true, "Version "},
                      VersionCase{"Empty", "", false, false, "Version "},
                      VersionCase{"FormatLike", "%s%n \"quoted\" 'x'\n2nd line\\", false, false,
                                  "Version %s%n \"quoted\" 'x'\n2nd line\\"},
                      VersionCase{"TenKilobytes", kLongVersion, false, false, "Version " + kLongVersion}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

// --- links -----------------------------------------------------------------------

enum class Button { Terms, Privacy, MoreApps, Panel };

struct LinkCase {
    const char* name;
    bool termsPressedBefore;  // a touch once began on the terms button
    Button down;
    Button up;
    bool network;
    // The expected openings in order; empty means that nothing opens and the host's web view stays
    // shut.
    std::vector<std::string> pages;
};

class LinkTest : public UnLockScreenTest, public ::testing::WithParamInterface<LinkCase> {
protected:
    static engine::Vec2 spot(UnLockScreen* screen, Button button) {
        switch (button) {
            case Button::Terms:
                return middleOf(screen->getTermsButton());
            case Button::Privacy:
                return middleOf(screen->getPrivacyButton());
            case Button::MoreApps:
                return middleOf(screen->getMoreAppsButton());
            case Button::Panel:
                break;
        }
        // The panel's lower left corner is at (6, 9.5), so this is (94, 390.5) on the panel: above
        // the terms button, whose top is at 326, and far left of the close button, which starts at
        // 792.
        return {100.0f, 400.0f};  // on the panel, on no button
    }
};

TEST_P(LinkTest, ALinkOpensItsConfiguredPageOnlyAsItSays) {
    const LinkCase& c = GetParam();
    UnLockScreen* screen = makeScreen();
    if (c.termsPressedBefore) {
        // Began on terms, ended on the bare panel: opens nothing.
        tap(screen, spot(screen, Button::Terms), spot(screen, Button::Panel));
        // The mark outlives the touch that set it, which is what lets a later touch that began
        // elsewhere open the terms.
        ASSERT_TRUE(screen->isTermsPressed());
        ASSERT_THAT(openedPages(), IsEmpty());
    }
    host_.settings().network = c.network;
    tap(screen, spot(screen, c.down), spot(screen, c.up));
    EXPECT_EQ(openedPages(), c.pages);
    // Holds because each case makes at most one opening and nothing here closes the view again.
    EXPECT_EQ(host_.device().webViewOpen, !c.pages.empty());
    EXPECT_THAT(reports_, IsEmpty());
    // Every link button is white again.
    for (engine::Sprite* button :
         {screen->getTermsButton(), screen->getPrivacyButton(), screen->getMoreAppsButton()}) {
        EXPECT_EQ(button->getColor(), engine::Color3B::WHITE);
    }
}

const std::string kTerms = InfoLinks::TERMS_OF_USE_URL;
const std::string kPrivacy = InfoLinks::PRIVACY_POLICY_URL;

// Terms and privacy need the network, while more apps is asked for even offline. Terms also needs
// an earlier press: privacy to terms opens nothing on a fresh screen but opens the terms once a
// touch has begun there.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkTest,
    ::testing::Values(
        LinkCase{"Terms", false, Button::Terms, Button::Terms, true, {kTerms}},
        LinkCase{"TermsOffline", false, Button::Terms, Button::Terms, false, {}},
        LinkCase{"Privacy", false, Button::Privacy, Button::Privacy, true, {kPrivacy}},
        LinkCase{"PrivacyOffline", false, Button::Privacy, Button::Privacy, false, {}},
        LinkCase{"MoreApps", false, Button::MoreApps, Button::MoreApps, true, {"more apps"}},
        LinkCase{"MoreAppsOffline", false, Button::MoreApps, Button::MoreApps, false, {"more apps"}},
        LinkCase{"PrivacyToTermsNeverPressed", false, Button::Privacy, Button::Terms, true, {}},
        LinkCase{"PrivacyToTermsOncePressed", true, Button::Privacy, Button::Terms, true, {kTerms}},
        // The end decides for privacy and more apps, wherever it began.
        LinkCase{"PanelToPrivacy", false, Button::Panel, Button::Privacy, true, {kPrivacy}},
        LinkCase{"TermsToMoreApps", false, Button::Terms, Button::MoreApps, true, {"more apps"}},
        LinkCase{"TermsToPanel", false, Button::Terms, Button::Panel, true, {}}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(UnLockScreenTest, TheOnlyAddressesAreTheTwoConfiguredHttpsPages) {
    EXPECT_TRUE(InfoLinks::isHttps(InfoLinks::TERMS_OF_USE_URL));
    EXPECT_TRUE(InfoLinks::isHttps(InfoLinks::PRIVACY_POLICY_URL));
    // If the two were equal, the link cases could not tell a swapped pair of buttons from a
    // correct one.
    EXPECT_NE(kTerms, kPrivacy);
    // One case per rule: wrong scheme, no host after the scheme, a script, a space inside, and a
    // local file.
    for (const char* bad :
         {"http://example.org/", "https://", "javascript:alert(1)", "https://a b", "file:///x"}) {
        EXPECT_FALSE(InfoLinks::isHttps(bad)) << bad;
    }
}

TEST_F(UnLockScreenTest, ItsLogLineNamesTheVersionAndThePagesTheButtonsOpen) {
    makeScreen();
    std::vector<std::string> lines;
    for (const std::string& line : logs_) {
        // rfind with position 0 matches only at the start of the line. This test sets no version,
        // so 1.0 is the simulated host's own default.
        if (line.rfind("UnLockScreen::init", 0) == 0 && line.find("Version 1.0") != std::string::npos) {
            lines.push_back(line);
        }
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("terms of use " + kTerms), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("privacy policy " + kPrivacy), std::string::npos) << lines[0];
}

TEST_F(UnLockScreenTest, ButtonsAreTintedWhileTheFingerIsOnThem) {
    UnLockScreen* screen = makeScreen();
    engine::Sprite* terms = screen->getTermsButton();
    engine::Sprite* privacy = screen->getPrivacyButton();
    engine::Sprite* more = screen->getMoreAppsButton();
    Finger finger(middleOf(privacy).x, middleOf(privacy).y);
    screen->onTouchBegan(&finger.touch, nullptr);
    EXPECT_EQ(privacy->getColor(), UnLockScreen::PRESSED_TINT);
    // Terms is never tinted by a finger that moves onto it before it was pressed.
    screen->onTouchMoved(finger.at(middleOf(terms)), nullptr);
    EXPECT_EQ(terms->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(privacy->getColor(), engine::Color3B::WHITE);
    screen->onTouchMoved(finger.at(middleOf(more)), nullptr);
    // Unlike terms, more apps takes the tint from a finger that slides onto it without having
    // pressed it before.
    EXPECT_EQ(more->getColor(), UnLockScreen::PRESSED_TINT);
    screen->onTouchEnded(finger.at(100.0f, 400.0f), nullptr);
    EXPECT_EQ(more->getColor(), engine::Color3B::WHITE);

    // Only moves the shared touch; the handler is called on the next line with the same object.
    finger.at(middleOf(terms));
    screen->onTouchBegan(&finger.touch, nullptr);
    EXPECT_EQ(terms->getColor(), UnLockScreen::PRESSED_TINT);
    screen->onTouchMoved(finger.at(100.0f, 400.0f), nullptr);
    EXPECT_EQ(terms->getColor(), engine::Color3B::WHITE);
    // The same slide that left terms white earlier now tints it, because a touch has since begun
    // on it.
    screen->onTouchMoved(finger.at(middleOf(terms)), nullptr);
    EXPECT_EQ(terms->getColor(), UnLockScreen::PRESSED_TINT);
}

// --- closing ---------------------------------------------------------------------

TEST_F(UnLockScreenTest, TheCloseButtonClosesWithAClickAndATouchOutsideWithout) {
    UnLockScreen* screen = makeScreen();
    // The call-back only records the report and does not remove the screen, so the same screen can
    // be tapped again below.
    tap(screen, middleOf(screen->getCloseButton()));
    EXPECT_THAT(reports_, ElementsAre("removeCreditScreen"));
    EXPECT_THAT(played(), ElementsAre("CLICK.wav"));

    // Began on a link, ended outside the panel: closed, nothing opened.
    tap(screen, middleOf(screen->getTermsButton()), {2.0f, 2.0f});
    EXPECT_THAT(reports_, ElementsAre("removeCreditScreen", "removeCreditScreen"));
    EXPECT_THAT(played(), ElementsAre("CLICK.wav"));
    EXPECT_THAT(openedPages(), IsEmpty());
}

// --- the web view ----------------------------------------------------------------

TEST_F(UnLockScreenTest, OneWebViewServesEveryOpeningAndGoesWithTheScreen) {
    UnLockScreen* screen = makeScreen();
    tap(screen, middleOf(screen->getTermsButton()));
    ZYWebView* webView = screen->getWebView();
    ASSERT_NE(webView, nullptr);
    // Two openings in one frame, then frames: the latest page stays open.
    tap(screen, middleOf(screen->getPrivacyButton()));
    // Gives anything put off to a later frame the chance to run; a delayed close from the first
    // opening would shut the newer page here.
    stepFrames(3);
    tap(screen, middleOf(screen->getMoreAppsButton()));
    stepFrames(3);
    EXPECT_EQ(screen->getWebView(), webView);
    EXPECT_THAT(openedPages(), ElementsAre(kTerms, kPrivacy, "more apps"));
    EXPECT_EQ(hostCalls("removeWebView"), 0u);
    EXPECT_TRUE(host_.device().webViewOpen);
    EXPECT_EQ(host_.device().webViewUrl, SimHost::MORE_APPS_URL);

    // The screen's end releases it, which closes the host's view once.
    screen->removeFromParent();
    // Removing the screen drops the scene's hold on it, and clearing the pool drops references
    // still waiting there. The screen pointer must not be used after this.
    engine::AutoreleasePool::current().clear();
    EXPECT_EQ(hostCalls("removeWebView"), 1u);
    EXPECT_FALSE(host_.device().webViewOpen);
}

TEST_F(UnLockScreenTest, AHostWithoutAWebViewOpensNothing) {
    // The pattern takes away every method of the class, and it is set before the screen is made.
    host_.settings().missing.insert("ZYWebView.*");
    UnLockScreen* screen = makeScreen();
    for (engine::Sprite* button :
         {screen->getTermsButton(), screen->getPrivacyButton(), screen->getMoreAppsButton()}) {
        tap(screen, middleOf(button));
    }
    EXPECT_THAT(openedPages(), IsEmpty());
    EXPECT_FALSE(host_.device().webViewOpen);
    // A link that cannot open leaves the screen up; it does not ask to be closed.
    EXPECT_THAT(reports_, IsEmpty());
}

TEST_F(UnLockScreenTest, WithoutItsPicturesTheScreenIsBuiltAndAnyTouchClosesIt) {
    for (const char* file :
         {UnLockScreen::PANEL_FILE, UnLockScreen::TERMS_BUTTON_FILE, UnLockScreen::CLOSE_BUTTON_FILE}) {
        // SetUp has already written these files, so they are removed before the screen tries to
        // load them.
        std::filesystem::remove(dir_ / file);
    }
    UnLockScreen* screen = makeScreen();
    EXPECT_EQ(screen->getTermsButton(), nullptr);
    // The labels are built even though the panel that normally holds them has no picture.
    ASSERT_NE(screen->getVersionLabel(), nullptr);
    // A fixed point, since there is no terms or close button to aim at. With its picture the panel
    // would cover (300, 200) and the touch would count as inside; without it, the touch counts as
    // outside and closes the screen.
    tap(screen, {300.0f, 200.0f});
    EXPECT_THAT(reports_, ElementsAre("removeCreditScreen"));
    EXPECT_THAT(openedPages(), IsEmpty());
}

}  // namespace
