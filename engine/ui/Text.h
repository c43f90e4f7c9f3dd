#pragma once
// The text field widget: one string in one font at one size, whose content
// size is the measured text. It draws through a label child (its renderer),
// so measuring, layout and rasterising live in one place; the widget's node
// colour and opacity reach that label.
//
// It does not edit text, wrap or take input: it shows a string.

#include "engine/base/Color.h"
#include "engine/core/Node.h"

#include <string>

namespace engine {

class Label;

class Text : public Node {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontFile, float fontSize);

    bool init() override;
    bool init(const std::string& text, const std::string& fontFile, float fontSize);

    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const;
    void setFontName(const std::string& fontFile);
    [[nodiscard]] const std::string& getFontName() const;
    void setFontSize(float fontSize);
    [[nodiscard]] float getFontSize() const;
    void setTextColor(const Color4B& color);
    [[nodiscard]] const Color4B& getTextColor() const;

    // The label child that holds the laid-out text; owned by this widget.
    [[nodiscard]] Label* getVirtualRenderer() const { return renderer_; }

protected:
    Text() = default;

private:
    void updateContentSize();

    Label* renderer_ = nullptr;
};

}  // namespace engine
