/*
 * Forwards text, font, size and colour to a label child made by init, and gives the node the
 * label's measured size. The label holds the only copy of these values, so the getters read them
 * back from it. The setters and getters use the label without a null check, so init must have
 * created it first.
 */
#include "engine/ui/Text.h"

#include "engine/core/FontFace.h"
#include "engine/core/Label.h"

namespace engine {

Text* Text::create() {
    auto* text = new Text();
    text->init();
    text->autorelease();
    return text;
}

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
    auto* widget = new Text();
    widget->init(text, fontFile, fontSize);
    widget->autorelease();
    return widget;
}

bool Text::init() { return init("", "", FontFace::DEFAULT_SIZE); }

bool Text::init(const std::string& text, const std::string& fontFile, float fontSize) {
    if (!Node::init()) {
        return false;
    }
    // A repeated init refills the existing label instead of adding a second child; the widget's
    // anchor point stays as it was.
    if (renderer_ != nullptr) {
        renderer_->initWithFont(text, fontFile, fontSize, Size::ZERO, TextHAlignment::LEFT,
                                TextVAlignment::TOP);
        updateContentSize();
        return true;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    renderer_ = Label::createWithSystemFont(text, fontFile, fontSize);
    // The label fills the widget from its bottom-left corner and takes on
    // the widget's colour and opacity.
    renderer_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    renderer_->setPosition(Vec2::ZERO);
    renderer_->setCascadeColorEnabled(true);
    renderer_->setCascadeOpacityEnabled(true);
    addChild(renderer_);
    updateContentSize();
    return true;
}

void Text::setString(const std::string& text) {
    renderer_->setString(text);
    updateContentSize();
}

const std::string& Text::getString() const { return renderer_->getString(); }

void Text::setFontName(const std::string& fontFile) {
    renderer_->setSystemFontName(fontFile);
    updateContentSize();
}

const std::string& Text::getFontName() const { return renderer_->getSystemFontName(); }

void Text::setFontSize(float fontSize) {
    renderer_->setSystemFontSize(fontSize);
    updateContentSize();
}

float Text::getFontSize() const { return renderer_->getSystemFontSize(); }

// Colour does not change the measured text, so unlike the other setters this one skips
// updateContentSize.
void Text::setTextColor(const Color4B& color) { renderer_->setTextColor(color); }

const Color4B& Text::getTextColor() const { return renderer_->getTextColor(); }

// Must run after every change to the string, font or size, or the node keeps the old text's
// bounds.
void Text::updateContentSize() { setContentSize(renderer_->getContentSize()); }

}  // namespace engine
