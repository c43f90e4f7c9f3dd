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

}  // namespace engine
