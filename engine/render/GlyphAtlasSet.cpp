/*
 * Hands out glyph pictures per font path and size, rasterising a code point on its first request.
 * `find` looks among the atlas's glyphs, then its blanks; only then does it rasterise, ask `place`
 * for a spot and copy the alpha onto that page. The set holds a reference to its pages until it is
 * destroyed.
 */
#include "engine/render/GlyphAtlasSet.h"

#include "engine/base/Log.h"
#include "engine/core/FontFace.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TexturePixels.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint64_t nextSetId() {
    static std::uint64_t id = 0;
    return ++id;
}
}  // namespace

GlyphAtlasSet::GlyphAtlasSet() : id_(nextSetId()) {}

GlyphAtlasSet::~GlyphAtlasSet() {
    for (auto& [key, atlas] : atlases_) {
        for (Texture2D* page : atlas.pages) {
            page->release();
        }
    }
}

std::size_t GlyphAtlasSet::getPageCount() const {
    std::size_t count = 0;
    for (const auto& [key, atlas] : atlases_) {
        count += atlas.pages.size();
    }
    return count;
}

bool GlyphAtlasSet::place(Atlas& atlas, int width, int height, int& x, int& y) {
    if (width + 2 * PADDING > PAGE_SIZE || height + 2 * PADDING > PAGE_SIZE) {
        return false;
    }
    // The right-hand padding counts too: at penX 500 a 12-wide glyph needs 513 of 512 pixels, so
    // it starts a new row.
    if (!atlas.pages.empty() && atlas.penX + width + PADDING > PAGE_SIZE) {
        atlas.penX = PADDING;
        atlas.penY += atlas.rowHeight + PADDING;
        atlas.rowHeight = 0;
    }
    // Only the last page is ever filled; once a new one opens, room left on older pages stays
    // unused.
    if (atlas.pages.empty() || atlas.penY + height + PADDING > PAGE_SIZE) {
        TexturePixels pixels;
        pixels.format = TexturePixels::Format::A8;
        pixels.width = PAGE_SIZE;
        pixels.height = PAGE_SIZE;
        pixels.bytes.assign(static_cast<std::size_t>(PAGE_SIZE) * PAGE_SIZE, 0);
        Texture2D* page = Texture2D::createWithPixels(std::move(pixels), "glyph atlas");
        if (page == nullptr) {
            return false;
        }
        // The destructor gives this reference back.
        page->retain();
        atlas.pages.push_back(page);
        atlas.penX = PADDING;
        atlas.penY = PADDING;
        atlas.rowHeight = 0;
    }
    x = atlas.penX;
    y = atlas.penY;
    atlas.penX += width + PADDING;
    atlas.rowHeight = std::max(atlas.rowHeight, height);
    return true;
}

const GlyphAtlasSet::Glyph* GlyphAtlasSet::find(const FontFace& face, char32_t codePoint) {
    if (face.isEstimated()) {
        return nullptr;
    }
    // Sizes are keyed in 64ths of a unit, so 12.5 becomes 800 and tiny float differences share an
    // atlas.
    Atlas& atlas = atlases_[{face.getPath(), std::lround(face.getSize() * 64.0f)}];
    if (auto found = atlas.glyphs.find(codePoint); found != atlas.glyphs.end()) {
        return &found->second;
    }
    if (atlas.blank.contains(codePoint)) {
        return nullptr;
    }
    FontFace::GlyphBitmap bitmap;
    const bool rendered = face.rasteriseGlyph(codePoint, bitmap);
    ++rasterised_;
    int x = 0;
    int y = 0;
    if (!rendered || bitmap.alpha.empty()) {
        // Remembered, so that a space is not rasterised again at every request.
        atlas.blank[codePoint] = true;
        return nullptr;
    }
    if (!place(atlas, bitmap.width, bitmap.height, x, y)) {
        log("GlyphAtlasSet: glyph U+%04X of '%s' at %g is %dx%d, larger than a %d-pixel atlas page; not drawn",
            static_cast<unsigned>(codePoint), face.getPath().c_str(), static_cast<double>(face.getSize()),
            bitmap.width, bitmap.height, PAGE_SIZE);
        atlas.blank[codePoint] = true;
        return nullptr;
    }
    // `place` puts a glyph on the last page only, so this is the page that x and y refer to.
    Texture2D* page = atlas.pages.back();
    TexturePixels* pixels = page->getKeptPixels();
    for (int row = 0; row < bitmap.height; ++row) {
        // Source rows are `bitmap.width` bytes apart, page rows PAGE_SIZE: for a glyph at x 10, y
        // 3, row 2 starts at byte 5 * 512 + 10 = 2570.
        std::copy_n(bitmap.alpha.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width, bitmap.width,
                    pixels->bytes.begin() + static_cast<std::ptrdiff_t>(y + row) * PAGE_SIZE + x);
    }
    page->markPixelsChanged();
    const float size = static_cast<float>(PAGE_SIZE);
    Glyph glyph;
    glyph.page = page;
    glyph.u0 = static_cast<float>(x) / size;
    glyph.v0 = static_cast<float>(y) / size;
    glyph.u1 = static_cast<float>(x + bitmap.width) / size;
    glyph.v1 = static_cast<float>(y + bitmap.height) / size;
    glyph.width = bitmap.width;
    glyph.height = bitmap.height;
    glyph.left = bitmap.left;
    glyph.top = bitmap.top;
    // Both maps keep their elements in place as they grow, so the pointer stays good while later
    // glyphs are added.
    return &atlas.glyphs.emplace(codePoint, glyph).first->second;
}

}  // namespace engine
