/*
 * Sends touches, key events and accelerometer samples to layers and checks which handlers run, and
 * in what order. Handlers append to one journal held by the fixture, so a single comparison covers
 * both. Each test starts with a new director, a 1024 by 768 design size and a running scene;
 * layers join the scene and have an input switched on before they can hear it. The accelerometer
 * is shared by the whole process, so the fixture turns it off again afterwards.
 */
#include "engine/core/Layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Scene.h"
#include "engine/event/Accelerometer.h"
#include "engine/event/EventAcceleration.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventKeyboard.h"
#include "engine/event/Touch.h"

namespace {

using engine::Acceleration;
using engine::Accelerometer;
using engine::Director;
using engine::Event;
using engine::EventDispatcher;
using engine::EventKeyboard;
using engine::Layer;
using engine::Scene;
using engine::Size;
using engine::Touch;
using engine::Vec2;
using Journal = std::vector<std::string>;

// A layer that claims touches inside its content rectangle and records every
// handler call.
class Pad : public Layer {
public:
    static Pad* create(Journal* journal, const std::string& name) {
        // After autorelease the pool holds the creator's reference, so a pad lives past the next
        // clear only if a parent or the test has retained it.
        auto* pad = new Pad(journal, name);
        pad->init();
        pad->autorelease();
        return pad;
    }
    bool onTouchBegan(Touch* touch, Event*) override {
        // Converted to the layer's own space, so the check holds wherever the layer is placed. The
        // low edges count as inside and the high edges as outside.
        const Vec2 p = convertTouchToNodeSpace(touch);
        const bool inside =
            p.x >= 0 && p.y >= 0 && p.x < getContentSize().width && p.y < getContentSize().height;
        journal_->push_back(name_ + " began" + (inside ? "" : " outside"));
        // The result is the claim: after false this layer gets no ended call for the touch.
        return inside;
    }
    void onTouchEnded(Touch*, Event*) override { journal_->push_back(name_ + " ended"); }
    void onKeyReleased(EventKeyboard::KeyCode key, Event*) override {
        journal_->push_back(name_ + (key == EventKeyboard::KeyCode::KEY_BACK ? " back" : " key"));
    }
    void onAcceleration(Acceleration* sample, Event*) override {
        // Tenths as a whole number keep the journal text simple: 0.3 is written as 3.
        journal_->push_back(name_ + " tilt " + std::to_string(static_cast<int>(sample->x * 10)));
    }

private:
    Pad(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    // Not owned. It has to outlive the pad, which holds because TearDown releases the objects
    // while the fixture's journal still exists.
    Journal* journal_;
    std::string name_;
};

// A subclass whose own init skips the layer's.
class Bare : public Layer {
public:
    static Bare* create() {
        auto* bare = new Bare();
        bare->init();
        bare->autorelease();
        return bare;
    }
    // Goes straight to the node's init, so a property that a Bare still has cannot come from the
    // layer's init.
    bool init() override { return Node::init(); }
};

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetInstance();
        // Set before a test creates its layers, because a layer takes its size from the director
        // during init.
        Director::getInstance()->setDesignResolutionSize(1024.0f, 768.0f,
                                                         engine::ResolutionPolicy::NO_BORDER);
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override {
        Accelerometer::getInstance()->setEnabled(false);
        Director::resetInstance();
        engine::AutoreleasePool::current().clear();
    }
    // Looked up on each call, since SetUp replaces the director and a stored dispatcher would
    // belong to the old one.
    static EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }
    void tap(float x, float y) {
        dispatcher().handleTouchBegan(0, x, y);
        dispatcher().handleTouchEnded(0, x, y);
    }

    Scene* scene_ = nullptr;
    Journal journal_;
};

TEST_F(LayerTest, TakesTheWindowSizeInInitAndIsPlacedByItsOrigin) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(1024.0f, 768.0f));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    layer->setPosition(100.0f, 50.0f);
    // The anchor is the middle but is ignored for placement. If it counted, the origin would be
    // 100 - 512 = -412 and 50 - 384 = -334.
    EXPECT_EQ(layer->getBoundingBox().origin, Vec2(100.0f, 50.0f));

    Bare* bare = Bare::create();
    EXPECT_EQ(bare->getContentSize(), Size::ZERO);
    // The flag is set even without the layer's init, while the size stays zero.
    EXPECT_TRUE(bare->isIgnoreAnchorPointForPosition());
}

TEST_F(LayerTest, TouchHandlersHearTouchesOnlyWhileTouchIsEnabled) {
    Pad* pad = Pad::create(&journal_, "pad");
    scene_->addChild(pad);
    // The same tap is sent before, during and after touch is enabled; the journal may hold the
    // middle one alone.
    tap(10.0f, 10.0f);
    pad->setTouchEnabled(true);
    EXPECT_TRUE(pad->isTouchEnabled());
    tap(10.0f, 10.0f);
    pad->setTouchEnabled(false);
    tap(10.0f, 10.0f);
    EXPECT_FALSE(pad->isTouchEnabled());
    EXPECT_EQ(journal_, (Journal{"pad began", "pad ended"}));
}

TEST_F(LayerTest, AClaimingLayerSwallowsUnlessToldNotTo) {
    Pad* below = Pad::create(&journal_, "below");
    Pad* above = Pad::create(&journal_, "above");
    // The upper layer shrinks to 100 by 100 while the lower one keeps the full 1024 by 768, so a
    // tap can hit both or just the lower one.
    above->setContentSize(Size(100.0f, 100.0f));
    scene_->addChild(below, 0);
    scene_->addChild(above, 1);
    below->setTouchEnabled(true);
    above->setTouchEnabled(true);

    tap(50.0f, 50.0f);    // inside both: the upper one swallows
    tap(500.0f, 500.0f);  // outside the upper one
    above->setSwallowsTouches(false);
    tap(50.0f, 50.0f);
    // The first tap stays with the upper layer. The second is not claimed there and goes on to the
    // lower one. The third is claimed by both, so both hear it begin before either hears it end.
    EXPECT_EQ(journal_, (Journal{"above began", "above ended", "above began outside", "below began",
                                 "below ended", "above began", "below began", "above ended", "below ended"}));
}

TEST_F(LayerTest, KeypadAndAccelerometerReachTheHandlers) {
    Pad* pad = Pad::create(&journal_, "pad");
    scene_->addChild(pad);
    pad->setKeypadEnabled(true);
    pad->setAccelerometerEnabled(true);
    // Enabling it on the layer also switches on the shared accelerometer, and disabling it below
    // switches that off.
    EXPECT_TRUE(Accelerometer::getInstance()->isEnabled());

    EventKeyboard back(EventKeyboard::KeyCode::KEY_BACK, false);
    dispatcher().dispatchEvent(&back);
    Accelerometer::getInstance()->feed(0.3, 0.0, -1.0, 0.0);

    pad->setKeypadEnabled(false);
    pad->setAccelerometerEnabled(false);
    EXPECT_FALSE(Accelerometer::getInstance()->isEnabled());
    dispatcher().dispatchEvent(&back);
    // With samples flowing again, a missing journal entry shows that the layer's listener is gone,
    // not merely that the device is off.
    Accelerometer::getInstance()->setEnabled(true);  // someone else's samples
    Accelerometer::getInstance()->feed(0.5, 0.0, -1.0, 0.1);
    EXPECT_EQ(journal_, (Journal{"pad back", "pad tilt 3"}));
}

TEST_F(LayerTest, ListenersGoAwayWithTheLayer) {
    Pad* kept = Pad::create(&journal_, "kept");
    Pad* gone = Pad::create(&journal_, "gone");
    scene_->addChild(kept);
    scene_->addChild(gone);
    for (Pad* pad : {kept, gone}) {
        pad->setTouchEnabled(true);
        pad->setKeypadEnabled(true);
    }
    // Drops the pool's references first, so that the scene holds the last one to each pad.
    // Otherwise removing the second pad from its parent would not destroy it.
    engine::AutoreleasePool::current().clear();
    kept->retain();
    kept->removeFromParent();  // cleaned up but alive
    gone->removeFromParent();  // destroyed

    EXPECT_FALSE(dispatcher().hasTouchListeners());
    // The clean-up resets the layer's own flag along with the listener, so enabling touch later
    // registers a new one.
    EXPECT_FALSE(kept->isTouchEnabled());
    kept->setTouchEnabled(false);  // safe after the clean-up dropped the listener
    tap(10.0f, 10.0f);
    EventKeyboard back(EventKeyboard::KeyCode::KEY_BACK, false);
    dispatcher().dispatchEvent(&back);
    EXPECT_TRUE(journal_.empty());

    // A layer that was cleaned up can join a scene again and hear touches once they are enabled
    // anew.
    scene_->addChild(kept);
    kept->setTouchEnabled(true);
    tap(10.0f, 10.0f);
    EXPECT_EQ(journal_, (Journal{"kept began", "kept ended"}));
    // Balances the retain above; the scene still holds the layer until TearDown.
    kept->release();
}

}  // namespace
