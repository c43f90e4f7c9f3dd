#pragma once
// A node that shows text in one font at one size: it measures the text with
// the font's real advances, so its content size is the text's extent (or the
// fixed dimensions, inside which the text wraps at word boundaries), and it
// lays the text out into lines that a renderer draws.
//
// Its draw hook gives one quad per glyph from the renderer's shared glyph
// atlas for the font at the frame's pixel size; the quads are worked out again
// only when the text, font, size or layout change (or the pixel size or
// atlas). `renderToImage` rasterises the lines into an alpha bitmap on the
// CPU. No rich text, no outlines or shadows, no kerning.

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/core/Node.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class FontFace;
class GlyphAtlasSet;
class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// One laid-out line, in the label's node space (origin bottom left, y up).
struct LabelLine {
    std::string text;  // UTF-8, without the line break
    float x = 0.0f;    // where the pen starts
    float baselineY = 0.0f;
    float width = 0.0f;
};

struct LabelLayout {
    std::vector<LabelLine> lines;
    Size size;
};

// Alpha coverage, top row first, width × height bytes.
struct LabelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
};

class Label : public Node {
public:
    static Label* create();
    // `dimensions` of zero measure the text; a non-zero width wraps the text
    // inside it, a non-zero height fixes the height. The font file goes
    // through the font resolver and falls back to the default font.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontFile, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // The same as a system font: both name a font file.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);

    bool init() override;
    bool initWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                      const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return text_; }

    void setSystemFontName(const std::string& fontFile);
    [[nodiscard]] const std::string& getSystemFontName() const { return fontFile_; }
    void setSystemFontSize(float fontSize);
    [[nodiscard]] float getSystemFontSize() const;

    void setDimensions(const Size& dimensions);
    void setDimensions(float width, float height) { setDimensions(Size(width, height)); }
    [[nodiscard]] const Size& getDimensions() const { return dimensions_; }

    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    [[nodiscard]] TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    [[nodiscard]] TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    // The glyphs' own colour; the node colour and opacity tint it further.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    [[nodiscard]] const Color4B& getTextColor() const { return textColor_; }

    [[nodiscard]] const std::vector<LabelLine>& getLines() const { return lines_; }
    // Null only before initialisation.
    [[nodiscard]] const FontFace* getFontFace() const { return face_.get(); }

    // The lines' coverage at one pixel per point, the size of the content
    // rounded up. Empty when the content is empty or beyond MAX_IMAGE_PIXELS.
    [[nodiscard]] LabelImage renderToImage() const;
    static constexpr long MAX_IMAGE_PIXELS = 4096L * 4096L;

    // Breaks the text at line breaks and, when the dimensions have a width,
    // at spaces (or inside a word longer than the width), then places the
    // lines. Wrapped lines drop the spaces at their end; unwrapped lines keep
    // them. Empty text has no lines.
    void draw(RenderQueue& queue) override;

    [[nodiscard]] static LabelLayout layout(const FontFace& face, const std::string& text,
                                            const Size& dimensions, TextHAlignment hAlignment,
                                            TextVAlignment vAlignment);

protected:
    Label();
    ~Label() override;

private:
    // One glyph as drawn, in the label's space.
    struct GlyphQuad {
        Texture2D* page = nullptr;
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    };
    void updateLayout();
    void buildGlyphQuads(GlyphAtlasSet& atlases, float pixelScale);

    std::string text_;
    std::string fontFile_;
    std::shared_ptr<FontFace> face_;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    Color4B textColor_;
    std::vector<LabelLine> lines_;
    std::vector<GlyphQuad> glyphQuads_;
    bool glyphQuadsDirty_ = true;
    std::uint64_t glyphAtlasId_ = 0;
    float glyphPixelScale_ = 0.0f;
};

}  // namespace engine
