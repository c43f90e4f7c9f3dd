/*
 * Drives one PlayHead inside a small simulated app and checks its layout, slides, glow, marker,
 * scrolling, touches and timer. A test calls launch, which writes the pictures and sounds and then
 * starts the app that builds the bar; after that it moves the bar with bringTo, taps window points
 * and lets simulated time pass through the harness. What the bar does is read back from three
 * places: actions_ is filled by the static action sink, sounds come from the harness trace, and
 * messages come from the log capture. bringTo empties the first two, so a test that goes through
 * it sees only what happens afterwards.
 */
#include "engine/app/ApplicationDelegate.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/event/Touch.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "playhead/PlayHead.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using Mode = PlayHead::PlayHeadDisplayMode;

// Tolerance in points for computed positions. Several scroll offsets are compared with a looser
// 0.05 instead.
constexpr float EPS = 0.01f;

// The window is 1280 x 720 pixels, so the bar's pictures are loaded at a
// content scale of 1024 / 1280 = 0.8: a picture of P pixels is P / 0.8
// points. The bar picture, 800 x 288 pixels, is then 1000 x 360 points and
// stretched by 1.28 to the window's width.
constexpr float W = 1280.0f;
// The bar is anchored at its top left corner, so a bar position of y = H puts its top edge on the
// window's top edge. Larger values push it up out of view.
constexpr float H = 720.0f;
constexpr float BW = 1000.0f;
constexpr float BH = 360.0f;
// The thumbnail picture is 96 x 64 pixels, which gives 120 x 80 points; the marker picture is 8
// pixels wide, which gives 10 points.
constexpr float THUMB_W = 120.0f;
constexpr float MARKER_W = 10.0f;
constexpr float ARROW = 40.0f;

// Stands in for the controller: holds the bar at z-order 100 and hands it
// every touch it hears, as the controller's routing does on an activity
// screen. The list view hears its own touches before this layer does.
class TouchRouter : public engine::Layer {
public:
    // The new layer belongs to the autorelease pool, so the caller has to add it to a parent, here
    // the scene, for it to outlast the frame.
    static TouchRouter* create() {
        auto* layer = new TouchRouter();
        layer->init();
        layer->autorelease();
        return layer;
    }
    // Not owned. It is null until the app sets it, and a test that destroys the bar has to clear
    // it, because both handlers use it for every touch.
    PlayHead* playHead = nullptr;
    // The bar's answer is ignored and the touch is claimed in any case, so that the matching end
    // also comes to this layer and can be passed on.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override {
        if (playHead != nullptr) {
            playHead->onTouchBegan(touch, event);
        }
        return true;
    }
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override {
        if (playHead != nullptr) {
            playHead->onTouchEnded(touch, event);
        }
    }
};

class PlayHeadApp : public engine::ApplicationDelegate {
public:
    // getInstance builds the bar here, which loads its pictures and starts its 1 s timer; the
    // files must therefore exist before the app is launched. A missing bar makes the start fail,
    // which the assertion in launch reports.
    bool applicationDidFinishLaunching() override {
        engine::Scene* scene = engine::Scene::create();
        router = TouchRouter::create();
        router->setTouchEnabled(true);
        scene->addChild(router);
        playHead = PlayHead::getInstance();
        if (playHead == nullptr) {
            return false;
        }
        router->playHead = playHead;
        router->addChild(playHead, 100);
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    TouchRouter* router = nullptr;
    PlayHead* playHead = nullptr;
};

// Chooses which groups of pictures launch writes; a false member leaves those files out of the
// storage directory. The arrows member covers the four arrows and the glow. Sounds are not part of
// the choice.
struct Pictures {
    bool bar = true;
    bool arrows = true;
    bool thumbnails = true;
    bool marker = true;
};

class PlayHeadTest : public ::testing::Test {
protected:
    // The app is not started here, because each test picks its own pictures through launch. The
    // sink is set first, so an action sent while the bar is being built would also be seen in
    // actions_.
    void SetUp() override {
        PlayHead::setActionSink([this](int action) { actions_.push_back(action); });
        harness_.setProcessDeathHook([] { PlayHead::destroyInstance(); });
    }

    // The bar is destroyed while the sink can still write to a live actions_. The sink is static
    // and holds this, so it has to be cleared before the fixture goes.
    void TearDown() override {
        PlayHead::destroyInstance();
        PlayHead::setActionSink({});
    }

    void writePng(const std::string& name, int width, int height) {
        ASSERT_TRUE(FixtureWriter::writePng(harness_.storageDirectory() + "/" + name, width, height));
    }

    // Pixel sizes become points by dividing by 0.8: the arrows are 40 x 40 points, the glow 60 x
    // 60 and the marker 10 x 100. ASSERT macros return from the function they stand in, so this
    // helper and the others that use them return void.
    void launch(Pictures pictures = {}) {
        if (pictures.bar) {
            writePng(PlayHead::BAR_FILE, 800, 288);
        }
        if (pictures.arrows) {
            for (const char* file : {PlayHead::LEFT_ARROW_FILE, PlayHead::RIGHT_ARROW_FILE,
                                     PlayHead::UP_ARROW_FILE, PlayHead::DOWN_ARROW_FILE}) {
                writePng(file, 32, 32);
            }
            writePng(PlayHead::UP_GLOW_FILE, 48, 48);
        }
        if (pictures.thumbnails) {
            for (int i = 0; i < PlayHead::THUMBNAIL_COUNT; ++i) {
                writePng(PlayHead::thumbnailFile(i), 96, 64);
            }
        }
        if (pictures.marker) {
            writePng(PlayHead::MARKER_FILE, 8, 80);
        }
        // The sounds are written whatever the picture choice is, so a launch without pictures
        // differs from a normal one in the pictures alone.
        for (const char* sound : {PlayHead::CLICK_SOUND, PlayHead::UP_SOUND, PlayHead::DOWN_SOUND}) {
            ASSERT_TRUE(FixtureWriter::writeWav(harness_.storageDirectory() + "/" + sound, 0.1));
        }
        ASSERT_TRUE(harness_.launch(app_));
        ph_ = app_.playHead;
        ASSERT_NE(ph_, nullptr);
        harness_.stepFrames(1);
    }

    // Slides last 0.2 s; a few frames more land them for sure.
    void settle() { harness_.runFor(0.3); }

    // Call it with the bar at rest, since slide calls are ignored while the bar moves. The initial
    // mode takes the default branch, makes no call and therefore fits only a bar that has not slid
    // yet. Asking for the mode the bar already has is fine: the call changes nothing and the check
    // still holds.
    void bringTo(Mode mode) {
        switch (mode) {
            case PlayHead::PLAYHEAD_MODE_FULL:
                ph_->Show();
                break;
            case PlayHead::PLAYHEAD_MODE_COMPACT:
                ph_->CompactMode();
                break;
            case PlayHead::PLAYHEAD_MODE_HIDDEN:
                ph_->HiddenMode();
                break;
            default:
                break;
        }
        settle();
        ASSERT_EQ(ph_->getDisplayMode(), mode);
        // Reaching hidden mode sends PLAYHEAD_HIDDEN, and taps from an earlier round leave sounds.
        // Both records are emptied so that the caller can compare complete lists.
        actions_.clear();
        harness_.trace().clearRecords();
    }

    // The window point of a point in the bar's own coordinates.
    Vec2 barToWindow(Vec2 p) const { return ph_->getBarSprite()->convertToWorldSpace(p); }
    // Takes bar coordinates, which the bar's stretch then turns into window pixels: 25 across the
    // bar become 32 in the window, while 25 up or down stay 25.
    void tapBar(Vec2 p) {
        Vec2 w = barToWindow(p);
        harness_.tap(w.x, w.y);
    }
    // The bounding box is in the parent's coordinates, so the result suits tapBar only for direct
    // children of the bar, such as the arrows. A thumbnail lies in the list's inner container and
    // needs its own conversion.
    Vec2 centreOf(const engine::Node* node) const {
        const Rect box = node->getBoundingBox();
        return Vec2(box.origin.x + box.size.width / 2.0f, box.origin.y + box.size.height / 2.0f);
    }

    // Covers the time since the trace was last cleared, in playing order. Records that lack a
    // field or carry another op are left out.
    [[nodiscard]] std::vector<std::string> soundsPlayed() {
        std::vector<std::string> files;
        for (const TraceRecord& record : harness_.trace().recordsOf("sound")) {
            const TraceValue* op = record.field("op");
            const TraceValue* file = record.field("file");
            if (op != nullptr && file != nullptr && op->textOr("") == "play") {
                files.push_back(file->textOr(""));
            }
        }
        return files;
    }

    [[nodiscard]] bool logged(std::string_view text) const { return capture_.contains(text); }

    float markerX() const { return ph_->getMarker()->getPositionX(); }
    // An item's position is its centre, so half the width is taken off: a 120-point item at x =
    // 100 starts at 40. The result is in the inner container's coordinates, the same as markerX,
    // so the two can be compared directly.
    float thumbLeft(int index) const {
        const engine::Widget* item = ph_->getListView()->getItem(index);
        return item->getPositionX() - item->getContentSize().width / 2.0f;
    }
    // It is 0 with the list at its left end and becomes more negative as the list scrolls on, down
    // to minInnerX at the right end.
    float innerX() const { return ph_->getListView()->getInnerContainerPosition().x; }
    float minInnerX() const { return ph_->getListView()->getMinOffsetX(); }

    RunHarness harness_;
    PlayHeadApp app_;
    PlayHead* ph_ = nullptr;
    std::vector<int> actions_;
    testsupport::LogCapture capture_;
    // Refers into capture_, so it has to be declared after it: members are built in the order of
    // declaration.
    std::vector<std::string>& logs_ = capture_.lines;
};

// --- building the bar ---------------------------------------------------------

TEST_F(PlayHeadTest, BarSpansTheWindowAndStartsAtTheOriginInTheInitialMode) {
    launch();
    engine::Sprite* bar = ph_->getBarSprite();
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_INITIAL);
    EXPECT_EQ(ph_->getWinSize(), Size(W, H));
    EXPECT_NEAR(bar->getContentSize().width, BW, EPS);
    EXPECT_NEAR(bar->getContentSize().height, BH, EPS);
    // With the top left corner at the window's origin, the bar hangs from y = 0 down to -360 and
    // is out of sight until something places it.
    EXPECT_EQ(bar->getAnchorPoint(), Vec2(0.0f, 1.0f));
    EXPECT_EQ(bar->getPosition(), Vec2(0.0f, 0.0f));
    // Only the width is fitted to the window, 1280 / 1000 = 1.28. The height keeps its scale of 1.
    EXPECT_NEAR(bar->getScaleX(), W / BW, 1e-4);
    EXPECT_NEAR(bar->getScaleY(), 1.0f, 1e-6);
    EXPECT_FALSE(ph_->isGoHomePending());
    EXPECT_EQ(ph_->getCurrentIndex(), 0);
    EXPECT_TRUE(actions_.empty());
}

// One expected child of the bar, in bar points. Bar coordinates count up from the bottom edge,
// while the fractions are taken from the top, hence BH minus a share: the list's top is at 360 -
// 41.54 = 318.46. The getter is a plain function pointer, so the lambdas in the table cannot
// capture anything.
struct ChildPlace {
    const char* name;
    engine::Node* (*child)(const PlayHead&);
    float x;
    float y;
    bool visible;
};

// GoogleTest finds this by argument lookup and prints the row's name in failure messages instead
// of its raw bytes. It must stay in the same namespace as the struct.
void PrintTo(const ChildPlace& row, std::ostream* out) { *out << row.name; }

class PlayHeadLayoutTest : public PlayHeadTest, public ::testing::WithParamInterface<ChildPlace> {};

TEST_P(PlayHeadLayoutTest, ChildHangsFromItsTopLeftCornerWhereTheBarPictureSays) {
    launch();
    const ChildPlace& row = GetParam();
    engine::Node* child = row.child(*ph_);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getParent(), ph_->getBarSprite());
    EXPECT_EQ(child->getAnchorPoint(), Vec2(0.0f, 1.0f));
    EXPECT_NEAR(child->getPositionX(), row.x, EPS);
    EXPECT_NEAR(child->getPositionY(), row.y, EPS);
    // The visibility is that of a fresh bar. The list stands at its left end, so only the right
    // scroll arrow shows, and of the up and down arrows, which share one place, the up arrow
    // shows.
    EXPECT_EQ(child->isVisible(), row.visible);
}

INSTANTIATE_TEST_SUITE_P(
    Children, PlayHeadLayoutTest,
    ::testing::Values(
        ChildPlace{"list", [](const PlayHead& p) -> engine::Node* { return p.getListView(); }, 0.065f * BW,
                   BH - 0.1153846f * BH, true},
        ChildPlace{"leftArrow", [](const PlayHead& p) -> engine::Node* { return p.getLeftArrow(); },
                   0.01171875f * BW, BH - 0.251748f * BH, false},
        ChildPlace{"rightArrow", [](const PlayHead& p) -> engine::Node* { return p.getRightArrow(); },
                   BW - 0.05859375f * BW, BH - 0.251748f * BH, true},
        ChildPlace{"downArrow", [](const PlayHead& p) -> engine::Node* { return p.getDownArrow(); },
                   0.8916015625f * BW, BH - 0.783216f * BH, false},
        ChildPlace{"upArrow", [](const PlayHead& p) -> engine::Node* { return p.getUpArrow(); },
                   0.8916015625f * BW, BH - 0.783216f * BH, true},
        ChildPlace{"upGlow", [](const PlayHead& p) -> engine::Node* { return p.getUpGlow(); }, 0.872f * BW,
                   BH - 0.72f * BH, false}),
    [](const ::testing::TestParamInfo<ChildPlace>& info) { return std::string(info.param.name); });

// With the bar 1000 x 360 points, the list is 924 - 65 = 859 points wide and about 215.2 high,
// which makes each thumbnail's top margin about 25.8.
TEST_F(PlayHeadTest, ListHoldsTheTwentySevenThumbnailsInOrderWithTheMarkerAfterThem) {
    launch();
    engine::ListView* list = ph_->getListView();
    EXPECT_NEAR(list->getContentSize().width, 0.924f * BW - 0.065f * BW, EPS);
    EXPECT_NEAR(list->getContentSize().height, 0.597902f * BH, EPS);
    EXPECT_TRUE(list->isTouchEnabled());
    EXPECT_TRUE(list->isBounceEnabled());
    EXPECT_NEAR(list->getItemsMargin(), MARKER_W / 2.0f, EPS);

    ASSERT_EQ(list->getItems().size(), 27u);
    for (int i = 0; i < 27; ++i) {
        auto* thumbnail = dynamic_cast<engine::ImageView*>(list->getItem(i));
        ASSERT_NE(thumbnail, nullptr);
        // File names count from 1 and items from 0, so item 26 shows the picture numbered 27.
        EXPECT_EQ(thumbnail->getFileName(), "Torvo_QMTZ_PlayheadThumbnail" + std::to_string(i + 1) + ".png");
        EXPECT_TRUE(thumbnail->isTouchEnabled());
        const engine::Margin& margin = thumbnail->getLayoutParameter().getMargin();
        // The extra room belongs to the second thumbnail alone: its left margin is 5 + 0.06 * 120
        // = 12.2 points, against 5 for the others.
        const float left = i == 1 ? MARKER_W / 2.0f + 0.06f * THUMB_W : MARKER_W / 2.0f;
        EXPECT_NEAR(margin.left, left, EPS) << i;
        EXPECT_NEAR(margin.top, 0.12f * list->getContentSize().height, EPS) << i;
    }
    // The second thumbnail keeps 0.06 of a thumbnail more room from the first.
    const float gap01 = thumbLeft(1) - thumbLeft(0);
    const float gap12 = thumbLeft(2) - thumbLeft(1);
    EXPECT_NEAR(gap01 - gap12, 0.06f * THUMB_W, EPS);

    // The marker is a child of the inner container but not one of the list's items. It therefore
    // scrolls along with the thumbnails without being counted among the 27, and as the last child
    // it comes after them in drawing order.
    engine::Node* inner = list->getInnerContainer();
    ASSERT_EQ(ph_->getMarker()->getParent(), inner);
    EXPECT_EQ(inner->getChildren().back(), ph_->getMarker());
    EXPECT_EQ(ph_->getMarker()->getAnchorPoint(), Vec2(0.0f, 1.0f));
    EXPECT_NEAR(ph_->getMarker()->getPositionY(), list->getPositionY(), EPS);
}

TEST_F(PlayHeadTest, InitInAPlacingModePutsTheBarThere) {
    launch();
    // Both values are read right after creation, before a frame has run. The full and hidden rows
    // are only placed, so the mode stays initial; the compact row starts at 720 + 360 = 1080 and
    // is already moving.
    struct Row {
        Mode mode;
        float barY;
        Mode after;
    };
    // 3 slides on to the compact place from above the screen.
    for (Row row : {Row{PlayHead::PLAYHEAD_MODE_FULL, H, PlayHead::PLAYHEAD_MODE_INITIAL},
                    Row{PlayHead::PLAYHEAD_MODE_HIDDEN, H + BH, PlayHead::PLAYHEAD_MODE_INITIAL},
                    Row{PlayHead::PLAYHEAD_MODE_COMPACT, H + BH, PlayHead::PLAYHEAD_MODE_MOVING}}) {
        // create makes a bar apart from the singleton, so ph_ is not replaced. Nothing adds it to
        // a parent, which leaves the pool as its only owner.
        PlayHead* other = PlayHead::create(row.mode);
        ASSERT_NE(other, nullptr);
        EXPECT_NEAR(other->getBarSprite()->getPositionY(), row.barY, EPS) << row.mode;
        EXPECT_EQ(other->getDisplayMode(), row.after) << row.mode;
        EXPECT_FALSE(other == ph_);
    }
    // The extra bars go with the frame's autorelease pool.
    harness_.stepFrames(1);
}

// --- slides ---------------------------------------------------------------------

struct Slide {
    // One change from a resting mode to another. The barY member is where the bar's top edge must
    // land, and the two arrow flags are compared directly after the call, because the arrows
    // switch as the slide starts and not when it ends.
    const char* name;
    Mode from;
    void (*call)(PlayHead&);
    Mode to;
    float barY;
    bool upArrow;
    bool downArrow;
};

void PrintTo(const Slide& row, std::ostream* out) { *out << row.name; }

class PlayHeadSlideTest : public PlayHeadTest, public ::testing::WithParamInterface<Slide> {};

TEST_P(PlayHeadSlideTest, SlidesForATwoTenthsSecondThroughTheMovingMode) {
    launch();
    const Slide& row = GetParam();
    bringTo(row.from);
    row.call(*ph_);
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_MOVING);
    EXPECT_EQ(ph_->getUpArrow()->isVisible(), row.upArrow);
    EXPECT_EQ(ph_->getDownArrow()->isVisible(), row.downArrow);
    // The first check falls halfway through the slide and the second at 0.22 s, so a slide that is
    // much shorter or longer than 0.2 s fails one of them.
    harness_.runFor(0.1);
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_MOVING);
    harness_.runFor(0.12);
    EXPECT_EQ(ph_->getDisplayMode(), row.to);
    EXPECT_NEAR(ph_->getBarSprite()->getPositionX(), 0.0f, EPS);
    // In compact mode the top edge lands at 720 + 0.69 * 360 = 968.4, which leaves the lowest
    // 111.6 points of the bar in the window. In hidden mode it lands at 1080, and the bottom edge
    // just meets the window's top.
    EXPECT_NEAR(ph_->getBarSprite()->getPositionY(), row.barY, EPS);
    const bool toHidden = row.to == PlayHead::PLAYHEAD_MODE_HIDDEN;
    // Going to hidden is the only slide that sends an action; the others must leave the list
    // empty.
    EXPECT_EQ(actions_, toHidden ? std::vector<int>{PlayHead::PLAYHEAD_HIDDEN} : std::vector<int>{});
}

// The nine rows pair each of the three target modes with the initial mode and the two other
// targets. The last lambda turns the row name into the test name, so names have to be unique and
// made of characters allowed in an identifier.
INSTANTIATE_TEST_SUITE_P(
    Modes, PlayHeadSlideTest,
    ::testing::Values(
        Slide{"InitialToFull", PlayHead::PLAYHEAD_MODE_INITIAL, [](PlayHead& p) { p.Show(); },
              PlayHead::PLAYHEAD_MODE_FULL, H, true, false},
        Slide{"CompactToFull", PlayHead::PLAYHEAD_MODE_COMPACT, [](PlayHead& p) { p.Show(); },
              PlayHead::PLAYHEAD_MODE_FULL, H, true, false},
        Slide{"HiddenToFull", PlayHead::PLAYHEAD_MODE_HIDDEN, [](PlayHead& p) { p.Show(); },
              PlayHead::PLAYHEAD_MODE_FULL, H, true, false},
        Slide{"InitialToCompact", PlayHead::PLAYHEAD_MODE_INITIAL, [](PlayHead& p) { p.CompactMode(); },
              PlayHead::PLAYHEAD_MODE_COMPACT, H + 0.69f * BH, false, true},
        Slide{"FullToCompact", PlayHead::PLAYHEAD_MODE_FULL, [](PlayHead& p) { p.CompactMode(); },
              PlayHead::PLAYHEAD_MODE_COMPACT, H + 0.69f * BH, false, true},
        Slide{"HiddenToCompact", PlayHead::PLAYHEAD_MODE_HIDDEN, [](PlayHead& p) { p.CompactMode(); },
              PlayHead::PLAYHEAD_MODE_COMPACT, H + 0.69f * BH, false, true},
        Slide{"InitialToHidden", PlayHead::PLAYHEAD_MODE_INITIAL, [](PlayHead& p) { p.HiddenMode(); },
              PlayHead::PLAYHEAD_MODE_HIDDEN, H + BH, false, false},
        Slide{"FullToHidden", PlayHead::PLAYHEAD_MODE_FULL, [](PlayHead& p) { p.HiddenMode(); },
              PlayHead::PLAYHEAD_MODE_HIDDEN, H + BH, false, false},
        Slide{"CompactToHidden", PlayHead::PLAYHEAD_MODE_COMPACT, [](PlayHead& p) { p.HiddenMode(); },
              PlayHead::PLAYHEAD_MODE_HIDDEN, H + BH, false, false}),
    [](const ::testing::TestParamInfo<Slide>& info) { return std::string(info.param.name); });

TEST_F(PlayHeadTest, SlideCallsInTheMovingModeOrTheirOwnModeChangeNothing) {
    launch();
    struct Row {
        Mode mode;
        void (*call)(PlayHead&);
    };
    for (Row row : {Row{PlayHead::PLAYHEAD_MODE_FULL, [](PlayHead& p) { p.Show(); }},
                    Row{PlayHead::PLAYHEAD_MODE_COMPACT, [](PlayHead& p) { p.CompactMode(); }},
                    Row{PlayHead::PLAYHEAD_MODE_HIDDEN, [](PlayHead& p) { p.HiddenMode(); }}}) {
        // The slide that gets the bar into the mode is landed and its action cleared first, so
        // anything recorded later comes from the repeated call.
        bringTo(row.mode);
        const Vec2 before = ph_->getBarSprite()->getPosition();
        row.call(*ph_);
        EXPECT_EQ(ph_->getDisplayMode(), row.mode);
        settle();
        EXPECT_EQ(ph_->getBarSprite()->getPosition(), before);
        // A bar that is already hidden does not tell the controller again.
        EXPECT_TRUE(actions_.empty()) << row.mode;
    }

    // The loop ends with the bar hidden, so this starts a real slide. The two calls made during it
    // are dropped, not queued: neither sends an action, and the bar still lands in full mode.
    ph_->Show();
    ASSERT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_MOVING);
    ph_->HiddenMode();
    ph_->CompactMode();
    EXPECT_TRUE(actions_.empty());
    settle();
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_FULL);
    EXPECT_NEAR(ph_->getBarSprite()->getPositionY(), H, EPS);
}

TEST_F(PlayHeadTest, HiddenModeTellsTheControllerAsTheSlideStarts) {
    launch();
    bringTo(PlayHead::PLAYHEAD_MODE_COMPACT);
    ph_->HiddenMode();
    EXPECT_EQ(actions_, std::vector<int>{PlayHead::PLAYHEAD_HIDDEN});
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_MOVING);
    // The list is compared again after landing to show that the end of the slide does not send the
    // action a second time.
    settle();
    EXPECT_EQ(actions_, std::vector<int>{PlayHead::PLAYHEAD_HIDDEN});
    EXPECT_EQ(ph_->getBarSprite()->getNumberOfRunningActions(), 0u);
}

TEST_F(PlayHeadTest, ResetPutsTheMarkerOnTheFirstThumbnailAndTheBarInCompactMode) {
    launch();
    bringTo(PlayHead::PLAYHEAD_MODE_HIDDEN);
    // Index 12 takes the marker and the list away from the start, so the checks below cannot pass
    // on values left over from building.
    ph_->setCurrentActivity(12);
    ph_->Reset();
    EXPECT_EQ(ph_->getCurrentIndex(), 0);
    // Marker, index and list are already back before any time passes; only the bar itself still
    // has to slide. The marker stands 10 / 1.1, about 9.09 points, before the first thumbnail.
    EXPECT_NEAR(markerX(), thumbLeft(0) - MARKER_W / 1.1f, EPS);
    EXPECT_NEAR(innerX(), 0.0f, EPS);
    settle();
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
}

TEST_F(PlayHeadTest, ActionPauseMarksTheCurrentThumbnailOpensTheBarAndAsksForAPause) {
    launch();
    bringTo(PlayHead::PLAYHEAD_MODE_COMPACT);
    ph_->setCurrentActivity(9);
    // The list was scrolled away from the marker since.
    ph_->getListView()->jumpToLeft();
    // The pause request goes out during the call, together with the marker and the list jump. The
    // bar reaches full mode only when its slide lands.
    ph_->ActionPause();
    EXPECT_EQ(actions_, std::vector<int>{PlayHead::PLAYHEAD_PAUSE});
    EXPECT_NEAR(markerX(), thumbLeft(9) - MARKER_W, EPS);
    EXPECT_LT(innerX(), 0.0f);
    settle();
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_FULL);
}

// --- the glow -----------------------------------------------------------------

TEST_F(PlayHeadTest, ShowWithGlowingArrowOpensAtOnceAndThePulsingStopsAfterThreeSeconds) {
    launch();
    bringTo(PlayHead::PLAYHEAD_MODE_COMPACT);
    // The marker's thumbnail is brought back into view as the bar opens.
    ph_->setCurrentActivity(9);
    ph_->getListView()->jumpToLeft();
    // Unlike Show, this takes no slide: mode and position are final as soon as the call returns.
    ph_->ShowWtihUpArrowGlowing();
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_FULL);
    EXPECT_NEAR(ph_->getBarSprite()->getPositionY(), H, EPS);
    EXPECT_LT(innerX(), 0.0f);
    EXPECT_TRUE(ph_->getUpArrow()->isVisible());
    EXPECT_FALSE(ph_->getDownArrow()->isVisible());
    engine::Sprite* glow = ph_->getUpGlow();
    EXPECT_TRUE(glow->isVisible());

    // Over one pulse (0.6 s) the opacity goes down and back up.
    std::uint8_t lowest = 255;
    // The opacity is sampled once a frame and the lowest value kept, since the exact frame of the
    // low point is not fixed. A value under 64 means it fell below a quarter of 255.
    for (int i = 0; i < 40; ++i) {
        harness_.stepFrames(1);
        lowest = std::min(lowest, glow->getOpacity());
    }
    EXPECT_LT(lowest, 64);
    EXPECT_GT(glow->getNumberOfRunningActions(), 0u);

    // Still pulsing just before 3 s, stopped just after.
    harness_.runFor(2.9 - 40 * RunHarness::FRAME_SECONDS);
    // The frames already stepped were subtracted, so this is 2.9 s after the start. The next step
    // leads to 3.05 s, just past the end of the pulsing.
    EXPECT_GT(glow->getNumberOfRunningActions(), 0u);
    harness_.runFor(0.15);
    EXPECT_EQ(glow->getNumberOfRunningActions(), 0u);
    // The pulse stops at whatever opacity it has reached, so the test compares with the value
    // found here and does not expect full opacity.
    const std::uint8_t frozen = glow->getOpacity();
    harness_.runFor(1.0);
    EXPECT_EQ(glow->getOpacity(), frozen);
    EXPECT_TRUE(glow->isVisible());
    // Opening this way sends nothing, in contrast to ActionPause, which asks for a pause.
    EXPECT_TRUE(actions_.empty());

    // The next mode change hides it.
    ph_->CompactMode();
    EXPECT_FALSE(glow->isVisible());
}

TEST_F(PlayHeadTest, ShowWithGlowingArrowDuringASlideEndsInFullMode) {
    launch();
    bringTo(PlayHead::PLAYHEAD_MODE_FULL);
    ph_->HiddenMode();
    harness_.runFor(0.1);
    // The bar is halfway to hidden here. Show would be ignored in the moving mode, but this call
    // takes effect, and the slide it interrupts must not carry the bar away or set the hidden mode
    // afterwards.
    ph_->ShowWtihUpArrowGlowing();
    settle();
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_FULL);
    EXPECT_NEAR(ph_->getBarSprite()->getPositionY(), H, EPS);
    EXPECT_TRUE(ph_->getUpGlow()->isVisible());
}

TEST_F(PlayHeadTest, GlowOnlyShowsInFullMode) {
    launch();
    bringTo(PlayHead::PLAYHEAD_MODE_COMPACT);
    // Called directly, outside ShowWtihUpArrowGlowing, to show that the mode check lies in the
    // glow itself: in compact mode it neither shows the sprite nor starts an action.
    ph_->upArrowGlow();
    EXPECT_FALSE(ph_->getUpGlow()->isVisible());
    EXPECT_EQ(ph_->getUpGlow()->getNumberOfRunningActions(), 0u);
}

// --- the marker -----------------------------------------------------------------

TEST_F(PlayHeadTest, MarkerStandsCloserToTheFirstThumbnailThanToAnyOther) {
    launch();
    ph_->setCurrentActivity(0);
    EXPECT_NEAR(thumbLeft(0) - markerX(), MARKER_W / 1.1f, EPS);
    EXPECT_NEAR(innerX(), 0.0f, EPS);
    // The first thumbnail has its own distance and is checked above; these take the second, the
    // last and two between, which stand a full marker width, 10 points, away.
    for (int index : {1, 4, 13, 26}) {
        ph_->setCurrentActivity(index);
        EXPECT_EQ(ph_->getCurrentIndex(), index);
        const float x = thumbLeft(index) - MARKER_W;
        EXPECT_NEAR(markerX(), x, EPS) << index;
        // The list jumps to the marker's share of the content.
        const float innerWidth = ph_->getListView()->getInnerContainerSize().width;
        // The marker's x is taken as a percentage of the content width and the scroll range is
        // scaled by it. A marker at 500 in content 4000 wide gives 12.5 percent, so the list
        // stands at an eighth of minInnerX. The cap keeps the result within the range.
        const float percent = std::min(100.0f, x / innerWidth * 100.0f);
        EXPECT_NEAR(innerX(), minInnerX() * percent / 100.0f, 0.05f) << index;
    }
}

TEST_F(PlayHeadTest, IndicesThatNameNoThumbnailChangeNothing) {
    launch();
    ph_->setCurrentActivity(7);
    const float marker = markerX();
    const float inner = innerX();
    // The restore time-out can hand over up to 32, and a damaged store anything.
    for (int index : {-1, -1000, 27, 32, 1 << 30}) {
        // Cleared for every index, so that a message from the previous one cannot satisfy the
        // check below.
        logs_.clear();
        ph_->setCurrentActivity(index);
        EXPECT_EQ(ph_->getCurrentIndex(), 7) << index;
        EXPECT_EQ(markerX(), marker) << index;
        EXPECT_EQ(innerX(), inner) << index;
        // A message is required only for indices past the last thumbnail. For negative ones the
        // test asks just that nothing changes.
        if (index > 26) {
            EXPECT_TRUE(logged("PlayHead::setCurrentActivity")) << index;
        }
    }
    // The paths that re-mark the current thumbnail keep it too.
    ph_->ShowWtihUpArrowGlowing();
    EXPECT_EQ(ph_->getCurrentIndex(), 7);
}

// --- thumbnails ------------------------------------------------------------------

TEST_F(PlayHeadTest, ChoosingAThumbnailInFullModeJumpsToIt) {
    launch();
    bringTo(PlayHead::PLAYHEAD_MODE_FULL);
    // Half the thumbnail's width and half its 80-point height, so the tap lands in its middle. The
    // point is converted through the item itself because list scroll, bar position and stretch all
    // shift it.
    const Vec2 at = ph_->getListView()->getItem(4)->convertToWorldSpace(Vec2(THUMB_W / 2.0f, 40.0f));
    harness_.tap(at.x, at.y);
    // The action is the index counted from 0, exactly as the list has it; turning it into an
    // activity number is left to the receiver.
    EXPECT_EQ(actions_, std::vector<int>{4});
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"CLICK.wav"});
    EXPECT_EQ(ph_->getCurrentIndex(), 4);
    EXPECT_NEAR(markerX(), thumbLeft(4) - MARKER_W, EPS);
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_MOVING);
    settle();
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
}

TEST_F(PlayHeadTest, ThumbnailsDoNothingDuringASlideOrBeforeTheFirstSlide) {
    launch();
    // Initial mode: the bar hangs below the origin, its list partly on screen.
    ph_->getBarSprite()->setPosition(0.0f, H);
    Vec2 at = ph_->getListView()->getItem(2)->convertToWorldSpace(Vec2(THUMB_W / 2.0f, 40.0f));
    harness_.tap(at.x, at.y);
    EXPECT_TRUE(actions_.empty());
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_INITIAL);

    bringTo(PlayHead::PLAYHEAD_MODE_COMPACT);
    ph_->Show();
    at = ph_->getListView()->getItem(2)->convertToWorldSpace(Vec2(THUMB_W / 2.0f, 40.0f));
    harness_.touchDown(at.x, at.y);
    harness_.touchUp(at.x, at.y);
    EXPECT_TRUE(actions_.empty());
    EXPECT_TRUE(soundsPlayed().empty());
    EXPECT_EQ(ph_->getCurrentIndex(), 0);
}

// --- the up and down arrows -------------------------------------------------------

TEST_F(PlayHeadTest, PushUpArrowResumesAndTucksTheBarAwayWithinItsSlack) {
    launch();
    struct Row {
        // Distance to the left of the arrow's left edge, in bar units. With the limit at 25, the
        // tap at 24 still counts and the one at 27 does not, although the stretch turns it into
        // about 34.6 window pixels.
        float outside;
        bool reacts;
    };
    // Bar coordinates: the slack is 25 on every side, whatever the bar's stretch.
    for (Row row : {Row{0.0f, true}, Row{24.0f, true}, Row{27.0f, false}}) {
        // After a tap that worked, the bar is compact and is opened again here. This also empties
        // the actions and sounds for the next row.
        bringTo(PlayHead::PLAYHEAD_MODE_FULL);
        const Rect box = ph_->getUpArrow()->getBoundingBox();
        tapBar(Vec2(box.origin.x - row.outside, box.origin.y + box.size.height / 2.0f));
        if (row.reacts) {
            EXPECT_EQ(actions_, std::vector<int>{PlayHead::PLAYHEAD_RESUME}) << row.outside;
            EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"Playhead_up.wav"});
            settle();
            EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
        } else {
            EXPECT_TRUE(actions_.empty()) << row.outside;
            EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_FULL);
        }
    }
}

TEST_F(PlayHeadTest, PullDownArrowMarksTheThumbnailOpensTheBarAndPauses) {
    launch();
    struct Row {
        // Distance under the arrow's bottom edge; a negative value lies on the arrow, so -10 is 10
        // points above that edge. With the limit at 25, 24 reacts and 26 does not.
        float below;
        bool reacts;
    };
    for (Row row : {Row{-10.0f, true}, Row{24.0f, true}, Row{26.0f, false}}) {
        bringTo(PlayHead::PLAYHEAD_MODE_COMPACT);
        // Thumbnail 6 is marked and the list is then sent back to its start, so an inner x below 0
        // after the tap shows that the tap itself brought the marked thumbnail back.
        ph_->setCurrentActivity(6);
        ph_->getListView()->jumpToLeft();
        const Rect box = ph_->getDownArrow()->getBoundingBox();
        tapBar(Vec2(box.origin.x + box.size.width / 2.0f, box.origin.y - row.below));
        if (row.reacts) {
            EXPECT_EQ(actions_, std::vector<int>{PlayHead::PLAYHEAD_PAUSE}) << row.below;
            EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"Playhead_down.wav"});
            EXPECT_LT(innerX(), 0.0f);
            settle();
            EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_FULL);
            // The bar is sent back to compact and landed by the settle below. Without that wait,
            // bringTo would find it moving and its call would be ignored.
            ph_->CompactMode();
        } else {
            EXPECT_TRUE(actions_.empty()) << row.below;
        }
        settle();
    }
}

TEST_F(PlayHeadTest, ArrowsDoNotReactOutsideTheirModeOrDuringASlide) {
    launch();
    bringTo(PlayHead::PLAYHEAD_MODE_COMPACT);
    ph_->Show();
    // Mid-slide the up arrow is shown but the mode is not yet full.
    tapBar(centreOf(ph_->getUpArrow()));
    // Both arrows have the same corner and size, so this touches the same spot again. During a
    // slide neither arrow may answer, whichever of them is shown.
    tapBar(centreOf(ph_->getDownArrow()));
    EXPECT_TRUE(actions_.empty());
    EXPECT_TRUE(soundsPlayed().empty());
    settle();
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_FULL);
}

// --- the home area ---------------------------------------------------------------

TEST_F(PlayHeadTest, HomeAreaFollowsTheBar) {
    launch();
    for (Mode mode : {PlayHead::PLAYHEAD_MODE_FULL, PlayHead::PLAYHEAD_MODE_COMPACT}) {
        bringTo(mode);
        const float barY = ph_->getBarSprite()->getPositionY();
        const Rect area = ph_->getHomeArea();
        // The side is 0.3217 * 360, about 115.8. In full mode the area starts at y = 720 - 252 -
        // 115.8, about 352.2; in compact mode at about 600.6, with its top near 716.4, just under
        // the window's 720. The x of 50 is taken from the unstretched width of 1000.
        const float side = 0.3217f * BH;
        EXPECT_NEAR(area.size.width, side, EPS);
        EXPECT_NEAR(area.size.height, side, EPS);
        EXPECT_NEAR(area.origin.x, 0.05f * BW, EPS);
        EXPECT_NEAR(area.origin.y, barY - 0.7f * BH - side, EPS);
        // On screen in both modes.
        EXPECT_LT(area.origin.y + side, H) << mode;
    }
}

TEST_F(PlayHeadTest, HomeTapClicksAtOnceAndGoesHomeAtTheNextTimerTick) {
    launch();
    for (Mode mode : {PlayHead::PLAYHEAD_MODE_FULL, PlayHead::PLAYHEAD_MODE_COMPACT}) {
        bringTo(mode);
        const Rect area = ph_->getHomeArea();
        harness_.tap(area.origin.x + area.size.width / 2.0f, area.origin.y + area.size.height / 2.0f);
        EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"CLICK.wav"}) << mode;
        // The tap itself only plays the click and sets the pending flag. Mode and actions stay as
        // they were until the timer picks the flag up.
        EXPECT_TRUE(ph_->isGoHomePending());
        EXPECT_TRUE(actions_.empty());
        EXPECT_EQ(ph_->getDisplayMode(), mode);
        const double tapped = harness_.time();
        harness_.runUntil([this] { return !actions_.empty(); }, 1.1);
        // The timer's period is 1 s, so the wait cannot be longer than that; two frames are
        // allowed because time moves in whole frames.
        EXPECT_LE(harness_.time() - tapped, 1.0 + 2.0 * RunHarness::FRAME_SECONDS);
        // The order matters: the tick starts hiding the bar, which reports PLAYHEAD_HIDDEN, and
        // then sends PLAYHEAD_HOME.
        EXPECT_EQ(actions_, (std::vector<int>{PlayHead::PLAYHEAD_HIDDEN, PlayHead::PLAYHEAD_HOME})) << mode;
        EXPECT_FALSE(ph_->isGoHomePending());
        EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_MOVING);
        settle();
        EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
        // Runs past another tick to show that the pending flag was used up and home is not sent
        // twice.
        harness_.runFor(1.2);
        EXPECT_EQ(actions_.size(), 2u);
    }
}

TEST_F(PlayHeadTest, HomeGoesAtTheTimersOwnTicksWhateverTheMomentOfTheTap) {
    // Read before launch, because the timer starts when the app builds the bar. All times in the
    // rows count from here.
    const double built = harness_.time();
    launch();
    bringTo(PlayHead::PLAYHEAD_MODE_FULL);
    struct Row {
        double tapAfterBuilt;
        double homeAfterBuilt;
    };
    // The 1-s timer runs from the bar's creation, not from the tap.
    for (Row row : {Row{1.1, 2.0}, Row{2.9, 3.0}}) {
        // In the second round the bar is still sliding to hidden from the first. It has to land
        // before Show can take effect, and Show has to land before a home tap counts.
        settle();
        ph_->Show();
        settle();
        actions_.clear();
        // Runs only for the time still missing, so the tap falls at the row's moment however long
        // the steps before it took. Tapped at 1.1 s, home follows at 2.0 s after 0.9 s; tapped at
        // 2.9 s, it follows at 3.0 s after only 0.1 s.
        harness_.runFor(row.tapAfterBuilt - (harness_.time() - built));
        const Rect area = ph_->getHomeArea();
        harness_.tap(area.origin.x + area.size.width / 2.0f, area.origin.y + area.size.height / 2.0f);
        ASSERT_TRUE(ph_->isGoHomePending()) << row.tapAfterBuilt;
        ASSERT_TRUE(harness_.runUntil([this] { return !actions_.empty(); }, 1.5));
        EXPECT_NEAR(harness_.time() - built, row.homeAfterBuilt, 2.0 * RunHarness::FRAME_SECONDS)
            << row.tapAfterBuilt;
    }
}

TEST_F(PlayHeadTest, HomeTapIsIgnoredWhenTheBarIsNotOpenOrCompact) {
    launch();
    bringTo(PlayHead::PLAYHEAD_MODE_FULL);
    ph_->CompactMode();
    // The area is read after the slide has begun, so the tap is aimed at where the bar is now and
    // is refused because of the moving mode. The 1.2 s below include a tick, which must find
    // nothing pending.
    const Rect area = ph_->getHomeArea();
    harness_.tap(area.origin.x + area.size.width / 2.0f, area.origin.y + area.size.height / 2.0f);
    EXPECT_FALSE(ph_->isGoHomePending());
    EXPECT_TRUE(soundsPlayed().empty());
    harness_.runFor(1.2);
    EXPECT_TRUE(actions_.empty());
}

// --- scrolling ----------------------------------------------------------------------

TEST_F(PlayHeadTest, ScrollArrowsFollowWhereTheListStands) {
    launch();
    engine::ListView* list = ph_->getListView();
    struct Row {
        // Inner x to jump to. The rows stand on both sides of each limit: the left arrow appears
        // somewhere between 0.05 and 0.2 points from the start, and the right arrow goes somewhere
        // between 2.5 and 1.5 points from the end.
        float x;
        bool left;
        bool right;
    };
    const float end = minInnerX();
    for (Row row :
         {Row{0.0f, false, true}, Row{-0.05f, false, true}, Row{-0.2f, true, true}, Row{-500.0f, true, true},
          Row{end + 2.5f, true, true}, Row{end + 1.5f, true, false}, Row{end, true, false}}) {
        list->jumpToDestination(Vec2(row.x, 0.0f));
        ph_->update();
        EXPECT_EQ(ph_->getLeftArrow()->isVisible(), row.left) << row.x;
        EXPECT_EQ(ph_->getRightArrow()->isVisible(), row.right) << row.x;
    }
}

TEST_F(PlayHeadTest, ScrollEventsAtTheEndsSetTheArrows) {
    launch();
    using ScrollEvent = engine::ScrollView::EventType;
    engine::ListView* list = ph_->getListView();
    // The handler is called directly and the list does not move: it still stands at its left end,
    // yet the arrows switch. They follow the event here, not the position.
    ph_->selectedItemEventScrollView(list, ScrollEvent::SCROLL_TO_RIGHT);
    EXPECT_TRUE(ph_->getLeftArrow()->isVisible());
    EXPECT_FALSE(ph_->getRightArrow()->isVisible());
    // This event is not one that sets the arrows, so they keep the state left by the one before.
    ph_->selectedItemEventScrollView(list, ScrollEvent::BOUNCE_LEFT);
    EXPECT_TRUE(ph_->getLeftArrow()->isVisible());
    EXPECT_FALSE(ph_->getRightArrow()->isVisible());
    ph_->selectedItemEventScrollView(list, ScrollEvent::SCROLL_TO_LEFT);
    EXPECT_FALSE(ph_->getLeftArrow()->isVisible());
    EXPECT_TRUE(ph_->getRightArrow()->isVisible());
}

TEST_F(PlayHeadTest, ScrollArrowTapsMoveTheListByAListAndAMarkerWidthAndStopAtTheEnds) {
    launch();
    bringTo(PlayHead::PLAYHEAD_MODE_FULL);
    // The list's width plus the marker's, 859 + 10 = 869 points for one tap.
    const float step = ph_->getListView()->getContentSize().width + MARKER_W;
    const float end = minInnerX();

    tapBar(centreOf(ph_->getRightArrow()));
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"CLICK.wav"});
    // After 0.25 s the list must be between start and target, which shows that it glides and does
    // not jump; after 0.55 s it must have arrived.
    harness_.runFor(0.25);
    EXPECT_LT(innerX(), 0.0f);
    EXPECT_GT(innerX(), -step);
    harness_.runFor(0.3);
    EXPECT_NEAR(innerX(), -step, 0.05f);
    EXPECT_TRUE(ph_->getLeftArrow()->isVisible());

    // Taps on until the right arrow goes, with five as the upper bound. Each tap gets 0.6 s so
    // that its scroll ends before the next, and the last one stops at the end of the list even
    // where less than a full step is left.
    for (int i = 0; i < 5; ++i) {
        tapBar(centreOf(ph_->getRightArrow()));
        harness_.runFor(0.6);
        if (!ph_->getRightArrow()->isVisible()) {
            break;
        }
    }
    EXPECT_NEAR(innerX(), end, 0.05f);
    EXPECT_FALSE(ph_->getRightArrow()->isVisible());

    tapBar(centreOf(ph_->getLeftArrow()));
    harness_.runFor(0.6);
    EXPECT_NEAR(innerX(), end + step, 0.05f);

    // Half a step from the start, a full step left would overshoot by 434.5 points; the list has
    // to stop at 0. The update call refreshes the arrows for the new position before the tap.
    ph_->getListView()->jumpToDestination(Vec2(-step / 2.0f, 0.0f));
    ph_->update();
    tapBar(centreOf(ph_->getLeftArrow()));
    harness_.runFor(0.6);
    EXPECT_NEAR(innerX(), 0.0f, 0.05f);
    EXPECT_FALSE(ph_->getLeftArrow()->isVisible());
    // The scroll arrows never send the controller anything.
    EXPECT_TRUE(actions_.empty());
}

TEST_F(PlayHeadTest, ScrollArrowsStillReactDuringASlide) {
    launch();
    bringTo(PlayHead::PLAYHEAD_MODE_COMPACT);
    ph_->Show();
    // The up and down arrows are tied to a mode, but the scroll arrows are not. The tap moves the
    // list while the bar goes on to full mode, undisturbed.
    tapBar(centreOf(ph_->getRightArrow()));
    settle();
    harness_.runFor(0.3);
    EXPECT_LT(innerX(), 0.0f);
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_FULL);
}

// --- the touch handlers ----------------------------------------------------------------

TEST_F(PlayHeadTest, TouchHandlersClaimEveryTouchAndTheEndOnlyLogs) {
    launch();
    bringTo(PlayHead::PLAYHEAD_MODE_FULL);
    engine::Touch touch;
    // The point lies near the window's lower left corner, away from the arrows and from the home
    // area, which starts at x = 50, so claiming the touch has no other effect.
    touch.setTouchInfo(0, 5.0f, 5.0f);
    EXPECT_TRUE(ph_->onTouchBegan(&touch, nullptr));
    EXPECT_TRUE(ph_->onTouchBegan(nullptr, nullptr));
    // Cleared after the begin calls, so that the message looked for can only come from the moved
    // or ended handler.
    logs_.clear();
    ph_->onTouchMoved(&touch, nullptr);
    ph_->onTouchEnded(&touch, nullptr);
    EXPECT_TRUE(logged("PlayHead::onTouchEnded"));
    EXPECT_TRUE(actions_.empty());
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_FULL);
}

// --- bad input ------------------------------------------------------------------------

TEST_F(PlayHeadTest, WithoutAnyPictureTheBarStillWorks) {
    launch(Pictures{false, false, false, false});
    // Without their files the arrows and the glow are null, while the bar sprite, a size above
    // zero and the 27 list items still exist. The calls that follow go through the code that would
    // use the absent children.
    EXPECT_TRUE(logged(PlayHead::BAR_FILE));
    EXPECT_EQ(ph_->getUpArrow(), nullptr);
    EXPECT_EQ(ph_->getUpGlow(), nullptr);
    ASSERT_NE(ph_->getBarSprite(), nullptr);
    EXPECT_GT(ph_->getBarSize().height, 0.0f);
    ASSERT_EQ(ph_->getListView()->getItems().size(), 27u);

    ph_->ShowWtihUpArrowGlowing();
    ph_->CompactMode();
    settle();
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_COMPACT);
    for (int index : {0, 13, 26, 27}) {
        ph_->setCurrentActivity(index);
    }
    // The call with 27 names no thumbnail and is ignored, so the index stays at 26 from the call
    // before.
    EXPECT_EQ(ph_->getCurrentIndex(), 26);
    harness_.tap(W / 2.0f, H - 10.0f);
    const Rect area = ph_->getHomeArea();
    // One point inside the corner of the home area, which sets the go-home request while the bar
    // is compact.
    harness_.tap(area.origin.x + 1.0f, area.origin.y + 1.0f);
    ph_->update();
    // Hiding starts before the timer ticks, so PLAYHEAD_HIDDEN comes from this call. The tick
    // within the next 1.5 s still sends PLAYHEAD_HOME but does not report hidden again.
    ph_->HiddenMode();
    harness_.runFor(1.5);
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
    EXPECT_EQ(actions_, (std::vector<int>{PlayHead::PLAYHEAD_HIDDEN, PlayHead::PLAYHEAD_HOME}));
}

TEST_F(PlayHeadTest, WithoutASinkOrAControllerAboveActionsGoNowhere) {
    launch();
    // With the sink gone, an action would have to go to a controller above the bar, and here its
    // parent is a plain TouchRouter. The action is then only logged, and the slide still runs to
    // its end.
    PlayHead::setActionSink({});
    bringTo(PlayHead::PLAYHEAD_MODE_COMPACT);
    logs_.clear();
    ph_->HiddenMode();
    EXPECT_TRUE(logged("PlayHead::sendAction"));
    settle();
    EXPECT_EQ(ph_->getDisplayMode(), PlayHead::PLAYHEAD_MODE_HIDDEN);
}

TEST_F(PlayHeadTest, TheSingletonIsMadeOnceAndCanBeMadeAgainAfterItIsGone) {
    launch();
    EXPECT_TRUE(PlayHead::hasInstance());
    EXPECT_EQ(PlayHead::getInstance(), ph_);
    PlayHead::destroyInstance();
    EXPECT_FALSE(PlayHead::hasInstance());
    // Both pointers would name a destroyed bar. The router's copy matters most, since its handlers
    // would use it at the next touch.
    ph_ = nullptr;
    app_.router->playHead = nullptr;
    // The new bar is not added to the scene or given to the router, and it starts again in the
    // initial mode. TearDown destroys it.
    PlayHead* again = PlayHead::getInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(PlayHead::hasInstance());
    EXPECT_EQ(again->getDisplayMode(), PlayHead::PLAYHEAD_MODE_INITIAL);
}

}  // namespace
