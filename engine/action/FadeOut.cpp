/*
 * Fixes the end value of FadeTo at 0 and leaves the fading to it, so clone and reverse carry over
 * nothing but the duration.
 */
#include "engine/action/FadeOut.h"

#include "engine/action/FadeIn.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut(checkedDuration(duration, "FadeOut::create"));
    action->autorelease();
    return action;
}

FadeOut::FadeOut(float duration) : FadeTo(duration, 0) {}

FadeOut* FadeOut::clone() const { return FadeOut::create(getDuration()); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(getDuration()); }

}  // namespace engine
