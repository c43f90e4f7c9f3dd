/*
 * Reads a JNI method signature in one pass from left to right. parse walks the parentheses and
 * calls readType for each argument and for the result; the two share `pos`, which readType leaves
 * just past the type it read.
 */
#include "hosts/jvm/JniSignature.h"

#include <cstddef>

namespace {

// Reads one field type at `pos` and moves past it; nothing when malformed.
std::optional<JniSignature::Type> readType(std::string_view text, std::size_t& pos) {
    using Type = JniSignature::Type;
    if (pos >= text.size()) {
        return std::nullopt;
    }
    const char letter = text[pos++];
    switch (letter) {
        case 'Z':
            return Type::Boolean;
        case 'B':
            return Type::Byte;
        case 'C':
            return Type::Char;
        case 'S':
            return Type::Short;
        case 'I':
            return Type::Int;
        case 'J':
            return Type::Long;
        case 'F':
            return Type::Float;
        case 'D':
            return Type::Double;
        case 'V':
            return Type::Void;
        case 'L': {
            const std::size_t end = text.find(';', pos);
            // Refuses a name with no ';' and an empty one, as in "L;".
            if (end == std::string_view::npos || end == pos) {
                return std::nullopt;
            }
            const std::string_view name = text.substr(pos, end - pos);
            pos = end + 1;
            return name == "java/lang/String" ? Type::String : Type::Object;
        }
        case '[': {
            // The element type only has to be well formed: any array is an object.
            std::optional<Type> element = readType(text, pos);
            if (!element || *element == Type::Void) {
                return std::nullopt;
            }
            return Type::Object;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<JniSignature> JniSignature::parse(std::string_view signature) {
    if (signature.empty() || signature.front() != '(') {
        return std::nullopt;
    }
    JniSignature parsed;
    std::size_t pos = 1;
    // For "(I[J)V" this reads Int at 1, Object at 2 and stops at the ')' at 4.
    while (pos < signature.size() && signature[pos] != ')') {
        std::optional<Type> type = readType(signature, pos);
        if (!type || *type == Type::Void) {
            return std::nullopt;
        }
        parsed.arguments_.push_back(*type);
    }
    // The text ran out before a ')', as in "(I".
    if (pos >= signature.size()) {
        return std::nullopt;
    }
    ++pos;  // past ')'
    std::optional<Type> result = readType(signature, pos);
    // The result must end the text exactly, so "()VI" is refused. Void is allowed here, unlike
    // among the arguments.
    if (!result || pos != signature.size()) {
        return std::nullopt;
    }
    parsed.result_ = *result;
    return parsed;
}
