#pragma once
// How a widget asks to be placed by a linear container (the list view): the
// space it keeps free around itself and, across the container's axis, which
// edge it leans on. A plain value: copy it in, copy it out.
//
// It places nothing itself; the container reads it when it lays out.

namespace engine {

// Space kept free around a widget, in points. Negative values are allowed and
// pull the neighbours closer.
struct Margin {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    constexpr Margin() = default;
    constexpr Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr bool operator==(const Margin& other) const = default;
};

class LinearLayoutParameter {
public:
    // NONE leaves the choice to the container's own gravity.
    enum class LinearGravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };

    LinearLayoutParameter() = default;
    explicit LinearLayoutParameter(const Margin& margin, LinearGravity gravity = LinearGravity::NONE)
        : margin_(margin), gravity_(gravity) {}

    void setMargin(const Margin& margin) { margin_ = margin; }
    [[nodiscard]] const Margin& getMargin() const { return margin_; }

    void setGravity(LinearGravity gravity) { gravity_ = gravity; }
    [[nodiscard]] LinearGravity getGravity() const { return gravity_; }

    bool operator==(const LinearLayoutParameter& other) const = default;

private:
    Margin margin_;
    LinearGravity gravity_ = LinearGravity::NONE;
};

}  // namespace engine
