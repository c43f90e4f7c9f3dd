/*
 * Defines plain colour values whose channels default to full, so an untouched colour is white and,
 * where it has alpha, opaque.
 */
#pragma once
// Colours: 8-bit RGB for node tint, 8-bit RGBA for pixels, float RGBA for
// particle and draw-node colours.

#include <cstdint>

namespace engine {

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B& other) const = default;

    // Only declared here, because Color3B is incomplete inside its own body and cannot yet hold a
    // constexpr member of its own type. The inline definitions below give all includers one shared
    // object.
    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B GRAY;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
};

inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B& other) const = default;
};

struct Color4F {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    // Compares floats exactly, so nearly equal colours differ.
    constexpr bool operator==(const Color4F& other) const = default;
};

}  // namespace engine
