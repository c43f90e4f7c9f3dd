#pragma once
// One argument or result of a host call: an int, a boolean, a float, a text,
// an object handle, nothing (a void method) or "no such method". The last one
// is how a host runtime answers a call it cannot look up, so callers can fall
// back to their own default with `intOr`, `textOr` and friends.
//
// Object handles are opaque numbers that only the runtime that gave them out
// understands; 0 is the null object. A value never owns what a handle names.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <variant>

namespace engine {

struct HostObject {
    std::uintptr_t handle = 0;

    [[nodiscard]] bool isNull() const { return handle == 0; }
    friend bool operator==(const HostObject&, const HostObject&) = default;
};

class HostValue {
public:
    enum class Kind { Missing, Void, Int, Bool, Float, Text, Object };

    // A default value is "no such method": nothing answered.
    HostValue() = default;

    [[nodiscard]] static HostValue missing() { return HostValue(); }
    [[nodiscard]] static HostValue nothing() { return HostValue(Void{}); }
    [[nodiscard]] static HostValue integer(int value) { return HostValue(value); }
    [[nodiscard]] static HostValue boolean(bool value) { return HostValue(value); }
    [[nodiscard]] static HostValue real(float value) { return HostValue(value); }
    [[nodiscard]] static HostValue text(std::string value) { return HostValue(std::move(value)); }
    [[nodiscard]] static HostValue object(HostObject value) { return HostValue(value); }

    [[nodiscard]] Kind kind() const { return static_cast<Kind>(value_.index()); }
    [[nodiscard]] bool isMissing() const { return kind() == Kind::Missing; }
    [[nodiscard]] bool isVoid() const { return kind() == Kind::Void; }
    [[nodiscard]] bool isInt() const { return kind() == Kind::Int; }
    [[nodiscard]] bool isBool() const { return kind() == Kind::Bool; }
    [[nodiscard]] bool isFloat() const { return kind() == Kind::Float; }
    [[nodiscard]] bool isText() const { return kind() == Kind::Text; }
    [[nodiscard]] bool isObject() const { return kind() == Kind::Object; }

    // The value when it is of that kind, else the fallback: a missing method
    // and a host that answered something unexpected both get the caller's
    // default.
    [[nodiscard]] int intOr(int fallback) const;
    [[nodiscard]] bool boolOr(bool fallback) const;
    [[nodiscard]] float floatOr(float fallback) const;
    [[nodiscard]] std::string textOr(const std::string& fallback) const;
    // The null object for every value that is not an object.
    [[nodiscard]] HostObject objectOr() const;

    // For logs and traces: `missing`, `void`, `7`, `true`, `1.5f`, `"text"`,
    // `object#12`.
    [[nodiscard]] std::string describe() const;

    friend bool operator==(const HostValue&, const HostValue&) = default;

private:
    struct Missing {
        friend bool operator==(Missing, Missing) { return true; }
    };
    struct Void {
        friend bool operator==(Void, Void) { return true; }
    };
    // The order of the alternatives is the order of `Kind`.
    using Storage = std::variant<Missing, Void, int, bool, float, std::string, HostObject>;

    // Exactly the alternative of T, so a bool never turns into an int.
    template <class T>
    explicit HostValue(T value) : value_(std::in_place_type<T>, std::move(value)) {}

    Storage value_;
};

// Lets test frameworks print values in failure messages.
std::ostream& operator<<(std::ostream& out, const HostValue& value);

}  // namespace engine
