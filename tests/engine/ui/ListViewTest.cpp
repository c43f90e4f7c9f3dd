/*
 * Drives a horizontal list widget through synthetic touches and fixed time steps, and checks where
 * its content and items end up. Touches go through the director's event dispatcher, as real ones
 * would, and time passes only when a test steps frames, so positions and event counts can be
 * worked out exactly. Listeners on the list append selection and scroll events to vectors that the
 * tests compare or count. Layout is tested first, then jumps, dragging, bouncing, timed scrolling
 * and the choice of which touches the list claims.
 */
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/ui/ListView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace {

using ScrollEvent = ListView::ScrollEventType;
using SelectEvent = ListView::EventType;

// One 60th of a second per step, so a scroll of 0.5 s takes 30 frames.
constexpr float FRAME = 1.0f / 60.0f;

// A list of 300 x 100 at (100, 200) in a running scene. `fill` gives it ten
// centred items of 50 x 40 with a left margin of 5 and an item margin of 10,
// so the content is 10 * 55 + 9 * 10 = 640 wide and scrolls from 0 to -340.
class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetInstance();
        director_ = Director::getInstance();
        Scene* scene = Scene::create();
        director_->runWithScene(scene);
        layer_ = Layer::create();
        scene->addChild(layer_);
        list_ = ListView::create();
        list_->setContentSize({300, 100});
        list_->setPosition(100, 200);
        layer_->addChild(list_);
        // The index is read while the event is being delivered, so each record holds what a
        // listener would see at that moment, not the state after the touch is over.
        list_->addEventListener([this](Ref* sender, SelectEvent type) {
            EXPECT_EQ(sender, list_);
            selections_.push_back({type, list_->getCurSelectedIndex()});
        });
        list_->addScrollEventListener([this](Ref* sender, ScrollEvent type) {
            EXPECT_EQ(sender, list_);
            scrolls_.push_back(type);
        });
        // Installed last, so whatever is logged while the scene is being built doesn't count
        // towards a test's log lines.
        previousSink_ = setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
    }

    void TearDown() override {
        // The lambda captures this fixture, so the earlier sink goes back before anything else is
        // torn down.
        setLogSink(previousSink_);
        AutoreleasePool::current().clear();
        Director::resetInstance();
    }

    // Margins are given as left, top, right, bottom. They are set before the push, so the list has
    // them from the item's first layout.
    Widget* pushItem(Size size, Margin margin, Vec2 anchor = Vec2::ANCHOR_MIDDLE) {
        Widget* item = Widget::create();
        item->setContentSize(size);
        item->setAnchorPoint(anchor);
        item->setLayoutParameter(LinearLayoutParameter(margin));
        list_->pushBackCustomItem(item);
        return item;
    }

    void fill() {
        list_->setItemsMargin(10);
        for (int i = 0; i < 10; ++i) {
            pushItem({50, 40}, Margin(5, 0, 0, 0));
        }
    }

    // The world point at the centre of an item, wherever the content is.
    Vec2 centreOf(int index) const {
        // (25, 20) is the middle of a 50 x 40 item in its own coordinates, so this suits only the
        // items made by fill(). The index must exist, as getItem() returns null otherwise.
        // Converting to world space takes in the current scroll offset, so call it again after the
        // content has moved.
        Widget* item = list_->getItem(index);
        return item->convertToWorldSpace(Vec2(25, 20));
    }

    // Zero at the left end and negative once scrolled: showing content further right means moving
    // the container left.
    float innerX() const { return list_->getInnerContainer()->getPositionX(); }

    // The three calls share touch id 1, so a down, its moves and its up make one gesture.
    void down(Vec2 p) { director_->getEventDispatcher()->handleTouchBegan(1, p.x, p.y); }
    void move(Vec2 p) { director_->getEventDispatcher()->handleTouchMoved(1, p.x, p.y); }
    void up(Vec2 p) { director_->getEventDispatcher()->handleTouchEnded(1, p.x, p.y); }
    // The whole distance is covered in a single move, so a drag gives at most one step of
    // scrolling before the release.
    void drag(Vec2 from, float dx) {
        down(from);
        move(from + Vec2(dx, 0));
        up(from + Vec2(dx, 0));
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            director_->stepFrame(FRAME);
        }
    }
    int count(ScrollEvent type) const {
        int n = 0;
        for (ScrollEvent e : scrolls_) {
            n += e == type ? 1 : 0;
        }
        return n;
    }

    struct Selection {
        SelectEvent type;
        int index;
        // Lets whole vectors of selections be compared, so order, type and index are checked
        // together.
        bool operator==(const Selection&) const = default;
    };

    Director* director_ = nullptr;
    Layer* layer_ = nullptr;
    ListView* list_ = nullptr;
    // Events pile up in the order received; tests clear the vectors between phases to look at one
    // gesture alone.
    std::vector<Selection> selections_;
    std::vector<ScrollEvent> scrolls_;
    std::vector<std::string> logs_;
    LogSink previousSink_;
};

// --- layout ------------------------------------------------------------------

TEST_F(ListViewTest, ItemsGoLeftToRightWithTheirMarginsAndTheItemMargin) {
    list_->setItemsMargin(5);
    Widget* a = pushItem({40, 20}, Margin(10, 8, 0, 0));
    Widget* b = pushItem({60, 30}, Margin(4, 0, 6, 0));
    Widget* c = pushItem({50, 40}, Margin(0, 0, 0, 3));
    // The new parameter replaces the old one whole, so the bottom margin of 3 has to be given
    // again along with the gravity.
    c->setLayoutParameter(
        LinearLayoutParameter(Margin(0, 0, 0, 3), LinearLayoutParameter::LinearGravity::BOTTOM));
    Widget* d = pushItem({20, 10}, Margin(2, 1, 0, 0), Vec2::ANCHOR_BOTTOM_LEFT);
    list_->forceDoLayout();

    // Positions are those of the anchor. Item a starts at 10 and is 40 wide, so its centre is x
    // 30; its top is at 100 - 8 = 92, so its centre is y 82. Item d is anchored at its corner, so
    // its x is its left edge, 187.
    struct Expected {
        Widget* item;
        Vec2 position;
    };
    // Left edges: a 10, b 10+40+5+4 = 59, c 59+60+6+5 = 130, d 130+50+5+2 = 187.
    const Expected expected[] = {
        {a, {30, 100 - 8 - 20 + 10}},  // centred, hanging 8 below the top
        {b, {89, 100 - 0 - 30 + 15}},
        {c, {155, 3 + 20}},        // its own gravity: on the bottom, 3 above it
        {d, {187, 100 - 1 - 10}},  // anchored bottom-left: placed by that corner
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(e.item->getPosition(), e.position) << "item " << list_->getIndex(e.item);
    }
    // The items span 207 points, less than the list: the container keeps the
    // list's size.
    EXPECT_EQ(list_->getInnerContainerSize(), Size(300, 100));
}

TEST_F(ListViewTest, TheListsGravityPlacesItemsAcrossTheList) {
    Widget* item = pushItem({30, 20}, Margin(0, 10, 0, 4));
    struct Case {
        ListView::Gravity gravity;
        float y;
    };
    // The item is 20 high with 10 above and 4 below. At the top its centre is at 80, at the bottom
    // at 14. Centred, it lies midway between the margins, at (4 + 90) / 2 = 47, and not at the
    // list's own middle of 50.
    const Case cases[] = {
        {ListView::Gravity::TOP, 100 - 10 - 10},
        {ListView::Gravity::CENTER_HORIZONTAL, 100 - 10 - 10},  // names the scrolling axis: top
        {ListView::Gravity::BOTTOM, 4 + 10},
        {ListView::Gravity::CENTER_VERTICAL, (4 + 100 - 10) / 2.0f},
    };
    for (const Case& c : cases) {
        // The item is already in the list, so a change of gravity has to move existing items too.
        list_->setGravity(c.gravity);
        EXPECT_FLOAT_EQ(item->getPositionY(), c.y) << static_cast<int>(c.gravity);
    }
}

TEST_F(ListViewTest, TheInnerContainerSpansTheItems) {
    fill();
    EXPECT_EQ(list_->getInnerContainerSize(), Size(640, 100));
    // Each item takes 65 points with its margins, so the last starts at 9 * 65 + 5 = 590 and its
    // centre is at 615, its right edge flush with the content's end.
    EXPECT_FLOAT_EQ(list_->getItem(9)->getPositionX(), 640 - 25);
    EXPECT_FLOAT_EQ(list_->getMinOffsetX(), -340);

    // Taking an item out, by any route, closes the gap and shrinks the content.
    Widget* third = list_->getItem(2);
    // Removed through the node itself and not through the list, which must still notice and forget
    // the item.
    third->removeFromParent();
    ASSERT_EQ(list_->getItems().size(), 9u);
    EXPECT_EQ(list_->getIndex(third), ListView::NO_INDEX);
    // Index 2 now names the former item 3, moved left by 65 to 160. The content is 640 - 65 = 575
    // wide.
    EXPECT_FLOAT_EQ(list_->getItem(2)->getPositionX(), 2 * 65 + 5 + 25);
    EXPECT_EQ(list_->getInnerContainerSize(), Size(575, 100));
}

TEST_F(ListViewTest, BadItemsAreRefused) {
    fill();
    Widget* item = list_->getItem(0);
    list_->pushBackCustomItem(item);
    list_->pushBackCustomItem(nullptr);
    EXPECT_EQ(list_->getItems().size(), 10u);
    EXPECT_EQ(list_->getItem(10), nullptr);
    EXPECT_EQ(list_->getItem(-1), nullptr);
    // One line for each refused call: the duplicate push, the null push, and the two indexes out
    // of range.
    EXPECT_EQ(logs_.size(), 4u);
}

// --- jumps -------------------------------------------------------------------

TEST_F(ListViewTest, JumpsPutTheContentAtOnceWithinTheEnds) {
    fill();
    struct Case {
        float percent;
        float x;
    };
    // A percentage is a share of the 340 points of travel, so 25 gives -85. Values below 0 or
    // above 100 are held at the nearer end.
    const Case cases[] = {{0, 0}, {50, -170}, {100, -340}, {-20, 0}, {150, -340}, {25, -85}};
    for (const Case& c : cases) {
        list_->jumpToPercentHorizontal(c.percent);
        EXPECT_FLOAT_EQ(innerX(), c.x) << c.percent << " %";
    }
    list_->jumpToLeft();
    EXPECT_FLOAT_EQ(innerX(), 0);
    list_->jumpToRight();
    EXPECT_FLOAT_EQ(innerX(), -340);
    // NaN slips through ordinary range comparisons, so it needs its own check. It leads to the
    // left end and one log line; starting from -340 shows that the content really moved.
    list_->jumpToPercentHorizontal(std::nanf(""));
    EXPECT_FLOAT_EQ(innerX(), 0);
    EXPECT_EQ(logs_.size(), 1u);
    EXPECT_TRUE(scrolls_.empty()) << "jumps send no scroll events";
}

TEST_F(ListViewTest, ContentNarrowerThanTheListDoesNotScroll) {
    // An item of 50 in a list of 300 leaves no travel, so both ends are at 0. Using list width
    // minus content width unchecked would give +250 and push the item to the right.
    pushItem({50, 40}, Margin());
    list_->jumpToRight();
    EXPECT_FLOAT_EQ(innerX(), 0);
    list_->jumpToPercentHorizontal(100);
    EXPECT_FLOAT_EQ(innerX(), 0);
}

// --- children that are not items -----------------------------------------------

TEST_F(ListViewTest, AChildThatIsNotAnItemScrollsButIsNeitherLaidOutNorSelected) {
    fill();
    // In the gap between items 0 and 1 (x 55..65).
    Widget* marker = Widget::create();
    marker->setContentSize({8, 80});
    marker->setPosition(56, 10);
    // Added to the list, but it ends up in the inner container, which is why it scrolls along with
    // the items.
    list_->addChild(marker);

    EXPECT_EQ(marker->getParent(), list_->getInnerContainer());
    EXPECT_EQ(list_->getItems().size(), 10u);
    EXPECT_EQ(list_->getIndex(marker), ListView::NO_INDEX);
    list_->forceDoLayout();
    EXPECT_EQ(marker->getPosition(), Vec2(56, 10));
    EXPECT_EQ(list_->getInnerContainerSize().width, 640);

    list_->jumpToPercentHorizontal(10);
    Vec2 world = marker->convertToWorldSpace(Vec2(4, 40));
    // Ten per cent of the travel is -34. The list's left edge is at 100, so the marker's centre is
    // at 100 - 34 + 56 + 4 = 126.
    EXPECT_FLOAT_EQ(world.x, 100 - 34 + 56 + 4);
    down(world);
    up(world);
    EXPECT_TRUE(selections_.empty());
    EXPECT_EQ(list_->getCurSelectedIndex(), ListView::NO_INDEX);
}

// --- touches -----------------------------------------------------------------

TEST_F(ListViewTest, ATapSelectsTheItemUnderIt) {
    fill();
    EXPECT_EQ(list_->getCurSelectedIndex(), ListView::NO_INDEX);
    down(centreOf(2));
    // The start event comes with the touch down, before it is known whether the press will become
    // a tap or a drag.
    EXPECT_EQ(selections_, (std::vector<Selection>{{SelectEvent::ON_SELECTED_ITEM_START, 2}}));
    up(centreOf(2) + Vec2(3, -3));  // a small wobble is still a tap
    EXPECT_EQ(selections_, (std::vector<Selection>{{SelectEvent::ON_SELECTED_ITEM_START, 2},
                                                   {SelectEvent::ON_SELECTED_ITEM_END, 2}}));

    // Scrolled to the right end, the last item is where the first one was.
    list_->jumpToRight();
    selections_.clear();
    // Item 9 has its centre at 615 in the content, so at the right end it is at 100 + 615 - 340 =
    // 375 in the world. Finding it needs the scroll offset.
    down(centreOf(9));
    up(centreOf(9));
    ASSERT_EQ(selections_.size(), 2u);
    EXPECT_EQ(selections_[1], (Selection{SelectEvent::ON_SELECTED_ITEM_END, 9}));
    EXPECT_EQ(list_->getCurSelectedIndex(), 9);
    EXPECT_TRUE(scrolls_.empty());
}

TEST_F(ListViewTest, APressThatEndsElsewhereOrDragsSelectsNothing) {
    fill();
    down(centreOf(2));
    up(centreOf(2) + Vec2(0, 300));  // let go above the list
    down(centreOf(3));
    // The first item starts at x 5, so a point at x 2 is inside the list but on no item.
    up(list_->convertToWorldSpace(Vec2(2, 2)));  // in the list, off every item
    // Both began on an item, so both were announced; neither ended.
    EXPECT_EQ(selections_, (std::vector<Selection>{{SelectEvent::ON_SELECTED_ITEM_START, 2},
                                                   {SelectEvent::ON_SELECTED_ITEM_START, 3}}));
    // The pressed item counts as selected only during the press. An abandoned press puts back the
    // earlier selection, here none.
    EXPECT_EQ(list_->getCurSelectedIndex(), ListView::NO_INDEX);

    // A completed tap on item 4 first, so the drag below has an earlier selection to leave in
    // place.
    down(centreOf(4));
    up(centreOf(4));
    selections_.clear();
    Vec2 start = centreOf(2);
    down(start);
    move(start + Vec2(-8, 0));
    EXPECT_FLOAT_EQ(innerX(), 0) << "within the threshold the content stays";
    move(start + Vec2(-30, 0));
    EXPECT_FLOAT_EQ(innerX(), -30) << "past it the content catches up with the finger";
    move(start + Vec2(-60, 0));
    up(start + Vec2(-60, 0));
    EXPECT_FLOAT_EQ(innerX(), -60);
    // The drag began on item 2 and was announced, but crossing the threshold gives up the tap, so
    // no end event follows.
    EXPECT_EQ(selections_, (std::vector<Selection>{{SelectEvent::ON_SELECTED_ITEM_START, 2}}));
    EXPECT_EQ(list_->getCurSelectedIndex(), 4) << "the earlier selection stands";
    // One for the move to -30 and one for the move to -60. The move within the threshold and the
    // release send none.
    EXPECT_EQ(count(ScrollEvent::SCROLLING), 2);
}

TEST_F(ListViewTest, DraggingToAnEndStopsThereAndSaysSo) {
    fill();
    // Taken once as a fixed world point. After the jumps below it is merely a place on the list,
    // no longer the centre of item 1.
    Vec2 start = centreOf(1);
    drag(start, 40);  // already at the left end: nothing moves
    EXPECT_FLOAT_EQ(innerX(), 0);
    EXPECT_TRUE(scrolls_.empty());

    list_->jumpToPercentHorizontal(90);  // -306
    down(start);
    move(start + Vec2(-20, 0));
    // From -326 only 14 of these 80 points are left, so the content stops at -340 and the arrival
    // is announced after the scroll event. The next move shifts nothing and so sends nothing.
    move(start + Vec2(-100, 0));
    move(start + Vec2(-150, 0));
    up(start + Vec2(-150, 0));
    EXPECT_FLOAT_EQ(innerX(), -340);
    EXPECT_EQ(scrolls_, (std::vector<ScrollEvent>{ScrollEvent::SCROLLING, ScrollEvent::SCROLLING,
                                                  ScrollEvent::SCROLL_TO_RIGHT}));

    scrolls_.clear();
    drag(start, 400);
    EXPECT_FLOAT_EQ(innerX(), 0);
    EXPECT_EQ(scrolls_, (std::vector<ScrollEvent>{ScrollEvent::SCROLLING, ScrollEvent::SCROLL_TO_LEFT}));
}

TEST_F(ListViewTest, WithBounceADragPastAnEndLagsAndSpringsBack) {
    fill();
    list_->setBounceEnabled(true);
    Vec2 start = centreOf(1);
    down(start);
    // 40 points of finger past the left end give 20 of content. The next move takes the finger
    // back 20, which brings the content to 0. Going from 20 out to 60 is 40 more, so it ends at 20
    // again.
    move(start + Vec2(40, 0));
    EXPECT_FLOAT_EQ(innerX(), 20) << "past the end the content follows at half rate";
    move(start + Vec2(20, 0));
    EXPECT_FLOAT_EQ(innerX(), 0) << "on the way back at full rate";
    move(start + Vec2(60, 0));
    up(start + Vec2(60, 0));
    EXPECT_FLOAT_EQ(innerX(), 20);
    // The finger went past the end twice in this gesture, yet the bounce is reported once.
    EXPECT_EQ(count(ScrollEvent::BOUNCE_LEFT), 1);

    // The return takes at most 18 frames, or 0.3 s. After half of them the content is still on its
    // way, so it glides back and doesn't snap.
    frames(9);
    EXPECT_GT(innerX(), 0);
    frames(9);
    EXPECT_FLOAT_EQ(innerX(), 0);
    EXPECT_FALSE(list_->isAutoScrolling());

    // A far drag the other way stops half a list width past the right end.
    list_->jumpToRight();
    // At half rate 1000 points would carry the content 500 past the end; the limit is half the
    // list's width of 300, so 150.
    drag(start, -1000);
    EXPECT_FLOAT_EQ(innerX(), -340 - 150);
    frames(18);
    EXPECT_FLOAT_EQ(innerX(), -340);
    EXPECT_EQ(count(ScrollEvent::BOUNCE_RIGHT), 1);
}

// --- auto-scroll -------------------------------------------------------------

TEST_F(ListViewTest, AnAutoScrollArrivesExactlyWhenItsTimeIsUp) {
    fill();
    // 0.5 s is 30 frames, stepped below as 15 + 14 + 1. The horizontal travel must come out the
    // same whatever the y of the destination.
    list_->startAutoScrollToDestination(Vec2(-200, 999), 0.5f, true);
    frames(15);
    // Eased out: at half the time well past half the way.
    EXPECT_LT(innerX(), -150);
    frames(14);
    EXPECT_NE(innerX(), -200);
    EXPECT_TRUE(list_->isAutoScrolling());
    // Thirty float steps of 1/60 need not add up to exactly 0.5, but the scroll must still finish
    // on this frame, and on the exact target.
    frames(1);
    EXPECT_FLOAT_EQ(innerX(), -200);
    EXPECT_FALSE(list_->isAutoScrolling());
    // One event per frame, the arriving one included. Since -200 is not an end of the content, no
    // end event goes with them.
    EXPECT_EQ(count(ScrollEvent::SCROLLING), 30);
    EXPECT_EQ(count(ScrollEvent::SCROLL_TO_RIGHT), 0);
    frames(5);
    EXPECT_EQ(count(ScrollEvent::SCROLLING), 30) << "nothing moves once it has arrived";

    // Not eased: half the time, half the way. Past the end: stops at it.
    list_->startAutoScrollToDestination(Vec2(-1000, 0), 1.0f, false);
    frames(30);
    // The target is first limited to -340, so the trip is 140 long and half of it leads from -200
    // to -270. Heading for -1000 and stopping on the way would already have reached the end by
    // now.
    EXPECT_NEAR(innerX(), -270, 0.01);
    frames(30);
    EXPECT_FLOAT_EQ(innerX(), -340);
    EXPECT_EQ(count(ScrollEvent::SCROLL_TO_RIGHT), 1);

    // No time: there at once, and the listener hears of it.
    list_->scrollToLeft(0.0f, true);
    EXPECT_FLOAT_EQ(innerX(), 0);
    EXPECT_EQ(count(ScrollEvent::SCROLL_TO_LEFT), 1);
}

TEST_F(ListViewTest, ATouchOnTheListStopsAnAutoScroll) {
    fill();
    list_->scrollToPercentHorizontal(100, 1.0f, true);
    frames(10);
    float stopped = innerX();
    ASSERT_LT(stopped, -100);
    down(centreOf(4));
    // The finger stays down for these frames, so the scroll has to end at the touch itself and not
    // at the release.
    frames(10);
    EXPECT_FLOAT_EQ(innerX(), stopped);
    up(centreOf(4));
    // A touch that stops a scroll still counts as a tap on the item under it, as it moved no
    // further.
    EXPECT_EQ(list_->getCurSelectedIndex(), 4);
}

// --- which touches the list claims ---------------------------------------------

TEST_F(ListViewTest, OnlyTouchesThatBeginOnTheShownListAreClaimed) {
    fill();
    list_->jumpToPercentHorizontal(50);  // items 0..2 now lie left of the list
    // A listener after every scene-graph one hears what the list lets pass.
    int passedOn = 0;
    auto* below = EventListenerTouchOneByOne::create();
    // Returning false leaves the touch unclaimed, so the listener counts it without changing who
    // receives it.
    below->onTouchBegan = [&](Touch*, Event*) {
        ++passedOn;
        return false;
    };
    director_->getEventDispatcher()->addEventListenerWithFixedPriority(below, 1);

    // The point is a function because it is worked out inside the loop, after the case has been
    // arranged.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<Vec2()> where;
        bool claimed;
    };
    // At -170, item 5 has its centre at 355 - 170 = 185, inside the list. Item 1 is at 95 - 170 =
    // -75, so although the touch hits the item, it falls outside the list and must pass through.
    const Case cases[] = {
        {"on an item in the list", [] {}, [this] { return centreOf(5); }, true},
        {"on an item scrolled out of the list", [] {}, [this] { return centreOf(1); }, false},
        {"beside the list", [] {}, [] { return Vec2(90, 250); }, false},
        {"on a hidden ancestor", [this] { layer_->setVisible(false); }, [this] { return centreOf(5); },
         false},
        {"touch disabled", [this] { list_->setTouchEnabled(false); }, [this] { return centreOf(5); }, false},
    };
    for (const Case& c : cases) {
        // The last two cases hide the layer or turn touch off, so each round starts by undoing
        // both.
        layer_->setVisible(true);
        list_->setTouchEnabled(true);
        c.arrange();
        passedOn = 0;
        selections_.clear();
        Vec2 p = c.where();
        down(p);
        up(p);
        EXPECT_EQ(passedOn, c.claimed ? 0 : 1) << c.name;
        // A claimed tap gives a start and an end event, hence two.
        EXPECT_EQ(selections_.size(), c.claimed ? 2u : 0u) << c.name;
    }
}

TEST_F(ListViewTest, AListBackOnScreenAfterACleanUpHearsTouchesAgain) {
    fill();
    // Keeps the list alive while it has no parent. The release waits until the layer has taken it
    // back.
    list_->retain();
    list_->removeFromParent();
    layer_->addChild(list_);
    list_->release();
    down(centreOf(3));
    up(centreOf(3));
    EXPECT_EQ(list_->getCurSelectedIndex(), 3);
}

}  // namespace
}  // namespace engine
