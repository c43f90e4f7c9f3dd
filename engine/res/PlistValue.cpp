/*
 * Gives lenient, typed access to the variant: each accessor looks at the stored alternative,
 * converts it where it can, and otherwise answers with a fallback or an empty value instead of
 * throwing. Lookups go through find, and a failed one yields a shared null, so chains of keys need
 * no checks in between. Returned references point into this value or to function-local statics;
 * the former are valid only while the value lives unchanged.
 */
#include "engine/res/PlistValue.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Being static, it outlives every tree, so operator[] can return a reference to it for a missing
// key. v["a"]["b"] is then null even when "a" is absent.
const PlistValue& nullValue() {
    static const PlistValue value;
    return value;
}

// Sheets and emitters often store numbers as strings ("12", "-0.0", " 3.5").
bool parseLeadingNumber(const std::string& text, double& out) {
    // Only the front of the text has to be a number: "12px" reads as 12. from_chars skips no white
    // space and takes no plus sign, so both are stepped over first.
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')) {
        ++begin;
    }
    if (begin != end && *begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr != begin;
}

std::int64_t toInt(double value, std::int64_t fallback) {
    // from_chars also reads "inf" and "nan", and converting those to an integer would be
    // undefined.
    if (!std::isfinite(value)) {
        return fallback;
    }
    constexpr double kLimit = 9.2e18;  // inside int64 range, so the cast is defined
    if (value >= kLimit || value <= -kLimit) {
        return fallback;
    }
    // The cast cuts towards zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<std::int64_t>(value);
}

}  // namespace

const std::string& PlistValue::asString() const {
    static const std::string empty;
    const auto* text = std::get_if<std::string>(&value_);
    return text != nullptr ? *text : empty;
}

std::int64_t PlistValue::asInt(std::int64_t fallback) const {
    // getType() is the variant's index cast to Type, so the alternatives of Storage must stay in
    // the order of the enum; otherwise the std::get calls below would throw or not match their
    // case.
    switch (getType()) {
        case Type::Integer:
            return std::get<std::int64_t>(value_);
        case Type::Real:
            return toInt(std::get<double>(value_), fallback);
        case Type::Bool:
            return std::get<bool>(value_) ? 1 : 0;
        // The text goes through double first, so "12.9" gives 12.
        case Type::String: {
            double number = 0.0;
            return parseLeadingNumber(std::get<std::string>(value_), number) ? toInt(number, fallback)
                                                                             : fallback;
        }
        default:
            return fallback;
    }
}

double PlistValue::asDouble(double fallback) const {
    switch (getType()) {
        case Type::Integer:
            return static_cast<double>(std::get<std::int64_t>(value_));
        case Type::Real:
            return std::get<double>(value_);
        case Type::Bool:
            return std::get<bool>(value_) ? 1.0 : 0.0;
        case Type::String: {
            double number = 0.0;
            return parseLeadingNumber(std::get<std::string>(value_), number) ? number : fallback;
        }
        default:
            return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(value_);
        case Type::Integer:
            return std::get<std::int64_t>(value_) != 0;
        case Type::Real:
            return std::get<double>(value_) != 0.0;
        case Type::String: {
            // These words are compared exactly, case and spaces included; "True" or "2" gives the
            // fallback.
            const std::string& text = std::get<std::string>(value_);
            if (text == "true" || text == "YES" || text == "yes" || text == "1") {
                return true;
            }
            if (text == "false" || text == "NO" || text == "no" || text == "0") {
                return false;
            }
            return fallback;
        }
        default:
            return fallback;
    }
}

const PlistValue::Dictionary& PlistValue::asDictionary() const {
    static const Dictionary empty;
    const auto* dict = std::get_if<Dictionary>(&value_);
    return dict != nullptr ? *dict : empty;
}

const PlistValue::Array& PlistValue::asArray() const {
    static const Array empty;
    const auto* array = std::get_if<Array>(&value_);
    return array != nullptr ? *array : empty;
}

const PlistValue::Data& PlistValue::asData() const {
    static const Data empty;
    const auto* data = std::get_if<Data>(&value_);
    return data != nullptr ? *data : empty;
}

// Any other type reads as second 0, the same as a real date at the epoch; getType() tells them
// apart.
PlistValue::Date PlistValue::asDate() const {
    const auto* date = std::get_if<Date>(&value_);
    return date != nullptr ? *date : Date{};
}

// Unlike operator[], this tells an absent key (nullptr) from a stored null value (a pointer to
// it).
const PlistValue* PlistValue::find(std::string_view key) const {
    const auto* dict = std::get_if<Dictionary>(&value_);
    if (dict == nullptr) {
        return nullptr;
    }
    // The map compares with std::less<>, so the view is looked up without building a std::string.
    auto it = dict->find(key);
    return it != dict->end() ? &it->second : nullptr;
}

const PlistValue& PlistValue::operator[](std::string_view key) const {
    const PlistValue* value = find(key);
    return value != nullptr ? *value : nullValue();
}

std::size_t PlistValue::size() const {
    if (const auto* dict = std::get_if<Dictionary>(&value_)) {
        return dict->size();
    }
    if (const auto* array = std::get_if<Array>(&value_)) {
        return array->size();
    }
    return 0;
}

}  // namespace engine
