#pragma once
// The renderer's glyph atlases: one set of alpha-only pages per font file and
// pixel size, shared by every label drawn in them. A glyph is rasterised the
// first time some label shows it and stays on its page, so a label costs
// rasterising only for glyphs no label has shown before. Pages are textures
// that keep their pixels, so a lost GL context gets them back as they were.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class FontFace;
class Texture2D;

class GlyphAtlasSet {
public:
    static constexpr int PAGE_SIZE = 512;
    // Between glyphs, so that filtering never bleeds a neighbour in.
    static constexpr int PADDING = 1;

    struct Glyph {
        Texture2D* page = nullptr;
        float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;  // v0 at the top row
        int width = 0;
        int height = 0;
        int left = 0;  // from the pen
        int top = 0;   // up from the baseline
    };

    GlyphAtlasSet();
    GlyphAtlasSet(const GlyphAtlasSet&) = delete;
    GlyphAtlasSet& operator=(const GlyphAtlasSet&) = delete;
    ~GlyphAtlasSet();

    // The glyph at the face's size; nullptr for one with no ink (a space),
    // one the font cannot render, or one larger than a page (logged once).
    [[nodiscard]] const Glyph* find(const FontFace& face, char32_t codePoint);

    // Unique to this set, so that what a label cached from another set (an
    // earlier renderer's) is seen to be stale.
    [[nodiscard]] std::uint64_t getId() const { return id_; }
    [[nodiscard]] std::size_t getPageCount() const;
    // Glyphs rasterised since the set was made.
    [[nodiscard]] std::size_t getRasterisedCount() const { return rasterised_; }

private:
    struct Atlas {
        std::vector<Texture2D*> pages;  // held
        int penX = PADDING;
        int penY = PADDING;
        int rowHeight = 0;
        std::unordered_map<char32_t, Glyph> glyphs;
        std::unordered_map<char32_t, bool> blank;  // known to draw nothing
    };
    bool place(Atlas& atlas, int width, int height, int& x, int& y);

    std::uint64_t id_;
    std::map<std::pair<std::string, long>, Atlas> atlases_;
    std::size_t rasterised_ = 0;
};

}  // namespace engine
