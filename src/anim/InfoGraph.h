#pragma once
// The base of the instruction hints: small looping flip-books that show the
// child what to do (tap and hold, drag, shake, tilt). Each hint is a node
// with one sprite made from its own sheet; `run` shows it at the hint's
// position, plays it a number of times and hides it again. Subclasses give
// the sheet, the frame count, the anchor and, for the device-motion hints,
// the fade-in and fade-out framing.
//
// The node itself stays at its parent's origin: `position` is where the
// sprite goes, and getPosition()/setPosition() answer and move the hint.
// Ownership: the constructor hands the creator's reference to the
// autorelease pool and adds the hint to its parent, which then owns it.
// A sheet that is missing leaves the hint without a sprite: it shows nothing
// and ignores `run`.

#include "engine/base/Vec2.h"
#include "engine/core/Node.h"

#include <vector>

namespace engine {
class Animate;
class Sprite;
class SpriteFrame;
}  // namespace engine

class FadeInOut;

class InfoGraph : public engine::Node {
public:
    static constexpr float FRAME_DELAY = 0.05f;

    // Builds the sheet, the frames, the action and the hidden sprite.
    virtual void createInfoGraph() = 0;
    // Shows the hint and plays it `loops` times; hidden again at the end.
    virtual void run(int loops);
    // Null here; the framed hints answer their fade actions.
    [[nodiscard]] virtual engine::Animate* getFadeInAnim() const { return nullptr; }
    [[nodiscard]] virtual engine::Animate* getFadeOutAnim() const { return nullptr; }

    // Hides the sprite at once, without the completion step.
    void stop() const;
    // The completion step of `run`: hides the sprite.
    void animationCompleted();

    using engine::Node::setPosition;
    // Stores `point` and moves the sprite there at once, also while playing.
    void setPosition(const engine::Vec2& point) override;
    // Puts the sprite back at the stored position.
    void setPosition();
    [[nodiscard]] const engine::Vec2& getPosition() const override { return m_ptPosition; }
    // The node's own place: getPosition() answers the hint's, so the
    // transform reads the node's real position instead.
    [[nodiscard]] engine::AffineTransform getNodeToParentTransform() const override;

    [[nodiscard]] engine::Sprite* getInfoGraphSprite() const { return m_ptrInfoGraphSprite; }
    [[nodiscard]] engine::Animate* getInfoGraphAnimation() const { return m_ptrInfoGraphAnimation; }
    // The frame `run` shows first.
    [[nodiscard]] virtual engine::SpriteFrame* getInitialFrame() const;

    // Shared with FadeInOut: frames `format` % 1 ... count from the cache, each
    // held; a missing one is left out with one log line naming it.
    [[nodiscard]] static std::vector<engine::SpriteFrame*> loadFrames(const char* caller, const char* format,
                                                                      int count);
    // The frames at `delay` a frame, one loop; held by the caller.
    [[nodiscard]] static engine::Animate* makeAnimate(const std::vector<engine::SpriteFrame*>& frames,
                                                      float delay);
    static void releaseFrames(std::vector<engine::SpriteFrame*>& frames);

protected:
    InfoGraph(engine::Node* parent, const engine::Vec2& position);
    ~InfoGraph() override;

    // The body of every createInfoGraph(): loads `sheet`, builds the frames
    // and the action, and adds the hidden sprite, anchored at `anchor`.
    void buildFromSheet(const char* sheet, const char* frameFormat, int frameCount,
                        const engine::Vec2& anchor = engine::Vec2::ANCHOR_MIDDLE);
    // The run of the framed hints: fade in, the hint `loops` times, fade out.
    void runFramed(int loops, const FadeInOut* fadeInOut);

private:
    engine::Sprite* m_ptrInfoGraphSprite = nullptr;
    std::vector<engine::SpriteFrame*> m_vecInfoGraphFrames;
    engine::Animate* m_ptrInfoGraphAnimation = nullptr;
    engine::Vec2 m_ptPosition;
};
