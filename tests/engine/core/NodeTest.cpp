/*
 * Checks how nodes form a tree: the order of children, enter and exit calls, timers, ownership,
 * refused requests, and the transforms and opacity that come down from parents. The fixture resets
 * the Director around each test, and tests that need running nodes put a scene on it and hang
 * their nodes below. Nodes are reference counted: a new one is held by the autorelease pool and
 * then also by its parent, so once the pool is cleared a removal destroys the node at once, unless
 * the test retained it. Where expected results would be hard to list by hand, a simple model is
 * computed alongside and compared.
 */
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/sched/Scheduler.h"

namespace {

using engine::Director;
using engine::Node;
using engine::Scene;
using engine::Vec2;

// A node that writes its enter, exit and destruction into a journal owned by the test. The journal
// is held by plain pointer, so it has to outlive every node that writes to it; the tests declare
// it before they create any.
class Tracked : public Node {
public:
    // The constructor is private, so this is the way in: init() runs before the node is handed to
    // the autorelease pool, and the caller gets a pointer it does not own.
    static Tracked* create(std::vector<std::string>* journal, const std::string& id) {
        auto* node = new Tracked(journal, id);
        node->init();
        node->autorelease();
        return node;
    }
    // The base call comes first because it is what enters the children; logging afterwards puts a
    // child's line before its parent's.
    void onEnter() override {
        Node::onEnter();
        journal_->push_back("enter " + id_);
    }
    // The mirror image of onEnter: logging before the base call puts the parent's exit line ahead
    // of its children's.
    void onExit() override {
        journal_->push_back("exit " + id_);
        Node::onExit();
    }
    // Runs before the base destructor lets go of the children, so a parent is logged as destroyed
    // before a child that only it holds.
    ~Tracked() override { journal_->push_back("destroyed " + id_); }

private:
    Tracked(std::vector<std::string>* journal, std::string id) : journal_(journal), id_(std::move(id)) {}
    std::vector<std::string>* journal_;
    std::string id_;
};

class NodeTest : public ::testing::Test {
protected:
    // Resetting before as well as after keeps a test from starting with a scene or timers left on
    // the Director by something that ran earlier.
    void SetUp() override { Director::resetInstance(); }
    void TearDown() override { Director::resetInstance(); }

    // The scene is already running when this returns, with no frame stepped, so nodes added to it
    // afterwards enter at once.
    Scene* runScene() {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        return scene;
    }
};

// Lower z comes first and equal z falls back to arrival. With a=1, b=-1, c=1 the order is b, a, c.
// Setting a to 1 again gives it a newer arrival than c, so the two swap although no z-value
// changed.
TEST_F(NodeTest, ChildrenSortByZOrderThenArrivalAndResortWhenZChanges) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, a, c}));
    a->setLocalZOrder(1);  // re-set: arrives again among its equals
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, c, a}));
    b->setLocalZOrder(5);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{c, a, b}));
}

// Children added, removed and re-ordered at random, checked against a plain
// list kept in order of (z-order, arrival): removals anywhere, runs of
// removals from the front (the way a screen clears its items) and reads in
// between must never change the order or the count.
TEST_F(NodeTest, ChildrenKeepTheirOrderThroughAnyMixOfRemovalsAdditionsAndReorders) {
    // One entry of the reference model. The arrival number is unique, so (z, arrival) orders any
    // two entries without a tie.
    struct Expected {
        Node* node;
        int z;
        std::uint64_t arrival;
    };
    Scene* scene = runScene();
    Node* parent = Node::create();
    scene->addChild(parent);
    std::vector<Expected> expected;
    std::uint64_t arrivals = 0;
    // The fixed seed makes the sequence of operations the same on each run with a given library,
    // so a failing step number can be reproduced.
    std::mt19937 random(7);
    // Gives an index from 0 to n - 1. n must be at least 1, since n - 1 would wrap round for 0;
    // this is why the loop adds a child whenever the model is empty.
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    // Sorts a copy, so the model itself stays in insertion order and the indexes picked from it
    // are unaffected.
    const auto sorted = [&] {
        std::vector<Expected> order = expected;
        std::stable_sort(order.begin(), order.end(), [](const Expected& l, const Expected& r) {
            return l.z != r.z ? l.z < r.z : l.arrival < r.arrival;
        });
        std::vector<Node*> nodes;
        for (const Expected& e : order) {
            nodes.push_back(e.node);
        }
        return nodes;
    };
    for (int step = 0; step < 3000; ++step) {
        const std::size_t op = pick(10);
        // Out of ten draws, four add, two remove one child, one removes a run, one re-orders and
        // two compare the whole list. Additions outweigh single removals so that the list can grow
        // between the runs.
        if (op < 4 || expected.empty()) {
            Node* child = Node::create();
            const int z = static_cast<int>(pick(5)) - 2;
            parent->addChild(child, z);
            expected.push_back({child, z, ++arrivals});
        } else if (op < 6) {
            const std::size_t i = pick(expected.size());
            parent->removeChild(expected[i].node);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (op < 7) {
            // A run of removals from the front of the drawing order.
            const std::vector<Node*> order = sorted();
            // A run takes 1 to 40 children, cut to what is there. The order was copied beforehand,
            // so erasing from the model inside the loop does not disturb it.
            const std::size_t run = std::min<std::size_t>(order.size(), 1 + pick(40));
            for (std::size_t k = 0; k < run; ++k) {
                order[k]->removeFromParent();
                // The removed node may already be destroyed here; the model compares its address
                // only and never looks inside it.
                std::erase_if(expected, [&](const Expected& e) { return e.node == order[k]; });
            }
        } else if (op < 8) {
            const std::size_t i = pick(expected.size());
            const int z = static_cast<int>(pick(5)) - 2;
            expected[i].node->setLocalZOrder(z);
            expected[i].z = z;
            // A new arrival number is given even when the drawn z equals the old one, matching the
            // rule that setting the z-order counts as arriving again.
            expected[i].arrival = ++arrivals;
        } else {
            ASSERT_EQ(parent->getChildren(), sorted()) << "step " << step;
        }
        ASSERT_EQ(parent->getChildrenCount(), expected.size()) << "step " << step;
        // Drops the pool's hold on nodes created in this step, so that later removals really
        // destroy children while the parent's list is in use. The parent survives because the
        // scene holds it.
        engine::AutoreleasePool::current().clear();
    }
    EXPECT_EQ(parent->getChildren(), sorted());
    for (Node* child : parent->getChildren()) {
        EXPECT_EQ(child->getParent(), parent);
        EXPECT_TRUE(child->isRunning());
    }
}

// Removing a, b and d leaves c, e and f, which removeAllChildren then takes from the back: f, e,
// c.
TEST_F(NodeTest, RemovingAllChildrenAfterSomeRemovalsExitsTheRestLastFirst) {
    std::vector<std::string> journal;
    Scene* scene = runScene();
    Node* parent = Node::create();
    scene->addChild(parent);
    std::vector<Tracked*> children;
    for (const char* id : {"a", "b", "c", "d", "e", "f"}) {
        children.push_back(Tracked::create(&journal, id));
        parent->addChild(children.back());
    }
    // From here the parent alone holds the children, which is why each "exit" in the expected
    // journal is followed directly by its "destroyed". Clearing the journal next drops the six
    // enter lines.
    engine::AutoreleasePool::current().clear();
    journal.clear();
    parent->removeChild(children[0]);
    parent->removeChild(children[1]);
    parent->removeChild(children[3]);
    EXPECT_EQ(parent->getChildrenCount(), 3u);
    parent->removeAllChildren();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit a", "destroyed a", "exit b", "destroyed b", "exit d",
                                                 "destroyed d", "exit f", "destroyed f", "exit e",
                                                 "destroyed e", "exit c", "destroyed c"}));
    EXPECT_TRUE(parent->getChildren().empty());
}

// A child whose exit code removes the siblings after it, as a screen's item
// may take its helpers with it.
class TakesSiblingsAlong : public Node {
public:
    static TakesSiblingsAlong* create(std::vector<Node*> siblings) {
        auto* node = new TakesSiblingsAlong(std::move(siblings));
        node->init();
        node->autorelease();
        return node;
    }
    // The siblings go while this node's own removal is still in progress, so the parent's list
    // changes underneath the removeChild call that led here.
    void onExit() override {
        for (Node* sibling : siblings_) {
            sibling->removeFromParent();
        }
        Node::onExit();
    }

private:
    explicit TakesSiblingsAlong(std::vector<Node*> siblings) : siblings_(std::move(siblings)) {}
    // Plain pointers without a hold: the siblings have to be alive when this node exits. In the
    // test below the pool, which is not cleared there, keeps them.
    std::vector<Node*> siblings_;
};

TEST_F(NodeTest, ARemovalThatRemovesSiblingsLeavesTheRestInOrder) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    scene->addChild(parent);
    std::vector<Node*> plain;
    for (int i = 0; i < 6; ++i) {
        plain.push_back(Node::create());
    }
    // Enough siblings go for the list to be tidied while the remover is
    // still on its way out, which moves it to another place.
    Node* remover = TakesSiblingsAlong::create({plain[0], plain[2], plain[3], plain[4]});
    parent->addChild(plain[0]);
    parent->addChild(remover);
    for (std::size_t i = 1; i < plain.size(); ++i) {
        parent->addChild(plain[i]);
    }
    // The list is plain[0], remover, plain[1] to plain[5]. The exit code takes out 0, 2, 3 and 4,
    // one of them in front of the remover and three behind it, leaving 1 and 5.
    parent->removeChild(remover);
    EXPECT_EQ(remover->getParent(), nullptr);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{plain[1], plain[5]}));
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    // Removing and adding once more shows that the list still works after the nested removal, and
    // that a node taken out that way can be added again.
    parent->removeChild(plain[1]);
    parent->addChild(plain[3]);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{plain[5], plain[3]}));
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    std::vector<std::string> journal;
    Scene* scene = runScene();
    Tracked* parent = Tracked::create(&journal, "parent");
    Tracked* child = Tracked::create(&journal, "child");
    parent->addChild(child);
    // Having a parent is not enough to run: that parent is not in the running scene yet.
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParent();
    engine::AutoreleasePool::current().clear();
    // Children enter before their parent finishes entering; the parent's own
    // exit code runs before its children leave.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter child", "enter parent", "exit parent", "exit child",
                                                 "destroyed parent", "destroyed child"}));
}

TEST_F(NodeTest, TimersWaitForTheRunningSceneAndStopWithCleanup) {
    Scene* scene = runScene();
    Node* node = Node::create();
    // The test's own hold keeps the node alive through the periods when it has no parent.
    node->retain();
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 0.0f, "tick");
    Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_EQ(calls, 0) << "not in the running scene yet";
    scene->addChild(node);
    Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_EQ(calls, 1);
    // Without clean-up the timer is only paused, so adding the node back lets it go on; the plain
    // removeFromParent() further down drops the timer for good.
    node->removeFromParentAndCleanup(false);
    Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_EQ(calls, 1) << "paused while out of the scene";
    scene->addChild(node);
    Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_EQ(calls, 2) << "resumed on re-entry without clean-up";
    node->removeFromParent();
    scene->addChild(node);
    Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_EQ(calls, 2) << "clean-up dropped the timer";
    node->release();
}

TEST_F(NodeTest, DestroyedNodeLeavesNoTimerBehind) {
    Scene* scene = runScene();
    int calls = 0;
    {
        Node* node = Node::create();
        scene->addChild(node);
        // An interval of 0 makes the timer due on each frame, so a timer that was still active
        // would show up in the count at the next stepFrame.
        node->schedule([&](float) { ++calls; }, 0.0f, "tick");
        scene->removeChild(node, false);  // no clean-up: the destructor must unschedule
    }
    Director::getInstance()->stepFrame(1.0f / 60);
    Director::getInstance()->stepFrame(1.0f / 60);
    EXPECT_EQ(calls, 0);
}

TEST_F(NodeTest, BadHierarchyRequestsAreRefusedWithALogLine) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the previous one is put back before that vector goes
    // out of scope.
    auto previous = engine::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    Node* parent = Node::create();
    parent->retain();
    Node* child = Node::create();
    Node* twice = Node::create();
    // twice and stranger are used after the pool is cleared, and twice also after its parent let
    // go of it, so the test holds both itself.
    twice->retain();
    Node* stranger = Node::create();
    stranger->retain();
    parent->addChild(child);
    parent->addChild(twice);
    engine::AutoreleasePool::current().clear();  // child: only the parent holds it now

    parent->addChild(child);        // already has a parent
    child->addChild(parent);        // would make a cycle
    parent->addChild(nullptr);      // null
    parent->removeChild(stranger);  // never a child: silent no-op
    parent->removeChild(twice);
    parent->removeChild(twice);  // removed twice: silent no-op
    child->release();            // would leave the parent dangling: refused
    engine::setLogSink(std::move(previous));

    // Four requests are logged: the second addChild, the cycle, the null child and the release.
    // The two removals of nodes that are not children add nothing.
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(parent->getChildren(), std::vector<Node*>{child});
    // The refused release must leave the count where it was, at the parent's single hold.
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(child->getParent(), parent);
    twice->release();
    stranger->release();
    parent->release();
}

TEST_F(NodeTest, SpacesConvertThroughPositionAnchorScaleAndRotation) {
    Node* parent = Node::create();
    parent->setContentSize({100, 50});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(200, 100);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setPosition(10, 10);
    parent->addChild(child);

    // The parent's bottom-left corner lies at 200 - 50*2, 100 - 25*2.
    Vec2 world = child->convertToWorldSpace(Vec2::ZERO);
    // The child's (10, 10) is doubled by the parent's scale and added to the corner at (100, 50),
    // which gives (120, 70).
    EXPECT_NEAR(world.x, 120.0f, 1e-3f);
    EXPECT_NEAR(world.y, 70.0f, 1e-3f);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0.0f, 1e-3f);
    EXPECT_NEAR(back.y, 0.0f, 1e-3f);

    engine::Rect box = parent->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 100.0f, 1e-3f);
    EXPECT_NEAR(box.size.width, 200.0f, 1e-3f);

    parent->setRotation(90.0f);  // clockwise: local +x points down
    Vec2 rotated = parent->convertToWorldSpaceAR(Vec2(10, 0));
    // The AR variant measures from the anchor point, which sits at the parent's position (200,
    // 100). The local (10, 0) scales to 20 units and turns to point down, giving (200, 80).
    EXPECT_NEAR(rotated.x, 200.0f, 1e-3f);
    EXPECT_NEAR(rotated.y, 80.0f, 1e-3f);
}

// A scene as large as the window still has its lower left corner at its position: no anchor offset
// of half its size is subtracted.
TEST_F(NodeTest, LayersAndScenesArePlacedByTheirOrigin) {
    Scene* scene = Scene::create();
    scene->setPosition(10, 20);
    EXPECT_EQ(scene->getContentSize(), Director::getInstance()->getWinSize());
    Vec2 origin = scene->convertToWorldSpace(Vec2::ZERO);
    EXPECT_NEAR(origin.x, 10.0f, 1e-3f);
    EXPECT_NEAR(origin.y, 20.0f, 1e-3f);
}

TEST_F(NodeTest, CascadedOpacityMultipliesDownTheTree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(255);
    // The child ignores the parent's 128 until cascading is switched on for the child itself; then
    // 255 * 128 / 255 gives 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

// The product of the local transforms up the tree, computed afresh.
engine::AffineTransform uncachedWorld(const Node* node) {
    engine::AffineTransform t = node->getNodeToParentTransform();
    // Starts with the node's own transform and appends each ancestor's, nearest first. The order
    // matters, as transforms do not commute.
    for (const Node* p = node->getParent(); p != nullptr; p = p->getParent()) {
        t = t.concat(p->getNodeToParentTransform());
    }
    return t;
}

// The offsets get a wider tolerance than the matrix entries because they are larger numbers and
// carry larger float rounding errors.
void expectSameTransform(const engine::AffineTransform& a, const engine::AffineTransform& b) {
    EXPECT_NEAR(a.a, b.a, 1e-4f);
    EXPECT_NEAR(a.b, b.b, 1e-4f);
    EXPECT_NEAR(a.c, b.c, 1e-4f);
    EXPECT_NEAR(a.d, b.d, 1e-4f);
    EXPECT_NEAR(a.tx, b.tx, 1e-3f);
    EXPECT_NEAR(a.ty, b.ty, 1e-3f);
}

TEST_F(NodeTest, TheCachedWorldTransformFollowsEveryChangeOfTheNodeOrAnAncestor) {
    Node* top = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    top->addChild(middle);
    middle->addChild(leaf);
    top->setContentSize({40, 20});
    top->setAnchorPoint({0.5f, 0.5f});
    leaf->setPosition(3, 4);
    const struct {
        const char* change;
        std::function<void(Node*)> apply;
    } changes[] = {
        {"position", [](Node* n) { n->setPosition(15, -7); }},
        {"anchor",
         [](Node* n) {
             n->setAnchorPoint({0.2f, 0.9f});
         }},
        {"content size",
         [](Node* n) {
             n->setContentSize({80, 10});
         }},
        {"scale", [](Node* n) { n->setScale(1.5f, 0.5f); }},
        {"rotation", [](Node* n) { n->setRotation(33.0f); }},
        {"skew x", [](Node* n) { n->setSkewX(20.0f); }},
        {"skew y", [](Node* n) { n->setSkewY(-10.0f); }},
        {"ignore anchor", [](Node* n) { n->setIgnoreAnchorPointForPosition(true); }},
    };
    // Changes pile up on all three nodes, so later rounds compare trees in which several ancestors
    // are scaled, turned and skewed at once.
    for (Node* changed : {top, middle, leaf}) {
        for (const auto& c : changes) {
            SCOPED_TRACE(c.change);
            (void)leaf->getNodeToWorldTransform();
            // The read just before must have filled the cache; otherwise the node would be dirty
            // already and the check after the change would prove nothing.
            ASSERT_FALSE(leaf->isWorldTransformDirty());
            c.apply(changed);
            EXPECT_TRUE(leaf->isWorldTransformDirty());
            expectSameTransform(leaf->getNodeToWorldTransform(), uncachedWorld(leaf));
        }
    }
    // A move elsewhere in the tree leaves the leaf's cache alone.
    Node* sibling = Node::create();
    middle->addChild(sibling);
    (void)leaf->getNodeToWorldTransform();
    // The cache was refreshed after the sibling was added, so only this move could mark the leaf
    // dirty.
    sibling->setPosition(99, 99);
    EXPECT_FALSE(leaf->isWorldTransformDirty());
    // A new parent is a new world.
    middle->removeChild(leaf, false);
    top->addChild(leaf);
    // The middle node's transform must be gone from the result, leaving the leaf's own and that of
    // top.
    expectSameTransform(leaf->getNodeToWorldTransform(), uncachedWorld(leaf));
}

// The node's own transform is kept between calls too: after every change it
// must equal that of a fresh node given the same settings.
TEST_F(NodeTest, TheOwnTransformAndBoundingBoxFollowEveryChange) {
    const std::vector<std::function<void(Node*)>> changes = {
        [](Node* n) {
            n->setContentSize({40, 20});
        },
        [](Node* n) { n->setRotation(30.0f); },
        [](Node* n) { n->setPosition(15, -7); },
        [](Node* n) { n->setScale(2.0f); },
        [](Node* n) {
            n->setAnchorPoint({0.5f, 0.25f});
        },
        [](Node* n) { n->setScaleX(0.5f); },
        [](Node* n) { n->setScaleY(3.0f); },
        [](Node* n) { n->setSkewX(20.0f); },
        [](Node* n) { n->setSkewY(-10.0f); },
        [](Node* n) { n->setScale(1.5f, 0.75f); },
        [](Node* n) { n->setRotation(-45.0f); },
        [](Node* n) { n->setIgnoreAnchorPointForPosition(true); },
    };
    // This node lives through all changes and is read before each one, so its caches are filled
    // when the change comes.
    Node* kept = Node::create();
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        (void)kept->getBoundingBox();
        changes[i](kept);
        Node* fresh = Node::create();
        // Replays changes 0 to i in the same order on a node that has not been read yet. The order
        // counts: setScale(2) followed by setScaleX(0.5) and setScaleY(3) ends at (0.5, 3).
        for (std::size_t j = 0; j <= i; ++j) {
            changes[j](fresh);
        }
        expectSameTransform(kept->getNodeToParentTransform(), fresh->getNodeToParentTransform());
        const engine::Rect box = kept->getBoundingBox();
        const engine::Rect freshBox = fresh->getBoundingBox();
        EXPECT_NEAR(box.origin.x, freshBox.origin.x, 1e-3f);
        EXPECT_NEAR(box.origin.y, freshBox.origin.y, 1e-3f);
        EXPECT_NEAR(box.size.width, freshBox.size.width, 1e-3f);
        EXPECT_NEAR(box.size.height, freshBox.size.height, 1e-3f);
    }
}

// The tangent of 45 degrees is 1, so a point 10 up the y axis moves 10 sideways, and the same
// holds for y along the x axis. The x skew is set back to 0 first so that the second case measures
// the y skew alone.
TEST_F(NodeTest, SkewLeansTheEdgesByItsAngle) {
    Node* node = Node::create();
    node->setSkewX(45.0f);
    Vec2 leaned = node->convertToWorldSpace(Vec2(0, 10));
    EXPECT_NEAR(leaned.x, 10.0f, 1e-4f);
    EXPECT_NEAR(leaned.y, 10.0f, 1e-4f);
    node->setSkewX(0.0f);
    node->setSkewY(45.0f);
    leaned = node->convertToWorldSpace(Vec2(10, 0));
    EXPECT_NEAR(leaned.x, 10.0f, 1e-4f);
    EXPECT_NEAR(leaned.y, 10.0f, 1e-4f);
}

}  // namespace
