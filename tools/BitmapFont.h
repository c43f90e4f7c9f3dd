#pragma once
// A built-in 5 x 7 pixel font for labelling placeholder art with file and
// frame names, so the pack needs no font file of its own. Upper case,
// digits and the punctuation that asset names use; lower case is drawn as
// upper case and any other character as a box.

#include <string_view>

class Canvas;
struct Rgba;

class BitmapFont {
public:
    static constexpr int GLYPH_WIDTH = 5;
    static constexpr int GLYPH_HEIGHT = 7;
    // One blank column between glyphs.
    static constexpr int ADVANCE = GLYPH_WIDTH + 1;

    // Width and height in pixels of `text` drawn at `scale` (a whole
    // multiple of the glyph size).
    [[nodiscard]] static int textWidth(std::string_view text, int scale);
    [[nodiscard]] static int textHeight(int scale) { return GLYPH_HEIGHT * scale; }
    // The largest scale (at least 1) at which `text` fits `width` x `height`.
    [[nodiscard]] static int fittingScale(std::string_view text, int width, int height);

    // (x, y) is the top-left corner of the first glyph.
    static void draw(Canvas& canvas, int x, int y, std::string_view text, int scale, Rgba ink);

    // The glyph's rows, top first, bit 4 the leftmost column.
    [[nodiscard]] static const unsigned char* glyph(char c);
};
