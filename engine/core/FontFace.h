#pragma once
// One font file at one size: loading through FreeType, glyph advances, line
// metrics and glyph rasterising into an alpha bitmap. Faces are cached per
// font file and size; a font that is missing falls back to the default font,
// and when no font can be loaded at all the face still answers, with sizes
// estimated from the font size, so text keeps a sensible extent.
//
// It does not lay out text (wrapping and alignment are the label's job), does
// no kerning or shaping, and keeps no texture: a renderer owns its pixels
// (glyph by glyph, through rasteriseGlyph).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

namespace engine {

class FontFace {
public:
    // Maps a font file name as the caller wrote it to a path that can be
    // opened; an empty answer means "not found".
    using Resolver = std::function<std::string(const std::string& fontFile)>;

    // An empty resolver restores the default, which looks the name up through
    // the file search path (FileUtils).
    // Changing the resolver or the default font empties the cache.
    static void setResolver(Resolver resolver);
    static void setDefaultFontFile(const std::string& path);
    [[nodiscard]] static const std::string& getDefaultFontFile();

    // Never null. An empty `fontFile` asks for the default font. A size that
    // is not a positive number up to MAX_SIZE is replaced with DEFAULT_SIZE.
    [[nodiscard]] static std::shared_ptr<FontFace> get(const std::string& fontFile, float size);
    // Forgets cached faces and which font files were missing; faces still held
    // elsewhere stay valid.
    static void clearCache();

    static constexpr float DEFAULT_SIZE = 12.0f;
    static constexpr float MAX_SIZE = 1024.0f;
    // Without a font, a glyph is this many times the size wide and a line
    // this many times the size high.
    static constexpr float ESTIMATED_ADVANCE = 0.6f;
    static constexpr float ESTIMATED_LINE_HEIGHT = 1.2f;

    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    // True when no font could be loaded and every size is an estimate.
    [[nodiscard]] bool isEstimated() const { return face_ == nullptr; }
    // The file actually loaded (after resolving and falling back); empty when
    // estimated.
    [[nodiscard]] const std::string& getPath() const { return path_; }
    [[nodiscard]] float getSize() const { return size_; }

    // In points, y up from the baseline: the descender is negative.
    [[nodiscard]] float getAscender() const { return ascender_; }
    [[nodiscard]] float getDescender() const { return descender_; }
    [[nodiscard]] float getLineHeight() const { return ascender_ - descender_; }

    // Unhinted advance width of one code point, in points.
    [[nodiscard]] float getAdvance(char32_t codePoint) const;
    // Sum of the advances of the UTF-8 text; a line break counts as nothing.
    [[nodiscard]] float measure(std::string_view utf8) const;
    [[nodiscard]] float measure(std::u32string_view text) const;

    // Draws one line of UTF-8 text into a top-down alpha bitmap of
    // width × height bytes, the pen starting at (penX, baselineRow). Coverage
    // is combined with what is there by taking the maximum; glyphs are clipped
    // to the bitmap. An estimated face draws nothing.
    void rasterise(std::string_view utf8, float penX, float baselineRow, int width, int height,
                   std::uint8_t* alpha) const;

    // One glyph's coverage, as FreeType renders it at this size: `left` and
    // `top` place the bitmap's top-left corner from the pen on the baseline
    // (y up). False for an estimated face or a glyph FreeType cannot render;
    // a glyph with no ink (a space) gives an empty bitmap and true.
    struct GlyphBitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        std::vector<std::uint8_t> alpha;  // width x height, top row first
    };
    bool rasteriseGlyph(char32_t codePoint, GlyphBitmap& out) const;

    // Invalid or truncated sequences, overlong forms, surrogates and values
    // past U+10FFFF each decode to U+FFFD, one per bad byte.
    [[nodiscard]] static std::u32string decodeUtf8(std::string_view utf8);

private:
    struct Library;
    struct Registry;
    static Registry& registry();
    static std::shared_ptr<FontFace> open(const std::string& path, float size);

    FontFace(std::shared_ptr<Library> library, FT_FaceRec_* face, std::string path, float size);

    // Keeps FreeType alive for as long as any face made with it.
    std::shared_ptr<Library> library_;
    FT_FaceRec_* face_;
    std::string path_;
    float size_;
    float ascender_ = 0.0f;
    float descender_ = 0.0f;
    mutable std::unordered_map<char32_t, float> advances_;
};

}  // namespace engine
