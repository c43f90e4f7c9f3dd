/*
 * A plain width and height pair with uniform scaling and exact comparison.
 */
#pragma once

namespace engine {

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float factor) const { return {width * factor, height * factor}; }
    constexpr Size operator/(float divisor) const { return {width / divisor, height / divisor}; }
    constexpr bool operator==(const Size& other) const = default;

    static const Size ZERO;
};

// Defined out here because a constexpr object needs its type to be complete.
inline constexpr Size Size::ZERO{0.0f, 0.0f};

}  // namespace engine
