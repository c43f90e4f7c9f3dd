/*
 * Builds a game's background sprite and centres it: a size of 800 by 600 puts it at (400, 300).
 * The size only positions a picture that was found, but it also sets the dimensions of the empty
 * substitute.
 */
#include "activities/coin/CoinContainer.h"

#include "engine/base/Log.h"
#include "engine/base/Size.h"
#include "engine/core/Sprite.h"

engine::Sprite* CoinContainer::createRetained(const char* owner, const std::string& fileName,
                                              const engine::Size& size) {
    engine::Sprite* container = engine::Sprite::create(fileName);
    if (container == nullptr) {
        engine::log("%s: background '%s' not found; the coins lie on no picture", owner, fileName.c_str());
        container = engine::Sprite::create();
        container->setContentSize(size);
    }
    container->retain();
    container->setPosition(size.width * 0.5f, size.height * 0.5f);
    return container;
}
