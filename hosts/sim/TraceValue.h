#pragma once
// One JSON value of a trace record: null, a boolean, an integer, a real, a
// text, an array or an object with its members in order. Records keep these
// so tests can read a trace back without parsing it; `writeJson` renders the
// line for the file. Texts are written as valid JSON whatever their bytes:
// control characters are escaped and bytes that are not UTF-8 become U+FFFD.

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {
class HostValue;
}

class TraceValue {
public:
    using Array = std::vector<TraceValue>;
    using Members = std::vector<std::pair<std::string, TraceValue>>;
    enum class Type { Null, Bool, Int, Real, Text, Array, Object };

    TraceValue() = default;
    [[nodiscard]] static TraceValue boolean(bool value);
    [[nodiscard]] static TraceValue integer(long long value);
    // NaN and infinities have no JSON form; they are written as null.
    [[nodiscard]] static TraceValue real(double value);
    [[nodiscard]] static TraceValue text(std::string value);
    [[nodiscard]] static TraceValue array(Array values);
    [[nodiscard]] static TraceValue object(Members members);
    // A host argument or answer: ints, booleans, floats and texts as such,
    // an object handle as {"object": N}, the null object as null.
    [[nodiscard]] static TraceValue fromHost(const engine::HostValue& value);

    [[nodiscard]] Type type() const { return static_cast<Type>(value_.index()); }
    [[nodiscard]] bool isNull() const { return type() == Type::Null; }
    // The value when it is of that type, else the fallback.
    [[nodiscard]] bool boolOr(bool fallback) const;
    [[nodiscard]] long long intOr(long long fallback) const;
    [[nodiscard]] std::string textOr(const std::string& fallback) const;
    // Empty for anything but an array.
    [[nodiscard]] const Array& items() const;

    void writeJson(std::string& out) const;
    // `text` as a quoted JSON string.
    static void writeJsonString(std::string_view text, std::string& out);

private:
    std::variant<std::monostate, bool, long long, double, std::string, Array, Members> value_;
};
