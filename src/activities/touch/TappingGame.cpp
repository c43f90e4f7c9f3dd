#include "activities/touch/TappingGame.h"

#include "anim/CCZAnimation.h"
#include "engine/base/Random.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Digit code 1: two digits.
constexpr int TWO_DIGITS = 1;

}  // namespace

CCZAnimation* TappingGame::createWenna(engine::Node* parent, float scaleFactor) {
    const engine::Vec2 spot(WENNA_X / scaleFactor, WENNA_Y / scaleFactor);
    auto* wenna = new CCZAnimation(
        parent, std::vector<std::string>{WENNA_IDLE_SHEET, WENNA_JUMP_SHEET, WENNA_CATCH_SHEET}, spot,
        "int18_Wenna_idle_Animation_", WENNA_IDLE_FRAMES, TWO_DIGITS, 1, WENNA_FRAME_SECONDS);
    wenna->addAnimation("int18_WennaAnimation_", WENNA_JUMP_FRAMES, TWO_DIGITS, WENNA_FRAME_SECONDS, 1);
    wenna->addAnimation("int18_wennaCatchingGrimble_", WENNA_CATCH_FRAMES, TWO_DIGITS, WENNA_FRAME_SECONDS,
                        1);
    return wenna;
}

bool TappingGame::isCatchFrame(const CatchWindows& windows, int frame) {
    return (frame >= windows[0] && frame <= windows[1]) || (frame >= windows[2] && frame <= windows[3]);
}

std::array<char, 32> TappingGame::jumpSound() {
    std::array<char, 32> name{};
    const int which = engine::Random::shared().nextInt(1, JUMP_SOUNDS);
    std::snprintf(name.data(), name.size(), JUMP_SOUND_FORMAT, which);
    return name;
}

void TappingGame::stepOctopus(CCZAnimation* octopus) {
    if (octopus->isLastFrame()) {
        octopus->moveToFrame(0);
    } else {
        octopus->moveToNextFrame();
    }
}
