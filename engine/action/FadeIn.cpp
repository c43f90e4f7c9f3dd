/*
 * Fixes the end value of FadeTo at 255 and leaves the fading to it, so clone and reverse need to
 * pass on just the duration.
 */
#include "engine/action/FadeIn.h"

#include "engine/action/FadeOut.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn(checkedDuration(duration, "FadeIn::create"));
    action->autorelease();
    return action;
}

FadeIn::FadeIn(float duration) : FadeTo(duration, 255) {}

FadeIn* FadeIn::clone() const { return FadeIn::create(getDuration()); }

FadeTo* FadeIn::reverse() const { return FadeOut::create(getDuration()); }

}  // namespace engine
