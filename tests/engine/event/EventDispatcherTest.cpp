/*
 * Drives the event dispatcher of a live director with touches, keys and custom events, and
 * compares what the listeners record with an expected list of calls. A fixture gives each test a
 * new director and a running scene; its helpers build nodes and touch listeners that append
 * "phase:name" to a shared journal, so delivery and order are checked in one comparison. Refusals
 * are checked through captured log lines, lifetimes through reference counts. Nodes and listeners
 * are reference counted and start out in the autorelease pool, so tests that depend on destruction
 * clear the pool first and retain whatever they still read afterwards.
 */
#include "engine/event/EventDispatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventKeyboard.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"

namespace {

using engine::Director;
using engine::Event;
using engine::EventCustom;
using engine::EventDispatcher;
using engine::EventKeyboard;
using engine::EventListenerCustom;
using engine::EventListenerKeyboard;
using engine::EventListenerTouchOneByOne;
using engine::Node;
using engine::Scene;
using engine::Touch;
using Journal = std::vector<std::string>;

class EventDispatcherTest : public ::testing::Test {
protected:
    // The reset comes first so that no listener or scene of an earlier test is left in the
    // dispatcher. The scene has to be running, because nodes outside a running scene hear nothing
    // until they are entered.
    void SetUp() override {
        Director::resetInstance();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    // The log sink may hold a lambda that captures this fixture, so it is replaced before the
    // fixture goes away. The pool is cleared last, after the director has been torn down.
    void TearDown() override {
        engine::setLogSink({});
        Director::resetInstance();
        engine::AutoreleasePool::current().clear();
    }

    // Looked up on each call instead of being kept in a member, because some tests reset the
    // director halfway and must then reach the dispatcher of the new one.
    static EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }

    // A null parent means the scene. The caller gets a plain pointer and owns nothing: once the
    // pool is cleared, the parent's reference keeps the node alive, unless a test retains it.
    Node* addNode(const std::string& name, Node* parent, int z) {
        Node* node = Node::create();
        node->setName(name);
        (parent != nullptr ? parent : scene_)->addChild(node, z);
        return node;
    }

    // A touch listener that writes "phase:name" for every call it gets.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claim, bool swallow = false) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The name and the claim are captured by value because the listener outlives this call.
        // The return value decides whether the listener gets the later phases of the same touch.
        listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
            journal_.push_back("began:" + name);
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { journal_.push_back("moved:" + name); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { journal_.push_back("ended:" + name); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) {
            journal_.push_back("cancelled:" + name);
        };
        return listener;
    }

    // The journal label is the node's name at the time of the call, so the name must be set
    // before. With the default claim of false a tap leaves just a "began" entry, which keeps the
    // order tests short.
    EventListenerTouchOneByOne* listenOn(Node* node, bool claim = false, bool swallow = false) {
        EventListenerTouchOneByOne* listener = touchListener(node->getName(), claim, swallow);
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // Both phases use the same id, so the end belongs to the touch just begun and reaches those
    // who claimed it.
    void tap(int id = 0) {
        dispatcher().handleTouchBegan(id, 10.0f, 10.0f);
        dispatcher().handleTouchEnded(id, 10.0f, 10.0f);
    }

    // Counts lines from this call on. Tests call it after their valid set-up, so that the size of
    // log_ matches the refusals they provoke.
    void captureLog() {
        engine::setLogSink([this](std::string_view line) { log_.emplace_back(line); });
    }

    // Not retained here. A test that resets the director must assign it again before calling
    // addNode with a null parent.
    Scene* scene_ = nullptr;
    // Filled by the listeners from touchListener and by some handlers written in the tests;
    // cleared by tests that care only about what comes after a certain step.
    Journal journal_;
    std::vector<std::string> log_;
};

// --- order -------------------------------------------------------------------

struct NodeEntry {
    // Serves as the journal label and as the key by which later entries name their parent, so it
    // must be unique within a case.
    const char* name;
    const char* parent;  // "" for the scene
    int z;
};

// One tree and the order in which its nodes should be asked. Nodes are added in list order, so a
// parent must stand before its children, and the later of two siblings with equal z ends up on
// top.
struct OrderCase {
    const char* title;
    std::vector<NodeEntry> nodes;
    Journal expected;
};

class SceneGraphOrder : public EventDispatcherTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SceneGraphOrder, NodeDrawnOnTopIsAskedFirst) {
    // The empty name maps to the scene, so top-level entries need no special branch.
    std::map<std::string, Node*> byName{{"", scene_}};
    for (const NodeEntry& entry : GetParam().nodes) {
        // Without this check a misspelt parent would go unnoticed: operator[] would insert a null
        // pointer, and addNode would take that to mean the scene.
        ASSERT_TRUE(byName.contains(entry.parent)) << entry.parent;
        Node* node = addNode(entry.name, byName[entry.parent], entry.z);
        byName[entry.name] = node;
        listenOn(node);
    }
    // Nobody claims the touch, so the whole tree is asked and the journal shows the complete
    // order.
    dispatcher().handleTouchBegan(0, 1.0f, 1.0f);
    EXPECT_EQ(journal_, GetParam().expected);
}

// z is compared among siblings only. In the last case A (z 1) beats B (z 0) with its whole
// subtree, so a1 and A come before b1, although b1 has z 5 inside B. A child with negative z is
// drawn under its parent and is therefore asked after it.
INSTANTIATE_TEST_SUITE_P(
    Trees, SceneGraphOrder,
    ::testing::Values(
        OrderCase{"EqualZLaterArrivalOnTop", {{"a", "", 0}, {"b", "", 0}}, {"began:b", "began:a"}},
        OrderCase{"HigherZOnTop", {{"a", "", 2}, {"b", "", 1}}, {"began:a", "began:b"}},
        OrderCase{"NegativeZChildUnderItsParent",
                  {{"p", "", 0}, {"under", "p", -1}, {"over", "p", 1}},
                  {"began:over", "began:p", "began:under"}},
        OrderCase{"SubtreeOfHigherZAboveDeeperZ",
                  {{"A", "", 1}, {"a1", "A", 0}, {"B", "", 0}, {"b1", "B", 5}},
                  {"began:a1", "began:A", "began:b1", "began:B"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.title); });

// Index i of both arrays describes the same listener, and index 0 is the node with the highest z.
struct ClaimCase {
    const char* title;
    bool claims[3];  // top, middle, bottom
    bool swallows[3];
    Journal expected;
};

class ClaimAndSwallow : public EventDispatcherTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimAndSwallow, LaterPhasesReachOnlyTheClaimersTheTouchGotTo) {
    const char* names[3] = {"top", "mid", "bottom"};
    const int z[3] = {2, 1, 0};
    for (int i = 0; i < 3; ++i) {
        Node* node = addNode(names[i], nullptr, z[i]);
        listenOn(node, GetParam().claims[i], GetParam().swallows[i]);
    }
    // All three phases carry id 7, which ties them to one touch. The listeners ignore the
    // location, so just the claim and swallow flags shape the result.
    dispatcher().handleTouchBegan(7, 5.0f, 5.0f);
    dispatcher().handleTouchMoved(7, 6.0f, 5.0f);
    dispatcher().handleTouchEnded(7, 6.0f, 5.0f);
    EXPECT_EQ(journal_, GetParam().expected);
}

// An empty swallow list sets all three flags to false. Swallowing takes effect only together with
// a claim: in MiddleSwallows the middle claims and the bottom is never asked, while in
// SwallowWithoutClaimHidesNothing the top and middle decline, so the touch still gets to the
// bottom.
INSTANTIATE_TEST_SUITE_P(
    Claims, ClaimAndSwallow,
    ::testing::Values(
        ClaimCase{"NobodyClaims", {false, false, false}, {}, {"began:top", "began:mid", "began:bottom"}},
        ClaimCase{"MiddleClaimsWithoutSwallowing",
                  {false, true, false},
                  {},
                  {"began:top", "began:mid", "began:bottom", "moved:mid", "ended:mid"}},
        ClaimCase{"MiddleSwallows",
                  {false, true, false},
                  {false, true, false},
                  {"began:top", "began:mid", "moved:mid", "ended:mid"}},
        ClaimCase{"TwoClaimersInClaimOrder",
                  {true, false, true},
                  {},
                  {"began:top", "began:mid", "began:bottom", "moved:top", "moved:bottom", "ended:top",
                   "ended:bottom"}},
        ClaimCase{"SwallowWithoutClaimHidesNothing",
                  {false, false, true},
                  {true, true, false},
                  {"began:top", "began:mid", "began:bottom", "moved:bottom", "ended:bottom"}},
        ClaimCase{"TopSwallows",
                  {true, false, false},
                  {true, false, false},
                  {"began:top", "moved:top", "ended:top"}}),
    [](const ::testing::TestParamInfo<ClaimCase>& info) { return std::string(info.param.title); });

// Listeners are added out of order, so the result can come only from sorting: negative priorities
// ascending, then the scene graph, then positive priorities ascending. Zero is refused, since that
// place belongs to the scene graph.
TEST_F(EventDispatcherTest, FixedPrioritiesWrapTheSceneGraphAndZeroIsRefused) {
    listenOn(addNode("node", nullptr, 0));
    dispatcher().addEventListenerWithFixedPriority(touchListener("+3", false), 3);
    dispatcher().addEventListenerWithFixedPriority(touchListener("-1", false), -1);
    dispatcher().addEventListenerWithFixedPriority(touchListener("+1", false), 1);
    dispatcher().addEventListenerWithFixedPriority(touchListener("-5", false), -5);
    captureLog();
    EventListenerTouchOneByOne* zero = touchListener("zero", false);
    dispatcher().addEventListenerWithFixedPriority(zero, 0);
    EXPECT_FALSE(zero->isRegistered());
    // An assertion rather than an expectation, because the next line indexes the first log entry.
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("priority 0"), std::string::npos) << log_[0];

    dispatcher().handleTouchBegan(0, 1.0f, 1.0f);
    EXPECT_EQ(journal_, (Journal{"began:-5", "began:-1", "began:node", "began:+1", "began:+3"}));
}

// Tries four bad registrations, each of which costs one log line: a listener already in use, one
// without onTouchBegan, a null node and a null listener.
TEST_F(EventDispatcherTest, BadRegistrationsAreRefusedWithALogLine) {
    Node* node = addNode("n", nullptr, 0);
    EventListenerTouchOneByOne* listener = listenOn(node);
    captureLog();
    dispatcher().addEventListenerWithFixedPriority(listener, 1);  // already registered
    auto* silent = EventListenerTouchOneByOne::create();          // no onTouchBegan
    dispatcher().addEventListenerWithSceneGraphPriority(silent, node);
    dispatcher().addEventListenerWithSceneGraphPriority(touchListener("orphan", true), nullptr);
    dispatcher().addEventListenerWithFixedPriority(nullptr, 1);
    EXPECT_EQ(log_.size(), 4u);
    EXPECT_FALSE(silent->isRegistered());
    // The refused second registration must leave the first one intact, still bound to its node
    // and, as the touch below shows, called once.
    EXPECT_EQ(listener->getAssociatedNode(), node);

    dispatcher().handleTouchBegan(0, 1.0f, 1.0f);
    EXPECT_EQ(journal_, (Journal{"began:n"}));
}

TEST_F(EventDispatcherTest, ANodeMadeBeforeTheDirectorWasResetIsRefused) {
    Node* stale = Node::create();
    // Keeps the node alive across the reset, so that the refusal is about its origin and not about
    // a destroyed object.
    stale->retain();
    Director::resetInstance();
    captureLog();
    EventListenerTouchOneByOne* listener = touchListener("stale", true);
    dispatcher().addEventListenerWithSceneGraphPriority(listener, stale);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(log_.size(), 1u);
    stale->release();
}

// The tap before each change makes the dispatcher build an order that then has to be replaced. The
// journal reads as three taps: b a, then a b once a has z 5, then c a b with c at z 9.
TEST_F(EventDispatcherTest, OrderIsRebuiltAfterReorderAndAddition) {
    Node* a = addNode("a", nullptr, 0);
    Node* b = addNode("b", nullptr, 0);
    listenOn(a);
    listenOn(b);
    tap();
    scene_->reorderChild(a, 5);
    tap();
    listenOn(addNode("c", nullptr, 9));
    tap();
    EXPECT_EQ(journal_,
              (Journal{"began:b", "began:a", "began:a", "began:b", "began:c", "began:a", "began:b"}));
}

// The later listener low-2 still follows low-1, unlike sibling nodes of equal z, where the later
// one goes first.
TEST_F(EventDispatcherTest, ListenersOfOneNodeKeepTheirOrderOfAdditionAndTreesTheirFirstListener) {
    Node* low = addNode("low", nullptr, 0);
    Node* high = addNode("high", nullptr, 1);
    dispatcher().addEventListenerWithSceneGraphPriority(touchListener("low-1", false, false), low);
    listenOn(high);
    dispatcher().addEventListenerWithSceneGraphPriority(touchListener("low-2", false, false), low);
    // A node outside the running scene (a tree being left) comes after it.
    Node* detached = Node::create();
    detached->setName("detached");
    detached->retain();
    // Entering by hand makes the node count as running although it has no parent; otherwise its
    // listener would stay silent. The matching onExit comes before the last release.
    detached->onEnter();
    listenOn(detached);
    tap();
    EXPECT_EQ(journal_, (Journal{"began:high", "began:low-1", "began:low-2", "began:detached"}));
    detached->onExit();
    detached->release();
}

TEST_F(EventDispatcherTest, TouchOrderFollowsChildrenRemovedFromTheFrontAndMiddle) {
    dispatcher().addEventListenerWithFixedPriority(touchListener("after", false), 1);
    dispatcher().addEventListenerWithFixedPriority(touchListener("before", false), -1);
    std::vector<Node*> nodes;
    for (int i = 0; i < 12; ++i) {
        // Nodes 0, 3, 6 and 9 get z -1 and the others z 0, so removals hit both groups.
        Node* node = addNode("n" + std::to_string(i), nullptr, i % 3 == 0 ? -1 : 0);
        listenOn(node);
        nodes.push_back(node);
    }
    tap();
    // Removed first to last, then one from the middle and one re-ordered: the
    // order is rebuilt from what is left.
    for (int i : {0, 1, 2, 3, 4, 5, 6}) {
        nodes[static_cast<std::size_t>(i)]->removeFromParent();
    }
    nodes[9]->removeFromParent();
    // n7 already has z 0, yet setting it again moves it to the top of its equals, as if newly
    // added. That gives n7, n11, n10, n8 instead of n11, n10, n8, n7.
    nodes[7]->setLocalZOrder(0);
    journal_.clear();
    tap();
    EXPECT_EQ(journal_,
              (Journal{"began:before", "began:n7", "began:n11", "began:n10", "began:n8", "began:after"}));
}

TEST_F(EventDispatcherTest, ANodeCarriedOverFromAnEarlierDirectorLeavesTheOrderAlone) {
    // A node whose listeners were ordered under the director before the reset
    // and that then joins the new scene without listeners of its own.
    Node* carried = addNode("carried", nullptr, 0);
    listenOn(carried);
    tap();
    carried->retain();
    // Removal without clean-up leaves the listener bound to the node, so the node enters the new
    // scene with a binding made under the old dispatcher.
    carried->removeFromParentAndCleanup(false);
    Director::resetInstance();
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
    scene_->addChild(carried, 5);
    listenOn(addNode("a", nullptr, 0));
    listenOn(addNode("b", nullptr, 9));
    journal_.clear();
    tap();
    // The carried node sits at z 5 between a and b but is not asked, because its listener was
    // registered with the dispatcher before the reset. It must not disturb the order of the two
    // others either.
    EXPECT_EQ(journal_, (Journal{"began:b", "began:a"}));
    carried->removeFromParent();
    carried->release();
}

// --- touch phases --------------------------------------------------------------

TEST_F(EventDispatcherTest, SimultaneousTouchesAreTrackedByIdWithTheirOwnLocations) {
    // Two halves of the screen, each claiming the touches that land on it.
    std::vector<std::string> calls;
    // Claims by position: a touch at x 150 makes the comparison false, which equals left only for
    // the right half. Both nodes have z 0, so the right one is asked first and declines the touch
    // at x 10.
    auto half = [&](const std::string& name, bool left) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [left](Touch* touch, Event*) {
            return (touch->getLocation().x < 100.0f) == left;
        };
        listener->onTouchMoved = [&calls, name](Touch* touch, Event*) {
            // The delta is measured from the previous position, not from the start: touch 1 goes
            // 10, 13, 20 and reports 3, then 7. The cast to int keeps decimals out of the text.
            calls.push_back(name + " moved " + std::to_string(touch->getId()) + " by " +
                            std::to_string(static_cast<int>(touch->getDelta().x)));
        };
        listener->onTouchEnded = [&calls, name](Touch* touch, Event*) {
            // The start location stays at the point of the began phase, 10 and 150 here, whatever
            // moves came between.
            calls.push_back(name + " ended " + std::to_string(touch->getId()) + " from " +
                            std::to_string(static_cast<int>(touch->getStartLocation().x)));
        };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, addNode(name, nullptr, 0));
    };
    half("left", true);
    half("right", false);

    dispatcher().handleTouchBegan(1, 10.0f, 0.0f);
    dispatcher().handleTouchBegan(2, 150.0f, 0.0f);
    dispatcher().handleTouchMoved(2, 170.0f, 0.0f);
    dispatcher().handleTouchMoved(1, 13.0f, 0.0f);
    dispatcher().handleTouchMoved(1, 20.0f, 0.0f);
    dispatcher().handleTouchEnded(1, 20.0f, 0.0f);
    dispatcher().handleTouchEnded(2, 170.0f, 0.0f);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"right moved 2 by 20", "left moved 1 by 3", "left moved 1 by 7",
                                        "left ended 1 from 10", "right ended 2 from 150"}));
}

// Covers two kinds of silence: ids 3 and 4 never began, and id 5 began but was declined, so its
// end goes nowhere.
TEST_F(EventDispatcherTest, PhasesOfAnUnclaimedOrUnknownTouchAreNoOps) {
    listenOn(addNode("n", nullptr, 0), false);
    dispatcher().handleTouchMoved(3, 1.0f, 1.0f);
    dispatcher().handleTouchEnded(3, 1.0f, 1.0f);
    dispatcher().handleTouchCancelled(4, 1.0f, 1.0f);
    EXPECT_TRUE(journal_.empty());
    tap(5);
    EXPECT_EQ(journal_, (Journal{"began:n"}));
}

// The old touch is closed with a cancel before the new one begins, so a claimer never holds two
// touches under one id. The single end then belongs to the second touch, and the clash is logged
// once.
TEST_F(EventDispatcherTest, ABeganOnAnIdStillDownCancelsTheEarlierTouch) {
    listenOn(addNode("n", nullptr, 0), true);
    captureLog();
    dispatcher().handleTouchBegan(1, 1.0f, 1.0f);
    dispatcher().handleTouchBegan(1, 2.0f, 2.0f);
    dispatcher().handleTouchEnded(1, 2.0f, 2.0f);
    EXPECT_EQ(journal_, (Journal{"began:n", "cancelled:n", "began:n", "ended:n"}));
    EXPECT_EQ(log_.size(), 1u);
}

// --- changes during a dispatch ---------------------------------------------------

TEST_F(EventDispatcherTest, AListenerRemovedDuringDispatchHearsNothingMore) {
    Node* top = addNode("top", nullptr, 2);
    Node* mid = addNode("mid", nullptr, 1);
    Node* bottom = addNode("bottom", nullptr, 0);
    EventListenerTouchOneByOne* midListener = listenOn(mid, true);
    EventListenerTouchOneByOne* topListener = listenOn(top, true);
    listenOn(bottom, true);
    // The top one removes the middle one when the touch moves, and itself
    // when it begins a second time.
    int topBegan = 0;
    // Replaces the handler from touchListener, so it has to write the journal entry itself.
    topListener->onTouchBegan = [&](Touch*, Event*) {
        journal_.push_back("began:top");
        if (++topBegan == 2) {
            dispatcher().removeEventListener(topListener);
        }
        return true;
    };
    topListener->onTouchMoved = [&](Touch*, Event*) {
        journal_.push_back("moved:top");
        dispatcher().removeEventListener(midListener);
    };

    dispatcher().handleTouchBegan(0, 1.0f, 1.0f);
    dispatcher().handleTouchMoved(0, 1.0f, 1.0f);
    dispatcher().handleTouchEnded(0, 1.0f, 1.0f);
    // The middle one had claimed the touch, but once removed in the top's move handler it gets
    // neither that move nor the end.
    EXPECT_EQ(journal_, (Journal{"began:top", "began:mid", "began:bottom", "moved:top", "moved:bottom",
                                 "ended:top", "ended:bottom"}));
    journal_.clear();
    tap();
    // The top removes itself while claiming, so its claim brings no "ended". The bottom is still
    // asked, which shows that the removal does not break off the round.
    EXPECT_EQ(journal_, (Journal{"began:top", "began:bottom", "ended:bottom"}));
}

// Listeners removed during a touch, one of them from a custom event sent
// inside it, stay valid until the touch is over and are let go after it.
TEST_F(EventDispatcherTest, ListenersRemovedDuringNestedDispatchesAreLetGoOnceTheOutermostEnds) {
    Node* top = addNode("top", nullptr, 2);
    Node* bottom = addNode("bottom", nullptr, 0);
    EventListenerTouchOneByOne* bottomListener = listenOn(bottom, true);
    EventListenerTouchOneByOne* topListener = touchListener("top", false);
    EventListenerCustom* custom = dispatcher().addCustomEventListener("go", [&](EventCustom*) {
        journal_.push_back("go");
        dispatcher().removeEventListener(bottomListener);
    });
    topListener->onTouchBegan = [&](Touch*, Event*) {
        journal_.push_back("began:top");
        dispatcher().dispatchCustomEvent("go");
        // One reference is the test's, the other the dispatcher's. The nested custom dispatch is
        // over by now, but the touch around it is not, so the dispatcher must not let go yet.
        EXPECT_EQ(bottomListener->getReferenceCount(), 2u) << "still held for the touch going on";
        dispatcher().removeCustomEventListeners("go");
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(topListener, top);
    // The test's own references keep both listeners readable after the dispatcher has dropped
    // them.
    bottomListener->retain();
    custom->retain();
    // Drops the references left from creation, so the counts below hold just the dispatcher's and
    // the test's: 2 before the tap, 1 after.
    engine::AutoreleasePool::current().clear();
    const unsigned int bottomBefore = bottomListener->getReferenceCount();

    tap();
    // No "began:bottom" follows: the bottom listener was removed before its turn came, although it
    // was still held in memory.
    EXPECT_EQ(journal_, (Journal{"began:top", "go"}));
    EXPECT_FALSE(bottomListener->isRegistered());
    EXPECT_EQ(bottomBefore, 2u);
    EXPECT_EQ(bottomListener->getReferenceCount(), 1u)
        << "the dispatcher's reference is dropped after the touch";
    EXPECT_EQ(custom->getReferenceCount(), 1u);
    bottomListener->release();
    custom->release();
}

TEST_F(EventDispatcherTest, ANodeDestroyedDuringDispatchIsSafe) {
    Node* top = addNode("top", nullptr, 2);
    Node* mid = addNode("mid", nullptr, 1);
    Node* bottom = addNode("bottom", nullptr, 0);
    listenOn(mid, true);
    listenOn(bottom, true);
    // The top node removes the middle one (its last owner) and then itself.
    EventListenerTouchOneByOne* topListener = touchListener("top", true);
    topListener->onTouchBegan = [&](Touch*, Event*) {
        journal_.push_back("began:top");
        mid->removeFromParent();
        top->removeFromParent();
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(topListener, top);
    engine::AutoreleasePool::current().clear();  // only the scene holds the nodes now

    tap();
    // The middle node is gone before its turn. The top returned true, but its listener went with
    // its node, so only the bottom hears the end.
    EXPECT_EQ(journal_, (Journal{"began:top", "began:bottom", "ended:bottom"}));
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
}

TEST_F(EventDispatcherTest, AListenerAddedDuringDispatchHearsFromTheNextEvent) {
    Node* first = addNode("first", nullptr, 0);
    EventListenerTouchOneByOne* adder = listenOn(first);
    bool added = false;
    adder->onTouchBegan = [&](Touch*, Event*) {
        journal_.push_back("began:first");
        // Adds the two listeners once only; otherwise the second tap would register another pair.
        if (!added) {
            added = true;
            listenOn(addNode("late", nullptr, 5));
            dispatcher().addEventListenerWithFixedPriority(touchListener("fixed", false), 1);
        }
        return false;
    };
    tap();
    tap();
    // The first tap gives just "first", though both new listeners would have had their place in
    // it. The second shows the full order: late at z 5, first, then the fixed one.
    EXPECT_EQ(journal_, (Journal{"began:first", "began:late", "began:first", "began:fixed"}));
}

// --- running state and lifetime ----------------------------------------------------

TEST_F(EventDispatcherTest, PausedAndNotRunningNodesHearNothing) {
    Node* paused = addNode("paused", nullptr, 0);
    listenOn(paused);
    Node* detached = Node::create();
    detached->setName("detached");
    listenOn(detached);
    paused->pause();
    Node* late = addNode("late", nullptr, 0);
    late->pause();
    listenOn(late);  // added to a paused node: starts paused
    tap();
    EXPECT_TRUE(journal_.empty());

    paused->resume();
    late->resume();
    scene_->addChild(detached, -1);
    tap();
    // The listener of detached was registered while the node stood outside the scene and starts to
    // hear once the node enters it; z -1 puts it last.
    EXPECT_EQ(journal_, (Journal{"began:late", "began:paused", "began:detached"}));

    journal_.clear();
    // Keeps the node alive between leaving the scene and being added again; the scene holds it
    // from then on.
    detached->retain();
    scene_->removeChild(detached, false);  // off stage without clean-up: kept, but deaf
    tap();
    scene_->addChild(detached, -1);
    detached->release();
    tap();
    // The first two entries are the tap while detached was away. The last three show that it hears
    // again without a new registration.
    EXPECT_EQ(journal_,
              (Journal{"began:late", "began:paused", "began:late", "began:paused", "began:detached"}));
}

TEST_F(EventDispatcherTest, VisibilityDoesNotMatter) {
    Node* parent = addNode("parent", nullptr, 0);
    Node* child = addNode("child", parent, 0);
    listenOn(child);
    // Hiding the parent hides the child as well, yet the touch still arrives; a listener that
    // cares about visibility has to check it itself.
    parent->setVisible(false);
    tap();
    EXPECT_EQ(journal_, (Journal{"began:child"}));
}

// Compares two ways to lose a node: cleaned is retained and just goes through clean-up, while
// destroyed really dies. In both cases the listeners are unregistered, even in the middle of a
// claimed touch.
TEST_F(EventDispatcherTest, ListenersDieWithTheirNode) {
    Node* cleaned = addNode("cleaned", nullptr, 0);
    Node* destroyed = addNode("destroyed", nullptr, 0);
    EventListenerTouchOneByOne* cleanedListener = listenOn(cleaned, true);
    EventListenerTouchOneByOne* destroyedListener = listenOn(destroyed, true);
    int customCalls = 0;
    auto* custom = EventListenerCustom::create("ping", [&](EventCustom*) { ++customCalls; });
    dispatcher().addEventListenerWithSceneGraphPriority(custom, destroyed);
    // The listeners are of different classes, and a braced list needs one common element type,
    // hence the casts.
    for (auto* listener : {static_cast<engine::Ref*>(cleanedListener),
                           static_cast<engine::Ref*>(destroyedListener), static_cast<engine::Ref*>(custom)}) {
        listener->retain();
    }
    // From here the scene alone holds the nodes, so removing destroyed from its parent really
    // destroys it.
    engine::AutoreleasePool::current().clear();

    dispatcher().handleTouchBegan(0, 1.0f, 1.0f);  // both claim; then both nodes go
    cleaned->retain();
    cleaned->removeFromParent();
    destroyed->removeFromParent();
    dispatcher().handleTouchEnded(0, 1.0f, 1.0f);
    dispatcher().dispatchCustomEvent("ping");

    EXPECT_EQ(journal_, (Journal{"began:destroyed", "began:cleaned"}));
    EXPECT_EQ(customCalls, 0);
    EXPECT_FALSE(cleanedListener->isRegistered());
    EXPECT_FALSE(destroyedListener->isRegistered());
    // The listener outlives its node here, so the pointer back to the node has to be cleared or it
    // would dangle.
    EXPECT_EQ(destroyedListener->getAssociatedNode(), nullptr);
    EXPECT_FALSE(dispatcher().hasTouchListeners());

    cleaned->release();
    cleanedListener->release();
    destroyedListener->release();
    custom->release();
}

// --- keys and custom events ---------------------------------------------------------

TEST_F(EventDispatcherTest, BackKeyReachesBoundListenersInSceneOrderThenFixedOnes) {
    Journal keys;
    auto keyListener = [&keys](const std::string& name) {
        auto* listener = EventListenerKeyboard::create();
        // Only the release handler is set. The name is copied because the helper's argument is
        // gone by the time a key arrives.
        listener->onKeyReleased = [&keys, name](EventKeyboard::KeyCode code, Event*) {
            keys.push_back(name + (code == EventKeyboard::KeyCode::KEY_BACK ? " back" : " other"));
        };
        return listener;
    };
    dispatcher().addEventListenerWithFixedPriority(keyListener("fixed"), 1);
    dispatcher().addEventListenerWithSceneGraphPriority(keyListener("low"), addNode("low", nullptr, 0));
    dispatcher().addEventListenerWithSceneGraphPriority(keyListener("high"), addNode("high", nullptr, 3));

    EventKeyboard down(EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher().dispatchEvent(&down);  // no onKeyPressed set: nobody hears it
    EventKeyboard up(EventKeyboard::KeyCode::KEY_BACK, false);
    dispatcher().dispatchEvent(&up);
    EventKeyboard menu(EventKeyboard::KeyCode::KEY_MENU, false);
    dispatcher().dispatchEvent(&menu);
    // Unlike touches, keys cannot be claimed here: both releases go to all three listeners, bound
    // ones by scene order and the fixed one after them.
    EXPECT_EQ(keys,
              (Journal{"high back", "low back", "fixed back", "high other", "low other", "fixed other"}));
}

// Custom events ignore scene order and priority: the listener with priority -4 was added third and
// is called third.
TEST_F(EventDispatcherTest, CustomEventsReachTheirNameInOrderOfAdditionWithOrWithoutData) {
    Journal heard;
    auto record = [&heard](const std::string& who) {
        return [&heard, who](EventCustom* event) {
            // Without data the pointer is null while the text form is an empty string, so a
            // listener that must tell the two apart has to test the pointer.
            const std::string* data = event->getUserData();
            heard.push_back(who + " " + event->getEventName() + " " + (data != nullptr ? *data : "<none>") +
                            " '" + event->getUserDataText() + "'");
        };
    };
    dispatcher().addCustomEventListener("playHead_event", record("first"));
    dispatcher().addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("playHead_event", record("bound")), addNode("n", nullptr, 0));
    dispatcher().addEventListenerWithFixedPriority(
        EventListenerCustom::create("playHead_event", record("minus")), -4);
    dispatcher().addCustomEventListener("exit_Game", record("exit"));

    dispatcher().dispatchCustomEvent("playHead_event", std::string("false"));
    dispatcher().dispatchCustomEvent("exit_Game");
    dispatcher().dispatchCustomEvent("firstTimeLaunch");  // nobody listens
    // Removes all three listeners of that name, however they were registered, so the event with
    // "true" leaves no trace.
    dispatcher().removeCustomEventListeners("playHead_event");
    dispatcher().dispatchCustomEvent("playHead_event", std::string("true"));

    EXPECT_EQ(heard, (Journal{"first playHead_event false 'false'", "bound playHead_event false 'false'",
                              "minus playHead_event false 'false'", "exit exit_Game <none> ''"}));
}

TEST_F(EventDispatcherTest, TheCustomEventObserverHearsEveryEventBeforeItsListenersAndSurvivesAReset) {
    Journal heard;
    // The observer is static and not part of a dispatcher, which is why it still hears the event
    // sent through the new director. It is told of that event although nobody listens for it.
    auto previous =
        EventDispatcher::setCustomEventObserver([&heard](const std::string& name, const std::string* data) {
            heard.push_back("observed " + name + " " + (data != nullptr ? *data : "<none>"));
        });
    dispatcher().addCustomEventListener("exit_Game", [&heard](EventCustom*) { heard.push_back("listener"); });
    dispatcher().dispatchCustomEvent("exit_Game");
    engine::Director::resetInstance();
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("firstTimeLaunch",
                                                                               std::string("true"));
    // Puts the earlier observer back, since the one set here refers to the local heard, which is
    // about to go out of scope.
    EventDispatcher::setCustomEventObserver(std::move(previous));
    EXPECT_EQ(heard, (Journal{"observed exit_Game <none>", "listener", "observed firstTimeLaunch true"}));
}

TEST_F(EventDispatcherTest, ADisabledDispatcherDeliversNothingAndForgetsEndedTouches) {
    listenOn(addNode("n", nullptr, 0), true);
    int custom = 0;
    dispatcher().addCustomEventListener("ping", [&custom](EventCustom*) { ++custom; });
    dispatcher().handleTouchBegan(0, 1.0f, 1.0f);
    dispatcher().setEnabled(false);
    // The end is not delivered while disabled, but the claimed touch is dropped all the same. That
    // is why the second end, sent after enabling again, finds nothing to finish.
    dispatcher().handleTouchEnded(0, 1.0f, 1.0f);
    dispatcher().handleTouchBegan(1, 1.0f, 1.0f);
    dispatcher().dispatchCustomEvent("ping");
    dispatcher().setEnabled(true);
    dispatcher().handleTouchEnded(0, 1.0f, 1.0f);  // already forgotten
    EXPECT_EQ(journal_, (Journal{"began:n"}));
    EXPECT_EQ(custom, 0);
}

}  // namespace
