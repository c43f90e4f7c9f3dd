// Call-backs inside running actions, including those that remove their own
// node or stop actions while the manager steps (run under ASan).

#include "engine/action/CallFunc.h"
#include "engine/action/CallFuncN.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveBy.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/Repeat.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "tests/engine/action/ActionTestScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using action_test::ActionSceneTest;
using engine::CallFunc;
using engine::CallFuncN;
using engine::DelayTime;
using engine::MoveBy;
using engine::Node;
using engine::Sequence;
using engine::Vec2;

// A node that says when it is destroyed and takes member call-backs.
class Watched : public Node {
public:
    // `destroyed` may not be null and must outlive the node, because the destructor writes through
    // it unchecked.
    static Watched* create(bool* destroyed) {
        auto* node = new Watched(destroyed);
        node->init();
        node->autorelease();
        return node;
    }
    void done() { ++calls; }
    void doneWith(Node* node) { lastNode = node; }

    int calls = 0;
    Node* lastNode = nullptr;

protected:
    explicit Watched(bool* destroyed) : destroyed_(destroyed) {}
    ~Watched() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

// `make` builds the action under test around a given call-back. `calls` and `position` are the
// totals expected after `frames` frames, including the first pass that the restart cuts short.
struct RestartCase {
    const char* name;
    std::function<engine::Action*(engine::FiniteTimeAction* callBack)> make;
    int frames;
    int calls;
    Vec2 position;
};

class CallFuncTest : public ActionSceneTest {
protected:
    // After the pool drains, the scene holds the last reference, so removing the node destroys it.
    // From then on only the flag may be read.
    Watched* addWatched(bool* destroyed) {
        Watched* node = Watched::create(destroyed);
        scene_->addChild(node);
        return node;
    }
};

TEST_F(CallFuncTest, EveryFormCallsOnceWithTheNodeItRunsOn) {
    bool destroyed = false;
    Watched* node = addWatched(&destroyed);
    int plain = 0;
    Node* received = nullptr;
    // The last two entries, an empty function and a null object, are logged when created and must
    // not keep the four valid ones from being called.
    node->runAction(Sequence::create({
        CallFunc::create([&plain] { ++plain; }),
        CallFunc::create(node, engine::callfunc_selector(&Watched::done)),
        CallFuncN::create([&received](Node* n) { received = n; }),
        CallFuncN::create(node, engine::callfuncN_selector(&Watched::doneWith)),
        CallFunc::create(std::function<void()>()),
        CallFunc::create(nullptr, engine::callfunc_selector(&Watched::done)),
    }));
    EXPECT_TRUE(logged("CallFunc::create: the function is empty"));
    EXPECT_TRUE(logged("CallFunc::create: the object to call is null"));
    // Everything here is instant, so the spare frames would expose a second call.
    frames(3);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(node->calls, 1);
    EXPECT_EQ(received, node);
    EXPECT_EQ(node->lastNode, node);
}

TEST_F(CallFuncTest, ACallBackThatRemovesItsOwnNodeDestroysItAndNothingOfItRunsAfter) {
    bool destroyed = false;
    Watched* node = addWatched(&destroyed);
    Node* other = addNode();
    bool ranAfter = false;
    // The node's second action comes after the call-back in stepping order.
    node->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([node] { node->removeFromParent(); }),
                          CallFunc::create([&ranAfter] { ranAfter = true; })}));
    node->runAction(engine::RepeatForever::create(MoveBy::create(0.5f, {10, 0})));
    other->runAction(MoveBy::create(1.0f, {60, 0}));
    // 0.1 s is six frames: the node is alive after five and gone on the sixth.
    frames(5);
    EXPECT_FALSE(destroyed);
    frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(ranAfter);
    // 6 + 54 = 60 frames, so the other node's move ends on time and the removal cost it no step.
    frames(54);
    EXPECT_FLOAT_EQ(other->getPositionX(), 60.0f);
}

TEST_F(CallFuncTest, ACallBackDeepInsideRepeatsAndSpawnsMayRemoveItsNode) {
    bool destroyed = false;
    Watched* node = addWatched(&destroyed);
    int calls = 0;
    auto* removeOnThird = CallFunc::create([&calls, node] {
        if (++calls == 3) {
            node->removeFromParent();
        }
    });
    // One pass of the outer loop runs the spawn twice, so the third call falls in the second pass,
    // with four actions nested around it. A pass takes 0.3 s, so 60 frames would bring more calls
    // if anything went on after the removal.
    node->runAction(engine::RepeatForever::create(Sequence::create(
        {engine::Repeat::create(engine::Spawn::create({removeOnThird, MoveBy::create(0.1f, {1, 0})}), 2),
         MoveBy::create(0.1f, {0, 1})})));
    frames(60);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(calls, 3);
}

TEST_F(CallFuncTest, RemoveSelfEndsASequenceAndDestroysTheNode) {
    bool destroyed = false;
    Watched* node = addWatched(&destroyed);
    node->runAction(Sequence::create({MoveBy::create(0.5f, {10, 0}), engine::RemoveSelf::create()}));
    // The move takes 30 frames. The node is still in the scene after 29 and must go on the 30th,
    // the very frame in which the move ends.
    frames(29);
    EXPECT_EQ(node->getParent(), scene_);
    frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(CallFuncTest, ACallBackThatStopsAllActionsOfItsNodeStopsThoseNotYetSteppedToo) {
    Node* node = addNode();
    bool ranAfter = false;
    node->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([node] { node->stopAllActions(); }),
                          CallFunc::create([&ranAfter] { ranAfter = true; })}));
    // Added second, so its turn comes after the sequence in each frame. The call-back on the sixth
    // frame clears it before that turn.
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    frames(6);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // The move was stepped for five frames, not six.
    EXPECT_NEAR(node->getPositionX(), 5.0f, 1e-3f);
    frames(10);
    EXPECT_FALSE(ranAfter);
    EXPECT_NEAR(node->getPositionX(), 5.0f, 1e-3f);
}

TEST_F(CallFuncTest, ACallBackThatStopsItsOwnActionAndRunsAnotherStartsItNextFrame) {
    Node* node = addNode();
    engine::Action* first = nullptr;
    // `first` is captured by reference because runAction returns it only after the lambda has been
    // made. It is set long before the call-back fires on the sixth frame.
    first = node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([node, &first] {
                                                  node->stopAction(first);
                                                  node->runAction(MoveBy::create(0.5f, {30, 0}));
                                              })}));
    frames(6);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // The new move is registered but has not advanced, so exactly 30 more frames carry it to its
    // end.
    EXPECT_EQ(node->getPositionX(), 0.0f);
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CallFuncTest, AnActionRestartedByItsOwnCallBackRunsAgainFromItsStart) {
    const std::vector<RestartCase> cases = {
        {"Sequence",
         [](engine::FiniteTimeAction* cb) {
             // The first pass is cut off on frame 15 with x at 10, before its second move. The
             // restarted pass adds 10 to x, calls again, then moves y by 10: two calls, {20, 10}.
             return Sequence::create({MoveBy::create(0.25f, {10, 0}), cb, MoveBy::create(0.25f, {0, 10})});
         },
         60,
         2,
         {20, 10}},
        {"Repeat",
         [](engine::FiniteTimeAction* cb) {
             // The restart also resets the count of passes, so two full ones follow the one cut
             // short: three calls and 3 × 10 units.
             return engine::Repeat::create(Sequence::create({MoveBy::create(0.25f, {10, 0}), cb}), 2);
         },
         60,
         3,
         {30, 0}},
        {"Spawn",
         [](engine::FiniteTimeAction* cb) {
             // The call-back fires on frame 6, when the move has made 6 of its 15 frames, or 4
             // units. The restarted pass adds its full 10, giving 14, and calls once more.
             return engine::Spawn::create(
                 {MoveBy::create(0.25f, {10, 0}), Sequence::create({DelayTime::create(0.1f), cb})});
         },
         60,
         2,
         {14, 0}},
        {"RepeatForever",
         [](engine::FiniteTimeAction* cb) {
             // Passes end on frames 15, 30, 45 and 60, so there are four calls and 40 units only
             // if the restart loses no frame.
             return engine::RepeatForever::create(Sequence::create({MoveBy::create(0.25f, {10, 0}), cb}));
         },
         60,
         4,
         {40, 0}},
    };
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        int calls = 0;
        engine::Action* top = nullptr;
        top = c.make(CallFunc::create([&] {
            // Only the first call restarts; doing so on each call would keep the finite cases from
            // ever ending. Both calls below happen while `top` is itself being stepped, so it has
            // to survive being dropped and begin afresh.
            if (++calls == 1) {
                node->stopAction(top);
                node->runAction(top);
            }
        }));
        node->runAction(top);
        frames(c.frames);
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(node->getPosition().fuzzyEquals(c.position, 1e-3f))
            << node->getPositionX() << ", " << node->getPositionY();
        node->removeFromParent();
    }
}

TEST_F(CallFuncTest, ANodeRemovedByAnotherNodesCallBackIsNotSteppedThatFrame) {
    Node* first = addNode();
    bool destroyed = false;
    Watched* doomed = addWatched(&destroyed);
    Node* parked = addNode();
    // Leaving the scene would otherwise destroy this node as it does `doomed`, which is left
    // without a reference on purpose.
    parked->retain();
    // `first` got its action before the other two, so on the sixth frame this runs ahead of their
    // moves.
    first->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([doomed, parked] {
                                           doomed->removeFromParent();
                                           parked->removeFromParentAndCleanup(false);
                                       })}));
    doomed->runAction(MoveBy::create(1.0f, {60, 0}));
    parked->runAction(MoveBy::create(1.0f, {60, 0}));
    frames(6);
    EXPECT_TRUE(destroyed);
    // Removed without clean-up: its move waits, and goes on once it is back.
    EXPECT_NEAR(parked->getPositionX(), 5.0f, 1e-3f);
    frames(10);
    EXPECT_NEAR(parked->getPositionX(), 5.0f, 1e-3f);
    scene_->addChild(parked);
    parked->release();
    // Five of the 60 frames were used before the removal, so 55 finish the move. The frames spent
    // outside the scene do not count.
    frames(55);
    EXPECT_FLOAT_EQ(parked->getPositionX(), 60.0f);
}

}  // namespace
