/*
 * Shows one picture through a sprite child and takes on its size. Both create overloads build
 * through init; the one with a file goes on to loadTexture, which swaps the sprite and calls
 * setContentSize, where the new sprite is centred. sprite_ must be set before that call, since
 * centring is skipped while it is null.
 */
#include "engine/ui/ImageView.h"

#include "engine/core/Sprite.h"

namespace engine {

ImageView* ImageView::create() {
    auto* view = new ImageView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ImageView* ImageView::create(const std::string& file) {
    auto* view = new ImageView();
    if (!view->init(file)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ImageView::init() {
    if (!Widget::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool ImageView::init(const std::string& file) {
    if (!init()) {
        return false;
    }
    // A picture that cannot be loaded does not fail init; the view is merely empty.
    loadTexture(file);
    return true;
}

void ImageView::loadTexture(const std::string& file) {
    fileName_ = file;
    if (sprite_ != nullptr) {
        Node::removeChild(sprite_, true);
        sprite_ = nullptr;
    }
    // The sprite logs and reports the missing file itself; the view just
    // stays empty.
    Sprite* sprite = Sprite::create(file);
    if (sprite == nullptr) {
        Widget::setContentSize(Size::ZERO);
        return;
    }
    // The picture takes the view's colour and opacity, as if it were the view.
    sprite->setCascadeColorEnabled(true);
    sprite->setCascadeOpacityEnabled(true);
    sprite_ = sprite;
    Node::addChild(sprite_);
    setContentSize(sprite_->getContentSize());
}

void ImageView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (sprite_ != nullptr) {
        sprite_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        // A picture of 100 by 40 puts the sprite's centre at (50, 20).
        sprite_->setPosition(size.width / 2.0f, size.height / 2.0f);
    }
}

}  // namespace engine
