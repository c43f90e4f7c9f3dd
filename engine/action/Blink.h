#pragma once
// Makes a node blink: the duration is cut into `blinks` equal periods, and in
// each the node is hidden for the first half and shown for the second.
//
// When the blink ends, or `stop()` is called, the node gets back the
// visibility it had at the start. Dropping the action early (stopAction,
// stopAllActions, clean-up) leaves the node as it is, like every action the
// manager drops: the node may be going away. Code that stops a blink early
// and needs the node shown sets it visible itself.

#include "engine/action/ActionInterval.h"

namespace engine {

class Blink : public ActionInterval {
public:
    // `blinks` below 1 logs and gives a blink that leaves the node alone.
    static Blink* create(float duration, int blinks);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

    [[nodiscard]] Blink* clone() const override;
    // Blinking backwards looks the same: a copy.
    [[nodiscard]] Blink* reverse() const override;

protected:
    Blink(float duration, int blinks);

private:
    int blinks_;
    bool originalVisible_ = true;
};

}  // namespace engine
