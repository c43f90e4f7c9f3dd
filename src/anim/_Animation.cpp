/*
 * Turns a list of frames into a record that holds a reference to each kept frame and to the one
 * action built from them, and gives those references back at destruction.
 */
#include "anim/_Animation.h"

#include "engine/action/Animate.h"
#include "engine/res/Animation.h"
#include "engine/res/SpriteFrame.h"

_Animation* _Animation::create(const std::vector<engine::SpriteFrame*>& frames, float delay) {
    auto* record = new _Animation();
    record->m_vecFrames.reserve(frames.size());
    for (engine::SpriteFrame* frame : frames) {
        // Skipping nulls closes the gaps: {a, null, b} leaves two frames, with b at index 1.
        if (frame != nullptr) {
            frame->retain();
            record->m_vecFrames.push_back(frame);
        }
    }
    // An empty list still gives an action: it takes no time and shows nothing.
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(record->m_vecFrames, delay, 1);
    animation->setRestoreOriginalFrame(false);
    record->m_ptrAnimate = engine::Animate::create(animation);
    if (record->m_ptrAnimate != nullptr) {
        record->m_ptrAnimate->retain();
    }
    return record;
}

_Animation::~_Animation() {
    if (m_ptrAnimate != nullptr) {
        m_ptrAnimate->release();
        m_ptrAnimate = nullptr;
    }
    for (engine::SpriteFrame* frame : m_vecFrames) {
        frame->release();
    }
    m_vecFrames.clear();
}

engine::SpriteFrame* _Animation::getFrame(int index) const {
    // An empty record makes getLastFrame ask for index -1, which ends here as nullptr.
    if (index < 0 || index >= getFrameCount()) {
        return nullptr;
    }
    return m_vecFrames[static_cast<std::size_t>(index)];
}
