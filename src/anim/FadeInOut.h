#pragma once
// The fade-in and fade-out flip-books that frame the device-motion hints
// (shake, tilt): 20 frames each, the fade-in in 0.5 s, the fade-out in 1 s.
// Loads both sheets when made and removes them from the sprite-frame cache
// when destroyed; its frames stay held, so a second framed hint keeps
// playing after the first one took the shared sheets away.

#include "engine/base/Ref.h"

#include <vector>

namespace engine {
class Animate;
class SpriteFrame;
}  // namespace engine

class FadeInOut : public engine::Ref {
public:
    static constexpr const char* FADE_IN_SHEET = "InfoGraphFadeIn.plist";
    static constexpr const char* FADE_OUT_SHEET = "InfoGraphFadeOut.plist";
    static constexpr int FRAME_COUNT = 20;
    static constexpr float FADE_IN_DELAY = 0.025f;
    static constexpr float FADE_OUT_DELAY = 0.05f;

    // The creator owns the one reference; release it when done.
    FadeInOut();

    [[nodiscard]] engine::Animate* getFadeInAnim() const { return m_ptrFadeInAnim; }
    [[nodiscard]] engine::Animate* getFadeOutAnim() const { return m_ptrFadeOutAnim; }
    // The first fade-in frame; nullptr when the sheet was missing.
    [[nodiscard]] engine::SpriteFrame* getInitialFrame() const;

protected:
    ~FadeInOut() override;

private:
    engine::Animate* m_ptrFadeInAnim = nullptr;
    engine::Animate* m_ptrFadeOutAnim = nullptr;
    std::vector<engine::SpriteFrame*> m_vecFadeInFrames;
    std::vector<engine::SpriteFrame*> m_vecFadeOutFrames;
};
