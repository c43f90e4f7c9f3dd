#pragma once
// A JNI method signature such as "(IILjava/lang/String;)V", taken apart into
// the kinds of its arguments and of its result, so that the runtime can
// build the call's jvalue array and pick the matching Call<Type>Method.
// Strings are told apart from other objects because they cross as texts;
// arrays count as objects.

#include <optional>
#include <string_view>
#include <vector>

class JniSignature {
public:
    enum class Type { Boolean, Byte, Char, Short, Int, Long, Float, Double, String, Object, Void };

    // Nothing for a malformed signature (no parentheses, an unknown type
    // letter, an unterminated class name, a void argument, trailing text).
    [[nodiscard]] static std::optional<JniSignature> parse(std::string_view signature);

    [[nodiscard]] const std::vector<Type>& arguments() const { return arguments_; }
    [[nodiscard]] Type result() const { return result_; }

private:
    JniSignature() = default;

    std::vector<Type> arguments_;
    Type result_ = Type::Void;
};
