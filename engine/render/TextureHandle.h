#pragma once
// What a texture knows of its GL copy: a slot in the renderer's texture pool
// and the generation the slot had when it was filled. A slot is reused with a
// new generation, so a handle that outlived its GL texture (a texture that
// went, a renderer that was replaced) no longer matches and is detected
// instead of drawing some other texture.

#include <cstdint>

namespace engine {

struct TextureHandle {
    std::uint32_t slot = 0;
    // 0 never names a filled slot: a default handle is always stale.
    std::uint32_t generation = 0;

    [[nodiscard]] constexpr bool isNull() const { return generation == 0; }
    constexpr bool operator==(const TextureHandle&) const = default;
};

// Where the renderer put a small texture in one of its shared pages, so that
// pictures drawn side by side from separate files go out in one draw call.
// Page numbers are never reused, so a stale place names no page.
struct AtlasPlace {
    std::uint32_t page = 0;  // 0: the texture has a GL texture of its own
    // The page coordinates of the texture's (0, 0) and (1, 1).
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;

    [[nodiscard]] constexpr bool isNull() const { return page == 0; }
};

}  // namespace engine
