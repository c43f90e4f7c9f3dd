/*
 * Supplies a small value type for 2D arithmetic, usable in constant expressions except where a
 * square root or fabs is needed. The operators return new values and the compound forms change the
 * left side in place. Division does not check for a zero divisor.
 */
#pragma once
// A point or vector in points (or pixels, where a caller says so).

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(const Vec2& other) const { return {x + other.x, y + other.y}; }
    constexpr Vec2 operator-(const Vec2& other) const { return {x - other.x, y - other.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float factor) const { return {x * factor, y * factor}; }
    constexpr Vec2 operator/(float divisor) const { return {x / divisor, y / divisor}; }
    constexpr Vec2& operator+=(const Vec2& other) {
        x += other.x;
        y += other.y;
        return *this;
    }
    constexpr Vec2& operator-=(const Vec2& other) {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    constexpr Vec2& operator*=(float factor) {
        x *= factor;
        y *= factor;
        return *this;
    }
    // Compares the floats exactly, so results of different arithmetic may differ in the last bit;
    // fuzzyEquals is the choice for those.
    constexpr bool operator==(const Vec2& other) const = default;

    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
    [[nodiscard]] constexpr float lengthSquared() const { return x * x + y * y; }
    [[nodiscard]] float distance(const Vec2& other) const { return (*this - other).length(); }
    [[nodiscard]] constexpr float dot(const Vec2& other) const { return x * other.x + y * other.y; }
    // Tests the axes separately, a square and not a circle: (0, 0) and (1, 1) match at tolerance 1
    // although they lie about 1.41 apart.
    [[nodiscard]] bool fuzzyEquals(const Vec2& other, float tolerance) const {
        return std::fabs(x - other.x) <= tolerance && std::fabs(y - other.y) <= tolerance;
    }

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
};

// Defined after the struct because Vec2 is still incomplete inside its own body.
inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};

using Point = Vec2;

}  // namespace engine
