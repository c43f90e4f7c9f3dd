/*
 * Reads a host value back as a plain C++ type and prints it for people. Each getter asks the
 * variant for exactly one type and returns the fallback for anything else, missing and void
 * included. Nothing is converted: an int 1 read with boolOr(false) gives false, and with
 * floatOr(0) gives 0.
 */
#include "engine/platform/HostValue.h"

#include <cstdio>
#include <ostream>

namespace engine {

int HostValue::intOr(int fallback) const {
    const int* value = std::get_if<int>(&value_);
    return value != nullptr ? *value : fallback;
}

bool HostValue::boolOr(bool fallback) const {
    const bool* value = std::get_if<bool>(&value_);
    return value != nullptr ? *value : fallback;
}

float HostValue::floatOr(float fallback) const {
    const float* value = std::get_if<float>(&value_);
    return value != nullptr ? *value : fallback;
}

std::string HostValue::textOr(const std::string& fallback) const {
    const std::string* value = std::get_if<std::string>(&value_);
    return value != nullptr ? *value : fallback;
}

HostObject HostValue::objectOr() const {
    const HostObject* value = std::get_if<HostObject>(&value_);
    return value != nullptr ? *value : HostObject{};
}

std::string HostValue::describe() const {
    switch (kind()) {
        case Kind::Missing:
            return "missing";
        case Kind::Void:
            return "void";
        case Kind::Int:
            return std::to_string(std::get<int>(value_));
        case Kind::Bool:
            return std::get<bool>(value_) ? "true" : "false";
        case Kind::Float: {
            char buffer[64];
            // %g keeps six significant digits and drops trailing zeros: 1.5 prints as 1.5f and 2.0
            // as 2f, where the suffix tells it from the int 2.
            std::snprintf(buffer, sizeof buffer, "%gf", static_cast<double>(std::get<float>(value_)));
            return buffer;
        }
        case Kind::Text:
            // The quotes tell the text "true" from the bool true; quotes inside the text are not
            // escaped.
            return "\"" + std::get<std::string>(value_) + "\"";
        case Kind::Object:
            return "object#" + std::to_string(std::get<HostObject>(value_).handle);
    }
    // Reached only if kind() gives a value outside the cases above.
    return "missing";
}

std::ostream& operator<<(std::ostream& out, const HostValue& value) { return out << value.describe(); }

}  // namespace engine
