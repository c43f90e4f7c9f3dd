/*
 * Keeps one counted reference on the cloud's sprite: init takes it with retain, and releaseSprite
 * gives it back before a replacement and on destruction.
 */
#include "storefront/Cloud.h"

#include "engine/action/FadeIn.h"
#include "engine/action/Sequence.h"
#include "engine/core/Sprite.h"

Cloud::Cloud(const char* fileName) { init(fileName); }

Cloud::~Cloud() { releaseSprite(); }

bool Cloud::init(const char* fileName) {
    // Done before the name is tested, so a failed init leaves the cloud without a sprite instead
    // of with the old one.
    releaseSprite();
    if (fileName == nullptr) {
        return false;
    }
    // Sprite::create logs the missing picture itself.
    m_ptrSprite = engine::Sprite::create(fileName);
    if (m_ptrSprite == nullptr) {
        return false;
    }
    // Ours until the destructor, whoever else adds it as a child.
    m_ptrSprite->retain();
    return true;
}

void Cloud::FadeIn() {
    if (m_ptrSprite == nullptr) {
        return;
    }
    m_ptrSprite->setOpacity(0);
    m_ptrSprite->runAction(engine::Sequence::create({engine::FadeIn::create(FADE_IN_SECONDS)}));
    m_ptrSprite->setVisible(false);
}

void Cloud::releaseSprite() {
    if (m_ptrSprite != nullptr) {
        m_ptrSprite->release();
        m_ptrSprite = nullptr;
    }
}
