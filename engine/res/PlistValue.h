#pragma once
// One value of a property list: dictionary, array, string, integer, real,
// bool, data or date, or null (absent, or a file that could not be read).
// Readers are lenient in the way sprite sheets and particle files need them
// to be: numbers stored as strings read as numbers, integers read as reals
// and the other way round, and a missing key reads as null. Not a writer.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { Null, Dictionary, Array, String, Integer, Real, Bool, Data, Date };

    using Dictionary = std::map<std::string, PlistValue, std::less<>>;
    using Array = std::vector<PlistValue>;
    using Data = std::vector<std::uint8_t>;
    // A date as seconds since 1970-01-01T00:00:00Z.
    struct Date {
        std::int64_t secondsSinceEpoch = 0;
        bool operator==(const Date&) const = default;
    };

    PlistValue() = default;
    static PlistValue makeDictionary(Dictionary value) { return PlistValue(std::move(value)); }
    static PlistValue makeArray(Array value) { return PlistValue(std::move(value)); }
    static PlistValue makeString(std::string value) { return PlistValue(std::move(value)); }
    static PlistValue makeInteger(std::int64_t value) { return PlistValue(value); }
    static PlistValue makeReal(double value) { return PlistValue(value); }
    static PlistValue makeBool(bool value) { return PlistValue(value); }
    static PlistValue makeData(Data value) { return PlistValue(std::move(value)); }
    static PlistValue makeDate(Date value) { return PlistValue(value); }

    [[nodiscard]] Type getType() const { return static_cast<Type>(value_.index()); }
    [[nodiscard]] bool isNull() const { return getType() == Type::Null; }
    [[nodiscard]] bool isDictionary() const { return getType() == Type::Dictionary; }
    [[nodiscard]] bool isArray() const { return getType() == Type::Array; }
    [[nodiscard]] bool isString() const { return getType() == Type::String; }

    // The string; "" for any other type.
    [[nodiscard]] const std::string& asString() const;
    // Integer, real (truncated), bool (0/1) or a string that starts with a
    // number; `fallback` otherwise.
    [[nodiscard]] std::int64_t asInt(std::int64_t fallback = 0) const;
    [[nodiscard]] double asDouble(double fallback = 0.0) const;
    [[nodiscard]] float asFloat(float fallback = 0.0f) const {
        return static_cast<float>(asDouble(fallback));
    }
    // Bool, a non-zero number, or the strings "true"/"YES"/"1".
    [[nodiscard]] bool asBool(bool fallback = false) const;
    // Empty containers for any other type.
    [[nodiscard]] const Dictionary& asDictionary() const;
    [[nodiscard]] const Array& asArray() const;
    [[nodiscard]] const Data& asData() const;
    [[nodiscard]] Date asDate() const;

    // Dictionary member, or null when absent or when this is no dictionary.
    [[nodiscard]] const PlistValue& operator[](std::string_view key) const;
    [[nodiscard]] const PlistValue* find(std::string_view key) const;
    [[nodiscard]] bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Number of entries of a dictionary or array, else 0.
    [[nodiscard]] std::size_t size() const;

    bool operator==(const PlistValue&) const = default;

private:
    using Storage =
        std::variant<std::monostate, Dictionary, Array, std::string, std::int64_t, double, bool, Data, Date>;

    explicit PlistValue(Dictionary value) : value_(std::move(value)) {}
    explicit PlistValue(Array value) : value_(std::move(value)) {}
    explicit PlistValue(std::string value) : value_(std::move(value)) {}
    explicit PlistValue(std::int64_t value) : value_(value) {}
    explicit PlistValue(double value) : value_(value) {}
    explicit PlistValue(bool value) : value_(value) {}
    explicit PlistValue(Data value) : value_(std::move(value)) {}
    explicit PlistValue(Date value) : value_(value) {}

    Storage value_;
};

}  // namespace engine
