/*
 * Loads fonts through FreeType, caches them and answers for their metrics and pixels. A request
 * goes through get(), which looks in the registry's cache, resolves the name, opens the file and
 * falls back first to the default font and then to an estimated face without a FreeType handle.
 * The registry holds the resolver, the default font, the FreeType library and the cache as one
 * shared state with no locking. Measuring and rasterising both load glyphs into the one glyph slot
 * of the FreeType face, so a loaded glyph must be read before the next load.
 */
#include "engine/core/FontFace.h"

#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "engine/res/MissingResources.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace engine {

namespace {

constexpr const char* kSystemDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string initialDefaultFontFile() {
    // The error_code overload returns false on a file system error where the other would throw.
    std::error_code error;
    return std::filesystem::is_regular_file(kSystemDefaultFont, error) ? kSystemDefaultFont : "";
}

bool isLineBreak(char32_t codePoint) { return codePoint == U'\n' || codePoint == U'\r'; }

}  // namespace

// Owns the FreeType handle. Faces share it through a shared_ptr, and copying is disabled so that
// FT_Done_FreeType runs once, after the last holder is gone.
struct FontFace::Library {
    FT_Library handle = nullptr;
    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library() {
        if (handle != nullptr) {
            FT_Done_FreeType(handle);
        }
    }
};

struct FontFace::Registry {
    Resolver resolver;
    std::string defaultFontFile = initialDefaultFontFile();
    std::shared_ptr<Library> library;
    // Set when FreeType fails to start. It is not reset, not even by clearCache(), so later calls
    // to open() return null without trying again.
    bool libraryFailed = false;
    // Keyed by the name as asked for and the size in 1/64 points.
    std::map<std::pair<std::string, long>, std::shared_ptr<FontFace>> faces;
    // Names already reported as missing, so that each is logged once.
    std::set<std::string> reportedMissing;
};

// Built on first use, so static initialisers elsewhere may ask for a font safely with regard to
// construction order.
FontFace::Registry& FontFace::registry() {
    static Registry instance;
    return instance;
}

// Cached faces were found through the old resolver, and a fallback may be cached under a name the
// new one can find, so the cache has to go.
void FontFace::setResolver(Resolver resolver) {
    registry().resolver = std::move(resolver);
    clearCache();
}

void FontFace::setDefaultFontFile(const std::string& path) {
    registry().defaultFontFile = path;
    clearCache();
}

const std::string& FontFace::getDefaultFontFile() { return registry().defaultFontFile; }

void FontFace::clearCache() {
    registry().faces.clear();
    registry().reportedMissing.clear();
}

// Returns null on any failure and leaves the fallback to get(). FreeType is started here at the
// first non-empty path.
std::shared_ptr<FontFace> FontFace::open(const std::string& path, float size) {
    if (path.empty()) {
        return nullptr;
    }
    Registry& reg = registry();
    if (!reg.library && !reg.libraryFailed) {
        auto library = std::make_shared<Library>();
        if (FT_Init_FreeType(&library->handle) != 0) {
            library->handle = nullptr;
            reg.libraryFailed = true;
            log("FontFace: FreeType cannot be initialised; text sizes are estimated");
            return nullptr;
        }
        reg.library = std::move(library);
    }
    if (!reg.library) {
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(reg.library->handle, path.c_str(), 0, &face) != 0) {
        return nullptr;
    }
    // 72 dpi makes one point one pixel, so sizes below are in points.
    auto charSize = static_cast<FT_F26Dot6>(std::lround(size * 64.0f));
    // A width of 0 means "same as the height". The height is in 1/64 points, so 12 points is 768.
    if (FT_Set_Char_Size(face, 0, charSize, 72, 72) != 0) {
        // No FontFace owns the handle yet, so it must be closed by hand on this path.
        FT_Done_Face(face);
        return nullptr;
    }
    return std::shared_ptr<FontFace>(new FontFace(reg.library, face, path, size));
}

std::shared_ptr<FontFace> FontFace::get(const std::string& fontFile, float size) {
    // Must come before the key is made: rounding NaN or infinity to an integer has no defined
    // result.
    if (!std::isfinite(size) || size <= 0.0f || size > MAX_SIZE) {
        log("FontFace::get: font size %g for '%s' is not in (0, %g]; using %g", static_cast<double>(size),
            fontFile.c_str(), static_cast<double>(MAX_SIZE), static_cast<double>(DEFAULT_SIZE));
        size = DEFAULT_SIZE;
    }
    Registry& reg = registry();
    // Rounding to 1/64 point lets nearly equal sizes share a face: 12.001 * 64 = 768.064 gives the
    // same 768 as 12. The shared face keeps the exact size of the first request.
    const auto key = std::make_pair(fontFile, std::lround(size * 64.0f));
    if (auto found = reg.faces.find(key); found != reg.faces.end()) {
        return found->second;
    }

    std::shared_ptr<FontFace> face;
    if (!fontFile.empty()) {
        // By default a font is found through the file search path; an absolute
        // path resolves to itself.
        std::string path =
            reg.resolver ? reg.resolver(fontFile) : FileUtils::getInstance()->fullPathForFilename(fontFile);
        // When the resolver finds nothing, the name is tried as a path as it stands.
        face = open(path.empty() ? fontFile : path, size);
    }
    if (!face) {
        face = open(reg.defaultFontFile, size);
        // The insert succeeds once per name, so asking for the same missing font at another size
        // opens the fallback again but reports nothing new.
        const bool firstTime = reg.reportedMissing.insert(fontFile).second;
        if (firstTime && !fontFile.empty()) {
            MissingResources::report(MissingResources::Kind::File, fontFile);
        }
        if (firstTime && face && !fontFile.empty()) {
            log("FontFace: font '%s' not found or not a font; using '%s' instead", fontFile.c_str(),
                reg.defaultFontFile.c_str());
        } else if (firstTime && !face && !fontFile.empty()) {
            log("FontFace: font '%s' not found and the default font '%s' cannot be loaded; text sizes are "
                "estimated",
                fontFile.c_str(), reg.defaultFontFile.c_str());
        } else if (firstTime && !face) {
            log("FontFace: the default font '%s' cannot be loaded; text sizes are estimated",
                reg.defaultFontFile.c_str());
        }
    }
    if (!face) {
        face = std::shared_ptr<FontFace>(new FontFace(nullptr, nullptr, "", size));
    }
    // The face is stored under the name asked for, even when it is the default font or an
    // estimate. A font file that appears later is therefore not picked up until the cache is
    // cleared.
    reg.faces.emplace(key, face);
    return face;
}

// Takes over the FreeType face, which the destructor closes; a null face makes an estimated one.
FontFace::FontFace(std::shared_ptr<Library> library, FT_FaceRec_* face, std::string path, float size)
    : library_(std::move(library)), face_(face), path_(std::move(path)), size_(size) {
    if (face_ != nullptr) {
        // From design units, unrounded, so that line heights scale exactly
        // with the font size.
        if (FT_IS_SCALABLE(face_) && face_->units_per_EM > 0) {
            // With 1000 units per em, an ascender of 800 and a descender of -200, size 20 gives
            // 0.02 per unit: ascender 16, descender -4, line height 20.
            const float perUnit = size_ / static_cast<float>(face_->units_per_EM);
            ascender_ = static_cast<float>(face_->ascender) * perUnit;
            descender_ = static_cast<float>(face_->descender) * perUnit;
        } else {
            // Fonts with fixed bitmap sizes have no usable design units; their metrics come in
            // 1/64 pixels.
            ascender_ = static_cast<float>(face_->size->metrics.ascender) / 64.0f;
            descender_ = static_cast<float>(face_->size->metrics.descender) / 64.0f;
        }
    }
    // Also catches a loaded font whose metrics give no positive height. At size 10 the estimate is
    // ascender 10 and descender 10 - 12 = -2.
    if (face_ == nullptr || ascender_ - descender_ <= 0.0f) {
        ascender_ = size_;
        descender_ = size_ - ESTIMATED_LINE_HEIGHT * size_;
    }
}

FontFace::~FontFace() {
    if (face_ != nullptr) {
        // The destructor body runs before library_ is released, so FreeType is still alive for
        // this call.
        FT_Done_Face(face_);
    }
}

float FontFace::getAdvance(char32_t codePoint) const {
    if (face_ == nullptr) {
        return ESTIMATED_ADVANCE * size_;
    }
    if (auto found = advances_.find(codePoint); found != advances_.end()) {
        return found->second;
    }
    float advance = 0.0f;
    // The linear advance is unhinted, so widths add up exactly and scale with
    // the size; a glyph the font lacks measures as its missing-glyph box.
    if (FT_Load_Char(face_, codePoint, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        // FreeType gives this advance in 16.16 fixed point: 491520 / 65536 = 7.5.
        advance = static_cast<float>(face_->glyph->linearHoriAdvance) / 65536.0f;
    }
    // A failed load is remembered too, as width 0, and is not tried again for this face.
    advances_.emplace(codePoint, advance);
    return advance;
}

float FontFace::measure(std::u32string_view text) const {
    float width = 0.0f;
    for (char32_t codePoint : text) {
        if (!isLineBreak(codePoint)) {
            width += getAdvance(codePoint);
        }
    }
    return width;
}

float FontFace::measure(std::string_view utf8) const {
    return measure(std::u32string_view(decodeUtf8(utf8)));
}

void FontFace::rasterise(std::string_view utf8, float penX, float baselineRow, int width, int height,
                         std::uint8_t* alpha) const {
    if (face_ == nullptr || alpha == nullptr || width <= 0 || height <= 0 || !std::isfinite(penX) ||
        !std::isfinite(baselineRow)) {
        return;
    }
    // Beyond these margins no glyph of a font this size can reach the bitmap;
    // they also keep the integer conversions below in range.
    const float margin = 4.0f * size_ + 64.0f;
    if (baselineRow < -margin || baselineRow > static_cast<float>(height) + margin) {
        return;
    }
    // The baseline is rounded once for the line, while the pen stays fractional and is rounded per
    // glyph, so rounding errors do not add up along the text.
    const int baseline = static_cast<int>(std::lround(baselineRow));
    float pen = std::max(penX, -margin);
    for (char32_t codePoint : decodeUtf8(utf8)) {
        if (isLineBreak(codePoint)) {
            continue;
        }
        if (pen > static_cast<float>(width)) {
            break;
        }
        // Must stay before the load below: on a cache miss getAdvance loads a glyph itself and
        // would overwrite the slot being read.
        const float advance = getAdvance(codePoint);
        if (FT_Load_Char(face_, codePoint, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
            const FT_GlyphSlot slot = face_->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer != nullptr) {
                // bitmap_left counts right from the pen and bitmap_top up from the baseline, while
                // rows run down. Pen 10.4 with left 1 starts at column 11; baseline 20 with top 9
                // starts at row 11.
                const int left = static_cast<int>(std::lround(pen)) + slot->bitmap_left;
                const int top = baseline - slot->bitmap_top;
                const int rows = static_cast<int>(bitmap.rows);
                const int columns = static_cast<int>(bitmap.width);
                for (int row = 0; row < rows; ++row) {
                    const int y = top + row;
                    if (y < 0 || y >= height) {
                        continue;
                    }
                    // Rows lie pitch bytes apart, which may differ from the glyph's width because
                    // of padding.
                    const unsigned char* source =
                        bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
                    std::uint8_t* target = alpha + static_cast<std::ptrdiff_t>(y) * width;
                    for (int column = 0; column < columns; ++column) {
                        const int x = left + column;
                        if (x >= 0 && x < width) {
                            // Where glyphs overlap the stronger coverage wins: 100 and 180 give
                            // 180, with no sum that could overflow a byte.
                            target[x] = std::max<std::uint8_t>(target[x], source[column]);
                        }
                    }
                }
            }
        }
        pen += advance;
    }
}

bool FontFace::rasteriseGlyph(char32_t codePoint, GlyphBitmap& out) const {
    // Cleared first, so a false return leaves no earlier glyph behind.
    out = GlyphBitmap{};
    if (face_ == nullptr || isLineBreak(codePoint)) {
        return false;
    }
    if (FT_Load_Char(face_, codePoint, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Tested before the pixel format so that a glyph without ink counts as a success whatever its
    // format.
    if (bitmap.rows == 0 || bitmap.width == 0 || bitmap.buffer == nullptr) {
        return true;
    }
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        return false;
    }
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.alpha.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int row = 0; row < out.height; ++row) {
        // Copying row by row drops the pitch padding, since alpha is packed at exactly width bytes
        // per row.
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + out.width,
                  out.alpha.begin() + static_cast<std::ptrdiff_t>(row) * out.width);
    }
    return true;
}

std::u32string FontFace::decodeUtf8(std::string_view utf8) {
    constexpr char32_t replacement = 0xFFFD;
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Stays 0 for a stray continuation byte or a lead of 0xF8 and above, which marks the
        // sequence invalid below.
        int length = 0;
        char32_t codePoint = 0;
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
            minimum = 0x10000;
        }
        // The length is checked against the end before any continuation byte is read.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                // Each continuation byte adds six bits. E2 82 AC starts at 0x2, becomes 0x82 and
                // ends as 0x20AC.
                codePoint = (codePoint << 6) | (next & 0x3F);
            }
        }
        // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80.
        valid = valid && codePoint >= minimum && codePoint <= 0x10FFFF &&
                (codePoint < 0xD800 || codePoint > 0xDFFF);
        if (valid) {
            out.push_back(codePoint);
            i += static_cast<std::size_t>(length);
        } else {
            out.push_back(replacement);
            // Moving on by one byte lets decoding recover at the next good character: E2 82 41
            // gives two replacements and then "A".
            ++i;
        }
    }
    return out;
}

}  // namespace engine
