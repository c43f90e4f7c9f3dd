/*
 * Turns a string into laid out lines, and those into an alpha image or textured glyph quads. The
 * setters store their value and run updateLayout(), which wraps and aligns the text in points,
 * sets the content size and marks the quads stale. Quads are built later, in draw(), because they
 * depend on the glyph atlases and the pixel scale of the frame; they are then reused until the
 * layout, the atlas id or the scale changes. Colour, opacity and world transform are applied at
 * each draw, so changing them needs no rebuild. Layout coordinates have y running up from the
 * bottom of the label.
 */
#include "engine/core/Label.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/core/FontFace.h"
#include "engine/render/GlyphAtlasSet.h"
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {

namespace {

// Widths that differ by less than this still fit: sums of float advances
// should not wrap a line that was measured to fit exactly.
constexpr float kFitTolerance = 1e-3f;

// The inverse of FontFace::decodeUtf8, whose output holds valid code points, so nothing is checked
// here. U+00E9 takes the second branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Greedy word wrap of one paragraph (no line breaks inside). A break eats the
// spaces at it; a word wider than the whole width is broken between glyphs.
void wrapParagraph(const FontFace& face, std::u32string_view paragraph, float maxWidth,
                   std::vector<std::u32string>& out) {
    // No width limit: the paragraph becomes one row as it is, even when empty.
    if (maxWidth <= 0.0f) {
        out.emplace_back(paragraph);
        return;
    }
    const float limit = maxWidth + kFitTolerance;
    // Remembers the row count so that the end can tell whether this paragraph has produced a row
    // yet.
    const std::size_t before = out.size();
    std::u32string line;
    float lineWidth = 0.0f;
    bool lineHasWord = false;
    std::size_t i = 0;
    while (i < paragraph.size()) {
        std::size_t wordStart = i;
        while (wordStart < paragraph.size() && paragraph[wordStart] == U' ') {
            ++wordStart;
        }
        std::size_t wordEnd = wordStart;
        while (wordEnd < paragraph.size() && paragraph[wordEnd] != U' ') {
            ++wordEnd;
        }
        std::u32string_view spaces = paragraph.substr(i, wordStart - i);
        const std::u32string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
        i = wordEnd;
        // Dropping these spaces keeps them out of the line's width, which would otherwise shift
        // centred and right-aligned text.
        if (word.empty()) {
            break;  // spaces at the end of the paragraph
        }
        float spacesWidth = face.measure(spaces);
        const float wordWidth = face.measure(word);
        // With a width of 100, a line at 60, a space of 5 and a word of 40 make 105, so the line
        // is closed and the word starts the next one without its space. Spaces before the first
        // word are kept if that word fits with them.
        if (lineWidth + spacesWidth + wordWidth > limit) {
            // False when the very first word is too wide; pushing then would add an empty row
            // above it.
            if (lineHasWord) {
                out.push_back(line);
            }
            line.clear();
            lineWidth = 0.0f;
            spaces = {};
            spacesWidth = 0.0f;
        }
        line += spaces;
        lineWidth += spacesWidth;
        if (wordWidth > limit) {
            for (char32_t c : word) {
                const float advance = face.getAdvance(c);
                // Requiring a non-empty line puts at least one glyph on each row, so a glyph wider
                // than the limit still gets placed and no blank rows appear. The last piece stays
                // in the line, and the next word may join it.
                if (lineWidth > 0.0f && lineWidth + advance > limit) {
                    out.push_back(line);
                    line.clear();
                    lineWidth = 0.0f;
                }
                line.push_back(c);
                lineWidth += advance;
            }
        } else {
            line += word;
            lineWidth += wordWidth;
        }
        lineHasWord = true;
    }
    // A paragraph that is empty or just spaces still takes up one blank row.
    if (lineHasWord || out.size() == before) {
        out.push_back(lineHasWord ? line : std::u32string());
    }
}

// One bad value discards both dimensions, not just the one at fault.
Size checkedDimensions(const Size& dimensions) {
    const bool valid = std::isfinite(dimensions.width) && std::isfinite(dimensions.height) &&
                       dimensions.width >= 0.0f && dimensions.height >= 0.0f;
    if (!valid) {
        log("Label::setDimensions: dimensions (%g, %g) are not both zero or positive; the text is measured "
            "instead",
            static_cast<double>(dimensions.width), static_cast<double>(dimensions.height));
        return Size::ZERO;
    }
    return dimensions;
}

}  // namespace

Label::Label() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

Label::~Label() = default;

Label* Label::create() {
    auto* label = new Label();
    label->init();
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontFile, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    auto* label = new Label();
    label->initWithFont(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    label->autorelease();
    return label;
}

// Both factories do the same work, since either kind of name is resolved by FontFace::get.
Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createWithSystemFont(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::init() {
    return initWithFont("", "", FontFace::DEFAULT_SIZE, Size::ZERO, TextHAlignment::LEFT,
                        TextVAlignment::TOP);
}

bool Label::initWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                         const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) {
        return false;
    }
    text_ = text;
    fontFile_ = fontFile;
    // FontFace::get does not return null, so face_ is set from here on; updateLayout() below would
    // do nothing without it.
    face_ = FontFace::get(fontFile, fontSize);
    dimensions_ = checkedDimensions(dimensions);
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    updateLayout();
    return true;
}

void Label::setString(const std::string& text) {
    // Setting the same text again costs no layout and keeps the built quads.
    if (text == text_) {
        return;
    }
    text_ = text;
    updateLayout();
}

void Label::setSystemFontName(const std::string& fontFile) {
    fontFile_ = fontFile;
    // The size is read from the old face before the new one replaces it.
    face_ = FontFace::get(fontFile_, getSystemFontSize());
    updateLayout();
}

// The label keeps no size of its own, so after a refused size this reports the default that
// FontFace::get put in its place.
float Label::getSystemFontSize() const { return face_ ? face_->getSize() : FontFace::DEFAULT_SIZE; }

void Label::setSystemFontSize(float fontSize) {
    face_ = FontFace::get(fontFile_, fontSize);
    updateLayout();
}

void Label::setDimensions(const Size& dimensions) {
    dimensions_ = checkedDimensions(dimensions);
    updateLayout();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    hAlignment_ = hAlignment;
    updateLayout();
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    updateLayout();
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment); }

void Label::setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(hAlignment_, vAlignment); }

void Label::updateLayout() {
    // A setter may run before init; its value is kept, and there is nothing to measure with yet.
    if (!face_) {
        return;
    }
    LabelLayout laidOut = layout(*face_, text_, dimensions_, hAlignment_, vAlignment_);
    lines_ = std::move(laidOut.lines);
    // Just marks the quads; the next draw() rebuilds them, so several setters in a row cost one
    // rebuild.
    glyphQuadsDirty_ = true;
    setContentSize(laidOut.size);
}

// Works from its arguments alone and changes no label. Text is split at line breaks, each
// paragraph is wrapped to the width, and the resulting rows are then placed as one block. Empty
// text gives no rows and, without fixed dimensions, a size of zero.
LabelLayout Label::layout(const FontFace& face, const std::string& text, const Size& dimensions,
                          TextHAlignment hAlignment, TextVAlignment vAlignment) {
    std::vector<std::u32string> rows;
    const std::u32string decoded = FontFace::decodeUtf8(text);
    const std::u32string_view all(decoded);
    for (std::size_t start = 0; start < all.size();) {
        // Without a further line break find() returns npos, which min() cuts to the end of the
        // text.
        const std::size_t end = std::min(all.find(U'\n', start), all.size());
        std::u32string_view paragraph = all.substr(start, end - start);
        // Makes CR LF count as a single break.
        if (!paragraph.empty() && paragraph.back() == U'\r') {
            paragraph.remove_suffix(1);
        }
        wrapParagraph(face, paragraph, dimensions.width, rows);
        start = end + 1;
        // Holds when the break just found is the last character: "a" plus a break gives two rows.
        // Without a break, end is already the size and the test fails.
        if (end + 1 == all.size()) {
            rows.emplace_back();  // a final line break opens an empty last line
        }
    }

    LabelLayout result;
    std::vector<float> widths;
    widths.reserve(rows.size());
    float widest = 0.0f;
    for (const auto& row : rows) {
        // Measured again from the finished row, so kept leading spaces count towards alignment.
        widths.push_back(face.measure(std::u32string_view(row)));
        widest = std::max(widest, widths.back());
    }
    const float lineHeight = face.getLineHeight();
    const float blockHeight = lineHeight * static_cast<float>(rows.size());
    // A positive dimension fixes the size on that axis, and 0 means as large as the text. Rows
    // beyond a fixed height are not cut off here.
    result.size.width = dimensions.width > 0.0f ? dimensions.width : widest;
    result.size.height = dimensions.height > 0.0f ? dimensions.height : blockHeight;

    // The top edge of the text block, with y up. For height 100 and a block of 40 it is 100 for
    // top, 70 for centre and 40 for bottom.
    float blockTop = result.size.height;
    if (vAlignment == TextVAlignment::CENTER) {
        blockTop = (result.size.height + blockHeight) / 2.0f;
    } else if (vAlignment == TextVAlignment::BOTTOM) {
        blockTop = blockHeight;
    }
    result.lines.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        LabelLine line;
        line.text = encodeUtf8(rows[i]);
        line.width = widths[i];
        if (hAlignment == TextHAlignment::CENTER) {
            line.x = (result.size.width - line.width) / 2.0f;
        } else if (hAlignment == TextHAlignment::RIGHT) {
            line.x = result.size.width - line.width;
        }
        // Rows go down from the block's top. With line height 12, ascender 10 and a top of 24, the
        // baselines are at 14 and 2.
        line.baselineY = blockTop - lineHeight * static_cast<float>(i) - face.getAscender();
        result.lines.push_back(std::move(line));
    }
    return result;
}

LabelImage Label::renderToImage() const {
    LabelImage image;
    const Size& size = getContentSize();
    if (!face_ || !(size.width > 0.0f) || !(size.height > 0.0f)) {
        return image;
    }
    const double width = std::ceil(static_cast<double>(size.width));
    const double height = std::ceil(static_cast<double>(size.height));
    // Compared as doubles, before the casts, so a huge label cannot overflow the integer sizes.
    if (width * height > static_cast<double>(MAX_IMAGE_PIXELS)) {
        log("Label::renderToImage: %g x %g pixels is more than %ld; no image made", width, height,
            MAX_IMAGE_PIXELS);
        return image;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.alpha.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    for (const LabelLine& line : lines_) {
        // Flips y: the bitmap counts rows from the top, so in an image 24 high a baseline at 14
        // lands on row 10.
        face_->rasterise(line.text, line.x, static_cast<float>(image.height) - line.baselineY, image.width,
                         image.height, image.alpha.data());
    }
    return image;
}

// --- drawing ----------------------------------------------------------------

void Label::buildGlyphQuads(GlyphAtlasSet& atlases, float pixelScale) {
    glyphQuads_.clear();
    glyphQuadsDirty_ = false;
    // The atlas id and scale the quads are valid for; draw() compares both before reusing them.
    glyphAtlasId_ = atlases.getId();
    glyphPixelScale_ = pixelScale;
    // Glyphs are rasterised at the size they cover on the frame, so text is
    // as sharp at 2048 pixels wide as at 1024.
    const float pixelSize = std::min(face_->getSize() * pixelScale, FontFace::MAX_SIZE);
    // The path already loaded is preferred over the name, so glyphs come from the font the layout
    // was measured with, even after a fallback. A 20 point label at scale 2 takes its glyphs from
    // a 40 point face.
    const std::shared_ptr<FontFace> pixelFace =
        pixelScale == 1.0f
            ? face_
            : FontFace::get(face_->getPath().empty() ? fontFile_ : face_->getPath(), pixelSize);
    const float toPoints = 1.0f / pixelScale;
    for (const LabelLine& line : lines_) {
        float pen = line.x;
        // Whole pixels for the pen and baseline keep the glyphs' edges crisp.
        const float baseline = std::round(line.baselineY * pixelScale);
        for (char32_t codePoint : FontFace::decodeUtf8(line.text)) {
            if (const GlyphAtlasSet::Glyph* glyph = atlases.find(*pixelFace, codePoint)) {
                // The pen is rounded in pixels and the result turned back into points. Pen 10.3 at
                // scale 2 is 20.6, rounded to 21; with left 1 the edge is at 22 pixels, or 11
                // points.
                const float left = std::round(pen * pixelScale) + static_cast<float>(glyph->left);
                const float top = baseline + static_cast<float>(glyph->top);
                GlyphQuad quad;
                quad.page = glyph->page;
                quad.x0 = left * toPoints;
                quad.x1 = (left + static_cast<float>(glyph->width)) * toPoints;
                quad.y1 = top * toPoints;
                // The glyph's top is measured up from the baseline, so its bottom edge lies one
                // bitmap height lower.
                quad.y0 = (top - static_cast<float>(glyph->height)) * toPoints;
                quad.u0 = glyph->u0;
                quad.v0 = glyph->v0;
                quad.u1 = glyph->u1;
                quad.v1 = glyph->v1;
                glyphQuads_.push_back(quad);
            }
            // Advances come from the layout face, not the pixel face, so line widths match the
            // layout at any scale. The pen moves even when the atlas gave no glyph, which keeps
            // the gap.
            pen += face_->getAdvance(codePoint);
        }
    }
}

void Label::draw(RenderQueue& queue) {
    GlyphAtlasSet* atlases = queue.getGlyphAtlases();
    if (atlases == nullptr || !face_ || lines_.empty()) {
        return;
    }
    const Color3B tint = getDisplayedColor();
    // Multiplies two channels as fractions of 255, with 127 added for rounding. 255 leaves the
    // other value unchanged, and 128 with 128 gives 16511 / 255 = 64. The product is computed as
    // int and cannot overflow.
    const auto times = [](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>((a * b + 127) / 255);
    };
    const Color3B color{times(textColor_.r, tint.r), times(textColor_.g, tint.g),
                        times(textColor_.b, tint.b)};
    const Color4B vertexColor = RenderQueue::premultiply(color, times(textColor_.a, getDisplayedOpacity()));
    if (vertexColor.a == 0) {
        return;
    }
    Director* director = Director::getInstance();
    // When the axes scale differently, the larger one decides the glyph size, so neither axis has
    // to enlarge the bitmaps. The negated test below also stops on NaN, before the scale is used
    // as a divisor.
    const float pixelScale = std::max(director->getScaleX(), director->getScaleY());
    if (!(pixelScale > 0.0f)) {
        return;
    }
    if (glyphQuadsDirty_ || glyphAtlasId_ != atlases->getId() || glyphPixelScale_ != pixelScale) {
        buildGlyphQuads(*atlases, pixelScale);
    }
    // Quads are kept in the label's own points and transformed here, so a moving label reuses
    // them. A node's own scale stretches the glyphs; it does not rasterise them anew.
    const AffineTransform world = getNodeToWorldTransform();
    for (const GlyphQuad& g : glyphQuads_) {
        const Vec2 corners[4] = {world.apply(Vec2(g.x0, g.y0)), world.apply(Vec2(g.x1, g.y0)),
                                 world.apply(Vec2(g.x0, g.y1)), world.apply(Vec2(g.x1, g.y1))};
        // Corners go bottom left, bottom right, top left, top right. The lower ones take v1 and
        // the upper ones v0, because glyph bitmaps store their top row first while y points up.
        const RenderVertex quad[4] = {{corners[0].x, corners[0].y, g.u0, g.v1, vertexColor},
                                      {corners[1].x, corners[1].y, g.u1, g.v1, vertexColor},
                                      {corners[2].x, corners[2].y, g.u0, g.v0, vertexColor},
                                      {corners[3].x, corners[3].y, g.u1, g.v0, vertexColor}};
        queue.addQuad(g.page, RenderQueue::BLEND_PREMULTIPLIED, ShaderKind::Alpha, quad);
    }
}

}  // namespace engine
