#pragma once
// What the scripted child sees and the hands it has: the screen as the run
// target shows it, and the harness's input. Touch points are screen points
// with the origin at the bottom left, as the app's touch handlers get them.

#include "engine/base/Vec2.h"

#include <optional>

class RunHarness;
class RunTarget;

namespace engine {
class Node;
}

class ChildView {
public:
    ChildView(RunHarness& harness, const RunTarget& target) : harness_(harness), target_(target) {}

    [[nodiscard]] RunHarness& input() { return harness_; }
    [[nodiscard]] const RunTarget& screen() const { return target_; }
    [[nodiscard]] double now() const;

    // Whether a person could see the node: it and every parent visible, and
    // it fully faded in.
    [[nodiscard]] static bool isShown(const engine::Node* node);
    // Whether the node is drawn at all: it and every parent visible, however
    // faded (a pulsing glow is seen through its whole pulse).
    [[nodiscard]] static bool isDrawn(const engine::Node* node);
    // The middle of the node's box on the screen; nothing for a null node.
    [[nodiscard]] static std::optional<engine::Vec2> centreOf(const engine::Node* node);
    // Taps the middle of the node; false when there is no such node.
    bool tap(const engine::Node* node);

private:
    RunHarness& harness_;
    const RunTarget& target_;
};
