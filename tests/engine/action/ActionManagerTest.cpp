/*
 * Exercises action bookkeeping at two levels. Most tests drive a private manager that no director
 * steps, so time passes for its actions only when a test calls update, and probes record the
 * progress and stops that reach them. The others run actions through nodes and the shared
 * director, where being in the scene, pausing and cloning also count. Wherever a destroyed flag is
 * watched, the autorelease pool has to be drained first, because its reference would otherwise
 * hide the moment the manager lets go.
 */
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/action/CallFunc.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "tests/engine/action/ActionTestScene.h"

#include <gtest/gtest.h>

namespace {

using action_test::ActionSceneTest;
using engine::Action;
using engine::ActionManager;
using engine::AutoreleasePool;
using engine::Node;
using engine::Vec2;

// A plain interval subclass, as a frame animation is: it records what the
// manager does with it and says when it is destroyed.
class Probe : public engine::ActionInterval {
public:
    // The pool holds the only reference at first. `destroyed` is written from the destructor, so
    // it must outlive the probe.
    static Probe* create(float duration, bool* destroyed = nullptr) {
        auto* probe = new Probe(duration, destroyed);
        probe->autorelease();
        return probe;
    }
    void update(float t) override {
        ++updates;
        lastProgress = t;
    }
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }
    // The copy gets no flag, so its destruction is not mistaken for that of the original.
    [[nodiscard]] Probe* clone() const override { return create(getDuration()); }
    [[nodiscard]] Probe* reverse() const override { return clone(); }

    int updates = 0;
    int stops = 0;
    // Progress runs from 0 to 1, so -1 tells a probe that was never stepped from one stepped at 0.
    float lastProgress = -1.0f;

protected:
    Probe(float duration, bool* destroyed) : ActionInterval(duration), destroyed_(destroyed) {}
    ~Probe() override {
        if (destroyed_ != nullptr) {
            *destroyed_ = true;
        }
    }

private:
    bool* destroyed_;
};

// A manager of its own, stepped by hand, with nodes outside any scene.
class ActionManagerTest : public ActionSceneTest {
protected:
    void SetUp() override {
        ActionSceneTest::SetUp();
        // This first reference belongs to the fixture and is given back in TearDown. The nodes
        // come from the pool instead and are retained, as several tests drain it halfway.
        manager_ = new ActionManager();
        a_ = Node::create();
        b_ = Node::create();
        a_->retain();
        b_->retain();
    }
    void TearDown() override {
        // Before the nodes go: they only tell the director's manager.
        manager_->release();
        a_->release();
        b_->release();
        ActionSceneTest::TearDown();
    }

    ActionManager* manager_ = nullptr;
    Node* a_ = nullptr;
    Node* b_ = nullptr;
};

// Once the pool is drained the manager is the sole owner, so the flag turns exactly when it lets
// go. Two steps of 0.5 s fill the 1 s duration: halfway the probe lives and can be read, after the
// second step it must not be touched.
TEST_F(ActionManagerTest, RetainsAnActionWhileItRunsAndReleasesItAtItsEnd) {
    bool destroyed = false;
    Probe* probe = Probe::create(1.0f, &destroyed);
    manager_->addAction(probe, a_, false);
    AutoreleasePool::current().clear();
    manager_->update(0.5f);
    EXPECT_FALSE(destroyed);
    EXPECT_FLOAT_EQ(probe->lastProgress, 0.5f);
    EXPECT_EQ(manager_->getNumberOfRunningActionsInTarget(a_), 1u);
    manager_->update(0.5f);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager_->getNumberOfRunningActionsInTarget(a_), 0u);
}

TEST_F(ActionManagerTest, RemovingReleasesWithoutStoppingAndAKeptEndedActionIsHarmlessToRemove) {
    bool removedDestroyed = false;
    Probe* removed = Probe::create(1.0f, &removedDestroyed);
    Probe* kept = Probe::create(0.5f);
    kept->retain();
    manager_->addAction(removed, a_, false);
    manager_->addAction(kept, a_, false);
    AutoreleasePool::current().clear();
    manager_->update(0.25f);
    // The removed probe had no other owner left, so it dies here. The next 0.25 s brings the kept
    // one to its full 0.5 s, hence its single stop.
    manager_->removeAction(removed);
    EXPECT_TRUE(removedDestroyed);
    manager_->update(0.25f);
    EXPECT_EQ(kept->stops, 1);
    EXPECT_EQ(kept->getTarget(), nullptr);
    EXPECT_EQ(manager_->getNumberOfRunningActionsInTarget(a_), 0u);

    // An action that has ended, the same one again, null and one that was never added: none may
    // change anything. The count of 1 is the test's own retain, so one release too many would show
    // in it.
    manager_->removeAction(kept);
    manager_->removeAction(kept);
    manager_->removeAction(nullptr);
    manager_->removeAction(Probe::create(1.0f));
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(kept->stops, 1);
    kept->release();
}

// The retained action outlives its node, and a target pointer left in it would dangle. With the
// target cleared, both the manager and an unrelated node can be asked to stop it, and the closing
// frame shows that stepping still works.
TEST_F(ActionManagerTest, AKeptActionOfADestroyedNodeIsHarmlessToStop) {
    engine::Action* kept = nullptr;
    {
        Node* node = Node::create();
        kept = node->runAction(engine::MoveBy::create(1.0f, {10, 0}));
        kept->retain();
        AutoreleasePool::current().clear();  // destroys the node, which drops its actions
    }
    EXPECT_EQ(kept->getTarget(), nullptr);
    director_->getActionManager()->removeAction(kept);
    Node* other = addNode();
    other->stopAction(kept);
    kept->release();
    frames(1);
}

TEST_F(ActionManagerTest, APausedTargetHoldsItsActionsUntilResumed) {
    Probe* pa = Probe::create(1.0f);
    Probe* pb = Probe::create(1.0f);
    manager_->addAction(pa, a_, false);
    manager_->addAction(pb, b_, false);
    manager_->update(0.25f);
    // `a_` misses the second of three 0.25 s steps, so its probe reads 0.25, 0.25, 0.5 while the
    // one on `b_` is already at 0.5 after two.
    manager_->pauseTarget(a_);
    EXPECT_TRUE(manager_->isTargetPaused(a_));
    manager_->update(0.25f);
    EXPECT_FLOAT_EQ(pa->lastProgress, 0.25f);
    EXPECT_FLOAT_EQ(pb->lastProgress, 0.5f);
    manager_->resumeTarget(a_);
    manager_->update(0.25f);
    EXPECT_FLOAT_EQ(pa->lastProgress, 0.5f);

    // A pause is remembered for a target without actions, and an action
    // added paused holds its target.
    Node* c = Node::create();
    manager_->pauseTarget(c);
    Probe* pc = Probe::create(1.0f);
    // Added with `paused` false, yet it gets no update: the argument does not lift a pause set
    // earlier. Only resumeTarget does.
    manager_->addAction(pc, c, false);
    manager_->update(0.25f);
    EXPECT_EQ(pc->updates, 0);
    manager_->resumeTarget(c);
    Probe* pd = Probe::create(1.0f);
    manager_->addAction(pd, b_, true);
    manager_->update(0.25f);
    EXPECT_EQ(pc->updates, 1);
    EXPECT_TRUE(manager_->isTargetPaused(b_));
    EXPECT_EQ(pd->updates, 0);
    manager_->removeAllActionsFromTarget(c);
}

TEST_F(ActionManagerTest, TagsFindAndRemoveActionsOfOneTarget) {
    Probe* first = Probe::create(1.0f);
    Probe* second = Probe::create(1.0f);
    Probe* untagged = Probe::create(1.0f);
    Probe* elsewhere = Probe::create(1.0f);
    first->setTag(7);
    second->setTag(7);
    elsewhere->setTag(7);
    manager_->addAction(first, a_, false);
    manager_->addAction(second, a_, false);
    manager_->addAction(untagged, a_, false);
    manager_->addAction(elsewhere, b_, false);
    EXPECT_EQ(manager_->getActionByTag(7, a_), first);
    EXPECT_EQ(manager_->getActionByTag(8, a_), nullptr);
    // Takes one match only, the first added, which leaves `second` and `untagged`, so 2. Removing
    // all with tag 7 then leaves `untagged` alone, and the probe on `b_` keeps its tag and its
    // place because tags are looked up per target.
    manager_->removeActionByTag(7, a_);
    EXPECT_EQ(manager_->getActionByTag(7, a_), second);
    EXPECT_EQ(manager_->getNumberOfRunningActionsInTarget(a_), 2u);
    manager_->removeAllActionsByTag(7, a_);
    EXPECT_EQ(manager_->getNumberOfRunningActionsInTarget(a_), 1u);
    EXPECT_EQ(manager_->getActionByTag(7, b_), elsewhere);
    // `untagged` still carries this value, so treating it as an ordinary tag would sweep up every
    // action that was never given one. The call is logged and removes nothing.
    manager_->removeAllActionsByTag(Action::INVALID_TAG, a_);
    EXPECT_TRUE(logged("tag -1 is the no-tag value"));
    EXPECT_EQ(manager_->getNumberOfRunningActionsInTarget(a_), 1u);
}

TEST_F(ActionManagerTest, AddingAnActionThatAlreadyRunsOrNullIsRefused) {
    Probe* probe = Probe::create(1.0f);
    manager_->addAction(probe, a_, false);
    manager_->addAction(probe, a_, false);
    manager_->addAction(probe, b_, false);
    EXPECT_TRUE(logged("already runs"));
    EXPECT_EQ(manager_->getNumberOfRunningActionsInTarget(a_), 1u);
    EXPECT_EQ(manager_->getNumberOfRunningActionsInTarget(b_), 0u);
    manager_->addAction(nullptr, a_, false);
    manager_->addAction(Probe::create(1.0f), nullptr, false);
    EXPECT_TRUE(logged("ActionManager::addAction: target is null"));
    // One update after three attempts to add the probe: had a refused one been queued, the count
    // would be higher.
    manager_->update(0.5f);
    EXPECT_EQ(probe->updates, 1);
}

TEST_F(ActionManagerTest, StoppingEverythingFromACallBackStopsAllOtherTargets) {
    Probe* later = Probe::create(1.0f);
    // `a_` is added first and stepped first, so the manager is emptied in the middle of its own
    // update. The probe on `b_` must then be skipped in that same step. It can still be read
    // because nothing has drained the pool.
    manager_->addAction(engine::CallFunc::create([this] { manager_->removeAllActions(); }), a_, false);
    manager_->addAction(later, b_, false);
    manager_->update(0.1f);
    EXPECT_EQ(later->updates, 0);
    EXPECT_EQ(manager_->getNumberOfRunningActionsInTarget(b_), 0u);
}

class NodeActionsTest : public ActionSceneTest {};

TEST_F(NodeActionsTest, ActionsOfANodeOutsideTheSceneWaitAndPauseWithTheNode) {
    Node* node = Node::create();
    // Frames drain the pool and no parent holds the node yet, so without this it would be gone
    // before it is added.
    node->retain();
    // 60 units in 1 s is one unit a frame, so the position counts the frames in which the move
    // really ran: 0 outside the scene, 10 inside, still 10 while paused, then 20.
    node->runAction(engine::MoveBy::create(1.0f, {60, 0}));
    frames(10);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    scene_->addChild(node);
    frames(10);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-3f);
    node->pause();
    frames(10);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-3f);
    node->resume();
    frames(10);
    EXPECT_NEAR(node->getPositionX(), 20.0f, 1e-3f);
    node->cleanup();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->release();
}

TEST_F(NodeActionsTest, ACloneRunsIndependentlyOfTheOriginal) {
    Node* a = addNode();
    Node* b = addNode({100, 0});
    int calls = 0;
    auto* original = engine::Sequence::create(
        {engine::MoveBy::create(0.5f, {30, 0}), engine::CallFunc::create([&calls] { ++calls; })});
    // At one unit a frame, `a` is stopped after 15 + 5 frames at 20 and never reaches its
    // call-back. `b` starts 15 frames later and gets 45, more than the 30 it needs, so it ends at
    // 130 and makes the only call.
    a->runAction(original);
    frames(15);
    b->runAction(original->clone());
    frames(5);
    a->stopAction(original);
    frames(40);
    EXPECT_NEAR(a->getPositionX(), 20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(b->getPositionX(), 130.0f);
    EXPECT_EQ(calls, 1);

    // One move-to handed to several nodes, each with its own copy.
    auto* drop = engine::MoveTo::create(0.4f, {0, -300});
    Node* nodes[] = {addNode({5, 5}), addNode({50, 50}), addNode({90, 10})};
    nodes[0]->runAction(drop);
    nodes[1]->runAction(drop->clone());
    nodes[2]->runAction(drop->clone());
    // 0.4 s is 24 frames. The target is absolute, so three different starting points must end on
    // the same spot.
    frames(24);
    for (Node* node : nodes) {
        EXPECT_EQ(node->getPosition(), Vec2(0, -300));
    }
}

}  // namespace
